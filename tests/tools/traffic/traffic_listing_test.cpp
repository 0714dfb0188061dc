// Listings of traffic files, whole and broken.
#include "tools/traffic/traffic_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/traffic/traffic_plan.h"

namespace gantrel::traffic {
namespace {

// A time as the flight plan texts store it, so that the listing shows it as written.
std::uint16_t Daily(int hours, int minutes) { return PackBoardTime(6, hours * 3600 + minutes * 60); }

// Three aircraft: two daily legs, one weekly leg, and one daily leg.
TrafficPlan ThreeAircraft() {
  // Each record follows the table in this order: 46 bytes for the two legs, then 34 and 34 for the
  // single ones. With 232 bytes of header and four table entries of 8, the file comes to 378
  // bytes. The tests below take offsets from the built file, but the expected texts are tied to
  // these legs.
  TrafficPlan plan;
  AircraftPlan first;
  // A leg holds where it goes, not where it starts. The listing takes the start from the
  // destination of the leg before, and for the first leg from the last one, so this aircraft flies
  // LFPG to EGLL and back.
  first.legs = {MakeLeg("EGLL", Daily(6, 0), Daily(9, 0), 101, 350),
                MakeLeg("LFPG", Daily(12, 0), Daily(15, 0), 102, 310, /*touch_and_go=*/true)};
  AircraftPlan second;
  second.ifr = false;
  // The word 0xF000 has period code 7 in its top three bits and 4096 of 8192 units below them:
  // half a week, 3/12:00:00. A plan of one leg starts where it ends, hence EDDM to EDDM in the
  // listing.
  second.legs = {MakeLeg("EDDM", 0xF000, 0xF400, 7, 45)};
  AircraftPlan third;
  third.legs = {MakeLeg("KJFK", Daily(0, 0), Daily(3, 0), 9, 390)};
  plan.aircraft = {first, second, third};
  return plan;
}

// The expected text is kept per aircraft, so that a test of a broken file can put a problem line
// in place of one aircraft and still demand the others unchanged.
const char* const kFirst =
    "index 1: IFR, 24HR, 2 legs\n"
    "  leg 1: LFPG to EGLL, departs 06:00, arrives 09:00, flight 101, FL350\n"
    "  leg 2: EGLL to LFPG, departs 12:00, arrives 15:00, flight 102, FL310, TNG\n";
// A weekly unit is 73.8 seconds: the words at 3/12:00:00 and 4/09:00:00 show the minute after.
const char* const kSecond =
    "index 2: VFR, WEEK, 1 leg\n"
    "  leg 1: EDDM to EDDM, departs 3/12:01, arrives 4/09:01, flight 7, FL045\n";
const char* const kThird =
    "index 3: IFR, 24HR, 1 leg\n"
    "  leg 1: KJFK to KJFK, departs 00:00, arrives 03:00, flight 9, FL390\n";
constexpr char kHead[] = "aircraft 3 (times UTC, each minute as the board shows it)\n";

TEST(ListTraffic, ShowsEveryAircraftByIndexWithItsLegs) {
  std::string listing;
  std::string error;
  EXPECT_TRUE(ListTraffic(BuildTrafficBytes(ThreeAircraft()), &listing, &error)) << error;
  // The first piece is made a std::string because two character arrays cannot be joined with +;
  // the rest then append to it.
  EXPECT_EQ(listing, kHead + std::string(kFirst) + kSecond + kThird);
}

// A time in another period than its plan's carries that period; a time that no text
// gives (0xC800 is 06:00:00 itself, which the board shows as 06:01) carries what the file
// holds. A code's bytes that do not print are shown as '?', and an empty code as '-'.
TEST(ListTraffic, SaysWhatIsUnusualAboutATime) {
  // The first departure is a 12HR time and the last arrival a weekly one, with four daily times
  // between them. The plan is still listed as 24HR, so neither of the two outer times decides its
  // period.
  TrafficPlan plan;
  AircraftPlan aircraft;
  // 0xC800 is 2048 units of 10.546875 seconds, or 21600 seconds. The text 06:01 packs to a
  // different word, so the stored time is added. 0xE000 is shown as 0/00:01 without one, because
  // that text packs to 0xE000 again.
  aircraft.legs = {MakeLeg("AB", PackBoardTime(5, 6 * 3600), Daily(3, 0), 1, 2),
                   MakeLeg("C\x01", 0xC800, Daily(9, 0), 3, 4), MakeLeg("", Daily(12, 0), 0xE000, 5, 6)};
  plan.aircraft = {aircraft};
  std::string listing;
  std::string error;
  EXPECT_TRUE(ListTraffic(BuildTrafficBytes(plan), &listing, &error)) << error;
  EXPECT_EQ(listing,
            "aircraft 1 (times UTC, each minute as the board shows it)\n"
            "index 1: IFR, 24HR, 3 legs\n"
            "  leg 1: - to AB, departs 06:00(12HR), arrives 03:00, flight 1, FL002\n"
            "  leg 2: AB to C?, departs 06:01 (stored 06:00:00), arrives 09:00, flight 3, FL004\n"
            "  leg 3: C? to -, departs 12:00, arrives 0/00:01(WEEK), flight 5, FL006\n");
}

// Two kinds of failure are told apart here. A file whose header makes no sense gives no listing at
// all, while a broken aircraft costs only its own lines; both make ListTraffic return false.
TEST(ListTraffic, SaysWhyEachAircraftTheReaderCannotUseIsUnreadable) {
  traffic::TrafficLayout layout;
  const std::vector<std::uint8_t> whole = BuildTrafficBytes(ThreeAircraft(), {}, &layout);
  const auto size = static_cast<std::uint32_t>(whole.size());
  char second_at[16];
  // The layout counts its plan offsets from 0 but the overrides are keyed by the index counted
  // from 1, so plan_offsets[1] and plan_offset[2] speak of the same aircraft.
  std::snprintf(second_at, sizeof second_at, "0x%08X", layout.plan_offsets[1]);
  char past_end[16];
  std::snprintf(past_end, sizeof past_end, "0x%08X", size + 4);

  struct Case {
    const char* name;
    RawOverrides overrides;
    // Empty when the whole file is refused; otherwise the head line and, at the place of each
    // unusable aircraft, its problem.
    std::string listing;
    std::string error;
  };
  std::vector<Case> cases;
  {
    RawOverrides o;
    // This changes the table entry alone. The record of index 2 is still in the file, but nothing
    // points at it any more.
    o.plan_offset[2] = size + 4;
    const std::string problem =
        std::string("index 2: the flight plan at ") + past_end + " lies past the end of the file";
    cases.push_back({"an entry pointing past the end", o,
                     kHead + std::string(kFirst) + problem + "\n" + kThird, problem});
  }
  {
    RawOverrides o;
    // A record takes 22 bytes and 12 more for each leg, so a length of 30 leaves 8 bytes, less
    // than one leg.
    o.record_length[2] = 30;
    const std::string problem =
        std::string("index 2: the flight plan at ") + second_at + " has no legs (record length 30)";
    cases.push_back(
        {"a record without a whole leg", o, kHead + std::string(kFirst) + problem + "\n" + kThird, problem});
  }
  {
    RawOverrides o;
    // The largest length a record can state: (4294967295 - 22) / 12 gives 357913939 whole legs,
    // far beyond the 378 bytes there are.
    o.record_length[2] = 0xFFFFFFFF;
    const std::string problem = std::string("index 2: the flight plan at ") + second_at +
                                " announces 357913939 legs, more than the file holds";
    cases.push_back({"a record announcing more legs than the file holds", o,
                     kHead + std::string(kFirst) + problem + "\n" + kThird, problem});
  }
  {
    RawOverrides o;
    // The file grows by 8 bytes, room for just the table's first entry, which belongs to no
    // aircraft. The entries of all three aircraft come after it, so they share one problem line.
    o.table_offset = size;
    o.size = size + 8;
    const std::string problem = "index 1 to 3: the table entries lie past the end of the file";
    cases.push_back({"a table cut off after its start", o, kHead + problem + "\n", problem});
  }
  {
    RawOverrides o;
    o.aircraft_count = 0xFFFFFFFF;
    // The table begins within the file, so it is the count that gets the file refused, not the
    // place of the table.
    o.table_offset = size - 16;
    cases.push_back({"a count no file of its size could hold", o, "",
                     "is not a traffic file: it announces 4294967295 aircraft, more than its " +
                         std::to_string(size) + " bytes can hold"});
  }
  {
    RawOverrides o;
    // An offset equal to the size is already past the end, since the last byte stands at size - 1.
    o.table_offset = size;
    char table_at[16];
    std::snprintf(table_at, sizeof table_at, "0x%08X", size);
    cases.push_back({"a table that begins past the end", o, "",
                     std::string("is not a traffic file: its aircraft table at ") + table_at +
                         " lies past its end (" + std::to_string(size) + " bytes)"});
  }
  {
    RawOverrides o;
    // One byte less than the header's 0xE8, the largest size refused for this reason.
    o.size = 0xE7;
    cases.push_back({"a file shorter than its header", o, "",
                     "the file holds 231 bytes, fewer than the 232 of its header"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from a text that is not empty shows that the listing is replaced even when the call
    // fails, and that nothing is appended to what it held.
    std::string listing = "old";
    std::string error;
    EXPECT_FALSE(ListTraffic(BuildTrafficBytes(ThreeAircraft(), c.overrides), &listing, &error));
    EXPECT_EQ(listing, c.listing);
    EXPECT_EQ(error, c.error);
  }
}

// The destinations of each aircraft ReadTrafficLegs hands on, as codes, for comparing
// whole.
struct ReadLegs {
  bool read = false;
  TrafficLegs legs;
  std::vector<std::string> destinations;
};
ReadLegs ReadAll(const std::vector<std::uint8_t>& bytes, std::string* error) {
  ReadLegs read;
  read.read = ReadTrafficLegs(
      bytes,
      [&read](const AircraftLegs& aircraft) {
        std::string line = std::to_string(aircraft.index) + ":";
        // Each code is copied by its size and not up to a NUL, so that padding bytes stay visible
        // in the comparison.
        for (const auto& code : aircraft.destinations) line += " " + std::string(code.data(), code.size());
        read.destinations.push_back(line);
      },
      &read.legs, error);
  return read;
}

// Unlike the listing, this reader returns true for a file with broken aircraft: it skips them,
// counts them and keeps the text of the first problem.
TEST(ReadTrafficLegs, GivesTheLegsOfTheAircraftTheListingShowsAndLeavesOutTheOthers) {
  TrafficLayout layout;
  const std::vector<std::uint8_t> whole = BuildTrafficBytes(ThreeAircraft(), {}, &layout);
  const auto size = static_cast<std::uint32_t>(whole.size());
  const auto at = [](std::uint32_t offset) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", offset);
    return std::string(text);
  };
  struct Case {
    const char* name;
    RawOverrides overrides;
    std::vector<std::string> destinations;
    std::uint64_t unusable;
    std::string first_problem;
  };
  std::vector<Case> cases;
  cases.push_back({"a whole file", {}, {"1: EGLL LFPG", "2: EDDM", "3: KJFK"}, 0, ""});
  {
    RawOverrides o;
    o.plan_offset[2] = size + 4;
    cases.push_back({"an entry pointing past the end",
                     o,
                     {"1: EGLL LFPG", "3: KJFK"},
                     1,
                     "index 2: the flight plan at " + at(size + 4) + " lies past the end of the file"});
  }
  {
    RawOverrides o;
    // The broken records stand on both sides of a good one, so index 2 must still be handed on,
    // and the problem kept must be that of index 1 and not the later one.
    o.record_length[1] = 0xFFFFFFFF;
    o.record_length[3] = 30;
    cases.push_back({"two records the reader cannot use",
                     o,
                     {"2: EDDM"},
                     2,
                     "index 1: the flight plan at " + at(layout.plan_offsets[0]) +
                         " announces 357913939 legs, more than the file holds"});
  }
  {
    // The one entry in the file is its last 8 bytes, whose offset is the flight word of
    // KJFK's leg (390 | 9 << 10).
    RawOverrides o;
    // Sixteen bytes hold two entries: the one that belongs to no aircraft, then that of index 3.
    // Its offset reads as 390 + 9 * 1024 = 9606, past the end of 378 bytes, so index 3 is lost as
    // well and the count is 3.
    o.table_offset = size - 16;
    cases.push_back({"a table that holds only the last entry",
                     o,
                     {},
                     3,
                     "index 1 to 2: the table entries lie past the end of the file"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const ReadLegs read = ReadAll(BuildTrafficBytes(ThreeAircraft(), c.overrides), &error);
    ASSERT_TRUE(read.read) << error;
    // The count is what the header announces, whether or not the aircraft can be used.
    EXPECT_EQ(read.legs.aircraft_count, 3u);
    EXPECT_EQ(read.destinations, c.destinations);
    EXPECT_EQ(read.legs.unusable, c.unusable);
    EXPECT_EQ(read.legs.first_problem, c.first_problem);
  }
}

// A file that announces millions of aircraft whose entries all point nowhere (a header
// and zeros): the listing says so on one line, and the legs' reader counts them, keeping
// one problem; neither holds a line or a problem for each.
TEST(ReadTrafficLegs, ListsAndCountsMillionsOfUnusableAircraftAsOne) {
  constexpr std::uint32_t kAircraft = 4000000;
  // One entry more than there are aircraft, as in each table; the size is computed in std::size_t
  // and comes to 32000240 bytes.
  std::vector<std::uint8_t> bytes(kHeaderAreaSize + std::size_t{kTableEntrySize} * (kAircraft + 1), 0);
  const auto put32 = [&bytes](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put32(kAircraftCountOffset, kAircraft);
  // The table starts right after the header. Its entries stay zero, so each one points at the
  // start of the file, where four zero bytes read as a record length of 0.
  put32(kAircraftTableOffset, kHeaderAreaSize);
  const std::string problem =
      "index 1 to 4000000: the flight plan at 0x00000000 has no legs (record length 0)";
  std::vector<std::string> lines;
  std::string error;
  // This form of ListTraffic hands out the listing line by line, each with its newline, while the
  // error carries none.
  EXPECT_FALSE(ListTraffic(
      bytes, [&lines](const std::string& line) { lines.push_back(line); }, &error));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "aircraft 4000000 (times UTC, each minute as the board shows it)\n", problem + "\n"}));
  EXPECT_EQ(error, problem);

  std::size_t visited = 0;
  TrafficLegs legs;
  EXPECT_TRUE(ReadTrafficLegs(
      bytes, [&visited](const AircraftLegs&) { ++visited; }, &legs, &error));
  EXPECT_EQ(visited, 0u);
  EXPECT_EQ(legs.unusable, kAircraft);
  // The reader names index 1 alone here, where the listing gives the whole range. Only for entries
  // past the end of the file does its problem name a range.
  EXPECT_EQ(legs.first_problem, "index 1: the flight plan at 0x00000000 has no legs (record length 0)");
}

TEST(ReadTrafficLegs, KeepsEachCodeAsItsFourBytesStand) {
  TrafficPlan plan;
  AircraftPlan aircraft;
  aircraft.legs = {MakeLeg("AB", 0xC800, 0xCC00, 1, 2), MakeLeg("eddt", 0xD000, 0xD400, 3, 4)};
  plan.aircraft = {aircraft};
  std::string error;
  const ReadLegs whole = ReadAll(BuildTrafficBytes(plan), &error);
  ASSERT_TRUE(whole.read) << error;
  // The length 12 is given because the literal contains NULs, at which a plain conversion would
  // stop. "AB" keeps its two padding bytes and "eddt" its lower case.
  EXPECT_EQ(whole.destinations, std::vector<std::string>{std::string("1: AB\0\0 eddt", 12)});

  RawOverrides cut;
  cut.size = 0xE7;
  const ReadLegs short_file = ReadAll(BuildTrafficBytes(plan, cut), &error);
  EXPECT_FALSE(short_file.read);
  EXPECT_EQ(error, "the file holds 231 bytes, fewer than the 232 of its header");
  // The size is checked before any aircraft is handed on, so a refused file leaves nothing behind.
  EXPECT_TRUE(short_file.destinations.empty());
}

}  // namespace
}  // namespace gantrel::traffic
