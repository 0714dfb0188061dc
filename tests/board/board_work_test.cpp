// The board's work off the simulator's tick: the rows and the list that the worker
// builds are those of the refresh and list build at once over the same traffic; the
// files are read on the worker alone and all closed when the work is done; work for
// settings that changed meanwhile is never shown; a newer request starts afresh; the
// worker is stopped and waited for, and without one each request is done at once.
#include "board/board_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board/board_rows.h"
#include "platform/platform.h"
#include "platform/standin_os.h"
#include "tests/board/board_fixture.h"
#include "tests/board/board_text.h"

namespace gantrel::testing {
namespace {

constexpr std::uint32_t kWaitMs = 10000;
constexpr int kFiles = 4;
constexpr ObjectId kAircraft = 48;

// Opens of traffic files, and on which thread each came.
std::atomic<int> g_opens{0};
std::atomic<int> g_opens_on_main{0};
std::thread::id g_main_thread;

// Opens can be held at the door: each waits until the test lets them through, so that
// a test can act while the worker is in the middle of its work.
std::mutex g_gate_lock;
std::condition_variable g_gate_changed;
bool g_gate_shut = false;
int g_opens_waiting = 0;

PlatformFile* WatchedOpen(const char* windows_path) {
  ++g_opens;
  if (std::this_thread::get_id() == g_main_thread) ++g_opens_on_main;
  {
    std::unique_lock<std::mutex> hold(g_gate_lock);
    ++g_opens_waiting;
    g_gate_changed.notify_all();
    g_gate_changed.wait(hold, [] { return !g_gate_shut; });
    --g_opens_waiting;
  }
  return kPlatformDefaultCalls.open_file(windows_path);
}

void ShutGate() {
  std::lock_guard<std::mutex> hold(g_gate_lock);
  g_gate_shut = true;
}

void OpenGate() {
  std::lock_guard<std::mutex> hold(g_gate_lock);
  g_gate_shut = false;
  g_gate_changed.notify_all();
}

// Waits until the worker stands at the shut gate.
bool WorkerAtGate() {
  std::unique_lock<std::mutex> hold(g_gate_lock);
  return g_gate_changed.wait_for(hold, std::chrono::milliseconds(kWaitMs),
                                 [] { return g_opens_waiting > 0; });
}

PlatformWorker* NoWorker(WorkerProcedure, void*) { return nullptr; }

class BoardWorkTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    UseDirectory(TestDirectory());
    SetMondayClock(11, 50);
    g_main_thread = std::this_thread::get_id();
    g_opens = 0;
    g_opens_on_main = 0;
    g_platform_calls.open_file = WatchedOpen;
    WriteWorld(0);
    ASSERT_TRUE(StartBoardWork());
  }
  void TearDown() override {
    OpenGate();
    StopBoardWork();
    g_platform_calls = kPlatformDefaultCalls;
    BoardTest::TearDown();
  }

  // Four traffic files of shuttles between the six airports, 48 aircraft among them
  // parked, boarding, taxiing, low and cruising, so that every board lists some. A
  // later `shift` moves every leg on by that many hours, a rewrite of every file.
  void WriteWorld(int shift) {
    const char* airports[] = {"AAAA", "BBBB", "EDDF", "EGLL", "EGKK", "LFPG"};
    for (int f = 0; f < kFiles; ++f) {
      traffic::TrafficPlan plan;
      for (int p = 0; p < 6; ++p) {
        traffic::AircraftPlan aircraft =
            ShuttlePlan(airports[p], airports[(p + f + 1) % 6], (p + f) % 4 != 0);
        for (std::size_t l = 0; l < aircraft.legs.size(); ++l) {
          const double departure = 6.0 + 6.0 * static_cast<double>(l) + 0.5 * (p + f) + shift;
          aircraft.legs[l].departure_word = traffic::PackTimeWord(kDaily, departure);
          aircraft.legs[l].arrival_word = traffic::PackTimeWord(kDaily, departure + 2.0 + 0.25 * p);
          aircraft.legs[l].flight_number = static_cast<std::uint16_t>(100 * f + 10 * p + l);
        }
        plan.aircraft.push_back(aircraft);
      }
      std::string error;
      ASSERT_TRUE(traffic::WriteTrafficFile(plan, folder_.File(FileName(f) + ".bgl"), &error)) << error;
    }
  }
  static std::string FileName(int f) { return "Scenery/World/scenery/traffic_" + std::to_string(f); }

