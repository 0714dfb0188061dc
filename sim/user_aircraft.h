// The user's aircraft as the offset server holds it: position, altitude and attitude
// in the encodings that follow mode writes, and the COM radio, which the module sets
// through offset 0x34E or the radio key event. The server's image is the aircraft:
// whatever the module writes there is where the aircraft is.
#pragma once

#include <cstdint>

#include "host/offset_table.h"

namespace gantrel::sim {

class OffsetServer;

constexpr std::uint32_t kUserAircraftEnd = kOffsetHeadingTrue + 4;

// 10 001 750 x 2^32 units per 90 degrees of latitude; 2^64 per circle of longitude;
// 2^32 per circle for the angles and per metre for the altitude's fraction.
constexpr double kLatitudeUnitsPer90Degrees = 42957189152768000.0;
constexpr double kTwoTo32 = 4294967296.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

double DecodeLatitude(std::int64_t units);
double DecodeLongitude(std::int64_t units);
// Whole metres (two's complement) plus the fraction in units of 2^-32 m.
double DecodeAltitude(std::uint32_t whole_metres, std::uint32_t fraction);
// An angle of 2^32 units per circle: signed, -180 to below 180 (pitch and bank).
double DecodeSignedAngle(std::uint32_t units);
// The same, 0 to below 360 (heading).
double DecodeHeading(std::uint32_t units);

// The inverse encodings for placing the aircraft; latitude is kept within -90..90 and
// longitude is taken into -180..below 180 first.
std::int64_t EncodeLatitude(double degrees);
std::int64_t EncodeLongitude(double degrees);

struct UserAircraftState {
  double latitude_deg;
  double longitude_deg;
  double altitude_m;
  double pitch_deg;
  double bank_deg;
  double heading_deg;
  std::uint16_t com_bcd;  // four BCD digits after the leading 1: 0x2345 is 123.45 MHz
};

// Reads the aircraft from the server's image.
UserAircraftState ReadUserAircraft(const OffsetServer& server);
// Places the aircraft at a position, altitude and attitude left as they are.
void PlaceUserAircraft(OffsetServer& server, double latitude_deg, double longitude_deg);
// Sets the COM radio, as the radio key event does.
void TuneUserCom(OffsetServer& server, std::uint16_t com_bcd);
// Whether a write of size bytes at offset changes the aircraft's position.
bool MovesUserAircraft(std::uint32_t offset, std::uint32_t size);

}  // namespace gantrel::sim
