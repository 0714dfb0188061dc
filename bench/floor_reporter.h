// The console report of the benchmarks with a closing table that sets each figure
// beside its floor. Benchmarks come in pairs named NAME/module and NAME/floor; the
// table gives both CPU times per operation and module / floor. With repetitions the
// medians are compared.
#pragma once

#include <benchmark/benchmark.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace gantrel::bench {

class FloorReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Pair {
    double module_ns = -1.0;
    double floor_ns = -1.0;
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

}  // namespace gantrel::bench
