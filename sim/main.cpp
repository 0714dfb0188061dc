// gantrel-sim: the stand-in simulator. Alone it is the live panel in the terminal on the
// built-in scenario; with --script it runs a script of commands against the module
// (docs/SCRIPTING.md); with --png it draws the panel of the built-in scenario's start.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/host_platform.h"
#include "sim/builtin_scenario.h"
#include "sim/panel_picture.h"
#include "sim/script.h"
#include "sim/simulator.h"
#include "sim/terminal.h"
#include "sim/terminal_view.h"
#include "sim/traffic_model.h"

namespace {

constexpr char kUsage[] =
    "usage: gantrel-sim [--module PATH] [--rate N]        the live panel on the built-in scenario\n"
    "       gantrel-sim [--module PATH] --script FILE|-   run a script (docs/SCRIPTING.md)\n"
    "       gantrel-sim [--module PATH] --png FILE        draw the panel at the scenario's start\n";
constexpr double kMaxRate = 3600.0;
constexpr std::size_t kModulePathSize = 4096;

std::string DefaultModulePath(const char* program) {
  char path[kModulePathSize];
  if (!gantrel::host_platform::DefaultModulePath(program, path, sizeof path)) return std::string();
  return path;
}

// The built-in scenario at its start with the board switched on, drawn once.
int DrawStart(gantrel::sim::Simulator& simulator, const std::string& path) {
  using namespace gantrel::sim;
  ScenarioTraffic live(simulator);
  Scenario scenario;
  std::string folder, error;
  bool drawn = OpenScenario(kBuiltInScenarioName, "", &scenario, &folder, &error);
  if (drawn) {
    simulator.SetFolder(folder);
    const ScenarioClock& clock = scenario.clock;
    simulator.SetClock(clock.year, clock.day, clock.hour, clock.minute, clock.utc_minus_local_minutes);
    simulator.PlaceUser(scenario.user.latitude_deg, scenario.user.longitude_deg);
    live.Bring(scenario);
    drawn = simulator.Start(&error);
  }
  PanelPicture picture;
  if (drawn) {
    simulator.Click("PowerButton", {5, 5});
    simulator.Frames(1);
    drawn = DrawPanel(simulator, &picture, &error) && WritePng(picture, path, &error);
  }
  simulator.Stop();
  if (drawn) return 0;
  std::fprintf(stderr, "gantrel-sim: %s\n", error.c_str());
  return kScriptRunFailed;
}

bool ParseRate(const std::string& text, double* rate) {
  char* end = nullptr;
  *rate = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && *rate > 0.0 && *rate <= kMaxRate;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gantrel::sim;
  gantrel::host_platform::UseBinaryStandardStreams();
  std::string module_path = DefaultModulePath(argv[0]);
  std::string script, png;
  LiveOptions live;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if ((argument == "--module" || argument == "--script" || argument == "--png") && i + 1 < argc) {
      (argument == "--module" ? module_path : argument == "--script" ? script : png) = argv[++i];
    } else if (argument == "--rate" && i + 1 < argc) {
      if (!ParseRate(argv[++i], &live.rate)) {
        std::fprintf(stderr, "gantrel-sim: rate \"%s\" is not a number above 0 and at most 3600\n", argv[i]);
        return kScriptBad;
      }
    } else if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "gantrel-sim: unknown argument \"%s\"\n%s", argument.c_str(), kUsage);
      return kScriptBad;
    }
  }
  if (!script.empty() && !png.empty()) {
    std::fprintf(stderr, "gantrel-sim: --script and --png go one at a time; a script draws with png FILE\n%s", kUsage);
    return kScriptBad;
  }

  Simulator simulator(module_path);
  if (!png.empty()) return DrawStart(simulator, png);
  if (script.empty()) {
    const std::unique_ptr<Terminal> terminal = OpenTerminal();
    return RunLiveView(simulator, *terminal, live);
  }

  if (script == "-") return RunScript(std::cin, {"<stdin>", ""}, simulator, std::cout, std::cerr);
  // Read as bytes, so that a script's lines are the same on every platform.
  std::ifstream file(script, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "gantrel-sim: cannot open %s: %s\n", script.c_str(), std::strerror(errno));
    return kScriptBad;
  }
  const std::string base = std::filesystem::path(script).parent_path().string();
  return RunScript(file, {script, base}, simulator, std::cout, std::cerr);
}
