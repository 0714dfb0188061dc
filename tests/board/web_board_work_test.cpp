// The browser display's boards: the departures, arrivals, statuses and airport list of
// an airport as the panel's board gives them at the widest range, whatever the panel
// shows; built once a refresh period at most; the automatic airport; the statuses
// worked out a slice at a visit; nothing of the panel's touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_rows.h"
#include "board/board_work.h"
#include "board/web_board.h"
#include "platform/standin_os.h"
#include "tests/board/board_fixture.h"
#include "tests/board/board_text.h"

namespace gantrel::testing {
namespace {

constexpr std::uint32_t kWaitMs = 10000;
constexpr std::uint64_t kPeriodMs = 10000;
constexpr char kAutomatic[4] = {};

std::vector<std::string> Flights(const WebFlight* flights, std::uint32_t count) {
  std::vector<std::string> lines;
  for (std::uint32_t i = 0; i < count; ++i)
    lines.push_back(DescribeRow(flights[i].row) + "|" + flights[i].status);
  return lines;
}

std::vector<std::string> Entries(const AirportRecord* airports, std::int32_t count) {
  std::vector<std::string> lines;
  for (std::int32_t i = 0; i <= count; ++i) {
    const AirportRecord& e = airports[i];
    lines.push_back(FieldText(e.icao, 4) + "|" + FieldText(e.iata, 3) + "|" + FieldText(e.city, 32));
  }
  return lines;
}

class WebBoardWorkTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    UseDirectory(TestDirectory());
    SetMondayClock(11, 50);
    WriteWorld();
    ASSERT_TRUE(StartBoardWork());
  }
  void TearDown() override {
    StopBoardWork();
    BoardTest::TearDown();
  }

  // Shuttles from EDDF, EGLL and AAAA, out in the morning and back at noon.
  void WriteWorld() {
    traffic::TrafficPlan plan;
    plan.aircraft = {ShuttlePlan("EDDF", "EGLL"), ShuttlePlan("EGLL", "EDDF"), ShuttlePlan("AAAA", "EDDF"),
                     ShuttlePlan("EDDF", "LFPG", false)};
    UseTraffic(plan);
  }

  // `count` aircraft: boarding, taxiing, landed and parked by turns, at the four plans.
  void AddWorldAircraft(ObjectId count) {
    for (ObjectId id = 1; id <= count; ++id) {
      const double engine = id % 4 == 1 ? 1.0 : 0.0;
      const double navlight = id % 4 == 3 ? 0.0 : 1.0;
      auto& aircraft = AddAircraft(id, static_cast<std::int32_t>(id % 4 + 1), engine, 0.0, navlight,
                                   std::to_string(100 + id), id % 2 ? "Lufthansa" : "Speedbird");
      aircraft.numbers["SIM ON GROUND"] = 1.0;
      aircraft.numbers["PUSHBACK STATE"] = id % 3 == 0 ? 0.0 : 1.0;
    }
  }

  static void Finish() {
    for (int round = 0; round < 50 && !BoardWorkIdle(); ++round) {
      ASSERT_TRUE(standin::WaitForWorkers(kWaitMs));
      CollectBoardWork();
    }
    EXPECT_TRUE(BoardWorkIdle());
  }

  // The panel's own board of the airport in a mode at the widest range, built at once,
  // with each row's status as its line shows it.
  static std::vector<std::string> PanelBoard(const char* icao, BoardMode mode) {
    const BoardState saved_state = g_board_state;
    const std::int32_t saved_active = g_board.active_airport;
    g_board_state.mode = mode;
    g_board_state.range_nm = kMaxRangeNm;
    g_board_state.range_m = kMaxRangeNm * kMetresPerNauticalMile;
    BuildAirportList();
    g_board.active_airport = FindListEntry(g_board.airports, g_board.airport_count, icao);
    Refresh();
    std::vector<std::string> lines;
    for (std::uint32_t i = 0; i < g_board.row_count; ++i) {
      char status[kStatusSize] = {};
      if (mode == ModeDepartures) DepartureStatus(status, sizeof status, i);
      if (mode == ModeArrivals) ArrivalStatus(status, sizeof status, i);
      lines.push_back(DescribeRow(g_board.rows[i]) + "|" + status);
    }
    g_board_state = saved_state;
    g_board.active_airport = saved_active;
    return lines;
  }

  std::size_t RadiusQueries() const {
    const std::vector<std::string>& calls = traffic_.calls();
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
      return call.rfind("GetObjectsInRadius", 0) == 0;
    }));
  }
};

