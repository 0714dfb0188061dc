// The controls against the stand-in offset server, traffic interface and system: what
// each handler changes in the board state, which board operation it runs, and, in the
// order they happen, the offset writes, timers, traffic calls and key events.
#include "gauges/controls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/board.h"
#include "follow/follow.h"
#include "gauges/refresh_timer.h"
#include "host/host_services.h"
#include "platform/standin_os.h"
#include "sim/panel_host.h"
#include "sim/traffic_standin.h"
#include "tests/support/link_fixture.h"
#include "tests/support/temp_folder.h"

namespace gantrel {
namespace {

// Calls the mouse handlers and the timer procedure directly, then compares the global board state
// and an event log with what is expected. The state lives in globals such as g_board_state,
// g_board and g_refresh_timer, so the fixture resets them before a test, and loops over cases set
// again whatever a previous case may have changed. Offset writes, timer calls and key events reach
// the log through Note, which first copies in the traffic calls made so far. TakeEvents returns
// the log and empties it, so events left from a preparation step must be taken before the step
// under test.
constexpr ObjectId kFirstRowId = 100;

class ControlsTest : public testing::LinkTest {
 protected:
  // The order matters here: StartUp runs with the panel host's own table and the default platform
  // calls, and the recording versions replace them afterwards, so start-up leaves nothing in the
  // log. The globals are reset last because StartUp may have changed them.
  void SetUp() override {
    LinkTest::SetUp();
    current_ = this;
    standin::SetMessageBoxEcho(false);
    // The simulator folder lies in a folder of our own, where no traffic file exists.
    standin::MapFolder("C:\\Sim", sim_folder_.path().c_str());
    sim::PanelHost::Instance().Reset();
    ImportTable.panels.pointer = sim::PanelHost::Instance().table();
    sim::PanelHost::Instance().Register("ITrafficInfo", traffic_.registered_callback());
    StartUp();
    // From here on key events, timers and offset writes land in one log, in order,
    // with the traffic calls made in between.
    panels_.SendKeyEvent = RecordKeyEvent;
    // From here on the module sees panels_, in which SetUp has filled in SendKeyEvent alone, so
    // key events end in the recorder.
    ImportTable.panels.pointer = &panels_;
    g_platform_calls.set_timer = RecordSetTimer;
    g_platform_calls.kill_timer = RecordKillTimer;
    server_.set_write_observer([this](const sim::OffsetServer::Write& write) { Note(Describe(write)); });
    server_.ClearWrites();
    traffic_.ClearCalls();
    g_board_state = BoardState{};
    g_board.row_count = 0;
    g_board.airport_count = 0;
    g_board.active_airport = -1;
    g_refresh_timer = 0;
    g_last_com_bcd = 0;
  }

  // The recorders and the write observer use this fixture, so they are unhooked before current_
  // becomes null and the object goes away. The panel pointer is cleared for the same reason, as
  // panels_ is a member.
  void TearDown() override {
    g_platform_calls = kPlatformDefaultCalls;
    server_.set_write_observer(nullptr);
    g_board_state = BoardState{};
    g_board.row_count = 0;
    g_host = HostHandles{};
    ImportTable.panels.pointer = nullptr;
    current_ = nullptr;
    LinkTest::TearDown();
  }

  // Gives the offset as four hex digits and then each byte in the order written, so the bytes 45
  // 23 at 0x034E become "write 0x034E: 45 23". The prefix takes 13 characters and a terminator,
  // which fits the 16 of part; a longer prefix would be cut.
  static std::string Describe(const sim::OffsetServer::Write& write) {
    std::string text;
    char part[16];
    std::snprintf(part, sizeof part, "write 0x%04X:", write.offset);
    text = part;
    for (std::uint8_t byte : write.bytes) {
      std::snprintf(part, sizeof part, " %02x", byte);
      text += part;
    }
    return text;
  }

  // Draining before the push is what keeps the order: a traffic call made before a key event is
  // still waiting in traffic_ and would otherwise be logged after it.
  void Note(const std::string& event) {
    Drain();
    events_.push_back(event);
  }

