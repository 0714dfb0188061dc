// gantrel-refresh-ticks: the board's refresh as the simulator runs it, timed on the
// simulator's thread. It loads a module file through its exports in the stand-in
// simulator, sets the simulator up with a script (docs/SCRIPTING.md) that must not start
// the module, switches the board on and makes the clicks given. Then, round after
// round, it fires the module's refresh timer (with --list: clicks the title line, which
// builds the airport list) and redraws the board every frame period on real time until
// the new rows are on it, timing every call into the module: the tick that asks for the
// refresh, and each redraw, one of which puts the finished work on the board. Built for
// Linux and for Windows, it runs the native module and the real Gantrel.gau (under
// Wine, bench/wine_refresh.sh) over the same world.
//
//   gantrel-refresh-ticks [--module PATH] [--standin-traffic] [--list] [--frame-ms N]
//                         SCRIPT ROUNDS [GAUGE X Y]...
//
// The module reads the traffic from a snapshot of the stand-in's answers taken after
// the script (bench/snapshot_traffic.h), so that a tick costs what the module does and
// little more; --standin-traffic lets it read the stand-in itself. It prints the
// longest call into the module of all (tick_longest_us), the longest and median tick
// that asks for the work, the longest redraw and the longest of those that put the
// work on the board, the time from the tick until the worker was done and until the
// board showed the new rows (median and longest, in milliseconds), the time the
// traffic interface takes for the reads of one refresh (the host's share of the tick),
// and then the board's fourteen texts, by which two runs can be seen to have read the
// same world.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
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
constexpr int kDefaultFrameMs = 10;
// Past this a round has failed: the board never showed the work.
constexpr double kRoundLimitMs = 30000.0;
constexpr gantrel::PixelPoint kTitleLine = {100, 30};

