// The user's aircraft in the offset server's image.
#include "sim/user_aircraft.h"

#include <cmath>
#include <cstring>

#include "sim/offset_server.h"

namespace gantrel::sim {
namespace {

// Converts the user aircraft's position, attitude and radio between plain units and the
// fixed-point integers held in the offset server. Reading loads each raw field by its offset and
// decodes it; placing the aircraft encodes degrees and stores them back. The stored width comes
// from the C++ type used at each call, so that type must match the field.
template <typename T>
T LoadValue(const OffsetServer& server, std::uint32_t offset) {
  T value{};
  server.Load(offset, &value, sizeof value);
  return value;
}

// Doubles beyond the signed 64-bit range have no encoding; they stop at its ends.
std::int64_t SaturateToInt64(double value) {
  // NaN fails both range tests below, and casting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  // The literal rounds to 2^63 as a double, so this also stops exactly 2^63, which does not fit.
  if (value >= 9223372036854775807.0) return INT64_MAX;
  if (value <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(value);
}

}  // namespace

double DecodeLatitude(std::int64_t units) {
  return static_cast<double>(units) * 90.0 / kLatitudeUnitsPer90Degrees;
}

double DecodeLongitude(std::int64_t units) { return static_cast<double>(units) * 360.0 / kTwoTo64; }

// The fraction always adds upwards, so -0.5 m is whole -1 with a fraction of one half.
double DecodeAltitude(std::uint32_t whole_metres, std::uint32_t fraction) {
  std::int32_t whole;
  std::memcpy(&whole, &whole_metres, sizeof whole);
  return whole + fraction / kTwoTo32;
}

// The bits are reread as two's complement: 0xC0000000 gives -90 degrees, where DecodeHeading gives
// 270.
double DecodeSignedAngle(std::uint32_t units) {
  std::int32_t signed_units;
  std::memcpy(&signed_units, &units, sizeof signed_units);
  return signed_units * 360.0 / kTwoTo32;
}

double DecodeHeading(std::uint32_t units) { return units * 360.0 / kTwoTo32; }

// Latitudes past a pole are held at it: 95 encodes as 90.
std::int64_t EncodeLatitude(double degrees) {
  const double clamped = std::fmax(-90.0, std::fmin(90.0, degrees));
  return SaturateToInt64(clamped / 90.0 * kLatitudeUnitsPer90Degrees);
}

std::int64_t EncodeLongitude(double degrees) {
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough to reach
  // -180 up to but excluding 180. 190 becomes -170, and 180 becomes -180, the lowest encodable
  // value.
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped >= 180.0) wrapped -= 360.0;
  if (wrapped < -180.0) wrapped += 360.0;
  return SaturateToInt64(wrapped / 360.0 * kTwoTo64);
}

UserAircraftState ReadUserAircraft(const OffsetServer& server) {
  UserAircraftState state{};
  state.latitude_deg = DecodeLatitude(LoadValue<std::int64_t>(server, kOffsetLatitude));
  state.longitude_deg = DecodeLongitude(LoadValue<std::int64_t>(server, kOffsetLongitude));
  state.altitude_m = DecodeAltitude(LoadValue<std::uint32_t>(server, kOffsetAltitudeWhole),
                                    LoadValue<std::uint32_t>(server, kOffsetAltitudeFraction));
  state.pitch_deg = DecodeSignedAngle(LoadValue<std::uint32_t>(server, kOffsetPitch));
  state.bank_deg = DecodeSignedAngle(LoadValue<std::uint32_t>(server, kOffsetBank));
  state.heading_deg = DecodeHeading(LoadValue<std::uint32_t>(server, kOffsetHeadingTrue));
  state.com_bcd = LoadValue<std::uint16_t>(server, kOffsetComActive);
  return state;
}

void PlaceUserAircraft(OffsetServer& server, double latitude_deg, double longitude_deg) {
  const std::int64_t latitude = EncodeLatitude(latitude_deg);
  const std::int64_t longitude = EncodeLongitude(longitude_deg);
  server.Store(kOffsetLatitude, &latitude, sizeof latitude);
  server.Store(kOffsetLongitude, &longitude, sizeof longitude);
}

void TuneUserCom(OffsetServer& server, std::uint16_t com_bcd) {
  server.Store(kOffsetComActive, &com_bcd, sizeof com_bcd);
}

// Tests whether the written bytes overlap the range from the latitude offset up to, but excluding,
// the altitude fraction. An empty write moves nothing.
bool MovesUserAircraft(std::uint32_t offset, std::uint32_t size) {
  // Summed in 64 bits because a 32-bit sum could wrap: offset 16 with size 0xFFFFFFF8 would end at
  // 8 and miss the overlap.
  const std::uint64_t end = std::uint64_t{offset} + size;
  return size > 0 && offset < kOffsetAltitudeFraction && end > kOffsetLatitude;
}

}  // namespace gantrel::sim
