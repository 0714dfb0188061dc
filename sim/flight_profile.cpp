// The flight of one AI aircraft along its schedule.
#include "sim/flight_profile.h"

#include <algorithm>
#include <cmath>

namespace gantrel::sim {
namespace {

constexpr double kMinutesPerHour = 60.0;
constexpr double kPi = 3.14159265358979323846;

// Ground movements of an airliner at a large airport, in minutes; a light aircraft on
// a small field takes half as long. When the block time is short the ground takes at
// most kMaxGroundShare of it, each part cut in proportion.
constexpr double kTaxiOutMin = 9.0;  // after the pushback, up to the start of the take-off roll
constexpr double kLineUpMin = 1.0;   // holding on the runway, the last part of the taxi
constexpr double kTakeOffRollMin = 0.75;
constexpr double kRollOutMin = 0.75;
constexpr double kTaxiInMin = 5.0;
constexpr double kVisualGroundFactor = 0.5;
constexpr double kMaxGroundShare = 0.4;

// Where the aircraft moves on the ground, in metres.
constexpr double kStandMinDistanceM = 450.0;
// An integer, because it is the modulus for the seed: the distance runs from 450 to 749 m in whole
// metres.
constexpr std::uint32_t kStandDistanceSpreadM = 300;
constexpr double kPushbackDistanceM = 60.0;
constexpr double kRunwayStartBeforeAirportM = 1500.0;
// Starting 1500 m before the airport's position, the roll ends 300 m beyond it. Likewise the
// roll-out starts 1000 m before and ends 500 m beyond.
constexpr double kTakeOffRollM = 1800.0;
constexpr double kTouchdownBeforeAirportM = 1000.0;
constexpr double kRollOutM = 1500.0;

// Climb and descent: an airliner climbs at 2500 ft/min to 10 000 ft above its field,
// then at 1500; it descends at 2000 ft/min and flies the last 2500 ft on a three-degree
// glide path at 750. A light aircraft climbs at 600 and descends at 500.
constexpr double kInstrumentClimbFpm = 2500.0;
constexpr double kInstrumentClimbLowFt = 10000.0;
constexpr double kInstrumentClimbHighFpm = 1500.0;
constexpr double kInstrumentDescentFpm = 2000.0;
constexpr double kGlidePathFpm = 750.0;
constexpr double kVisualClimbFpm = 600.0;
constexpr double kVisualDescentFpm = 500.0;
constexpr double kLowestCruiseAboveFieldFt = 1000.0;
constexpr double kApproachBelowFt = 10000.0;
// Nine seconds.
constexpr double kGearUpAfterLiftOffMin = 0.15;

// A missed approach: down to the decision height, climbing away at 1500 ft/min to the
// circuit height, round a circle and down the glide path again, all in the last
// kGoAroundMin minutes before the touchdown.
constexpr double kGoAroundMin = 9.0;
constexpr double kDecisionHeightFt = 200.0;
constexpr double kGoAroundClimbFpm = 1500.0;
constexpr double kCircuitHeightFt = 3000.0;
constexpr double kCircuitBankDeg = -25.0;  // a left-hand circuit

// Speeds in knots: the speed after take-off and before landing, and the cruise when
// the aircraft titles give none; the ramps between them in minutes.
constexpr double kInstrumentLowSpeedKt = 160.0;
constexpr double kVisualLowSpeedKt = 70.0;
constexpr double kInstrumentCruiseKt = 450.0;
constexpr double kVisualCruiseKt = 110.0;
constexpr double kSpeedUpMin = 8.0;
constexpr double kSlowDownMin = 15.0;
constexpr double kCircuitSpeedShare = 1.0;  // the circuit at the low speed
constexpr double kTaxiPushKt = 2.0;
constexpr double kKnotsPerMetrePerMinute = 60.0 / kMetresPerNauticalMile;
// One knot is 6076.12 feet an hour, about 101.3 feet a minute.
constexpr double kFeetPerMinutePerKnot = 6076.12 / 60.0;
constexpr double kBodyAngleDeg = 2.5;

// Within these distances of an airport the crew talks to its tower and its approach.
constexpr double kTowerRangeM = 8.0 * kMetresPerNauticalMile;
constexpr double kTowerBelowFt = 3000.0;
constexpr double kApproachRangeM = 40.0 * kMetresPerNauticalMile;

// Brings a value into the range from 0 up to but not including the period: Wrap(-30, 1440) is
// 1410. fmod keeps the sign of its argument, hence the addition. A tiny negative value plus the
// period can round to the period itself, which the last line turns into 0.
double Wrap(double value, double period) {
  double result = std::fmod(value, period);
  if (result < 0.0) result += period;
  return result >= period ? 0.0 : result;
}

// The moments of one leg, in minutes after the aircraft leaves its stand.
struct Timeline {
  double engine_start;
  double push_end;
  double line_up;
  double roll_start;
  double lift_off;
  double touchdown;
  double roll_out_end;
  double block;
};

// Splits the block time into its stages. The line-up is part of the taxi and the engine start is
// only a moment, so neither counts towards the ground time. When the cut applies, the ground
// stages shrink to exactly 40 percent of the block, so at least 60 percent remains for the flight
// and lift-off comes before touchdown. The two rolls are not halved for a light aircraft.
Timeline TimelineOf(double block_min, bool ifr) {
  const double factor = ifr ? 1.0 : kVisualGroundFactor;
  double push = kPushbackMin * factor;
  double engine = kEngineStartMin * factor;
  double taxi = kTaxiOutMin * factor;
  double line_up = kLineUpMin * factor;
  double roll = kTakeOffRollMin;
  double roll_out = kRollOutMin;
  double taxi_in = kTaxiInMin * factor;
  const double ground = push + taxi + roll + roll_out + taxi_in;
  if (ground > kMaxGroundShare * block_min) {
    const double cut = kMaxGroundShare * block_min / ground;
    push *= cut;
    engine *= cut;
    taxi *= cut;
    line_up *= cut;
    roll *= cut;
    roll_out *= cut;
    taxi_in *= cut;
  }
  Timeline t{};
  t.engine_start = engine;
  t.push_end = push;
  t.roll_start = push + taxi;
  t.line_up = t.roll_start - line_up;
  t.lift_off = t.roll_start + roll;
  t.block = block_min;
  // The arrival is reckoned backwards from the end of the block, so the aircraft reaches its stand
  // exactly on schedule and the airborne part takes up whatever time is left.
  t.roll_out_end = block_min - taxi_in;
  t.touchdown = t.roll_out_end - roll_out;
  return t;
}

// A stand of the aircraft at an airport: the same place whenever it comes back.
GeoPoint StandOf(const AirportPlace& airport, std::uint32_t seed) {
  // The bearing depends only on the seed and the airport's position, so no stand has to be stored.
  // Neighbouring seeds lie 47 degrees apart.
  const double bearing = NormalDeg(seed * 47.0 + airport.position.latitude_deg * 1000.0 +
                                   airport.position.longitude_deg * 1000.0);
  // Unsigned arithmetic, so a large seed wraps around and stays in range. Seed 1 gives 7919 % 300
  // = 119, a stand 569 m from the airport's position.
  const double distance = kStandMinDistanceM + static_cast<double>((seed * 7919u) % kStandDistanceSpreadM);
  return PointAlong(airport.position, bearing, distance);
}

// The nose points at the airport's position, so the pushback, which goes the opposite way, moves
// the aircraft further out.
double StandHeading(const AirportPlace& airport, GeoPoint stand) { return BearingDeg(stand, airport.position); }

// Air density relative to the sea level's in the standard atmosphere.
double DensityRatio(double altitude_ft) {
  constexpr double kTropopauseFt = 36089.0;
  // The two formulas meet at the tropopause, where both give about 0.2971. Altitudes below -2000
  // ft count as -2000 ft.
  if (altitude_ft <= kTropopauseFt) return std::pow(1.0 - 6.8756e-6 * std::max(altitude_ft, -2000.0), 4.2559);
  return 0.2971 * std::exp(-(altitude_ft - kTropopauseFt) / 20806.0);
}

// Indicated speed falls with the square root of the density: 450 kt true at 36 089 ft is about 245
// kt indicated. Compressibility is left out.
double IndicatedFromTrue(double true_kt, double altitude_ft) { return true_kt * std::sqrt(DensityRatio(altitude_ft)); }

// The airborne part of one leg, t minutes after lift-off.
class AirbornePath {
 public:
  // Works out everything that stays fixed during the flight. The order matters: ShapeIntegral,
  // used for the scale, reads the straight time, both speeds and both ramps, so these must be set
  // first.
  AirbornePath(const ProfileLeg& leg, const ProfileAircraft& aircraft, GeoPoint lift_off, GeoPoint touchdown,
               double final_course_deg, double airborne_min)
      : leg_(leg),
        ifr_(aircraft.ifr),
        lift_off_(lift_off),
        touchdown_(touchdown),
        final_course_deg_(final_course_deg),
        airborne_min_(std::max(airborne_min, 0.0)) {
    // A missed approach needs more than 18 airborne minutes, so that the part before the circuit
    // is longer than the circuit itself. On a shorter flight the request is ignored.
    go_around_ = leg.go_around && airborne_min_ > 2.0 * kGoAroundMin;
    straight_min_ = go_around_ ? airborne_min_ - kGoAroundMin : airborne_min_;
    low_kt_ = ifr_ ? kInstrumentLowSpeedKt : kVisualLowSpeedKt;
    high_kt_ = aircraft.cruise_speed_kt > 0.0 ? aircraft.cruise_speed_kt
                                              : (ifr_ ? kInstrumentCruiseKt : kVisualCruiseKt);
    high_kt_ = std::max(high_kt_, low_kt_);
    // Each ramp takes at most a third of the straight part, so the two never overlap. With 30
    // minutes the speed-up keeps its 8 minutes and the slow-down is cut to 10.
    speed_up_min_ = std::min(kSpeedUpMin, straight_min_ / 3.0);
    slow_down_min_ = std::min(kSlowDownMin, straight_min_ / 3.0);
    const double distance_nm = DistanceM(lift_off_, touchdown_) / kMetresPerNauticalMile;
    const double shape_total = ShapeIntegral(straight_min_);
    // Stretches the speed curve so that the aircraft covers the distance exactly in the scheduled
    // time. Sixty minutes with speeds of 160 and 450 kt give 23 665 knot-minutes, or 394 nautical
    // miles. If the airports are only 300 apart, the scale is 0.76 and the cruise is flown at
    // about 342 kt.
    scale_ = shape_total > 0.0 ? distance_nm * kMinutesPerHour / shape_total : 0.0;
    // The level is in hundreds of feet. The floor of 1000 ft above the higher field gives a leg
    // with a missing or very low level a usable cruise.
    cruise_ft_ = std::max(leg.cruise_level * 100.0,
                          std::max(leg.origin.elevation_ft, leg.destination.elevation_ft) + kLowestCruiseAboveFieldFt);
  }

