// The traffic model's flights against the board's rules: the variables each phase of a
// turn-around and flight shows, the order in which the board's status texts follow from
// them, and the leg that the module's own schedule reader finds for them.
#include "sim/flight_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/standin_os.h"
#include "schedule/schedule_reader.h"
#include "tests/support/temp_folder.h"
#include "tools/traffic/traffic_plan.h"

namespace gantrel::sim {
namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMinutesPerHour = 60.0;
constexpr double kThursday = 4 * 24.0;

const AirportPlace kFrankfurt{{50.033333, 8.570556}, 364.0};
const AirportPlace kMunich{{48.353802, 11.786100}, 1487.0};
const AirportPlace kEgelsbach{{49.959999, 8.645833}, 384.0};
const AirportPlace kMannheim{{49.473057, 8.514167}, 308.0};

double Hours(int hour, double minute) { return hour + minute / kMinutesPerHour; }

ProfileLeg Leg(const AirportPlace& from, const AirportPlace& to, double departure_h, double arrival_h,
               std::uint32_t flight, std::uint32_t cruise_level, bool go_around = false) {
  ProfileLeg leg;
  leg.origin = from;
  leg.destination = to;
  leg.departure_h = departure_h;
  leg.arrival_h = arrival_h;
  leg.flight_number = flight;
  leg.cruise_level = cruise_level;
  leg.go_around = go_around;
  return leg;
}

// An airliner out to Munich at 08:00 and back at 10:00 UTC, every day.
ProfileAircraft Shuttle(bool go_around_home = false) {
  ProfileAircraft aircraft;
  aircraft.legs = {Leg(kFrankfurt, kMunich, Hours(8, 0), Hours(9, 0), 100, 240),
                   Leg(kMunich, kFrankfurt, Hours(10, 0), Hours(11, 0), 101, 250, go_around_home)};
  aircraft.cruise_speed_kt = 450.0;
  aircraft.stand_seed = 3;
  return aircraft;
}

// A light aircraft from Egelsbach to Mannheim and back under visual flight rules.
ProfileAircraft LightAircraft() {
  ProfileAircraft aircraft;
  aircraft.ifr = false;
  aircraft.legs = {Leg(kEgelsbach, kMannheim, Hours(9, 0), Hours(9, 30), 1, 25),
                   Leg(kMannheim, kEgelsbach, Hours(11, 0), Hours(11, 30), 2, 25)};
  aircraft.cruise_speed_kt = 110.0;
  aircraft.stand_seed = 8;
  return aircraft;
}

std::string Flags(const AircraftState& s) {
  char line[200];
  std::snprintf(line, sizeof line, "%s ground=%d engine=%d nav=%d strobe=%d gear=%d pushback=%d leg=%zu flight=%u",
                FlightPhaseName(s.phase), s.on_ground, s.engine_running, s.nav_light, s.strobe_light, s.gear_down,
                s.pushing_back, s.leg, s.flight_number);
  return line;
}

TEST(FlightProfileTest, EachPhaseShowsTheLightsEngineAndGearOfARealTurnAround) {
  struct Case {
    double minute_of_day;
    const char* expected;
  };
  const Case cases[] = {
      {7 * 60 + 30, "parked ground=1 engine=0 nav=0 strobe=0 gear=1 pushback=0 leg=0 flight=100"},
      {7 * 60 + 50, "boarding ground=1 engine=0 nav=1 strobe=0 gear=1 pushback=0 leg=0 flight=100"},
      {8 * 60 + 1, "pushback ground=1 engine=0 nav=1 strobe=0 gear=1 pushback=1 leg=0 flight=100"},
      {8 * 60 + 2.5, "pushback ground=1 engine=1 nav=1 strobe=0 gear=1 pushback=1 leg=0 flight=100"},
      {8 * 60 + 6, "taxi out ground=1 engine=1 nav=1 strobe=0 gear=1 pushback=0 leg=0 flight=100"},
      {8 * 60 + 11.5, "take-off ground=1 engine=1 nav=1 strobe=1 gear=1 pushback=0 leg=0 flight=100"},
      {8 * 60 + 12.5, "take-off ground=1 engine=1 nav=1 strobe=1 gear=1 pushback=0 leg=0 flight=100"},
      {8 * 60 + 12.8, "climb ground=0 engine=1 nav=1 strobe=1 gear=1 pushback=0 leg=0 flight=100"},
      {8 * 60 + 16, "climb ground=0 engine=1 nav=1 strobe=1 gear=0 pushback=0 leg=0 flight=100"},
      {8 * 60 + 30, "cruise ground=0 engine=1 nav=1 strobe=1 gear=0 pushback=0 leg=0 flight=100"},
      {8 * 60 + 45, "descent ground=0 engine=1 nav=1 strobe=1 gear=0 pushback=0 leg=0 flight=100"},
      {8 * 60 + 49, "approach ground=0 engine=1 nav=1 strobe=1 gear=0 pushback=0 leg=0 flight=100"},
      {8 * 60 + 52, "final ground=0 engine=1 nav=1 strobe=1 gear=1 pushback=0 leg=0 flight=100"},
      {8 * 60 + 54.5, "landing ground=1 engine=1 nav=1 strobe=1 gear=1 pushback=0 leg=0 flight=100"},
      {8 * 60 + 57, "taxi in ground=1 engine=1 nav=1 strobe=0 gear=1 pushback=0 leg=0 flight=100"},
      {9 * 60 + 5, "at gate ground=1 engine=0 nav=1 strobe=0 gear=1 pushback=0 leg=0 flight=100"},
      {9 * 60 + 20, "parked ground=1 engine=0 nav=0 strobe=0 gear=1 pushback=0 leg=1 flight=101"},
      {9 * 60 + 50, "boarding ground=1 engine=0 nav=1 strobe=0 gear=1 pushback=0 leg=1 flight=101"},
      {11 * 60 + 5, "at gate ground=1 engine=0 nav=1 strobe=0 gear=1 pushback=0 leg=1 flight=101"},
      // The next day's first flight: the plan repeats every 24 hours.
      {24 * 60 + 7 * 60 + 50, "boarding ground=1 engine=0 nav=1 strobe=0 gear=1 pushback=0 leg=0 flight=100"},
  };
  const ProfileAircraft shuttle = Shuttle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minute_of_day);
    EXPECT_EQ(Flags(StateAt(shuttle, kThursday + c.minute_of_day / kMinutesPerHour)), c.expected);
  }
}

