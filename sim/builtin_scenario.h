// Where the stand-in simulator finds its built-in scenario and the data a scenario
// needs: the scenario's texts in the sources (data/scenarios/default), the simulator
// folder the build lays out for it (the directory file and the traffic file that the
// traffic writer compiled), the airport dataset and the built directory file.
#pragma once

#include <string>

#include "sim/scenario.h"

namespace gantrel::sim {

constexpr char kBuiltInScenarioName[] = "default";

std::string BuiltInScenarioFile();
std::string BuiltInSimulatorFolder();
std::string DatasetAirportsFile();
std::string BuiltDirectoryFile();

// A scenario by the name a script or the command line gives: "default" for the built-in
// one, otherwise the path of a scenario file. Its simulator folder is the built one for
// the built-in scenario; for any other a fresh folder below `scratch_folder` receives
// the directory file and the scenario's traffic file, written by the traffic writer.
// False with the problem in *error.
bool OpenScenario(const std::string& name, const std::string& scratch_folder, Scenario* scenario,
                  std::string* simulator_folder, std::string* error);

}  // namespace gantrel::sim
