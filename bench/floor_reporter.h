// The console report of the benchmarks with a closing table that sets each figure
// beside its floor. Benchmarks come in pairs named NAME/module and NAME/floor, and with
// a third, NAME/paired, that times the two in turn (measure.h); the table gives both CPU
// times per operation and module / floor, from the paired benchmark where it ran and
// from the two apart otherwise. With repetitions the medians are compared.
#pragma once

#include <benchmark/benchmark.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "bench/measure.h"

namespace gantrel::bench {

class FloorReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Pair {
    double module_ns = -1.0;
    double floor_ns = -1.0;
    // From NAME/paired: each side's time per operation, and the ratio of their sums.
    double paired_module_ns = -1.0;
    double paired_floor_ns = -1.0;
    double paired_ratio = -1.0;
  };
  std::vector<std::string> order_;
  std::map<std::string, Pair> pairs_;
};

// The program's main: the benchmarks given, reported with the floor table.
int RunBenchmarks(int argc, char** argv);

// Registers a benchmark whose function takes its own name after the state (for
// MeasureLoop), then the arguments given.
template <typename Function, typename... Arguments>
benchmark::internal::Benchmark* Register(const std::string& name, Function function, Arguments... arguments) {
  static std::deque<std::string> names;
  const char* kept = names.emplace_back(name).c_str();
  return benchmark::RegisterBenchmark(kept,
                                      [=](benchmark::State& state) { function(state, kept, arguments...); });
}

// Registers NAME/module and NAME/floor, each as Register does, and NAME/paired, which
// runs the module's function and the floor's inside it, timing their loops' bodies in
// turn. Under valgrind the paired benchmark is left out: it measures time alone.
template <typename ModuleFunction, typename FloorFunction, typename... Arguments>
void RegisterPair(const std::string& stem, ModuleFunction module, FloorFunction floor, Arguments... arguments) {
  Register(stem + "/module", module, arguments...)->Unit(benchmark::kMicrosecond);
  Register(stem + "/floor", floor, arguments...)->Unit(benchmark::kMicrosecond);
  if (RunningOnValgrind()) return;
  static std::deque<std::string> names;
  const char* module_name = names.emplace_back(stem + "/module").c_str();
  const char* floor_name = names.emplace_back(stem + "/floor").c_str();
  const char* paired_name = names.emplace_back(stem + "/paired").c_str();
  benchmark::RegisterBenchmark(paired_name, [=](benchmark::State& state) {
    Pairing& pairing = ThePairing();
    pairing.stage = Pairing::Stage::Module;
    pairing.run_floor = [&] { floor(state, floor_name, arguments...); };
    module(state, module_name, arguments...);
    pairing = Pairing{};
  })->Unit(benchmark::kMicrosecond);
}

}  // namespace gantrel::bench
