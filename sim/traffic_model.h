// The live traffic of a scenario: its AI aircraft in the traffic stand-in, each on the
// entry of its traffic file that the module reads, with the variables that a real
// aircraft on that schedule would show at the simulator's time: position, altitudes,
// headings, attitude and speeds, lights, engine, pushback and gear, its radio and its
// ATC texts. Each update computes every aircraft afresh from the clock, so any step
// of the clock gives the same picture.
//
// A variable that the script sets on a model aircraft is pinned: the model leaves it
// at the script's value from then on. An aircraft the script removes stays away.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/traffic_interface.h"
#include "sim/flight_profile.h"
#include "sim/scenario.h"

namespace gantrel::sim {

class SimClock;
class Simulator;
class TrafficStandIn;

// Model aircraft are numbered from here in the order of the flight plan lines, clear of
// the small ids that scripts give their own aircraft.
constexpr ObjectId kFirstModelId = 1001;

struct ModelAircraft {
  ObjectId id = 0;
  std::string traffic_file;
  std::int32_t traffic_index = 0;
  std::string registration;
  std::string callsign;  // "ATC AIRLINE", empty for a private aircraft
  std::string type;      // "ATC TYPE": the first word of the title
  std::string model;     // "ATC MODEL": the rest of it
  std::vector<std::string> airports;  // ICAO code of each leg's destination
  ProfileAircraft profile;
};

// Hours since Sunday 00:00 UTC of the clock's date and time, to the millisecond.
double WeekHoursOf(const SimClock& clock);
// The weekday of a date, 0 Sunday to 6 Saturday, for any year of the Gregorian calendar.
int WeekdayOf(std::int32_t year, std::int32_t day_of_year);

class TrafficModel {
 public:
  // Builds the aircraft of the scenario (replacing any it had).
  void Load(const Scenario& scenario);
  const std::vector<ModelAircraft>& aircraft() const { return aircraft_; }

  // Adds every aircraft to the traffic stand-in (an aircraft of the same id is replaced)
  // and sets its variables for the time.
  void Populate(TrafficStandIn& traffic, double week_hours);
  // Sets every aircraft's variables for the time, leaving pinned ones alone.
  void Update(TrafficStandIn& traffic, double week_hours);

  bool Owns(ObjectId id) const;
  void Pin(ObjectId id, const std::string& variable) { pinned_.emplace(id, variable); }

  // The frequency the aircraft listens on, in MHz.
  double FrequencyMhz(const ModelAircraft& aircraft, const AircraftState& state) const;

 private:
  void Set(TrafficStandIn& traffic, ObjectId id, const char* variable, double value) const;
  void SetText(TrafficStandIn& traffic, ObjectId id, const char* variable, const std::string& text) const;
  void Write(TrafficStandIn& traffic, const ModelAircraft& aircraft, const AircraftState& state) const;

  std::vector<ModelAircraft> aircraft_;
  std::map<std::string, RadioFrequencies> radios_;
  double centre_mhz_ = 0.0;
  double variation_deg_ = 0.0;
  std::set<std::pair<ObjectId, std::string>> pinned_;
};

// A scenario's traffic running in a simulator: the model updated whenever the
// simulator's clock moves, before the module's timers see the new time.
class ScenarioTraffic {
 public:
  explicit ScenarioTraffic(Simulator& simulator);
  ~ScenarioTraffic();
  ScenarioTraffic(const ScenarioTraffic&) = delete;
  ScenarioTraffic& operator=(const ScenarioTraffic&) = delete;

  // Brings the scenario's aircraft in at the simulator's present time.
  void Bring(const Scenario& scenario);
  bool active() const { return active_; }
  TrafficModel& model() { return model_; }

 private:
  void OnClock();

  Simulator& simulator_;
  TrafficModel model_;
  bool active_ = false;
};

}  // namespace gantrel::sim