TEST(FlightProfileTest, AltitudesSpeedsAndPositionsFollowTheFlight) {
  const ProfileAircraft shuttle = Shuttle();
  struct Case {
    double minute_of_day;
    double altitude_ft;  // within the tolerance
    double tolerance_ft;
    const AirportPlace* near;  // the airport the aircraft is within 3 km of, or null
  };
  const Case cases[] = {
      {7 * 60 + 30, 364.0, 0.0, &kFrankfurt},
      {8 * 60 + 6, 364.0, 0.0, &kFrankfurt},
      {8 * 60 + 30, 24000.0, 0.0, nullptr},   // at the leg's cruise level
      {8 * 60 + 56, 1487.0, 0.0, &kMunich},
      {9 * 60 + 20, 1487.0, 0.0, &kMunich},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minute_of_day);
    const AircraftState state = StateAt(shuttle, kThursday + c.minute_of_day / kMinutesPerHour);
    EXPECT_NEAR(state.altitude_ft, c.altitude_ft, c.tolerance_ft);
    if (c.near) {
      EXPECT_LT(DistanceM(state.position, c.near->position), 3000.0);
    }
  }
  // Between the airports the aircraft moves on towards Munich, faster than on the ground.
  double last_distance = DistanceM(kFrankfurt.position, kMunich.position);
  for (double minute = 8 * 60 + 14; minute < 8 * 60 + 54; minute += 2.0) {
    SCOPED_TRACE(minute);
    const AircraftState state = StateAt(shuttle, kThursday + minute / kMinutesPerHour);
    const double distance = DistanceM(state.position, kMunich.position);
    EXPECT_LT(distance, last_distance);
    last_distance = distance;
    EXPECT_GT(state.true_airspeed_kt, 100.0);
    EXPECT_GE(state.true_airspeed_kt, state.indicated_airspeed_kt);
    EXPECT_NEAR(state.heading_true_deg, BearingDeg(state.position, kMunich.position), 20.0);
  }
}