  void AddWorldAircraft() {
    for (ObjectId id = 1; id <= kAircraft; ++id) {
      const double engine = id % 3 == 0 ? 1.0 : 0.0;
      const double height_m = id % 5 == 0 ? 9000.0 : (id % 7 == 0 ? 500.0 : 0.0);
      const double navlight = id % 4 == 1 ? 0.0 : 1.0;
      const char* airline = id % 2 == 0 ? "Lufthansa" : "Speedbird";
      std::string file = FileName(static_cast<int>(id % kFiles));
      std::replace(file.begin(), file.end(), '/', '\\');
      AddAircraft(id, static_cast<std::int32_t>(id % 6 + 1), engine, height_m, navlight, std::to_string(id),
                  airline)
          .traffic_file = file;
    }
  }

  // The worker done and its work collected, a request it left for later included.
  static void Finish() {
    for (int round = 0; round < 4 && !BoardWorkIdle(); ++round) {
      ASSERT_TRUE(standin::WaitForWorkers(kWaitMs));
      CollectBoardWork();
    }
    EXPECT_TRUE(BoardWorkIdle());
  }

  static std::vector<std::string> ReferenceRows() {
    const std::uint32_t page = g_board_state.page;
    Refresh();
    std::vector<std::string> rows = DescribeRows();
    rows.push_back("page " + std::to_string(g_board_state.page));
    g_board_state.page = page;
    return rows;
  }
  static std::vector<std::string> RowsAndPage() {
    std::vector<std::string> rows = DescribeRows();
    rows.push_back("page " + std::to_string(g_board_state.page));
    return rows;
  }
};

TEST_F(BoardWorkTest, TheWorkersRowsAreThoseOfTheRefreshAtOnceInEveryModeAndForAnAirport) {
  AddWorldAircraft();
  BuildAirportList();
  const struct {
    BoardMode mode;
    const char* airport;  // null for all flights
    std::uint32_t page;
  } cases[] = {
      {ModeDepartures, nullptr, 1}, {ModeArrivals, nullptr, 1},  {ModeEnRoute, nullptr, 1},
      {ModeParked, nullptr, 3},     {ModeDepartures, "EDDF", 1}, {ModeArrivals, "EGLL", 1},
      {ModeEnRoute, "AAAA", 1},     {ModeParked, "BBBB", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " at " +
                 (c.airport ? c.airport : "all flights"));
    g_board_state.mode = c.mode;
    g_board_state.page = c.page;
    g_board.active_airport =
        c.airport ? FindListEntry(g_board.airports, g_board.airport_count, c.airport) : kAllFlights;
    ASSERT_TRUE(c.airport == nullptr || g_board.active_airport > 0);
    g_board.row_count = 0;
    RequestRefresh();
    Finish();
    const std::vector<std::string> rows = RowsAndPage();
    EXPECT_GT(g_board.row_count, 0u);
    EXPECT_EQ(rows, ReferenceRows());
  }
}

TEST_F(BoardWorkTest, TheWorkersListIsTheListBuiltAtOnceAndCarriesTheActiveAirport) {
  AddWorldAircraft();
  g_board_state.view = ViewAirportSelect;
  RequestAirportList();
  Finish();
  const std::vector<std::string> list = DescribeList();
  BuildAirportList();
  EXPECT_EQ(list, DescribeList());
  EXPECT_EQ(g_board.airport_count, 6);

  // An airport no aircraft names any more stays in the list while it is the active one.
  g_board.active_airport = FindListEntry(g_board.airports, g_board.airport_count, "LFPG");
  traffic_.Remove(kAircraft);
  for (ObjectId id = 1; id < kAircraft; ++id) {
    sim::TrafficStandIn::Aircraft* aircraft = traffic_.Find(id);
    if (aircraft->traffic_index == 6 || aircraft->traffic_index == 1) traffic_.Remove(id);
  }
  RequestAirportList();
  Finish();
  const std::vector<std::string> carried = DescribeList();
  const std::int32_t active = g_board.active_airport;
  BuildAirportList();
  EXPECT_EQ(carried, DescribeList());
  EXPECT_EQ(active, g_board.active_airport);
  EXPECT_EQ(FieldText(g_board.airports[active].icao, 4), "LFPG");
}

