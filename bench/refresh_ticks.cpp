// gantrel-refresh-ticks: the board's refresh as the simulator runs it, timed. It loads a
// module file through its exports in the stand-in simulator, sets the simulator up with
// a script (docs/SCRIPTING.md) that must not start the module, switches the board on,
// makes the clicks given, then fires the module's refresh timer again and again and
// times each tick. Built for Linux and for Windows, it runs the native module and the
// real Gantrel.gau (under Wine, bench/wine_refresh.sh) over the same world, so that
// what a refresh costs where users run it can be set beside the native figure.
//
//   gantrel-refresh-ticks [--module PATH] [--standin-traffic] SCRIPT TICKS [GAUGE X Y]...
//
// The module reads the traffic from a snapshot of the stand-in's answers taken after
// the script (bench/snapshot_traffic.h), so that a tick costs what the module does and
// little more; --standin-traffic lets it read the stand-in itself. It prints the time
// of one tick (median, lowest and mean, in microseconds), the time the traffic
// interface takes for the reads of one refresh, which is the host's share of each
// tick, and then the board's fourteen texts, by which two runs can be seen to have
// read the same world.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/snapshot_traffic.h"
#include "host/traffic_interface.h"
#include "platform/host_platform.h"
#include "sim/panel_host.h"
#include "sim/script.h"
#include "sim/simulator.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kModulePathSize = 4096;
constexpr int kWarmUpTicks = 3;
constexpr double kSmallestRangeM = 7408.0;  // the board's default range, 4 nm
constexpr std::uint32_t kCapacity = 500;

int Usage() {
  std::fputs("usage: gantrel-refresh-ticks [--module PATH] [--standin-traffic] SCRIPT TICKS [GAUGE X Y]...\n",
             stderr);
  return 2;
}

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// What the refresh asks of the traffic interface, asked of it directly: the aircraft in
// range, then for each one its flight number, engine, height, light, traffic file and
// airline. The host's own cost inside every tick.
double TrafficReadsUs(gantrel::ITrafficInfo* traffic) {
  using namespace gantrel;
  const TrafficInfoOperations& calls = *traffic->operations;
  const std::uint32_t flight = calls.LookupVariable(traffic, "ATC FLIGHT NUMBER");
  const std::uint32_t engine = calls.LookupVariable(traffic, "ENG COMBUSTION");
  const std::uint32_t height = calls.LookupVariable(traffic, "PLANE ALT ABOVE GROUND");
  const std::uint32_t light = calls.LookupVariable(traffic, "LIGHT NAV");
  const std::uint32_t airline = calls.LookupVariable(traffic, "ATC AIRLINE");
  const std::uint32_t boolean = calls.LookupUnits(traffic, "BOOL");
  const std::uint32_t metres = calls.LookupUnits(traffic, "METERS");
  ObjectId ids[kCapacity];
  char text[64];
  char file[257];
  double value = 0.0;
  std::int32_t index = 0;
  const Clock::time_point start = Clock::now();
  const std::uint32_t count = calls.GetObjectsInRadius(traffic, kSmallestRangeM, kCapacity, ids);
  for (std::uint32_t i = 0; i < count && i < kCapacity; ++i) {
    calls.GetString(traffic, ids[i], flight, text, 5, 0);
    calls.GetNumber(traffic, ids[i], engine, boolean, &value, 1);
    calls.GetNumber(traffic, ids[i], height, metres, &value, 1);
    calls.GetNumber(traffic, ids[i], light, boolean, &value, 1);
    calls.GetTrafficFile(traffic, ids[i], file, 256, &index);
    calls.GetString(traffic, ids[i], airline, text, 32, 0);
  }
  return MicrosecondsSince(start);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gantrel::sim;
  gantrel::host_platform::UseBinaryStandardStreams();
  char default_module[kModulePathSize] = "";
  gantrel::host_platform::DefaultModulePath(argv[0], default_module, sizeof default_module);
  std::string module_path = default_module;
  int first = 1;
  bool standin_traffic = false;
  for (bool option = true; option && first < argc;) {
    const std::string argument = argv[first];
    if (argument == "--module" && first + 1 < argc) {
      module_path = argv[first + 1];
      first += 2;
    } else if (argument == "--standin-traffic") {
      standin_traffic = true;
      ++first;
    } else {
      option = false;
    }
  }
  if (argc - first < 2 || (argc - first - 2) % 3 != 0) return Usage();
  const std::string script_path = argv[first];
  const int ticks = std::atoi(argv[first + 1]);
  if (ticks < 1) return Usage();

  Simulator simulator(module_path);
  std::ifstream script(script_path, std::ios::binary);
  if (!script) {
    std::fprintf(stderr, "gantrel-refresh-ticks: cannot open %s\n", script_path.c_str());
    return 2;
  }
  std::ostringstream printed;
  const std::string base = std::filesystem::path(script_path).parent_path().string();
  const int status = RunScript(script, {script_path, base}, simulator, printed, std::cerr);
  if (status != kScriptOk) return status;
  gantrel::bench::SnapshotTraffic snapshot(simulator.traffic());
  if (!standin_traffic) {
    snapshot.Take();
    PanelHost::Instance().Register("ITrafficInfo", snapshot.registered_callback());
  }
  std::string error;
  if (simulator.started() || !simulator.Start(&error)) {
    std::fprintf(stderr, "gantrel-refresh-ticks: %s\n",
                 error.empty() ? "the script must leave the module to this program" : error.c_str());
    return 1;
  }
  simulator.Click("PowerButton", {5, 5});
  for (int i = first + 2; i + 2 < argc; i += 3) {
    if (simulator.Click(argv[i], {std::atoi(argv[i + 1]), std::atoi(argv[i + 2])}) != ClickOutcome::Handled) {
      std::fprintf(stderr, "gantrel-refresh-ticks: no area of %s takes %s %s\n", argv[i], argv[i + 1],
                   argv[i + 2]);
      return 2;
    }
  }

  for (int i = 0; i < kWarmUpTicks; ++i) simulator.Tick();
  std::vector<double> tick_us;
  for (int i = 0; i < ticks; ++i) {
    const Clock::time_point start = Clock::now();
    const std::size_t fired = simulator.Tick();
    tick_us.push_back(MicrosecondsSince(start));
    if (fired != 1) {
      std::fprintf(stderr, "gantrel-refresh-ticks: %zu timers fired, not the refresh timer alone\n", fired);
      return 1;
    }
  }
  std::vector<double> traffic_us;
  gantrel::ITrafficInfo* traffic = standin_traffic ? simulator.traffic().traffic_interface() : &snapshot;
  for (int i = 0; i < ticks; ++i) traffic_us.push_back(TrafficReadsUs(traffic));

  double sum = 0.0;
  for (double us : tick_us) sum += us;
  std::printf(
      "ticks %d\ntick_median_us %.1f\ntick_lowest_us %.1f\ntick_mean_us %.1f\ntraffic_median_us %.1f\n",
      ticks, Median(tick_us), *std::min_element(tick_us.begin(), tick_us.end()), sum / ticks,
      Median(traffic_us));
  std::vector<BoardText> texts;
  if (!simulator.BoardTexts(&texts, &error)) {
    std::fprintf(stderr, "gantrel-refresh-ticks: %s\n", error.c_str());
    return 1;
  }
  for (const BoardText& text : texts) std::printf("%s|%s|\n", text.name.c_str(), text.text.c_str());
  simulator.Stop();
  return 0;
}
