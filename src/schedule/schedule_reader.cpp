// The traffic schedule reader: the header chain of a traffic file down to one
// aircraft's flight plan, the search for the leg of the moment, and the step back to
// the leg last flown. Every offset taken from the file is worked out in 64 bits, so no
// value in a file, however large, can wrap an offset back into the file.
#include "schedule/schedule_reader.h"

#include <cmath>
#include <cstring>

#include "common/numeric.h"
#include "common/text.h"
#include "platform/platform.h"

namespace gantrel {
namespace {

constexpr std::uint64_t kAircraftCountOffset = 0xD4;
constexpr std::uint64_t kAircraftTableOffset = 0xE4;
constexpr std::uint64_t kTableEntrySize = 8;
constexpr std::uint64_t kTableEntryPlanOffset = 4;
constexpr std::size_t kPlanHeaderSize = 22;
constexpr std::size_t kPlanHeaderFlagsOffset = 20;
constexpr std::size_t kLegRecordSize = 12;
constexpr std::size_t kLegArrivalOffset = 2;
constexpr std::size_t kLegCodeOffset = 4;
constexpr std::size_t kLegFlightWordOffset = 8;
constexpr std::size_t kCodeLength = 4;
constexpr std::uint16_t kIfrFlag = 0x1000;
constexpr std::uint32_t kCruiseLevelMask = 0x3FF;
constexpr int kFlightNumberShift = 10;
constexpr std::uint32_t kFlightNumberMask = 0x3FFF;
constexpr std::uint16_t kWeeklyPeriodHours = 168;
constexpr float kOneHour = 1.0f;
// A departure less than this far ahead (16.8 minutes) counts as the aircraft's next
// move; further off, a parked aircraft is taken to be still at the end of its last leg.
constexpr float kDepartingSoonHours = 0.28f;
constexpr std::uint32_t kStepBackOnBits = 0x3F800000;  // 1.0f

constexpr std::size_t kHeaderAreaSize = 20;  // 0xD4 to 0xE8: the aircraft count to the table offset
// Legs read in one go. A daily plan of real traffic files has a handful of legs and a
// weekly one a few dozen at most, so a whole plan usually arrives with its header in a
// single read; a longer one reads its later legs as the walk reaches them. Every byte
// read past a plan's end is still copied, which natively cost a refresh of 500
// aircraft a sixth of its time when the window held 96 legs.
constexpr std::uint32_t kLegWindow = 32;
constexpr std::uint32_t kLegsKeptBehind = 3;

constexpr char kUnknownCode[kCodeLength] = {'-', '-', '-', '-'};

struct LegRecord {
  std::uint16_t departure;
  std::uint16_t arrival;
  char code[kCodeLength];
  std::uint32_t flight_word;
};

struct PlanHeader {
  std::uint32_t record_length;
  std::uint16_t flags;
};

std::uint16_t Little16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t Little32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// One whole item at offset; a short read means the item is not in the file.
bool ReadItem(PlatformFile* file, std::uint64_t offset, unsigned char* out, std::size_t size) {
  return PlatformReadFile(file, offset, out, size) == size;
}

bool ReadU32(PlatformFile* file, std::uint64_t offset, std::uint32_t* value) {
  unsigned char bytes[4];
  if (!ReadItem(file, offset, bytes, sizeof bytes)) return false;
  *value = Little32(bytes);
  return true;
}

void DecodeLeg(const unsigned char* bytes, LegRecord* leg) {
  leg->departure = Little16(bytes);
  leg->arrival = Little16(bytes + kLegArrivalOffset);
  std::memcpy(leg->code, bytes + kLegCodeOffset, kCodeLength);
  leg->flight_word = Little32(bytes + kLegFlightWordOffset);
}

// The flight plan of one aircraft as the reader walks it: where its legs start, how
// many there are, and a window of consecutive legs read in one go. Every read of the
// file is a system call, and a plan's legs lie side by side, so the walk reads them in
// blocks instead of one by one: a plan of up to kLegWindow legs is read whole together
// with its header, straight into the room the walk reads it from.
struct FlightPlan {
  PlatformFile* file;
  std::uint64_t legs_offset;
  std::uint32_t leg_count;
  std::uint16_t flags;
  LegRecord last;            // leg n, read first and wanted again whenever the cycle wraps
  std::uint32_t first_held;  // leg number of the window's first leg
  std::uint32_t held;        // whole legs in the window
  // The plan's header as the first read brought it, then the window's legs.
  unsigned char record[kPlanHeaderSize + kLegWindow * kLegRecordSize];
};

unsigned char* WindowOf(FlightPlan* plan) { return plan->record + kPlanHeaderSize; }
const unsigned char* WindowOf(const FlightPlan& plan) { return plan.record + kPlanHeaderSize; }

// Fills the window with up to kLegWindow legs from leg `first` on, never past leg n.
void FillWindow(FlightPlan* plan, std::uint32_t first) {
  const std::uint64_t left = std::uint64_t{plan->leg_count} - first + 1;
  const std::size_t wanted = static_cast<std::size_t>(left < kLegWindow ? left : kLegWindow);
  const std::uint64_t offset = plan->legs_offset + std::uint64_t{kLegRecordSize} * (first - 1);
  const std::size_t got = PlatformReadFile(plan->file, offset, WindowOf(plan), wanted * kLegRecordSize);
  plan->first_held = first;
  plan->held = static_cast<std::uint32_t>((got < wanted * kLegRecordSize ? got : wanted * kLegRecordSize) /
                                          kLegRecordSize);
}

bool Held(const FlightPlan& plan, std::uint32_t leg_number) {
  return leg_number >= plan.first_held && leg_number - plan.first_held < plan.held;
}

// A leg outside the window, from a window read afresh that starts a few legs before it,
// where the pick and the step back look next.
bool ReadLegAfresh(FlightPlan* plan, std::uint32_t leg_number, LegRecord* leg) {
  FillWindow(plan, leg_number > kLegsKeptBehind ? leg_number - kLegsKeptBehind : 1);
  if (!Held(*plan, leg_number)) return false;
  DecodeLeg(WindowOf(*plan) + std::size_t{kLegRecordSize} * (leg_number - plan->first_held), leg);
  return true;
}

// Leg `leg_number` (1..n): leg n as read first, another from the window or, when it lies
// outside, read afresh. Inline, as the search asks it of every leg it passes.
inline bool ReadLeg(FlightPlan* plan, std::uint32_t leg_number, LegRecord* leg) {
  if (leg_number == plan->leg_count) {
    *leg = plan->last;
    return true;
  }
  if (!Held(*plan, leg_number)) return ReadLegAfresh(plan, leg_number, leg);
  DecodeLeg(WindowOf(*plan) + std::size_t{kLegRecordSize} * (leg_number - plan->first_held), leg);
  return true;
}

// The aircraft count and the table offset, read from the header area the first time
// the file is used and taken from `header` every other time; false when the file is
// too short to hold them.
bool ReadHeader(PlatformFile* file, ScheduleFileHeader* header) {
  if (header->state == ScheduleHeaderState::Unread) {
    unsigned char area[kHeaderAreaSize];
    if (!ReadItem(file, kAircraftCountOffset, area, sizeof area)) {
      header->state = ScheduleHeaderState::Unreadable;
      return false;
    }
    header->state = ScheduleHeaderState::Read;
    header->aircraft_count = Little32(area);
    header->table_offset = Little32(area + (kAircraftTableOffset - kAircraftCountOffset));
  }
  return header->state == ScheduleHeaderState::Read;
}

// The whole aircraft table of the file, kept as read in the room of the table of
// files, first entry first; null, and nothing kept, when it does not fit there or the
// file does not hold all of it, and its entries are read one by one.
const unsigned char* ReadWholeTable(PlatformFile* file, ScheduleFiles* files, const ScheduleFileHeader& header) {
  const std::uint64_t entries = header.aircraft_count;
  unsigned char* space = TableSpaceFor(files, entries);
  if (!space || entries == 0) return nullptr;
  const std::size_t size = static_cast<std::size_t>(entries * kTableEntrySize);
  if (!ReadItem(file, std::uint64_t{header.table_offset} + kTableEntrySize, space, size)) return nullptr;
  KeepTableSpace(files, entries);
  return space;
}

// The flight plan offset of the entry at `position` from the table's end (1 .. M):
// from the table read whole, or read alone. A file of a table of files has its table
// read whole the second time one of its entries is wanted.
bool PlanOffsetOf(PlatformFile* file, ScheduleFiles* files, ScheduleFileHeader* header,
                  std::uint64_t position, std::uint32_t* plan_offset) {
  const std::uint32_t aircraft_count = header->aircraft_count;
  if (files && !header->table_tried && header->entry_reads > 0) {
    header->table_tried = true;
    header->table = ReadWholeTable(file, files, *header);
  }
  if (header->table) {
    *plan_offset = Little32(header->table + kTableEntrySize * (aircraft_count - position) + kTableEntryPlanOffset);
    return true;
  }
  ++header->entry_reads;
  const std::uint64_t entry =
      header->table_offset + kTableEntrySize * (aircraft_count + std::uint64_t{1} - position);
  return ReadU32(file, entry + kTableEntryPlanOffset, plan_offset);
}

// Follows the counts, the aircraft table and the table entry to the flight plan
// header, and reads the first legs with it. Entries are counted from the end of the
// table, so |index| 1 is the last entry; an index of 0 or beyond the count names no
// entry at all. INT32_MIN has no positive counterpart among the indexes the traffic
// interface hands out. `files` is the table of files the header belongs to, if any.
bool FindFlightPlan(PlatformFile* file, ScheduleFiles* files, ScheduleFileHeader* header,
                    std::int32_t traffic_index, FlightPlan* plan) {
  if (!ReadHeader(file, header)) return false;
  if (traffic_index == 0 || traffic_index == INT32_MIN) return false;
  const std::uint64_t position = static_cast<std::uint64_t>(traffic_index < 0 ? -std::int64_t{traffic_index}
                                                                              : std::int64_t{traffic_index});
  if (position > header->aircraft_count) return false;
  std::uint32_t plan_offset = 0;
  if (!PlanOffsetOf(file, files, header, position, &plan_offset)) return false;
  unsigned char* record = plan->record;
  const std::size_t got = PlatformReadFile(file, plan_offset, record, sizeof plan->record);
  if (got < kPlanHeaderSize) return false;
  const std::uint32_t record_length = Little32(record);
  if (record_length < kPlanHeaderSize + kLegRecordSize) return false;
  plan->file = file;
  plan->legs_offset = std::uint64_t{plan_offset} + kPlanHeaderSize;
  plan->leg_count = (record_length - static_cast<std::uint32_t>(kPlanHeaderSize)) /
                    static_cast<std::uint32_t>(kLegRecordSize);
  plan->flags = Little16(record + kPlanHeaderFlagsOffset);
  const std::size_t legs_read = (got - kPlanHeaderSize) / kLegRecordSize;
  plan->first_held = 1;
  plan->held = static_cast<std::uint32_t>(legs_read < plan->leg_count ? legs_read : plan->leg_count);
  return true;
}

// Leg numbers run round the cycle: 0 is leg n, -1 leg n - 1, and so on. The walk asks
// for numbers from -1 to n, which need no division.
std::uint32_t CyclicLeg(std::int64_t leg_number, std::uint32_t leg_count) {
  const std::int64_t count = leg_count;
  if (leg_number >= 1 && leg_number <= count) return static_cast<std::uint32_t>(leg_number);
  if (leg_number < 1 && leg_number + count >= 1) return static_cast<std::uint32_t>(leg_number + count);
  const std::int64_t wrapped = ((leg_number - 1) % count + count) % count;
  return static_cast<std::uint32_t>(wrapped + 1);
}

std::int16_t Time13(std::uint16_t word) { return static_cast<std::int16_t>(word & kTimeMask); }
std::uint16_t PeriodCode(std::uint16_t word) { return static_cast<std::uint16_t>(word >> kPeriodCodeShift); }
std::uint16_t FlightNumberOf(const LegRecord& leg) {
  return static_cast<std::uint16_t>((leg.flight_word >> kFlightNumberShift) & kFlightNumberMask);
}

// The plan's repeat period as the walk sees it: its length, where the one that holds
// now starts, and where now falls in it, in 1/8192 units. A now that is not a number
// has no place in the period and is taken as its start.
struct PeriodClock {
  std::uint16_t period_hours;
  float start;
  std::int16_t now_units;
};

PeriodClock MakePeriodClock(WeekTime now, std::uint16_t period_hours) {
  const float period = static_cast<float>(period_hours);
  const float u = now / period;
  const float whole = std::floor(u);
  const float frac = u - whole;
  const std::int32_t units =
      TruncateToInt32(static_cast<double>(frac * period * static_cast<float>(kPeriodUnits) / period));
  // whole * period is where ScheduleTimeToWeekTime starts this period for now.
  return {period_hours, whole * period,
          static_cast<std::int16_t>(units >= 0 && units <= kPeriodUnits ? units : 0)};
}

// ScheduleTimeToWeekTime of a time word, with the plan's period start when the word's
// period is the plan's, as it nearly always is.
float WeekTimeOf(std::uint16_t word, const PeriodClock& clock, WeekTime now) {
  const std::uint16_t period = RepeatPeriods[PeriodCode(word)];
  const float start = period == clock.period_hours ? clock.start : PeriodStart(period, now);
  return TimeInPeriod(static_cast<std::uint16_t>(Time13(word)), period, start);
}

// The origin, destination and times of the leg `chosen` with `before` as the leg
// flown to its origin. A leg whose departure and arrival both lie in the past (the
// arrival more than an hour ago) is shown at its next occurrence; a weekly plan's
// times already sit at their place in the week.
void FillRoute(const LegRecord& before, const LegRecord& chosen, WeekTime now, const PeriodClock& clock,
               ScheduleLeg* leg) {
  const std::uint16_t period_hours = clock.period_hours;
  CopyCode(leg->origin, kCodeLength, before.code, kCodeLength);
  CopyCode(leg->destination, kCodeLength, chosen.code, kCodeLength);
  leg->departure_time = WeekTimeOf(chosen.departure, clock, now);
  leg->arrival_time = WeekTimeOf(chosen.arrival, clock, now);
  if (leg->departure_time <= now && leg->arrival_time <= now - kOneHour &&
      period_hours != kWeeklyPeriodHours) {
    leg->departure_time += static_cast<float>(period_hours);
    leg->arrival_time += static_cast<float>(period_hours);
  }
  leg->flight_number = FlightNumberOf(chosen);
}

// The leg of the moment once the window from `previous` (leg i - 1) to `current` (leg
// i) holds now, as a leg number that may still need bringing round the cycle.
std::int64_t ChooseLeg(const LegRecord& previous, const LegRecord& current, std::uint32_t i,
                       std::int32_t flight_number, std::int16_t now_units) {
  if (flight_number == 0) {
    const bool early_in_previous =
        InFirstHalf(Time13(previous.departure), Time13(current.departure), now_units) &&
        InFirstHalf(Time13(previous.departure), Time13(previous.arrival), now_units);
    return early_in_previous ? std::int64_t{i} - 1 : std::int64_t{i};
  }
  if (FlightNumberOf(previous) == flight_number) return std::int64_t{i} - 1;
  if (FlightNumberOf(current) == flight_number) return i;
  return std::int64_t{i} - 2;
}

bool StepBackRequested(float step_back) {
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof step_back);
  std::memcpy(&bits, &step_back, sizeof bits);
  return bits == kStepBackOnBits;
}

// The leg search and the filling of the result, on an open file. false when any item
// of steps before the step back cannot be read. *unstepped gets the result as it
// stands before the step back, which is the whole result of a read without it.
bool ReadLegFromFile(PlatformFile* file, ScheduleFiles* files, ScheduleFileHeader* header, WeekTime now,
                     std::int32_t traffic_index, std::int32_t flight_number, float step_back,
                     ScheduleLeg* result, ScheduleLeg* unstepped) {
  FlightPlan plan;
  if (!FindFlightPlan(file, files, header, traffic_index, &plan)) return false;
  const std::uint32_t n = plan.leg_count;

  // Reading leg n first also proves that the record holds every leg it announces: the
  // others all lie before it.
  LegRecord previous = {};
  if (plan.held >= n) {
    DecodeLeg(WindowOf(plan) + std::size_t{kLegRecordSize} * (n - 1), &previous);
  } else {
    unsigned char last[kLegRecordSize];
    if (!ReadItem(file, plan.legs_offset + std::uint64_t{kLegRecordSize} * (n - 1), last, sizeof last))
      return false;
    DecodeLeg(last, &previous);
  }
  plan.last = previous;
  const PeriodClock period = MakePeriodClock(now, RepeatPeriods[PeriodCode(previous.departure)]);
  const std::int16_t now_units = period.now_units;

  // The n windows from one departure to the next go round the period at least once
  // whatever the order of the departures, so for every now some window holds; in a
  // plan whose departures are out of order the first window in leg order wins. Should
  // none hold, the plan is taken as unreadable.
  std::int64_t chosen = 0;
  bool found = false;
  if (plan.held >= n) {
    // The whole plan is in the window, as nearly every plan is: the walk reads only
    // each leg's departure word, and the two legs of the window that holds in whole.
    const unsigned char* legs = WindowOf(plan);
    std::uint16_t previous_departure = previous.departure;
    for (std::uint32_t i = 1; i <= n; ++i) {
      const unsigned char* bytes = legs + std::size_t{kLegRecordSize} * (i - 1);
      const std::uint16_t departure = Little16(bytes);
      if (InScheduleWindow(Time13(previous_departure), Time13(departure), now_units)) {
        LegRecord current = {};
        DecodeLeg(bytes, &current);
        if (i > 1) DecodeLeg(bytes - kLegRecordSize, &previous);
        chosen = ChooseLeg(previous, current, i, flight_number, now_units);
        found = true;
        break;
      }
      previous_departure = departure;
    }
  } else {
    for (std::uint32_t i = 1; i <= n; ++i) {
      LegRecord current = {};
      if (!ReadLeg(&plan, i, &current)) return false;
      if (InScheduleWindow(Time13(previous.departure), Time13(current.departure), now_units)) {
        chosen = ChooseLeg(previous, current, i, flight_number, now_units);
        found = true;
        break;
      }
      previous = current;
    }
  }
  if (!found) return false;

  std::uint32_t k = CyclicLeg(chosen, n);
  std::uint32_t j = CyclicLeg(std::int64_t{k} - 1, n);
  LegRecord before = {};
  LegRecord leg = {};
  if (!ReadLeg(&plan, j, &before) || !ReadLeg(&plan, k, &leg)) return false;
  FillRoute(before, leg, now, period, result);
  result->cruise_level = leg.flight_word & kCruiseLevelMask;
  result->is_vfr = (plan.flags & kIfrFlag) != 0 ? 0u : 1u;
  result->leg_stage = LegStageNone;
  *unstepped = *result;

  if (flight_number != 0 || !StepBackRequested(step_back)) return true;

  // The departure compared with now across the week's end, on copies.
  float d = result->departure_time;
  float t = now;
  if (t - d > kHalfWeek) d = d + kHoursPerWeek;
  if (d - t > kHalfWeek) t = t + kHoursPerWeek;
  if (d - t < kDepartingSoonHours) {
    result->leg_stage = LegStageDeparting;
    return true;
  }
  k = CyclicLeg(std::int64_t{k} - 1, n);
  j = CyclicLeg(std::int64_t{j} - 1, n);
  if (!ReadLeg(&plan, j, &before) || !ReadLeg(&plan, k, &leg)) return true;
  FillRoute(before, leg, now, period, result);
  result->leg_stage = LegStageArrived;
  return true;
}

}  // namespace

