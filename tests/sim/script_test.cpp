// Scripts run against the fake gauge module: the output forms of every printing
// command compared whole, and the errors that stop a bad script.
#include "sim/script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/standin_os.h"
#include "tests/sim/fake_module_fixture.h"
#include "tests/support/temp_folder.h"

namespace gantrel {
namespace {

struct ScriptRun {
  int status;
  std::string out;
  std::string err;
};

class ScriptTest : public testing::FakeModuleTest {
 protected:
  // What a script sets up, such as aircraft or the folder, is still there for the next call unless
  // the fixture is rebuilt. A relative folder command starts from base_folder.
  ScriptRun RunText(const std::string& text, const std::string& base_folder = "") {
    std::istringstream input(text);
    std::ostringstream out, err;
    const int status = sim::RunScript(input, {"test.script", base_folder}, *simulator_, out, err);
    return {status, out.str(), err.str()};
  }
};

// Local time is UTC minus the offset in minutes: 23:58 with -90 is 25:28, shown as 01:28. Each
// events listing closes with end and shows only what came since the last one, so the write at
// 0x330A is not repeated in the second. The message box is printed as service runs, not kept for
// events, which leaves the last listing with nothing but end.
TEST_F(ScriptTest, PrintsTextsLampsEventsTheUserAndTheClockInTheirForms) {
  const ScriptRun run = RunText(R"(# the fake module's board after a few clicks
clock 2004 60 23:58 -90
show clock
start
lamps
click PowerButton 5 5
click BoardButtons 82 0   # in flight
click FollowButton 5 5
lamps
click Gantrel 425 104
click Gantrel 410 104
tick
advance 20
texts
events
frame
events
show user
service Gantrel 99
show clock
stop
events
)");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, R"(clock 2004 60 23:58:00 local 01:28 offset -90
power=0 mode=0 follow=0 title=0
power=1 mode=3 follow=1 title=3
clock|ticks 3|
range|frames 0|
title|title hits 0|
header|last 425,104 flags 0x20000000|
line0|line 0: 0, arrow 0    |
line1|line 1: 0, arrow 0    |
line2|line 2: 0, arrow 0    |
line3|line 3: 0, arrow 1    |
line4|line 4: 0, arrow 0    |
line5|line 5: 0, arrow 0    |
line6|line 6: 0, arrow 0    |
line7|line 7: 0, arrow 0    |
line8|line 8: 0, arrow 0    |
line9|line 9: 0, arrow 0    |
write 0x330A 2 4C04
write 0x0830 4 00000000
key 0x10208 0
end
write 0x0560 8 1CC7719C57545700
write 0x0568 8 14AE47E17A14AEFF
write 0x0570 4 000000C0
write 0x0574 4 19000000
write 0x0578 4 8FE338FE
write 0x057C 4 C7711C07
write 0x0580 4 000000C0
end
user lat=51.500000 lon=-0.450000 alt=25.750 pitch=-2.500 bank=10.000 heading=270.000 com=100.00
message "Fake" "Fake box shown" 0x40
clock 2004 60 23:58:20 local 01:28 offset -90
end
)");
}

// The clock rows take their day limit from the year: 2004 is a leap year and allows 366, 2003
// stops at 365. Some values parse and then fail their range, such as nan as a longitude, and x 435
// is refused on a gauge 435 wide because positions run from 0 to 434.
TEST_F(ScriptTest, ABadLineStopsTheRunWithItsNumberAndStatusTwo) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"fly 1 2", "1: unknown command \"fly\""},
      {"\n# only a comment\n  clock 2004 367 10:00 0", "3: day \"367\" is not a whole number from 1 to 366"},
      {"clock 2003 366 10:00 0", "1: day \"366\" is not a whole number from 1 to 365"},
      {"clock 0 1 10:00 0", "1: year \"0\" is not a whole number from 1 to 9999"},
      {"clock 2004 1 24:00 0", "1: time \"24:00\" is not HH:MM from 00:00 to 23:59"},
      {"clock 2004 1 10:5x 0", "1: time \"10:5x\" is not HH:MM from 00:00 to 23:59"},
      {"clock 2004 1 10:00", "1: usage: clock YEAR DAY HH:MM MINUTES"},
      {"clock 2004 1 10:00 1441", "1: offset \"1441\" is not a whole number from -1440 to 1440"},
      {"user 91 0", "1: latitude \"91\" is not from -90 to 90"},
      {"user 0 abc", "1: longitude \"abc\" is not a number"},
      {"user 0 nan", "1: longitude \"nan\" is not from -180 to 180"},
      {"aircraft 0 f 1", "1: aircraft id \"0\" is not a whole number from 1 to 4294967295"},
      {"aircraft 4294967296 f 1", "1: aircraft id \"4294967296\" is not a whole number from 1 to 4294967295"},
      {"aircraft 7 f 1\naircraft 7 g 2", "2: aircraft 7 is already in the simulation"},
      {"aircraft 7 \"\" 1", "1: the traffic file name is empty"},
      {"aircraft 7 f 1.5", "1: index \"1.5\" is not a whole number from -2147483648 to 2147483647"},
      {"set 7 \"ATC ID\" \"X\"", "1: no aircraft 7 in the simulation"},
      {"aircraft 7 f 1\nset 7 \"FOO BAR\" 1", "2: unknown variable \"FOO BAR\""},
      {"aircraft 7 f 1\nset 7 \"atc id\" \"X\"", "2: unknown variable \"atc id\""},
      {"aircraft 7 f 1\nset 7 \"ATC ID\" 12", "2: \"ATC ID\" is a text; give its value in double quotes"},
      {"aircraft 7 f 1\nset 7 \"ENG COMBUSTION\" \"1\"", "2: \"ENG COMBUSTION\" is a number, not a text"},
      {"aircraft 7 f 1\nset 7 \"ENG COMBUSTION\" one", "2: value \"one\" is not a number"},
      {"aircraft 7 f 1\nset 7 \"ATC ID\" \"X", "2: the text \"X has no closing double quote"},
      {"aircraft 7 f 1\nset 7 \"ATC ID\"\"X\"", "2: a blank must follow the text \"ATC ID\""},
      {"aircraft 7 f 1\nfail 7 \"NO SUCH\"", "2: unknown variable \"NO SUCH\""},
      {"remove 7", "1: no aircraft 7 in the simulation"},
      {"traffic gone", "1: traffic is present, unregistered or refused, not \"gone\""},
      {"server off", "1: the server is present or absent, not \"off\""},
      {"texts", "1: texts needs the module; start it first"},
      {"stop", "1: stop needs the module; start it first"},
      {"start\nstop\nclick Gantrel 1 1", "3: click needs the module; start it first"},
      {"start\nstart", "2: the module is already started"},
      {"start\nclick Radar 1 1", "2: the module has no gauge \"Radar\""},
      {"start\nclick Gantrel 435 0", "2: x 435 lies outside gauge Gantrel, which is 435 wide"},
      {"start\nclick Gantrel 3 -1", "2: y \"-1\" is not a whole number from 0 to 4095"},
      {"start\nframe 0", "2: frame count \"0\" is not a whole number from 1 to 1000000"},
      {"start\nframe 1 2", "2: usage: frame [N]"},
      {"start\ntick now", "2: usage: tick"},
      {"start\nservice PowerButton 4", "2: gauge PowerButton has no gauge callback"},
      {"start\nservice Gantrel 4x",
       "2: service code \"4x\" is not a whole number from -2147483648 to 2147483647"},
      {"advance -1", "1: seconds \"-1\" is not a whole number from 0 to 31622400"},
      {"folder /nonexistent/gantrel", "1: no folder \"/nonexistent/gantrel\""},
      {"show plane", "1: show user, clock, traffic or timing, not \"plane\""},
      {"folder ${GANTREL_SURELY_UNSET_VARIABLE}",
       "1: environment variable GANTREL_SURELY_UNSET_VARIABLE is not set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The framework calls SetUp and TearDown once per test, so the pair is called by hand to give
    // each row a fresh start. Otherwise aircraft 7 from one row would still be there for the row
    // that expects none.
    TearDown();
    SetUp();
    const ScriptRun run = RunText(c.script);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("gantrel-sim: test.script:") + c.error + "\n");
    // Rows that got as far as start must find the module stopped again, so the run itself has to
    // unload it when a line fails.
    EXPECT_FALSE(simulator_->started());
  }
}