// The status texts the board's three rules give for an aircraft's variables, as the
// board engine words them; an aircraft the board would not list under a mode gives "".
struct BoardReading {
  std::string departure;
  std::string arrival;
  std::string en_route;
};

BoardReading Read(const AircraftState& s, bool vfr, std::uint32_t cruise_level, bool first_half, bool* latched) {
  BoardReading reading;
  const double height_m = s.above_ground_ft * kMetresPerFoot;
  const double threshold_m = vfr ? 915.0 : 3048.0;
  if (height_m >= threshold_m) {
    if (std::fabs(cruise_level * 100.0 - s.altitude_ft) < 500.0) {
      reading.en_route = "Cruise";
    } else {
      reading.en_route = first_half ? "Climb" : "Descend";
    }
    return reading;
  }
  if (!s.nav_light && !s.engine_running) return reading;
  if (!s.on_ground) {
    reading.departure = "Departed";
  } else if (s.strobe_light) {
    reading.departure = "Take off";
  } else if (s.engine_running || s.pushing_back || *latched) {
    *latched = true;
    reading.departure = vfr ? "Taxi out" : "Gate closed";
  } else {
    reading.departure = vfr ? "Preparing" : "Boarding";
  }
  if (s.on_ground && !s.engine_running) {
    reading.arrival = vfr ? "At parking" : "At gate";
  } else if (s.on_ground) {
    reading.arrival = "Landed";
  } else if (s.gear_down && height_m < 100.0) {
    reading.arrival = "Short final";
  } else if (s.gear_down && height_m < 608.0) {
    reading.arrival = "Final";
  } else if (!s.gear_down && height_m < 608.0) {
    reading.arrival = "Go around";
  } else {
    reading.arrival = "On approach";
  }
  return reading;
}

// The texts a board would show for one leg, each time it changes, sampled every two
// seconds from 20 minutes before the departure to 30 minutes after the arrival: the
// departure texts while the aircraft is in the first half of its scheduled flight, the
// arrival texts in the second, the en-route texts above the threshold height.
std::string BoardTexts(const ProfileAircraft& aircraft, std::size_t leg_index) {
  const ProfileLeg& leg = aircraft.legs[leg_index];
  const double middle = (leg.departure_h + leg.arrival_h) / 2.0;
  std::string texts;
  std::string last;
  bool latched = false;
  for (double t = leg.departure_h - 20.0 / kMinutesPerHour; t < leg.arrival_h + 0.5; t += 2.0 / 3600.0) {
    const AircraftState state = StateAt(aircraft, kThursday + t);
    const bool first_half = t < middle;
    const BoardReading reading = Read(state, !aircraft.ifr, leg.cruise_level, first_half, &latched);
    std::string text = !reading.en_route.empty() ? reading.en_route : first_half ? reading.departure : reading.arrival;
    if (text.empty()) text = "-";
    if (text != last) texts += (texts.empty() ? "" : ", ") + text;
    last = text;
  }
  return texts;
}

