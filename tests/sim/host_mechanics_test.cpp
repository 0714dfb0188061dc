// The host's mechanics against the fake gauge module: installation, frames, kills,
// clicks by coordinates, timers, service codes, key events and offset writes, message
// boxes, and reloading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_platform.h"
#include "tests/sim/fake_module_fixture.h"

namespace gantrel {
namespace {

using testing::FakeModuleTest;
using Lines = std::vector<std::string>;

// The tests drive the simulated host through simulator_ and compare the lines the fake module put
// in its journal with an expected list. Journal() hands over the lines gathered so far and empties
// them, so a bare call drops what came before the step under test. TakeEvents() and
// TakeMessageBoxes() drain their own lists in the same way. The order of kFakeGauges is the
// linkage order: the expected lists are built by walking it, so moving a name changes what the
// tests demand.
const char* const kFakeGauges[] = {"PowerButton", "BoardButtons", "Gantrel", "FollowButton",
                                   "FollowFunction"};

// The expected lists hold service lines for these two gauges only. A gauge that gains or loses its
// callback in the fake module has to change here too.
bool HasCallback(const std::string& gauge) { return gauge == "Gantrel" || gauge == "FollowFunction"; }

TEST_F(FakeModuleTest, InstallationRunsEachGaugesRoutinesInLinkageOrder) {
  Start();
  // Module init comes once, before any gauge. With three lines for each gauge without a callback
  // and four for the two with one, the list has 1 + 9 + 8 = 18 lines.
  Lines expected = {"module init"};
  // The element is copied into a std::string so that + joins text; two character pointers cannot
  // be added.
  for (const std::string gauge : kFakeGauges) {
    expected.push_back(gauge + " query");
    expected.push_back(gauge + " install null");
    // Service 4 falls between install and initialize of the same gauge, not after all gauges are
    // installed.
    if (HasCallback(gauge)) expected.push_back(gauge + " service 4 extra 0");
    expected.push_back(gauge + " initialize");
  }
  EXPECT_EQ(Journal(), expected);
}

TEST_F(FakeModuleTest, EachFrameUpdatesEveryGaugeWithItsValueCallbacksAndServiceTen) {
  Start();
  Journal();
  simulator_->Frames(2);
  Lines frame;
  // One gauge goes through its whole sequence, from update to draw, before the next one starts.
  for (const std::string gauge : kFakeGauges) {
    frame.push_back(gauge + " update");
    if (gauge == "Gantrel") {
      for (const char* text : sim::kBoardTextNames) frame.push_back(std::string("Gantrel text ") + text);
    }
    // FollowFunction has no icon, yet it still gets its generate and draw calls.
    if (gauge != "FollowFunction") frame.push_back(gauge + " icon");
    frame.push_back(gauge + " generate 0");
    if (HasCallback(gauge)) frame.push_back(gauge + " service 10 extra 0");
    frame.push_back(gauge + " draw");
  }
  Lines expected = frame;
  // The second frame is copied from frame, because a vector may not insert a range of its own
  // elements.
  expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(Journal(), expected);
}

TEST_F(FakeModuleTest, KillingSendsServiceTwelveThenKillsEachGaugeOnce) {
  Start();
  Journal();
  simulator_->host().KillGauges();
  Lines expected;
  for (const std::string gauge : kFakeGauges) {
    // Service 12 must reach a callback while its gauge still stands, so it comes just before that
    // gauge's own kill.
    if (HasCallback(gauge)) expected.push_back(gauge + " service 12 extra 0");
    expected.push_back(gauge + " kill");
  }
  EXPECT_EQ(Journal(), expected);
  EXPECT_FALSE(simulator_->host().installed());
  // Stopping must still work when the gauges are already gone. The journal was compared before
  // this call, so the list above covers KillGauges() alone.
  simulator_->Stop();
  EXPECT_FALSE(simulator_->started());
}

TEST_F(FakeModuleTest, AClickGoesToTheFirstAreaThatContainsThePoint) {
  const struct {
    const char* gauge;
    std::int32_t x, y;
    const char* area;  // null when no area takes the click
  } cases[] = {
      {"Gantrel", 410, 60, nullptr},  // between a line's area and its arrow
      {"Gantrel", 425, 60, "Gantrel arrow 0"},
      {"Gantrel", 0, 59, "Gantrel line 0"},
      {"Gantrel", 404, 73, "Gantrel line 0"},
      {"Gantrel", 404, 74, "Gantrel line 1"},
      {"Gantrel", 405, 74, nullptr},
      {"Gantrel", 419, 194, nullptr},
      {"Gantrel", 420, 194, "Gantrel arrow 9"},
      {"Gantrel", 434, 208, "Gantrel arrow 9"},
      {"Gantrel", 434, 209, nullptr},
      {"Gantrel", 2, 23, "Gantrel title"},
      {"Gantrel", 406, 38, "Gantrel title"},
      {"Gantrel", 1, 23, nullptr},
      {"Gantrel", 100, 39, nullptr},
      {"Gantrel", 100, 58, nullptr},
      {"PowerButton", 12, 12, "PowerButton"},
      {"PowerButton", 13, 0, nullptr},
      {"BoardButtons", 0, 20, "BoardButtons mode 2"},
      {"BoardButtons", 82, 0, "BoardButtons mode 3"},
      {"BoardButtons", 95, 33, "BoardButtons mode 4"},
      {"BoardButtons", 14, 0, nullptr},
      {"FollowButton", 32, 16, "FollowButton"},
      {"FollowFunction", 5, 5, nullptr},  // no mouse table at all
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.gauge) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
    // Emptied before each click, so that the line read afterwards belongs to this case.
    Journal();
    const sim::ClickOutcome outcome = simulator_->Click(c.gauge, {c.x, c.y});
    if (c.area) {
      EXPECT_EQ(outcome, sim::ClickOutcome::Handled);
      // The module is told the point in the gauge's coordinates, not relative to the area: a click
      // on arrow 0 reads "at 425,60".
      const std::string hit = std::string(c.area) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) +
                              " flags 0x20000000";
      EXPECT_EQ(Journal(), Lines{hit});
    } else {
      EXPECT_EQ(outcome, sim::ClickOutcome::NoArea);
      EXPECT_EQ(Journal(), Lines{});
    }
  }
  // An unknown gauge is told apart from a known one without a mouse table, which gives NoArea.
  EXPECT_EQ(simulator_->Click("Radar", {1, 1}), sim::ClickOutcome::NoSuchGauge);
}

