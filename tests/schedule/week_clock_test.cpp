#include "schedule/week_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/link_fixture.h"

namespace gantrel {
namespace {

TEST(WeekdayOfDate, GivesTheGregorianWeekdayForEveryYearAndDay) {
  const struct {
    std::int32_t year;
    std::int32_t day;
    int weekday;
  } cases[] = {
      {2004, 1, 4},     // 1 January 2004, a Thursday
      {2004, 60, 0},    // 29 February 2004, a Sunday: 2004 is a leap year
      {2003, 60, 6},    // 1 March 2003, a Saturday
      {2004, 365, 4},   // 30 December 2004
      {2004, 366, 5},   // 31 December 2004
      {2000, 60, 2},    // 29 February 2000: divisible by 400, a leap year
      {1900, 60, 4},    // 1 March 1900: divisible by 100, not a leap year
      {2100, 60, 1},    // 1 March 2100, not a leap year
      {1969, 365, 3},   // before the range of the C library's clock
      {2038, 100, 6},   // after it
      {1, 1, 1},        // 1 January of year 1 (proleptic), a Monday
      {2004, 0, 3},     // day 0: 31 December 2003
      {2003, 366, 4},   // one past the end of a common year: 1 January 2004
      {0, 0, 5},        // what a server that delivered nothing gives
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + " day " + std::to_string(c.day));
    EXPECT_EQ(WeekdayOfDate(c.year, c.day), c.weekday);
  }
}

TEST(WeekdayOfDate, StaysWithinTheSevenDaysForExtremeNumbers) {
  const std::int32_t extremes[] = {INT32_MIN, -1, 0, 1, INT32_MAX};
  for (std::int32_t year : extremes) {
    for (std::int32_t day : extremes) {
      const int weekday = WeekdayOfDate(year, day);
      EXPECT_GE(weekday, 0);
      EXPECT_LE(weekday, 6);
    }
  }
}

TEST(WeekdayNames, HoldTheSevenRecordsByteForByte) {
  const char* const expected[7][3] = {
      {"Su", "Sun", "Sunday"},   {"Mo", "Mon", "Monday"},   {"Tu", "Tue", "Tuesday"},
      {"We", "Wed", "Wedensday"}, {"Th", "Thu", "Thursday"}, {"Fr", "Fri", "Friday"},
      {"Sa", "Sat", "Saturday"},
  };
  static_assert(sizeof(WeekdayNames) == 7 * 17);
  for (int day = 0; day < 7; ++day) {
    SCOPED_TRACE(day);
    char record[17] = {};
    std::memcpy(record, expected[day][0], 2);
    std::memcpy(record + 3, expected[day][1], 3);
    std::memcpy(record + 7, expected[day][2], std::strlen(expected[day][2]));
    EXPECT_EQ(std::memcmp(WeekdayNames[day].record, record, 17), 0);
    EXPECT_STREQ(TwoLetterWeekday(day), expected[day][0]);
    EXPECT_STREQ(ThreeLetterWeekday(day), expected[day][1]);
  }
}

TEST(RepeatPeriods, AreTheEightPeriodsInHours) {
  const std::uint16_t expected[8] = {1, 2, 4, 6, 8, 12, 24, 168};
  for (int code = 0; code < 8; ++code) EXPECT_EQ(RepeatPeriods[code], expected[code]);
}

TEST(ScheduleTimeToWeekTime, PlacesTheTimeInThePeriodThatHoldsNow) {
  const struct {
    std::uint16_t time13;
    std::uint16_t code;
    float now;
    float expected;
  } cases[] = {
      {4096, 6, 50.5f, 60.0f},   // 12:00 daily, now Tuesday 02:30: Tuesday 12:00
      {4096, 7, 50.5f, 84.0f},   // weekly: straight to its place in the week
      {0, 0, 50.5f, 50.0f},      // hourly: the start of the current hour
      {6144, 6, 167.9f, 162.0f}, // 18:00 on Saturday
      {1024, 7, 0.0f, 21.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_FLOAT_EQ(ScheduleTimeToWeekTime(c.time13, c.code, c.now), c.expected);
  }
}

TEST(InScheduleWindow, IncludesBothEndsAndWrapsPastTheEndOfThePeriod) {
  const struct {
    std::int16_t start, end, t;
    int expected;
  } cases[] = {
      {100, 200, 200, 1}, {100, 200, 100, 1}, {100, 200, 99, 0}, {100, 200, 201, 0},
      {8000, 100, 8192, 1},  // the upper bound of a wrapped window is 8192
      {8000, 100, 8191, 1}, {8000, 100, 0, 1}, {8000, 100, 100, 1},
      {8000, 100, 4000, 0}, {8000, 100, 101, 0},
      {5, 5, 0, 1}, {5, 5, 4, 1}, {5, 5, 6, 1}, {5, 5, 8192, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.end) + "," + std::to_string(c.t));
    EXPECT_EQ(InScheduleWindow(c.start, c.end, c.t), c.expected);
  }
}

TEST(InFirstHalf, IsStrictAndCountsTheStartAsAWholePeriodOn) {
  const struct {
    std::int16_t start, end, t;
    int expected;
  } cases[] = {
      {100, 200, 149, 1},
      {100, 200, 150, 0},
      {100, 200, 100, 0},
      {8000, 100, 10, 0},    // t becomes 8202, end 8292: 202 < 90 fails
      {8000, 100, 8040, 1},
      {100, 100, 101, 1},    // start = end: the window is the whole period
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.end) + "," + std::to_string(c.t));
    EXPECT_EQ(InFirstHalf(c.start, c.end, c.t), c.expected);
  }
}

