// The scenario's aircraft in the traffic stand-in.
#include "sim/traffic_model.h"

#include <cmath>

#include "host/traffic_variables.h"
#include "sim/sim_clock.h"
#include "sim/simulator.h"
#include "sim/traffic_standin.h"

namespace gantrel::sim {
namespace {

constexpr double kMsPerHour = 3600.0 * 1000.0;
constexpr double kHoursPerDay = 24.0;
constexpr double kHertzPerMhz = 1000000.0;
constexpr double kFeetPerSecondPerKnot = 1.68780986;
constexpr double kPushbackNone = 1.0;  // what "PUSHBACK STATE" reads as a BOOL away from a pushback
constexpr double kPushbackStraight = 0.0;

// Frequencies for airports the scenario gives none: the ground, tower and approach
// bands, 25 kHz apart, picked by the code so every airport keeps its own.
constexpr double kGroundBandMhz = 121.600;
constexpr std::uint32_t kGroundChannels = 16;
constexpr double kTowerBandMhz = 118.100;
constexpr std::uint32_t kTowerChannels = 100;
constexpr double kApproachBandMhz = 124.000;
constexpr std::uint32_t kApproachChannels = 120;
constexpr double kCentreBandMhz = 127.000;
constexpr std::uint32_t kCentreChannels = 160;
// With this step the invented bands stay apart: tower 118.100 to 120.575, ground 121.600 to
// 121.975, approach 124.000 to 126.975 and centre 127.000 to 130.975.
constexpr double kChannelMhz = 0.025;
constexpr double kCentreSectorDeg = 1.5;

// Mixes in one byte after another, so the order of the letters counts, and lets the unsigned
// product wrap. The result depends on the code alone, which gives an airport the same frequencies
// in every run; std::hash promises no such thing.
std::uint32_t CodeHash(const std::string& code) {
  std::uint32_t hash = 2166136261u;
  for (const char c : code) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

const char* Name(TrafficVariable variable) { return kTrafficVariableNames[variable]; }

}  // namespace

// Sunday is 0 and Saturday 6; day_of_year starts at 1. For day 1 of 1970 the days before the year
// are 719162, so days is 0 and (0 + 4) % 7 gives 4, Thursday.
int WeekdayOf(std::int32_t year, std::int32_t day_of_year) {
  // Days from 1 January 1970 (a Thursday) to 1 January of the year, by the civil
  // calendar's 400-year cycle.
  const std::int64_t y = static_cast<std::int64_t>(year) - 1;
  // Division truncates towards zero, so a negative year is shifted first to round down. That keeps
  // year_of_era between 0 and 399, where no 400-year leap day needs counting.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t year_of_era = y - era * 400;
  const std::int64_t days_before = era * 146097 + year_of_era * 365 + year_of_era / 4 - year_of_era / 100;
  const std::int64_t days = days_before - 719162 + day_of_year - 1;  // 719162: days from 1 Jan 1 to 1 Jan 1970
  const std::int64_t weekday = (days + 4) % 7;
  // The remainder of a date before 1970 can be negative, and adding 7 brings it back into the
  // week.
  return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

// The hours run from 0 at the start of Sunday to just under 168; Thursday at 6:00 is 4 * 24 + 6 =
// 102. The timetable's departures and arrivals are looked up on this scale.
double WeekHoursOf(const SimClock& clock) {
  return WeekdayOf(clock.year(), clock.day()) * kHoursPerDay + clock.utc_ms_of_day() / kMsPerHour;
}

// Replaces the model's aircraft but does not touch the traffic itself, which is left to Populate.
// Ids, traffic indexes and stand seeds follow from an aircraft's place in the plan, so reordering
// the plan changes them.
void TrafficModel::Load(const Scenario& scenario) {
  aircraft_.clear();
  radios_ = scenario.radios;
  centre_mhz_ = scenario.centre_mhz;
  variation_deg_ = scenario.magnetic_variation_deg;
  const auto place = [&](const std::string& code) {
    const auto found = scenario.airports.find(UpperCode(code));
    // An airport the scenario does not list gets a default place instead of stopping the load.
    return found == scenario.airports.end() ? AirportPlace{} : found->second;
  };
  for (std::size_t i = 0; i < scenario.plan.aircraft.size(); ++i) {
    const traffic::AircraftPlan& plan = scenario.plan.aircraft[i];
    ModelAircraft aircraft;
    aircraft.id = kFirstModelId + static_cast<ObjectId>(i);
    aircraft.traffic_file = scenario.traffic_file;
    aircraft.traffic_index = static_cast<std::int32_t>(i + 1);
    aircraft.registration = plan.registration;
    const auto airline = scenario.airlines.find(plan.aircraft_number);
    if (airline != scenario.airlines.end()) aircraft.callsign = airline->second;
    // The title is split at its first blank: "AB12 300 X" gives type "AB12" and model "300 X".
    // Without a blank the whole title is the type and the model is empty.
    const std::size_t blank = plan.title.find(' ');
    aircraft.type = plan.title.substr(0, blank);
    aircraft.model = blank == std::string::npos ? std::string() : plan.title.substr(blank + 1);
    aircraft.profile.ifr = plan.ifr;
    aircraft.profile.cruise_speed_kt = plan.cruise_speed_kt;
    aircraft.profile.stand_seed = static_cast<std::uint32_t>(i + 1);
    if (!plan.legs.empty()) {
      // The last leg's word decides the period of the whole profile; without legs the profile
      // keeps its default. The remainder keeps the code inside the table of periods.
      const std::uint16_t code = traffic::PeriodCodeOf(plan.legs.back().departure_word);
      aircraft.profile.period_h = traffic::kPeriodHours[code % traffic::kPeriodCodeCount];
    }
    const auto hours = [](std::uint16_t word) {
      const double period = traffic::kPeriodHours[traffic::PeriodCodeOf(word) % traffic::kPeriodCodeCount];
      return traffic::TimeUnitsOf(word) * period / traffic::kUnitsPerPeriod;
    };
    for (std::size_t k = 0; k < plan.legs.size(); ++k) {
      const traffic::LegPlan& leg = plan.legs[k];
      // A leg names only its destination, so its origin is that of the leg before. The legs form a
      // ring: with three of them, leg 0 starts where leg 2 ends. Adding the size first keeps k - 1
      // from wrapping at 0.
      const traffic::LegPlan& before = plan.legs[(k + plan.legs.size() - 1) % plan.legs.size()];
      ProfileLeg profile_leg;
      profile_leg.origin = place(before.destination);
      profile_leg.destination = place(leg.destination);
      profile_leg.departure_h = hours(leg.departure_word);
      profile_leg.arrival_h = hours(leg.arrival_word);
      profile_leg.flight_number = leg.flight_number;
      profile_leg.cruise_level = leg.cruise_level;
      profile_leg.go_around = scenario.go_arounds.count({plan.registration, leg.flight_number}) > 0;
      aircraft.profile.legs.push_back(profile_leg);
      // Entry k is the destination of leg k; FrequencyMhz relies on the two lists having the same
      // order.
      aircraft.airports.push_back(UpperCode(leg.destination));
    }
    aircraft_.push_back(std::move(aircraft));
  }
}

bool TrafficModel::Owns(ObjectId id) const {
  for (const ModelAircraft& aircraft : aircraft_) {
    if (aircraft.id == id) return true;
  }
  return false;
}

double TrafficModel::FrequencyMhz(const ModelAircraft& aircraft, const AircraftState& state) const {
  if (state.radio_unit == RadioUnit::Centre) {
    // A centre frequency of zero or less counts as not given, and one is then made up from the
    // position.
    if (centre_mhz_ > 0.0) return centre_mhz_;
    const std::int64_t sector =
        std::llround(std::floor(state.position.latitude_deg / kCentreSectorDeg) * 7.0 +
                     std::floor(state.position.longitude_deg / kCentreSectorDeg) * 3.0);
    // The remainder is taken twice so that a negative sector still gives a channel from 0 to 159.
    // Latitude -10 and longitude 0 give sector -49 and channel 111, so 129.775 MHz.
    return kCentreBandMhz + static_cast<double>(((sector % kCentreChannels) + kCentreChannels) % kCentreChannels) *
                                kChannelMhz;
  }
  const std::size_t count = aircraft.airports.size();
  if (count == 0) return 0.0;
  const std::size_t leg = state.leg % count;
  // Before the radio has gone over to the destination, the airport is the origin, found as the
  // previous leg's destination with the same wrap as in Load.
  const std::string& code =
      state.radio_at_destination ? aircraft.airports[leg] : aircraft.airports[(leg + count - 1) % count];
  const auto given = radios_.find(code);
  const std::uint32_t hash = CodeHash(code);
  switch (state.radio_unit) {
    case RadioUnit::Ground:
      return given != radios_.end() ? given->second.ground_mhz : kGroundBandMhz + (hash % kGroundChannels) * kChannelMhz;
    case RadioUnit::Tower:
      // Dividing by the ground channels first uses another part of the hash, so two airports that
      // share a ground frequency need not share the tower's.
      return given != radios_.end() ? given->second.tower_mhz
                                    : kTowerBandMhz + ((hash / kGroundChannels) % kTowerChannels) * kChannelMhz;
    case RadioUnit::Approach:
    case RadioUnit::Centre:
      break;
  }
  return given != radios_.end() ? given->second.approach_mhz
                                : kApproachBandMhz + ((hash / 7) % kApproachChannels) * kChannelMhz;
}

void TrafficModel::Set(TrafficStandIn& traffic, ObjectId id, const char* variable, double value) const {
  // A pinned pair of aircraft and variable is left alone, so a value set for it from elsewhere
  // outlasts the model's updates. SetText keeps to the same list.
  if (pinned_.count({id, variable}) == 0) traffic.SetNumber(id, variable, value);
}

void TrafficModel::SetText(TrafficStandIn& traffic, ObjectId id, const char* variable, const std::string& text) const {
  if (pinned_.count({id, variable}) == 0) traffic.SetText(id, variable, text);
}

void TrafficModel::Write(TrafficStandIn& traffic, const ModelAircraft& aircraft, const AircraftState& state) const {
  const ObjectId id = aircraft.id;
  const auto flag = [](bool on) { return on ? 1.0 : 0.0; };
  Set(traffic, id, Name(VariablePlaneLatitude), state.position.latitude_deg);
  Set(traffic, id, Name(VariablePlaneLongitude), state.position.longitude_deg);
  // Each variable holds the value in the unit the module asks it in.
  Set(traffic, id, Name(VariablePlaneAltitude), state.altitude_ft / kFeetPerMetre);
  Set(traffic, id, Name(VariablePlaneAltAboveGround), state.above_ground_ft / kFeetPerMetre);
  Set(traffic, id, Name(VariableIndicatedAltitude), state.altitude_ft);
  Set(traffic, id, Name(VariablePlaneHeadingTrue), state.heading_true_deg);
  // Variation is taken off, so east counts as positive: 90 true with a variation of 4 is 86
  // magnetic.
  Set(traffic, id, Name(VariablePlaneHeadingMagnetic), NormalDeg(state.heading_true_deg - variation_deg_));
  Set(traffic, id, Name(VariablePlanePitch), state.pitch_deg);
  Set(traffic, id, Name(VariablePlaneBank), state.bank_deg);
  Set(traffic, id, Name(VariableAirspeedTrue), state.true_airspeed_kt);
  Set(traffic, id, Name(VariableAirspeedIndicated), state.indicated_airspeed_kt);
  Set(traffic, id, Name(VariableVelocityBodyZ), state.true_airspeed_kt * kFeetPerSecondPerKnot);
  Set(traffic, id, Name(VariableSimOnGround), flag(state.on_ground));
  Set(traffic, id, Name(VariableEngCombustion), flag(state.engine_running));
  Set(traffic, id, Name(VariableLightNav), flag(state.nav_light));
  Set(traffic, id, Name(VariableLightStrobe), flag(state.strobe_light));
  Set(traffic, id, Name(VariableGearHandlePosition), flag(state.gear_down));
  Set(traffic, id, Name(VariablePushbackState), state.pushing_back ? kPushbackStraight : kPushbackNone);
  // Steps of 0.025 MHz are not exact in binary, and rounding gives whole hertz.
  Set(traffic, id, Name(VariableComActiveFrequency), std::round(FrequencyMhz(aircraft, state) * kHertzPerMhz));
  SetText(traffic, id, Name(VariableAtcId), aircraft.registration);
  SetText(traffic, id, Name(VariableAtcAirline), aircraft.callsign);
  SetText(traffic, id, Name(VariableAtcFlightNumber), std::to_string(state.flight_number));
  SetText(traffic, id, Name(VariableAtcType), aircraft.type);
  SetText(traffic, id, Name(VariableAtcModel), aircraft.model);
}

void TrafficModel::Populate(TrafficStandIn& traffic, double week_hours) {
  for (const ModelAircraft& aircraft : aircraft_) traffic.Add(aircraft.id, aircraft.traffic_file, aircraft.traffic_index);
  // Newly added aircraft get their values at once and do not wait for the next change of the
  // clock.
  Update(traffic, week_hours);
}

void TrafficModel::Update(TrafficStandIn& traffic, double week_hours) {
  for (const ModelAircraft& aircraft : aircraft_) {
    // An aircraft no longer in the traffic is skipped, not added again; the model keeps its plan.
    if (!traffic.Find(aircraft.id)) continue;
    // The state comes from the timetable and the hour alone, with nothing carried over from the
    // last update, so the clock may jump forwards or backwards.
    Write(traffic, aircraft, StateAt(aircraft.profile, week_hours));
  }
}

ScenarioTraffic::ScenarioTraffic(Simulator& simulator) : simulator_(simulator) {
  // The observer holds this object's address, so the destructor has to take it back, and the
  // simulator must outlive this object.
  simulator_.set_clock_observer([this] { OnClock(); });
}

ScenarioTraffic::~ScenarioTraffic() { simulator_.set_clock_observer(nullptr); }

void ScenarioTraffic::Bring(const Scenario& scenario) {
  model_.Load(scenario);
  // The aircraft are placed by the clock as it stands, so RunLiveView sets the clock first.
  // active_ follows last, and until then OnClock ignores changes of the clock.
  model_.Populate(simulator_.traffic(), WeekHoursOf(simulator_.clock()));
  active_ = true;
}

void ScenarioTraffic::OnClock() {
  if (active_) model_.Update(simulator_.traffic(), WeekHoursOf(simulator_.clock()));
}

}  // namespace gantrel::sim