// A request makes its traffic calls and returns; the files are opened, read and closed
// on the worker, every one of them closed before the rows reach the board.
TEST_F(BoardWorkTest, TheFilesAreReadOnTheWorkerAndAllClosedWhenTheWorkIsDone) {
  AddWorldAircraft();
  const std::size_t open_before = standin::OpenFileCount();
  // The parked board reads the schedules of the dark aircraft alone, which all fly from
  // one of the files here.
  const struct {
    BoardMode mode;
    int files;
  } modes[] = {{ModeDepartures, kFiles}, {ModeParked, 1}};
  for (const auto& [mode, files] : modes) {
    SCOPED_TRACE(mode);
    g_board_state.mode = mode;
    g_opens = 0;
    traffic_.ClearCalls();
    traffic_.set_record_calls(true);
    RequestRefresh();
    const std::vector<std::string> calls = traffic_.calls();
    traffic_.set_record_calls(false);
    EXPECT_EQ(calls.front(), "GetObjectsInRadius 7408.0 500");
    Finish();
    EXPECT_EQ(g_opens, files);
    EXPECT_EQ(g_opens_on_main, 0);
    EXPECT_EQ(standin::OpenFileCount(), open_before);
    EXPECT_GT(g_board.row_count, 0u);
  }
  g_board_state.view = ViewAirportSelect;
  g_opens = 0;
  RequestAirportList();
  Finish();
  EXPECT_EQ(g_opens, kFiles);
  EXPECT_EQ(g_opens_on_main, 0);
  EXPECT_EQ(standin::OpenFileCount(), open_before);
}