TEST(FlightProfileTest, TheBoardsTextsFollowInTheOrderOfARealFlight) {
  struct Case {
    const char* name;
    ProfileAircraft aircraft;
    std::size_t leg;
    const char* expected;
  };
  const Case cases[] = {
      {"an airliner", Shuttle(), 0,
       "-, Boarding, Gate closed, Take off, Departed, Climb, Cruise, Descend, On approach, Final, Short final, "
       "Landed, At gate, -"},
      {"an airliner that misses its first approach", Shuttle(true), 1,
       "-, Boarding, Gate closed, Take off, Departed, Climb, Cruise, Descend, On approach, Final, Short final, "
       "Go around, On approach, Final, Short final, Landed, At gate, -"},
      {"a light aircraft", LightAircraft(), 0,
       "-, Preparing, Taxi out, Take off, Departed, On approach, Final, Short final, Landed, At parking, -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BoardTexts(c.aircraft, c.leg), c.expected);
  }
}

TEST(FlightProfileTest, HeightAboveGroundFallsThroughTheFinalThresholdsWithTheGearDown) {
  const ProfileAircraft shuttle = Shuttle();
  const ProfileLeg& leg = shuttle.legs[0];
  double last_height_m = 1.0e9;
  bool through_608 = false, through_100 = false;
  for (double t = leg.arrival_h - 10.0 / kMinutesPerHour; t < leg.arrival_h; t += 1.0 / 3600.0) {
    const AircraftState state = StateAt(shuttle, kThursday + t);
    if (state.on_ground) break;
    const double height_m = state.above_ground_ft * kMetresPerFoot;
    SCOPED_TRACE(height_m);
    EXPECT_LE(height_m, last_height_m);
    if (height_m < 608.0) {
      EXPECT_TRUE(state.gear_down);
    }
    through_608 = through_608 || (last_height_m >= 608.0 && height_m < 608.0);
    through_100 = through_100 || (last_height_m >= 100.0 && height_m < 100.0);
    last_height_m = height_m;
  }
  EXPECT_TRUE(through_608);
  EXPECT_TRUE(through_100);
}

class ProfileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    ASSERT_TRUE(standin::MapFolder("C:\\FS9", folder_.path().c_str()));
  }
  void TearDown() override { standin::Reset(); }

  // A traffic file of one aircraft with the profile's legs, written by the writer.
  void WriteFile(const ProfileAircraft& aircraft, const char* const* codes) {
    traffic::TrafficPlan plan;
    traffic::AircraftPlan entry;
    entry.ifr = aircraft.ifr;
    for (std::size_t k = 0; k < aircraft.legs.size(); ++k) {
      const ProfileLeg& leg = aircraft.legs[k];
      traffic::LegPlan out;
      out.destination = codes[k];
      out.departure_word = traffic::PackTimeWord(6, leg.departure_h);
      out.arrival_word = traffic::PackTimeWord(6, leg.arrival_h);
      out.flight_number = leg.flight_number;
      out.cruise_level = leg.cruise_level;
      entry.legs.push_back(out);
    }
    plan.aircraft.push_back(entry);
    std::string error;
    ASSERT_TRUE(traffic::WriteTrafficFile(plan, folder_.File("traffic.bgl"), &error)) << error;
  }

  testing::TempFolder folder_;
};

// What the board reads for each state, the module's way: with the engine running the
// flight number picks the leg; with it off the reader decides, stepping back to the leg
// just flown while the next departure is still far; the parked board reads again
// without the step back.
TEST_F(ProfileReaderTest, TheReaderFindsTheLegTheModelFlies) {
  const char* const codes[] = {"EDDM", "EDDF"};
  const ProfileAircraft shuttle = Shuttle();
  WriteFile(shuttle, codes);
  int checked = 0;
  for (double minute = 0; minute < 24 * 60; minute += 1.0) {
    SCOPED_TRACE(minute);
    const double now = kThursday + minute / kMinutesPerHour;
    const AircraftState state = StateAt(shuttle, now);
    const std::string flown = codes[state.leg];
    const std::int32_t flight = state.engine_running ? static_cast<std::int32_t>(state.flight_number) : 0;
    const ScheduleLeg leg =
        ReadScheduleLeg("C:\\FS9\\traffic.bgl", static_cast<WeekTime>(now), 1, flight, state.phase == FlightPhase::Parked ? 0.0f : 1.0f);
    const std::string destination(leg.destination, strnlen(leg.destination, 4));
    EXPECT_EQ(destination, flown) << FlightPhaseName(state.phase);
    if (state.phase == FlightPhase::Boarding) {
      EXPECT_EQ(leg.leg_stage, LegStageDeparting);
    }
    if (state.phase == FlightPhase::AtGate) {
      EXPECT_EQ(leg.leg_stage, LegStageArrived);
    }
    ++checked;
  }
  EXPECT_EQ(checked, 24 * 60);
}

}  // namespace
}  // namespace gantrel::sim
