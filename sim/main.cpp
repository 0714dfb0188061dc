// gantrel-sim: the stand-in simulator. With --script it runs a script of commands
// against the module (docs/SCRIPTING.md); alone it loads the module, starts it up
// against the stand-in host and shows what the module found.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/host_platform.h"
#include "sim/script.h"
#include "sim/simulator.h"

namespace {

constexpr char kUsage[] = "usage: gantrel-sim [--module PATH] [--script FILE|-]\n";
constexpr std::size_t kModulePathSize = 4096;

std::string DefaultModulePath(const char* program) {
  char path[kModulePathSize];
  if (!gantrel::host_platform::DefaultModulePath(program, path, sizeof path)) return std::string();
  return path;
}

int StartUpOnly(gantrel::sim::Simulator& simulator) {
  std::string error;
  simulator.traffic().set_record_calls(true);
  if (!simulator.Start(&error)) {
    std::fprintf(stderr, "gantrel-sim: %s\n", error.c_str());
    return gantrel::sim::kScriptRunFailed;
  }
  const std::size_t lookups = simulator.traffic().calls().size();
  for (const std::string& line : simulator.TakeMessageBoxes()) std::printf("%s\n", line.c_str());
  std::printf("gantrel-sim: %s loaded, %zu gauges, %zu traffic lookups at start-up\n",
              simulator.module_path().c_str(), simulator.host().Gauges().size(), lookups);
  simulator.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gantrel::sim;
  gantrel::host_platform::UseBinaryStandardStreams();
  std::string module_path = DefaultModulePath(argv[0]);
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if ((argument == "--module" || argument == "--script") && i + 1 < argc) {
      (argument == "--module" ? module_path : script) = argv[++i];
    } else if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "gantrel-sim: unknown argument \"%s\"\n%s", argument.c_str(), kUsage);
      return kScriptBad;
    }
  }

  Simulator simulator(module_path);
  if (script.empty()) return StartUpOnly(simulator);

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
