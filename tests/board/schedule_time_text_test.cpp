// The clock texts of scheduled times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/board.h"

namespace gantrel {
namespace {

// Times are hours counted from Sunday 00:00, and the offset is added to both t and now before
// their days are compared. A time on another weekday than now gets the day's two letters,
// otherwise two blanks. With t 10.5, offset 2 and now 100 the sums are 12.5, a Sunday, and 102, a
// Thursday, so the text is "12:31 Su".
TEST(FormatScheduleTime, ShowsTheLocalTimeTheMinuteAfterAndTheWeekdayOfAnotherDay) {
  const struct {
    const char* name;
    float t;
    std::int16_t offset;
    float now;
    const char* text;
  } cases[] = {
      {"same day, the minute after the one begun", 10.25f, 0, 10.0f, "10:16   "},
      {"on the hour", 12.0f, 0, 11.0f, "12:01   "},
      {"offset moves time and now to other days", 10.5f, 2, 100.0f, "12:31 Su"},
      {"a wrap past the end of the week", 167.5f, 1, 100.0f, "00:31 Su"},
      {"the same wrap on now's day", 167.5f, 1, 167.5f, "00:31   "},
      {"a wrap before the start of the week", 0.5f, -3, 50.0f, "21:31 Sa"},
      {"a time of next week from the reader", 170.0f, 0, 1.0f, "02:01   "},
      {"Wednesday", 80.0f, 0, 0.0f, "08:01 We"},
      {"Tuesday from now on Monday", 50.0f, 0, 30.0f, "02:01 Tu"},
      {"minute 59 carries into the next hour", 10.0f + 59.5f / 60.0f, 0, 10.0f, "11:00   "},
      {"23:59 becomes 00:00 of the next day", 23.0f + 59.5f / 60.0f, 0, 60.0f, "00:00 Mo"},
      {"23:59 seen on the next day", 23.0f + 59.5f / 60.0f, 0, 30.0f, "00:00   "},
      {"23:59 seen earlier on its own day", 23.0f + 59.5f / 60.0f, 0, 1.0f, "00:00 Mo"},
      {"Saturday's last minute is Sunday 00:00", 167.0f + 59.5f / 60.0f, 0, 100.0f, "00:00 Su"},
      {"Saturday's last minute seen on Sunday", 167.0f + 59.5f / 60.0f, 0, 2.0f, "00:00   "},
      {"the last minute of a local day", 22.0f + 59.5f / 60.0f, 1, 60.0f, "00:00 Mo"},
      {"a departure just before now's day", 47.9f, 0, 50.0f, "23:55 Mo"},
      {"a stray offset still names a weekday", 10.0f, 500, 0.0f, "06:01 Su"},
      {"a stray negative offset still names a weekday", 10.0f, -500, 100.0f, "14:01 Su"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char field[kTimeTextSize];
    // Filling with x makes sure that the blanks and the terminator were written by the call and
    // were not there before.
    std::memset(field, 'x', sizeof field);
    FormatScheduleTime(field, sizeof field, c.t, c.offset, c.now);
    EXPECT_EQ(std::string(field), c.text);
    EXPECT_EQ(std::strlen(field), kTimeTextLength);
  }
}

// The clock text by the sums that hold for any float, the way the board first made it:
// the hour from the fraction of the day, the day by a division in double.
std::string TextBySums(float t, float now) {
  static const char* const kWeekdays[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  // At most one week is taken off or added, so a stray offset can leave the value outside the
  // week: 510 becomes 342, which is day 14, and the remainder below turns that into Sunday.
  const auto wrap = [](float u) {
    if (u >= 168.0f) u -= 168.0f;
    if (u < 0.0f) u += 168.0f;
    return u;
  };
  // The remainder of a negative number is negative or zero in C++, so 7 is added before the second
  // remainder: day -10 gives -3, then 4, a Thursday.
  const auto weekday = [](std::int64_t day) { return static_cast<int>((day % 7 + 7) % 7); };
  t = wrap(t);
  const int today = weekday(static_cast<std::int64_t>(std::floor(static_cast<double>(wrap(now)) / 24.0)));
  int minute = static_cast<int>((t - std::floor(t)) * 60.0f);
  const float day_fraction = std::floor(t) / 24.0f;
  // The added half rounds to the nearest hour, since the fraction is inexact and a product just
  // below 8 would otherwise be cut to 7.
  int hour = static_cast<int>((day_fraction - std::floor(day_fraction)) * 24.0f + 0.5f);
  auto day = static_cast<std::int64_t>(std::floor(static_cast<double>(t) / 24.0));
  minute += 1;
  // The carry can run through all three values: 23:59 becomes minute 60, then hour 24, then 00:00
  // with the day one higher. The weekday is therefore compared after it.
  if (minute == 60) {
    minute = 0;
    hour += 1;
  }
  if (hour == 24) {
    hour = 0;
    day += 1;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d %.2s", hour % 100, minute % 100,
                weekday(day) == today ? "  " : kWeekdays[weekday(day)]);
  return text;
}

float FloatOfBits(std::uint32_t bits) {
  float t = 0.0f;
  std::memcpy(&t, &bits, sizeof t);
  return t;
}

// For floats from zero up, larger values have larger bit patterns, so counting through the
// patterns walks the floats in ascending order.
std::uint32_t BitsOfFloat(float t) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &t, sizeof bits);
  return bits;
}

// Every float from 0 to beyond a month of hours, taken at a stride through their bit
// patterns, and every float within a few steps of each minute's start up to a week and
// a half: the text is the one the sums give.
TEST(FormatScheduleTime, GivesTheTextOfTheSumsForEveryTimeInTheWeekAndBeyond) {
  const float now = 30.0f;  // a Monday
  const ScheduleClock clock = MakeScheduleClock(0, now);
  int checked = 0;
  int wrong = 0;
  const auto check = [&](float t) {
    char field[kTimeTextSize];
    FormatScheduleTime(field, sizeof field, t, clock);
    ++checked;
    if (TextBySums(t, now) != field && ++wrong <= 5) {
      ADD_FAILURE() << "t = " << t << " (bits " << BitsOfFloat(t) << "): " << field << " against "
                    << TextBySums(t, now);
    }
  };
  for (std::uint32_t bits = 0; bits <= BitsOfFloat(5000.0f); bits += 997) check(FloatOfBits(bits));
  for (int minute = 0; minute <= 250 * 60; ++minute) {
    const float start = static_cast<float>(minute) / 60.0f;
    float t = start;
    // Four steps down and nine checks cover the start and four floats on either side of it; at
    // minute 0 the steps down stay at 0, so no negative time is checked.
    for (int step = 0; step < 4; ++step) t = std::nextafter(t, 0.0f);
    for (int step = 0; step < 9; ++step, t = std::nextafter(t, 1e9f)) check(t);
  }
  EXPECT_GT(checked, 1000000);
  EXPECT_EQ(wrong, 0);
}

// Six bytes hold five characters and the terminator, so the weekday of the full text "08:01 We" is
// dropped.
TEST(FormatScheduleTime, CutsToTheFieldItIsGiven) {
  char field[6];
  FormatScheduleTime(field, sizeof field, 80.0f, 0, 0.0f);
  EXPECT_STREQ(field, "08:01");
}

}  // namespace
}  // namespace gantrel
