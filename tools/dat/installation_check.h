// What one simulator installation's traffic needs that the directory lacks: the
// callsigns of its liveries (atc_airline= of every [fltsim.N] in every aircraft.cfg below
// Aircraft) and the airports its traffic files fly to (every leg of every traffic*.bgl
// below Scenery and Addon Scenery), each looked up with the gauge's own lookups in the
// directory the gauge loads, so "known" means what the board would show: a name for the
// callsign, a city for the ICAO code.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gantrel::dat {

struct CallsignUse {
  std::string atc_name;  // Windows-1252, the spelling most liveries use
  std::size_t liveries = 0;
  bool known = false;
};

struct AirportUse {
  std::string icao;  // in capitals
  std::size_t legs = 0;
  bool known = false;
};

struct InstallationReport {
  std::string directory_path;
  // As the summary names it: below the simulator folder for the one the gauge reads
  // there ("Gauges\Gantrel.dat"), else as given.
  std::string directory_shown;
  std::size_t directory_airlines = 0;  // the records the gauge holds
  std::size_t directory_airports = 0;
  std::size_t aircraft_cfg_files = 0;  // those read
  std::size_t liveries = 0;
  std::size_t liveries_without_callsign = 0;
  std::vector<CallsignUse> callsigns;  // most liveries first, then by name
  std::size_t traffic_files = 0;       // those read
  std::size_t aircraft = 0;            // whose flight plans were read
  std::size_t legs = 0;
  std::vector<AirportUse> airports;  // most legs first, then by code
  // "PATH: problem" or "PATH:LINE: problem" for every file, line or aircraft left out.
  std::vector<std::string> problems;
  // Every aircraft.cfg and traffic file read, by the path the walk found it by.
  std::vector<std::string> files_read;
};

// Checks the installation in sim_folder against the directory file at directory_path,
// or, when that is empty, the Gauges\Gantrel.dat the gauge reads in it. False with the
// problem in *error (more than one line, the last what to do) when the folder is not a
// simulator's or the directory file cannot be read; everything else that cannot be read
// is left out and named in the report's problems.
bool CheckInstallation(const std::string& sim_folder, const std::string& directory_path,
                       InstallationReport* report, std::string* error);

bool AnythingMissing(const InstallationReport& report);

// The summary lines and the lists of what is missing, UTF-8.
std::string CheckSummaryText(const InstallationReport& report);

}  // namespace gantrel::dat
