// The gantrel-traffic command as a user runs it: its output, messages and exit status.
// Each test runs the native program and, in its Wine run, gantrel-traffic.exe
// (tests/support/tool_run.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/output_paths.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_run.h"
#include "tools/traffic/traffic_plan.h"

namespace gantrel::traffic {
namespace {

// The tests compare this text byte for byte: after the problem line on standard error for a bad
// command line (status 2), and as the start of standard output for help. A change in the tool's
// usage, even in its spacing, has to be made here too.
const char* const kUsage =
    "usage: gantrel-traffic list FILE.bgl\n"
    "       gantrel-traffic leg FILE.bgl --index N (--at \"DAY HH:MM\" | --now H) [--flight F]\n"
    "                                            [--step-back 0|1]\n"
    "       gantrel-traffic write DESCRIPTION OUT.bgl\n"
    "       gantrel-traffic compile Flightplans_NAME.txt [--aircraft Aircraft_NAME.txt] -o OUT.bgl\n";

const char* const kTwoLegs =
    "// two daily legs\n"
    "AC#1,G-ABCD,100%,24HR,IFR,06:00:00,@09:00:00,350,F,0101,BBBB,12:00,@15:00,310,F,0102,AAAA\n";

// The whole standard output of list for kTwoLegs. A flight plan line names only the destination of
// each leg, so the first leg starts where the last one ends: AAAA, the destination of leg 2, is
// the origin of leg 1.
const char* const kTwoLegsListing =
    "aircraft 1 (times UTC, each minute as the board shows it)\n"
    "index 1: IFR, 24HR, 2 legs\n"
    "  leg 1: AAAA to BBBB, departs 06:00, arrives 09:00, flight 101, FL350\n"
    "  leg 2: BBBB to AAAA, departs 12:00, arrives 15:00, flight 102, FL310\n";

using CommandResult = testing::ToolRun;

// Each test gets a new fixture, so its files never meet those of another test. The output of a run
// is captured in output_, apart from the folder the command works in; a test can therefore list
// folder_ and find only what it wrote itself or what the command left there.
class TrafficCommandTest : public ::testing::Test {
 protected:
  // Runs gantrel-traffic with the arguments in the temporary folder.
  CommandResult Traffic(const std::vector<std::string>& arguments) {
    // Runs with folder_ as the working folder, so the bare file names in the arguments are found
    // there and come back unchanged in the messages. A test that needs a standard input or a shell
    // prefix calls tool_.Run itself.
    return tool_.Run(folder_.path(), arguments, output_.path());
  }