  double AltitudeFt(double t) const {
    // The lowest of climb, cruise and way down applies, so no top of climb or descent has to be
    // computed. On a short leg the climb meets the way down before the cruise altitude is reached.
    return std::min({ClimbFt(t), cruise_ft_, leg_.destination.elevation_ft + EnvelopeAboveFieldFt(t)});
  }

  // Whether the way down bounds the altitude: the aircraft is descending or on an
  // approach, not climbing, cruising, or climbing away from a missed approach.
  bool WayDown(double t) const {
    const double envelope = leg_.destination.elevation_ft + EnvelopeAboveFieldFt(t);
    if (envelope > std::min(ClimbFt(t), cruise_ft_)) return false;
    // After the first approach the envelope is the lower of the climb away and the final way down;
    // only the latter counts as descending.
    return !InMissedApproach(t) || DescentAboveFieldFt(t) <= ClimbAwayFt(t);
  }
  bool ClimbBinds(double t) const {
    // The strict comparison keeps this and WayDown from both being true: where the climb and the
    // way down meet, the way down wins.
    return ClimbFt(t) < std::min(cruise_ft_, leg_.destination.elevation_ft + EnvelopeAboveFieldFt(t));
  }
  bool InMissedApproach(double t) const { return go_around_ && t > straight_min_; }
  double cruise_ft() const { return cruise_ft_; }

