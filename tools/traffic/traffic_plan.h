// Traffic plans in memory and the writer of traffic schedule files from them: every
// field the module's schedule reader uses, at its place (the aircraft count at 0xD4,
// the table offset at 0xE4, the aircraft table counted from its end, flight plan
// headers with the IFR flag, legs with packed time words, codes, cruise levels and
// flight numbers). The text forms that describe plans are read by traffic_text.h; a
// file is shown as text by traffic_listing.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gantrel::traffic {

// Layout of the files written here. The header area ends at 0xE8; the table follows.
constexpr std::uint32_t kAircraftCountOffset = 0xD4;
constexpr std::uint32_t kAircraftTableOffset = 0xE4;
constexpr std::uint32_t kHeaderAreaSize = 0xE8;
constexpr std::uint32_t kTableEntrySize = 8;
constexpr std::uint32_t kPlanHeaderSize = 22;
constexpr std::uint32_t kPlanFlagsOffset = 20;
constexpr std::uint32_t kLegRecordSize = 12;
constexpr std::uint16_t kIfrFlag = 0x1000;

constexpr std::size_t kMaxCodeLength = 4;
constexpr std::uint32_t kMaxFlightNumber = 16383;  // 14 bits
constexpr std::uint32_t kMaxCruiseLevel = 1023;    // 10 bits
constexpr std::uint16_t kPeriodCodeCount = 8;
constexpr std::uint16_t kWeeklyPeriodCode = 7;
constexpr std::uint32_t kUnitsPerPeriod = 8192;
constexpr int kPeriodCodeShift = 13;
constexpr std::uint16_t kTimeUnitsMask = 0x1FFF;
// Bits 0-9 cruise level, 10-23 flight number; bit 24, which the module does not read,
// marks a touch-and-go leg.
constexpr int kFlightNumberShift = 10;
constexpr std::uint32_t kTouchAndGoBit = 1u << 24;

// Repeat period in hours by period code.
constexpr std::uint16_t kPeriodHours[kPeriodCodeCount] = {1, 2, 4, 6, 8, 12, 24, 168};

struct LegPlan {
  std::string destination;       // ICAO code, up to 4 characters
  std::uint16_t departure_word;  // packed ScheduleTimeWord (13 bits time, 3 bits period code)
  std::uint16_t arrival_word;
  std::uint32_t flight_number;  // 0..16383 (14 bits)
  std::uint32_t cruise_level;   // hundreds of feet, 0..1023
  bool touch_and_go = false;
};

struct AircraftPlan {
  bool ifr = true;
  std::vector<LegPlan> legs;
  std::string registration;           // for the stand-in simulator ("ATC ID")
  std::string title;                  // aircraft title, for "ATC TYPE"/"ATC MODEL"
  std::uint32_t line = 0;             // source line, for messages
  std::uint32_t aircraft_number = 0;  // the N of "AC#N", which names the aircraft's title
  std::uint32_t percent = 100;        // share of the plan the simulator flies
  std::uint32_t cruise_speed_kt = 0;  // from the aircraft titles, 0 when not known
};

struct TrafficPlan {
  std::vector<AircraftPlan> aircraft;  // aircraft[n - 1] is found with traffic index n
};

// The word nearest a time, for plans built in code: hours_into_period 0 <= h < period
// hours of the code. Rounds to the nearest unit; a
// time that rounds up to the end of the period is the period's start, and hours
// outside the period go round it. Codes above 7 keep their low three bits.
std::uint16_t PackTimeWord(std::uint16_t period_code, double hours_into_period);

// The minute the board shows for a time word, counted from the start of its period.
// The gauge shows a time's truncated minute plus one, so a word whose time lies in 08:43
// shows 08:44; a time in the last minute of the period shows the period's start.
std::uint32_t BoardMinuteOf(std::uint16_t word);

// The word that the board shows as the minute of a time written seconds_into_period
// into the period (taken round the period when outside it), or, where no word of the
// period shows that minute, the minute nearest it; among the words that show it, the one
// whose time lies nearest the written one. A period of a day or less has a word for
// every minute, just under the minute (08:44 is stored as 08:43:55); a weekly one, whose
// unit is about 74 seconds, lacks one for about one minute in five. Codes above 7 keep
// their low three bits. The flight plan texts are packed with this.
std::uint16_t PackBoardTime(std::uint16_t period_code, std::int64_t seconds_into_period);

// A leg by its fields, for plans built in code (tests, fixtures, benchmarks).
LegPlan MakeLeg(const std::string& destination, std::uint16_t departure_word, std::uint16_t arrival_word,
                std::uint32_t flight_number, std::uint32_t cruise_level, bool touch_and_go = false);

// Period code (bits 13-15) and time in units (bits 0-12) of a packed word.
inline std::uint16_t PeriodCodeOf(std::uint16_t word) {
  return static_cast<std::uint16_t>(word >> kPeriodCodeShift);
}
inline std::uint16_t TimeUnitsOf(std::uint16_t word) {
  return static_cast<std::uint16_t>(word & kTimeUnitsMask);
}

// True when every field fits its place in the file; otherwise false with
// "aircraft N: leg K: problem" (N the traffic index) in *error.
bool CheckTrafficPlan(const TrafficPlan& plan, std::string* error);

// Raw values to put in place of the ones the plan gives, for files that are broken on
// purpose. Maps are keyed by traffic index (1 = aircraft[0]).
struct RawOverrides {
  std::optional<std::uint32_t> aircraft_count;           // stored at 0xD4
  std::optional<std::uint32_t> table_offset;             // stored at 0xE4
  std::map<std::uint32_t, std::uint32_t> plan_offset;    // bytes 4-7 of the table entry
  std::map<std::uint32_t, std::uint32_t> record_length;  // bytes 0-3 of the flight plan header
  std::map<std::uint32_t, std::uint16_t> header_flags;   // bytes 20-21 of the header
  std::optional<std::size_t> size;  // the file cut to (or padded with zeros up to) this size
};

// Where the parts of a built file lie.
struct TrafficLayout {
  std::uint32_t table_offset = 0;
  std::vector<std::uint32_t> plan_offsets;  // plan_offsets[n - 1]: the record of traffic index n
  std::size_t size = 0;                     // before any size override
};

// The bytes of the file for the plan, with the overrides applied. Fields wider than
// their place keep their low bits and codes their first four characters (the plan
// need not pass CheckTrafficPlan).
std::vector<std::uint8_t> BuildTrafficBytes(const TrafficPlan& plan, const RawOverrides& overrides = {},
                                            TrafficLayout* layout = nullptr);

// Writes bytes to path as every output is written (tools/files/whole_file.h): a file is
// replaced only by a whole new one; false with "PATH: problem" in *error.
bool WriteFileBytes(const std::vector<std::uint8_t>& bytes, const std::string& path, std::string* error);

// Writes a traffic file holding every field the reader uses at its place; false with
// "PATH: problem" in *error. Written as WriteFileBytes writes.
bool WriteTrafficFile(const TrafficPlan& plan, const std::string& path, std::string* error);

}  // namespace gantrel::traffic
