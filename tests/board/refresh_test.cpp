// The refresh: which aircraft in range each mode lists, the order of the reads, the
// leg the parked board shows, the page clamp and the sorted rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/aircraft_schedule.h"
#include "board/board.h"
#include "platform/platform.h"
#include "platform/standin_os.h"
#include "tests/board/board_fixture.h"
#include "tests/board/board_text.h"

namespace gantrel::testing {
namespace {

constexpr std::int32_t kIfrShuttle = 1;   // AAAA and BBBB
constexpr std::int32_t kVfrShuttle = 2;   // the same, flown under visual rules
constexpr std::int32_t kCityShuttle = 3;  // EDDF and EGLL

std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

std::size_t g_opens = 0;
PlatformFile* CountingOpen(const char* windows_path) {
  ++g_opens;
  return kPlatformDefaultCalls.open_file(windows_path);
}
std::size_t g_reads = 0;
std::size_t CountingRead(PlatformFile* file, std::uint64_t offset, void* out, std::size_t size) {
  ++g_reads;
  return kPlatformDefaultCalls.read_file(file, offset, out, size);
}

class RefreshTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    UseDirectory(TestDirectory());
    traffic::TrafficPlan plan;
    plan.aircraft = {ShuttlePlan("AAAA", "BBBB"), ShuttlePlan("AAAA", "BBBB", false),
                     ShuttlePlan("EDDF", "EGLL")};
    UseTraffic(plan);
    g_opens = 0;
    g_reads = 0;
    g_platform_calls.open_file = CountingOpen;
    g_platform_calls.read_file = CountingRead;
  }
  void TearDown() override {
    g_platform_calls = kPlatformDefaultCalls;
    BoardTest::TearDown();
  }

  // The modes whose board lists the aircraft now, refreshing once in each.
  static std::vector<BoardMode> ListingModes() {
    std::vector<BoardMode> modes;
    for (BoardMode mode : {ModeArrivals, ModeDepartures, ModeEnRoute, ModeParked}) {
      g_board_state.mode = mode;
      Refresh();
      if (g_board.row_count > 0) modes.push_back(mode);
    }
    return modes;
  }
};

TEST_F(RefreshTest, EachModeListsTheAircraftByHeightLightsEngineAndLeg) {
  const struct {
    const char* name;
    std::uint8_t hour, minute;
    std::int32_t plan;
    double engine, navlight, height_m;
    const char* flight_number;
    std::vector<BoardMode> modes;
  } cases[] = {
      {"taxiing out, engine running, no light", 11, 50, kIfrShuttle, 1.0, 0.0, 0.0, "102", {ModeDepartures}},
      {"lit at the stand, about to depart", 11, 50, kIfrShuttle, 0.0, 1.0, 0.0, "", {ModeDepartures}},
      {"dark at the stand", 11, 50, kIfrShuttle, 0.0, 0.0, 0.0, "", {ModeParked}},
      {"lit at the stand, arrived", 10, 30, kIfrShuttle, 0.0, 1.0, 0.0, "", {ModeArrivals, ModeDepartures}},
      // The flight number counts only with the engine running.
      {"the same, flight 102", 10, 30, kIfrShuttle, 0.0, 1.0, 0.0, "102", {ModeArrivals, ModeDepartures}},
      {"rolling out past the middle of its leg", 14, 0, kIfrShuttle, 1.0, 0.0, 0.0, "102", {ModeArrivals}},
      {"high up", 14, 0, kIfrShuttle, 1.0, 1.0, 5000.0, "102", {ModeEnRoute}},
      {"high up and dark", 11, 50, kIfrShuttle, 0.0, 0.0, 5000.0, "", {ModeEnRoute, ModeParked}},
      {"IFR at exactly 3048.0 m", 14, 0, kIfrShuttle, 1.0, 1.0, 3048.0, "102", {ModeEnRoute}},
      {"IFR at 3047.9 m", 14, 0, kIfrShuttle, 1.0, 1.0, 3047.9, "102", {ModeArrivals}},
      {"VFR at exactly 915.0 m", 14, 0, kVfrShuttle, 1.0, 1.0, 915.0, "102", {ModeEnRoute}},
      {"VFR at 914.9 m", 14, 0, kVfrShuttle, 1.0, 1.0, 914.9, "102", {ModeArrivals}},
      {"VFR at 3047.9 m", 14, 0, kVfrShuttle, 1.0, 1.0, 3047.9, "102", {ModeEnRoute}},
      {"a flight number text that is no number", 14, 0, kIfrShuttle, 1.0, 1.0, 0.0, "abc", {ModeArrivals}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetMondayClock(c.hour, c.minute);
    AddAircraft(1, c.plan, c.engine, c.height_m, c.navlight, c.flight_number);
    EXPECT_EQ(ListingModes(), c.modes);
  }
}

TEST_F(RefreshTest, ReadsEachAircraftInOrderAndDropsItAtTheFirstFailedRead) {
  SetMondayClock(11, 50);
  g_board_state.range_nm = 16;
  g_board_state.range_m = 16 * kMetresPerNauticalMile;
  const std::vector<std::string> reads = {
      "GetObjectsInRadius 29632.0 500",    "GetString 3 ATC FLIGHT NUMBER 5 0",
      "GetNumber 3 ENG COMBUSTION BOOL 1", "GetNumber 3 PLANE ALT ABOVE GROUND METERS 1",
      "GetNumber 3 LIGHT NAV BOOL 1",      "GetTrafficFile 3 256",
      "GetString 3 ATC AIRLINE 32 0",
  };
  AddAircraft(3, kIfrShuttle, 0.0, 0.0, 1.0);
  traffic_.ClearCalls();
  Refresh();
  EXPECT_EQ(g_board.row_count, 1u);
  EXPECT_EQ(traffic_.calls(), reads);
  EXPECT_EQ(g_opens, 1u);

  const char* failing[] = {"ATC FLIGHT NUMBER", "ENG COMBUSTION", "PLANE ALT ABOVE GROUND", "LIGHT NAV",
                           nullptr};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(failing[i] ? failing[i] : "the traffic file");
    AddAircraft(3, kIfrShuttle, 0.0, 0.0, 1.0);
    if (failing[i]) {
      traffic_.Fail(3, failing[i]);
    } else {
      traffic_.FailTrafficFile(3);
    }
    traffic_.ClearCalls();
    g_opens = 0;
    Refresh();
    EXPECT_EQ(g_board.row_count, 0u);
    EXPECT_EQ(traffic_.calls(), std::vector<std::string>(reads.begin(), reads.begin() + i + 2));
    EXPECT_EQ(g_opens, 0u);
  }
}