  // Where the aircraft is, its track and ground speed, and its bank.
  void Place(double t, GeoPoint* position, double* track_deg, double* ground_speed_kt, double* bank_deg,
             double* fraction) const {
    *bank_deg = 0.0;
    if (InMissedApproach(t)) {
      const double circuit_min = airborne_min_ - straight_min_;
      const double speed_kt = low_kt_ * kCircuitSpeedShare;
      // The circle is as long as the way flown at the low speed in the circuit time: 160 kt for 9
      // minutes is 24 nautical miles, a radius of about 3.8.
      const double radius_m = speed_kt * circuit_min / kMinutesPerHour * kMetresPerNauticalMile / (2.0 * kPi);
      const GeoPoint centre = PointAlong(touchdown_, final_course_deg_ - 90.0, radius_m);
      // The centre lies to the left of the final course, so the touchdown point is on its right.
      // Lowering the bearing from there turns the aircraft anticlockwise. After 360 degrees it is
      // back at the touchdown point on the final course, where the landing roll begins.
      const double turned_deg = 360.0 * (t - straight_min_) / circuit_min;
      *position = PointAlong(centre, final_course_deg_ + 90.0 - turned_deg, radius_m);
      *track_deg = NormalDeg(final_course_deg_ - turned_deg);
      *ground_speed_kt = speed_kt;
      *bank_deg = kCircuitBankDeg;
      *fraction = 1.0;
      // With the fraction at 1, Airborne measures the height above ground from the destination's
      // field for the whole circuit.
      return;
    }
    const double total = ShapeIntegral(straight_min_);
    const double clamped = std::clamp(t, 0.0, straight_min_);
    *fraction = total > 0.0 ? ShapeIntegral(clamped) / total : 1.0;
    *position = PointBetween(lift_off_, touchdown_, *fraction);
    *track_deg = DistanceM(*position, touchdown_) > 1.0 ? BearingDeg(*position, touchdown_) : final_course_deg_;
    *ground_speed_kt = scale_ * Shape(clamped);
  }