// Work in progress when the board's settings change is dropped: what reaches the board
// is the work of the settings it has when the work is done, or nothing.
TEST_F(BoardWorkTest, WorkForSettingsThatChangedMeanwhileIsNeverShown) {
  AddWorldAircraft();
  const struct {
    const char* name;
    void (*change)();
    bool rows_cleared_at_once;  // the rows shown go with the change, before new ones come
    bool shows_reference;       // the board then shows the rows of the new settings
  } cases[] = {
      {"mode",
       [] {
         g_board_state.mode = ModeArrivals;
         RequestRefresh();
       },
       true, true},
      {"range",
       [] {
         g_board_state.range_m = 2 * kMetresPerNauticalMile;
         g_board_state.range_nm = 2;
         RequestRefresh();
       },
       false, true},
      {"airport",
       [] {
         g_board.active_airport = FindListEntry(g_board.airports, g_board.airport_count, "EDDF");
         RequestRefresh();
       },
       true, true},
      {"power off", [] { g_board_state.power = false; }, false, false},
      {"power off and on",
       [] {
         g_board_state.power = false;
         g_board_state.power = true;
         RequestRefresh();
       },
       false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board_state = BoardState{};
    g_board_state.power = true;
    BuildAirportList();
    g_board.active_airport = kAllFlights;
    RequestRefresh();
    Finish();
    ASSERT_GT(g_board.row_count, 0u);
    const std::vector<std::string> before = DescribeRows();

    // The world moves on two hours and a refresh starts over it; it stops at the gate.
    WriteWorld(2);
    ShutGate();
    RequestRefresh();
    ASSERT_TRUE(WorkerAtGate());
    c.change();
    EXPECT_EQ(g_board.row_count == 0, c.rows_cleared_at_once);
    OpenGate();
    Finish();
    if (c.shows_reference) {
      EXPECT_EQ(RowsAndPage(), ReferenceRows());
    } else {
      EXPECT_EQ(DescribeRows(), before);
    }
    WriteWorld(0);
  }
}

// The list is for the selection view: left while it is built, the list shown stays.
TEST_F(BoardWorkTest, AListLeftBeforeItIsBuiltIsDropped) {
  AddWorldAircraft();
  g_board_state.view = ViewAirportSelect;
  RequestAirportList();
  Finish();
  ASSERT_EQ(g_board.airport_count, 6);
  for (ObjectId id = 1; id <= kAircraft; ++id) {
    if (traffic_.Find(id)->traffic_index != 2) traffic_.Remove(id);
  }
  ShutGate();
  RequestAirportList();
  ASSERT_TRUE(WorkerAtGate());
  g_board_state.view = ViewBoard;
  OpenGate();
  Finish();
  EXPECT_EQ(g_board.airport_count, 6);
}

// A request while the worker is busy with the same board stops that work and starts
// afresh from readings taken then: the board shows what the traffic is at the newer
// request.
TEST_F(BoardWorkTest, ANewerRequestStartsAfreshFromItsOwnReadings) {
  AddWorldAircraft();
  g_board_state.mode = ModeParked;
  ShutGate();
  RequestRefresh();
  ASSERT_TRUE(WorkerAtGate());
  for (ObjectId id = 1; id <= kAircraft; id += 2) traffic_.Remove(id);
  RequestRefresh();
  OpenGate();
  Finish();
  const std::vector<std::string> rows = RowsAndPage();
  EXPECT_EQ(rows, ReferenceRows());
  for (std::uint32_t i = 0; i < g_board.row_count; ++i) EXPECT_EQ(g_board.rows[i].object_id % 2, 0u);
}

// Every refresh reads its files afresh: a file rewritten between two of them is read
// anew by the second.
TEST_F(BoardWorkTest, AFileRewrittenBetweenRefreshesIsReadAfresh) {
  AddWorldAircraft();
  g_board_state.mode = ModeParked;
  RequestRefresh();
  Finish();
  const std::vector<std::string> first = DescribeRows();
  WriteWorld(3);
  RequestRefresh();
  Finish();
  EXPECT_NE(DescribeRows(), first);
  EXPECT_EQ(RowsAndPage(), ReferenceRows());
}

// Stopping the worker in the middle of its work waits for the file it is opening and
// ends there: nothing reaches the board afterwards and no file stays open.
TEST_F(BoardWorkTest, StoppingInTheMiddleOfTheWorkWaitsForItAndLeavesNothingBehind) {
  AddWorldAircraft();
  const std::size_t open_before = standin::OpenFileCount();
  const std::uint32_t rows_before = g_board.row_count;
  ShutGate();
  RequestRefresh();
  ASSERT_TRUE(WorkerAtGate());
  std::thread opener([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    OpenGate();
  });
  StopBoardWork();
  opener.join();
  EXPECT_EQ(standin::WorkerCount(), 0u);
  EXPECT_EQ(standin::OpenFileCount(), open_before);
  CollectBoardWork();
  EXPECT_EQ(g_board.row_count, rows_before);
  EXPECT_TRUE(BoardWorkIdle());
  EXPECT_LT(g_opens, kFiles);
}

TEST_F(BoardWorkTest, WithoutAWorkerEachRequestIsDoneAtOnce) {
  AddWorldAircraft();
  StopBoardWork();
  g_platform_calls.start_worker = NoWorker;
  EXPECT_FALSE(StartBoardWork());
  RequestRefresh();
  EXPECT_GT(g_board.row_count, 0u);
  EXPECT_EQ(g_opens_on_main, kFiles);
  EXPECT_EQ(RowsAndPage(), ReferenceRows());
  g_board_state.view = ViewAirportSelect;
  RequestAirportList();
  EXPECT_EQ(g_board.airport_count, 6);
}

TEST_F(BoardWorkTest, NothingIsAskedWhileThePowerIsOff) {
  AddWorldAircraft();
  g_board_state.power = false;
  traffic_.ClearCalls();
  traffic_.set_record_calls(true);
  RequestRefresh();
  EXPECT_TRUE(traffic_.calls().empty());
  EXPECT_TRUE(BoardWorkIdle());
}

}  // namespace
}  // namespace gantrel::testing