// At 11:50 every shuttle is about to leave; at 09:30 each has landed from its morning
// leg.
TEST_F(WebBoardWorkTest, EachAirportsBoardIsThePanelsBoardOfItAtTheWidestRange) {
  AddWorldAircraft(24);
  // The panel shows something else altogether, which the display does not follow.
  g_board_state.mode = ModeParked;
  g_board_state.range_nm = 2;
  g_board_state.range_m = 2 * kMetresPerNauticalMile;
  const struct {
    std::uint8_t hour;
    std::uint8_t minute;
    const char* icao;
  } cases[] = {{11, 50, "EDDF"}, {11, 50, "EGLL"}, {9, 30, "EDDF"}, {9, 30, "egll"}};
  std::uint64_t now_ms = 0;
  for (const auto& c : cases) {
    const char* icao = c.icao;
    SCOPED_TRACE(std::string(icao) + " at " + std::to_string(c.hour) + ":" + std::to_string(c.minute));
    SetMondayClock(c.hour, c.minute);
    char code[4] = {};
    std::memcpy(code, icao, std::min<std::size_t>(4, std::strlen(icao)));
    now_ms += kPeriodMs;
    RequestWebBoard(code, now_ms);
    Finish();
    const WebBoard* board = CurrentWebBoard(code);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->valid);
    EXPECT_TRUE(EqualsFolded(board->airport.icao, icao, 4));
    const std::vector<std::string> departures = Flights(board->departures, board->departure_count);
    const std::vector<std::string> arrivals = Flights(board->arrivals, board->arrival_count);
    const std::vector<std::string> list = Entries(board->airports, board->airport_count);
    EXPECT_GT(departures.size() + arrivals.size(), 0u);
    EXPECT_EQ(departures, PanelBoard(code, ModeDepartures));
    EXPECT_EQ(arrivals, PanelBoard(code, ModeArrivals));
    BuildAirportList();
    EXPECT_EQ(list, Entries(g_board.airports, g_board.airport_count));
  }
}

TEST_F(WebBoardWorkTest, ABoardIsBuiltOnceARefreshPeriodAndTheNextAirportFollowsTheOneInProgress) {
  AddWorldAircraft(8);
  const char eddf[4] = {'E', 'D', 'D', 'F'};
  const char egll[4] = {'E', 'G', 'L', 'L'};
  traffic_.ClearCalls();
  RequestWebBoard(eddf, 1000);
  Finish();
  const std::uint32_t serial = CurrentWebBoard(eddf)->serial;
  RequestWebBoard(eddf, 1000 + kPeriodMs - 1);
  Finish();
  EXPECT_EQ(CurrentWebBoard(eddf)->serial, serial) << "built again within the period";
  EXPECT_EQ(RadiusQueries(), 1u);
  RequestWebBoard(eddf, 1000 + kPeriodMs);
  Finish();
  EXPECT_EQ(CurrentWebBoard(eddf)->serial, serial + 1);
  EXPECT_EQ(RadiusQueries(), 2u);

  // Another airport asked for while a board is being built comes after it, and no
  // build starts within a second of the last, whatever airports are asked for.
  RequestWebBoard(egll, 50000);
  RequestWebBoard(eddf, 50000);
  ASSERT_TRUE(standin::WaitForWorkers(kWaitMs));
  CollectBoardWork();
  ASSERT_NE(CurrentWebBoard(egll), nullptr);
  EXPECT_EQ(CurrentWebBoard(eddf), nullptr);
  traffic_.ClearCalls();
  for (std::uint64_t ms = 50100; ms < 51000; ms += 100) {
    RequestWebBoard(ms % 200 ? eddf : egll, ms);
    ASSERT_TRUE(standin::WaitForWorkers(kWaitMs));
    CollectBoardWork();
  }
  EXPECT_EQ(RadiusQueries(), 0u) << "a build within a second of the last";
  RequestWebBoard(eddf, 51000);
  Finish();
  EXPECT_EQ(RadiusQueries(), 1u);
  ASSERT_NE(CurrentWebBoard(eddf), nullptr);
  EXPECT_TRUE(EqualsFolded(CurrentWebBoard(eddf)->airport.icao, "EDDF", 4));
}

