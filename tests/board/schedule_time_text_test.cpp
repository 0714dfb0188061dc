// The clock texts of scheduled times.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"

namespace gantrel {
namespace {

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
    std::memset(field, 'x', sizeof field);
    FormatScheduleTime(field, sizeof field, c.t, c.offset, c.now);
    EXPECT_EQ(std::string(field), c.text);
    EXPECT_EQ(std::strlen(field), kTimeTextLength);
  }
}

TEST(FormatScheduleTime, CutsToTheFieldItIsGiven) {
  char field[6];
  FormatScheduleTime(field, sizeof field, 80.0f, 0, 0.0f);
  EXPECT_STREQ(field, "08:01");
}

}  // namespace
}  // namespace gantrel
