// The gauge set of the native module under the stand-in simulator, which meets it only
// through its exports: the layout of every gauge as the panels interface reads it, and
// the controls clicked by coordinates through the mouse tables, with the lamps, texts,
// key events, offset writes and timers that answer them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/standin_os.h"
#include "sim/simulator.h"
#include "tests/gauges/gauge_layout.h"
#include "tests/support/temp_folder.h"

namespace gantrel {
namespace {

using Lines = std::vector<std::string>;
using sim::ClickOutcome;

constexpr int kLineTop = 59;
constexpr int kLineHeight = 15;

// A point inside board line k, at x.
PixelPoint OnLine(int x, int line) { return {x, kLineTop + kLineHeight * line + 7}; }

// Gives each test a freshly started simulator with the native module, working in its own temporary
// folder. The helpers read the gauges' output back as text, so that one string comparison checks a
// whole display.
class GaugesModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    simulator_ = std::make_unique<sim::Simulator>(GANTREL_NATIVE_MODULE);
    ASSERT_TRUE(simulator_->SetFolder(folder_.path()));
    std::string error;
    ASSERT_TRUE(simulator_->Start(&error)) << error;
    // Drops the events of the start-up, so that a test sees only what its own clicks and frames
    // cause.
    simulator_->TakeEvents();
  }
  void TearDown() override { simulator_.reset(); }

  // Returns all four lamp values as one line. If they cannot be read, the error text comes back
  // instead, so the comparison in the test fails and shows the reason.
  std::string Lamps() {
    sim::LampValues lamps{};
    std::string error;
    if (!simulator_->Lamps(&lamps, &error)) return error;
    char text[80];
    std::snprintf(text, sizeof text, "power %g mode %g follow %g title %g", lamps.power, lamps.mode,
                  lamps.follow, lamps.title);
    return text;
  }

  // Finds a board text by its name. A failure or an unknown name also comes back as a string, so
  // neither can be mistaken for an empty text.
  std::string Text(const std::string& name) {
    std::vector<sim::BoardText> texts;
    std::string error;
    if (!simulator_->BoardTexts(&texts, &error)) return error;
    for (const sim::BoardText& text : texts) {
      if (text.name == name) return text.text;
    }
    return "no text " + name;
  }

  // Passes no array to fill, as only the returned count is wanted.
  static std::size_t Timers() { return standin::ListTimers(nullptr, 0); }

  // An AI aircraft cruising above the user's aircraft; without a traffic file it flies
  // the reader's default leg, which the en-route board lists.
  void AddCruisingAircraft(ObjectId id) {
    simulator_->traffic().Add(id, "Scenery\\World\\traffic", 1);
    simulator_->traffic().SetNumber(id, "PLANE ALT ABOVE GROUND", 9000.0);
    simulator_->traffic().SetNumber(id, "ENG COMBUSTION", 1.0);
    simulator_->traffic().SetText(id, "ATC FLIGHT NUMBER", std::to_string(id));
  }

  // A wrong outcome is reported with the gauge and the point, but the test goes on. Clicks meant
  // to miss every mouse area must pass NoArea explicitly.
  void Click(const char* gauge, PixelPoint point, ClickOutcome expected = ClickOutcome::Handled) {
    EXPECT_EQ(simulator_->Click(gauge, point), expected) << gauge << " at " << point.x << ", " << point.y;
  }

  // Declared before the simulator, so that the folder is destroyed after it.
  testing::TempFolder folder_;
  std::unique_ptr<sim::Simulator> simulator_;
};

TEST_F(GaugesModuleTest, TheExportedGaugesHaveTheDesignedLayout) {
  Lines actual;
  for (GaugeHeader* gauge : simulator_->host().Gauges()) {
    // Function addresses inside the module cannot be matched to names here, so PresenceOf reports
    // only whether each one is there, and the expected lines are reduced to the same form below.
    const Lines lines = testing::DescribeGauge(*gauge, testing::PresenceOf);
    actual.insert(actual.end(), lines.begin(), lines.end());
  }
  const Lines expected = testing::WithoutNames(testing::ExpectedLayout());
  EXPECT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "line " << i;
  }
}