TEST_F(ScriptTest, WhatWasPrintedBeforeAnErrorStaysAndNothingAfterItRuns) {
  const ScriptRun run = RunText("show clock\nstart\nservice Gantrel 99\nbogus\nshow clock\n");
  EXPECT_EQ(run.status, 2);
  // Without a clock command the time is 10:30 on day 1 of 2004. One clock line, not two, shows
  // that the command after the bad one did not run.
  EXPECT_EQ(run.out,
            "clock 2004 1 10:30:00 local 10:30 offset 0\nmessage \"Fake\" \"Fake box shown\" 0x40\n");
  EXPECT_EQ(run.err, "gantrel-sim: test.script:4: unknown command \"bogus\"\n");
}

TEST_F(ScriptTest, AModuleThatDoesNotLoadFailsTheRunWithStatusOne) {
  simulator_ = std::make_unique<sim::Simulator>("/nonexistent/Gantrel.so");
  const ScriptRun run = RunText("start\n");
  EXPECT_EQ(run.status, 1);
  // Searching backwards from position 0 can match only at the very beginning, which makes this a
  // prefix test; the reason after the last colon is left open.
  EXPECT_EQ(run.err.rfind("gantrel-sim: test.script:1: cannot load /nonexistent/Gantrel.so: ", 0), 0u)
      << run.err;
}