TEST_F(FakeModuleTest, TimersFireAtOnceOnATickAndAsTheClockAdvancesOntoThem) {
  simulator_->SetClock(2004, 1, 10, 29, 0);
  Start();
  // The first click on the power button starts the timer; the second one, further down, stops it.
  simulator_->Click("PowerButton", {5, 5});
  Journal();
  ASSERT_EQ(host_platform::TimerCount(), 1u);

  // Tick() fires the running timer without moving the clock, so the line still reads 10:29.
  EXPECT_EQ(simulator_->Tick(), 1u);
  EXPECT_EQ(Journal(), Lines{"timer refresh message 0x113 at 10:29"});

  // Each of the six ticks of a minute reads the clock as it stands when it comes due.
  simulator_->Advance(60000);
  // The timer comes due every 10 seconds: the ticks at 10 to 50 seconds read 10:29 and the sixth,
  // at 60, reads 10:30.
  Lines expected(5, "timer refresh message 0x113 at 10:29");
  expected.push_back("timer refresh message 0x113 at 10:30");
  EXPECT_EQ(Journal(), expected);
  EXPECT_EQ(simulator_->clock().utc_ms_of_day(), (10 * 60 + 30) * 60000u);

  // One millisecond short of the next tick; the single millisecond after it lands exactly on the
  // due time, which counts.
  simulator_->Advance(9999);
  EXPECT_EQ(Journal(), Lines{});
  simulator_->Advance(1);
  EXPECT_EQ(Journal(), Lines{"timer refresh message 0x113 at 10:30"});

  simulator_->Click("PowerButton", {5, 5});
  Journal();
  EXPECT_EQ(host_platform::TimerCount(), 0u);
  simulator_->Advance(60000);
  EXPECT_EQ(simulator_->Tick(), 0u);
  EXPECT_EQ(Journal(), Lines{});
  // The clock runs on without timers: 60000 + 9999 + 1 + 60000 ms after 10:29 is 10:31:10.
  EXPECT_EQ(simulator_->clock().utc_ms_of_day(), (10 * 60 + 31) * 60000u + 10000u);
}