TEST_F(GaugesModuleTest, ClicksOnTheControlStripsDriveLampsKeyEventsAndTheTimer) {
  // The steps form one sequence: each starts from the state the one before it left, so they cannot
  // be reordered or run alone. Follow presses take the lamp from 1 to 2 to 3 and back to 1. Power
  // off shows zeros but keeps the settings, which is why the next power on returns to mode 2 and
  // follow 3. One timer exists while the power is on and none while it is off.
  const struct {
    const char* name;
    const char* gauge;
    PixelPoint point;
    ClickOutcome outcome;
    const char* lamps;
    Lines events;
    std::size_t timers;
  } steps[] = {
      {"a mode button while the power is off",
       "BoardButtons",
       {88, 5},
       ClickOutcome::Handled,
       "power 0 mode 0 follow 0 title 0",
       {},
       0},
      {"the follow button while the power is off",
       "FollowButton",
       {10, 8},
       ClickOutcome::Handled,
       "power 0 mode 0 follow 0 title 0",
       {},
       0},
      {"the label beside the power lamp",
       "PowerButton",
       {30, 6},
       ClickOutcome::NoArea,
       "power 0 mode 0 follow 0 title 0",
       {},
       0},
      {"power on",
       "PowerButton",
       {6, 6},
       ClickOutcome::Handled,
       "power 1 mode 2 follow 1 title 2",
       {"write 0x0830 4 00000000", "key 0x10208 0", "key 0x10173 0"},
       1},
      {"in flight", "BoardButtons", {88, 5}, ClickOutcome::Handled, "power 1 mode 3 follow 1 title 3", {}, 1},
      {"on ground",
       "BoardButtons",
       {88, 27},
       ClickOutcome::Handled,
       "power 1 mode 4 follow 1 title 4",
       {},
       1},
      {"between the lamps",
       "BoardButtons",
       {40, 17},
       ClickOutcome::NoArea,
       "power 1 mode 4 follow 1 title 4",
       {},
       1},
      {"arrival", "BoardButtons", {7, 7}, ClickOutcome::Handled, "power 1 mode 1 follow 1 title 1", {}, 1},
      {"departure", "BoardButtons", {7, 27}, ClickOutcome::Handled, "power 1 mode 2 follow 1 title 2", {}, 1},
      {"follow", "FollowButton", {10, 8}, ClickOutcome::Handled, "power 1 mode 2 follow 2 title 2", {}, 1},
      {"radio tuning",
       "FollowButton",
       {32, 16},
       ClickOutcome::Handled,
       "power 1 mode 2 follow 3 title 2",
       {"write 0x034E 2 4523"},
       1},
      {"power off with follow and radio tuning set",
       "PowerButton",
       {12, 12},
       ClickOutcome::Handled,
       "power 0 mode 0 follow 0 title 0",
       {"key 0x10209 0"},
       0},
      {"power on again",
       "PowerButton",
       {0, 0},
       ClickOutcome::Handled,
       "power 1 mode 2 follow 3 title 2",
       {"write 0x0830 4 00000000", "key 0x10208 0", "key 0x10173 0"},
       1},
      {"the third follow press",
       "FollowButton",
       {0, 0},
       ClickOutcome::Handled,
       "power 1 mode 2 follow 1 title 2",
       {},
       1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    Click(step.gauge, step.point, step.outcome);
    EXPECT_EQ(Lamps(), step.lamps);
    // Taking the events also removes them, so each step is compared with its own events only. An
    // empty list states that the click sent nothing.
    EXPECT_EQ(simulator_->TakeEvents(), step.events);
    EXPECT_EQ(Timers(), step.timers);
  }
}

TEST_F(GaugesModuleTest, RangeAndPageKeysStopAtTheirEnds) {
  Click("PowerButton", {6, 6});
  // The range is 4 nm after power on, so two minus clicks reach 1 nm and the third has no effect.
  // The plus click then doubles it to 2 nm, where the later clicks start.
  const struct {
    const char* name;
    const char* gauge;
    PixelPoint point;
    const char* range_page;
  } steps[] = {
      {"minus", "RangeButtons", {8, 8}, "    2 nm  1/1"},
      {"minus", "RangeButtons", {8, 8}, "    1 nm  1/1"},
      {"minus at 1 nm", "RangeButtons", {8, 8}, "    1 nm  1/1"},
      {"plus", "RangeButtons", {25, 8}, "    2 nm  1/1"},
      {"page down with no rows", "UpDownButtons", {8, 40}, "    2 nm  1/1"},
      {"page up on page 1", "UpDownButtons", {8, 10}, "    2 nm  1/1"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    Click(step.gauge, step.point);
    EXPECT_EQ(Text("range"), step.range_page);
  }
  // Starting from 2 nm, six clicks give 4, 8, 16, 32, 64 and 128, and the seventh must change
  // nothing.
  for (int click = 0; click < 7; ++click) Click("RangeButtons", {25, 8});
  EXPECT_EQ(Text("range"), "  128 nm  1/1") << "plus at 128 nm keeps 128";

  // Twelve aircraft on the en-route board make two pages.
  for (ObjectId id = 1; id <= 12; ++id) AddCruisingAircraft(id);
  // Choosing the en-route mode lists the aircraft just added. With ten lines to a page, twelve
  // rows fill one page and put two on the second.
  Click("BoardButtons", {88, 5});
  // The two points for each direction lie at different heights, so they also check how far each
  // mouse area reaches.
  const struct {
    const char* name;
    PixelPoint point;
    const char* range_page;
  } pages[] = {
      {"page down", {8, 40}, "  128 nm  2/2"},
      {"page down on the last page", {8, 50}, "  128 nm  2/2"},
      {"page up", {8, 0}, "  128 nm  1/2"},
      {"page up on page 1", {8, 24}, "  128 nm  1/2"},
  };
  for (const auto& step : pages) {
    SCOPED_TRACE(step.name);
    Click("UpDownButtons", step.point);
    EXPECT_EQ(Text("range"), step.range_page);
  }
}

TEST_F(GaugesModuleTest, BoardLinesAnswerOnTheirLineAreaAndOnTheArrowAlone) {
  AddCruisingAircraft(42);
  Click("PowerButton", {6, 6});
  Click("BoardButtons", {88, 5});
  // The title and the row are kept as they stand on the board, to recognise the return to it
  // later.
  const std::string board_title = Text("title");
  const std::string row = Text("line0");
  // The exact length is asserted first because the checks below index into the row: column 0 holds
  // the selection mark, and columns 60 and 61 hold the arrow.
  ASSERT_EQ(row.size(), 62u);
  ASSERT_EQ(row[0], ' ');
  EXPECT_EQ(row.substr(60), "->");

  // The 15 pixels before the arrow belong to neither area.
  Click("Gantrel", OnLine(410, 0), ClickOutcome::NoArea);
  EXPECT_EQ(Text("title"), board_title);
  // The arrow opens the flight information page, while a click at x = 100 on the same line selects
  // the row.
  Click("Gantrel", OnLine(425, 0));
  EXPECT_EQ(Text("title"), "Flight information");
  EXPECT_EQ(Text("line9"), " <-- Back to Gantrel");

  // On the flight information page the lines other than the last do nothing.
  Click("Gantrel", OnLine(100, 0));
  Click("Gantrel", OnLine(425, 3));
  EXPECT_EQ(Text("title"), "Flight information");
  Click("Gantrel", OnLine(100, 9));
  EXPECT_EQ(Text("title"), board_title);
  EXPECT_EQ(Text("line0"), row) << "going back picks nothing";

  Click("Gantrel", OnLine(100, 0));
  // Selecting changes only the mark in column 0; the rest of the row stays the same.
  EXPECT_EQ(Text("line0"), "*" + row.substr(1));
  // The arrow of an empty line opens the page and falls back to the board at once.
  Click("Gantrel", OnLine(430, 1));
  EXPECT_EQ(Text("title"), board_title);
  EXPECT_EQ(Text("line1"), "");

  // A click on the title line opens the airport selection and a second one closes it. The points
  // at x = 50 and x = 406 both have to answer.
  Click("Gantrel", {50, 30});
  EXPECT_EQ(Text("title"), "Select active airport");
  Click("Gantrel", OnLine(425, 0));
  EXPECT_EQ(Text("title"), "Select active airport") << "arrows do nothing in the airport selection";
  Click("Gantrel", {406, 30});
  EXPECT_EQ(Text("title"), board_title);
}

TEST_F(GaugesModuleTest, TicksRefreshOnlyTheBoardView) {
  AddCruisingAircraft(1);
  Click("PowerButton", {6, 6});
  Click("BoardButtons", {88, 5});
  // Added after the board was filled, so it can appear only through the timer.
  AddCruisingAircraft(2);
  EXPECT_EQ(Text("line1"), "") << "not before the next refresh";
  // Exactly one timer is due, the board's refresh.
  EXPECT_EQ(simulator_->Tick(), 1u);
  EXPECT_NE(Text("line1"), "");

  AddCruisingAircraft(3);
  Click("Gantrel", OnLine(425, 0));
  // Time passes while the other page is shown. The third aircraft must still be absent after going
  // back, because the return itself reads nothing new.
  simulator_->Advance(30000);
  Click("Gantrel", OnLine(100, 9));
  EXPECT_EQ(Text("line2"), "") << "no refresh while the flight information page was shown";
  // Another 10000 on the board view is enough for a tick to bring in the new row.
  simulator_->Advance(10000);
  EXPECT_NE(Text("line2"), "");
}

TEST_F(GaugesModuleTest, FollowModeMovesTheUserOntoTheSelectedAircraftFrameByFrame) {
  AddCruisingAircraft(42);
  sim::TrafficStandIn& traffic = simulator_->traffic();
  traffic.SetNumber(42, "PLANE LATITUDE", 0.01);
  traffic.SetNumber(42, "PLANE LONGITUDE", -0.02);
  traffic.SetNumber(42, "PLANE ALTITUDE", 9000.5);
  traffic.SetNumber(42, "PLANE HEADING DEGREES TRUE", 270.0);
  traffic.SetNumber(42, "PLANE BANK DEGREES", -10.0);
  traffic.SetNumber(42, "PLANE PITCH DEGREES", 2.5);
  traffic.SetNumber(42, "COM ACTIVE FREQUENCY", 124350000.0);
  Click("PowerButton", {6, 6});
  Click("BoardButtons", {88, 5});
  // Following needs a selected aircraft, so the row is picked first. The two follow presses after
  // it turn on following and then radio tuning.
  Click("Gantrel", OnLine(100, 0));
  Click("FollowButton", {10, 8});
  Click("FollowButton", {10, 8});
  // The presses send events of their own. They are removed so that the count below covers a single
  // frame.
  simulator_->TakeEvents();
  simulator_->Frames(1);

  const sim::UserAircraftState user = simulator_->user();
  // The position and attitude pass through the units of the offsets on their way, so they are
  // compared within a tolerance.
  EXPECT_NEAR(user.latitude_deg, 0.01, 1e-9);
  EXPECT_NEAR(user.longitude_deg, -0.02, 1e-9);
  EXPECT_NEAR(user.altitude_m, 9000.5, 1e-6);
  EXPECT_NEAR(user.heading_deg, 270.0, 1e-6);
  EXPECT_NEAR(user.bank_deg, -10.0, 1e-6);
  EXPECT_NEAR(user.pitch_deg, 2.5, 1e-6);
  // 124350000 Hz is 124.35 MHz. The leading 1 is left out and the digits 2, 4, 3 and 5 each take
  // four bits.
  EXPECT_EQ(user.com_bcd, 0x2435);
  const Lines events = simulator_->TakeEvents();
  // One frame gives the key event for the frequency and then 19 offset writes.
  ASSERT_EQ(events.size(), 20u);
  EXPECT_EQ(events[0], "key 0x100AB 0x2435");
  // The first 13 characters cover the word "write", the offset and the space after it, so the
  // order of the writes is checked without fixing their size or data.
  EXPECT_EQ(events[1].substr(0, 13), "write 0x0560 ");
  EXPECT_EQ(events[19].substr(0, 13), "write 0x30B8 ");

  simulator_->Frames(1);
  EXPECT_EQ(simulator_->TakeEvents().size(), 19u) << "the frequency is sent only when it changes";
}

}  // namespace
}  // namespace gantrel

