// The user's aircraft decoded from the offsets follow mode writes, and placed by the
// simulator in the same encodings.
#include "sim/user_aircraft.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "sim/offset_server.h"

namespace gantrel {
namespace {

// Checks the decoding of the position and attitude units against known degrees and metres, then
// the opposite direction through a simulated offset server, then which writes count as moving the
// aircraft. Each test walks a table of cases and names the failing row through a scoped trace. The
// decoders are tested on raw integers first, so a failure in the round trip below points at the
// placing or the reading.
TEST(UserAircraftTest, DecodesTheEncodingsOfThePositionOffsets) {
  const struct {
    const char* name;
    double decoded;
    double expected;
    // Zero where the result is exact in a double. The pitch needs 1e-7 because one unit is 360 /
    // 2^32, about 8.4e-8 degrees, and 0xFE38E38F is a whole unit count near -2.5.
    double tolerance;
  } cases[] = {
      {"latitude 51.5", sim::DecodeLatitude(24581058237417244), 51.5, 1e-12},
      {"latitude -90", sim::DecodeLatitude(-42957189152768000), -90.0, 0.0},
      {"longitude -0.45", sim::DecodeLongitude(-23058430092136940), -0.45, 1e-12},
      {"longitude 90", sim::DecodeLongitude(INT64_C(0x4000000000000000)), 90.0, 0.0},
      {"longitude -180", sim::DecodeLongitude(INT64_MIN), -180.0, 0.0},
      {"altitude 25.75", sim::DecodeAltitude(25, 0xC0000000u), 25.75, 0.0},
      {"altitude below the ground", sim::DecodeAltitude(0xFFFFFFFDu, 0), -3.0, 0.0},
      {"heading 270", sim::DecodeHeading(0xC0000000u), 270.0, 0.0},
      {"heading 0", sim::DecodeHeading(0), 0.0, 0.0},
      {"pitch -2.5", sim::DecodeSignedAngle(0xFE38E38Fu), -2.5, 1e-7},
      {"bank 90", sim::DecodeSignedAngle(0x40000000u), 90.0, 0.0},
      {"bank -90", sim::DecodeSignedAngle(0xC0000000u), -90.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.decoded, c.expected, c.tolerance);
  }
}

TEST(UserAircraftTest, PlacingTheAircraftEncodesItsPositionAsFollowModeWould) {
  const struct {
    double latitude, longitude;
    std::int64_t latitude_units, longitude_units;
    // Kept apart from the longitude put in: 180 degrees is 2^63 units, one more than a signed
    // 64-bit integer holds, so it is stored as INT64_MIN and reads back as -180.
    double longitude_read;
  } cases[] = {
      {51.5, -0.45, 24581058237417244, -23058430092136940, -0.45},
      {-90.0, 179.0, -42957189152768000, 9172131081094471680, 179.0},
      {0.0, 180.0, 0, INT64_MIN, -180.0},  // the same meridian as -180
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.longitude);
    // A fresh server for each row, so no position is left over from the row before.
    sim::OffsetServer server;
    sim::PlaceUserAircraft(server, c.latitude, c.longitude);
    std::int64_t latitude = 0, longitude = 0;
    // The raw integers are compared before the decoded state, since an encoder and a decoder wrong
    // in the same way would still agree with each other.
    server.Load(0x560, &latitude, 8);
    server.Load(0x568, &longitude, 8);
    EXPECT_EQ(latitude, c.latitude_units);
    EXPECT_EQ(longitude, c.longitude_units);
    const sim::UserAircraftState user = sim::ReadUserAircraft(server);
    EXPECT_NEAR(user.latitude_deg, c.latitude, 1e-9);
    EXPECT_NEAR(user.longitude_deg, c.longitude_read, 1e-9);
  }
}

TEST(UserAircraftTest, OnlyWritesThatTouchLatitudeOrLongitudeMoveTheAircraft) {
  const struct {
    std::uint32_t offset, size;
    // The two values fill 0x560 to 0x56F. Eight bytes from 0x55C reach 0x563 and overlap; four
    // bytes end at 0x55F and do not, and a write of size 0 touches nothing.
    bool moves;
  } cases[] = {
      {0x560, 8, true},  {0x568, 8, true},  {0x55C, 8, true},  {0x56F, 1, true},
      {0x55C, 4, false}, {0x570, 4, false}, {0x580, 4, false}, {0x560, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.offset << " " << c.size);
    EXPECT_EQ(sim::MovesUserAircraft(c.offset, c.size), c.moves);
  }
}

}  // namespace
}  // namespace gantrel