int Usage() {
  std::fputs(
      "usage: gantrel-refresh-ticks [--module PATH] [--standin-traffic] [--list] [--frame-ms N] SCRIPT "
      "ROUNDS "
      "[GAUGE X Y]...\n",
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

double Longest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

struct Round {
  double request_us = 0.0;
  std::vector<double> redraw_us;
  double publish_us = 0.0;   // the redraw that put the work on the board
  double done_ms = 0.0;      // the worker had finished
  double complete_ms = 0.0;  // the board showed the work
};

// One round: the request, then a redraw every frame period until a redraw finds the
// worker done before it starts, which is the redraw that puts the work on the board.
bool RunRound(gantrel::sim::Simulator& simulator, bool list, int frame_ms, Round* round) {
  using namespace gantrel;
  std::vector<sim::BoardText> texts;
  std::string error;
  const Clock::time_point start = Clock::now();
  if (list) {
    if (simulator.Click("Gantrel", kTitleLine) != sim::ClickOutcome::Handled) return false;
    round->request_us = MicrosecondsSince(start);
  } else {
    if (simulator.Tick() != 1) {
      std::fprintf(stderr, "gantrel-refresh-ticks: a tick fired more than the refresh timer\n");
      return false;
    }
    // The timer procedure alone: the host's own dispatch of the tick is not the module's.
    round->request_us = host_platform::LastTimerCallUs();
  }
  bool done = false;
  for (int frame = 1;; ++frame) {
    const Clock::time_point due = start + std::chrono::milliseconds(frame * frame_ms);
    while (Clock::now() < due) {
      if (!done && host_platform::WaitForModuleWork(0)) {
        done = true;
        round->done_ms = MicrosecondsSince(start) / 1000.0;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const bool done_before = done;
    const Clock::time_point redraw = Clock::now();
    if (!simulator.BoardTexts(&texts, &error)) {
      std::fprintf(stderr, "gantrel-refresh-ticks: %s\n", error.c_str());
      return false;
    }
    round->redraw_us.push_back(MicrosecondsSince(redraw));
    if (done_before) {
      round->publish_us = round->redraw_us.back();
      round->complete_ms = MicrosecondsSince(start) / 1000.0;
      break;
    }
    if (MicrosecondsSince(start) / 1000.0 > kRoundLimitMs) {
      std::fprintf(stderr, "gantrel-refresh-ticks: the work was not done within %.0f ms\n", kRoundLimitMs);
      return false;
    }
  }
  // Back from the list to the board, for the next round.
  if (list && simulator.Click("Gantrel", kTitleLine) != sim::ClickOutcome::Handled) return false;
  return true;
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
  bool list = false;
  int frame_ms = kDefaultFrameMs;
  for (bool option = true; option && first < argc;) {
    const std::string argument = argv[first];
    if (argument == "--module" && first + 1 < argc) {
      module_path = argv[first + 1];
      first += 2;
    } else if (argument == "--frame-ms" && first + 1 < argc) {
      frame_ms = std::atoi(argv[first + 1]);
      first += 2;
    } else if (argument == "--standin-traffic") {
      standin_traffic = true;
      ++first;
    } else if (argument == "--list") {
      list = true;
      ++first;
    } else {
      option = false;
    }
  }
  if (argc - first < 2 || (argc - first - 2) % 3 != 0 || frame_ms < 1) return Usage();
  const std::string script_path = argv[first];
  const int rounds = std::atoi(argv[first + 1]);
  if (rounds < 1) return Usage();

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

  // The first board is whole before the rounds, the clicks having waited for the work
  // as a script does; the rounds let it take its time.
  simulator.set_settle(false);
  std::vector<BoardText> texts;
  if (!simulator.BoardTexts(&texts, &error)) {
    std::fprintf(stderr, "gantrel-refresh-ticks: %s\n", error.c_str());
    return 1;
  }
  std::vector<Round> done;
  for (int i = 0; i < kWarmUpTicks + rounds; ++i) {
    Round round;
    if (!RunRound(simulator, list, frame_ms, &round)) return 1;
    if (i >= kWarmUpTicks) done.push_back(round);
  }
  std::vector<double> request_us;
  std::vector<double> redraw_us;
  std::vector<double> publish_us;
  std::vector<double> done_ms;
  std::vector<double> complete_ms;
  for (const Round& round : done) {
    request_us.push_back(round.request_us);
    redraw_us.insert(redraw_us.end(), round.redraw_us.begin(), round.redraw_us.end());
    publish_us.push_back(round.publish_us);
    done_ms.push_back(round.done_ms);
    complete_ms.push_back(round.complete_ms);
  }
  std::vector<double> traffic_us;
  gantrel::ITrafficInfo* traffic = standin_traffic ? simulator.traffic().traffic_interface() : &snapshot;
  for (int i = 0; i < rounds; ++i) traffic_us.push_back(TrafficReadsUs(traffic));

  std::printf("rounds %d\n", rounds);
  std::printf("tick_longest_us %.1f\n", std::max(Longest(request_us), Longest(redraw_us)));
  std::printf("request_longest_us %.1f\nrequest_median_us %.1f\n", Longest(request_us), Median(request_us));
  std::printf("redraw_longest_us %.1f\nredraw_median_us %.1f\npublish_longest_us %.1f\n", Longest(redraw_us),
              Median(redraw_us), Longest(publish_us));
  std::printf("done_median_ms %.2f\ndone_longest_ms %.2f\n", Median(done_ms), Longest(done_ms));
  std::printf("complete_median_ms %.2f\ncomplete_longest_ms %.2f\n", Median(complete_ms),
              Longest(complete_ms));
  std::printf("traffic_median_us %.1f\n", Median(traffic_us));
  // The board as the work leaves it: the list, for the rounds of the list.
  simulator.set_settle(true);
  if (list) simulator.Click("Gantrel", kTitleLine);
  if (!simulator.BoardTexts(&texts, &error)) {
    std::fprintf(stderr, "gantrel-refresh-ticks: %s\n", error.c_str());
    return 1;
  }
  for (const BoardText& text : texts) std::printf("%s|%s|\n", text.name.c_str(), text.text.c_str());
  simulator.Stop();
  return 0;
}
