// Encodings of the followed aircraft's values for the offset server.
#include "follow/follow_conversions.h"

#include <cmath>

#include "common/numeric.h"
#include "follow/follow.h"

namespace gantrel {
namespace {

// The radio's fifth digit is the tens of kilohertz: 128.200 MHz is 12820 of them.
constexpr std::int64_t kHertzPerTenKilohertz = 10000;
// The COM band, 118.000 to 136.975 MHz: every frequency in it starts with a 1, and the
// radio key event carries the four digits after it.
constexpr std::int64_t kComBandLowestHz = 118000000;
constexpr std::int64_t kComBandHighestHz = 136975000;
constexpr std::uint32_t kComDigitsModulus = 10000;
constexpr std::uint32_t kDecimalBase = 10;
constexpr std::uint32_t kBcdBase = 16;

constexpr double kDegreesPer90 = 90.0;
constexpr double kDegreesPerCircle = 360.0;

constexpr double kVelocityFactor = -2.0;
constexpr double kMaxVelocityMagnitude = 20.0;
constexpr double kVelocityWhenStill = -5.0;

}  // namespace

std::uint32_t ComFrequencyBcd(double frequency_hz) {
  // Worked out in whole hertz and integers: in doubles 128.2 MHz is 128.19999... and
  // times 100 it would cut to 12819, a channel 10 kHz low, on every x.200, x.450,
  // x.700 and x.950 MHz channel from 128.2 MHz up. A reading outside the band is no
  // frequency a COM radio can take, and its last four digits would tune it elsewhere
  // (-123.45 MHz would give 149.51, 2 147 483 648 Hz 147.48): it gives 0, as one that
  // is no number or past every integer does.
  const std::int64_t hertz = TruncateToInt64(std::round(frequency_hz));
  if (hertz < kComBandLowestHz || hertz > kComBandHighestHz) return 0;
  const std::uint32_t tens_of_kilohertz = Low32(hertz / kHertzPerTenKilohertz);
  return RebaseDigits(tens_of_kilohertz % kComDigitsModulus, kDecimalBase, kBcdBase);
}

std::int64_t LatitudeUnits(double latitude_deg) {
  return TruncateToInt64(latitude_deg / kDegreesPer90 * kLatitudeUnitsPer90Degrees);
}

std::int64_t LongitudeUnits(double longitude_deg) {
  return TruncateToInt64(longitude_deg / kDegreesPerCircle * kLongitudeUnitsPerCircle);
}

std::uint32_t AltitudeWholeMetres(double altitude_m) { return Low32(TruncateToInt64(altitude_m)); }

std::uint32_t AltitudeFraction(double altitude_m) {
  // From -1 m up to 0 the whole metres are 0, and the fraction of the difference would
  // lift the aircraft above the sea (-0.5 m would be written as +0.5 m). Lower down the
  // unsigned whole metres lie far above the altitude and the difference is out of range
  // anyway, so no altitude below 0 gets a fraction.
  if (altitude_m < 0.0) return 0;
  const double whole = static_cast<double>(AltitudeWholeMetres(altitude_m));
  return Low32(TruncateToInt64((altitude_m - whole) * kTwoTo32));
}

std::uint32_t AngleUnits(double angle_deg) {
  return Low32(TruncateToInt64(angle_deg / kDegreesPerCircle * kTwoTo32));
}

double FollowVelocity(double velocity_fps) {
  const double velocity = velocity_fps * kVelocityFactor;
  // NaN fails every comparison and would pass a test of "above 20"; handed on at
  // 0x3090 it would spread through the simulator's physics, so it counts as too fast.
  if (!(std::fabs(velocity) <= kMaxVelocityMagnitude)) return 0.0;
  if (velocity == 0.0) return kVelocityWhenStill;
  return velocity;
}

std::uint32_t RebaseDigits(std::uint32_t value, std::uint32_t from_base, std::uint32_t to_base) {
  // Base 0 would divide by zero and base 1 would never run out of digits.
  if (from_base < 2) return value;
  std::uint32_t result = 0;
  std::uint32_t place = 1;
  while (value != 0) {
    result += (value % from_base) * place;
    place *= to_base;
    value /= from_base;
  }
  return result;
}

}  // namespace gantrel