  // drained_ is the index of the first traffic call not yet copied, so a call enters the log once.
  // Clearing the calls of traffic_ in the middle of a test without setting drained_ back to 0
  // would make later calls go missing.
  void Drain() {
    const auto& calls = traffic_.calls();
    for (; drained_ < calls.size(); ++drained_) events_.push_back(calls[drained_]);
  }

  // Everything logged since the last call.
  std::vector<std::string> TakeEvents() {
    // Traffic calls made after the last write, timer or key event have had no Note to bring them
    // in.
    Drain();
    std::vector<std::string> events;
    events.swap(events_);
    return events;
  }

  // The function table holds a plain function pointer, so this has to be static and finds the
  // running fixture through current_. The event is logged and goes no further.
  static void GANTREL_STDCALL RecordKeyEvent(std::uint32_t id, std::uint32_t value) {
    char text[40];
    std::snprintf(text, sizeof text, "key 0x%X 0x%X", id, value);
    current_->Note(text);
  }

  // Passes the request on to kPlatformDefaultCalls, since going through g_platform_calls would
  // call this function again. With timer_fails_ set no timer is made and the caller gets 0, the
  // value for failure.
  static std::uintptr_t RecordSetTimer(std::uint32_t period_ms, TimerProcedure procedure) {
    const std::uintptr_t id =
        current_->timer_fails_ ? 0 : kPlatformDefaultCalls.set_timer(period_ms, procedure);
    // Logged after the call because the text includes the id. The procedure is compared by
    // address, so a timer started for any other function shows up as a different line.
    current_->Note("SetTimer " + std::to_string(period_ms) + " gives " + std::to_string(id) +
                   (procedure == RefreshTimerProc ? " for RefreshTimerProc" : " for another procedure"));
    return id;
  }

  static void RecordKillTimer(std::uintptr_t id) {
    current_->Note("KillTimer " + std::to_string(id));
    kPlatformDefaultCalls.kill_timer(id);
  }

  // Fills in object ids alone: row i gets 100 + i, so row 12 is object 112. These objects are not
  // in traffic_ unless a test adds them, so a refresh brings row_count down to 0, and several
  // tests use that to tell whether a refresh took place.
  void SetRows(std::uint32_t count) {
    g_board.row_count = count;
    for (std::uint32_t i = 0; i < count; ++i) g_board.rows[i].object_id = kFirstRowId + i;
  }

  // Presses the switch once, so it must start from power off; a second use would switch the power
  // off. The events of the press are thrown away.
  void PowerOn() {
    OnPowerButton(nullptr, kMouseLeftSingle);
    TakeEvents();
  }

  static std::vector<standin::TimerRecord> Timers() {
    standin::TimerRecord records[standin::kMaxTimers];
    const std::size_t count = standin::ListTimers(records, standin::kMaxTimers);
    return std::vector<standin::TimerRecord>(records, records + count);
  }

