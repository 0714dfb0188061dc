// The floor table.
#include "bench/floor_reporter.h"

#include <cstdio>

namespace gantrel::bench {
namespace {

// Sorts finished runs into pairs by the last part of their names and prints one row for each pair
// once the benchmarks are over. RunBenchmarks hands the reporter to the library, which calls
// ReportRuns as results arrive and Finalize at the end. The two share pairs_, keyed by the name
// without its suffix, and order_, which holds the order of the rows. A negative figure means that
// none was reported.
constexpr char kModuleSuffix[] = "/module";
constexpr char kFloorSuffix[] = "/floor";
constexpr char kPairedSuffix[] = "/paired";
constexpr double kNanosecondsPerSecond = 1e9;

// Writes *stem only on a match, so ReportRuns can try one suffix after another with the same
// string: "FollowFrame/floor" fails on "/module", then gives "FollowFrame".
bool EndsWith(const std::string& text, const std::string& end, std::string* stem) {
  if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0) return false;
  *stem = text.substr(0, text.size() - end.size());
  return true;
}

}  // namespace

void FloorReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // With repetitions the single runs are passed over, as their median stands for them; otherwise
    // the last repetition would overwrite the figure.
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (!single && !median) continue;
    // Put together from its parts because the full name of an aggregate ends in "_median", which
    // would hide the suffix.
    const std::string name =
        run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
    // The time is in the run's own unit and the multiplier is that unit's count in a second: 2.5
    // us is 2.5 * 1e9 / 1e6 = 2500 ns.
    const double ns =
        run.GetAdjustedCPUTime() * kNanosecondsPerSecond / benchmark::GetTimeUnitMultiplier(run.time_unit);
    std::string stem;
    if (EndsWith(name, kModuleSuffix, &stem)) {
      pairs_[stem].module_ns = ns;
    } else if (EndsWith(name, kFloorSuffix, &stem)) {
      pairs_[stem].floor_ns = ns;
    } else if (EndsWith(name, kPairedSuffix, &stem)) {
      // A missing counter gives -1, which stays negative after the scaling below and so still
      // reads as absent in Finalize.
      const auto counter = [&run](const char* counter_name) {
        const auto found = run.counters.find(counter_name);
        return found == run.counters.end() ? -1.0 : static_cast<double>(found->second.value);
      };
      Pair& pair = pairs_[stem];
      pair.paired_module_ns = counter("module_us") * 1000.0;
      pair.paired_floor_ns = counter("floor_us") * 1000.0;
      pair.paired_ratio = counter("ratio");
    } else {
      continue;
    }
    bool known = false;
    // The map sorts by name, so the order of first appearance has to be kept apart. Two or three
    // benchmarks share a stem, hence the search before adding it.
    for (const std::string& seen : order_) known = known || seen == stem;
    if (!known) order_.push_back(stem);
  }
}

void FloorReporter::Finalize() {
  ConsoleReporter::Finalize();
  if (order_.empty()) return;
  std::FILE* out = stdout;
  std::fprintf(out, "\n%-40s %14s %14s %8s  %s\n", "operation", "module (us)", "floor (us)", "ratio", "timed");
  for (const std::string& stem : order_) {
    const Pair& pair = pairs_[stem];
    // Zero counts as paired: TimePair reports that ratio when the floor took no measurable time.
    const bool paired = pair.paired_ratio >= 0.0;
    const double module_ns = paired ? pair.paired_module_ns : pair.module_ns;
    const double floor_ns = paired ? pair.paired_floor_ns : pair.floor_ns;
    char module_text[32] = "-";
    char floor_text[32] = "-";
    char ratio_text[32] = "-";
    if (module_ns >= 0.0) std::snprintf(module_text, sizeof module_text, "%.3f", module_ns / 1000.0);
    if (floor_ns >= 0.0) std::snprintf(floor_text, sizeof floor_text, "%.3f", floor_ns / 1000.0);
    if (paired) {
      std::snprintf(ratio_text, sizeof ratio_text, "%.2f", pair.paired_ratio);
    } else if (module_ns >= 0.0 && floor_ns > 0.0) {
      std::snprintf(ratio_text, sizeof ratio_text, "%.2f", module_ns / floor_ns);
    }
    std::fprintf(out, "%-40s %14s %14s %8s  %s\n", stem.c_str(), module_text, floor_text, ratio_text,
                 paired ? "in turn" : "apart");
  }
  std::fflush(out);
}

int RunBenchmarks(int argc, char** argv) {
  // Medians of five runs unless the command line says otherwise: a figure of a few
  // microseconds moves by a fifth from one run to the next on a shared machine.
  std::vector<char*> arguments(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  // Placed after the program's name and before the user's own flags, since the library lets the
  // later of two equal flags win. This needs argc to be at least 1.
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