TEST_F(FakeModuleTest, EventsKeepKeyEventsAndOffsetWritesInTheOrderSent) {
  Start();
  // A write line gives the offset, the number of bytes and those bytes in hex, two digits each.
  // Taking this one here keeps it out of the next list.
  EXPECT_EQ(simulator_->TakeEvents(), Lines{"write 0x330A 2 4C04"});

  simulator_->Click("PowerButton", {5, 5});
  simulator_->Click("FollowButton", {5, 5});
  simulator_->Click("FollowButton", {5, 5});
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(simulator_->TakeEvents(),
            (Lines{"write 0x0830 4 00000000", "key 0x10208 0", "write 0x034E 2 4523"}));

  simulator_->Frames(1);
  EXPECT_EQ(simulator_->TakeEvents(), (Lines{
                                          "write 0x0560 8 1CC7719C57545700",
                                          "write 0x0568 8 14AE47E17A14AEFF",
                                          "write 0x0570 4 000000C0",
                                          "write 0x0574 4 19000000",
                                          "write 0x0578 4 8FE338FE",
                                          "write 0x057C 4 C7711C07",
                                          "write 0x0580 4 000000C0",
                                          "key 0x100AB 0x1810",
                                      }));
  EXPECT_EQ(simulator_->TakeEvents(), Lines{});
}

TEST_F(FakeModuleTest, TheUserAircraftIsWhereTheModuleWroteItAndCentresTheRadiusSearch) {
  simulator_->PlaceUser(0.0, 0.0);
  simulator_->traffic().Add(1, "near_origin", 0);
  simulator_->traffic().Add(2, "near_heathrow", 0);
  simulator_->traffic().SetNumber(2, "PLANE LATITUDE", 51.5);
  simulator_->traffic().SetNumber(2, "PLANE LONGITUDE", -0.45);
  ITrafficInfo* traffic = simulator_->traffic().traffic_interface();
  // Asks for at most four ids and keeps the count returned, so unused zero slots never enter the
  // comparison.
  const auto in_range = [traffic] {
    ObjectId ids[4] = {};
    const std::uint32_t count = traffic->operations->GetObjectsInRadius(traffic, 1000.0, 4, ids);
    return std::vector<ObjectId>(ids, ids + count);
  };
  EXPECT_EQ(in_range(), std::vector<ObjectId>{1});

  // The same clicks and frame as in the event test above, which make the module write a position.
  Start();
  simulator_->Click("PowerButton", {5, 5});
  simulator_->Click("FollowButton", {5, 5});
  simulator_->Click("FollowButton", {5, 5});
  simulator_->Frames(1);
  const sim::UserAircraftState user = simulator_->user();
  EXPECT_NEAR(user.latitude_deg, 51.5, 1e-9);
  EXPECT_NEAR(user.longitude_deg, -0.45, 1e-9);
  // 25.75 and 270 have exact binary forms and are compared as such; the other values are allowed a
  // small rounding on their way through the offsets.
  EXPECT_DOUBLE_EQ(user.altitude_m, 25.75);
  EXPECT_NEAR(user.pitch_deg, -2.5, 1e-7);
  EXPECT_NEAR(user.bank_deg, 10.0, 1e-7);
  EXPECT_DOUBLE_EQ(user.heading_deg, 270.0);
  EXPECT_EQ(user.com_bcd, 0x1810);
  // The search has moved with the user: the object near the origin is out of range and the other
  // one is in.
  EXPECT_EQ(in_range(), std::vector<ObjectId>{2});
}