TEST(PastHalfway, BringsBothTimesWithinHalfAWeekAndGivesTiesToPast) {
  const struct {
    float arrival, departure, now;
    int expected;
  } cases[] = {
      {10.0f, 160.0f, 2.0f, 1},   // departure Saturday 16:00 becomes -8: 8 <= 10
      {10.0f, 160.0f, 1.0f, 1},   // 9 <= 9, a tie
      {10.0f, 160.0f, 0.5f, 0},   // 9.5 <= 8.5 fails
      {39.0f, 36.0f, 37.0f, 0},
      {39.0f, 36.0f, 37.5f, 1},
      {2.0f, 166.0f, 167.0f, 0},  // the arrival moves to 170 across the week's end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.arrival) + "," + std::to_string(c.departure) + "," + std::to_string(c.now));
    EXPECT_EQ(PastHalfway(c.arrival, c.departure, c.now), c.expected);
  }
}

using SimulatorTimeTest = testing::LinkTest;

TEST_F(SimulatorTimeTest, ReadsTheDateAndUtcTimeAsAWeekTimeInOneExchange) {
  SetClock(2004, 1, 10, 30);
  const std::uint32_t blocks = server_.blocks_served();
  EXPECT_FLOAT_EQ(ReadSimWeekTime(), 106.5f);  // Thursday: 4 x 24 + 10 + 0.5
  EXPECT_EQ(server_.blocks_served(), blocks + 1);
}

TEST_F(SimulatorTimeTest, LocalOffsetIsTruncatedTowardZero) {
  const struct {
    std::int16_t minutes;
    std::int16_t hours;
  } cases[] = {{-330, 5}, {330, -5}, {210, -3}, {0, 0}, {-60, 1}, {300, -5}, {-32768, 546}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minutes);
    server_.StoreI16(0x246, c.minutes);
    EXPECT_EQ(ReadLocalOffsetHours(), c.hours);
  }
}

TEST_F(SimulatorTimeTest, AServerThatDeliversNothingLeavesZeros) {
  SetClock(2004, 100, 12, 0, -120);
  server_.set_deliver_nothing(true);
  // Year 0, day 0 is a Friday: 5 x 24.
  EXPECT_FLOAT_EQ(ReadSimWeekTime(), 120.0f);
  EXPECT_EQ(ReadLocalOffsetHours(), 0);
}

}  // namespace
}  // namespace gantrel