  // Holds the paths of both the native and the Windows program. Tests ask windows() where the two
  // differ, as in the case of file names or the memory a program needs.
  const testing::ToolProgram tool_{GANTREL_TRAFFIC_TOOL, GANTREL_WINDOWS_TRAFFIC_TOOL};
  testing::TempFolder folder_;
  testing::TempFolder output_;
};

// The leg as the board would list it, its times as the board shows them (the texts'
// times are stored just under their minutes, 06:00 as 05:59:49.45, and the board shows
// the minute after the one begun), its weekday always, whether the moment of the week is
// given as a day and a time or in hours.
TEST_F(TrafficCommandTest, PrintsTheLegTheReaderFinds) {
  // The leg runs all read the file compiled here, so a failed compile ends the test at once
  // instead of failing each case for a reason that is not its own.
  folder_.Write("Flightplans_Two.txt", kTwoLegs);
  ASSERT_EQ(Traffic({"compile", "Flightplans_Two.txt", "-o", "traffic_Two.bgl"}).status, 0);
  // At Monday 10:30 the 06:00 departure of that day is past, so the daily leg is shown at its next
  // time, on Tuesday. The level is that of the leg after it: flight 101 is planned at 350, but as
  // an arrived flight it is printed with the 310 of flight 102. Asking with --flight 101 gives its
  // own 350.
  const char* const arrived =
      "AAAA to BBBB, flight 101, FL310, IFR, arrived\ndeparts 06:00 Tu, arrives 09:00 Tu (times UTC)\n";
  // Ten minutes before the 12:00 departure the next time of the leg is still the same day, so the
  // weekday is Monday, and the flight carries its own level of 310.
  const char* const departing =
      "BBBB to AAAA, flight 102, FL310, IFR, departing\ndeparts 12:00 Mo, arrives 15:00 Mo (times UTC)\n";
  // Hours count from Sunday 00:00, so 34.5 is 24 + 10.5, Monday 10:30, and 35.8333 is Monday
  // 11:50. A positive index asks for the arriving side and a negative one for the departing side
  // of the same aircraft. With --step-back 0 the answer at Monday 10:30 is the coming leg, flight
  // 102, instead of the one just flown, and it has no state word.
  const struct {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{"--index", "1", "--now", "34.5"}, arrived},
      {{"--index", "1", "--at", "Mon 10:30"}, arrived},
      {{"--at", "monday 10:30:00", "--index", "1"}, arrived},
      {{"--now", "35.8333", "--index", "-1", "--step-back", "1"}, departing},
      {{"--at", "MO 11:50", "--index", "-1"}, departing},
      {{"--index", "1", "--now", "34.5", "--flight", "101"},
       "AAAA to BBBB, flight 101, FL350, IFR\ndeparts 06:00 Tu, arrives 09:00 Tu (times UTC)\n"},
      {{"--index", "1", "--at", "Mon 10:30", "--step-back", "0"},
       "BBBB to AAAA, flight 102, FL310, IFR\ndeparts 12:00 Mo, arrives 15:00 Mo (times UTC)\n"},
      // Times past the end of the week, on the Sunday after it.
      {{"--index", "1", "--at", "Sat 23:59"},
       "BBBB to AAAA, flight 102, FL350, IFR, arrived\ndeparts 12:00 Su, arrives 15:00 Su (times UTC)\n"},
  };
  for (const auto& c : cases) {
    // The file comes first and the options of the case after it, in the order the case gives them;
    // the cases vary that order to show that it does not matter.
    std::vector<std::string> arguments = {"leg", "traffic_Two.bgl"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandResult run = Traffic(arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.line);
    EXPECT_EQ(run.err, "");
  }
}

// The gauge's answer is printed whatever it is; why it is the default leg, or why the
// question is one the gauge never asks, is said on standard error, with status 1.
TEST_F(TrafficCommandTest, SaysWhyTheReaderGivesTheDefaultLeg) {
  folder_.Write("Flightplans_Two.txt", kTwoLegs);
  ASSERT_EQ(Traffic({"compile", "Flightplans_Two.txt", "-o", "two.bgl"}).status, 0);
  // 0xE7 is 231 bytes, one short of the 232 of a header, which tests the edge of the size check.
  // The 300 letters of text.bgl pass that check, and since 'A' is 0x41, the table offset read from
  // them is 0x41414141, far past the end.
  folder_.Write("short.bgl", std::string(0xE7, '\0'));
  folder_.Write("text.bgl", std::string(300, 'A'));
  // Writing a file inside folder.bgl makes folder.bgl itself a folder, which the command must tell
  // apart from a file that cannot be opened.
  folder_.Write("folder.bgl/inside", "");
  TrafficPlan plan;
  plan.aircraft.resize(2);
  for (AircraftPlan& aircraft : plan.aircraft) aircraft.legs = {MakeLeg("EGLL", 0xC800, 0xCC00, 101, 350)};
  // The override is keyed by the aircraft's index counted from 1, so it changes the second
  // aircraft. The two records of one leg lie 34 bytes apart (0x100 and 0x122); an announced length
  // of 22 leaves no room for a leg. The index -2 in the cases reaches the same aircraft, and the
  // message names it as index 2.
  RawOverrides overrides;
  overrides.record_length[2] = 22;
  std::string error;
  ASSERT_TRUE(WriteFileBytes(BuildTrafficBytes(plan, overrides), folder_.File("legless.bgl"), &error))
      << error;
  // Standard output is the same for each unanswerable question, so only standard error tells the
  // causes apart.
  const std::string default_leg = "---- to ---- (no leg found: the board shows ---- for both airports)\n";
  const std::string why = ", so the reader gives the default leg\n";
  // The last two cases differ from the rest: a leg is found and printed, but the moment lies
  // outside the week, so the status is still 1. 202.5 is 168 + 34.5 and gives the same leg as
  // 34.5; -0.5 stands for 167.5, Saturday 23:30, whose next 12:00 departure is on Sunday.
  const struct {
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
  } cases[] = {
      {{"missing.bgl", "--index", "1", "--now", "10"},
       default_leg,
       "gantrel-traffic: missing.bgl: cannot open: No such file or directory" + why},
      {{"folder.bgl", "--index", "1", "--now", "10"},
       default_leg,
       "gantrel-traffic: folder.bgl: is a folder, not a file" + why},
      {{"short.bgl", "--index", "1", "--now", "10"},
       default_leg,
       "gantrel-traffic: short.bgl: the file holds 231 bytes, fewer than the 232 of its header" + why},
      {{"text.bgl", "--index", "1", "--now", "10"},
       default_leg,
       "gantrel-traffic: text.bgl: is not a traffic file: its aircraft table at 0x41414141 lies past its end "
       "(300 "
       "bytes)" +
           why},
      {{"two.bgl", "--index", "2", "--now", "34.5"},
       default_leg,
       "gantrel-traffic: two.bgl: index 2: the file has aircraft 1 only" + why},
      {{"two.bgl", "--index", "0", "--now", "34.5"},
       default_leg,
       "gantrel-traffic: two.bgl: index 0: the file has aircraft 1 only" + why},
      {{"legless.bgl", "--index", "-2", "--now", "34.5"},
       default_leg,
       "gantrel-traffic: legless.bgl: index 2: the flight plan at 0x00000122 has no legs (record length 22)" +
           why},
      {{"legless.bgl", "--index", "3", "--now", "34.5"},
       default_leg,
       "gantrel-traffic: legless.bgl: index 3: the file has aircraft 1 to 2 only" + why},
      {{"two.bgl", "--index", "1", "--now", "202.5"},
       "AAAA to BBBB, flight 101, FL310, IFR, arrived\ndeparts 06:00 Tu, arrives 09:00 Tu (times UTC)\n",
       "gantrel-traffic: --now 202.5 lies outside the week (0 to 168 hours), where the gauge never looks\n"},
      {{"two.bgl", "--index", "1", "--now", "-0.5"},
       "BBBB to AAAA, flight 102, FL350, IFR, arrived\ndeparts 12:00 Su, arrives 15:00 Su (times UTC)\n",
       "gantrel-traffic: --now -0.5 lies outside the week (0 to 168 hours), where the gauge never looks\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    std::vector<std::string> arguments = {"leg"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CommandResult run = Traffic(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// Three ways to the same bytes: compile with an aircraft list, compile with the options placed
// before the input, and write. As the first and second files must be equal, the aircraft list is
// shown to serve only as a check and to leave no trace in the output.
TEST_F(TrafficCommandTest, CompilesAndWritesTheSameFileAndListsIt) {
  folder_.Write("Flightplans_Two.txt", kTwoLegs);
  folder_.Write("Aircraft_Two.txt", "AC#1,450,\"Boeing 737-800\"\n");
  EXPECT_EQ(
      Traffic({"compile", "Flightplans_Two.txt", "--aircraft", "Aircraft_Two.txt", "-o", "a.bgl"}).status, 0);
  EXPECT_EQ(Traffic({"compile", "-o", "b.bgl", "Flightplans_Two.txt"}).status, 0);
  EXPECT_EQ(Traffic({"write", "Flightplans_Two.txt", "c.bgl"}).status, 0);
  const std::string a = testing::ReadFileBytes(folder_.path() + "/a.bgl");
  // Without this the comparisons below could pass on three files that are all empty.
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
  // The known content makes damage visible: truncating, replacing or deleting the file before the
  // input is checked would change what is read back after each case.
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
  // The folder must hold exactly the four files written above, so a temporary file left behind by
  // a refused compile fails the test. A directory is listed in no set order, hence the sort; the
  // expected names are in byte order, capitals before small letters.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Aircraft_Other.txt", "Flightplans_Bad.txt",
                                             "Flightplans_Good.txt", "kept.bgl"}));
}

// An output that is one of the command's inputs, by any path that leads to it, is refused
// before anything is written, with the usage and status 2, and the input stays as it was.
TEST_F(TrafficCommandTest, RefusesAnOutputThatIsAnInput) {
  folder_.Write("Flightplans_Two.txt", kTwoLegs);
  folder_.Write("Aircraft_Two.txt", "AC#1,450,\"Boeing 737-800\"\n");
  // A relative link target is resolved from the folder of the link, so plans-link leads to the
  // text beside it. Comparing the names alone would not find that the two are one file.
  symlink("Flightplans_Two.txt", folder_.File("plans-link").c_str());
  const std::string destroy = ", which writing it would destroy: name another output";
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
  };
  // The problem text names both the output and the input as the user wrote them, so
  // "./Flightplans_Two.txt" keeps its prefix although it leads to the same file.
  std::vector<Case> cases = {
      {{"compile", "Flightplans_Two.txt", "-o", "Flightplans_Two.txt"},
       "-o Flightplans_Two.txt is the same file as the flight plans Flightplans_Two.txt" + destroy},
      {{"compile", "Flightplans_Two.txt", "-o", "./Flightplans_Two.txt"},
       "-o ./Flightplans_Two.txt is the same file as the flight plans Flightplans_Two.txt" + destroy},
      {{"compile", "Flightplans_Two.txt", "--aircraft", "Aircraft_Two.txt", "-o", "Aircraft_Two.txt"},
       "-o Aircraft_Two.txt is the same file as --aircraft Aircraft_Two.txt" + destroy},
      {{"write", "Flightplans_Two.txt", "Flightplans_Two.txt"},
       "the output Flightplans_Two.txt is the same file as the description Flightplans_Two.txt" + destroy},
  };
  // Windows ignores the case of file names, so the name in capitals is the input itself there; on
  // a native file system that tells case apart it would be a new file and a valid output. The
  // native run tries the symbolic link instead.
  if (tool_.windows()) {
    cases.push_back(
        {{"compile", "Flightplans_Two.txt", "-o", "FLIGHTPLANS_TWO.TXT"},
         "-o FLIGHTPLANS_TWO.TXT is the same file as the flight plans Flightplans_Two.txt" + destroy});
  } else {
    cases.push_back({{"compile", "Flightplans_Two.txt", "-o", "plans-link"},
                     "-o plans-link is the same file as the flight plans Flightplans_Two.txt" + destroy});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandResult run = Traffic(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "gantrel-traffic: " + c.problem + "\n" + kUsage);
    // Both inputs are read back after each case, whichever one the case aims at, so damage is
    // reported with the case that did it and not with a later one.
    EXPECT_EQ(testing::ReadFileBytes(folder_.File("Flightplans_Two.txt")), kTwoLegs);
    EXPECT_EQ(testing::ReadFileBytes(folder_.File("Aircraft_Two.txt")), "AC#1,450,\"Boeing 737-800\"\n");
  }
}

// leg runs the gauge's reader, which reads a traffic file at places within it, as no
// pipe can be read: refused with a message. list and compile read their inputs once,
// from the start, and take them from a pipe.
TEST_F(TrafficCommandTest, TakesAStreamOnlyWhereItIsReadOnceFromItsStart) {
  folder_.Write("Flightplans_Two.txt", kTwoLegs);
  ASSERT_EQ(Traffic({"compile", "Flightplans_Two.txt", "-o", "two.bgl"}).status, 0);
  // The input is given as a shell command whose output the tool receives through a pipe. The path
  // is quoted because it becomes part of a shell line.
  const std::string traffic_pipe = "cat " + testing::ShellQuoted(folder_.File("two.bgl"));
  const std::string plans_pipe = "cat " + testing::ShellQuoted(folder_.File("Flightplans_Two.txt"));
  // The argument "-" names standard input. For leg the refusal has status 1 with no usage and no
  // default leg: the command line is well formed, and it is the input that cannot be used.
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"leg", "-", "--index", "1", "--now", "34.5"},
       traffic_pipe,
       1,
       "",
       "gantrel-traffic: standard input: is a pipe or a device, not a file: the gauge reads a traffic file "
       "at "
       "places within it\n"},
      {{"list", "-"}, traffic_pipe, 0, kTwoLegsListing, ""},
      {{"compile", "-", "-o", "piped.bgl"}, plans_pipe, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandResult run = tool_.Run(folder_.path(), c.arguments, output_.path(), c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  // Equal bytes show that nothing is lost or cut when the plans arrive through a pipe rather than
  // from a named file.
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("piped.bgl")),
            testing::ReadFileBytes(folder_.File("two.bgl")));
}

