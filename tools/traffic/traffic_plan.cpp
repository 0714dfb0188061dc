// The traffic file writer: time words, the checks of a plan, the file's bytes and the
// write of the file.
#include "tools/traffic/traffic_plan.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "tools/common/message_text.h"
#include "tools/files/shown_text.h"
#include "tools/files/whole_file.h"

namespace gantrel::traffic {
namespace {

// Turns a plan held in memory into the bytes of a traffic file and writes them out. Time words
// come first: PackTimeWord and PackBoardTime make them, and they already stand in the legs when a
// file is built. WriteTrafficFile then runs CheckTrafficPlan, BuildTrafficBytes and WriteFileBytes
// in that order, and a plan that fails the check writes nothing. The check and the builder size
// records with the same RecordSize, so the size that is checked is the size that is built. No
// state is kept between calls.
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::uint32_t kMinutesPerHour = 60;

// Stores the low byte first whatever the host's byte order, and needs no alignment of at. The
// vector must already reach past at + 1, as nothing here grows it.
void Put16(std::vector<std::uint8_t>* bytes, std::size_t at, std::uint16_t value) {
  (*bytes)[at] = static_cast<std::uint8_t>(value & 0xFF);
  (*bytes)[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>* bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

// A record with two legs takes 22 + 2 × 12 = 46 bytes. The sum is made in 64 bits so that
// CheckTrafficPlan can see a total that 32 bits could not hold.
std::uint64_t RecordSize(const AircraftPlan& aircraft) {
  return kPlanHeaderSize + std::uint64_t{kLegRecordSize} * aircraft.legs.size();
}

}  // namespace

LegPlan MakeLeg(const std::string& destination, std::uint16_t departure_word, std::uint16_t arrival_word,
                std::uint32_t flight_number, std::uint32_t cruise_level, bool touch_and_go) {
  LegPlan leg;
  leg.destination = destination;
  leg.departure_word = departure_word;
  leg.arrival_word = arrival_word;
  leg.flight_number = flight_number;
  leg.cruise_level = cruise_level;
  leg.touch_and_go = touch_and_go;
  return leg;
}

std::uint16_t PackTimeWord(std::uint16_t period_code, double hours_into_period) {
  const auto code = static_cast<std::uint16_t>(period_code & 7);
  // Infinities and NaNs have no unit to round to, so they become the start of the period.
  if (!std::isfinite(hours_into_period)) return static_cast<std::uint16_t>(code << kPeriodCodeShift);
  const double period = kPeriodHours[code];
  // Taking the floor brings negative hours into the period too: -1 in a 24 hour period becomes 23.
  const double within = hours_into_period - std::floor(hours_into_period / period) * period;
  auto units = static_cast<std::int64_t>(std::llround(within * kUnitsPerPeriod / period));
  // 23.999 hours of 24 come to 8191.66 units and round to 8192, which would spill into the period
  // code's bits; the remainder makes it 0.
  units %= kUnitsPerPeriod;
  return static_cast<std::uint16_t>((code << kPeriodCodeShift) | units);
}

// For 2047 units of a 24 hour period, 2047 × 1440 / 8192 truncates to 359, and one more is 360, or
// 06:00. The largest product, 8191 × 10080, still fits in 32 bits.
std::uint32_t BoardMinuteOf(std::uint16_t word) {
  const std::uint32_t period_hours = kPeriodHours[PeriodCodeOf(word) & 7];
  const std::uint32_t period_minutes = period_hours * kMinutesPerHour;
  // The gauge's own sum of the period's start and units × hours / 8192 is exact in single
  // precision for every period (at most 21 bits), and so is its minute of it: the
  // truncated minute here is the one it shows less one.
  return (TimeUnitsOf(word) * period_minutes / kUnitsPerPeriod + 1) % period_minutes;
}

// Tries each word around the written time and keeps the best. For 06:00 in a 24 hour period the
// nearest word is 2048 units, but the board shows that as 06:01, so 2047 is chosen.
std::uint16_t PackBoardTime(std::uint16_t period_code, std::int64_t seconds_into_period) {
  const auto code = static_cast<std::uint16_t>(period_code & 7);
  const std::int64_t period_s = std::int64_t{kPeriodHours[code]} * kSecondsPerHour;
  const std::int64_t period_minutes = period_s / kSecondsPerMinute;
  // The remainder of a negative number is negative in C++, so the period is added before the
  // second remainder: -60 seconds becomes 23:59 of a day.
  const std::int64_t written_s = ((seconds_into_period % period_s) + period_s) % period_s;
  const std::int64_t written_minute = written_s / kSecondsPerMinute;
  // Times in 1/8192 s of the period's seconds, so that they compare exactly.
  const std::int64_t circle = period_s * kUnitsPerPeriod;
  const std::int64_t written = written_s * kUnitsPerPeriod;
  // The shorter way round the circle, so that 23:59 and 00:00 are one minute apart and not 1439.
  const auto around = [](std::int64_t a, std::int64_t b, std::int64_t size) {
    const std::int64_t gap = ((a - b) % size + size) % size;
    return gap < size - gap ? gap : size - gap;
  };
  // The words that can show a minute next to the written one lie within two minutes of it.
  const std::int64_t nearest = written / period_s;
  // Two minutes in units, plus two to cover the truncated divisions: 275 units for a 1 hour
  // period, 13 for 24 hours, 3 for a week.
  const std::int64_t reach = 2 * kSecondsPerMinute * kUnitsPerPeriod / period_s + 2;
  std::uint16_t best = 0;
  // Larger than any gap around can return, which is at most half the circle, so the first word
  // tried always replaces the initial one.
  std::int64_t best_minute_gap = period_minutes;
  std::int64_t best_time_gap = circle;
  for (std::int64_t units = nearest - reach; units <= nearest + reach; ++units) {
    const auto word = static_cast<std::uint16_t>(
        (code << kPeriodCodeShift) | ((units % kUnitsPerPeriod + kUnitsPerPeriod) % kUnitsPerPeriod));
    const std::int64_t minute_gap = around(BoardMinuteOf(word), written_minute, period_minutes);
    const std::int64_t time_gap = around(std::int64_t{TimeUnitsOf(word)} * period_s, written, circle);
    // The shown minute decides and the time only breaks ties. On a full tie the word tried first,
    // the lower one, stays.
    if (minute_gap < best_minute_gap || (minute_gap == best_minute_gap && time_gap < best_time_gap)) {
      best = word;
      best_minute_gap = minute_gap;
      best_time_gap = time_gap;
    }
  }
  return best;
}

bool CheckTrafficPlan(const TrafficPlan& plan, std::string* error) {
  // The table has one entry more than there are aircraft. One aircraft with two legs needs 232 +
  // 16 + 46 = 294 bytes.
  std::uint64_t size = kHeaderAreaSize + std::uint64_t{kTableEntrySize} * (plan.aircraft.size() + 1);
  for (std::size_t a = 0; a < plan.aircraft.size(); ++a) {
    const AircraftPlan& aircraft = plan.aircraft[a];
    const std::string where = "aircraft " + std::to_string(a + 1) + ": ";
    if (aircraft.legs.empty()) {
      *error = where + "no legs";
      return false;
    }
    for (std::size_t l = 0; l < aircraft.legs.size(); ++l) {
      const LegPlan& leg = aircraft.legs[l];
      const std::string leg_where = where + "leg " + std::to_string(l + 1) + ": ";
      if (leg.destination.empty() || leg.destination.size() > kMaxCodeLength) {
        *error = leg_where + "destination " + tools::Quoted(leg.destination) +
                 " is not a code of 1 to 4 characters";
        return false;
      }
      if (leg.flight_number > kMaxFlightNumber) {
        *error = leg_where + "flight number " + std::to_string(leg.flight_number) + " is above " +
                 std::to_string(kMaxFlightNumber);
        return false;
      }
      if (leg.cruise_level > kMaxCruiseLevel) {
        *error = leg_where + "cruise level " + std::to_string(leg.cruise_level) + " is above " +
                 std::to_string(kMaxCruiseLevel);
        return false;
      }
    }
    size += RecordSize(aircraft);
  }
  // Every offset in the file is 32 bits.
  if (size > std::numeric_limits<std::uint32_t>::max()) {
    *error = "the plan needs " + std::to_string(size) + " bytes, more than a traffic file can address";
    return false;
  }
  return true;
}

std::vector<std::uint8_t> BuildTrafficBytes(const TrafficPlan& plan, const RawOverrides& overrides,
                                            TrafficLayout* layout) {
  const auto count = static_cast<std::uint32_t>(plan.aircraft.size());
  const std::uint32_t table_offset = kHeaderAreaSize;
  std::uint64_t size = table_offset + std::uint64_t{kTableEntrySize} * (count + std::uint64_t{1});
  std::vector<std::uint32_t> plan_offsets;
  // Records follow the table without gaps, in the order of the traffic indexes. Their offsets are
  // settled before any table entry is written.
  for (const AircraftPlan& aircraft : plan.aircraft) {
    plan_offsets.push_back(static_cast<std::uint32_t>(size));
    size += RecordSize(aircraft);
  }
  // The zero fill is what pads short codes with NULs and gives the table's first entry and the
  // unwritten header bytes their value.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);

  Put32(&bytes, kAircraftCountOffset, overrides.aircraft_count.value_or(count));
  Put32(&bytes, kAircraftTableOffset, overrides.table_offset.value_or(table_offset));
  for (std::uint32_t index = 1; index <= count; ++index) {
    const AircraftPlan& aircraft = plan.aircraft[index - 1];
    // Entries are counted from the end of the table: index 1 is the last entry.
    const std::size_t entry = table_offset + std::size_t{kTableEntrySize} * (count + 1 - index);
    const auto offset_override = overrides.plan_offset.find(index);
    // An override changes only the number stored here. The record itself is still written at its
    // own offset from plan_offsets.
    Put32(&bytes, entry + 4,
          offset_override != overrides.plan_offset.end() ? offset_override->second : plan_offsets[index - 1]);

    const std::size_t record = plan_offsets[index - 1];
    const auto length_override = overrides.record_length.find(index);
    Put32(&bytes, record,
          length_override != overrides.record_length.end()
              ? length_override->second
              : static_cast<std::uint32_t>(RecordSize(aircraft)));
    const auto flags_override = overrides.header_flags.find(index);
    Put16(&bytes, record + kPlanFlagsOffset,
          flags_override != overrides.header_flags.end() ? flags_override->second
                                                         : (aircraft.ifr ? kIfrFlag : std::uint16_t{0}));
    std::size_t at = record + kPlanHeaderSize;
    for (const LegPlan& leg : aircraft.legs) {
      Put16(&bytes, at, leg.departure_word);
      Put16(&bytes, at + 2, leg.arrival_word);
      for (std::size_t c = 0; c < kMaxCodeLength && c < leg.destination.size(); ++c) {
        bytes[at + 4 + c] = static_cast<std::uint8_t>(leg.destination[c]);
      }
      // Level 350 and flight 101 give 350 + 101 × 1024 = 103774. The masks keep a field that is
      // too wide from running into its neighbour.
      const std::uint32_t word = (leg.cruise_level & kMaxCruiseLevel) |
                                 ((leg.flight_number & kMaxFlightNumber) << kFlightNumberShift) |
                                 (leg.touch_and_go ? kTouchAndGoBit : 0u);
      Put32(&bytes, at + 8, word);
      at += kLegRecordSize;
    }
  }
  if (layout) {
    layout->table_offset = table_offset;
    layout->plan_offsets = plan_offsets;
    layout->size = bytes.size();
  }
  // Cutting comes last, so that the writes above always have the full size to work in.
  if (overrides.size) bytes.resize(*overrides.size, 0);
  return bytes;
}

bool WriteFileBytes(const std::vector<std::uint8_t>& bytes, const std::string& path, std::string* error) {
  return files::WriteWholeFile(path, bytes.data(), bytes.size(), error);
}

bool WriteTrafficFile(const TrafficPlan& plan, const std::string& path, std::string* error) {
  std::string problem;
  if (!CheckTrafficPlan(plan, &problem)) {
    *error = files::Shown(path) + ": " + problem;
    return false;
  }
  return WriteFileBytes(BuildTrafficBytes(plan), path, error);
}

}  // namespace gantrel::traffic
