// The listing of a traffic file.
#include "tools/traffic/traffic_listing.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "tools/traffic/traffic_plan.h"
#include "tools/traffic/traffic_text.h"

namespace gantrel::traffic {
namespace {

constexpr std::uint32_t kMaxCruiseMask = 0x3FF;
constexpr std::uint32_t kFlightNumberMask = 0x3FFF;
constexpr std::uint64_t kLegCodeOffset = 4;
constexpr std::uint64_t kLegWordOffset = 8;

std::uint16_t Get16(std::span<const std::uint8_t> bytes, std::uint64_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::uint64_t at) {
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
std::string CodeText(std::span<const std::uint8_t> bytes, std::uint64_t at) {
  std::string code;
  for (std::uint64_t i = 0; i < kMaxCodeLength && bytes[at + i] != 0; ++i) {
    const std::uint8_t c = bytes[at + i];
    code += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return code.empty() ? "-" : code;
}

std::string TimeText(std::uint16_t word, std::uint16_t plan_period_code) {
  const std::uint16_t code = PeriodCodeOf(word);
  std::string text = FormatTimeWord(word);
  // Appended piece by piece: GCC 12 for mingw takes "(" + name for an overlapping copy.
  if (code != plan_period_code) {
    text += '(';
    text += PeriodName(code);
    text += ')';
  }
  std::uint16_t written = 0;
  std::string problem;
  if (!ParseTimeText(FormatTimeWord(word), code, &written, &problem) || written != word) {
    text += " (stored ";
    text += FormatStoredTime(word);
    text += ')';
  }
  return text;
}

// The file's header: false with the problem when the file has none, or is no traffic
// file at all. A file whose table is cut short is still one: its whole entries count.
struct Header {
  std::uint32_t count = 0;
  std::uint32_t table = 0;
};
bool ReadHeader(std::span<const std::uint8_t> bytes, Header* header, std::string* problem) {
  const std::uint64_t size = bytes.size();
  if (size < kHeaderAreaSize) {
    *problem = "the file holds " + std::to_string(size) + " bytes, fewer than the " +
               std::to_string(kHeaderAreaSize) + " of its header";
    return false;
  }
  header->count = Get32(bytes, kAircraftCountOffset);
  header->table = Get32(bytes, kAircraftTableOffset);
  if (header->count == 0) return true;
  // Every aircraft needs an entry of the table, so a table that does not even begin
  // inside the file, or a count that the whole file could not hold entries for, is not a
  // traffic file's (a text file's bytes read as the header give both). A table that
  // begins inside and is cut short is a damaged traffic file: its whole entries count.
  if (header->table >= size) {
    *problem = "is not a traffic file: its aircraft table at " + Hex(header->table) + " lies past its end (" +
               std::to_string(size) + " bytes)";
    return false;
  }
  if (std::uint64_t{header->count} * kTableEntrySize > size) {
    *problem = "is not a traffic file: it announces " + std::to_string(header->count) +
               " aircraft, more than its " + std::to_string(size) + " bytes can hold";
    return false;
  }
  return true;
}

// The number of whole table entries in the file. Entry e (1..count) lies at table + 8e
// and belongs to index count + 1 - e, so a cut table loses the lowest indexes first.
std::uint64_t EntriesInFile(std::span<const std::uint8_t> bytes, const Header& header) {
  const std::uint64_t size = bytes.size();
  if (size < std::uint64_t{header.table} + 2 * kTableEntrySize) return 0;
  return std::min<std::uint64_t>(header.count, (size - header.table - kTableEntrySize) / kTableEntrySize);
}

// The problem of the lowest indexes, whose entries a cut table has lost.
std::string LostEntriesProblem(std::uint64_t lost) {
  return lost == 1
             ? "index 1: the table entry lies past the end of the file"
             : "index 1 to " + std::to_string(lost) + ": the table entries lie past the end of the file";
}

std::uint32_t PlanOffsetOf(std::span<const std::uint8_t> bytes, const Header& header, std::uint64_t index) {
  const std::uint64_t entry =
      header.table + std::uint64_t{kTableEntrySize} * (std::uint64_t{header.count} + 1 - index);
  return Get32(bytes, entry + 4);
}

// The number of legs of the flight plan at plan_offset; false with the problem (after
// "index N: ") when the reader cannot use it.
bool LegCountOf(std::span<const std::uint8_t> bytes, std::uint32_t plan_offset, std::uint32_t* leg_count,
                std::string* problem) {
  const std::uint64_t size = bytes.size();
  if (std::uint64_t{plan_offset} + kPlanHeaderSize > size) {
    *problem = "the flight plan at " + Hex(plan_offset) + " lies past the end of the file";
    return false;
  }
  const std::uint32_t record_length = Get32(bytes, plan_offset);
  if (record_length < kPlanHeaderSize + kLegRecordSize) {
    *problem = "the flight plan at " + Hex(plan_offset) + " has no legs (record length " +
               std::to_string(record_length) + ")";
    return false;
  }
  *leg_count = (record_length - kPlanHeaderSize) / kLegRecordSize;
  if (std::uint64_t{plan_offset} + kPlanHeaderSize + std::uint64_t{kLegRecordSize} * *leg_count > size) {
    *problem = "the flight plan at " + Hex(plan_offset) + " announces " + std::to_string(*leg_count) +
               " legs, more than the file holds";
    return false;
  }
  return true;
}

// The lines of one aircraft; false with the problem (after "index N: ") when its plan
// cannot be read.
bool ListAircraft(std::span<const std::uint8_t> bytes, std::uint32_t index, std::uint32_t plan_offset,
                  const std::function<void(const std::string& line)>& emit, std::string* problem) {
  const std::string head = "index " + std::to_string(index) + ": ";
  std::uint32_t leg_count = 0;
  if (!LegCountOf(bytes, plan_offset, &leg_count, problem)) return false;
  const std::uint64_t legs = std::uint64_t{plan_offset} + kPlanHeaderSize;
  const auto leg_at = [&](std::uint32_t k) { return legs + std::uint64_t{kLegRecordSize} * (k - 1); };
  const bool ifr = (Get16(bytes, plan_offset + kPlanFlagsOffset) & kIfrFlag) != 0;
  const std::uint16_t period_code = PeriodCodeOf(Get16(bytes, leg_at(leg_count)));
  emit(head + (ifr ? "IFR" : "VFR") + ", " + PeriodName(period_code) + ", " + std::to_string(leg_count) +
       (leg_count == 1 ? " leg\n" : " legs\n"));
  for (std::uint32_t k = 1; k <= leg_count; ++k) {
    const std::uint64_t at = leg_at(k);
    const std::uint64_t before = leg_at(k == 1 ? leg_count : k - 1);
    const std::uint32_t word = Get32(bytes, at + kLegWordOffset);
    char level[16];
    std::snprintf(level, sizeof level, "FL%03u", static_cast<unsigned>(word & kMaxCruiseMask));
    emit("  leg " + std::to_string(k) + ": " + CodeText(bytes, before + kLegCodeOffset) + " to " +
         CodeText(bytes, at + kLegCodeOffset) + ", departs " + TimeText(Get16(bytes, at), period_code) +
         ", arrives " + TimeText(Get16(bytes, at + 2), period_code) + ", flight " +
         std::to_string((word >> kFlightNumberShift) & kFlightNumberMask) + ", " + level +
         ((word & kTouchAndGoBit) != 0 ? ", TNG\n" : "\n"));
  }
  return true;
}

}  // namespace

bool ListTraffic(std::span<const std::uint8_t> bytes,
                 const std::function<void(const std::string& line)>& emit, std::string* error) {
  Header header;
  if (!ReadHeader(bytes, &header, error)) return false;
  emit("aircraft " + std::to_string(header.count) + " (times UTC, each minute as the board shows it)\n");

  const std::uint64_t readable = EntriesInFile(bytes, header);
  const std::uint64_t lost = header.count - readable;
  std::string first_problem;
  const auto report = [&](const std::string& problem) {
    emit(problem + "\n");
    if (first_problem.empty()) first_problem = problem;
  };
  if (lost > 0) report(LostEntriesProblem(lost));
  // Aircraft unusable for one reason, one after another, go on one line.
  std::uint64_t first_unusable = 0;
  std::uint64_t last_unusable = 0;
  std::string unusable;
  const auto report_unusable = [&] {
    if (unusable.empty()) return;
    const std::string indexes = first_unusable == last_unusable
                                    ? std::to_string(first_unusable)
                                    : std::to_string(first_unusable) + " to " + std::to_string(last_unusable);
    report("index " + indexes + ": " + unusable);
    unusable.clear();
  };
  std::uint32_t unusable_plan = 0;
  for (std::uint64_t index = lost + 1; index <= header.count; ++index) {
    const std::uint32_t plan_offset = PlanOffsetOf(bytes, header, index);
    // An entry that points at the plan just found unusable shares its line at once.
    if (!unusable.empty() && plan_offset == unusable_plan) {
      last_unusable = index;
      continue;
    }
    std::string problem;
    // Whether the plan is usable is known before its first line.
    bool first_line = true;
    const auto emit_aircraft = [&](const std::string& line) {
      if (first_line) report_unusable();
      first_line = false;
      emit(line);
    };
    if (ListAircraft(bytes, static_cast<std::uint32_t>(index), plan_offset, emit_aircraft, &problem))
      continue;
    if (problem != unusable) {
      report_unusable();
      unusable = problem;
      first_unusable = index;
    }
    unusable_plan = plan_offset;
    last_unusable = index;
  }
  report_unusable();
  if (first_problem.empty()) return true;
  *error = first_problem;
  return false;
}

bool ListTraffic(std::span<const std::uint8_t> bytes, std::string* listing, std::string* error) {
  listing->clear();
  return ListTraffic(
      bytes, [listing](const std::string& line) { *listing += line; }, error);
}

bool ExplainDefaultLeg(std::span<const std::uint8_t> bytes, std::int64_t traffic_index,
                       std::string* problem) {
  Header header;
  if (!ReadHeader(bytes, &header, problem)) return true;
  const std::uint64_t index = traffic_index < 0 ? 0 - static_cast<std::uint64_t>(traffic_index)
                                                : static_cast<std::uint64_t>(traffic_index);
  if (index == 0 || index > header.count) {
    const std::string count = std::to_string(header.count);
    *problem = "index " + std::to_string(traffic_index) + ": the file has " +
               (header.count == 0   ? "no aircraft"
                : header.count == 1 ? "aircraft 1 only"
                                    : "aircraft 1 to " + count + " only");
    return true;
  }
  const std::string head = "index " + std::to_string(index) + ": ";
  if (index <= header.count - EntriesInFile(bytes, header)) {
    *problem = head + "the table entry lies past the end of the file";
    return true;
  }
  std::uint32_t leg_count = 0;
  if (!LegCountOf(bytes, PlanOffsetOf(bytes, header, index), &leg_count, problem)) {
    *problem = head + *problem;
    return true;
  }
  return false;
}

bool ReadTrafficLegs(std::span<const std::uint8_t> bytes,
                     const std::function<void(const AircraftLegs&)>& visit, TrafficLegs* legs,
                     std::string* error) {
  *legs = TrafficLegs();
  Header header;
  if (!ReadHeader(bytes, &header, error)) return false;
  legs->aircraft_count = header.count;
  const std::uint64_t lost = header.count - EntriesInFile(bytes, header);
  if (lost > 0) {
    legs->unusable = lost;
    legs->first_problem = LostEntriesProblem(lost);
  }
  AircraftLegs aircraft;
  bool any_unusable = false;
  std::uint32_t unusable_plan = 0;
  for (std::uint64_t index = lost + 1; index <= header.count; ++index) {
    const std::uint32_t plan_offset = PlanOffsetOf(bytes, header, index);
    std::uint32_t leg_count = 0;
    std::string problem;
    if ((any_unusable && plan_offset == unusable_plan) ||
        !LegCountOf(bytes, plan_offset, &leg_count, &problem)) {
      if (legs->unusable++ == 0) legs->first_problem = "index " + std::to_string(index) + ": " + problem;
      any_unusable = true;
      unusable_plan = plan_offset;
      continue;
    }
    aircraft.index = static_cast<std::uint32_t>(index);
    aircraft.destinations.clear();
    for (std::uint32_t k = 0; k < leg_count; ++k) {
      const std::uint64_t code =
          std::uint64_t{plan_offset} + kPlanHeaderSize + std::uint64_t{kLegRecordSize} * k + kLegCodeOffset;
      std::array<char, kMaxCodeLength> destination;
      for (std::size_t i = 0; i < kMaxCodeLength; ++i) destination[i] = static_cast<char>(bytes[code + i]);
      aircraft.destinations.push_back(destination);
    }
    visit(aircraft);
  }
  return true;
}

}  // namespace gantrel::traffic
