// The gantrel-traffic command as a user runs it: its output, messages and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/traffic/traffic_plan.h"

namespace gantrel::traffic {
namespace {

const char* const kUsage =
    "usage: gantrel-traffic list FILE.bgl\n"
    "       gantrel-traffic leg FILE.bgl --index N --now H [--flight F] [--step-back 0|1]\n"
    "       gantrel-traffic write DESCRIPTION OUT.bgl\n"
    "       gantrel-traffic compile Flightplans_NAME.txt [--aircraft Aircraft_NAME.txt] -o OUT.bgl\n";

const char* const kTwoLegs =
    "// two daily legs\n"
    "AC#1,G-ABCD,100%,24HR,IFR,06:00:00,@09:00:00,350,F,0101,BBBB,12:00,@15:00,310,F,0102,AAAA\n";

const char* const kTwoLegsListing =
    "aircraft 1\n"
    "index 1: IFR, 24HR, 2 legs\n"
    "  leg 1: BBBB departs 06:00 arrives 09:00 flight 101 FL350\n"
    "  leg 2: AAAA departs 12:00 arrives 15:00 flight 102 FL310\n";

struct CommandResult {
  int status;
  std::string out;
  std::string err;
};

class TrafficCommandTest : public ::testing::Test {
 protected:
  // Runs gantrel-traffic with the arguments in the temporary folder.
  CommandResult Traffic(const std::vector<std::string>& arguments) {
    std::string command = "cd '" + folder_.path() + "' && '" GANTREL_TRAFFIC_TOOL "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " >'" + folder_.path() + "/.out' 2>'" + folder_.path() + "/.err'";
    const int raw = std::system(command.c_str());
    CommandResult run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::ReadFileBytes(folder_.path() + "/.out"),
                      testing::ReadFileBytes(folder_.path() + "/.err")};
    std::filesystem::remove(folder_.path() + "/.out");
    std::filesystem::remove(folder_.path() + "/.err");
    return run;
  }

