// The listing of a traffic file.
#include "tools/traffic/traffic_listing.h"

#include <algorithm>
#include <cstdio>

#include "tools/traffic/traffic_plan.h"
#include "tools/traffic/traffic_text.h"

namespace gantrel::traffic {
namespace {

constexpr std::uint32_t kMaxCruiseMask = 0x3FF;
constexpr std::uint32_t kFlightNumberMask = 0x3FFF;

std::uint16_t Get16(const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// A code up to its first NUL, with bytes that are not printable shown as '?'.
std::string CodeText(const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
  std::string code;
  for (std::uint64_t i = 0; i < kMaxCodeLength && bytes[at + i] != 0; ++i) {
    const std::uint8_t c = bytes[at + i];
    code += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return code.empty() ? "-" : code;
}

std::string TimeText(std::uint16_t word, std::uint16_t plan_period_code) {
  std::string text = FormatTimeWord(word);
  if (PeriodCodeOf(word) != plan_period_code) text += "(" + PeriodName(PeriodCodeOf(word)) + ")";
  return text;
}

// The lines of one aircraft; false with the problem when its plan cannot be read.
bool ListAircraft(const std::vector<std::uint8_t>& bytes, std::uint32_t index, std::uint32_t plan_offset,
                  std::string* lines, std::string* problem) {
  const std::uint64_t size = bytes.size();
  const std::string head = "index " + std::to_string(index) + ": ";
  if (std::uint64_t{plan_offset} + kPlanHeaderSize > size) {
    *problem = head + "the flight plan at " + Hex(plan_offset) + " lies past the end of the file";
    return false;
  }
  const std::uint32_t record_length = Get32(bytes, plan_offset);
  if (record_length < kPlanHeaderSize + kLegRecordSize) {
    *problem = head + "the flight plan at " + Hex(plan_offset) + " has no legs (record length " +
               std::to_string(record_length) + ")";
    return false;
  }
  const std::uint32_t leg_count = (record_length - kPlanHeaderSize) / kLegRecordSize;
  const std::uint64_t legs = std::uint64_t{plan_offset} + kPlanHeaderSize;
  if (legs + std::uint64_t{kLegRecordSize} * leg_count > size) {
    *problem = head + "the flight plan at " + Hex(plan_offset) + " announces " + std::to_string(leg_count) +
               " legs, more than the file holds";
    return false;
  }
  const bool ifr = (Get16(bytes, plan_offset + kPlanFlagsOffset) & kIfrFlag) != 0;
  const std::uint64_t last_leg = legs + std::uint64_t{kLegRecordSize} * (leg_count - 1);
  const std::uint16_t period_code = PeriodCodeOf(Get16(bytes, last_leg));
  *lines += head + (ifr ? "IFR" : "VFR") + ", " + PeriodName(period_code) + ", " + std::to_string(leg_count) +
            (leg_count == 1 ? " leg\n" : " legs\n");
  for (std::uint32_t k = 1; k <= leg_count; ++k) {
    const std::uint64_t at = legs + std::uint64_t{kLegRecordSize} * (k - 1);
    const std::uint32_t word = Get32(bytes, at + 8);
    char level[16];
    std::snprintf(level, sizeof level, "FL%03u", static_cast<unsigned>(word & kMaxCruiseMask));
    *lines += "  leg " + std::to_string(k) + ": " + CodeText(bytes, at + 4) + " departs " +
              TimeText(Get16(bytes, at), period_code) + " arrives " +
              TimeText(Get16(bytes, at + 2), period_code) + " flight " +
              std::to_string((word >> kFlightNumberShift) & kFlightNumberMask) + " " + level +
              ((word & kTouchAndGoBit) != 0 ? " TNG\n" : "\n");
  }
  return true;
}

}  // namespace

bool ListTraffic(const std::vector<std::uint8_t>& bytes, std::string* listing, std::string* error) {
  listing->clear();
  const std::uint64_t size = bytes.size();
  if (size < kHeaderAreaSize) {
    *error = "the file holds " + std::to_string(size) + " bytes, fewer than the " +
             std::to_string(kHeaderAreaSize) + " of its header";
    return false;
  }
  const std::uint32_t count = Get32(bytes, kAircraftCountOffset);
  const std::uint32_t table = Get32(bytes, kAircraftTableOffset);
  *listing += "aircraft " + std::to_string(count) + "\n";

  // Entry e (1..count) lies at table + 8e and belongs to index count + 1 - e, so a cut
  // table loses the lowest indexes first.
  std::uint64_t entries_in_file = 0;
  if (size >= std::uint64_t{table} + 2 * kTableEntrySize) {
    entries_in_file = (size - table - kTableEntrySize) / kTableEntrySize;
  }
  const std::uint64_t readable = std::min<std::uint64_t>(count, entries_in_file);
  const std::uint64_t lost = count - readable;
  std::string first_problem;
  if (lost > 0) {
    first_problem =
        lost == 1 ? "index 1: the table entry lies past the end of the file"
                  : "index 1 to " + std::to_string(lost) + ": the table entries lie past the end of the file";
    *listing += first_problem + "\n";
  }
  for (std::uint64_t index = lost + 1; index <= count; ++index) {
    const std::uint64_t entry = table + std::uint64_t{kTableEntrySize} * (std::uint64_t{count} + 1 - index);
    std::string problem;
    if (!ListAircraft(bytes, static_cast<std::uint32_t>(index), Get32(bytes, entry + 4), listing, &problem)) {
      *listing += problem + "\n";
      if (first_problem.empty()) first_problem = problem;
    }
  }
  if (first_problem.empty()) return true;
  *error = first_problem;
  return false;
}

}  // namespace gantrel::traffic