// A file of a header and zeros in which the header announces millions of aircraft, all
// of whose entries point nowhere: the listing says so once, in the memory of a line,
// where a line for each aircraft took gigabytes (and ended the Windows program in an
// uncaught exception).
TEST_F(TrafficCommandTest, ListsMillionsOfAircraftThatPointNowhereOnOneLine) {
  constexpr std::uint32_t kAircraft = 4000000;
  std::string header(kHeaderAreaSize, '\0');
  // Stores a 32-bit value with its lowest byte first, as the file holds its numbers: 4000000 is
  // 0x003D0900 and becomes the bytes 00 09 3D 00.
  const auto put32 = [&header](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<char>(value >> (8 * i));
  };
  put32(kAircraftCountOffset, kAircraft);
  // The table begins right after the header area, and the file is then extended to hold one entry
  // more than the count. The table thus lies wholly within the file, and the listing has to go
  // through the entries instead of refusing the file for its size.
  put32(kAircraftTableOffset, kHeaderAreaSize);
  folder_.Write("zeros.bgl", header);
  // The zeros are a hole in the file, which costs the test no disk.
  ASSERT_EQ(
      truncate(folder_.File("zeros.bgl").c_str(), kHeaderAreaSize + off_t{kTableEntrySize} * (kAircraft + 1)),
      0);
  // A zero entry points at offset 0, where the header's own first bytes are read as a flight plan
  // of record length 0. As the same problem holds for each index, it is given once as a range, on
  // standard output as part of the listing and on standard error as the reason for status 1.
  const std::string problem =
      "index 1 to 4000000: the flight plan at 0x00000000 has no legs (record length 0)";
  const CommandResult run = Traffic({"list", "zeros.bgl"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "aircraft 4000000 (times UTC, each minute as the board shows it)\n" + problem + "\n");
  EXPECT_EQ(run.err, "gantrel-traffic: zeros.bgl: " + problem + "\n");
}

// A file larger than the memory the tool may take is an error naming it, never the end of
// the program in an exception. The program's memory is bounded as a shell bounds it, which
// the sanitizers' shadow memory and Wine cannot run within.
TEST_F(TrafficCommandTest, EndsAFileTooLargeForItsMemoryWithAMessage) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  // The skip returns from the test here. The inner condition has its own #if because a compiler
  // without __has_feature could not parse it in the same line as the defined check.
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the bound";
#endif
#endif
  if (tool_.windows()) GTEST_SKIP() << "Wine takes more address space than the bound";
  folder_.Write("large.bgl", "");
  // 200 << 20 is 209715200 bytes, 200 MiB, while the bound below is 150000 KiB, about 146 MiB, so
  // the content cannot fit whatever else the program uses. The file is extended without being
  // written, which keeps it cheap. Raising the bound means raising this size with it.
  ASSERT_EQ(truncate(folder_.File("large.bgl").c_str(), off_t{200} << 20), 0);
  // The last argument is shell text put before the command, so the limit applies to the shell that
  // starts the tool and not to the test program.
  const CommandResult run =
      tool_.Run(folder_.path(), {"list", "large.bgl"}, output_.path(), "", "ulimit -v 150000; ");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "gantrel-traffic: large.bgl: not enough memory to read it\n");
}

