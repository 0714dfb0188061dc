// Reading a scenario and the texts it names.
#include "sim/scenario.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "sim/script_line.h"
#include "tools/common/text_lines.h"
#include "tools/dat/csv.h"
#include "tools/traffic/traffic_text.h"

namespace gantrel::sim {
namespace {

// The error messages in Setting and Radio spell out both bounds as text, so they must change
// together with these constants.
constexpr double kLowestFrequencyMhz = 118.0;
constexpr double kHighestFrequencyMhz = 136.975;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool ReadWholeFile(const std::string& path, std::string* text, std::string* error) {
  // Binary mode hands over line ends unchanged; the parsers receive the bytes as stored.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  *text = contents.str();
  return true;
}

// Accepts only a finite number that takes up the whole text: "12x", "inf" and "1e999" all fail.
// *value may be overwritten even when the result is false.
bool ParseDouble(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtod(text.c_str(), &end);
  return *end == '\0' && errno == 0 && std::isfinite(*value);
}

bool ParseInteger(const std::string& text, long min, long max, long* value) {
  // The character check shuts out the leading spaces that strtol would skip; misplaced signs, as
  // in "5-3", then fail on the end pointer.
  if (text.empty() || text.find_first_not_of("+-0123456789") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' && errno == 0 && *value >= min && *value <= max;
}

bool ParseFrequency(const std::string& text, double* mhz) {
  return ParseDouble(text, mhz) && *mhz >= kLowestFrequencyMhz && *mhz <= kHighestFrequencyMhz;
}

// 2000 is a leap year, 1900 is not.
bool IsLeapYear(long year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Positions of the dataset's airports, by upper-case ICAO code.
bool ReadDatasetAirports(const std::string& path, std::map<std::string, AirportPlace>* airports,
                         std::string* error) {
  std::string text;
  if (!ReadWholeFile(path, &text, error)) return false;
  std::vector<dat::CsvRecord> records;
  int bad_line = 0;
  std::string problem;
  if (!dat::ParseCsv(text, &records, &bad_line, &problem)) {
    *error = path + ":" + std::to_string(bad_line) + ": " + problem;
    return false;
  }
  if (records.empty()) {
    *error = path + ": no header line";
    return false;
  }
  const std::vector<std::string>& header = records.front().fields;
  const auto column = [&](const char* name) {
    // Column names must match exactly, but their order is free and extra columns are ignored.
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == name) return static_cast<long>(i);
    }
    return -1L;
  };
  const long icao = column("icao"), latitude = column("latitude"), longitude = column("longitude"),
             elevation = column("elevation_ft");
  if (icao < 0 || latitude < 0 || longitude < 0 || elevation < 0) {
    *error = path + ":1: the header lacks icao, latitude, longitude or elevation_ft";
    return false;
  }
  // One more than the highest index used: with columns 0, 3, 4 and 5, a record needs at least 6
  // fields.
  const std::size_t needed = static_cast<std::size_t>(std::max({icao, latitude, longitude, elevation})) + 1;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const std::vector<std::string>& fields = records[r].fields;
    AirportPlace place;
    // The dataset leaves a position out for some records; they cannot be flown to.
    if (fields.size() < needed || !ParseDouble(fields[latitude], &place.position.latitude_deg) ||
        !ParseDouble(fields[longitude], &place.position.longitude_deg) ||
        !ParseDouble(fields[elevation], &place.elevation_ft)) {
      continue;
    }
    // emplace keeps the first record when a code occurs twice.
    airports->emplace(UpperCode(fields[icao]), place);
  }
  return true;
}

class ScenarioReader {
 public:
  // The scenario is not owned and is filled in place while the lines are read.
  ScenarioReader(const std::string& path, Scenario* scenario) : path_(path), scenario_(scenario) {
    folder_ = std::filesystem::path(path).parent_path();
  }

  // Works in two passes: each line is checked and stored on its own, then Finish loads the files
  // the lines named. Errors in the lines are collected rather than stopping at the first, so one
  // run reports them all, joined by newlines.
  bool Read(const std::string& airports_csv, std::string* error) {
    std::string text;
    if (!ReadWholeFile(path_, &text, error)) return false;
    scenario_->file = path_;
    for (const std::string_view line : tools::TextLines(text)) {
      // Counted for blank and faulty lines too, so that messages carry the true line number.
      ++line_number_;
      std::vector<ScriptWord> words;
      std::string problem;
      if (!SplitScriptLine(std::string(line), &words, &problem)) {
        Problem(problem);
        continue;
      }
      if (!words.empty()) Setting(words);
    }
    // Waits until every line has been read without a problem, which lets the settings come in any
    // order.
    if (problems_.empty()) Finish(airports_csv);
    if (problems_.empty()) return true;
    error->clear();
    for (const std::string& problem : problems_) *error += (error->empty() ? "" : "\n") + problem;
    return false;
  }

