// Listings of traffic files, whole and broken.
#include "tools/traffic/traffic_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/traffic/traffic_plan.h"

namespace gantrel::traffic {
namespace {

// Three aircraft: two daily legs, one weekly leg, and one daily leg.
TrafficPlan ThreeAircraft() {
  TrafficPlan plan;
  AircraftPlan first;
  first.legs = {MakeLeg("EGLL", 0xC800, 0xCC00, 101, 350), MakeLeg("LFPG", 0xD000, 0xD400, 102, 310)};
  AircraftPlan second;
  second.ifr = false;
  second.legs = {MakeLeg("EDDM", 0xF000, 0xF400, 7, 45)};
  AircraftPlan third;
  third.legs = {MakeLeg("KJFK", 0xC000, 0xC400, 9, 390)};
  plan.aircraft = {first, second, third};
  return plan;
}

const char* const kFirst =
    "index 1: IFR, 24HR, 2 legs\n"
    "  leg 1: EGLL departs 06:00 arrives 09:00 flight 101 FL350\n"
    "  leg 2: LFPG departs 12:00 arrives 15:00 flight 102 FL310\n";
const char* const kSecond =
    "index 2: VFR, WEEK, 1 leg\n"
    "  leg 1: EDDM departs 3/12:00 arrives 4/09:00 flight 7 FL045\n";
const char* const kThird =
    "index 3: IFR, 24HR, 1 leg\n"
    "  leg 1: KJFK departs 00:00 arrives 03:00 flight 9 FL390\n";

TEST(ListTraffic, ShowsEveryAircraftByIndexWithItsLegs) {
  std::string listing;
  std::string error;
  EXPECT_TRUE(ListTraffic(BuildTrafficBytes(ThreeAircraft()), &listing, &error)) << error;
  EXPECT_EQ(listing, std::string("aircraft 3\n") + kFirst + kSecond + kThird);
}

TEST(ListTraffic, ShowsATimeInAnotherPeriodThanItsPlanWithThatPeriod) {
  TrafficPlan plan;
  AircraftPlan aircraft;
  aircraft.legs = {MakeLeg("AB", 0xB000, 0xC400, 1, 2), MakeLeg("C\x01", 0xC800, 0xCC00, 3, 4),
                   MakeLeg("", 0xD000, 0xE000, 5, 6)};
  plan.aircraft = {aircraft};
  std::string listing;
  std::string error;
  EXPECT_TRUE(ListTraffic(BuildTrafficBytes(plan), &listing, &error)) << error;
  EXPECT_EQ(listing,
            "aircraft 1\n"
            "index 1: IFR, 24HR, 3 legs\n"
            "  leg 1: AB departs 06:00(12HR) arrives 03:00 flight 1 FL002\n"
            "  leg 2: C? departs 06:00 arrives 09:00 flight 3 FL004\n"
            "  leg 3: - departs 12:00 arrives 0/00:00(WEEK) flight 5 FL006\n");
}

TEST(ListTraffic, SaysWhyEachAircraftTheReaderCannotUseIsUnreadable) {
  traffic::TrafficLayout layout;
  const std::vector<std::uint8_t> whole = BuildTrafficBytes(ThreeAircraft(), {}, &layout);
  const auto size = static_cast<std::uint32_t>(whole.size());
  char second_at[16];
  std::snprintf(second_at, sizeof second_at, "0x%08X", layout.plan_offsets[1]);
  char past_end[16];
  std::snprintf(past_end, sizeof past_end, "0x%08X", size + 4);

  struct Case {
    const char* name;
    RawOverrides overrides;
    std::string listing;
    std::string error;
  };
  std::vector<Case> cases;
  {
    RawOverrides o;
    o.plan_offset[2] = size + 4;
    const std::string problem =
        std::string("index 2: the flight plan at ") + past_end + " lies past the end of the file";
    cases.push_back({"an entry pointing past the end", o,
                     std::string("aircraft 3\n") + kFirst + problem + "\n" + kThird, problem});
  }
  {
    RawOverrides o;
    o.record_length[2] = 30;
    const std::string problem =
        std::string("index 2: the flight plan at ") + second_at + " has no legs (record length 30)";
    cases.push_back({"a record without a whole leg", o,
                     std::string("aircraft 3\n") + kFirst + problem + "\n" + kThird, problem});
  }
  {
    RawOverrides o;
    o.record_length[2] = 0xFFFFFFFF;
    const std::string problem = std::string("index 2: the flight plan at ") + second_at +
                                " announces 357913939 legs, more than the file holds";
    cases.push_back({"a record announcing more legs than the file holds", o,
                     std::string("aircraft 3\n") + kFirst + problem + "\n" + kThird, problem});
  }
  {
    RawOverrides o;
    o.table_offset = size;
    o.size = size + 8;
    const std::string problem = "index 1 to 3: the table entries lie past the end of the file";
    cases.push_back({"the table past the end", o, "aircraft 3\n" + problem + "\n", problem});
  }
  {
    RawOverrides o;
    o.aircraft_count = 0xFFFFFFFF;
    o.table_offset = size - 16;
    const std::string problem = "index 1 to 4294967294: the table entries lie past the end of the file";
    // The one entry that fits is the last 8 bytes of the file, the flight word of
    // KJFK's leg (390 | 9 << 10) as the offset of index 4294967295's plan.
    cases.push_back({"a count far beyond the table", o,
                     "aircraft 4294967295\n" + problem +
                         "\nindex 4294967295: the flight plan at 0x00002586 lies past the end of the file\n",
                     problem});
  }
  {
    RawOverrides o;
    o.size = 0xE7;
    cases.push_back({"a file shorter than its header", o, "",
                     "the file holds 231 bytes, fewer than the 232 of its header"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string listing = "old";
    std::string error;
    EXPECT_FALSE(ListTraffic(BuildTrafficBytes(ThreeAircraft(), c.overrides), &listing, &error));
    EXPECT_EQ(listing, c.listing);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace gantrel::traffic