ScheduleLeg DefaultScheduleLeg() {
  ScheduleLeg leg = {};
  std::memcpy(leg.origin, kUnknownCode, kCodeLength);
  std::memcpy(leg.destination, kUnknownCode, kCodeLength);
  return leg;
}

ScheduleLeg ReadScheduleLeg(const char* path, WeekTime now, std::int32_t traffic_index,
                            std::int32_t flight_number, float step_back) {
  return ReadScheduleLeg(nullptr, path, now, traffic_index, flight_number, step_back);
}

ScheduleLeg ReadScheduleLeg(ScheduleFiles* files, const char* path, WeekTime now, std::int32_t traffic_index,
                            std::int32_t flight_number, float step_back, ScheduleLeg* without_step_back) {
  const std::size_t length = files && path ? BoundedLength(path, kScheduleFilePathSize) : 0;
  return ReadScheduleLeg(files, path, length, now, traffic_index, flight_number, step_back, without_step_back);
}

ScheduleLeg ReadScheduleLeg(ScheduleFiles* files, const char* path, std::size_t path_length, WeekTime now,
                            std::int32_t traffic_index, std::int32_t flight_number, float step_back,
                            ScheduleLeg* without_step_back) {
  ScheduleLeg unstepped = DefaultScheduleLeg();
  ScheduleLeg leg = DefaultScheduleLeg();
  ScheduleFile* shared = files && path ? UseScheduleFile(files, path, path_length) : nullptr;
  PlatformFile* file = shared ? shared->handle : path ? PlatformOpenFile(path) : nullptr;
  if (file) {
    ScheduleFileHeader own_header = {ScheduleHeaderState::Unread, 0, 0, 0, false, nullptr};
    if (!ReadLegFromFile(file, shared ? files : nullptr, shared ? &shared->header : &own_header, now,
                         traffic_index, flight_number, step_back, &leg, &unstepped)) {
      leg = unstepped = DefaultScheduleLeg();
    }
    if (!shared) PlatformCloseFile(file);
  }
  if (without_step_back) *without_step_back = unstepped;
  return leg;
}

}  // namespace gantrel
