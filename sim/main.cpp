// gantrel-sim: the stand-in simulator. Alone it is the live panel in the terminal on the
// built-in scenario; with --script it runs a script of commands against the module
// (docs/SCRIPTING.md); with --png it draws the panel of the built-in scenario's start.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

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
    "       gantrel-sim [--module PATH] --png FILE        draw the panel at the scenario's start\n"
    "       gantrel-sim --help                            this text\n"
    "  --module PATH  the gauge module to load (the one beside gantrel-sim by default)\n"
    "  --rate N       simulator seconds to a real second, above 0 and at most 3600 (1 by default)\n";
constexpr double kMaxRate = 3600.0;
constexpr std::size_t kModulePathSize = 4096;
constexpr int kHelpShown = -1;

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

struct Arguments {
  std::string module_path;
  std::string script;
  std::string png;
  gantrel::sim::LiveOptions live;
};

// A bad command line: what is wrong, then the usage, on standard error.
int Refuse(const std::string& problem) {
  std::fprintf(stderr, "gantrel-sim: %s\n%s", problem.c_str(), kUsage);
  return gantrel::sim::kScriptBad;
}

// Reads the command line into *arguments: kScriptOk, kHelpShown once the usage is on
// standard output, or the exit status of a bad command line, said on standard error.
// Each option takes one value; given twice, the last counts.
int ReadArguments(int argc, char** argv, Arguments* arguments) {
  CLI::App app("the stand-in simulator", "gantrel-sim");
  app.set_help_flag("-h,--help");
  // A path such as /tmp/a.script is a value, on Windows too, never an option "/t".
  app.allow_windows_style_options(false);
  // Unknown arguments are kept and named here rather than in CLI11's words.
  app.allow_extras();
  std::string rate;
  // A value of none at all, as "--rate" at the end, reads as an empty one, which the
  // checks below name.
  const struct {
    const char* name;
    std::string* value;
    const char* needs;
  } options[] = {
      {"--module", &arguments->module_path, "a path"},
      {"--script", &arguments->script, "a file, or - for standard input"},
      {"--png", &arguments->png, "a file"},
      {"--rate", &rate, "a number"},
  };
  std::vector<CLI::Option*> parsed;
  for (const auto& option : options) {
    parsed.push_back(app.add_option(option.name, *option.value)
                         ->expected(0, 1)
                         ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast));
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(kUsage, stdout);
    return kHelpShown;
  } catch (const CLI::ParseError& error) {
    return Refuse(error.what());
  }
  if (!app.remaining().empty()) return Refuse("unknown argument \"" + app.remaining().front() + "\"");
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    if (parsed[i]->count() > 0 && parsed[i]->results().back().empty()) {
      return Refuse(std::string(options[i].name) + " needs " + options[i].needs);
    }
  }
  if (!rate.empty() && !ParseRate(rate, &arguments->live.rate)) {
    return Refuse("rate \"" + rate + "\" is not a number above 0 and at most 3600");
  }
  if (!arguments->script.empty() && !arguments->png.empty()) {
    return Refuse("--script and --png go one at a time; a script draws with png FILE");
  }
  return gantrel::sim::kScriptOk;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gantrel::sim;
  gantrel::host_platform::UseBinaryStandardStreams();
  // The simulator's module may open its browser display on the computer's network.
  gantrel::host_platform::EnableNetwork(true);
  Arguments arguments;
  arguments.module_path = DefaultModulePath(argv[0]);
  const int status = ReadArguments(argc, argv, &arguments);
  if (status == kHelpShown) return 0;
  if (status != kScriptOk) return status;
  const std::string& module_path = arguments.module_path;
  const std::string& script = arguments.script;
  const std::string& png = arguments.png;
  const LiveOptions& live = arguments.live;

  Simulator simulator(module_path);
  if (!png.empty()) return DrawStart(simulator, png);
  if (script.empty()) {
    const std::unique_ptr<Terminal> terminal = OpenTerminal();
    // The live panel runs on real time: the module's work takes as long as it takes,
    // and its rows come up at the frame after, as in the simulator.
    simulator.set_settle(false);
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
