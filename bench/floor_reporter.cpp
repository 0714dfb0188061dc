// The floor table.
#include "bench/floor_reporter.h"

#include <cstdio>

namespace gantrel::bench {
namespace {

constexpr char kModuleSuffix[] = "/module";
constexpr char kFloorSuffix[] = "/floor";
constexpr double kNanosecondsPerSecond = 1e9;

bool EndsWith(const std::string& text, const std::string& end, std::string* stem) {
  if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0) return false;
  *stem = text.substr(0, text.size() - end.size());
  return true;
}

}  // namespace

void FloorReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (!single && !median) continue;
    const std::string name =
        run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
    const double ns =
        run.GetAdjustedCPUTime() * kNanosecondsPerSecond / benchmark::GetTimeUnitMultiplier(run.time_unit);
    std::string stem;
    double* slot = nullptr;
    if (EndsWith(name, kModuleSuffix, &stem)) {
      slot = &pairs_[stem].module_ns;
    } else if (EndsWith(name, kFloorSuffix, &stem)) {
      slot = &pairs_[stem].floor_ns;
    } else {
      continue;
    }
    bool known = false;
    for (const std::string& seen : order_) known = known || seen == stem;
    if (!known) order_.push_back(stem);
    *slot = ns;
  }
}

void FloorReporter::Finalize() {
  ConsoleReporter::Finalize();
  if (order_.empty()) return;
  std::FILE* out = stdout;
  std::fprintf(out, "\n%-40s %14s %14s %8s\n", "operation", "module (us)", "floor (us)", "ratio");
  for (const std::string& stem : order_) {
    const Pair& pair = pairs_[stem];
    char module_text[32] = "-";
    char floor_text[32] = "-";
    char ratio_text[32] = "-";
    if (pair.module_ns >= 0.0)
      std::snprintf(module_text, sizeof module_text, "%.3f", pair.module_ns / 1000.0);
    if (pair.floor_ns >= 0.0) std::snprintf(floor_text, sizeof floor_text, "%.3f", pair.floor_ns / 1000.0);
    if (pair.module_ns >= 0.0 && pair.floor_ns > 0.0)
      std::snprintf(ratio_text, sizeof ratio_text, "%.2f", pair.module_ns / pair.floor_ns);
    std::fprintf(out, "%-40s %14s %14s %8s\n", stem.c_str(), module_text, floor_text, ratio_text);
  }
  std::fflush(out);
}

int RunBenchmarks(int argc, char** argv) {
  // Medians of five runs unless the command line says otherwise: a figure of a few
  // microseconds moves by a fifth from one run to the next on a shared machine.
  std::vector<char*> arguments(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  arguments.insert(arguments.begin() + 1, {repetitions, aggregates});
  argc = static_cast<int>(arguments.size());
  argv = arguments.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FloorReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace gantrel::bench
