// The timed loop of every benchmark. Under callgrind (bench/callgrind.sh) only the loop
// is collected and its instruction count dumped under the benchmark's name, with the
// number of iterations on standard error, so that a figure per operation can be worked
// out that does not depend on the machine's load. Elsewhere it is a plain loop.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GANTREL_CALLGRIND 1
#endif

namespace gantrel::bench {

template <typename Body>
void MeasureLoop(benchmark::State& state, const char* name, Body body) {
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
