// The flight of one AI aircraft as a function of time: where its schedule puts it at a
// week time, and what it shows there, from the parked aircraft at its stand through
// boarding, pushback, taxi, take-off, climb, cruise, descent, approach and final to
// landing, taxi in and the stand again.
//
// The schedule fixes the block times: a leg's departure is when the aircraft leaves
// the stand, its arrival when it is back on one. Everything between follows from the
// airports' positions, the cruise level and the aircraft's speed. The lights, engine,
// pushback and gear follow the stands of a real turn-around at the moments that the
// board's rules look for them: the navigation light comes on for boarding within the
// last quarter of an hour before departure (when the schedule reader starts to give
// the next leg), stays on through the flight and for a quarter of an hour at the stand
// after it; the gear comes down at 2500 ft above the runway, well before 608 m.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/geo.h"

namespace gantrel::sim {

struct AirportPlace {
  GeoPoint position;
  double elevation_ft = 0.0;
};

struct ProfileLeg {
  AirportPlace origin;
  AirportPlace destination;
  double departure_h = 0.0;  // hours into the repeat period, as the traffic file keeps it
  double arrival_h = 0.0;
  std::uint32_t flight_number = 0;
  std::uint32_t cruise_level = 0;  // hundreds of feet
  bool go_around = false;          // the first approach is missed and flown again
};

struct ProfileAircraft {
  std::vector<ProfileLeg> legs;  // in the order of the flight plan; leg k flies from leg k-1's airport
  double period_h = 24.0;
  bool ifr = true;
  double cruise_speed_kt = 0.0;  // 0: a typical speed for the flight rule
  std::uint32_t stand_seed = 0;  // places the aircraft's stands around the airports
};

enum class FlightPhase {
  Parked,     // at the stand, lights out
  AtGate,     // after arrival, navigation light on
  Boarding,   // before departure, navigation light on
  Pushback,   // off the stand, pushed back
  TaxiOut,
  TakeOff,    // lined up and rolling, strobe on
  Climb,
  Cruise,
  Descent,
  Approach,   // below 10 000 ft above the destination, gear up
  Final,      // gear down
  GoAround,   // the missed approach: climbing away with the gear up
  Landing,    // the roll-out
  TaxiIn,
};

const char* FlightPhaseName(FlightPhase phase);

enum class RadioUnit { Ground, Tower, Approach, Centre };

struct AircraftState {
  FlightPhase phase = FlightPhase::Parked;
  std::size_t leg = 0;  // the leg flown, the one just flown (at the stand after it) or the next
  GeoPoint position;
  double altitude_ft = 0.0;
  double above_ground_ft = 0.0;
  double heading_true_deg = 0.0;
  double pitch_deg = 0.0;  // nose up positive
  double bank_deg = 0.0;   // right wing down positive
  double true_airspeed_kt = 0.0;
  double indicated_airspeed_kt = 0.0;
  double vertical_speed_fpm = 0.0;
  bool on_ground = true;
  bool engine_running = false;
  bool nav_light = false;
  bool strobe_light = false;
  bool gear_down = true;
  bool pushing_back = false;
  std::uint32_t flight_number = 0;  // of the leg in `leg`
  // Whom the crew talks to: ground, tower or approach of one end of `leg`, or the
  // centre en route.
  RadioUnit radio_unit = RadioUnit::Ground;
  bool radio_at_destination = false;
};

// How long the stand phases last, in minutes.
constexpr double kAtGateMin = 15.0;
constexpr double kBoardingMin = 15.0;
constexpr double kPushbackMin = 3.0;
constexpr double kEngineStartMin = 2.0;  // after off-block, during the pushback
constexpr double kGearDownAboveGroundFt = 2500.0;

// The aircraft at week_hours (hours since Sunday 00:00 UTC; any value, taken into the
// repeat period). An aircraft without legs stays parked at 0 N 0 E.
AircraftState StateAt(const ProfileAircraft& aircraft, double week_hours);

}  // namespace gantrel::sim