 private:
  void Problem(const std::string& problem) {
    problems_.push_back(path_ + ":" + std::to_string(line_number_) + ": " + problem);
  }

  bool Count(const std::vector<ScriptWord>& words, std::size_t min, std::size_t max, const char* usage) {
    // words[0] is the key and Setting is called only with at least one word, so the subtraction
    // cannot wrap.
    if (words.size() - 1 >= min && words.size() - 1 <= max) return true;
    Problem(std::string("usage: ") + usage);
    return false;
  }

  std::string Beside(const std::string& name) const {
    const std::filesystem::path file = name;
    // Relative names are taken from the scenario's folder, not the working directory: "plans.txt"
    // named in runs/a.txt means runs/plans.txt.
    return (file.is_relative() ? folder_ / file : file).string();
  }

  void Setting(const std::vector<ScriptWord>& words) {
    const std::string& key = words[0].text;
    if (key == "title") {
      if (Count(words, 1, 1, "title TEXT")) scenario_->title = words[1].text;
    } else if (key == "flightplans") {
      if (Count(words, 1, 1, "flightplans FILE")) flight_plans_ = Beside(words[1].text);
    } else if (key == "aircraft") {
      if (Count(words, 1, 1, "aircraft FILE")) aircraft_ = Beside(words[1].text);
    } else if (key == "airports") {
      if (Count(words, 1, 1, "airports FILE")) airports_ = Beside(words[1].text);
    } else if (key == "traffic-file") {
      // Kept as written, not resolved against the scenario's folder as the three input files are.
      if (Count(words, 1, 1, "traffic-file NAME")) scenario_->traffic_file = words[1].text;
    } else if (key == "clock") {
      Clock(words);
    } else if (key == "user") {
      User(words);
    } else if (key == "variation") {
      double value = 0.0;
      if (Count(words, 1, 1, "variation DEGREES")) {
        if (ParseDouble(words[1].text, &value) && std::fabs(value) <= 180.0) {
          scenario_->magnetic_variation_deg = value;
        } else {
          Problem("variation " + Quoted(words[1].text) + " is not a number of degrees from -180 to 180");
        }
      }
    } else if (key == "airline") {
      Airline(words);
    } else if (key == "radio") {
      Radio(words);
    } else if (key == "radio-centre") {
      if (Count(words, 1, 1, "radio-centre MHZ") && !ParseFrequency(words[1].text, &scenario_->centre_mhz))
        Problem("frequency " + Quoted(words[1].text) + " is not from 118.000 to 136.975 MHz");
    } else if (key == "go-around") {
      long flight = 0;
      if (!Count(words, 2, 2, "go-around REGISTRATION FLIGHT")) return;
      if (!ParseInteger(words[2].text, 1, traffic::kMaxFlightNumber, &flight)) {
        Problem("flight number " + Quoted(words[2].text) + " is not from 1 to 16383");
        return;
      }
      // Only noted here, since the flight plans may be named further down; Finish checks the
      // flight and stores it.
      go_around_lines_.push_back({words[1].text, static_cast<std::uint32_t>(flight), line_number_});
    } else {
      Problem("unknown setting " + Quoted(key));
    }
  }

  void Clock(const std::vector<ScriptWord>& words) {
    if (!Count(words, 4, 4, "clock YEAR DAY HH:MM UTC-MINUS-LOCAL-MINUTES")) return;
    long year = 0, day = 0, hour = 0, minute = 0, offset = 0;
    const std::string& time = words[3].text;
    const std::size_t colon = time.find(':');
    // The year is read before the day because it sets the day's upper limit: day 366 passes for
    // 2000 and fails for 1999.
    if (!ParseInteger(words[1].text, 1, 9999, &year))
      return Problem("year " + Quoted(words[1].text) + " is not from 1 to 9999");
    if (!ParseInteger(words[2].text, 1, IsLeapYear(year) ? 366 : 365, &day))
      return Problem("day " + Quoted(words[2].text) + " is not a day of " + words[1].text);
    // Minutes need exactly two characters, hours may have one: in "7:05" the colon is at 1 and 4 -
    // 1 - 1 = 2, which gives 7 and 5.
    if (colon == std::string::npos || colon == 0 || time.size() - colon - 1 != 2 ||
        !ParseInteger(time.substr(0, colon), 0, 23, &hour) ||
        !ParseInteger(time.substr(colon + 1), 0, 59, &minute))
      return Problem("time " + Quoted(time) + " is not HH:MM from 00:00 to 23:59");
    if (!ParseInteger(words[4].text, -1440, 1440, &offset))
      return Problem("offset " + Quoted(words[4].text) + " is not a number of minutes from -1440 to 1440");
    // Assigned only once all five values have passed, so a faulty line changes nothing in the
    // clock.
    scenario_->clock = {static_cast<std::int32_t>(year), static_cast<std::int32_t>(day),
                        static_cast<std::int32_t>(hour), static_cast<std::int32_t>(minute),
                        static_cast<std::int32_t>(offset)};
  }

