// The timed loop of every benchmark. Under callgrind (bench/callgrind.sh) only the loop
// is collected and its instruction count dumped under the benchmark's name, with the
// number of iterations on standard error, so that a figure per operation can be worked
// out that does not depend on the machine's load. Elsewhere it is a plain loop.
//
// A benchmark of a pair (RegisterPair) times an operation and its floor in turn instead:
// the module's function runs its set-up and reaches its MeasureLoop, which keeps the
// loop's body and calls the floor's function; the floor's MeasureLoop then times the two
// bodies alternately, block by block, and reports the CPU time of each per operation
// and their ratio as counters. A slow spell of the machine then falls on both alike.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GANTREL_CALLGRIND 1
#endif

namespace gantrel::bench {

// Where a benchmark of a pair stands.
struct Pairing {
  enum class Stage { None, Module, Floor };
  Stage stage = Stage::None;
  std::function<void()> run_floor;    // the floor's function, set-up and loop
  std::function<void()> module_body;  // the module's loop body, alive while the floor runs
};
Pairing& ThePairing();

// Whether the loop running is a pair's: the module's and the floor's bodies alternate,
// so that what one of them counts (writes served, for one) includes the other's.
bool Paired();

// Whether the program runs under valgrind.
bool RunningOnValgrind();

// The alternating loop of a pair.
void TimePair(benchmark::State& state, const std::function<void()>& module_body,
              const std::function<void()>& floor_body);

template <typename Body>
void MeasureLoop(benchmark::State& state, const char* name, Body body) {
  Pairing& pairing = ThePairing();
  if (pairing.stage == Pairing::Stage::Module) {
    pairing.stage = Pairing::Stage::Floor;
    pairing.module_body = [&body] { body(); };
    pairing.run_floor();
    return;
  }
  if (pairing.stage == Pairing::Stage::Floor) {
    TimePair(state, pairing.module_body, [&body] { body(); });
    return;
  }
#ifdef GANTREL_CALLGRIND
  CALLGRIND_TOGGLE_COLLECT;
#endif
  for (auto _ : state) body();
#ifdef GANTREL_CALLGRIND
  CALLGRIND_TOGGLE_COLLECT;
  if (RUNNING_ON_VALGRIND) {
    CALLGRIND_DUMP_STATS_AT(name);
    std::fprintf(stderr, "callgrind-iterations %s %lld\n", name, static_cast<long long>(state.iterations()));
  }
#else
  static_cast<void>(name);
#endif
}

}  // namespace gantrel::bench
