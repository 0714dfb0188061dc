// How the followed aircraft's values become the offset server's encodings: the COM
// frequency as four BCD digits, latitude and longitude as 64-bit fixed-point numbers,
// the altitude as whole metres and a 2^-32 fraction, angles as 32-bit fractions of a
// full circle, and the forward velocity handed on at 0x3090.
#pragma once

#include <cstdint>

namespace gantrel {

// 10 001 750 x 2^32 units per 90 degrees of latitude.
constexpr double kLatitudeUnitsPer90Degrees = 42957189152768000.0;
// 2^64 units per full circle of longitude.
constexpr double kLongitudeUnitsPerCircle = 18446744073709551616.0;
// 2^32: units per full circle of a 32-bit angle, and per metre of altitude fraction.
constexpr double kTwoTo32 = 4294967296.0;

// The four digits after the leading 1 of a frequency in hertz, as BCD: 123 450 000 Hz
// gives 0x2345; the reading is taken to the nearest hertz and a third decimal of the
// megahertz is cut off (135.975 MHz gives 0x3597). 0 for a reading outside the COM
// band of 118.000 to 136.975 MHz, which is never sent.
std::uint32_t ComFrequencyBcd(double frequency_hz);

std::int64_t LatitudeUnits(double latitude_deg);
std::int64_t LongitudeUnits(double longitude_deg);

// The altitude's whole metres, the low 32 bits of the value cut toward zero.
std::uint32_t AltitudeWholeMetres(double altitude_m);
// What the altitude exceeds its whole metres (taken as an unsigned number) by, in units
// of 2^-32 m; 0 for every altitude below 0, which is written in whole metres alone.
std::uint32_t AltitudeFraction(double altitude_m);

// An angle in degrees as a 32-bit fraction of the full circle: 270 gives 0xC0000000.
std::uint32_t AngleUnits(double angle_deg);

// The value written at 0x3090 for a body velocity Z in feet per second: twice it,
// backwards; 0.0 when that is above 20 in magnitude or not a number; -5.0 for 0.
double FollowVelocity(double velocity_fps);

}  // namespace gantrel