  void User(const std::vector<ScriptWord>& words) {
    if (!Count(words, 1, 2, "user ICAO | user LATITUDE LONGITUDE")) return;
    if (words.size() == 2) {
      // The code becomes a position only in Finish, when the airport tables are loaded; the line
      // number is kept for the message.
      user_airport_ = UpperCode(words[1].text);
      user_line_ = line_number_;
      return;
    }
    GeoPoint point;
    if (!ParseDouble(words[1].text, &point.latitude_deg) || std::fabs(point.latitude_deg) > 90.0 ||
        !ParseDouble(words[2].text, &point.longitude_deg) || std::fabs(point.longitude_deg) > 180.0) {
      return Problem("user position " + Quoted(words[1].text + " " + words[2].text) +
                     " is not a latitude and a longitude");
    }
    scenario_->user = point;
    // Drops an airport named on an earlier line, which Finish would otherwise put in place of
    // these coordinates. The last user line therefore wins in either form.
    user_airport_.clear();
  }

  void Airline(const std::vector<ScriptWord>& words) {
    if (!Count(words, 2, 1000, "airline CALLSIGN AC# [AC#...]")) return;
    if (words[1].text.empty() || words[1].text.size() >= 32)
      return Problem("callsign " + Quoted(words[1].text) + " is not 1 to 31 characters");
    for (std::size_t i = 2; i < words.size(); ++i) {
      long number = 0;
      if (!ParseInteger(words[i].text, 0, 0x7FFFFFFF, &number)) {
        Problem("aircraft number " + Quoted(words[i].text) + " is not a whole number");
        // Goes on with the rest of the list, so one line can report several bad numbers.
        continue;
      }
      // emplace does not replace an entry, so a number given twice, on one line or on two, is
      // reported and keeps its first callsign.
      if (!scenario_->airlines.emplace(static_cast<std::uint32_t>(number), words[1].text).second)
        Problem("AC#" + words[i].text + " already has an airline");
    }
  }

  void Radio(const std::vector<ScriptWord>& words) {
    if (!Count(words, 4, 4, "radio ICAO GROUND TOWER APPROACH")) return;
    RadioFrequencies radio;
    // Pairs words 2, 3 and 4 with the fields in the order of the usage text.
    double* targets[] = {&radio.ground_mhz, &radio.tower_mhz, &radio.approach_mhz};
    for (std::size_t i = 0; i < 3; ++i) {
      if (!ParseFrequency(words[i + 2].text, targets[i]))
        return Problem("frequency " + Quoted(words[i + 2].text) + " is not from 118.000 to 136.975 MHz");
    }
    // Reached only when all three frequencies are valid. A second line for the same airport
    // replaces the first.
    scenario_->radios[UpperCode(words[1].text)] = radio;
  }