TEST_F(RefreshTest, TheParkedBoardShowsTheLegWithoutTheStepBack) {
  SetMondayClock(10, 30);
  // Lit, the first read steps back to the leg last flown: from AAAA, tomorrow's times.
  AddAircraft(1, kIfrShuttle, 0.0, 0.0, 1.0);
  g_board_state.mode = ModeDepartures;
  Refresh();
  EXPECT_EQ(DescribeRows(),
            std::vector<std::string>{Padded("AAA Alpha", 27) + "|" + Padded("BBB Bravo", 27) +
                                     "|06:01 Tu|09:01 Tu|54.00|57.00|--  101|--|101|1|0|310|" +
                                     std::string(32, ' ') + "|"});
  EXPECT_EQ(g_opens, 1u);
  const std::size_t departure_reads = g_reads;

  // Dark, the parked board shows the leg the schedule gives now, without the step back,
  // taken from the records its one read of the schedule found.
  AddAircraft(1, kIfrShuttle, 0.0, 0.0, 0.0);
  g_board_state.mode = ModeParked;
  g_opens = 0;
  g_reads = 0;
  Refresh();
  EXPECT_EQ(DescribeRows(),
            std::vector<std::string>{Padded("BBB Bravo", 27) + "|" + Padded("AAA Alpha", 27) +
                                     "|12:01   |15:01   |36.00|39.00|--  102|--|102|1|0|310|" +
                                     std::string(32, ' ') + "|"});
  EXPECT_EQ(g_opens, 1u);
  EXPECT_EQ(g_reads, departure_reads);
}