namespace gantrel {
namespace {

// Opens the FIFO for writing over and over, so that each open of it for reading goes
// through, until told to stop.
class FifoWriter {
 public:
  explicit FifoWriter(std::string path) : path_(std::move(path)) {}
  // The thread works on this object's members, so the object must stay in place until the
  // destructor has joined it.
  void Start() {
    thread_ = std::thread([this] {
      while (!stop_) {
        // Without O_NONBLOCK this open would block until a reader came, and the thread could miss
        // stop_. With it the open fails at once when nobody is reading, and the loop tries again.
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          // Closing without writing gives the reader an end of file straight away, so the traffic
          // file reads as empty.
          close(fd);
        } else {
          // A short sleep keeps the loop from spinning while there is no reader.
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
    });
  }
  ~FifoWriter() {
    // The flag has to be set before the join, or the loop would never end. The join is skipped if
    // Start was never called, and it is needed otherwise because destroying a joinable thread
    // terminates the program.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::string path_;
  // Written by the test's thread and read by the writer's, hence atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The module reads the traffic files off the simulator's tick: while its worker is held
// at a traffic file that will not open, every control still shows its effect at once
// (lamps, title, range and page), and the rows come when the file does.
TEST_F(GaugesModuleTest, ControlsShowTheirEffectAtOnceWhileTheRowsAreStillBeingRead) {
  // Opening a FIFO for reading blocks until someone opens it for writing, which holds the worker
  // at the traffic file for as long as the test wants.
  ASSERT_EQ(mkfifo(folder_.File("Scenery/World/traffic.bgl").c_str(), 0600), 0);
  for (ObjectId id = 1; id <= 12; ++id) AddCruisingAircraft(id);
  // The checks that follow have to run while the worker still has work outstanding, so the
  // simulator must not wait for it to finish.
  simulator_->set_settle(false);
  Click("PowerButton", {6, 6});
  EXPECT_EQ(Lamps(), "power 1 mode 2 follow 1 title 2");
  EXPECT_EQ(Text("range"), "    4 nm  1/1");
  Click("BoardButtons", {88, 5});  // en route
  EXPECT_EQ(Lamps(), "power 1 mode 3 follow 1 title 3");
  Click("RangeButtons", {25, 8});
  EXPECT_EQ(Text("range"), "    8 nm  1/1");
  // The work for the earlier settings, which reached no aircraft, may still be finishing
  // as the range changes: the refresh at 8 nm then goes to the worker at the next redraw.
  bool held = false;
  // Each round redraws through Text, which can hand the pending refresh to the worker, and then
  // waits briefly. A wait that runs out means that the worker is stuck at the file. The limit of
  // 20 rounds ends the loop if that never happens.
  for (int round = 0; round < 20 && !held; ++round) {
    EXPECT_EQ(Text("line0"), "") << "no rows before the traffic file opens";
    held = !standin::WaitForWorkers(50);
  }
  EXPECT_TRUE(held) << "the worker waits at the traffic file";

  FifoWriter writer(folder_.File("Scenery/World/traffic.bgl"));
  writer.Start();
  // Finished rows show only at a later redraw, and one redraw may start further work, so reading
  // the text and waiting for the workers alternate until both pages are there or 20 rounds are
  // over.
  for (int round = 0; round < 20 && Text("range") != "    8 nm  1/2"; ++round) {
    ASSERT_TRUE(standin::WaitForWorkers(10000));
  }
  EXPECT_EQ(Text("range"), "    8 nm  1/2") << "twelve rows on two pages";
  EXPECT_EQ(Text("line0").substr(0, 15), " ----   ----   ");
  // The file that held the worker must have been closed again after reading.
  EXPECT_EQ(standin::OpenFileCount(), 0u);
}

}  // namespace
}  // namespace gantrel