 private:
  double ClimbFt(double t) const {
    const double field = leg_.origin.elevation_ft;
    if (!ifr_) return field + kVisualClimbFpm * t;
    // The faster climb lasts 10 000 / 2500 = 4 minutes. Five minutes after lift-off the aircraft
    // is 11 500 ft above its field.
    const double low_min = kInstrumentClimbLowFt / kInstrumentClimbFpm;
    if (t <= low_min) return field + kInstrumentClimbFpm * t;
    return field + kInstrumentClimbLowFt + kInstrumentClimbHighFpm * (t - low_min);
  }

  // Height above the destination's field of the way down, tau minutes before a touchdown.
  double DownFromTouchdown(double tau) const {
    // Times past the touchdown count as the touchdown, so the height never goes below the field.
    tau = std::max(tau, 0.0);
    if (!ifr_) return kVisualDescentFpm * tau;
    // The glide path starts at the height that also lowers the gear in Airborne; changing the
    // constant moves both.
    const double glide_min = kGearDownAboveGroundFt / kGlidePathFpm;
    if (tau <= glide_min) return kGlidePathFpm * tau;
    return kGearDownAboveGroundFt + kInstrumentDescentFpm * (tau - glide_min);
  }

  // The way down to the touchdown that ends the flight.
  double DescentAboveFieldFt(double t) const { return DownFromTouchdown(airborne_min_ - t); }

  // The lowest the aircraft may be at t above the destination's field: the way down,
  // and for a missed approach the first approach to the decision height and the climb
  // away from it to the circuit.
  double EnvelopeAboveFieldFt(double t) const {
    if (!go_around_) return DescentAboveFieldFt(t);
    // The first approach aims at a touchdown at the end of the straight part but levels off at 200
    // ft. The climb away starts from the same 200 ft, so the altitude does not jump where the two
    // formulas change over.
    if (t <= straight_min_) return std::max(DownFromTouchdown(straight_min_ - t), kDecisionHeightFt);
    return std::min(ClimbAwayFt(t), DescentAboveFieldFt(t));
  }

  // Height above the field of the climb away from the decision height.
  double ClimbAwayFt(double t) const {
    // From 200 to 3000 ft at 1500 ft/min takes just under two minutes; from then on the circuit is
    // level until the way down is lower.
    return std::min(kDecisionHeightFt + kGoAroundClimbFpm * (t - straight_min_), kCircuitHeightFt);
  }

  // The speed curve before scaling: up from the low speed, level, and back down to the low speed
  // at the end of the straight part. Place multiplies it by scale_ for the ground speed.
  double Shape(double t) const {
    if (t < speed_up_min_) return low_kt_ + (high_kt_ - low_kt_) * t / speed_up_min_;
    if (t > straight_min_ - slow_down_min_) return low_kt_ + (high_kt_ - low_kt_) * (straight_min_ - t) / slow_down_min_;
    return high_kt_;
  }