// What the module reads at a Windows path below the folder its executable lies in.
std::string ReadAsTheModule(const char* relative) {
  const std::string path = std::string("C:\\Program Files\\Microsoft Games\\Flight Simulator 9\\") + relative;
  PlatformFile* file = standin::OpenFile(path.c_str());
  if (!file) return "(none)";
  char bytes[64] = {};
  // Reads at most 63 bytes from the start of the file, so longer content would come back cut. The
  // count, not a closing zero, sets the length of the result.
  const std::size_t got = standin::ReadFile(file, 0, bytes, sizeof bytes - 1);
  standin::CloseFile(file);
  return std::string(bytes, got);
}

// Service 98 is what keeps the timer: the same click without it, at the end of the test, unloads
// with nothing to report. The module is unloaded at stop, at the end of the script or after a bad
// line, and the timer message carries a line number only for stop. After a bad line that error
// comes first, and its status 2 wins over the 1 for the timer.
TEST_F(ScriptTest, AModuleThatLeavesATimerRunningFailsTheRunWithStatusOne) {
  const struct {
    const char* name;
    const char* script;
    const char* err;
  } cases[] = {
      {"at stop", "start\nclick PowerButton 5 5\nservice Gantrel 98\nstop\nlamps\n",
       "gantrel-sim: test.script:4: the module left 1 timer running when it was unloaded\n"},
      {"at the end of the script", "start\nclick PowerButton 5 5\nservice Gantrel 98\n",
       "gantrel-sim: test.script: at the end of the script, the module left 1 timer running when it was "
       "unloaded\n"},
      {"after a bad line", "start\nclick PowerButton 5 5\nservice Gantrel 98\nfly\n",
       "gantrel-sim: test.script:4: unknown command \"fly\"\n"
       "gantrel-sim: test.script: the module left 1 timer running when it was unloaded\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is not rebuilt between rows, so each run must leave the module unloaded, or the
    // next start would be refused as already started.
    const ScriptRun run = RunText(c.script);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, std::string(c.name) == "after a bad line" ? 2 : 1);
  }
  // With the deinit routine doing its work the same power-on run is clean.
  const ScriptRun clean = RunText("start\nclick PowerButton 5 5\nstop\nstart\nclick PowerButton 5 5\n");
  EXPECT_EQ(clean.err, "");
  EXPECT_EQ(clean.status, 0);
}