  // Loads the traffic plan, then the airport tables, and only then checks what depends on both:
  // destinations, the user's airport and go-arounds. A file that does not load ends it at once,
  // while missing airports and flights are gathered.
  void Finish(const std::string& airports_csv) {
    line_number_ = 0;
    if (flight_plans_.empty()) problems_.push_back(path_ + ": no flightplans file");
    if (aircraft_.empty()) problems_.push_back(path_ + ": no aircraft file");
    if (scenario_->traffic_file.empty()) problems_.push_back(path_ + ": no traffic-file");
    if (!problems_.empty()) return;

    std::string text, error;
    const std::string aircraft_name = std::filesystem::path(aircraft_).filename().string();
    std::vector<traffic::AircraftType> types;
    // The chain stops at the first failure, leaving its message in error. Its order matters: text
    // is reused for the second file once the first is parsed, and types can be attached only when
    // both plan and types exist.
    if (!ReadWholeFile(flight_plans_, &text, &error) ||
        !traffic::ParseFlightPlans(text, flight_plans_, &scenario_->plan, &error) ||
        !ReadWholeFile(aircraft_, &text, &error) ||
        !traffic::ParseAircraftFile(text, aircraft_, &types, &error) ||
        !traffic::AttachAircraftTypes(types, aircraft_name, flight_plans_, &scenario_->plan, &error) ||
        !traffic::CheckTrafficPlan(scenario_->plan, &error)) {
      problems_.push_back(error);
      return;
    }
    scenario_->flight_plans_file = flight_plans_;

    std::map<std::string, AirportPlace> dataset;
    if (!ReadDatasetAirports(airports_csv, &dataset, &error)) {
      problems_.push_back(error);
      return;
    }
    // The scenario's own airports file is optional; without it this map stays empty and the
    // dataset alone decides.
    std::map<std::string, AirportPlace> own;
    if (!airports_.empty()) {
      std::vector<traffic::AirportPosition> positions;
      if (!ReadWholeFile(airports_, &text, &error) ||
          !traffic::ParseAirportsFile(text, airports_, &positions, &error)) {
        problems_.push_back(error);
        return;
      }
      for (const traffic::AirportPosition& position : positions) {
        // Unlike the dataset map, a later entry for the same code replaces an earlier one.
        own[UpperCode(position.icao)] = {{position.latitude_deg, position.longitude_deg},
                                         position.altitude_ft};
      }
    }
    const auto place_of = [&](const std::string& code, AirportPlace* place) {
      const std::string upper = UpperCode(code);
      const auto from_dataset = dataset.find(upper);
      // The dataset comes first, so the scenario's own file can add airports but not move one the
      // dataset already places.
      if (from_dataset != dataset.end()) {
        *place = from_dataset->second;
        return true;
      }
      const auto from_own = own.find(upper);
      if (from_own == own.end()) return false;
      *place = from_own->second;
      return true;
    };
    for (const traffic::AircraftPlan& aircraft : scenario_->plan.aircraft) {
      for (const traffic::LegPlan& leg : aircraft.legs) {
        AirportPlace place;
        if (place_of(leg.destination, &place)) {
          // Only airports that are the destination of some leg are copied, under upper-case codes,
          // so lookups must go through UpperCode.
          scenario_->airports[UpperCode(leg.destination)] = place;
        } else {
          // Uses the aircraft's line in the flight plans file, where the fault has to be
          // corrected. An airport missing for several legs is reported once for each.
          problems_.push_back(flight_plans_ + ":" + std::to_string(aircraft.line) + ": airport " +
                              leg.destination + " has a position neither in " +
                              std::filesystem::path(airports_csv).filename().string() +
                              (airports_.empty() ? std::string() : " nor in " + airports_));
        }
      }
    }
    if (!user_airport_.empty()) {
      AirportPlace place;
      if (place_of(user_airport_, &place)) {
        scenario_->user = place.position;
      } else {
        problems_.push_back(path_ + ":" + std::to_string(user_line_) + ": user airport " + user_airport_ +
                            " has no position");
      }
    }
    for (const GoAroundLine& line : go_around_lines_) {
      bool found = false;
      for (const traffic::AircraftPlan& aircraft : scenario_->plan.aircraft) {
        for (const traffic::LegPlan& leg : aircraft.legs) {
          // Both must match on the same aircraft, and the registration is compared exactly,
          // including case.
          found = found || (aircraft.registration == line.registration && leg.flight_number == line.flight);
        }
      }
      if (!found) {
        problems_.push_back(path_ + ":" + std::to_string(line.line) + ": no aircraft " + line.registration +
                            " flies flight " + std::to_string(line.flight));
      }
      scenario_->go_arounds.emplace(line.registration, line.flight);
    }
  }

  struct GoAroundLine {
    std::string registration;
    std::uint32_t flight;
    int line;
  };

  std::string path_;
  // Empty when the scenario path has no folder part; relative names then start from the working
  // directory.
  std::filesystem::path folder_;
  Scenario* scenario_;
  int line_number_ = 0;
  std::vector<std::string> problems_;
  std::string flight_plans_, aircraft_, airports_;
  // Empty unless the last valid user line named an airport.
  std::string user_airport_;
  int user_line_ = 0;
  std::vector<GoAroundLine> go_around_lines_;
};

}  // namespace

std::string UpperCode(const std::string& code) {
  std::string upper = code;
  // toupper is undefined for negative values other than EOF, so a char above 0x7F must pass
  // through unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool LoadScenario(const std::string& scenario_path, const std::string& airports_csv_path, Scenario* scenario,
                  std::string* error) {
  *scenario = Scenario();
  // The reader writes straight into the scenario, so after a false result it may hold some of the
  // settings and should not be used.
  ScenarioReader reader(scenario_path, scenario);
  return reader.Read(airports_csv_path, error);
}

}  // namespace gantrel::sim
