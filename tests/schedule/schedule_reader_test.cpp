// The schedule reader against traffic files written by the traffic writer.
#include "schedule/schedule_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/standin_os.h"
#include "schedule/schedule_files.h"
#include "tests/schedule/file_call_recorder.h"
#include "tests/support/temp_folder.h"
#include "tools/traffic/traffic_plan.h"

namespace gantrel {
namespace {

using traffic::AircraftPlan;
using traffic::LegPlan;
using traffic::MakeLeg;
using traffic::PackTimeWord;
using traffic::RawOverrides;
using traffic::TrafficPlan;

constexpr std::uint16_t kDaily = 6;
constexpr std::uint16_t kWeekly = 7;

// The whole result on one line, codes without their NULs.
std::string Describe(const ScheduleLeg& leg) {
  char line[200];
  std::snprintf(
      line, sizeof line,
      "origin=%.4s destination=%.4s departure=%.4f arrival=%.4f flight=%u stage=%u cruise=%u vfr=%u",
      leg.origin, leg.destination, static_cast<double>(leg.departure_time),
      static_cast<double>(leg.arrival_time), static_cast<unsigned>(leg.flight_number),
      static_cast<unsigned>(leg.leg_stage), static_cast<unsigned>(leg.cruise_level),
      static_cast<unsigned>(leg.is_vfr));
  return line;
}

const std::string kDefaultLine =
    "origin=---- destination=---- departure=0.0000 arrival=0.0000 flight=0 stage=0 cruise=0 vfr=0";

// A time word by its units, for weekly times that are not whole minutes.
std::uint16_t Units(std::uint16_t period_code, std::uint16_t units) {
  return static_cast<std::uint16_t>((period_code << 13) | units);
}

AircraftPlan Aircraft(std::vector<LegPlan> legs, bool ifr = true) {
  AircraftPlan aircraft;
  aircraft.ifr = ifr;
  aircraft.legs = std::move(legs);
  return aircraft;
}

// Two daily legs: to BBBB 06:00-09:00 as flight 101 at FL350, back to AAAA
// 12:00-15:00 as flight 102 at FL310, IFR.
TrafficPlan TwoLegDailyPlan() {
  TrafficPlan plan;
  plan.aircraft.push_back(
      Aircraft({MakeLeg("BBBB", PackTimeWord(kDaily, 6.0), PackTimeWord(kDaily, 9.0), 101, 350),
                MakeLeg("AAAA", PackTimeWord(kDaily, 12.0), PackTimeWord(kDaily, 15.0), 102, 310)}));
  return plan;
}

// Overrides of one raw value each, for the broken files below.
RawOverrides NoOverrides() { return {}; }
RawOverrides FileSize(std::size_t size) {
  RawOverrides overrides;
  overrides.size = size;
  return overrides;
}
RawOverrides AircraftCount(std::uint32_t count) {
  RawOverrides overrides;
  overrides.aircraft_count = count;
  return overrides;
}
RawOverrides TableOffset(std::uint32_t offset) {
  RawOverrides overrides;
  overrides.table_offset = offset;
  return overrides;
}
RawOverrides PlanOffset(std::uint32_t offset) {
  RawOverrides overrides;
  overrides.plan_offset[1] = offset;
  return overrides;
}
RawOverrides RecordLength(std::uint32_t length) {
  RawOverrides overrides;
  overrides.record_length[1] = length;
  return overrides;
}

class ScheduleReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    ASSERT_TRUE(standin::MapFolder("C:\\FS9", folder_.path().c_str()));
    open_files_before_ = standin::OpenFileCount();
  }
  void TearDown() override {
    EXPECT_EQ(standin::OpenFileCount(), open_files_before_) << "a traffic file was left open";
    standin::Reset();
  }

  // Writes the file and returns its Windows path, as the module would build it.
  std::string Write(const TrafficPlan& plan, const RawOverrides& overrides = {},
                    traffic::TrafficLayout* layout = nullptr) {
    return WriteNamed("traffic_gantrel", plan, overrides, layout);
  }
  // The same for Scenery\World\NAME.bgl; NAME may name folders on the way.
  std::string WriteNamed(const std::string& name, const TrafficPlan& plan, const RawOverrides& overrides = {},
                         traffic::TrafficLayout* layout = nullptr) {
    std::string error;
    std::string host_name = name;
    std::replace(host_name.begin(), host_name.end(), '\\', '/');
    const std::string host_path = folder_.File("Scenery/World/" + host_name + ".bgl");
    EXPECT_TRUE(
        traffic::WriteFileBytes(traffic::BuildTrafficBytes(plan, overrides, layout), host_path, &error))
        << error;
    return "C:\\FS9\\Scenery\\World\\" + name + ".bgl";
  }

  testing::TempFolder folder_;
  std::size_t open_files_before_ = 0;
};