TEST_F(FakeModuleTest, AServiceCodeGoesToTheNamedGaugesCallbackOnly) {
  Start();
  Journal();
  EXPECT_TRUE(simulator_->host().Service("Gantrel", 17, 5));
  // The extra value defaults to 0, and a negative code arrives unchanged.
  EXPECT_TRUE(simulator_->host().Service("FollowFunction", -3));
  EXPECT_FALSE(simulator_->host().Service("PowerButton", 4));
  EXPECT_FALSE(simulator_->host().Service("Radar", 4));
  EXPECT_EQ(Journal(), (Lines{"Gantrel service 17 extra 5", "FollowFunction service -3 extra 0"}));
}

TEST_F(FakeModuleTest, MessageBoxesAreTakenInTheOrderShown) {
  Start();
  // Code 99 makes the fake module show its box. Two equal boxes stay two entries.
  simulator_->host().Service("Gantrel", 99);
  simulator_->host().Service("Gantrel", 99);
  EXPECT_EQ(simulator_->TakeMessageBoxes(),
            (Lines{"message \"Fake\" \"Fake box shown\" 0x40", "message \"Fake\" \"Fake box shown\" 0x40"}));
  EXPECT_EQ(simulator_->TakeMessageBoxes(), Lines{});
}

// The host calls the deinit routine of Linkage before it unloads the module; a timer
// still running then would tick into code that is gone, and is reported, not hidden.
TEST_F(FakeModuleTest, UnloadingCallsTheDeinitRoutineAndReportsATimerLeftRunning) {
  const struct {
    const char* name;
    bool power;
    bool keep_timer;
    bool clean;
    const char* fault;
  } cases[] = {
      {"power off", false, false, true, ""},
      {"power on, the deinit routine stops the timer", true, false, true, ""},
      {"power on, a module that leaves its timer running", true, true, false,
       "the module left 1 timer running when it was unloaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    if (c.power) simulator_->Click("PowerButton", {5, 5});
    // Code 98 makes the fake module's deinit routine leave the timer running.
    if (c.keep_timer) simulator_->host().Service("Gantrel", 98);
    ASSERT_EQ(host_platform::TimerCount(), c.power ? 1u : 0u);
    std::string fault;
    // Stop() returns false and fills in the fault only when a timer was left; otherwise the text
    // stays empty.
    EXPECT_EQ(simulator_->Stop(&fault), c.clean);
    EXPECT_EQ(fault, c.fault);
    EXPECT_FALSE(simulator_->started());
    EXPECT_EQ(host_platform::TimerCount(), 0u) << "the host stops what the module left running";
  }
}

TEST_F(FakeModuleTest, AStartAfterAStopLoadsTheModuleAfresh) {
  Start();
  simulator_->Click("PowerButton", {5, 5});
  simulator_->Click("BoardButtons", {82, 20});
  sim::LampValues lamps{};
  std::string error;
  ASSERT_TRUE(simulator_->Lamps(&lamps, &error)) << error;
  EXPECT_EQ(lamps.power, 1.0);
  EXPECT_EQ(lamps.mode, 4.0);
  simulator_->Stop();
  Start();
  // lamps still holds 1.0 and 4.0 from the first read, so the zeros can only come from the newly
  // loaded module.
  ASSERT_TRUE(simulator_->Lamps(&lamps, &error)) << error;
  EXPECT_EQ(lamps.power, 0.0);
  EXPECT_EQ(lamps.mode, 0.0);
}

}  // namespace
}  // namespace gantrel