// A relative folder is taken from base_folder each time, not from the folder set before it: after
// one, two still means the two beside it, as there is no one/two. An absolute path ignores the
// base, so a base that does not exist does no harm there.
TEST_F(ScriptTest, TheSimulatorFolderStandsOnTheFolderGivenRelativeToTheScript) {
  testing::TempFolder temp;
  temp.Write("one/Gauges/Gantrel.dat", "directory one");
  // Written in other letter case than the name that is read, so the lookup has to ignore case as
  // Windows does.
  temp.Write("two/gauges/GANTREL.DAT", "directory two");
  temp.Write("Gauges/Gantrel.dat", "beside the script");
  const struct {
    std::string script;
    std::string base;
    const char* read;
  } cases[] = {
      {"folder one", temp.path(), "directory one"},
      {"folder " + temp.path() + "/two", "/nonexistent", "directory two"},
      {"folder .", temp.path(), "beside the script"},
      {"folder one\nfolder two", temp.path(), "directory two"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const ScriptRun run = RunText(c.script, c.base);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadAsTheModule("Gauges\\Gantrel.dat"), c.read);
    char executable[256] = {};
    standin::ModuleFileName(executable, sizeof executable);
    EXPECT_STREQ(executable, "C:\\Program Files\\Microsoft Games\\Flight Simulator 9\\fs9.exe");
  }
}

TEST_F(ScriptTest, AircraftCommandsSetUpTheTrafficAsWritten) {
  // The raw string hands the script a single backslash before the t. The splitter resolves an
  // escaped quote or backslash but keeps a pair such as \t as written, so the file name holds that
  // backslash and not a tab.
  const ScriptRun run = RunText(R"(aircraft 7 "fs9\traffic_a" 3
set 7 "ATC ID" "G-ABCD"
set 7 "ATC AIRLINE" "Speed \"bird\""
set 7 "PLANE ALTITUDE" -12.5
set 7 "ENG COMBUSTION" 1
fail 7 "LIGHT NAV"
fail 7 traffic-file
aircraft 8 plain 0
remove 8
)");
  ASSERT_EQ(run.status, 0) << run.err;
  sim::TrafficStandIn& traffic = simulator_->traffic();
  // Aircraft 8 was added and removed, so 7 alone remains. A wrong count must end the test here
  // because the next line takes element 0.
  ASSERT_EQ(traffic.aircraft().size(), 1u);
  const sim::TrafficStandIn::Aircraft& aircraft = traffic.aircraft()[0];
  EXPECT_EQ(aircraft.id, 7u);
  EXPECT_EQ(aircraft.traffic_file, "fs9\\traffic_a");
  EXPECT_EQ(aircraft.traffic_index, 3);
  EXPECT_EQ(aircraft.texts,
            (std::map<std::string, std::string>{{"ATC ID", "G-ABCD"}, {"ATC AIRLINE", "Speed \"bird\""}}));
  EXPECT_EQ(aircraft.numbers,
            (std::map<std::string, double>{{"PLANE ALTITUDE", -12.5}, {"ENG COMBUSTION", 1.0}}));
  EXPECT_EQ(aircraft.failing, std::set<std::string>{"LIGHT NAV"});
  EXPECT_TRUE(aircraft.traffic_file_fails);
}

}  // namespace
}  // namespace gantrel