  testing::TempFolder folder_;
};

TEST_F(TrafficCommandTest, PrintsTheLegTheReaderFindsOnOneLine) {
  folder_.Write("Flightplans_Two.txt", kTwoLegs);
  ASSERT_EQ(Traffic({"compile", "Flightplans_Two.txt", "-o", "traffic_Two.bgl"}).status, 0);
  const struct {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{"--index", "1", "--now", "34.5"},
       "origin=AAAA destination=BBBB departure=54.0000 arrival=57.0000 flight=101 stage=2 cruise=310 "
       "vfr=0\n"},
      {{"--now", "35.8333", "--index", "-1", "--step-back", "1"},
       "origin=BBBB destination=AAAA departure=36.0000 arrival=39.0000 flight=102 stage=1 cruise=310 "
       "vfr=0\n"},
      {{"--index", "1", "--now", "34.5", "--flight", "101"},
       "origin=AAAA destination=BBBB departure=54.0000 arrival=57.0000 flight=101 stage=0 cruise=350 "
       "vfr=0\n"},
      {{"--index", "1", "--now", "34.5", "--step-back", "0"},
       "origin=BBBB destination=AAAA departure=36.0000 arrival=39.0000 flight=102 stage=0 cruise=310 "
       "vfr=0\n"},
      {{"--index", "2", "--now", "34.5"},
       "origin=---- destination=---- departure=0.0000 arrival=0.0000 flight=0 stage=0 cruise=0 vfr=0\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"leg", "traffic_Two.bgl"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(c.line);
    const CommandResult run = Traffic(arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.line);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(TrafficCommandTest, PrintsTheDefaultLegForAFileItCannotRead) {
  folder_.Write("short.bgl", std::string(0xE7, '\0'));
  for (const char* file : {"missing.bgl", "short.bgl"}) {
    SCOPED_TRACE(file);
    const CommandResult run = Traffic({"leg", file, "--index", "1", "--now", "10"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(
        run.out,
        "origin=---- destination=---- departure=0.0000 arrival=0.0000 flight=0 stage=0 cruise=0 vfr=0\n");
  }
}

TEST_F(TrafficCommandTest, CompilesAndWritesTheSameFileAndListsIt) {
  folder_.Write("Flightplans_Two.txt", kTwoLegs);
  folder_.Write("Aircraft_Two.txt", "AC#1,450,\"Boeing 737-800\"\n");
  EXPECT_EQ(
      Traffic({"compile", "Flightplans_Two.txt", "--aircraft", "Aircraft_Two.txt", "-o", "a.bgl"}).status, 0);
  EXPECT_EQ(Traffic({"compile", "-o", "b.bgl", "Flightplans_Two.txt"}).status, 0);
  EXPECT_EQ(Traffic({"write", "Flightplans_Two.txt", "c.bgl"}).status, 0);
  const std::string a = testing::ReadFileBytes(folder_.path() + "/a.bgl");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(testing::ReadFileBytes(folder_.path() + "/b.bgl"), a);
  EXPECT_EQ(testing::ReadFileBytes(folder_.path() + "/c.bgl"), a);
  const CommandResult run = Traffic({"list", "a.bgl"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kTwoLegsListing);
  EXPECT_EQ(run.err, "");
}

TEST_F(TrafficCommandTest, WritesNothingWhenAnyLineIsWrong) {
  folder_.Write(
      "Flightplans_Bad.txt",
      "AC#1,G-ABCD,100%,24HR,IFR,06:00,@09:00,350,F,101,EGLL\n"
      "AC#2,G-ABCE,100%,24HR,IFR,06:00,@09:00,350,F,101,EGLL,12:00,@15:00,310,F,102,LFPG,25:10,@15:00,310,F,"
      "103,EGKK\n"
      "AC#3,G-ABCF,100%,3HR,IFR,06:00,@09:00,350,F,101,EGLL\n");
  folder_.Write("Flightplans_Good.txt", kTwoLegs);
  folder_.Write("Aircraft_Other.txt", "AC#2,450,\"Boeing 737-800\"\n");
  folder_.Write("kept.bgl", "the file that was there before");
  const struct {
    std::vector<std::string> arguments;
    const char* messages;
  } cases[] = {
      {{"compile", "Flightplans_Bad.txt", "-o", "kept.bgl"},
       "gantrel-traffic: Flightplans_Bad.txt:2: leg 3: \"25:10\" is not a time\n"
       "gantrel-traffic: Flightplans_Bad.txt:3: \"3HR\" is not a repeat period a traffic file holds (1HR, "
       "2HR, 4HR, "
       "6HR, 8HR, 12HR, 24HR or WEEK)\n"},
      {{"write", "Flightplans_Bad.txt", "kept.bgl"},
       "gantrel-traffic: Flightplans_Bad.txt:2: leg 3: \"25:10\" is not a time\n"
       "gantrel-traffic: Flightplans_Bad.txt:3: \"3HR\" is not a repeat period a traffic file holds (1HR, "
       "2HR, 4HR, "
       "6HR, 8HR, 12HR, 24HR or WEEK)\n"},
      {{"compile", "Flightplans_Good.txt", "--aircraft", "Aircraft_Other.txt", "-o", "kept.bgl"},
       "gantrel-traffic: Flightplans_Good.txt:2: AC#1 is not in Aircraft_Other.txt\n"},
      {{"compile", "Flightplans_None.txt", "-o", "kept.bgl"},
       "gantrel-traffic: Flightplans_None.txt: cannot open: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.messages);
    const CommandResult run = Traffic(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.messages);
    EXPECT_EQ(testing::ReadFileBytes(folder_.path() + "/kept.bgl"), "the file that was there before");
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Aircraft_Other.txt", "Flightplans_Bad.txt",
                                             "Flightplans_Good.txt", "kept.bgl"}));
}

TEST_F(TrafficCommandTest, ListsWhatItCanOfABrokenFileAndFails) {
  TrafficPlan plan;
  std::string error;
  LegPlan leg;
  leg.destination = "EGLL";
  leg.departure_word = 0xC800;
  leg.arrival_word = 0xCC00;
  leg.flight_number = 101;
  leg.cruise_level = 350;
  AircraftPlan aircraft;
  aircraft.legs = {leg};
  plan.aircraft = {aircraft, aircraft};
  RawOverrides overrides;
  overrides.record_length[1] = 1000;
  ASSERT_TRUE(WriteFileBytes(BuildTrafficBytes(plan, overrides), folder_.File("broken.bgl"), &error))
      << error;
  const CommandResult run = Traffic({"list", "broken.bgl"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "aircraft 2\n"
            "index 1: the flight plan at 0x00000100 announces 81 legs, more than the file holds\n"
            "index 2: IFR, 24HR, 1 leg\n"
            "  leg 1: EGLL departs 06:00 arrives 09:00 flight 101 FL350\n");
  EXPECT_EQ(run.err,
            "gantrel-traffic: broken.bgl: index 1: the flight plan at 0x00000100 announces 81 legs, more "
            "than the file holds\n");

  const CommandResult missing = Traffic({"list", "missing.bgl"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "gantrel-traffic: missing.bgl: cannot open: No such file or directory\n");
}

TEST_F(TrafficCommandTest, ExplainsABadCommandLineWithTheUsageAndStatus2) {
  const struct {
    std::vector<std::string> arguments;
    const char* problem;
  } cases[] = {
      {{}, ""},
      {{"frob"}, "unknown command frob"},
      {{"list"}, "list takes one traffic file"},
      {{"list", "a.bgl", "b.bgl"}, "list takes one traffic file"},
      {{"leg"}, "leg takes a traffic file"},
      {{"leg", "a.bgl", "--index", "1"}, "leg needs --index and --now"},
      {{"leg", "a.bgl", "--now", "3"}, "leg needs --index and --now"},
      {{"leg", "a.bgl", "--index", "x", "--now", "3"}, "--index \"x\" is not a whole number"},
      {{"leg", "a.bgl", "--index", "2147483648", "--now", "3"},
       "--index \"2147483648\" is not a whole number"},
      {{"leg", "a.bgl", "--index", "1", "--now", "nan"}, "--now \"nan\" is not a number of hours"},
      {{"leg", "a.bgl", "--index", "1", "--now", "1e39"}, "--now \"1e39\" is not a number of hours"},
      {{"leg", "a.bgl", "--index", "1", "--now", "3", "--flight", "1.5"},
       "--flight \"1.5\" is not a whole number"},
      {{"leg", "a.bgl", "--index", "1", "--now", "3", "--step-back", "2"}, "--step-back \"2\" is not 0 or 1"},
      {{"leg", "a.bgl", "--index", "1", "--now", "3", "--verbose", "1"}, "unknown option --verbose"},
      {{"leg", "a.bgl", "--index", "1", "--now"}, "--now needs a value"},
      {{"write", "a.txt"}, "write takes a description and an output file"},
      {{"compile", "a.txt"}, "compile needs a flight plan file and -o OUT.bgl"},
      {{"compile", "a.txt", "b.txt", "-o", "c.bgl"}, "compile takes one flight plan file"},
      {{"compile", "a.txt", "-o"}, "-o needs a file"},
      {{"compile", "a.txt", "--airports", "x", "-o", "c.bgl"}, "unknown option --airports"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    const CommandResult run = Traffic(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::string message = *c.problem ? std::string("gantrel-traffic: ") + c.problem + "\n" : "";
    EXPECT_EQ(run.err, message + kUsage);
  }
}

}  // namespace
}  // namespace gantrel::traffic