// Without an airport of its own the display shows the panel's active airport, and
// without that the airport the nearest aircraft on the ground are at.
TEST_F(WebBoardWorkTest, TheAutomaticAirportIsThePanelsActiveOneOrTheNearestByItsTraffic) {
  traffic_.set_ignore_radius(false);
  traffic_.SetUserPosition(50.0, 8.5);
  // Three aircraft about to leave EGLL twenty miles off, one about to leave EDDF a mile
  // off.
  for (ObjectId id = 1; id <= 3; ++id) {
    auto& far = AddAircraft(id, 1, 0.0, 0.0, 1.0);
    far.numbers["PLANE LATITUDE"] = 50.33;
    far.numbers["PLANE LONGITUDE"] = 8.5;
  }
  auto& near = AddAircraft(4, 2, 0.0, 0.0, 1.0);
  near.numbers["PLANE LATITUDE"] = 50.015;
  near.numbers["PLANE LONGITUDE"] = 8.5;
  const struct {
    const char* name;
    const char* active;  // the panel's active airport, or null
    bool near_aircraft;
    const char* shown;
  } cases[] = {
      {"the nearest aircraft's airport", nullptr, true, "EDDF"},
      {"the next ring's when none is near", nullptr, false, "EGLL"},
      {"the panel's active airport", "EGLL", true, "EGLL"},
  };
  std::uint64_t now_ms = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    near.numbers["PLANE LATITUDE"] = c.near_aircraft ? 50.015 : 52.0;
    g_board_state.range_m = kMaxRangeNm * kMetresPerNauticalMile;
    BuildAirportList();
    g_board.active_airport =
        c.active ? FindListEntry(g_board.airports, g_board.airport_count, c.active) : kAllFlights;
    now_ms += kPeriodMs;
    RequestWebBoard(kAutomatic, now_ms);
    Finish();
    const WebBoard* board = CurrentWebBoard(kAutomatic);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(FieldText(board->airport.icao, 4), c.shown);
  }
}

// The live statuses of a busy airport's board are worked out a hundred rows at a visit
// of the simulator's thread; the board is published only when all are there.
TEST_F(WebBoardWorkTest, TheStatusesComeASliceAtAVisitAndTheBoardOnlyWhole) {
  AddWorldAircraft(500);
  const char eddf[4] = {'E', 'D', 'D', 'F'};
  RequestWebBoard(eddf, 0);
  ASSERT_TRUE(standin::WaitForWorkers(kWaitMs));
  int visits = 0;
  while (CurrentWebBoard(eddf) == nullptr && visits < 20) {
    CollectBoardWork();
    ++visits;
  }
  const WebBoard* board = CurrentWebBoard(eddf);
  ASSERT_NE(board, nullptr);
  const std::uint32_t rows = board->departure_count + board->arrival_count;
  ASSERT_GT(rows, 200u);
  EXPECT_EQ(visits, static_cast<int>((rows + 99) / 100));
  for (std::uint32_t i = 0; i < board->departure_count; ++i) EXPECT_NE(board->departures[i].status[0], '\0');
}

// Without a worker a board is built at once on the simulator's thread, and its
// statuses still come a slice at a visit.
TEST_F(WebBoardWorkTest, WithoutAWorkerABoardIsBuiltAtOnceAndFinishedAtTheVisitsAfter) {
  AddWorldAircraft(500);
  StopBoardWork();
  const char eddf[4] = {'E', 'D', 'D', 'F'};
  RequestWebBoard(eddf, 0);
  int visits = 1;
  while (CurrentWebBoard(eddf) == nullptr && visits < 20) {
    CollectBoardWork();
    ++visits;
  }
  const WebBoard* board = CurrentWebBoard(eddf);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(visits, static_cast<int>((board->departure_count + board->arrival_count + 99) / 100));
  EXPECT_EQ(Flights(board->departures, board->departure_count), PanelBoard(eddf, ModeDepartures));
}

TEST_F(WebBoardWorkTest, ThePanelsBoardAndSettingsAreNeverTouched) {
  AddWorldAircraft(24);
  RequestRefresh();
  Finish();
  const std::vector<std::string> rows = DescribeRows();
  const BoardState state = g_board_state;
  const auto same_state = [&state] {
    const BoardState& now = g_board_state;
    return now.power == state.power && now.mode == state.mode && now.range_nm == state.range_nm &&
           now.range_m == state.range_m && now.page == state.page && now.view == state.view &&
           now.selected_id == state.selected_id && now.follow == state.follow &&
           now.radio_tuning == state.radio_tuning && now.refresh_pending == state.refresh_pending;
  };
  const std::int32_t active = g_board.active_airport;
  const std::int32_t airports = g_board.airport_count;
  const char eddf[4] = {'E', 'D', 'D', 'F'};
  RequestWebBoard(eddf, 0);
  Finish();
  ASSERT_NE(CurrentWebBoard(eddf), nullptr);
  EXPECT_EQ(DescribeRows(), rows);
  EXPECT_TRUE(same_state());
  EXPECT_EQ(g_board.active_airport, active);
  EXPECT_EQ(g_board.airport_count, airports);
}

}  // namespace
}  // namespace gantrel::testing
