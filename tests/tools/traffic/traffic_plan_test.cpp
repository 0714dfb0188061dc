// The traffic writer: time words, the bytes of a file and writing it.
#include "tools/traffic/traffic_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace gantrel::traffic {
namespace {

// The word has the period code in its top three bits and 8192 units of the period below. For code
// 6 and 6.0 hours: 6 / 24 * 8192 = 2048, or 0x800, and with 6 << 13 = 0xC000 this makes 0xC800.
// Times from the texts are packed otherwise, just under their minute, so 06:00 there gives 0xC7FF.
TEST(PackTimeWord, PutsTheNearestUnitBelowThePeriodCode) {
  const struct {
    std::uint16_t code;
    double hours;
    std::uint16_t word;
  } cases[] = {
      {6, 6.0, 0xC800},
      {6, 9.0, 0xCC00},
      {6, 12.0, 0xD000},
      {6, 15.0, 0xD400},
      {7, 0.0, 0xE000},
      {7, 84.0, 0xF000},
      {0, 0.5, 0x1000},
      {5, 6.0, 0xB000},
      {6, 23.0, 0xDEAB},      // 7850.67 units
                              // rounds up
      {6, 1.0 / 60, 0xC006},  // 5.69 units
      {6, 23.9999, 0xC000},   // rounds to the period's end, which is its start
      {6, 30.0, 0xC800},      // past the period: goes round it
      {6, -18.0, 0xC800},     // before it likewise
      {9, 6.5, 0x2800},       // code 9 keeps its low bits: code 1, a 2 h period
      {6, std::nan(""), 0xC000},
  };
  for (const auto& c : cases) {
    // For code 9 the trace is: low bits 1, period 2 h, 6.5 h taken round it leaves 0.5 h, which is
    // 2048 units, so 0x2000 and 0x800 give 0x2800. A NaN gives the start of the period instead of
    // an undefined conversion.
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.hours));
    EXPECT_EQ(PackTimeWord(c.code, c.hours), c.word);
  }
}

