// Week clock and the time arithmetic of schedules.
#include "schedule/week_clock.h"

#include <cmath>

#include "common/numeric.h"
#include "common/text.h"
#include "host/offset_link.h"

namespace gantrel {

// Each period divides 168 evenly, so periods counted from Sunday 00:00 start at the same hours
// every week and a time placed in one never straddles the week's end.
const std::uint16_t RepeatPeriods[8] = {1, 2, 4, 6, 8, 12, 24, 168};

// "Wedensday" is the name as the module has always stored it; it is never printed.
const WeekdayName WeekdayNames[7] = {
    {{'S', 'u', 0, 'S', 'u', 'n', 0, 'S', 'u', 'n', 'd', 'a', 'y', 0, 0, 0, 0}},
    {{'M', 'o', 0, 'M', 'o', 'n', 0, 'M', 'o', 'n', 'd', 'a', 'y', 0, 0, 0, 0}},
    {{'T', 'u', 0, 'T', 'u', 'e', 0, 'T', 'u', 'e', 's', 'd', 'a', 'y', 0, 0, 0}},
    {{'W', 'e', 0, 'W', 'e', 'd', 0, 'W', 'e', 'd', 'e', 'n', 's', 'd', 'a', 'y', 0}},
    {{'T', 'h', 0, 'T', 'h', 'u', 0, 'T', 'h', 'u', 'r', 's', 'd', 'a', 'y', 0, 0}},
    {{'F', 'r', 0, 'F', 'r', 'i', 0, 'F', 'r', 'i', 'd', 'a', 'y', 0, 0, 0, 0}},
    {{'S', 'a', 0, 'S', 'a', 't', 0, 'S', 'a', 't', 'u', 'r', 'd', 'a', 'y', 0, 0}},
};

namespace {

// 146097 days are exactly 20871 weeks, which is what lets WeekdayOfDate drop whole 400-year
// cycles.
constexpr std::int64_t kDaysPer400Years = 146097;

// C++ division truncates towards zero, while leap-day counts need rounding down: -1 / 4 must give
// -1 here, not 0. b must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1 January 1970 to 1 January of a proleptic Gregorian year.
std::int64_t DaysToNewYear(std::int64_t year) {
  const std::int64_t y = year - 1;
  // Year 2000: 365 * 30 = 10950 ordinary days plus 484 - 477 = 7 leap days since 1970 gives 10957.
  return 365 * (y - 1969) + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400) -
         (FloorDiv(1969, 4) - FloorDiv(1969, 100) + FloorDiv(1969, 400));
}

// The second modulo keeps days before 1970 in range: -5 gives -1, then 6, a Saturday.
int WeekdayIndex(std::int64_t days_since_1970) {
  // 1 January 1970 was a Thursday.
  return static_cast<int>(((days_since_1970 + 4) % 7 + 7) % 7);
}

}  // namespace

// Both functions return a pointer into the static table, so nothing is freed. The index is not
// checked and must be 0 to 6.
const char* TwoLetterWeekday(int weekday) { return &WeekdayNames[weekday].record[0]; }
const char* ThreeLetterWeekday(int weekday) { return &WeekdayNames[weekday].record[3]; }

int WeekdayOfDate(std::int32_t year, std::int32_t day_of_year) {
  // The Gregorian calendar repeats every 400 years, so the year is reduced first and
  // no sum below can overflow, whatever the two numbers are.
  const std::int64_t cycle_year = ((std::int64_t{year} % 400) + 400) % 400 + 2000;
  // Day 1 adds nothing to New Year's Day. Day 60 of 2024 is 19723 + 59 = 19782, and (19782 + 4) %
  // 7 = 4, Thursday.
  const std::int64_t days = DaysToNewYear(cycle_year) + (std::int64_t{day_of_year} - 1);
  static_assert(kDaysPer400Years % 7 == 0, "400 Gregorian years are a whole number of weeks");
  return WeekdayIndex(days);
}