// Eight dark aircraft in three traffic files, in turn, and one whose file is missing:
// a refresh in every mode and a build of the airport list each open every file once,
// try the missing one once, and close them all before they return. The next refresh opens them again and
// reads what they hold by then.
TEST_F(RefreshTest, OpensEachTrafficFileOnceARefreshAndAfreshAtTheNext) {
  SetMondayClock(11, 50);
  auto write = [this](const char* name, std::vector<traffic::AircraftPlan> aircraft) {
    traffic::TrafficPlan plan;
    plan.aircraft = std::move(aircraft);
    std::string error;
    ASSERT_TRUE(
        traffic::WriteTrafficFile(plan, folder_.File(std::string("Scenery/World/scenery/") + name), &error))
        << error;
  };
  write("traffic_b.bgl", {ShuttlePlan("EDDF", "LFPG"), ShuttlePlan("EGKK", "EGLL")});
  write("traffic_c.bgl", {ShuttlePlan("LFPG", "EDDF")});
  const struct {
    ObjectId id;
    const char* file;
    std::int32_t index;
  } aircraft[] = {
      {1, "traffic", 1},         {2, "traffic_b", 1},       {3, "traffic_c", 1},
      {4, "traffic_missing", 1}, {5, "traffic", 3},         {6, "traffic_b", 2},
      {7, "traffic", 2},         {8, "traffic_missing", 1}, {9, "traffic_c", 1},
  };
  for (const auto& a : aircraft) {
    AddAircraft(a.id, a.index, 0.0, 0.0, 0.0).traffic_file = std::string("Scenery\\World\\scenery\\") + a.file;
  }
  const std::size_t open_before = standin::OpenFileCount();
  // Each mode with every aircraft as its board may list them: lit on the ground, high in
  // the air, dark at the stand.
  const struct {
    BoardMode mode;
    double height_m;
    double navlight;
  } modes[] = {
      {ModeArrivals, 0.0, 1.0}, {ModeDepartures, 0.0, 1.0}, {ModeEnRoute, 5000.0, 1.0}, {ModeParked, 0.0, 0.0}};
  for (const auto& m : modes) {
    SCOPED_TRACE("mode " + std::to_string(m.mode));
    for (const auto& a : aircraft) {
      traffic_.Find(a.id)->numbers["PLANE ALT ABOVE GROUND"] = m.height_m;
      traffic_.Find(a.id)->numbers["LIGHT NAV"] = m.navlight;
    }
    g_board_state.mode = m.mode;
    g_opens = 0;
    Refresh();
    EXPECT_EQ(g_opens, 4u);
    EXPECT_EQ(standin::OpenFileCount(), open_before);
  }
  ASSERT_EQ(g_board.row_count, 9u);  // every aircraft parked
  // A board that none of them can be on by their light and height reads no schedule.
  for (BoardMode mode : {ModeArrivals, ModeDepartures, ModeEnRoute}) {
    g_board_state.mode = mode;
    g_opens = 0;
    Refresh();
    EXPECT_EQ(g_opens, 0u);
    EXPECT_EQ(g_board.row_count, 0u);
  }
  g_board_state.mode = ModeParked;
  Refresh();
  ASSERT_EQ(g_board.row_count, 9u);
  g_opens = 0;
  BuildAirportList();
  EXPECT_EQ(g_board.airport_count, 7);
  EXPECT_EQ(g_opens, 4u);
  EXPECT_EQ(standin::OpenFileCount(), open_before);

  auto origin_of = [](ObjectId id) {
    for (std::uint32_t i = 0; i < g_board.row_count; ++i) {
      if (g_board.rows[i].object_id == id) return std::string(g_board.rows[i].origin_text);
    }
    return std::string("(no row)");
  };
  EXPECT_EQ(origin_of(3), Padded("FRA Frankfurt", 27));
  write("traffic_c.bgl", {ShuttlePlan("AAAA", "BBBB")});
  g_opens = 0;
  Refresh();
  EXPECT_EQ(g_opens, 4u);
  EXPECT_EQ(origin_of(3), Padded("BBB Bravo", 27));
  EXPECT_EQ(origin_of(9), Padded("BBB Bravo", 27));
  EXPECT_EQ(origin_of(4), "----");
}