// One broken record must not hide the others: index 1 gets its problem in place of its legs, index
// 2 is listed in full, and the status is still 1. The same test then covers the two inputs for
// which nothing at all is listed.
TEST_F(TrafficCommandTest, ListsWhatItCanOfABrokenFileAndFails) {
  TrafficPlan plan;
  std::string error;
  LegPlan leg;
  leg.destination = "EGLL";
  // A time word holds the period code in its top three bits and 8192nds of the period below them.
  // 0xC800 is code 6, the daily plan, with 2048 units: 2048 / 8192 of 24 hours is 06:00. 0xCC00
  // has 3072 units, 09:00. These are stored exactly on the minute, so the board shows 06:01 and
  // 09:01, and the listing adds the stored time.
  leg.departure_word = 0xC800;
  leg.arrival_word = 0xCC00;
  leg.flight_number = 101;
  leg.cruise_level = 350;
  AircraftPlan aircraft;
  aircraft.legs = {leg};
  plan.aircraft = {aircraft, aircraft};
  RawOverrides overrides;
  // Only the announced length of the first record changes; the second stays where it was and can
  // be read. A length of 1000 means 81 legs, which would run past the end of this small file.
  overrides.record_length[1] = 1000;
  ASSERT_TRUE(WriteFileBytes(BuildTrafficBytes(plan, overrides), folder_.File("broken.bgl"), &error))
      << error;
  const CommandResult run = Traffic({"list", "broken.bgl"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.out,
      "aircraft 2 (times UTC, each minute as the board shows it)\n"
      "index 1: the flight plan at 0x00000100 announces 81 legs, more than the file holds\n"
      "index 2: IFR, 24HR, 1 leg\n"
      "  leg 1: EGLL to EGLL, departs 06:01 (stored 06:00:00), arrives 09:01 (stored 09:00:00), flight 101, "
      "FL350\n");
  EXPECT_EQ(run.err,
            "gantrel-traffic: broken.bgl: index 1: the flight plan at 0x00000100 announces 81 legs, more "
            "than the file holds\n");

  // With no file to list, not even the heading line with the aircraft count is printed.
  const CommandResult missing = Traffic({"list", "missing.bgl"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "gantrel-traffic: missing.bgl: cannot open: No such file or directory\n");

  // A file that is no traffic file at all (the text of a flight plan, say) says so,
  // instead of listing the aircraft its bytes would announce.
  folder_.Write("Flightplans_Two.txt", std::string(kTwoLegs) + kTwoLegs + kTwoLegs);
  // The text was written three times over to get past the size check: one copy is 108 bytes and
  // two are 216, under the 232 of a header, while three are 324.
  const CommandResult text = Traffic({"list", "Flightplans_Two.txt"});
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out, "");
  // rfind from position 0 can match only at the start, so this tests the beginning of the message.
  // The rest depends on which bytes of the text fall on the header fields.
  EXPECT_EQ(text.err.rfind("gantrel-traffic: Flightplans_Two.txt: is not a traffic file: ", 0), 0u)
      << text.err;
}

// The folder of this test holds none of the files named, yet no message speaks of a missing file:
// the command line is judged as a whole before an input is opened.
TEST_F(TrafficCommandTest, ExplainsABadCommandLineWithTheUsageAndStatus2) {
  // Several cases sit on an edge: 2147483648 is one more than a 32-bit int holds, 1e39 is above
  // the largest float (about 3.4e38), and "Mon 24:00" is one minute past the last time of a day.
  // An option with nothing after "=" counts as one without a value. A long value is cut with "..."
  // in the message, so the control character at its end is not printed.
  const struct {
    std::vector<std::string> arguments;
    const char* problem;
  } cases[] = {
      {{}, "no command"},
      {{"frob"}, "unknown command \"frob\""},
      {{"--frob", "list", "a.bgl"}, "unknown option \"--frob\""},
      {{"list"}, "list takes one traffic file"},
      {{"list", "a.bgl", "b.bgl"}, "list takes one traffic file"},
      {{"leg"}, "leg takes one traffic file"},
      {{"leg", "a.bgl", "--index", "1"}, "leg needs --index and --at or --now"},
      {{"leg", "a.bgl", "--now", "3"}, "leg needs --index and --at or --now"},
      {{"leg", "a.bgl", "--index", "1", "--now", "3", "--at", "Mon 08:30"},
       "leg takes --at or --now, not both"},
      {{"leg", "a.bgl", "--index", "1", "--at", "Mon"},
       "--at \"Mon\" is not a day and a time of the week in UTC (\"Mon 08:30\")"},
      {{"leg", "a.bgl", "--index", "1", "--at", "Mondays 08:30"},
       "--at \"Mondays 08:30\" is not a day and a time of the week in UTC (\"Mon 08:30\")"},
      {{"leg", "a.bgl", "--index", "1", "--at", "M 08:30"},
       "--at \"M 08:30\" is not a day and a time of the week in UTC (\"Mon 08:30\")"},
      {{"leg", "a.bgl", "--index", "1", "--at", "Mon 24:00"},
       "--at \"Mon 24:00\" is not a day and a time of the week in UTC (\"Mon 08:30\")"},
      {{"leg", "a.bgl", "--index", "1", "--at", "Mon 1/08:30"},
       "--at \"Mon 1/08:30\" is not a day and a time of the week in UTC (\"Mon 08:30\")"},
      {{"leg", "a.bgl", "--index", "1", "--at"}, "--at needs a day and a time (\"Mon 08:30\")"},
      {{"leg", "a.bgl", "--index", "x", "--now", "3"}, "--index \"x\" is not a whole number"},
      {{"leg", "a.bgl", "--index", "2147483648", "--now", "3"},
       "--index \"2147483648\" is not a whole number"},
      {{"leg", "a.bgl", "--index", "1", "--now", "nan"}, "--now \"nan\" is not a number of hours"},
      {{"leg", "a.bgl", "--index", "1", "--now", "1e39"}, "--now \"1e39\" is not a number of hours"},
      {{"leg", "a.bgl", "--index", "1", "--now", "3", "--flight", "1.5"},
       "--flight \"1.5\" is not a whole number"},
      {{"leg", "a.bgl", "--index", "1", "--now", "3", "--step-back", "2"}, "--step-back \"2\" is not 0 or 1"},
      {{"leg", "a.bgl", "--index", "1", "--now", "3", "--verbose", "1"}, "unknown option \"--verbose\""},
      {{"leg", "a.bgl", "--index", "1", "--now", "3", "--index", "2"}, "--index is given more than once"},
      {{"compile", "a.txt", "-o", "b.bgl", "--output=c.bgl"}, "-o is given more than once"},
      {{"leg", "a.bgl", "--index", "1", "--now", std::string(60, '7') + "\x01"},
       "--now \"7777777777777777777777777777777777777777...\" is not a number of hours"},
      {{"leg", "a.bgl", "--index", "1", "--now"}, "--now needs a number of hours"},
      {{"leg", "a.bgl", "--now", "1", "--index"}, "--index needs a whole number"},
      {{"leg", "a.bgl", "--index", "1", "--now", "1", "--flight"}, "--flight needs a whole number"},
      {{"leg", "a.bgl", "--index", "1", "--now", "1", "--step-back"}, "--step-back needs 0 or 1"},
      {{"leg", "a.bgl", "--index", "1", "--now="}, "--now needs a number of hours"},
      {{"write", "a.txt"}, "write takes a description and an output file"},
      {{"compile", "a.txt"}, "compile needs a flight plan file and -o OUT.bgl"},
      {{"compile", "a.txt", "b.txt", "-o", "c.bgl"}, "compile takes one flight plan file"},
      {{"compile", "a.txt", "-o"}, "-o needs a file"},
      {{"compile", "a.txt", "-o", "c.bgl", "--aircraft"}, "--aircraft needs a file"},
      {{"compile", "a.txt", "--airports", "x", "-o", "c.bgl"}, "unknown option \"--airports\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    const CommandResult run = Traffic(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("gantrel-traffic: ") + c.problem + "\n" + kUsage);
  }
}

// A request for help wins over whatever else the line holds: "leg a.bgl -h" lacks its required
// options and still ends with status 0. Help goes to standard output, unlike the usage after a
// mistake, which goes to standard error.
TEST_F(TrafficCommandTest, PrintsTheUsageAndTheHelpOnStandardOutputForHelp) {
  const std::vector<std::string> cases[] = {
      {"--help"},
      {"-h"},
      {"help"},
      {"list", "--help"},
      {"leg", "a.bgl", "-h"},
      {"compile", "-o", "x", "--help"},
      {"/?"},
      {"leg", "/?"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const CommandResult run = Traffic(arguments);
    EXPECT_EQ(run.status, 0);
    // Only the start is compared with the usage; the help text after it may be reworded freely as
    // long as its list of commands still opens with list.
    EXPECT_EQ(run.out.substr(0, std::string(kUsage).size()), kUsage);
    EXPECT_NE(run.out.find("\nCommands:\n  list "), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

// Makes the expected bytes once with a plain compile, then hands the shared output checks a
// function that runs compile or write with an output path of their choice. Both commands must
// therefore pass the same checks and produce the same file.
TEST_F(TrafficCommandTest, WritesEveryOutputWithoutDestroyingWhatStandsThere) {
  folder_.Write("Flightplans_Two.txt", kTwoLegs);
  ASSERT_EQ(Traffic({"compile", "Flightplans_Two.txt", "-o", "expected.bgl"}).status, 0);
  const std::string expected = testing::ReadFileBytes(folder_.File("expected.bgl"));
  ASSERT_FALSE(expected.empty());
  // OUT is a marker that the function below replaces with the real output path, which stands in a
  // different place in each command.
  const std::vector<std::string> commands[] = {
      {"compile", "Flightplans_Two.txt", "-o", "OUT"},
      {"write", "Flightplans_Two.txt", "OUT"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    auto run = [&](const std::string& out) {
      // The arguments are copied for each run so that the marker stays in the command; replacing
      // it in place would leave the second run with the first run's path.
      std::vector<std::string> arguments = command;
      std::replace(arguments.begin(), arguments.end(), std::string("OUT"), out);
      return Traffic(arguments);
    };

    testing::ExpectEveryOutputKeepsWhatStands("gantrel-traffic", tool_.windows(), folder_, expected, run);
  }
}

// Paths as a user gives them: into folders named in other languages, and on Windows with
// backslashes, a drive letter and another case than the file's own, which Windows
// ignores. The compile writes the file there, the listing and the gauge's own reader read
// it back, and a missing file is named as it was given.
TEST_F(TrafficCommandTest, ReachesFilesByThePathsAUserGives) {
  folder_.Write("Flightplans_Two.txt", kTwoLegs);
  ASSERT_EQ(Traffic({"compile", "Flightplans_Two.txt", "-o", "expected.bgl"}).status, 0);
  const std::string expected = testing::ReadFileBytes(folder_.File("expected.bgl"));
  const std::string german = "Flugsimulator \u00DCbersicht";
  // Greek, which the ANSI code page of a Western Windows lacks.
  const std::string greek = "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC";
  // path as Windows names it: the drive Z: that Wine gives the whole file system.
  auto windows_path = [](std::string path) {
    // Turns a path such as /tmp/x into Z:\tmp\x.
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
  };
  struct Case {
    std::string folder;  // the folder the file is in
    std::string path;    // the path given
    const char* old;     // the file there before, as "traffic_Two.bgl", or null
  };
  std::vector<Case> cases = {
      {german, german + "/traffic_Two.bgl", nullptr},
      {greek, folder_.path() + "/" + greek + "/traffic_Two.bgl", nullptr},
  };
  if (tool_.windows()) {
    cases.push_back({german, german + "\\traffic_Two.bgl", nullptr});
    cases.push_back({greek, windows_path(folder_.path() + "/" + greek + "/traffic_Two.bgl"), nullptr});
    // The folder and file exist as Scenery/traffic_Two.bgl, while the path spells them
    // scenery\TRAFFIC_TWO.BGL. The compile must replace that old file and not put a second one
    // beside it.
    cases.push_back({"Scenery", windows_path(folder_.path()) + "\\scenery\\TRAFFIC_TWO.BGL", "the old file"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::filesystem::create_directory(folder_.File(c.folder));
    if (c.old != nullptr) folder_.Write(c.folder + "/traffic_Two.bgl", c.old);
    const CommandResult compile = Traffic({"compile", "Flightplans_Two.txt", "-o", c.path});
    EXPECT_EQ(compile.status, 0);
    EXPECT_EQ(compile.err, "");
    // The file is looked up by listing its folder because the path given may spell the name in
    // another case. Exactly one name also shows that no temporary file was left and that an old
    // file was replaced.
    const std::vector<std::string> names = testing::FileNamesIn(folder_.File(c.folder));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(testing::ReadFileBytes(folder_.File(c.folder + "/" + names[0])), expected);

    EXPECT_EQ(Traffic({"list", c.path}).out, kTwoLegsListing);
    const CommandResult leg = Traffic({"leg", c.path, "--index", "1", "--now", "34.5"});
    EXPECT_EQ(
        leg.out,
        "AAAA to BBBB, flight 101, FL310, IFR, arrived\ndeparts 06:00 Tu, arrives 09:00 Tu (times UTC)\n");
    EXPECT_EQ(leg.err, "");

    // The message must repeat the path as it was given, backslashes and foreign letters included,
    // not in a converted form.
    const CommandResult missing = Traffic({"list", c.path + ".old"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "gantrel-traffic: " + c.path + ".old: cannot open: No such file or directory\n");
    // Several cases use the same folder, so each has to start without the file of the one before;
    // otherwise a compile that wrote nothing could pass on an earlier result.
    std::filesystem::remove_all(folder_.File(c.folder));
  }
}

// Every input of every command: a folder, a file that cannot be read, and (for the
// commands that read a text) an empty file. Each ends with the command's own message and
// status 1, and the file at the output path stays as it was.
TEST_F(TrafficCommandTest, EndsEveryFailureToReadAnInputWithAMessage) {
  folder_.Write("Flightplans_Good.txt", kTwoLegs);
  folder_.Write("folder.txt/inside", "");
  // /proc/self/mem opens, and a read at its start fails: unreadable even for root.
  symlink("/proc/self/mem", folder_.File("unreadable.txt").c_str());
  folder_.Write("kept.bgl", "the file that was there before");
  folder_.Write("empty.txt", "");
  const char* const no_aircraft =
      "gantrel-traffic: empty.txt: no aircraft lines (AC#N,REGISTRATION,PERCENT%,PERIOD,RULE, then legs)\n";
  // An empty aircraft list is not a failure to read: it is a list without entries, so the message
  // is about the flight plan line whose aircraft it lacks. The empty flight plan text, in
  // contrast, is refused for having no aircraft lines.
  const struct {
    std::vector<std::string> arguments;
    const char* messages;
  } cases[] = {
      {{"list", "empty.txt"},
       "gantrel-traffic: empty.txt: the file holds 0 bytes, fewer than the 232 of its header\n"},
      {{"compile", "empty.txt", "-o", "kept.bgl"}, no_aircraft},
      {{"write", "empty.txt", "kept.bgl"}, no_aircraft},
      {{"compile", "Flightplans_Good.txt", "--aircraft", "empty.txt", "-o", "kept.bgl"},
       "gantrel-traffic: Flightplans_Good.txt:2: AC#1 is not in empty.txt\n"},
      {{"list", "folder.txt"}, "gantrel-traffic: folder.txt: is a folder, not a file\n"},
      {{"list", "unreadable.txt"}, "gantrel-traffic: unreadable.txt: cannot read: Input/output error\n"},
      {{"compile", "folder.txt", "-o", "kept.bgl"}, "gantrel-traffic: folder.txt: is a folder, not a file\n"},
      {{"compile", "unreadable.txt", "-o", "kept.bgl"},
       "gantrel-traffic: unreadable.txt: cannot read: Input/output error\n"},
      {{"compile", "Flightplans_Good.txt", "--aircraft", "folder.txt", "-o", "kept.bgl"},
       "gantrel-traffic: folder.txt: is a folder, not a file\n"},
      {{"compile", "Flightplans_Good.txt", "--aircraft", "unreadable.txt", "-o", "kept.bgl"},
       "gantrel-traffic: unreadable.txt: cannot read: Input/output error\n"},
      {{"write", "folder.txt", "kept.bgl"}, "gantrel-traffic: folder.txt: is a folder, not a file\n"},
      {{"write", "unreadable.txt", "kept.bgl"},
       "gantrel-traffic: unreadable.txt: cannot read: Input/output error\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandResult run = Traffic(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.messages);
    // The commands that write all aim at this file, so it shows that none of them opened the
    // output before its inputs had been read.
    EXPECT_EQ(testing::ReadFileBytes(folder_.File("kept.bgl")), "the file that was there before");
  }
}

// A listing that cannot be delivered must not end as a success: the failed write has to be
// noticed, reported on standard error and turned into status 1.
TEST_F(TrafficCommandTest, SaysWhenStandardOutputCannotBeWritten) {
  folder_.Write("Flightplans_Two.txt", kTwoLegs);
  ASSERT_EQ(Traffic({"compile", "Flightplans_Two.txt", "-o", "two.bgl"}).status, 0);
  // A node of the full device, made here: a test never writes to the system's own devices.
  const std::string full = folder_.File("full");
  // Creating a device node needs a privilege that an ordinary user lacks, so the test is skipped
  // with the system's reason instead of failing.
  if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "mknod: " << std::strerror(errno);
  // The command line is built here and run by the shell directly, because standard output must go
  // to the device node. The redirections name files in the test's folder, where err is read back
  // afterwards.
  const std::string command = tool_.Command(folder_.path(), {"list", "two.bgl"}) + " </dev/null >full 2>err";
  EXPECT_EQ(testing::ExitStatus(std::system(command.c_str())), 1);
  EXPECT_EQ(tool_.Text(testing::ReadFileBytes(folder_.File("err"))),
            "gantrel-traffic: standard output: cannot write: No space left on device\n");
}

}  // namespace
}  // namespace gantrel::traffic
