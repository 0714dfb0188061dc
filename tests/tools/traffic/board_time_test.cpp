// The times of the flight plan texts as the gauge shows them: each text compiled to a
// time word, the word turned into a week time and the week time into the board's text by
// the module's own code, for every minute of a day and of a week.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/board.h"
#include "schedule/week_clock.h"
#include "tools/traffic/traffic_plan.h"
#include "tools/traffic/traffic_text.h"

namespace gantrel::traffic {
namespace {

constexpr int kMinutesPerDay = 1440;
constexpr int kMinutesPerWeek = 7 * kMinutesPerDay;

// The module's time text for a time word of the text, at now and with the local offset.
std::string ShownText(const std::string& text, std::uint16_t period_code, float now, std::int16_t offset) {
  std::uint16_t word = 0;
  std::string problem;
  EXPECT_TRUE(ParseTimeText(text, period_code, &word, &problem)) << problem;
  const float t = ScheduleTimeToWeekTime(TimeUnitsOf(word), PeriodCodeOf(word), now);
  char shown[16];
  FormatScheduleTime(shown, sizeof shown, t, offset, now);
  return shown;
}

// The minute of the day the board shows for a time word of the text, read back from the
// module's time text.
int ShownMinute(const std::string& text, std::uint16_t period_code, float now, std::int16_t offset) {
  const std::string shown = ShownText(text, period_code, now, offset);
  int hours = -1;
  int minutes = -1;
  EXPECT_EQ(std::sscanf(shown.c_str(), "%2d:%2d", &hours, &minutes), 2) << shown;
  return hours * 60 + minutes;
}

std::string ClockText(int minute_of_day, int seconds) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", minute_of_day / 60, minute_of_day % 60, seconds);
  return text;
}

// In a daily plan the board shows every minute as written, at any time of the week, in
// any local time, whatever the seconds written after it.
TEST(BoardTime, ADailyPlanShowsEveryMinuteOfTheDayAsWritten) {
  const struct {
    float now;
    std::int16_t offset;
  } moments[] = {{0.0f, 0}, {34.5f, 1}, {95.25f, -5}, {167.99f, 13}, {120.0f, -12}};
  for (const auto& moment : moments) {
    SCOPED_TRACE("now " + std::to_string(moment.now) + ", offset " + std::to_string(moment.offset));
    int wrong = 0;
    for (int minute = 0; minute < kMinutesPerDay; ++minute) {
      const int expected = ((minute + moment.offset * 60) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
      for (const int seconds : {0, 59}) {
        const int shown = ShownMinute(ClockText(minute, seconds), 6, moment.now, moment.offset);
        if (shown != expected && ++wrong <= 3) {
          ADD_FAILURE() << ClockText(minute, seconds) << " shows " << ClockText(shown, 0).substr(0, 5);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// In a plan of less than a day a time of day lies within the period; its minute shows as
// written all the same.
TEST(BoardTime, APlanOfHoursShowsEveryMinuteAsWritten) {
  for (std::uint16_t code = 0; code < 6; ++code) {
    SCOPED_TRACE(PeriodName(code));
    int wrong = 0;
    for (int minute = 0; minute < kMinutesPerDay; ++minute) {
      const int shown = ShownMinute(ClockText(minute, 0), code, 50.5f, 0);
      if (shown % 60 != minute % 60 && ++wrong <= 3) {
        ADD_FAILURE() << ClockText(minute, 0) << " shows " << ClockText(shown, 0).substr(0, 5);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// A weekly unit is 73.8 seconds, longer than a minute: 8192 minutes of the week's 10080
// have a unit that the board shows as that minute. Each of those shows as written, and
// every other one as the minute before or after it, each with the weekday of the minute
// shown (a midnight shown as 23:59 is the day before's, a 23:59 shown as 00:00 the next
// day's).
TEST(BoardTime, AWeeklyPlanShowsEveryMinuteItCanAsWrittenAndTheRestAMinuteOff) {
  constexpr float kNow = 50.5f;  // Tuesday 02:30
  constexpr int kToday = 2;
  int off_by_one = 0;
  int further = 0;
  int wrong_day = 0;
  for (int minute = 0; minute < kMinutesPerWeek; ++minute) {
    const int of_day = minute % kMinutesPerDay;
    const std::string text =
        std::to_string(minute / kMinutesPerDay) + "/" + ClockText(of_day, 0).substr(0, 5);
    const std::string shown_text = ShownText(text, 7, kNow, 0);
    const int shown = ShownMinute(text, 7, kNow, 0);
    const int gap = ((shown - of_day) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
    int signed_gap = 0;
    if (gap == 1 || gap == kMinutesPerDay - 1) {
      ++off_by_one;
      signed_gap = gap == 1 ? 1 : -1;
    } else if (gap != 0 && ++further <= 3) {
      ADD_FAILURE() << text << " shows " << shown_text;
    }
    const int day = (minute + signed_gap + kMinutesPerWeek) / kMinutesPerDay % 7;
    const std::string suffix = shown_text.substr(6);
    const std::string expected = day == kToday ? "  " : TwoLetterWeekday(day);
    if (suffix != expected && ++wrong_day <= 3) {
      ADD_FAILURE() << text << " shows " << shown_text << ", not the weekday \"" << expected << "\"";
    }
  }
  EXPECT_EQ(further, 0);
  EXPECT_EQ(wrong_day, 0);
  EXPECT_EQ(off_by_one, kMinutesPerWeek - static_cast<int>(kUnitsPerPeriod));
}

}  // namespace
}  // namespace gantrel::traffic