  // Set between SetUp and TearDown; the static recorders must not run outside that span.
  static ControlsTest* current_;
  PanelFunctionTable panels_{};
  testing::TempFolder sim_folder_;
  sim::TrafficStandIn traffic_;
  std::vector<std::string> events_;
  std::size_t drained_ = 0;
  // Makes RecordSetTimer answer 0 instead of asking the system for a timer.
  bool timer_fails_ = false;
};

ControlsTest* ControlsTest::current_ = nullptr;

// A snapshot of every setting the controls change, to show what a click left alone.
std::string StateOf() {
  const BoardState& s = g_board_state;
  // snprintf cuts the text at 255 characters, so a setting added to the line needs room, or a
  // change in the last fields would go unseen by the comparisons.
  char text[256];
  std::snprintf(
      text, sizeof text,
      "power %d mode %u range %u nm %.1f m page %u view %u selected %u follow %d radio %d pending %d "
      "rows %u airports %d active %d info %u",
      s.power, s.mode, s.range_nm, s.range_m, s.page, s.view, s.selected_id, s.follow, s.radio_tuning,
      s.refresh_pending, g_board.row_count, g_board.airport_count, g_board.active_airport,
      g_board.info.object_id);
  return text;
}

TEST_F(ControlsTest, PowerOnWritesStartsTheTimerRefreshesThenSendsTwoKeys) {
  EXPECT_EQ(OnPowerButton(nullptr, kMouseLeftSingle), 1);
  // An ASSERT rather than an EXPECT, because the next line reads the first element.
  ASSERT_EQ(Timers().size(), 1u);
  const std::uintptr_t timer = Timers()[0].id;
  // The radius is in metres: the starting range of 4 nm times 1852 gives 7408.0. The list also
  // fixes the order, with the refresh after the timer is started and before the two keys.
  const std::vector<std::string> on = {
      "write 0x0830: 00 00 00 00",
      "SetTimer 10000 gives " + std::to_string(timer) + " for RefreshTimerProc",
      "GetObjectsInRadius 7408.0 500",
      "key 0x10208 0x0",
      "key 0x10173 0x0",
  };
  EXPECT_EQ(TakeEvents(), on);
  EXPECT_TRUE(g_board_state.power);
  EXPECT_EQ(g_refresh_timer, timer);
  EXPECT_EQ(Timers()[0].period_ms, 10000u);

  EXPECT_EQ(OnPowerButton(nullptr, kMouseLeftSingle), 1);
  const std::vector<std::string> off = {"KillTimer " + std::to_string(timer), "key 0x10209 0x0"};
  EXPECT_EQ(TakeEvents(), off);
  EXPECT_FALSE(g_board_state.power);
  EXPECT_TRUE(Timers().empty());
  EXPECT_EQ(g_refresh_timer, timer) << "the timer id is kept after power off";
}

// The values set here are meant to differ from those after a fresh start, so that a reset on power
// off would show. range_m agrees with range_nm: 32 times 1852 is 59264.
TEST_F(ControlsTest, PowerOffKeepsEverySettingAndPowerOnStartsOneNewTimer) {
  PowerOn();
  SetRows(12);
  g_board_state.mode = ModeEnRoute;
  g_board_state.range_nm = 32;
  g_board_state.range_m = 59264.0;
  g_board_state.page = 2;
  g_board_state.view = ViewFlightInfo;
  g_board_state.selected_id = 105;
  g_board_state.follow = true;
  g_board_state.radio_tuning = true;
  const std::string before = StateOf();
  OnPowerButton(nullptr, 0);
  EXPECT_FALSE(g_board_state.power);
  // Everything but the power itself stays.
  g_board_state.power = true;
  EXPECT_EQ(StateOf(), before);
  // StateOf includes the power, so it was set to true for the comparison. It has to be false again
  // or the next press would count as switching off.
  g_board_state.power = false;

  OnPowerButton(nullptr, 0);
  // One timer and not two: the one from the first power on was stopped at power off, and
  // g_refresh_timer now holds the id of its successor.
  EXPECT_EQ(Timers().size(), 1u);
  EXPECT_EQ(Timers()[0].id, g_refresh_timer);
}

TEST_F(ControlsTest, WithoutATimerFromTheSystemPowerOnStillRefreshes) {
  // Must be set before the press, as the timer is requested during it.
  timer_fails_ = true;
  OnPowerButton(nullptr, 0);
  const std::vector<std::string> on = {"write 0x0830: 00 00 00 00",
                                       "SetTimer 10000 gives 0 for RefreshTimerProc",
                                       "GetObjectsInRadius 7408.0 500", "key 0x10208 0x0", "key 0x10173 0x0"};
  EXPECT_EQ(TakeEvents(), on);
  EXPECT_TRUE(g_board_state.power);
  EXPECT_EQ(g_refresh_timer, 0u);
}

// The simulator calls the deinit routine of Linkage before it unloads the module: the
// refresh timer must not outlive the code it calls. Only a running timer is stopped;
// the id of one stopped before may by now belong to another timer of the simulator's.
// The power is left off without a key event, so that an init that follows starts as a
// fresh load does: one press of the switch turns the power on with a timer of its own.
TEST_F(ControlsTest, TheModulesDeinitRoutineStopsTheRefreshTimerIfItRunsAndLeavesThePowerOff) {
  const struct {
    const char* name;
    int power_clicks;
    bool timer_fails;
    bool stopped;  // KillTimer of the power-on timer at the deinit routine
  } cases[] = {
      {"never switched on", 0, false, false},
      {"power on", 1, false, true},
      {"power on and off again", 2, false, false},
      {"power on, off and on", 3, false, true},
      {"power on without a timer from the system", 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the state is put back by hand; otherwise the number of
    // clicks would not decide whether the power ends up on.
    g_board_state = BoardState{};
    g_refresh_timer = 0;
    timer_fails_ = c.timer_fails;
    for (int i = 0; i < c.power_clicks; ++i) OnPowerButton(nullptr, 0);
    // After two clicks this is still the id of a timer already stopped, and no KillTimer is
    // expected for it. A nonzero id alone is therefore no sign of a running timer.
    const std::uintptr_t timer = g_refresh_timer;
    TakeEvents();
    ASSERT_NE(Linkage.module_deinit, nullptr);
    Linkage.module_deinit();
    EXPECT_EQ(TakeEvents(), c.stopped ? std::vector<std::string>{"KillTimer " + std::to_string(timer)}
                                      : std::vector<std::string>{});
    EXPECT_TRUE(Timers().empty());
    EXPECT_FALSE(g_board_state.power);
    // A second call finds nothing left to stop.
    Linkage.module_deinit();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{});

    ASSERT_NE(Linkage.module_init, nullptr);
    Linkage.module_init();
    // The system gives timers again from here, so the case that began without one also ends with a
    // normal power on.
    timer_fails_ = false;
    OnPowerButton(nullptr, 0);
    EXPECT_TRUE(g_board_state.power);
    ASSERT_EQ(Timers().size(), 1u);
    EXPECT_EQ(Timers()[0].id, g_refresh_timer);
    const std::vector<std::string> on = {
        "write 0x0830: 00 00 00 00",
        "SetTimer 10000 gives " + std::to_string(g_refresh_timer) + " for RefreshTimerProc",
        "GetObjectsInRadius 7408.0 500", "key 0x10208 0x0", "key 0x10173 0x0"};
    EXPECT_EQ(TakeEvents(), on);
    // Stops the timer of the last press, so the next case starts with no timer; the TakeEvents
    // below drops the KillTimer line this logs.
    Linkage.module_deinit();
    EXPECT_TRUE(Timers().empty());
    TakeEvents();
  }
}

TEST_F(ControlsTest, TimerTicksRefreshOnlyWithThePowerOnTheBoardViewAndTheirOwnTimer) {
  // A real power on is needed to get a timer id that the cases can match or miss.
  PowerOn();
  const std::uintptr_t timer = g_refresh_timer;
  const struct {
    const char* name;
    bool power;
    View view;
    std::uintptr_t tick_id;
    bool refreshed;
  } cases[] = {
      {"board view", true, ViewBoard, timer, true},
      {"airport selection", true, ViewAirportSelect, timer, false},
      {"flight information", true, ViewFlightInfo, timer, false},
      {"power off", false, ViewBoard, timer, false},
      {"another timer's tick", true, ViewBoard, timer + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board_state.power = c.power;
    g_board_state.view = c.view;
    // Set anew for each case, since a refresh in an earlier one has emptied the board.
    SetRows(4);
    RefreshTimerProc(nullptr, standin::kTimerMessage, c.tick_id, 0);
    EXPECT_EQ(g_board.row_count, c.refreshed ? 0u : 4u);
    EXPECT_EQ(TakeEvents(), c.refreshed ? std::vector<std::string>{"GetObjectsInRadius 7408.0 500"}
                                        : std::vector<std::string>{});
  }
  g_board_state.power = true;
  g_board_state.view = ViewBoard;
  EXPECT_EQ(standin::AdvanceClock(10000), 1u) << "the system calls the procedure every ten seconds";
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"GetObjectsInRadius 7408.0 500"});
}

TEST_F(ControlsTest, RangeButtonsDoubleAndHalveWithinOneTo128AndAlwaysRefresh) {
  // Each click doubles or halves range_nm within the limits and then refreshes with the new range
  // times 1852. From 4 nm three clicks on plus give 8, 16 and 32 nm, hence 14816, 29632 and 59264
  // m. At a limit the range stays, yet the refresh is still expected.
  const struct {
    const char* name;
    std::uint32_t start_nm;
    std::vector<bool> ups;  // true for plus, false for minus
    std::uint32_t range_nm;
    double range_m;
    std::vector<std::string> refreshes;
  } cases[] = {
      {"three clicks on plus from 4 nm",
       4,
       {true, true, true},
       32,
       59264.0,
       {"GetObjectsInRadius 14816.0 500", "GetObjectsInRadius 29632.0 500",
        "GetObjectsInRadius 59264.0 500"}},
      {"plus at 128 nm", 128, {true}, 128, 237056.0, {"GetObjectsInRadius 237056.0 500"}},
      {"minus at 1 nm", 1, {false}, 1, 1852.0, {"GetObjectsInRadius 1852.0 500"}},
      {"minus twice from 4 nm",
       4,
       {false, false},
       1,
       1852.0,
       {"GetObjectsInRadius 3704.0 500", "GetObjectsInRadius 1852.0 500"}},
      {"minus then plus from 64 nm",
       64,
       {false, true},
       64,
       118528.0,
       {"GetObjectsInRadius 59264.0 500", "GetObjectsInRadius 118528.0 500"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board_state.power = true;
    g_board_state.range_nm = c.start_nm;
    // A range in metres that disagrees with range_nm shows that each click recomputes it.
    g_board_state.range_m = 1.0;
    // A view other than the board shows that the range buttons refresh there too and do not change
    // the view.
    g_board_state.view = ViewFlightInfo;
    for (bool up : c.ups) EXPECT_EQ(up ? OnRangeUp(nullptr, 0) : OnRangeDown(nullptr, 0), 1);
    EXPECT_EQ(g_board_state.range_nm, c.range_nm);
    // Exact comparison works because whole numbers of this size have an exact double.
    EXPECT_EQ(g_board_state.range_m, c.range_m);
    EXPECT_EQ(g_board_state.view, ViewFlightInfo);
    EXPECT_EQ(TakeEvents(), c.refreshes);
  }
}

TEST_F(ControlsTest, TheFollowButtonCyclesThroughThreeStates) {
  g_board_state.power = true;
  // The rows depend on one another: each press starts from the state the one before left. The
  // second press turns radio tuning on and writes 45 23, low byte first, which is 0x2345, the BCD
  // form of 123.45 MHz without its leading 1. The fourth press shows that the cycle starts over.
  const struct {
    bool follow, radio_tuning;
    std::vector<std::string> events;
  } presses[] = {
      {true, false, {}},
      {true, true, {"write 0x034E: 45 23"}},
      {false, false, {}},
      {true, false, {}},
  };
  int press = 0;
  for (const auto& p : presses) {
    SCOPED_TRACE("press " + std::to_string(++press));
    EXPECT_EQ(OnFollowButton(nullptr, 0), 1);
    EXPECT_EQ(g_board_state.follow, p.follow);
    EXPECT_EQ(g_board_state.radio_tuning, p.radio_tuning);
    EXPECT_EQ(TakeEvents(), p.events) << "no refresh and no key event";
  }
}

TEST_F(ControlsTest, ModeButtonsReturnToTheBoardOnPageOneAndRefresh) {
  const View views[] = {ViewBoard, ViewAirportSelect, ViewFlightInfo};
  for (View view : views) {
    for (int mode = 1; mode <= 4; ++mode) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " from view " + std::to_string(view));
      g_board_state.power = true;
      g_board_state.view = view;
      g_board_state.mode = mode == 1 ? ModeParked : ModeArrivals;
      // With ten lines to a page, the 25 rows below fill three pages, so page 3 is a page that
      // exists before the press.
      g_board_state.page = 3;
      SetRows(25);
      // The buttons count from 1 and the handler table from 0.
      EXPECT_EQ(kModeButtonHandlers[mode - 1](nullptr, 0), 1);
      EXPECT_EQ(g_board_state.mode, static_cast<BoardMode>(mode));
      EXPECT_EQ(g_board_state.view, ViewBoard);
      EXPECT_EQ(g_board_state.page, 1u);
      EXPECT_EQ(g_board.row_count, 0u) << "refreshed";
      EXPECT_EQ(TakeEvents(), std::vector<std::string>{"GetObjectsInRadius 7408.0 500"});
    }
  }
}

TEST_F(ControlsTest, TheTitleLineOpensTheAirportSelectionAndLeavesItOrThePage) {
  const struct {
    const char* name;
    View from;
    View to;
    bool list_built;
  } cases[] = {
      {"board to airport selection", ViewBoard, ViewAirportSelect, true},
      {"airport selection back to the board", ViewAirportSelect, ViewBoard, false},
      {"flight information back to the board", ViewFlightInfo, ViewBoard, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board_state.power = true;
    g_board_state.view = c.from;
    g_board_state.page = 2;
    SetRows(15);
    // A count that a newly built list cannot have here, so it tells a rebuilt list from one left
    // alone.
    g_board.airport_count = 12;
    EXPECT_EQ(OnTitleLine(nullptr, 0), 1);
    EXPECT_EQ(g_board_state.view, c.to);
    EXPECT_EQ(g_board_state.page, 1u);
    // Building the airport list makes the same traffic call as a board refresh, so the log cannot
    // tell them apart; the unchanged row count does.
    EXPECT_EQ(g_board.row_count, 15u) << "the board is not refreshed";
    // With no aircraft in range a new list holds only "All flights".
    EXPECT_EQ(g_board.airport_count, c.list_built ? 0 : 12);
    EXPECT_EQ(TakeEvents(), c.list_built ? std::vector<std::string>{"GetObjectsInRadius 7408.0 500"}
                                         : std::vector<std::string>{});
  }
}

TEST_F(ControlsTest, LineAreasPickTheirLineOnThePageShown) {
  g_board_state.power = true;
  SetRows(13);
  const struct {
    const char* name;
    std::uint32_t page, line;
    ObjectId selected;
    bool pending;
  } cases[] = {
      {"page 1, line 0", 1, 0, 100, true},
      {"page 2, line 0 is row 10", 2, 0, 110, true},
      {"page 2, line 2 is the last row", 2, 2, 112, true},
      {"page 2, line 3 has no row", 2, 3, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board_state.view = ViewBoard;
    g_board_state.page = c.page;
    g_board_state.selected_id = 0;
    g_board_state.refresh_pending = false;
    EXPECT_EQ(kLineAreaHandlers[c.line](nullptr, 0), 1);
    EXPECT_EQ(g_board_state.selected_id, c.selected);
    EXPECT_EQ(g_board_state.refresh_pending, c.pending);
    EXPECT_EQ(g_board_state.view, ViewBoard);
  }
}

TEST_F(ControlsTest, OnTheFlightInformationPageOnlyTheBackLineActs) {
  g_board_state.power = true;
  SetRows(13);
  g_board.info.object_id = 104;
  for (std::uint32_t line = 0; line < 10; ++line) {
    SCOPED_TRACE("line " + std::to_string(line));
    g_board_state.view = ViewFlightInfo;
    g_board_state.page = 1;
    g_board_state.selected_id = 101;
    g_board_state.refresh_pending = false;
    const std::string before = StateOf();
    EXPECT_EQ(kLineAreaHandlers[line](nullptr, 0), 1);
    EXPECT_EQ(g_board_state.view, line == 9 ? ViewBoard : ViewFlightInfo);
    // Apart from line 9's way back, nothing changes: no pick, no new snapshot.
    g_board_state.view = ViewFlightInfo;
    EXPECT_EQ(StateOf(), before);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
  }
}

TEST_F(ControlsTest, ArrowsOpenTheFlightInformationPageFromTheBoardOnly) {
  g_board_state.power = true;
  SetRows(13);
  const struct {
    const char* name;
    View from;
    std::uint32_t page, line;
    View to;
    ObjectId info;
  } cases[] = {
      {"a line with a row", ViewBoard, 2, 1, ViewFlightInfo, 111},
      {"an empty line falls back to the board", ViewBoard, 2, 5, ViewBoard, 1},
      {"airport selection", ViewAirportSelect, 1, 0, ViewAirportSelect, 1},
      {"flight information", ViewFlightInfo, 1, 0, ViewFlightInfo, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board_state.view = c.from;
    g_board_state.page = c.page;
    g_board.info.object_id = 1;
    EXPECT_EQ(kArrowAreaHandlers[c.line](nullptr, 0), 1);
    EXPECT_EQ(g_board_state.view, c.to);
    EXPECT_EQ(g_board.info.object_id, c.info);
  }
}

TEST_F(ControlsTest, PageKeysStayWithinThePagesOfTheView) {
  // 25 rows make three pages. The airport list has one entry more than airport_count, for "All
  // flights", so 10 airports make 11 entries and two pages. The last case keeps 25 rows on the
  // board to show that the limit comes from the list in view: counted by rows, page 3 would be
  // allowed.
  const struct {
    const char* name;
    View view;
    std::uint32_t rows;
    std::int32_t airports;
    std::uint32_t page;
    bool down;
    std::uint32_t after;
  } cases[] = {
      {"up on page 1", ViewBoard, 25, 0, 1, false, 1},
      {"up on page 3", ViewBoard, 25, 0, 3, false, 2},
      {"down on the last page", ViewBoard, 25, 0, 3, true, 3},
      {"down on page 2 of 3", ViewBoard, 25, 0, 2, true, 3},
      {"down with no rows", ViewBoard, 0, 0, 1, true, 1},
      {"down through the airport list", ViewAirportSelect, 0, 10, 1, true, 2},
      {"down at the end of the airport list", ViewAirportSelect, 25, 10, 2, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board_state.power = true;
    g_board_state.view = c.view;
    g_board_state.page = c.page;
    SetRows(c.rows);
    g_board.airport_count = c.airports;
    EXPECT_EQ(c.down ? OnPageDown(nullptr, 0) : OnPageUp(nullptr, 0), 1);
    EXPECT_EQ(g_board_state.page, c.after);
    EXPECT_EQ(g_board.row_count, c.rows) << "not refreshed";
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
  }
}

TEST_F(ControlsTest, WithThePowerOffEveryControlButPowerDoesNothing) {
  // A control added to the gauges needs an entry here, as the list is written by hand; the loops
  // below add the modes, lines and arrows.
  std::vector<std::pair<std::string, MouseHandler>> handlers = {
      {"range up", OnRangeUp},     {"range down", OnRangeDown}, {"follow", OnFollowButton},
      {"title line", OnTitleLine}, {"page up", OnPageUp},       {"page down", OnPageDown},
  };
  for (int k = 0; k < 4; ++k) handlers.push_back({"mode " + std::to_string(k + 1), kModeButtonHandlers[k]});
  for (int k = 0; k < 10; ++k) {
    handlers.push_back({"line " + std::to_string(k), kLineAreaHandlers[k]});
    handlers.push_back({"arrow " + std::to_string(k), kArrowAreaHandlers[k]});
  }
  for (View view : {ViewBoard, ViewAirportSelect, ViewFlightInfo}) {
    for (const auto& [name, handler] : handlers) {
      SCOPED_TRACE(name + " in view " + std::to_string(view));
      // The power is off in a default state. The values set after it give the controls something
      // to change: page 2 of 3 lets both page keys move on the board, and follow set to true would
      // show a press of the follow button.
      g_board_state = BoardState{};
      g_board_state.view = view;
      g_board_state.page = 2;
      g_board_state.follow = true;
      SetRows(25);
      g_board.airport_count = 15;
      const std::string before = StateOf();
      EXPECT_EQ(handler(nullptr, kMouseLeftSingle), 1);
      EXPECT_EQ(StateOf(), before);
      EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
    }
  }
  SetRows(25);
  // The tick carries the id held in g_refresh_timer, so it is not turned away as another timer's
  // tick; the power being off is what stops it.
  RefreshTimerProc(nullptr, standin::kTimerMessage, g_refresh_timer, 0);
  EXPECT_EQ(g_board.row_count, 25u) << "a tick with the power off does nothing";
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
}

TEST_F(ControlsTest, FollowResumesAfterPowerOffAndOnWithoutAnotherPress) {
  traffic_.Add(kFirstRowId, "Scenery\\World\\traffic", 0);
  PowerOn();
  SetRows(1);
  kLineAreaHandlers[0](nullptr, 0);
  OnFollowButton(nullptr, 0);
  server_.ClearWrites();
  FollowGaugeCallback(nullptr, kServiceFrame, 0);
  // The writes of one frame with follow mode at work; the same count after the power returns shows
  // that it has resumed in full.
  EXPECT_EQ(server_.writes().size(), 19u);

  OnPowerButton(nullptr, 0);
  server_.ClearWrites();
  FollowGaugeCallback(nullptr, kServiceFrame, 0);
  EXPECT_TRUE(server_.writes().empty()) << "follow mode idles while the power is off";

  OnPowerButton(nullptr, 0);
  // Power on itself writes to 0x0830, so without this the count for the frame would be one too
  // high.
  server_.ClearWrites();
  FollowGaugeCallback(nullptr, kServiceFrame, 0);
  EXPECT_EQ(server_.writes().size(), 19u);
  EXPECT_TRUE(g_board_state.follow);
}

TEST_F(ControlsTest, RestartingRadioTuningOnTheLastFrequencySendsNothing) {
  traffic_.Add(kFirstRowId, "Scenery\\World\\traffic", 0);
  // The frequency is in hertz: 118700000 is 118.70 MHz, which the key event carries as BCD 0x1870.
  traffic_.SetNumber(kFirstRowId, "COM ACTIVE FREQUENCY", 118700000.0);
  PowerOn();
  SetRows(1);
  kLineAreaHandlers[0](nullptr, 0);
  // The first press starts follow and the second adds radio tuning, which writes 45 23. The frame
  // after them sends the frequency of the aircraft.
  OnFollowButton(nullptr, 0);
  OnFollowButton(nullptr, 0);
  FollowGaugeCallback(nullptr, kServiceFrame, 0);
  // Three presses lead from tuning through off and follow back to tuning, so 45 23 is written a
  // second time. The frequency of the aircraft is still the one last sent, and the next frame adds
  // no key.
  OnFollowButton(nullptr, 0);
  OnFollowButton(nullptr, 0);
  OnFollowButton(nullptr, 0);
  FollowGaugeCallback(nullptr, kServiceFrame, 0);
  std::vector<std::string> keys;
  for (const std::string& event : TakeEvents()) {
    // rfind with position 0 tests for a prefix. The other writes of the follow frames and the
    // power-on events are dropped, leaving the radio events in their order.
    if (event.rfind("key 0x100AB", 0) == 0 || event.rfind("write 0x034E", 0) == 0) keys.push_back(event);
  }
  const std::vector<std::string> expected = {"write 0x034E: 45 23", "key 0x100AB 0x1870",
                                             "write 0x034E: 45 23"};
  EXPECT_EQ(keys, expected) << "the radio keeps 123.45 MHz";
}

}  // namespace
}  // namespace gantrel