// The layout the module's reader relies on, byte by byte.
TEST(BuildTrafficBytes, PutsEveryFieldAtItsPlace) {
  TrafficPlan plan;
  AircraftPlan first;
  first.legs = {MakeLeg("EGLL", 0xC800, 0xCC00, 101, 350)};
  AircraftPlan second;
  second.ifr = false;
  // The values sit at the edges of their fields: 16383 fills 14 bits and 1023 fills 10, so a spill
  // into a neighbouring field would show. "K1" tests the padding of a short code.
  second.legs = {MakeLeg("K1", 0xE123, 0xE456, 16383, 1023, true), MakeLeg("LFPG", 0x0001, 0x1FFF, 0, 0)};
  plan.aircraft = {first, second};

  // The second record starts at 0x122 and takes 46 bytes, which ends the file at 0x150. The bytes
  // not put below must be zero, among them the flags of the VFR plan.
  std::vector<std::uint8_t> expected(0x150, 0);
  auto put = [&expected](std::size_t at, std::uint32_t value, int size) {
    // Values are stored with their low byte first.
    for (int i = 0; i < size; ++i) expected[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put(0xD4, 2, 4);               // aircraft count
  put(0xE4, 0xE8, 4);            // table offset
  // The table runs backwards: the entry at 0xE8 belongs to no aircraft, then come index 2 and
  // index 1, each with its offset in the second half of its 8 bytes.
  put(0xE8 + 16 + 4, 0x100, 4);  // index 1: the last of the three entries
  put(0xE8 + 8 + 4, 0x122, 4);   // index 2
  put(0x100, 34, 4);             // record length: header and one leg
  put(0x114, 0x1000, 2);         // IFR
  put(0x116, 0xC800, 2);
  put(0x118, 0xCC00, 2);
  put(0x11A, 'E' | 'G' << 8 | 'L' << 16 | 'L' << 24, 4);
  // The cruise level takes bits 0 to 9 and the flight number bits 10 to 23.
  put(0x11E, 350 | 101 << 10, 4);
  put(0x122, 46, 4);  // header and two legs, VFR
  put(0x138, 0xE123, 2);
  put(0x13A, 0xE456, 2);
  put(0x13C, 'K' | '1' << 8, 4);
  put(0x140, 1023 | 16383 << 10 | 1 << 24, 4);  // touch and go in bit 24
  put(0x144, 0x0001, 2);
  put(0x146, 0x1FFF, 2);
  put(0x148, 'L' | 'F' << 8 | 'P' << 16 | 'G' << 24, 4);

  TrafficLayout layout;
  EXPECT_EQ(BuildTrafficBytes(plan, {}, &layout), expected);
  EXPECT_EQ(layout.table_offset, 0xE8u);
  // The layout lists the records in the order of the plan, not in the reverse order of the table.
  EXPECT_EQ(layout.plan_offsets, (std::vector<std::uint32_t>{0x100, 0x122}));
  EXPECT_EQ(layout.size, expected.size());
}

TEST(BuildTrafficBytes, PutsTheOverridesInPlaceOfThePlansValues) {
  TrafficPlan plan;
  AircraftPlan aircraft;
  aircraft.legs = {MakeLeg("EGLL", 0xC800, 0xCC00, 101, 350)};
  plan.aircraft = {aircraft, aircraft};
  const std::vector<std::uint8_t> plain = BuildTrafficBytes(plan);
  auto get32 = [](const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                      bytes[at + 3] << 24);
  };

  RawOverrides overrides;
  overrides.aircraft_count = 7;
  overrides.table_offset = 0x12345678;
  // This spoils the entry of index 2 but does not move its record, so the flags of that record are
  // looked up below through the table of the plain file.
  overrides.plan_offset[2] = 0xAABBCCDD;
  overrides.record_length[1] = 1000;
  overrides.header_flags[2] = 0x1234;
  overrides.size = plain.size() + 3;
  const std::vector<std::uint8_t> changed = BuildTrafficBytes(plan, overrides);
  std::vector<std::uint8_t> expected = plain;
  // A size above the real one adds zero bytes at the end.
  expected.resize(plain.size() + 3, 0);
  auto put = [&expected](std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) expected[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put(0xD4, 7, 4);
  put(0xE4, 0x12345678, 4);
  put(0xE8 + 8 + 4, 0xAABBCCDD, 4);
  put(get32(plain, 0xE8 + 16 + 4), 1000, 4);
  // The flags are 16 bits wide and stand 20 bytes into the record, right before the first leg.
  put(get32(plain, 0xE8 + 8 + 4) + 20, 0x1234, 2);
  EXPECT_EQ(changed, expected);

  RawOverrides cut;
  // A smaller size cuts the finished file, here within the header; the bytes before the cut are
  // the same.
  cut.size = 0x10;
  EXPECT_EQ(BuildTrafficBytes(plan, cut), std::vector<std::uint8_t>(plain.begin(), plain.begin() + 0x10));
}

// The numbers tested are the first that no longer fit: 16384 needs a 15th bit and 1024 an 11th,
// which would run into the next field of the flight word.
TEST(WriteTrafficFile, RefusesFieldsThatDoNotFitAndWritesNothing) {
  const struct {
    const char* name;
    LegPlan leg;
    const char* problem;
  } cases[] = {
      {"long code", MakeLeg("LONDON", 0xC800, 0xCC00, 1, 1),
       "aircraft 2: leg 2: destination \"LONDON\" is not a code of 1 to 4 characters"},
      {"no code", MakeLeg("", 0xC800, 0xCC00, 1, 1),
       "aircraft 2: leg 2: destination \"\" is not a code of 1 to 4 characters"},
      {"flight number", MakeLeg("EGLL", 0xC800, 0xCC00, 16384, 1),
       "aircraft 2: leg 2: flight number 16384 is above 16383"},
      {"cruise level", MakeLeg("EGLL", 0xC800, 0xCC00, 1, 1024),
       "aircraft 2: leg 2: cruise level 1024 is above 1023"},
  };
  testing::TempFolder folder;
  const std::string path = folder.File("traffic.bgl");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrafficPlan plan;
    AircraftPlan aircraft;
    // The first aircraft and the first leg of the second are good, so the message has to find the
    // wrong leg and count both aircraft and legs from 1.
    aircraft.legs = {MakeLeg("EGLL", 0xC800, 0xCC00, 1, 1)};
    plan.aircraft.push_back(aircraft);
    aircraft.legs.push_back(c.leg);
    plan.aircraft.push_back(aircraft);
    std::string error;
    EXPECT_FALSE(WriteTrafficFile(plan, path, &error));
    EXPECT_EQ(error, path + ": " + c.problem);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  TrafficPlan empty_aircraft;
  empty_aircraft.aircraft.resize(1);
  std::string error;
  EXPECT_FALSE(WriteTrafficFile(empty_aircraft, path, &error));
  EXPECT_EQ(error, path + ": aircraft 1: no legs");
  // The folder must be empty, not just lack the target: a temporary file left by a refused write
  // would show here.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(WriteTrafficFile, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  testing::TempFolder folder;
  const std::string path = folder.File("traffic.bgl");
  TrafficPlan plan;
  AircraftPlan aircraft;
  aircraft.legs = {MakeLeg("EGLL", 0xC800, 0xCC00, 101, 350)};
  plan.aircraft = {aircraft};
  std::string error;
  ASSERT_TRUE(WriteTrafficFile(plan, path, &error)) << error;
  // The second file is longer than the first and has other bytes, so the comparison below proves
  // that the old content is gone.
  plan.aircraft.push_back(aircraft);
  ASSERT_TRUE(WriteTrafficFile(plan, path, &error)) << error;
  const std::vector<std::uint8_t> expected = BuildTrafficBytes(plan);
  EXPECT_EQ(testing::ReadFileBytes(path), std::string(expected.begin(), expected.end()));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"traffic.bgl"});

  // The plan is good, so this failure comes from the disk. The temporary file is made beside the
  // target, which is why a missing folder fails at that step.
  const std::string nowhere = folder.path() + "/no/such/folder/traffic.bgl";
  EXPECT_FALSE(WriteTrafficFile(plan, nowhere, &error));
  EXPECT_EQ(error, nowhere + ": cannot create a temporary file beside it: No such file or directory");
}

}  // namespace
}  // namespace gantrel::traffic