// Traffic packages install a traffic file for each airline and type: a refresh of as
// many aircraft as it reads, two from each of 250 files in folders of their own, the
// second of each after all the first ones, opens every file once and shows each
// aircraft the leg of its own entry of its own file; so does the build of the airport
// list.
TEST_F(RefreshTest, OpensEachFileOnceWhenTheAircraftComeFromHundredsOfFiles) {
  SetMondayClock(11, 50);
  constexpr std::uint16_t kFiles = 250;
  const auto name_of = [](std::uint16_t f) {
    return "package_" + std::to_string(f) + "/scenery/traffic_package";
  };
  for (std::uint16_t f = 0; f < kFiles; ++f) {
    traffic::TrafficPlan plan;
    plan.aircraft = {ShuttlePlan("EDDF", "EGLL"), ShuttlePlan("EGLL", "EDDF")};
    for (std::uint16_t entry = 0; entry < 2; ++entry) {
      for (auto& leg : plan.aircraft[entry].legs) leg.flight_number = 1000u * (entry + 1u) + f;
    }
    std::string error;
    ASSERT_TRUE(traffic::WriteTrafficFile(plan, folder_.File("Addon Scenery/" + name_of(f) + ".bgl"), &error))
        << error;
  }
  for (std::uint16_t id = 1; id <= 2 * kFiles; ++id) {
    const std::uint16_t f = (id - 1) % kFiles;
    std::string file = "Addon Scenery\\" + name_of(f);
    std::replace(file.begin(), file.end(), '/', '\\');
    AddAircraft(id, id <= kFiles ? 1 : 2, 0.0, 0.0, 0.0).traffic_file = file;
  }
  const std::size_t open_before = standin::OpenFileCount();
  g_board_state.mode = ModeParked;
  Refresh();
  EXPECT_EQ(g_opens, kFiles);
  EXPECT_EQ(standin::OpenFileCount(), open_before);
  ASSERT_EQ(g_board.row_count, 2u * kFiles);
  for (std::uint32_t i = 0; i < g_board.row_count; ++i) {
    const FlightRow& row = g_board.rows[i];
    const std::uint32_t id = row.object_id;
    EXPECT_EQ(row.flight_number, (id <= kFiles ? 1000u : 2000u) + (id - 1) % kFiles) << "aircraft " << id;
  }
  g_opens = 0;
  BuildAirportList();
  EXPECT_EQ(g_opens, kFiles);
  EXPECT_EQ(g_board.airport_count, 2);
  EXPECT_EQ(standin::OpenFileCount(), open_before);
}

TEST_F(RefreshTest, BuildsSortedRowsInLocalTimeWithTheDirectorysNames) {
  SetMondayClock(11, 50, -60);  // local time one hour ahead of UTC
  AddAircraft(1, kCityShuttle, 1.0, 0.0, 1.0, "102", "Lufthansa");
  AddAircraft(2, kIfrShuttle, 0.0, 0.0, 1.0, "", "Speedbird");
  AddAircraft(3, kVfrShuttle, 0.0, 0.0, 1.0);
  AddAircraft(4, kIfrShuttle, 0.0, 0.0, 0.0);  // parked, not a departure
  g_board_state.mode = ModeDepartures;
  Refresh();
  const std::string bravo_to_alpha =
      Padded("BBB Bravo", 27) + "|" + Padded("AAA Alpha", 27) + "|13:01   |16:01   |36.00|39.00|";
  EXPECT_EQ(DescribeRows(),
            (std::vector<std::string>{
                bravo_to_alpha + "  VFR|--|102|3|0|310|" + std::string(32, ' ') + "|",
                bravo_to_alpha + "BA  102|BA|102|2|0|310|" + Padded("British Airways", 32) + "|Speedbird",
                Padded("LHR London", 27) + "|" + Padded("FRA Frankfurt", 27) +
                    "|13:01   |16:01   |36.00|39.00|LH  102|LH|102|1|0|310|" +
                    Padded("Lufthansa German Airlines", 32) + "|Lufthansa",
            }));
}

TEST_F(RefreshTest, ThePageComesDownToTheLastPageAndIsNeverRaised) {
  const struct {
    std::uint32_t aircraft;
    std::uint32_t page_before;
    std::uint32_t page_after;
  } cases[] = {
      {15, 3, 2}, {15, 2, 2}, {15, 1, 1}, {0, 1, 1}, {0, 4, 1}, {10, 2, 1}, {11, 2, 2},
  };
  SetMondayClock(11, 50);
  g_board_state.mode = ModeEnRoute;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.aircraft) + " rows, page " + std::to_string(c.page_before));
    traffic_.Clear();
    for (std::uint32_t id = 1; id <= c.aircraft; ++id) AddAircraft(id, kIfrShuttle, 1.0, 5000.0, 1.0);
    g_board_state.page = c.page_before;
    Refresh();
    EXPECT_EQ(g_board.row_count, c.aircraft);
    EXPECT_EQ(g_board_state.page, c.page_after);
  }
}

