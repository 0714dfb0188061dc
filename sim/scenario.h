// A traffic scenario for the stand-in simulator: the flight plans, aircraft titles and
// airport positions in the AI traffic builders' text forms, and a scenario file of
// ours that ties them together with the start of the clock, the user's aircraft, the
// airline of each aircraft title and a few touches of the day (radio frequencies, a
// missed approach).
//
// The scenario file has one setting a line, words separated by blanks, texts with
// blanks in double quotes, `#` starting a comment:
//
//   title "Frankfurt am Main, a Thursday morning"
//   flightplans Flightplans_Frankfurt.txt        (the names relative to the file's folder)
//   aircraft Aircraft_Frankfurt.txt
//   airports Airports_Frankfurt.txt              (optional: positions the dataset lacks)
//   traffic-file "Scenery\World\scenery\traffic_Frankfurt"   (as ITrafficInfo names it)
//   clock 2004 8 06:40 -60                       (year, day of the year, UTC, UTC minus local minutes)
//   user EDDF                                    (an airport, or LATITUDE LONGITUDE)
//   variation 1.0                                (magnetic variation, east positive)
//   airline LUFTHANSA 1 2 3                      (the callsign of the aircraft titles AC#1, AC#2, ...)
//   radio EDDF 121.800 119.905 120.805           (ground, tower, approach in MHz)
//   radio-centre 128.050                         (the frequency en route)
//   go-around D-AIRA 1130                        (registration and flight number)
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "sim/flight_profile.h"
#include "tools/traffic/traffic_plan.h"

namespace gantrel::sim {

struct RadioFrequencies {
  double ground_mhz = 0.0;
  double tower_mhz = 0.0;
  double approach_mhz = 0.0;
};

struct ScenarioClock {
  std::int32_t year = 2004;
  std::int32_t day = 1;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t utc_minus_local_minutes = 0;
};

struct Scenario {
  std::string title;
  std::string file;  // the scenario file, as errors name it
  std::string flight_plans_file;
  traffic::TrafficPlan plan;  // with the aircraft titles attached
  std::map<std::string, AirportPlace> airports;  // every airport of the plan, by upper-case ICAO code
  std::map<std::uint32_t, std::string> airlines;  // callsign by AC# of the aircraft titles
  std::map<std::string, RadioFrequencies> radios;  // by upper-case ICAO code
  double centre_mhz = 0.0;                        // 0: one made from the flight
  std::set<std::pair<std::string, std::uint32_t>> go_arounds;  // registration, flight number
  std::string traffic_file;  // below the simulator folder, backslashes, no ".bgl"
  ScenarioClock clock;
  GeoPoint user;
  double magnetic_variation_deg = 0.0;
};

// Reads a scenario file and the texts it names, taking airport positions from the
// directory's airports.csv (icao, latitude, longitude and elevation_ft columns) and,
// for codes it lacks, from the scenario's airports text. False with every problem,
// one a line, "FILE:LINE: problem", in *error.
bool LoadScenario(const std::string& scenario_path, const std::string& airports_csv_path, Scenario* scenario,
                  std::string* error);

// The upper-case form of an ICAO code.
std::string UpperCode(const std::string& code);

}  // namespace gantrel::sim
