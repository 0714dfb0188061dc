// The simulator clock: advancing across midnight and years, local time from the
// offset, and the offsets it fills in.
#include "sim/sim_clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sim/offset_server.h"

namespace gantrel {
namespace {

// year/day hh:mm:ss local hh:mm, as the offsets and the clock give them.
std::string Show(const sim::SimClock& clock) {
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d %02d:%02d:%02d local %02d:%02d", clock.year(), clock.day(),
                clock.utc_hour(), clock.utc_minute(), clock.utc_second(), clock.local_hour(),
                clock.local_minute());
  return text;
}

// Local time is UTC minus the offset in minutes: 23:30 with -60 gives 00:30, and 00:15 with 300
// gives 19:15. The year and day shown are those of UTC, so they do not move when local time falls
// on another date.
TEST(SimClockTest, AdvancesAcrossMidnightAndTheYearAndKeepsLocalTimeByTheOffset) {
  const struct {
    const char* name;
    int year, day, hour, minute, offset;
    // 64 bits because the longest row needs them: 731 days, the 365 of 2003 and the 366 of 2004,
    // come to 63,158,400,000 ms.
    std::uint64_t advance_ms;
    const char* after;
  } cases[] = {
      {"within the hour", 2004, 1, 10, 30, 0, 90000, "2004/1 10:31:30 local 10:31"},
      {"milliseconds add up", 2004, 1, 10, 30, 0, 999, "2004/1 10:30:00 local 10:30"},
      {"past midnight", 2004, 100, 23, 59, 0, 60000, "2004/101 00:00:00 local 00:00"},
      {"into a leap day", 2004, 59, 23, 0, 0, 3600000, "2004/60 00:00:00 local 00:00"},
      {"a leap year's last day", 2004, 365, 12, 0, 0, 86400000, "2004/366 12:00:00 local 12:00"},
      {"out of a leap year", 2004, 366, 23, 59, 0, 60000, "2005/1 00:00:00 local 00:00"},
      {"out of a common year", 2003, 365, 23, 59, 0, 60000, "2004/1 00:00:00 local 00:00"},
      {"1900 is not leap", 1900, 365, 0, 0, 0, 86400000, "1901/1 00:00:00 local 00:00"},
      {"2000 is leap", 2000, 365, 0, 0, 0, 86400000, "2000/366 00:00:00 local 00:00"},
      {"over two years", 2003, 1, 0, 0, 0, 731ULL * 86400000, "2005/1 00:00:00 local 00:00"},
      {"east of Greenwich", 2004, 1, 23, 30, -60, 0, "2004/1 23:30:00 local 00:30"},
      {"west of Greenwich", 2004, 1, 0, 15, 300, 0, "2004/1 00:15:00 local 19:15"},
      {"half an hour ahead", 2004, 1, 10, 0, -330, 0, "2004/1 10:00:00 local 15:30"},
      {"a day behind by the most", 2004, 1, 10, 0, 1440, 0, "2004/1 10:00:00 local 10:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimClock clock;
    // Set takes no seconds and starts the minute at 0, so 90,000 ms lead from 10:30 to 10:31:30,
    // while 999 ms do not show yet.
    clock.Set(c.year, c.day, c.hour, c.minute, c.offset);
    clock.Advance(c.advance_ms);
    EXPECT_EQ(Show(clock), c.after);
  }
}

TEST(SimClockTest, StoresDateTimesAndOffsetInTheirEncodings) {
  sim::OffsetServer server;
  sim::SimClock clock;
  clock.Set(2004, 366, 23, 45, -90);
  clock.StoreInto(server);
  // Local time sits at 0x238 and 0x239, here 01:15 from 23:45 and -90, and UTC at 0x23B and 0x23C.
  // Day 366 at 0x23E stays the UTC day although local time is already past midnight.
  const struct {
    std::uint32_t offset;
    std::uint32_t size;
    std::int32_t value;
  } cases[] = {
      {0x238, 1, 1},   {0x239, 1, 15},   {0x23B, 1, 23},  {0x23C, 1, 45},
      {0x23E, 2, 366}, {0x240, 2, 2004}, {0x246, 2, -90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    if (c.size == 1) {
      std::uint8_t value = 0xFF;
      server.Load(c.offset, &value, 1);
      EXPECT_EQ(value, c.value);
    } else {
      // Signed, so that the offset -90 reads back as itself. The starting value matches no row, so
      // a load that wrote nothing would fail.
      std::int16_t value = 0x7FFF;
      server.Load(c.offset, &value, 2);
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace
}  // namespace gantrel