  // The integral of Shape from 0 to t, in knot-minutes.
  double ShapeIntegral(double t) const {
    if (straight_min_ <= 0.0) return 0.0;
    const double rise = high_kt_ - low_kt_;
    const auto ramp = [&](double length, double span) {
      // The area under a ramp, measured from its slow end: 8 minutes from 160 to 450 kt give 1280
      // + 1160 = 2440 knot-minutes. A ramp without length adds nothing, which also avoids a
      // division by zero.
      return span <= 0.0 ? 0.0 : low_kt_ * length + rise * length * length / (2.0 * span);
    };
    if (t <= speed_up_min_) return ramp(t, speed_up_min_);
    const double after_rise = ramp(speed_up_min_, speed_up_min_);
    const double level_end = straight_min_ - slow_down_min_;
    if (t <= level_end) return after_rise + high_kt_ * (t - speed_up_min_);
    const double whole = after_rise + high_kt_ * (level_end - speed_up_min_) + ramp(slow_down_min_, slow_down_min_);
    // The slow-down is the speed-up mirrored, so the part still to be flown is taken from the
    // whole.
    return whole - ramp(straight_min_ - t, slow_down_min_);
  }

  // A reference, so the leg must outlive the path. Airborne builds the path on its stack for one
  // call.
  const ProfileLeg& leg_;
  bool ifr_;
  GeoPoint lift_off_;
  GeoPoint touchdown_;
  double final_course_deg_;
  double airborne_min_;
  bool go_around_ = false;
  double straight_min_ = 0.0;
  double low_kt_ = 0.0;
  double high_kt_ = 0.0;
  double speed_up_min_ = 0.0;
  double slow_down_min_ = 0.0;
  double scale_ = 0.0;
  double cruise_ft_ = 0.0;
};

void AtStand(const AirportPlace& airport, std::uint32_t seed, AircraftState* state) {
  state->position = StandOf(airport, seed);
  state->heading_true_deg = StandHeading(airport, state->position);
  state->altitude_ft = airport.elevation_ft;
}

void Airborne(const ProfileAircraft& aircraft, const ProfileLeg& leg, const Timeline& times, GeoPoint lift_off,
              GeoPoint touchdown, double final_course, double minutes, AircraftState* state) {
  const double airborne_min = times.touchdown - times.lift_off;
  const AirbornePath path(leg, aircraft, lift_off, touchdown, final_course, airborne_min);
  const double t = minutes - times.lift_off;
  double track = 0.0, ground_speed = 0.0, bank = 0.0, fraction = 0.0;
  path.Place(t, &state->position, &track, &ground_speed, &bank, &fraction);
  constexpr double kStepMin = 1.0 / kMinutesPerHour;
  // The vertical speed is the slope of the altitude between one second before and one second
  // after. At lift-off and touchdown the interval is cut on one side, so no altitude outside the
  // flight enters it.
  const double before = std::max(t - kStepMin, 0.0);
  const double after = std::min(t + kStepMin, airborne_min);
  state->altitude_ft = path.AltitudeFt(t);
  state->vertical_speed_fpm = after > before ? (path.AltitudeFt(after) - path.AltitudeFt(before)) / (after - before) : 0.0;
  // The ground is taken to rise evenly from one field to the other: a quarter of the way from 100
  // to 500 ft it lies at 200 ft.
  const double ground_ft =
      leg.origin.elevation_ft + (leg.destination.elevation_ft - leg.origin.elevation_ft) * fraction;
  state->above_ground_ft = std::max(state->altitude_ft - ground_ft, 0.0);
  state->heading_true_deg = track;
  state->bank_deg = bank;
  // There is no wind, so airspeed equals ground speed.
  state->true_airspeed_kt = ground_speed;
  state->on_ground = false;
  state->strobe_light = true;
  const bool way_down = path.WayDown(t);
  // Low height alone does not lower the gear. Without the way_down test it would come out again in
  // the climb away from a missed approach and stay down in a climb below that height.
  state->gear_down = t < kGearUpAfterLiftOffMin || (way_down && state->above_ground_ft < kGearDownAboveGroundFt);
  // The order of these tests decides the phase. In the circuit a climb is a go-around and level
  // flight is already an approach. The first seconds after lift-off count as climb although the
  // gear is still down, so gear down in the next test can only mean the final.
  if (path.InMissedApproach(t) && !way_down) {
    state->phase = state->vertical_speed_fpm > 0.0 ? FlightPhase::GoAround : FlightPhase::Approach;
  } else if (t < kGearUpAfterLiftOffMin || path.ClimbBinds(t)) {
    state->phase = FlightPhase::Climb;
  } else if (state->gear_down) {
    state->phase = FlightPhase::Final;
  } else if (way_down) {
    state->phase = state->above_ground_ft < kApproachBelowFt ? FlightPhase::Approach : FlightPhase::Descent;
  } else {
    state->phase = FlightPhase::Cruise;
  }
  // The pitch is the angle of the flight path plus a fixed body angle. Descending at 750 ft/min
  // and 160 kt gives about -2.65 + 2.5, nearly level.
  const double climb_deg =
      ground_speed > 0.0 ? std::atan(state->vertical_speed_fpm / (ground_speed * kFeetPerMinutePerKnot)) * 180.0 / kPi
                         : 0.0;
  state->pitch_deg = climb_deg + kBodyAngleDeg;

  const double from_origin = DistanceM(state->position, leg.origin.position);
  const double to_destination = DistanceM(state->position, leg.destination.position);
  // The nearer airport handles the radio. Equal distances count as the destination, so a flight
  // that returns to its own field talks to the destination's units throughout.
  const bool first_half = from_origin < to_destination;
  const bool low = state->above_ground_ft < kTowerBelowFt;
  // With the gear down near the destination the crew is with the tower even outside the tower's
  // range. The tests then go from the smallest area to the largest, since the approach range
  // includes the tower's.
  if (state->gear_down && !first_half) {
    state->radio_unit = RadioUnit::Tower;
    state->radio_at_destination = true;
  } else if (first_half && from_origin < kTowerRangeM && low) {
    state->radio_unit = RadioUnit::Tower;
  } else if (!first_half && to_destination < kTowerRangeM && low) {
    state->radio_unit = RadioUnit::Tower;
    state->radio_at_destination = true;
  } else if (first_half && from_origin < kApproachRangeM) {
    state->radio_unit = RadioUnit::Approach;
  } else if (!first_half && to_destination < kApproachRangeM) {
    state->radio_unit = RadioUnit::Approach;
    state->radio_at_destination = true;
  } else {
    state->radio_unit = RadioUnit::Centre;
  }
}

// The aircraft between leaving its stand and reaching the next one, minutes after
// off-block.
void InBlock(const ProfileAircraft& aircraft, const ProfileLeg& leg, double minutes, double block_min,
             AircraftState* state) {
  const Timeline times = TimelineOf(block_min, aircraft.ifr);
  const bool same_airport = DistanceM(leg.origin.position, leg.destination.position) < 1.0;
  // Between two points at the same place there is no course, so a flight round its own field takes
  // one from the seed: seed 3 gives 183 degrees.
  const double course_out =
      same_airport ? NormalDeg(aircraft.stand_seed * 61.0) : BearingDeg(leg.origin.position, leg.destination.position);
  // The bearing from the destination back to the origin, reversed, is the course on arrival. On a
  // long great circle it differs from the course at departure.
  const double final_course =
      same_airport ? course_out : NormalDeg(BearingDeg(leg.destination.position, leg.origin.position) + 180.0);
  const GeoPoint stand_out = StandOf(leg.origin, aircraft.stand_seed);
  const double stand_heading = StandHeading(leg.origin, stand_out);
  const GeoPoint pushed = PointAlong(stand_out, stand_heading + 180.0, kPushbackDistanceM);
  const GeoPoint runway_start = PointAlong(leg.origin.position, course_out + 180.0, kRunwayStartBeforeAirportM);
  const GeoPoint lift_off = PointAlong(runway_start, course_out, kTakeOffRollM);
  const GeoPoint touchdown = PointAlong(leg.destination.position, final_course + 180.0, kTouchdownBeforeAirportM);
  const GeoPoint roll_out_end = PointAlong(touchdown, final_course, kRollOutM);
  const GeoPoint stand_in = StandOf(leg.destination, aircraft.stand_seed);

  state->nav_light = true;
  state->engine_running = minutes >= times.engine_start;
  // These values suit the stages on the ground. Airborne overwrites those that differ in flight,
  // and the rolls switch the radio to the tower.
  state->on_ground = true;
  state->gear_down = true;
  state->radio_unit = RadioUnit::Ground;

  const auto move = [&](GeoPoint from, GeoPoint to, double share, double span_min) {
    state->position = PointBetween(from, to, std::clamp(share, 0.0, 1.0));
    state->heading_true_deg = DistanceM(from, to) > 1.0 ? BearingDeg(from, to) : state->heading_true_deg;
    // A constant speed over the whole stretch, fitted to the time available; metres per minute are
    // turned into knots.
    state->true_airspeed_kt = span_min > 0.0 ? DistanceM(from, to) / span_min * kKnotsPerMetrePerMinute : 0.0;
  };

  // The stages are tested in order of time, and each runs up to but not including its end. A stage
  // of no length is never entered, so the divisions by stage lengths below do not meet a zero.
  if (minutes < times.push_end) {
    state->phase = FlightPhase::Pushback;
    state->pushing_back = true;
    state->position = PointBetween(stand_out, pushed, minutes / times.push_end);
    state->heading_true_deg = stand_heading;
    state->true_airspeed_kt = kTaxiPushKt;
    state->altitude_ft = leg.origin.elevation_ft;
  } else if (minutes < times.line_up) {
    state->phase = FlightPhase::TaxiOut;
    // The taxi ends at the line-up time, not at the start of the roll, so the aircraft waits at
    // the runway start in between.
    move(pushed, runway_start, (minutes - times.push_end) / (times.line_up - times.push_end),
         times.line_up - times.push_end);
    state->altitude_ft = leg.origin.elevation_ft;
  } else if (minutes < times.lift_off) {
    state->phase = FlightPhase::TakeOff;
    state->strobe_light = true;
    state->radio_unit = RadioUnit::Tower;
    state->heading_true_deg = course_out;
    state->altitude_ft = leg.origin.elevation_ft;
    const double roll_min = times.lift_off - times.roll_start;
    // Negative until the roll starts; the limit at 0 holds the aircraft on the runway at zero
    // speed, already in the take-off phase.
    const double rolled = std::max(minutes - times.roll_start, 0.0);
    const double share = roll_min > 0.0 ? rolled / roll_min : 0.0;
    // Constant acceleration: the distance grows with the square of the time, the speed in
    // proportion to it. Halfway through the time 450 of the 1800 m are covered. An uncut roll ends
    // at 4800 m a minute, about 156 kt, close to the 160 kt at which an airliner's flight begins.
    state->position = PointAlong(runway_start, course_out, kTakeOffRollM * share * share);
    state->true_airspeed_kt = roll_min > 0.0 ? 2.0 * kTakeOffRollM * share / roll_min * kKnotsPerMetrePerMinute : 0.0;
  } else if (minutes < times.touchdown) {
    Airborne(aircraft, leg, times, lift_off, touchdown, final_course, minutes, state);
  } else if (minutes < times.roll_out_end) {
    state->phase = FlightPhase::Landing;
    state->strobe_light = true;
    state->radio_unit = RadioUnit::Tower;
    state->radio_at_destination = true;
    state->heading_true_deg = final_course;
    state->altitude_ft = leg.destination.elevation_ft;
    const double roll_min = times.roll_out_end - times.touchdown;
    const double share = roll_min > 0.0 ? (minutes - times.touchdown) / roll_min : 1.0;
    // The take-off in reverse, with constant braking: halfway through the time 1125 of the 1500 m
    // are covered and half the touchdown speed is left.
    state->position = PointAlong(touchdown, final_course, kRollOutM * (1.0 - (1.0 - share) * (1.0 - share)));
    state->true_airspeed_kt = roll_min > 0.0 ? 2.0 * kRollOutM * (1.0 - share) / roll_min * kKnotsPerMetrePerMinute : 0.0;
  } else {
    state->phase = FlightPhase::TaxiIn;
    state->radio_at_destination = true;
    move(roll_out_end, stand_in, (minutes - times.roll_out_end) / (block_min - times.roll_out_end),
         block_min - times.roll_out_end);
    state->altitude_ft = leg.destination.elevation_ft;
  }
  // Airborne has already set its own height above ground, which must stay.
  if (state->on_ground) state->above_ground_ft = 0.0;
}

}  // namespace

const char* FlightPhaseName(FlightPhase phase) {
  switch (phase) {
    case FlightPhase::Parked: return "parked";
    case FlightPhase::AtGate: return "at gate";
    case FlightPhase::Boarding: return "boarding";
    case FlightPhase::Pushback: return "pushback";
    case FlightPhase::TaxiOut: return "taxi out";
    case FlightPhase::TakeOff: return "take-off";
    case FlightPhase::Climb: return "climb";
    case FlightPhase::Cruise: return "cruise";
    case FlightPhase::Descent: return "descent";
    case FlightPhase::Approach: return "approach";
    case FlightPhase::Final: return "final";
    case FlightPhase::GoAround: return "go-around";
    case FlightPhase::Landing: return "landing";
    case FlightPhase::TaxiIn: return "taxi in";
  }
  // Reached only by a value that is not a listed phase.
  return "?";
}

// Works out the state from the schedule and the time alone, with nothing kept between calls, so
// the clock may jump either way. It finds the leg that departed last; within its block time
// InBlock places the aircraft, otherwise it stands at that leg's destination.
AircraftState StateAt(const ProfileAircraft& aircraft, double week_hours) {
  AircraftState state;
  const std::size_t count = aircraft.legs.size();
  // Written as a negation so that a period that is not a number is refused as well; the caller
  // then gets the default state.
  if (count == 0 || !(aircraft.period_h > 0.0)) return state;
  const double period_min = aircraft.period_h * kMinutesPerHour;
  const double now_min = Wrap(week_hours * kMinutesPerHour, period_min);

  // The leg that left its stand last.
  std::size_t last = 0;
  // Longer than any result of Wrap, so the first leg is always taken. Of legs that depart at the
  // same moment the earlier in the list wins.
  double since_departure = period_min;
  for (std::size_t k = 0; k < count; ++k) {
    const double since = Wrap(now_min - aircraft.legs[k].departure_h * kMinutesPerHour, period_min);
    if (since < since_departure) {
      since_departure = since;
      last = k;
    }
  }
  const ProfileLeg& leg = aircraft.legs[last];
  // The arrival may fall after the schedule starts over: in a period of 168 hours, a departure at
  // 167.5 and an arrival at 1.0 give 90 minutes.
  double block_min = Wrap((leg.arrival_h - leg.departure_h) * kMinutesPerHour, period_min);
  // Equal times of departure and arrival are read as a flight of one whole period.
  if (block_min <= 0.0) block_min = period_min;

  if (since_departure < block_min) {
    state.leg = last;
    state.flight_number = leg.flight_number;
    InBlock(aircraft, leg, since_departure, block_min, &state);
    state.indicated_airspeed_kt = IndicatedFromTrue(state.true_airspeed_kt, state.altitude_ft);
    return state;
  }

  // After the last leg the schedule starts again; with a single leg, next and last are the same.
  const std::size_t next = (last + 1) % count;
  const double since_on_block = since_departure - block_min;
  const double until_off_block = Wrap(aircraft.legs[next].departure_h * kMinutesPerHour - now_min, period_min);
  // Boarding is tested first, so in a short turnaround it replaces the time at the gate. From then
  // on the leg and flight number are those of the next flight, while at the gate they are still
  // those of the flight just ended.
  if (until_off_block <= kBoardingMin) {
    state.phase = FlightPhase::Boarding;
    state.leg = next;
  } else if (since_on_block < kAtGateMin) {
    state.phase = FlightPhase::AtGate;
    state.leg = last;
    state.radio_at_destination = true;
  } else {
    state.phase = FlightPhase::Parked;
    state.leg = next;
  }
  state.flight_number = aircraft.legs[state.leg].flight_number;
  state.nav_light = state.phase != FlightPhase::Parked;
  state.radio_unit = RadioUnit::Ground;
  // The stand is at the airport of the last arrival, even when state.leg already names the next
  // flight. The next pushback starts from the same stand only if that leg departs from the same
  // airport.
  AtStand(leg.destination, aircraft.stand_seed, &state);
  return state;
}

}  // namespace gantrel::sim
