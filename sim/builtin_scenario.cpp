// The built-in scenario and the simulator folders of scenarios.
#include "sim/builtin_scenario.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tools/traffic/traffic_plan.h"

namespace gantrel::sim {

// The four paths come from macros expanded at compile time, so a changed location takes effect
// only after a rebuild.
std::string BuiltInScenarioFile() { return GANTREL_BUILTIN_SCENARIO_FILE; }
std::string BuiltInSimulatorFolder() { return GANTREL_BUILTIN_SIMULATOR_FOLDER; }
std::string DatasetAirportsFile() { return GANTREL_DATASET_AIRPORTS_FILE; }
std::string BuiltDirectoryFile() { return GANTREL_BUILT_DIRECTORY_FILE; }

bool OpenScenario(const std::string& name, const std::string& scratch_folder, Scenario* scenario,
                  std::string* simulator_folder, std::string* error) {
  const bool built_in = name == kBuiltInScenarioName;
  if (!LoadScenario(built_in ? BuiltInScenarioFile() : name, DatasetAirportsFile(), scenario, error)) return false;
  if (built_in) {
    *simulator_folder = BuiltInSimulatorFolder();
    return true;
  }
  namespace fs = std::filesystem;
  // The filesystem calls report through this code instead of throwing. Each later step runs only
  // while it is clear, so the message is that of the first step that failed.
  std::error_code failure;
  std::string relative = scenario->traffic_file;
  // A backslash separates folders only on Windows. Turning it into a slash lets parent_path find
  // the subfolders to create on other systems too.
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const fs::path folder = fs::path(scratch_folder);
  const fs::path traffic_path = folder / (relative + ".bgl");
  fs::create_directories(folder / "Gauges", failure);
  if (!failure) fs::create_directories(traffic_path.parent_path(), failure);
  if (!failure) fs::copy_file(BuiltDirectoryFile(), folder / "Gauges" / "Gantrel.dat",
                              fs::copy_options::overwrite_existing, failure);
  if (failure) {
    *error = folder.string() + ": " + failure.message();
    return false;
  }
  // The folder is handed out only after the traffic file is written; on failure *simulator_folder
  // keeps its old value and the files made so far stay.
  if (!traffic::WriteTrafficFile(scenario->plan, traffic_path.string(), error)) return false;
  *simulator_folder = folder.string();
  return true;
}

}  // namespace gantrel::sim
