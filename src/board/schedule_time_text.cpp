// The clock text of a scheduled time in the simulator's local time: "HH:MM", a blank,
// and the two-letter weekday when the time shown falls on another day than now.
#include <cmath>
#include <cstring>

#include "board/board.h"
#include "common/numeric.h"
#include "common/text.h"
#include "common/text_builder.h"

namespace gantrel {
namespace {

constexpr float kHoursPerDay = 24.0f;
constexpr float kMinutesPerHour = 60.0f;
constexpr std::int32_t kMinutesInHour = 60;
constexpr std::int32_t kHoursInDay = 24;
constexpr std::int64_t kDaysInWeek = 7;
constexpr char kSameDaySuffix[] = "  ";
// Below this many hours a float's whole part is exact and its hour of the day, taken
// from a float division by 24, still lands on the whole hour.
constexpr float kWholeHoursExactBelow = 4096.0f;

// Brings a local time back into the week by at most one week each way.
float WrapOnce(float t) {
  if (t >= kHoursPerWeek) t -= kHoursPerWeek;
  if (t < 0.0f) t += kHoursPerWeek;
  return t;
}

std::int64_t DayOf(float t) { return TruncateToInt64(std::floor(static_cast<double>(t) / 24.0)); }

int WeekdayOfDay(std::int64_t day) {
  if (day >= 0) return static_cast<int>(day % kDaysInWeek);  // a day of the week, as nearly every one is
  return static_cast<int>((day % kDaysInWeek + kDaysInWeek) % kDaysInWeek);
}

}  // namespace

ScheduleClock MakeScheduleClock(std::int16_t local_offset_hours, WeekTime now) {
  ScheduleClock clock;
  clock.offset_hours = static_cast<float>(local_offset_hours);
  clock.today = WeekdayOfDay(DayOf(WrapOnce(now + clock.offset_hours)));
  return clock;
}

void FormatScheduleTime(char* out, std::size_t out_size, WeekTime t, std::int16_t local_offset_hours,
                        WeekTime now) {
  FormatScheduleTime(out, out_size, t, MakeScheduleClock(local_offset_hours, now));
}

void FormatScheduleTime(char* out, std::size_t out_size, WeekTime t, const ScheduleClock& clock) {
  t = WrapOnce(t + clock.offset_hours);

  std::int32_t minute = 0;
  std::int32_t hour = 0;
  std::int64_t day = 0;
  if (t >= 0.0f && t < kWholeHoursExactBelow) {
    // A time in the week, as nearly every one is once wrapped: its whole hours are an
    // integer, whose remainder and quotient by 24 are the hour and the day the sums
    // below give, and the minute is the same sum on the same fraction.
    const std::int32_t whole = static_cast<std::int32_t>(t);
    minute = TruncateToInt32(static_cast<double>((t - static_cast<float>(whole)) * kMinutesPerHour));
    hour = whole % kHoursInDay;
    day = whole / kHoursInDay;
  } else {
    minute = TruncateToInt32(static_cast<double>((t - std::floor(t)) * kMinutesPerHour));
    // The hour comes from the fraction of the day, with half an hour added so that a
    // float a hair below the whole hour still gives that hour.
    const float day_fraction = std::floor(t) / kHoursPerDay;
    hour = TruncateToInt32(static_cast<double>((day_fraction - std::floor(day_fraction)) * kHoursPerDay + 0.5f));
    day = DayOf(t);
  }

  // The board has always shown the minute after the one that has begun. A time in the
  // last minute of a day is shown as 00:00 of the next day, weekday included: traffic
  // files store a midnight written in a flight plan just before it, and a flight at
  // Monday 00:00 must not read as Sunday's.
  minute += 1;
  if (minute == kMinutesInHour) {
    minute = 0;
    hour += 1;
  }
  if (hour == kHoursInDay) {
    hour = 0;
    day += 1;
  }

  // A leg's times lie within a week or so of now and the local offset within a day, so
  // one wrap brings them into the week; a stray value still names a weekday. Days are
  // compared as weekdays, as Saturday's last minute shows as Sunday 00:00.
  const int weekday = WeekdayOfDay(day);
  const char* suffix = weekday == clock.today ? kSameDaySuffix : TwoLetterWeekday(weekday);

  // "%.2d:%.2d %.2s", kept to its first kTimeTextLength characters. Every time of a
  // leg has two digits in each place and goes into a field that holds it whole.
  if (out_size > kTimeTextLength && hour >= 0 && hour < 100 && minute >= 0 && minute < 100) {
    PutTwoDigits(out, static_cast<std::uint32_t>(hour));
    out[2] = ':';
    PutTwoDigits(out + 3, static_cast<std::uint32_t>(minute));
    out[5] = ' ';
    std::size_t length = 6;
    for (std::size_t i = 0; i < 2 && suffix[i] != '\0'; ++i) out[length++] = suffix[i];
    out[length] = '\0';
    return;
  }
  TextBuilder text = StartText(out, out_size < kTimeTextLength + 1 ? out_size : kTimeTextLength + 1);
  PutDecimal(&text, hour, 0, 2);
  PutChar(&text, ':');
  PutDecimal(&text, minute, 0, 2);
  PutChar(&text, ' ');
  PutText(&text, suffix, 2);
  EndText(&text);
}

void FormatScheduleTime(char* field, WeekTime t, const ScheduleClock& clock, TimeTextMemo* memo) {
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof t);
  std::memcpy(&bits, &t, sizeof bits);
  constexpr std::uint32_t kGoldenRatio = 2654435761u;
  constexpr int kSlotBits = 7;
  static_assert(kTimeTextMemoSlots == std::size_t{1} << kSlotBits);
  const std::size_t slot = (bits * kGoldenRatio) >> (32 - kSlotBits);
  char* text = memo->texts[slot];
  if (!memo->used[slot] || memo->times[slot] != bits) {
    std::memset(text, 0, kTimeTextSize);
    FormatScheduleTime(text, kTimeTextSize, t, clock);
    memo->times[slot] = bits;
    memo->used[slot] = true;
  }
  std::memcpy(field, text, kTimeTextSize);
}

}  // namespace gantrel