TEST_F(ScheduleReaderTest, FindsTheLegOfTheMomentInATwoLegDailyPlan) {
  const std::string path = Write(TwoLegDailyPlan());
  const struct {
    const char* name;
    float now;
    std::int32_t flight;
    float step_back;
    const char* expected;
  } cases[] = {
      {"Monday 10:30: the next departure is 1.5 h off, so the aircraft is still at BBBB", 34.5f, 0, 1.0f,
       "origin=AAAA destination=BBBB departure=54.0000 arrival=57.0000 flight=101 stage=2 cruise=310 vfr=0"},
      {"Monday 11:50: departing within 0.28 h", 35.8333f, 0, 1.0f,
       "origin=BBBB destination=AAAA departure=36.0000 arrival=39.0000 flight=102 stage=1 cruise=310 vfr=0"},
      {"flight 102 given", 34.5f, 102, 1.0f,
       "origin=BBBB destination=AAAA departure=36.0000 arrival=39.0000 flight=102 stage=0 cruise=310 vfr=0"},
      {"flight 101 given: the previous leg, moved a day on", 34.5f, 101, 1.0f,
       "origin=AAAA destination=BBBB departure=54.0000 arrival=57.0000 flight=101 stage=0 cruise=350 vfr=0"},
      {"flight 999 matches neither leg", 34.5f, 999, 1.0f,
       "origin=BBBB destination=AAAA departure=36.0000 arrival=39.0000 flight=102 stage=0 cruise=310 vfr=0"},
      {"no step back", 34.5f, 0, 0.0f,
       "origin=BBBB destination=AAAA departure=36.0000 arrival=39.0000 flight=102 stage=0 cruise=310 vfr=0"},
      {"a step back other than exactly 1.0 is none", 34.5f, 0, 0.999f,
       "origin=BBBB destination=AAAA departure=36.0000 arrival=39.0000 flight=102 stage=0 cruise=310 vfr=0"},
      {"Monday 07:00: early in the flight to BBBB, which left an hour ago", 31.0f, 0, 1.0f,
       "origin=AAAA destination=BBBB departure=30.0000 arrival=33.0000 flight=101 stage=1 cruise=350 vfr=0"},
      {"Monday 08:00: late in that flight, taken as at BBBB", 32.0f, 0, 1.0f,
       "origin=AAAA destination=BBBB departure=30.0000 arrival=33.0000 flight=101 stage=2 cruise=310 vfr=0"},
      {"Monday 05:00: the window over midnight, stepped back to the leg of Monday 12:00", 29.0f, 0, 1.0f,
       "origin=BBBB destination=AAAA departure=36.0000 arrival=39.0000 flight=102 stage=2 cruise=350 vfr=0"},
      {"Saturday 23:30: times past the end of the week are not wrapped", 167.5f, 0, 1.0f,
       "origin=BBBB destination=AAAA departure=180.0000 arrival=183.0000 flight=102 stage=2 cruise=350 "
       "vfr=0"},
      {"Saturday 23:30 without step back", 167.5f, 0, 0.0f,
       "origin=AAAA destination=BBBB departure=174.0000 arrival=177.0000 flight=101 stage=0 cruise=350 "
       "vfr=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(ReadScheduleLeg(path.c_str(), c.now, 1, c.flight, c.step_back)), c.expected);
  }
}

TEST_F(ScheduleReaderTest, GivesTheOneAirportOfAOneLegPlanAsOriginAndDestination) {
  TrafficPlan plan;
  plan.aircraft.push_back(Aircraft(
      {MakeLeg("XX1", PackTimeWord(kDaily, 6.0), PackTimeWord(kDaily, 9.0), 5, 100)}, /*ifr=*/false));
  const std::string path = Write(plan);
  const struct {
    float now;
    float step_back;
    const char* expected;
  } cases[] = {
      {3.0f, 0.0f,
       "origin=XX1 destination=XX1 departure=6.0000 arrival=9.0000 flight=5 stage=0 cruise=100 vfr=1"},
      {12.0f, 0.0f,
       "origin=XX1 destination=XX1 departure=30.0000 arrival=33.0000 flight=5 stage=0 cruise=100 vfr=1"},
      {12.0f, 1.0f,
       "origin=XX1 destination=XX1 departure=30.0000 arrival=33.0000 flight=5 stage=2 cruise=100 vfr=1"},
      {5.9f, 1.0f,
       "origin=XX1 destination=XX1 departure=6.0000 arrival=9.0000 flight=5 stage=1 cruise=100 vfr=1"},
      {7.0f, 1.0f,
       "origin=XX1 destination=XX1 departure=6.0000 arrival=9.0000 flight=5 stage=1 cruise=100 vfr=1"},
      {100.0f, 0.0f,
       "origin=XX1 destination=XX1 departure=102.0000 arrival=105.0000 flight=5 stage=0 cruise=100 vfr=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    const ScheduleLeg leg = ReadScheduleLeg(path.c_str(), c.now, 1, 0, c.step_back);
    EXPECT_EQ(Describe(leg), c.expected);
    // A code shorter than four characters is padded with NULs, not left as it was.
    EXPECT_EQ(std::memcmp(leg.origin, "XX1\0", 4), 0);
    EXPECT_EQ(std::memcmp(leg.destination, "XX1\0", 4), 0);
  }
}

TEST_F(ScheduleReaderTest, KeepsWeeklyTimesAtTheirPlaceInTheWeek) {
  // To BBBB Sunday 21:00-Monday 18:00 (units 1024 and 2048), to AAAA Saturday 03:00
  // to Sunday 00:00 (units 7168 and 0), and a second plan whose leg to BBBB departs
  // Saturday 23:53:50 (units 8187).
  TrafficPlan plan;
  plan.aircraft.push_back(Aircraft({MakeLeg("BBBB", Units(kWeekly, 1024), Units(kWeekly, 2048), 201, 90),
                                    MakeLeg("AAAA", Units(kWeekly, 7168), Units(kWeekly, 0), 202, 80)}));
  plan.aircraft.push_back(Aircraft({MakeLeg("BBBB", Units(kWeekly, 8187), Units(kWeekly, 1024), 301, 70),
                                    MakeLeg("AAAA", Units(kWeekly, 4096), Units(kWeekly, 5120), 302, 60)}));
  const std::string path = Write(plan);
  const struct {
    const char* name;
    std::int32_t index;
    float now;
    float step_back;
    const char* expected;
  } cases[] = {
      {"both times long past, never moved by 168", 1, 160.0f, 0.0f,
       "origin=AAAA destination=BBBB departure=21.0000 arrival=42.0000 flight=201 stage=0 cruise=90 vfr=0"},
      {"stepped back to the leg that ends at the week's end", 1, 160.0f, 1.0f,
       "origin=BBBB destination=AAAA departure=147.0000 arrival=0.0000 flight=202 stage=2 cruise=90 vfr=0"},
      {"Sunday 00:30, the same leg from the other side of the week's end", 1, 0.5f, 1.0f,
       "origin=BBBB destination=AAAA departure=147.0000 arrival=0.0000 flight=202 stage=2 cruise=90 vfr=0"},
      {"Sunday 00:06: a departure at Saturday 23:54 is just past, not a week ahead", 2, 0.1f, 1.0f,
       "origin=AAAA destination=BBBB departure=167.8975 arrival=21.0000 flight=301 stage=1 cruise=70 vfr=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(ReadScheduleLeg(path.c_str(), c.now, c.index, 0, c.step_back)), c.expected);
  }
}

TEST_F(ScheduleReaderTest, FindsEachAircraftByItsIndexCountedFromTheEndWhateverItsSign) {
  TrafficPlan plan;
  const char* const codes[] = {"KAA1", "KBB2", "KCC3", "KDD4"};
  for (std::uint32_t a = 0; a < 4; ++a) {
    plan.aircraft.push_back(Aircraft({MakeLeg(codes[a], PackTimeWord(kDaily, 3.0), PackTimeWord(kDaily, 4.5),
                                              traffic::kMaxFlightNumber - a, traffic::kMaxCruiseLevel - a)}));
  }
  const std::string path = Write(plan);
  for (std::int32_t index = 1; index <= 4; ++index) {
    SCOPED_TRACE(index);
    const std::string code = codes[index - 1];
    const std::uint32_t a = static_cast<std::uint32_t>(index - 1);
    const std::string expected =
        "origin=" + code + " destination=" + code +
        " departure=3.0000 arrival=4.5000 flight=" + std::to_string(traffic::kMaxFlightNumber - a) +
        " stage=0 cruise=" + std::to_string(traffic::kMaxCruiseLevel - a) + " vfr=0";
    EXPECT_EQ(Describe(ReadScheduleLeg(path.c_str(), 1.0f, index, 0, 0.0f)), expected);
    EXPECT_EQ(Describe(ReadScheduleLeg(path.c_str(), 1.0f, -index, 0, 0.0f)), expected);
  }
}

TEST_F(ScheduleReaderTest, GivesTheDefaultLegForEveryFileOrIndexItCannotUse) {
  traffic::TrafficLayout layout;
  Write(TwoLegDailyPlan(), {}, &layout);
  const std::uint32_t size = static_cast<std::uint32_t>(layout.size);
  const std::uint32_t plan_at = layout.plan_offsets[0];
  const struct {
    const char* name;
    RawOverrides overrides;
    std::int32_t index;
  } cases[] = {
      {"the file ends before the table offset", FileSize(0xE6), 1},
      {"the file ends before the aircraft count", FileSize(0xD6), 1},
      {"an empty file", FileSize(0), 1},
      {"index 0 names no entry", NoOverrides(), 0},
      {"index beyond the aircraft count", NoOverrides(), 2},
      {"negative index beyond the aircraft count", NoOverrides(), -2},
      {"the most negative index", NoOverrides(), std::numeric_limits<std::int32_t>::min()},
      {"the largest index", NoOverrides(), std::numeric_limits<std::int32_t>::max()},
      {"the most negative index with a count that reaches it", AircraftCount(0x80000000u),
       std::numeric_limits<std::int32_t>::min()},
      {"the entry points past the end", PlanOffset(size + 100), 1},
      {"the header runs past the end", PlanOffset(size - 10), 1},
      {"the flight plan's offset is the largest 32-bit value", PlanOffset(0xFFFFFFFFu), 1},
      {"the table lies past the end", TableOffset(size), 1},
      {"the table offset is the largest 32-bit value", TableOffset(0xFFFFFFFFu), 1},
      // In 32-bit arithmetic this count would wrap the entry's offset back onto the
      // real entry of index 1.
      {"an aircraft count that wraps a 32-bit offset", AircraftCount(0x20000001u), 1},
      {"a record with no whole leg", RecordLength(33), 1},
      {"a record length shorter than its header", RecordLength(4), 1},
      {"a record length of 0", RecordLength(0), 1},
      {"a record announcing more legs than the file holds", RecordLength(22 + 12 * 3), 1},
      {"a record announcing four thousand million bytes", RecordLength(0xFFFFFFFFu), 1},
      {"the last leg cut off", FileSize(plan_at + 22 + 12 + 11), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(TwoLegDailyPlan(), c.overrides);
    for (float step_back : {0.0f, 1.0f}) {
      EXPECT_EQ(Describe(ReadScheduleLeg(path.c_str(), 34.5f, c.index, 0, step_back)), kDefaultLine);
      EXPECT_EQ(Describe(ReadScheduleLeg(path.c_str(), 34.5f, c.index, 101, step_back)), kDefaultLine);
    }
  }
  EXPECT_EQ(Describe(ReadScheduleLeg("C:\\FS9\\Scenery\\World\\missing.bgl", 34.5f, 1, 0, 1.0f)),
            kDefaultLine);
  EXPECT_EQ(Describe(ReadScheduleLeg(nullptr, 34.5f, 1, 0, 1.0f)), kDefaultLine);
}

TEST_F(ScheduleReaderTest, DefaultLegIsDashesAndZeros) {
  const ScheduleLeg leg = DefaultScheduleLeg();
  EXPECT_EQ(std::memcmp(leg.origin, "----", 4), 0);
  EXPECT_EQ(std::memcmp(leg.destination, "----", 4), 0);
  EXPECT_EQ(Describe(leg), kDefaultLine);
}

// Each read of a call comes up short in turn, by one byte or by everything it would
// have brought: the result is the default leg, unless the read brought more than the
// reader needed (it asks again for a leg it still lacks) or the read was the step
// back's, which leaves the leg found before it.
TEST_F(ScheduleReaderTest, ClosesTheFileOnEveryPathAndGivesUpOnAnyShortRead) {
  // A weekly plan of 256 legs, one every 32 units from Sunday 00:00, each 16 units
  // long, to L001, L002...
  std::vector<LegPlan> long_legs;
  for (std::uint16_t k = 0; k < 256; ++k) {
    char code[8];
    std::snprintf(code, sizeof code, "L%03u", static_cast<unsigned>(k + 1));
    long_legs.push_back(MakeLeg(code, Units(kWeekly, static_cast<std::uint16_t>(32 * k)),
                                Units(kWeekly, static_cast<std::uint16_t>(32 * k + 16)), k + 1u, 100));
  }
  TrafficPlan long_plan;
  long_plan.aircraft.push_back(Aircraft(long_legs));
  enum Outcome { Whole, Default, WithoutStepBack };
  constexpr std::size_t kEverything = 100000;
  const struct {
    const char* name;
    TrafficPlan plan;
    float now;
    std::size_t reads;
    std::string stepped_back;
    std::string without_step_back;
    std::vector<Outcome> one_byte_short;  // by the read that comes up short, from 1
    std::vector<Outcome> nothing_read;
  } cases[] = {
      // Monday 10:30: the header area, the entry, and the flight plan with both legs.
      {"two daily legs",
       TwoLegDailyPlan(),
       34.5f,
       3,
       "origin=AAAA destination=BBBB departure=54.0000 arrival=57.0000 flight=101 stage=2 cruise=310 vfr=0",
       "origin=BBBB destination=AAAA departure=36.0000 arrival=39.0000 flight=102 stage=0 cruise=310 vfr=0",
       {Default, Default, Whole},
       {Default, Default, Default}},
      // Saturday 23:36: the header area, the entry, the plan with its first 96 legs,
      // leg 256 apart, and for the step back to legs 255 and 256 the legs from 252 on.
      {"256 weekly legs",
       long_plan,
       167.6f,
       5,
       "origin=L255 destination=L256 departure=167.3438 arrival=167.6719 flight=256 stage=2 cruise=100 vfr=0",
       "origin=L256 destination=L001 departure=0.0000 arrival=0.3281 flight=1 stage=0 cruise=100 vfr=0",
       {Default, Default, Whole, Default, Whole},
       {Default, Default, Default, Default, WithoutStepBack}},
  };
  testing::FileCallRecorder recorder;
  for (const auto& c : cases) {
    const std::string path = Write(c.plan);
    recorder.Reset();
    EXPECT_EQ(Describe(ReadScheduleLeg(path.c_str(), c.now, 1, 0, 1.0f)), c.stepped_back) << c.name;
    EXPECT_EQ(recorder.reads(), c.reads) << c.name;
    for (const std::size_t missing : {std::size_t{1}, kEverything}) {
      const std::vector<Outcome>& outcomes = missing == 1 ? c.one_byte_short : c.nothing_read;
      ASSERT_EQ(outcomes.size(), c.reads);
      for (std::size_t fail = 1; fail <= c.reads; ++fail) {
        SCOPED_TRACE(std::string(c.name) + ": read " + std::to_string(fail) + " short by " +
                     std::to_string(missing));
        recorder.Reset();
        recorder.FailRead(fail, missing);
        const std::string got = Describe(ReadScheduleLeg(path.c_str(), c.now, 1, 0, 1.0f));
        const Outcome outcome = outcomes[fail - 1];
        EXPECT_EQ(got, outcome == Whole     ? c.stepped_back
                       : outcome == Default ? kDefaultLine
                                            : c.without_step_back);
        EXPECT_EQ(recorder.opens(), 1u);
        EXPECT_EQ(recorder.closes(), 1u);
      }
    }
  }
  recorder.Reset();
  ReadScheduleLeg("C:\\FS9\\missing.bgl", 34.5f, 1, 0, 1.0f);
  EXPECT_EQ(recorder.opens(), 0u);
  EXPECT_EQ(recorder.closes(), 0u);
}

// Beside its own leg a read hands out the leg that the same read with the step back
// off gives, from the records it read for its own: for every time and flight number,
// alone or through a table of files, with no read more than its own, and the default
// leg for both when it cannot read as far as the step back.
TEST_F(ScheduleReaderTest, GivesTheLegWithoutTheStepBackFromItsOwnReads) {
  // A weekly plan of 120 legs, one every 64 units (1 h 19 min), each 32 units long:
  // more than the reader takes in its first block of legs, so that late on Saturday
  // the step back to legs 119 and 120 needs a read of its own.
  std::vector<LegPlan> legs;
  for (std::uint16_t k = 0; k < 120; ++k) {
    legs.push_back(MakeLeg("W" + std::to_string(k + 1), Units(kWeekly, static_cast<std::uint16_t>(64 * k)),
                           Units(kWeekly, static_cast<std::uint16_t>(64 * k + 32)), 500u + k, 200));
  }
  TrafficPlan weekly;
  weekly.aircraft.push_back(Aircraft(legs));
  const struct {
    const char* name;
    std::string path;
    float first_now;
    float last_now;
  } files[] = {
      {"two daily legs", WriteNamed("traffic_daily", TwoLegDailyPlan()), 24.0f, 48.0f},
      {"120 weekly legs", WriteNamed("traffic_weekly", weekly), 0.0f, 168.0f},
      {"a file too short for its header area", WriteNamed("traffic_short", TwoLegDailyPlan(), FileSize(0xE6)),
       24.0f, 25.0f},
      {"a missing file", "C:\\FS9\\Scenery\\World\\traffic_missing.bgl", 24.0f, 25.0f},
  };
  testing::FileCallRecorder recorder;
  for (const auto& f : files) {
    ScheduleFiles table;
    for (float now = f.first_now; now < f.last_now; now += 0.35f) {
      for (const std::int32_t flight : {0, 101, 102, 510, 999}) {
        for (const float step_back : {1.0f, 0.0f}) {
          SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(now) + ", flight " +
                       std::to_string(flight) + ", step back " + std::to_string(step_back));
          const std::string without_alone = Describe(ReadScheduleLeg(f.path.c_str(), now, 1, flight, 0.0f));
          recorder.Reset();
          const std::string alone = Describe(ReadScheduleLeg(f.path.c_str(), now, 1, flight, step_back));
          const std::size_t reads_alone = recorder.reads();
          for (ScheduleFiles* through : {static_cast<ScheduleFiles*>(nullptr), &table}) {
            ScheduleLeg without = {};
            recorder.Reset();
            EXPECT_EQ(Describe(ReadScheduleLeg(through, f.path.c_str(), now, 1, flight, step_back, &without)),
                      alone);
            EXPECT_EQ(Describe(without), without_alone);
            if (!through) {
              EXPECT_EQ(recorder.reads(), reads_alone);
            }
          }
        }
      }
    }
  }

  // Monday 10:30 the two daily legs are read in three reads, the step back among them;
  // on Saturday 23:36 the weekly plan takes the header area, the entry, the first 96
  // legs, leg 120, and the legs from 116 on for the step back.
  const struct {
    const char* name;
    std::string path;
    float now;
    std::size_t reads;
  } short_reads[] = {
      {"two daily legs", files[0].path, 34.5f, 3},
      {"120 weekly legs", files[1].path, 167.6f, 5},
  };
  for (const auto& c : short_reads) {
    const std::string without_alone = Describe(ReadScheduleLeg(c.path.c_str(), c.now, 1, 0, 0.0f));
    recorder.Reset();
    ReadScheduleLeg(c.path.c_str(), c.now, 1, 0, 1.0f);
    ASSERT_EQ(recorder.reads(), c.reads) << c.name;
    for (std::size_t fail = 1; fail <= c.reads; ++fail) {
      SCOPED_TRACE(std::string(c.name) + ": read " + std::to_string(fail) + " comes up short");
      recorder.Reset();
      recorder.FailRead(fail, 100000);
      ScheduleLeg without = {};
      const std::string got = Describe(ReadScheduleLeg(nullptr, c.path.c_str(), c.now, 1, 0, 1.0f, &without));
      EXPECT_EQ(Describe(without), got == kDefaultLine ? kDefaultLine : without_alone);
    }
  }
}

TEST_F(ScheduleReaderTest, ReadsAtMostNPlusNineItemsForAnyLegCount) {
  testing::FileCallRecorder recorder;
  for (std::uint32_t n : {1u, 2u, 7u, 40u}) {
    SCOPED_TRACE(n);
    std::vector<LegPlan> legs;
    for (std::uint32_t k = 0; k < n; ++k) {
      legs.push_back(MakeLeg("EG" + std::to_string(k % 100), PackTimeWord(kDaily, 24.0 * k / n),
                             PackTimeWord(kDaily, 24.0 * k / n + 0.25), k, 100));
    }
    TrafficPlan plan;
    plan.aircraft.push_back(Aircraft(legs));
    const std::string path = Write(plan);
    for (float now = 0.0f; now < 48.0f; now += 0.7f) {
      recorder.Reset();
      ReadScheduleLeg(path.c_str(), now, 1, 0, 1.0f);
      EXPECT_LE(recorder.reads(), n + 9);
      EXPECT_EQ(recorder.closes(), 1u);
    }
  }
}

// With departures out of order the windows between consecutive departures overlap;
// the reader takes the first that holds in leg order.
TEST_F(ScheduleReaderTest, TakesTheFirstWindowInLegOrderWhenDeparturesAreOutOfOrder) {
  TrafficPlan plan;
  plan.aircraft.push_back(
      Aircraft({MakeLeg("CCC1", PackTimeWord(kDaily, 12.0), PackTimeWord(kDaily, 15.0), 1, 10),
                MakeLeg("CCC2", PackTimeWord(kDaily, 6.0), PackTimeWord(kDaily, 9.0), 2, 20),
                MakeLeg("CCC3", PackTimeWord(kDaily, 18.0), PackTimeWord(kDaily, 21.0), 3, 30)}));
  const std::string path = Write(plan);
  const struct {
    float now;
    const char* expected;
  } cases[] = {
      {34.0f,
       "origin=CCC3 destination=CCC1 departure=36.0000 arrival=39.0000 flight=1 stage=0 cruise=10 vfr=0"},
      {38.0f,
       "origin=CCC1 destination=CCC2 departure=54.0000 arrival=57.0000 flight=2 stage=0 cruise=20 vfr=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    EXPECT_EQ(Describe(ReadScheduleLeg(path.c_str(), c.now, 1, 0, 0.0f)), c.expected);
  }
}

// Going from each departure to the next round the cycle comes back to the start, so
// the windows cover the whole period whatever the order: every readable plan gives a
// real leg at every time, its origin the airport of the leg before.
TEST_F(ScheduleReaderTest, GivesARealLegAtEveryTimeForPlansInAnyOrder) {
  std::mt19937 random(12);
  std::uniform_int_distribution<int> units(0, 8191);
  std::uniform_int_distribution<std::uint32_t> leg_counts(1, 6);
  for (int trial = 0; trial < 40; ++trial) {
    std::vector<LegPlan> legs;
    const std::uint32_t n = leg_counts(random);
    for (std::uint32_t k = 0; k < n; ++k) {
      legs.push_back(MakeLeg("AP" + std::to_string(k),
                             Units(kDaily, static_cast<std::uint16_t>(units(random))),
                             Units(kDaily, static_cast<std::uint16_t>(units(random))), k, 0));
    }
    TrafficPlan plan;
    plan.aircraft.push_back(Aircraft(legs));
    const std::string path = Write(plan);
    for (float now = 24.0f; now < 48.0f; now += 1.0f / 16) {
      for (float step_back : {0.0f, 1.0f}) {
        const ScheduleLeg leg = ReadScheduleLeg(path.c_str(), now, 1, 0, step_back);
        const std::string destination(leg.destination, strnlen(leg.destination, 4));
        const std::string origin(leg.origin, strnlen(leg.origin, 4));
        ASSERT_EQ(destination.substr(0, 2), "AP") << "trial " << trial << " now " << now;
        const std::uint32_t k = static_cast<std::uint32_t>(std::stoul(destination.substr(2)));
        EXPECT_EQ(origin, "AP" + std::to_string((k + n - 1) % n)) << "trial " << trial << " now " << now;
        EXPECT_EQ(leg.flight_number, k);
      }
    }
  }
}

// A plan of one daily leg to `code`, departing at `hour`, as flight `flight`.
AircraftPlan OneLeg(const std::string& code, double hour, std::uint32_t flight) {
  return Aircraft({MakeLeg(code, PackTimeWord(kDaily, hour), PackTimeWord(kDaily, hour + 1.5), flight, 200)});
}

// One read of a schedule: the file, the aircraft and the arguments.
struct ReadCase {
  std::string path;
  std::int32_t index;
  float now;
  std::int32_t flight;
  float step_back;
};

std::string DescribeRead(ScheduleFiles* files, const ReadCase& read) {
  return Describe(
      ReadScheduleLeg(files, read.path.c_str(), read.now, read.index, read.flight, read.step_back));
}

// The aircraft of several files read in turn through one table of files: each leg is
// the one its read alone gives; each file is opened once, at its first read, a file
// that will not open is tried once, and the header area of each file is read once.
// The first aircraft of a file has its table entry read alone, the second the whole
// table, and the others none. The files stay open while the table lives and are
// closed when it goes.
TEST_F(ScheduleReaderTest, ReadsThroughATableOfFilesWhatEachReadAloneGives) {
  TrafficPlan alpha_plan;
  alpha_plan.aircraft = {OneLeg("KAA1", 3.0, 11), OneLeg("KAA2", 20.0, 12)};
  alpha_plan.aircraft.push_back(TwoLegDailyPlan().aircraft[0]);
  TrafficPlan bravo_plan;
  bravo_plan.aircraft = {OneLeg("KBB1", 8.0, 21), TwoLegDailyPlan().aircraft[0]};
  const std::string alpha = WriteNamed("traffic_alpha", alpha_plan);
  const std::string bravo = WriteNamed("traffic_bravo", bravo_plan);
  const std::string too_short = WriteNamed("traffic_short", TwoLegDailyPlan(), FileSize(0xE6));
  const std::string missing = "C:\\FS9\\Scenery\\World\\traffic_missing.bgl";
  const std::vector<ReadCase> reads = {
      {alpha, 3, 34.5f, 0, 1.0f},     {bravo, 1, 34.5f, 0, 1.0f},     {missing, 1, 34.5f, 0, 1.0f},
      {alpha, 1, 34.5f, 0, 1.0f},     {too_short, 1, 34.5f, 0, 1.0f}, {bravo, 2, 34.5f, 102, 1.0f},
      {alpha, 3, 34.5f, 0, 0.0f},     {alpha, 0, 34.5f, 0, 1.0f},     {missing, 2, 34.5f, 0, 1.0f},
      {alpha, -2, 34.5f, 12, 1.0f},   {too_short, 2, 34.5f, 0, 0.0f}, {bravo, 9, 34.5f, 0, 1.0f},
      {bravo, -1, 35.8333f, 0, 1.0f}, {alpha, 3, 35.8333f, 0, 1.0f},
  };
  testing::FileCallRecorder recorder;
  std::vector<std::string> alone;
  for (const ReadCase& read : reads) alone.push_back(DescribeRead(nullptr, read));
  const std::size_t reads_alone = recorder.reads();
  ASSERT_EQ(recorder.opens(), 12u);
  ASSERT_EQ(recorder.failed_opens(), 2u);
  // Alone, every read of a file that opens begins with its header area, and each read
  // of an aircraft the file holds reads its table entry: five in traffic_alpha (entries
  // 3, 1, 3, 2 and 3) and three in traffic_bravo (1, 2 and 1). Through the table of
  // files each of the two files reads one entry and its whole table.
  const std::size_t header_reads_alone = 12;
  const std::size_t entry_reads_alone = 5 + 3;
  const std::size_t entry_and_table_reads = 2 * 2;

  recorder.Reset();
  {
    ScheduleFiles files;
    for (std::size_t i = 0; i < reads.size(); ++i) {
      SCOPED_TRACE("read " + std::to_string(i + 1) + " of " + reads[i].path);
      EXPECT_EQ(DescribeRead(&files, reads[i]), alone[i]);
    }
    EXPECT_EQ(recorder.opens(), 3u);
    EXPECT_EQ(recorder.failed_opens(), 1u);
    EXPECT_EQ(recorder.closes(), 0u);
    EXPECT_EQ(standin::OpenFileCount(), open_files_before_ + 3);
    EXPECT_EQ(recorder.reads(),
              reads_alone - (header_reads_alone - 3) - (entry_reads_alone - entry_and_table_reads));
  }
  EXPECT_EQ(recorder.closes(), 3u);
  EXPECT_EQ(standin::OpenFileCount(), open_files_before_);

  // A table emptied is a fresh start: a file written anew since is opened and read again.
  ScheduleFiles files;
  EXPECT_EQ(DescribeRead(&files, reads[0]), alone[0]);
  CloseScheduleFiles(&files);
  EXPECT_EQ(standin::OpenFileCount(), open_files_before_);
  WriteNamed("traffic_alpha", TwoLegDailyPlan());
  recorder.Reset();
  EXPECT_EQ(DescribeRead(&files, {alpha, 1, 34.5f, 0, 1.0f}), alone[0]);
  EXPECT_EQ(DescribeRead(&files, {alpha, 3, 34.5f, 0, 1.0f}), kDefaultLine);
  EXPECT_EQ(recorder.opens(), 1u);
}

// A file of `count` aircraft, each on a daily plan of one leg to the airport named by
// its entry's number.
TrafficPlan NumberedAircraft(std::uint32_t count) {
  TrafficPlan plan;
  for (std::uint32_t a = 1; a <= count; ++a) plan.aircraft.push_back(OneLeg(std::to_string(a), 3.0, a));
  return plan;
}

// Through a table of files, the second aircraft of a file has the file's whole aircraft
// table read, and every later one takes its entry from it without a read; a table that
// does not fit in the room left, that the file cuts short or whose room another table
// of files holds is read entry by entry. The legs are those the reads alone give.
TEST_F(ScheduleReaderTest, ReadsTheAircraftTableWholeForTheSecondAircraftOfAFile) {
  const std::string six = WriteNamed("traffic_six", NumberedAircraft(6));
  const std::string full = WriteNamed("traffic_full", NumberedAircraft(16384));  // 131 072 bytes of table
  const std::string over = WriteNamed("traffic_over", NumberedAircraft(16385));
  const std::string big = WriteNamed("traffic_big", NumberedAircraft(9000));
  const std::string big_too = WriteNamed("traffic_big_too", NumberedAircraft(9000));
  traffic::TrafficLayout layout;
  Write(NumberedAircraft(3), NoOverrides(), &layout);
  // The table's last 8 bytes past the end of the file: the entry of index 3 is there,
  // the others are not.
  const std::string cut = WriteNamed("traffic_cut", NumberedAircraft(3),
                                     TableOffset(static_cast<std::uint32_t>(layout.size - 16)));
  struct Read {
    std::string path;
    std::int32_t index;
  };
  const struct {
    const char* name;
    std::vector<Read> reads;
    bool room_held_elsewhere;
    std::size_t file_reads;
  } cases[] = {
      // The header area, entry 4, the table, and the six flight plans.
      {"six aircraft of one file", {{six, 4}, {six, 1}, {six, 6}, {six, 2}, {six, 5}, {six, -3}}, false, 9},
      {"the largest table the room holds", {{full, 1}, {full, 16384}, {full, 4000}}, false, 6},
      // The header area, three entries and three flight plans.
      {"a table one entry larger", {{over, 1}, {over, 16385}, {over, 4000}}, false, 7},
      // The first file's table keeps 72 000 bytes; the second's would need 72 000 more.
      {"a table that does not fit beside another",
       {{big, 1}, {big, 9000}, {big_too, 1}, {big_too, 9000}, {big_too, 17}},
       false,
       5 + 7},
      // The header area, entry 3 and its plan; the table, which comes up short; entry 3
      // again and its plan; entry 1, which is not in the file.
      {"a table the file cuts short", {{cut, 3}, {cut, 3}, {cut, 1}}, false, 7},
      // No slot: each read, as a read alone, reads the header area, its entry and its plan.
      {"the room held by another table of files", {{six, 4}, {six, 1}, {six, 6}}, true, 9},
  };
  testing::FileCallRecorder recorder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> alone;
    for (const Read& read : c.reads)
      alone.push_back(Describe(ReadScheduleLeg(read.path.c_str(), 34.5f, read.index, 0, 0.0f)));
    ScheduleFiles holder;
    ScheduleFiles second;
    ScheduleFiles* files = c.room_held_elsewhere ? &second : &holder;
    recorder.Reset();
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      SCOPED_TRACE("read " + std::to_string(i + 1));
      EXPECT_EQ(Describe(ReadScheduleLeg(files, c.reads[i].path.c_str(), 34.5f, c.reads[i].index, 0, 0.0f)),
                alone[i]);
    }
    EXPECT_EQ(recorder.reads(), c.file_reads);
  }
  // The legs of the numbered files are each aircraft's own, so an entry taken from the
  // wrong place of a table would show: a code keeps the number's first four digits, a
  // flight number its 14 bits.
  ScheduleFiles files;
  for (const std::int32_t index : {1, 2, 4000, 16382, 16383, 16384}) {
    SCOPED_TRACE(index);
    const std::string code = std::to_string(index).substr(0, 4);
    EXPECT_EQ(Describe(ReadScheduleLeg(&files, full.c_str(), 34.5f, index, 0, 0.0f)),
              "origin=" + code + " destination=" + code + " departure=51.0000 arrival=52.5000 flight=" +
                  std::to_string(index % 16384) + " stage=0 cruise=200 vfr=0");
  }
}

// Packages of AI traffic install their files under folders of their own, so that the
// paths of one refresh may share everything but a few characters near their start.
// Each aircraft still gets the leg of its own file, and each file is opened once.
TEST_F(ScheduleReaderTest, TellsApartFilesWhosePathsEndAlike) {
  constexpr std::uint32_t kPackages = 40;
  std::vector<std::string> paths;
  for (std::uint32_t p = 0; p < kPackages; ++p) {
    TrafficPlan plan;
    plan.aircraft = {OneLeg("K" + std::to_string(100 + p), 3.0, p), OneLeg("KZZZ", 5.0, 1000 + p)};
    paths.push_back(WriteNamed("p" + std::to_string(100 + p) + "\\scenery\\traffic_airline", plan));
  }
  testing::FileCallRecorder recorder;
  {
    ScheduleFiles files;
    for (int round = 0; round < 2; ++round) {
      for (std::uint32_t p = 0; p < kPackages; ++p) {
        SCOPED_TRACE(paths[p] + " in round " + std::to_string(round));
        const ScheduleLeg leg = ReadScheduleLeg(&files, paths[p].c_str(), 12.0f, 1 + round, 0, 0.0f);
        EXPECT_EQ(leg.flight_number, round == 0 ? p : 1000 + p);
      }
    }
    EXPECT_EQ(recorder.opens(), kPackages);
    EXPECT_EQ(recorder.closes(), 0u);
  }
  EXPECT_EQ(recorder.closes(), kPackages);
}

// Past the table's slots, and for a path longer than a slot holds, each read opens and
// closes its file as a read alone does, with the same leg; the files that have slots
// keep them.
TEST_F(ScheduleReaderTest, OpensAndClosesAFileForEachReadWhenTheTableHasNoSlotForIt) {
  TrafficPlan plan;
  plan.aircraft = {OneLeg("KCC1", 3.0, 31)};
  std::vector<std::string> paths;
  for (std::size_t f = 0; f < kScheduleFileSlots + 2; ++f)
    paths.push_back(WriteNamed("t" + std::to_string(f), plan));
  const std::string expected =
      "origin=KCC1 destination=KCC1 departure=27.0000 arrival=28.5000 flight=31 stage=0 cruise=200 vfr=0";
  testing::FileCallRecorder recorder;
  {
    ScheduleFiles files;
    for (int round = 0; round < 2; ++round) {
      for (const std::string& path : paths) {
        SCOPED_TRACE("round " + std::to_string(round) + " " + path);
        EXPECT_EQ(Describe(ReadScheduleLeg(&files, path.c_str(), 12.0f, 1, 0, 0.0f)), expected);
      }
    }
    EXPECT_EQ(recorder.opens(), kScheduleFileSlots + 2 * 2);
    EXPECT_EQ(recorder.closes(), 2u * 2);
    EXPECT_EQ(standin::OpenFileCount(), open_files_before_ + kScheduleFileSlots);
  }
  EXPECT_EQ(recorder.closes(), kScheduleFileSlots + 2 * 2);

  // "C:\FS9\Scenery\World\" is 21 characters, ".bgl" 4: a name of 234 characters makes
  // a path of 259, the longest a slot holds, and one of 235 a path of 260.
  const struct {
    std::size_t name_length;
    std::size_t opens;  // for three reads
  } cases[] = {{234, 1}, {235, 3}};
  for (const auto& c : cases) {
    const std::string name = std::string(100, 'd') + "\\" + std::string(c.name_length - 101, 'n');
    const std::string path = WriteNamed(name, plan);
    ASSERT_EQ(path.size(), c.name_length + 25);
    SCOPED_TRACE("a path of " + std::to_string(path.size()) + " characters");
    recorder.Reset();
    {
      ScheduleFiles files;
      for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(Describe(ReadScheduleLeg(&files, path.c_str(), 12.0f, 1, 0, 0.0f)), expected);
      }
      EXPECT_EQ(recorder.opens(), c.opens);
    }
    EXPECT_EQ(recorder.closes(), c.opens);
  }
}

}  // namespace
}  // namespace gantrel
