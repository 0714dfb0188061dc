// The offsets of the offset server that the module reads and writes, with their sizes
// and encodings. One table for the module and the stand-in server, so the two cannot
// drift. All values are little-endian.
#pragma once

#include <cstdint>

namespace gantrel {

// Read: the simulator's clock.
constexpr std::uint32_t kOffsetLocalHour = 0x238;      // u8, local time
constexpr std::uint32_t kOffsetLocalMinute = 0x239;    // u8
constexpr std::uint32_t kOffsetUtcHour = 0x23B;        // u8
constexpr std::uint32_t kOffsetUtcMinute = 0x23C;      // u8
constexpr std::uint32_t kOffsetDayOfYear = 0x23E;      // i16, 1 = 1 January
constexpr std::uint32_t kOffsetYear = 0x240;           // i16
constexpr std::uint32_t kOffsetUtcMinusLocal = 0x246;  // i16, minutes

// Written by the controls.
constexpr std::uint32_t kOffsetComActive = 0x34E;  // u16, COM frequency in four BCD digits
constexpr std::uint32_t kOffsetPowerOn = 0x830;    // u32, 0 when the power goes on

// Written by follow mode: the user's aircraft.
constexpr std::uint32_t kOffsetLatitude = 0x560;          // i64, 10 001 750 x 2^32 per 90 degrees
constexpr std::uint32_t kOffsetLongitude = 0x568;         // i64, 2^64 per full circle
constexpr std::uint32_t kOffsetAltitudeFraction = 0x570;  // u32, units of 2^-32 m
constexpr std::uint32_t kOffsetAltitudeWhole = 0x574;     // i32, whole metres
constexpr std::uint32_t kOffsetPitch = 0x578;             // 32-bit angle, 2^32 per full circle
constexpr std::uint32_t kOffsetBank = 0x57C;
constexpr std::uint32_t kOffsetHeadingTrue = 0x580;
// Doubles: six cleared before the body velocity and five after it.
constexpr std::uint32_t kOffsetClearedBefore = 0x3060;
constexpr std::uint32_t kOffsetBodyVelocity = 0x3090;
constexpr std::uint32_t kOffsetClearedAfter = 0x3098;

}  // namespace gantrel
