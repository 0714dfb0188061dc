// The simulator's week clock. Every scheduled time is a WeekTime: hours since Sunday
// 00:00 UTC as a float, normally in [0, 168). Schedule files pack their times in 16
// bits: 13 bits of time in 1/8192 of a repeat period and a 3-bit period code.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "host/offset_table.h"

namespace gantrel {

using WeekTime = float;

constexpr float kHoursPerWeek = 168.0f;
constexpr float kHalfWeek = 84.0f;
constexpr std::int32_t kPeriodUnits = 0x2000;  // 8192 units to a repeat period
constexpr std::uint16_t kTimeMask = 0x1FFF;
constexpr int kPeriodCodeShift = 13;
constexpr std::uint16_t kWeeklyPeriodCode = 7;

// A schedule file's packed time word.
using ScheduleTimeWord = std::uint16_t;

// Repeat period in hours by period code.
extern const std::uint16_t RepeatPeriods[8];

// Seven records of 17 bytes, Sunday first: the two-letter name at byte 0, the
// three-letter name at byte 3 and the full name at byte 7, each NUL-terminated.
struct WeekdayName {
  char record[17];
};
extern const WeekdayName WeekdayNames[7];
const char* TwoLetterWeekday(int weekday);
const char* ThreeLetterWeekday(int weekday);

// The weekday, 0 Sunday to 6 Saturday, of day `day_of_year` (1 = 1 January) of a
// Gregorian year. Days outside the year count on into the neighbouring years (day 0 is
// 31 December of the year before), so every pair of numbers gives one of the seven.
int WeekdayOfDate(std::int32_t year, std::int32_t day_of_year);

// The simulator's date and UTC time as a WeekTime, in one offset-server exchange. A
// read that does not arrive leaves its value 0.
WeekTime ReadSimWeekTime();

// The simulator's local offset in whole hours, local = UTC + result; truncated, so a
// half-hour offset loses its half hour. 0 when the read does not arrive.
std::int16_t ReadLocalOffsetHours();

// The clock line of the simulator's local time: "%s %02d:%02d GMT%+d" of the
// three-letter weekday, hour, minute and whole-hour offset ("Thu 09:42 GMT+1"), in one
// offset-server exchange. out holds at least kClockLineSize bytes.
constexpr std::size_t kClockLineSize = 32;
void FormatClockLine(char* out, std::size_t out_size);

// UTC minus local time, in minutes, as a number of hours to add to UTC.
std::int16_t LocalOffsetHoursFromMinutes(std::int16_t utc_minus_local_minutes);

// The WeekTime at which a 13-bit time falls in the repeat period that contains now.
float ScheduleTimeToWeekTime(std::uint16_t time13, std::uint16_t period_code, WeekTime now);
// The same in two steps, for a reader that places several times in one period: where
// the period of `period_hours` that contains now starts, then a time in it.
inline float PeriodStart(std::uint16_t period_hours, WeekTime now) {
  const float hours = static_cast<float>(period_hours);
  return std::floor(now / hours) * hours;
}
inline float TimeInPeriod(std::uint16_t time13, std::uint16_t period_hours, float period_start) {
  const std::int32_t units = static_cast<std::int32_t>(time13) * period_hours;
  return period_start + static_cast<float>(units / 8192.0);
}

// 1 when t lies in the window from start to end on the 8192-unit circle. A window
// whose start is not below its end runs over the end of the period: t may then lie
// from start up to 8192 (inclusive) or from 0 up to end. Inline: the reader asks it of
// every leg it passes.
inline int InScheduleWindow(std::int16_t start, std::int16_t end, std::int16_t t) {
  if (start < end) return (start <= t && t <= end) ? 1 : 0;
  return ((start <= t && t <= kPeriodUnits) || (0 <= t && t <= end)) ? 1 : 0;
}

// 1 when t lies strictly nearer to start than to end, going forward from start; a t
// equal to start counts as one whole period on.
int InFirstHalf(std::int16_t start, std::int16_t end, std::int16_t t);

// 1 when now is at or past the middle between departure and arrival, each first
// brought within half a week of now.
int PastHalfway(WeekTime arrival, WeekTime departure, WeekTime now);

}  // namespace gantrel