TEST_F(RefreshTest, WithThePowerOffNothingChanges) {
  SetMondayClock(11, 50);
  AddAircraft(1, kIfrShuttle, 1.0, 5000.0, 1.0);
  g_board_state.mode = ModeEnRoute;
  Refresh();
  ASSERT_EQ(g_board.row_count, 1u);
  const std::string before = DescribeRow(g_board.rows[0]);
  AddAircraft(2, kIfrShuttle, 1.0, 5000.0, 1.0);
  g_board_state.power = false;
  g_board_state.page = 7;
  traffic_.ClearCalls();
  Refresh();
  EXPECT_EQ(g_board.row_count, 1u);
  EXPECT_EQ(DescribeRow(g_board.rows[0]), before);
  EXPECT_EQ(g_board_state.page, 7u);
  EXPECT_TRUE(traffic_.calls().empty());
  EXPECT_EQ(g_opens, 1u);
}

TEST_F(RefreshTest, ACountBeyondTheCapacityCountsAsNoAircraft) {
  SetMondayClock(11, 50);
  g_board_state.mode = ModeEnRoute;
  AddAircraft(1, kIfrShuttle, 1.0, 5000.0, 1.0);
  traffic_.ForceObjectCount(501);
  traffic_.ClearCalls();
  Refresh();
  EXPECT_EQ(g_board.row_count, 0u);
  EXPECT_EQ(traffic_.calls(), std::vector<std::string>{"GetObjectsInRadius 7408.0 500"});
}

TEST_F(RefreshTest, AnAircraftWhoseSchedulePathWouldNotFitIsSkipped) {
  g_board_state.mode = ModeEnRoute;
  const std::string folder = "C:\\" + std::string(196, 'f') + "\\";  // 200 characters
  FormatText(g_host.sim_folder, sizeof g_host.sim_folder, "%s", folder.c_str());
  const struct {
    std::size_t name_length;
    std::uint32_t rows;
  } cases[] = {{55, 1}, {56, 0}, {255, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("a path of " + std::to_string(folder.size() + c.name_length + 4) + " characters");
    traffic_.Clear();
    auto& aircraft = AddAircraft(1, 1, 1.0, 5000.0, 1.0);
    aircraft.traffic_file = std::string(c.name_length, 'n');
    g_opens = 0;
    Refresh();
    EXPECT_EQ(g_board.row_count, c.rows);
    EXPECT_EQ(g_opens, c.rows);
  }
}

TEST_F(RefreshTest, TheDepartureLatchLastsUntilTheNextRefresh) {
  SetMondayClock(11, 50);
  auto& aircraft = AddAircraft(1, kIfrShuttle, 0.0, 0.0, 1.0);
  aircraft.numbers["SIM ON GROUND"] = 1.0;
  aircraft.numbers["PUSHBACK STATE"] = 1.0;
  g_board_state.mode = ModeDepartures;
  Refresh();
  ASSERT_EQ(g_board.row_count, 1u);
  char status[kStatusSize];
  DepartureStatus(status, sizeof status, 0);
  EXPECT_STREQ(status, "Boarding");
  traffic_.SetNumber(1, "ENG COMBUSTION", 1.0);
  DepartureStatus(status, sizeof status, 0);
  EXPECT_STREQ(status, "Gate closed");
  traffic_.SetNumber(1, "ENG COMBUSTION", 0.0);
  DepartureStatus(status, sizeof status, 0);
  EXPECT_STREQ(status, "Gate closed");
  Refresh();
  ASSERT_EQ(g_board.row_count, 1u);
  EXPECT_EQ(g_board.rows[0].phase, PhaseNone);
  DepartureStatus(status, sizeof status, 0);
  EXPECT_STREQ(status, "Boarding");
}

}  // namespace
}  // namespace gantrel::testing

namespace gantrel::testing {
namespace {

// The flight number asked of the schedule reader is the text's number as the C
// library's strtol reads it, and 0 whenever the engine is off.
TEST(RequestedFlightNumberTest, ReadsTheTextAsStrtolDoes) {
  const char* texts[] = {"",    "123", " 42",   "\t7", "\n\v\f\r9", "+15",   "-3",  "  -0",
                         "12a", "a12", "99999", "- 5", "+-5",       "00042", "4 2", "\2051"};
  for (const char* text : texts) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    EXPECT_EQ(RequestedFlightNumber(1.0, text), static_cast<std::int32_t>(std::strtol(text, nullptr, 10)));
    EXPECT_EQ(RequestedFlightNumber(0.0, text), 0);
  }
}

}  // namespace
}  // namespace gantrel::testing