WeekTime ReadSimWeekTime() {
  std::int16_t year = 0;
  std::int16_t day = 0;
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  QueueRead(kOffsetYear, 2, &year, &g_link_result);
  QueueRead(kOffsetDayOfYear, 2, &day, &g_link_result);
  QueueRead(kOffsetUtcHour, 1, &hour, &g_link_result);
  QueueRead(kOffsetUtcMinute, 1, &minute, &g_link_result);
  // The queued reads fill the locals here, so none of them may be used earlier. If no read
  // arrives, year 0 and day 0 still form a date, a Friday, and the result is 120.0 rather than 0.
  ProcessRequests(&g_link_result);
  const auto weekday = static_cast<std::uint8_t>(WeekdayOfDate(year, day));
  // Wednesday 06:30 becomes 3 * 24 + 6 + 0.5 = 78.5.
  return static_cast<float>(weekday * 24.0 + hour + minute / 60.0);
}

// The negative divisor turns UTC minus local into local minus UTC: -60 gives 1 and -330 gives 5.
std::int16_t LocalOffsetHoursFromMinutes(std::int16_t utc_minus_local_minutes) {
  // Any 16-bit number of minutes divided by -60 lies well within 16 bits.
  return static_cast<std::int16_t>(TruncateToInt32(utc_minus_local_minutes / -60.0));
}

std::int16_t ReadLocalOffsetHours() {
  std::int16_t minutes = 0;
  QueueRead(kOffsetUtcMinusLocal, 2, &minutes, &g_link_result);
  ProcessRequests(&g_link_result);
  return LocalOffsetHoursFromMinutes(minutes);
}

void FormatClockLine(char* out, std::size_t out_size) {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::int16_t utc_minus_local_minutes = 0;
  std::int16_t year = 0;
  std::int16_t day_of_year = 0;
  QueueRead(kOffsetLocalHour, 1, &hour, &g_link_result);
  QueueRead(kOffsetLocalMinute, 1, &minute, &g_link_result);
  QueueRead(kOffsetUtcMinusLocal, 2, &utc_minus_local_minutes, &g_link_result);
  QueueRead(kOffsetYear, 2, &year, &g_link_result);
  QueueRead(kOffsetDayOfYear, 2, &day_of_year, &g_link_result);
  // All five values come from one exchange, so the hour, the offset and the date are not gathered
  // by separate requests.
  ProcessRequests(&g_link_result);
  const int offset_hours = LocalOffsetHoursFromMinutes(utc_minus_local_minutes);
  FormatText(out, out_size, "%s %02d:%02d GMT%+d", ThreeLetterWeekday(WeekdayOfDate(year, day_of_year)), hour,
             minute, offset_hours);
}

// The result can lie before or after now. With now 78.5, code 6 (24 hours) and time13 4096, the
// period starts at 72 and the result is 72 + 12 = 84.0. The caller passes time13 without its
// period bits, since only the code is masked here.
float ScheduleTimeToWeekTime(std::uint16_t time13, std::uint16_t period_code, WeekTime now) {
  const std::uint16_t period = RepeatPeriods[period_code & 7];
  return TimeInPeriod(time13, period, PeriodStart(period, now));
}

int InFirstHalf(std::int16_t start, std::int16_t end, std::int16_t t) {
  std::int32_t e = end;
  std::int32_t u = t;
  // Unrolls the circle so that end and t both lie after start. For start 8000, end 200 and t 100,
  // e is 8392 and u is 8292: 292 units gone, 100 left, so the answer is 0.
  if (start >= e) e += kPeriodUnits;
  if (u <= start) u += kPeriodUnits;
  return (u - start) < (e - u) ? 1 : 0;
}

int PastHalfway(WeekTime arrival, WeekTime departure, WeekTime now) {
  float a = arrival;
  float b = departure;
  const float t = now;
  // For a departure at 167, an arrival at 3 and now 1, the departure moves to -1. Both distances
  // are then 2, and a tie counts as past the middle. One shift of a week is enough while all three
  // times lie in the normal week range.
  if (t - a > kHalfWeek) a = a + kHoursPerWeek;
  if (t - b > kHalfWeek) b = b + kHoursPerWeek;
  if (a - t > kHalfWeek) a = a - kHoursPerWeek;
  if (b - t > kHalfWeek) b = b - kHoursPerWeek;
  return (a - t) <= (t - b) ? 1 : 0;
}

}  // namespace gantrel
