// The gantrel-dat command as a user runs it: its output lines, its messages and exit
// codes, and that a failed build leaves the old Gantrel.dat as it was. Each test runs the
// native program and, in its Wine run, gantrel-dat.exe (tests/support/tool_run.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/output_paths.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_run.h"
#include "tools/dat/directory_data.h"
#include "tools/traffic/traffic_plan.h"

namespace gantrel::dat {
namespace {

using CommandResult = testing::ToolRun;

// Runs gantrel-dat as a child program on files in a temporary folder and compares its exit status,
// its two output streams and the bytes of the files it leaves. A test writes CSV sources or a
// ready directory file into folder_, calls Dat with short names relative to that folder, then
// reads the results back. GoogleTest constructs the fixture anew for each test, so no test relies
// on files of another. What a run prints is captured under output_, apart from the files under
// test. The same expectations serve the native and the Windows program; where the two must differ,
// tool_.windows() decides.
class DatCommandTest : public ::testing::Test {
 protected:
  // Runs gantrel-dat with arguments inside the test's folder, so that paths in its
  // messages are the short names given.
  CommandResult Dat(const std::vector<std::string>& arguments) {
    // The first folder is where the command runs, the second where its output is captured. They
    // must stay apart: some tests compare the whole listing of folder_, and a capture file there
    // would count as something the command left behind.
    return tool_.Run(folder_.path(), arguments, output_.path());
  }

  // Makes Gantrel.dat through the library and not through the command, for tests that need a file
  // to be there before the command's first run. ASSERT_TRUE returns from this function only, so it
  // must stay void, and a caller goes on to its next line even after a failure here.
  void WriteDirectory(const DirectoryData& data) {
    std::string error;
    ASSERT_TRUE(WriteDirectoryFile(data, folder_.File("Gantrel.dat"), false, &error)) << error;
  }

  // text as the tool writes a text file on its system: lines ending in CR LF on Windows.
  std::string AsWritten(const std::string& text) const {
    // The native program's files are compared as they stand.
    if (!tool_.windows()) return text;
    std::string windows;
    // Every LF becomes two characters: "a\nb\n", 4 characters, becomes "a\r\nb\r\n", 6. The text
    // passed in must therefore have bare LFs, since a CR LF already in it would come out as CR CR
    // LF.
    for (const char c : text) windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return windows;
  }

  // path as Windows names it: the drive Z: that Wine gives the whole file system, and
  // backslashes.
  static std::string WindowsPath(const std::string& path) {
    // The path must be absolute: "/tmp/x/Gantrel.dat" becomes "Z:\tmp\x\Gantrel.dat", while a bare
    // "x" would become "Z:x", which Windows takes relative to the current folder of that drive.
    std::string windows = "Z:" + path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
  }

  // Holds the commands for both programs; windows() tells which of them this run uses.
  const testing::ToolProgram tool_{GANTREL_DAT_COMMAND, GANTREL_WINDOWS_DAT_COMMAND};
  testing::TempFolder folder_;
  // Takes the captured output, so that a listing of folder_ shows just what the test and the
  // command put there.
  testing::TempFolder output_;
};

// Four airports, each with something to get right: plain fields, a code in small letters, Polish
// letters that lookups show as plain ones, and a three-letter code with "-" for its IATA code and
// empty fields. The latitude and longitude columns are accepted by the build and appear in no
// expected output.
constexpr char kAirports[] =
    "icao,iata,city,name,extra,latitude,longitude\n"
    "EGLL,LHR,London,London Heathrow,extra,51.4706,-0.4619\n"
    "lfpg,CDG,Paris,Charles de Gaulle,,49.0097,2.5479\n"
    "EPGD,GDN,Gda\u0144sk,Lech Wa\u0142\u0119sa,Polska,54.3776,18.4662\n"
    "EGL,-,Short,,,0,0\n";
// Four airlines: an ATC name in capitals, one in mixed case, one that begins with an accented
// letter, and a name of 41 characters. The build takes that long name without --cut, although a
// lookup shows no more than 32 characters of it.
constexpr char kAirlines[] =
    "code,atc_name,name\n"
    "BA,SPEEDBIRD,British Airways\n"
    "LH,Lufthansa,Lufthansa \u00C4\n"
    "OS,\u00D6STERREICH,Austrian Airlines\n"
    "XY,LONGNAME,A name of more than thirty-two characters\n";

TEST_F(DatCommandTest, ShowsWhatTheGaugeShowsOneLineEach) {
  folder_.Write("airports.csv", kAirports);
  folder_.Write("airlines.csv", kAirlines);
  // ASSERT and not EXPECT, because without the built file each lookup below would fail for the
  // same reason.
  ASSERT_EQ(
      Dat({"build", "--airports", "airports.csv", "--airlines", "airlines.csv", "-o", "Gantrel.dat"}).status,
      0);
  // The lookups ignore case both in the argument and in the record: "LUFTHANSA" finds "Lufthansa"
  // and "LFPG" finds "lfpg", which is still shown as stored. "EGLLX" finds EGLL, so a fifth letter
  // does not prevent a match. The city is padded to a fixed width, which is why London is followed
  // by one blank less than Paris. A code that is not found becomes its own label, unpadded, with
  // "-" for the other fields.
  const struct {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{"airline", "Gantrel.dat", "SPEEDBIRD"}, "code=BA name=British Airways\n"},
      {{"airline", "Gantrel.dat", "speedbird"}, "code=BA name=British Airways\n"},
      {{"airline", "Gantrel.dat", "LUFTHANSA"}, "code=LH name=Lufthansa \u00C4\n"},
      {{"airline", "Gantrel.dat", "\u00D6STERREICH"}, "code=OS name=Austrian Airlines\n"},
      {{"airline", "Gantrel.dat", "longname"}, "code=XY name=A name of more than thirty-two c\n"},
      {{"airline", "Gantrel.dat", "SHAMROCK"}, "code=-- name=\n"},
      {{"airport", "Gantrel.dat", "EGLL"},
       "label=LHR London                  record=EGLL|LHR|London|London Heathrow|extra\n"},
      {{"airport", "Gantrel.dat", "LFPG"},
       "label=CDG Paris                   record=lfpg|CDG|Paris|Charles de Gaulle|\n"},
      {{"airport", "Gantrel.dat", "epgd"},
       "label=GDN Gdansk                  record=EPGD|GDN|Gdansk|Lech Walesa|Polska\n"},
      {{"airport", "Gantrel.dat", "EGL"}, "label=- Short                   record=EGL|-|Short||\n"},
      {{"airport", "Gantrel.dat", "KJFK"}, "label=KJFK record=KJFK|-|-|-|-\n"},
      {{"airport", "Gantrel.dat", "EGLLX"},
       "label=LHR London                  record=EGLL|LHR|London|London Heathrow|extra\n"},
  };
  for (const auto& c : cases) {
    // Names the command and the code looked up, so a case needs at least three arguments; the
    // second is the same file in all of them.
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[2]);
    const CommandResult run = Dat(c.arguments);
    // Zero also for SHAMROCK and KJFK: a code that is not in a sound directory file is an answer
    // and not a failure.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.line);
    EXPECT_EQ(run.err, "");
  }
}

// What the tool prints to a terminal (a Command Prompt's console on Windows, which Wine
// gives a program whose output is a terminal) reads as written, letters with accents
// among them, on standard output and standard error; the console's own code page would
// show UTF-8's "Zürich" as "ZÃ¼rich". The terminal's control sequences and carriage
// returns are taken off what it shows.
TEST_F(DatCommandTest, PrintsLettersToATerminalAsTheyAre) {
  folder_.Write("airports.csv", kAirports);
  folder_.Write("airlines.csv", kAirlines);
  ASSERT_EQ(
      Dat({"build", "--airports", "airports.csv", "--airlines", "airlines.csv", "-o", "Gantrel.dat"}).status,
      0);
  // A terminal mixes standard output and standard error, so a case has one expected text for both
  // and the status tells an answer from a failure. Zürich.dat does not exist, which brings an
  // accented letter into an error message.
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* shown;
  } cases[] = {
      {{"airport", "Gantrel.dat", "EPGD"},
       0,
       "label=GDN Gdansk                  record=EPGD|GDN|Gdansk|Lech Walesa|Polska\n"},
      {{"airline", "Gantrel.dat", "\u00D6STERREICH"}, 0, "code=OS name=Austrian Airlines\n"},
      {{"airline", "Gantrel.dat", "LUFTHANSA"}, 0, "code=LH name=Lufthansa \u00C4\n"},
      {{"dump", "Z\u00FCrich.dat", "--airlines", "-"},
       1,
       "gantrel-dat: Z\u00FCrich.dat: cannot open: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // A terminal wide enough for every line, so that none is wrapped.
    const std::string command =
        "script -qec " +
        testing::ShellQuoted("stty cols 200; " + tool_.Command(folder_.path(), c.arguments)) +
        " /dev/null </dev/null >" + testing::ShellQuoted(output_.File("terminal"));
    // std::system returns a wait status, not the exit code itself, so it has to be decoded before
    // the comparison.
    EXPECT_EQ(testing::ExitStatus(std::system(command.c_str())), c.status);
    const std::string shown = testing::ReadFileBytes(output_.File("terminal"));
    std::string text;
    // Copies what is shown without sequences of the form ESC [ ... letter. For "\x1B[?25lcode" the
    // index jumps past "[", stops at the "l", and the loop's own step passes it, leaving "code". A
    // sequence cut off at the end runs the index past the size, which ends the loop.
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] == '\x1B' && i + 1 < shown.size() && shown[i + 1] == '[') {
        // Passes ESC and "[" together. The cast in the next line is needed because bytes of UTF-8
        // letters can be negative as char, and std::isalpha is undefined for such values.
        i += 2;
        while (i < shown.size() && !std::isalpha(static_cast<unsigned char>(shown[i]))) ++i;
      } else if (shown[i] != '\r') {
        // A terminal turns each LF into CR LF on output; with the CRs dropped, the text compares
        // with the plain "\n" of the cases.
        text += shown[i];
      }
    }
    EXPECT_EQ(text, c.shown);
  }
}

// Goes round twice: CSV to directory to CSV must give the same text, and the dumped CSV must build
// the same directory bytes. The sources use "-" for a missing IATA code because that is what a
// dump writes, even for one that was empty in the source.
TEST_F(DatCommandTest, BuildThenDumpGivesTheSameRecords) {
  // In the dump's own form, so that the files compare whole.
  const std::string airports =
      "icao,iata,city,name,extra\n"
      "EGLL,LHR,London,London Heathrow,extra\n"
      "LFPG,-,\"Paris, \"\"Roissy\"\"\",\" Charles de Gaulle\",\n"
      "LSZH,ZRH,Z\u00FCrich,Z\u00FCrich \u20AC,\n";
  // A field with a comma or a quote stands in quotes with its inner quotes doubled, so the last
  // name here is: easyJet, "orange". Among the airports above, a leading blank also calls for
  // quotes.
  const std::string airlines =
      "code,atc_name,name\n"
      "BA,SPEEDBIRD,British Airways\n"
      "U2,EASY,\"easyJet, \"\"orange\"\"\"\n";
  folder_.Write("airports.csv", airports);
  folder_.Write("airlines.csv", airlines);
  // The options come in another order than in the other tests: -o first and airlines before
  // airports.
  const CommandResult build =
      Dat({"build", "-o", "Gantrel.dat", "--airlines", "airlines.csv", "--airports", "airports.csv"});
  EXPECT_EQ(build.status, 0);
  EXPECT_EQ(build.out, "");
  // The report goes to standard error, which keeps standard output free for the directory file
  // itself when -o is "-".
  EXPECT_EQ(build.err, "gantrel-dat: Gantrel.dat: written with 3 airports and 2 airlines\n");
  const CommandResult dump =
      Dat({"dump", "Gantrel.dat", "--airports", "airports-out.csv", "--airlines", "airlines-out.csv"});
  EXPECT_EQ(dump.status, 0);
  EXPECT_EQ(dump.out + dump.err, "");
  // The dump writes text files, so on Windows the expected lines end in CR LF.
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("airports-out.csv")), AsWritten(airports));
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("airlines-out.csv")), AsWritten(airlines));

  // In the Windows run these sources have CR LF where the first ones had LF, and the directory
  // must still come out the same, byte for byte.
  const CommandResult rebuild =
      Dat({"build", "--airports", "airports-out.csv", "--airlines", "airlines-out.csv", "-o", "Again.dat"});
  EXPECT_EQ(rebuild.status, 0);
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("Again.dat")),
            testing::ReadFileBytes(folder_.File("Gantrel.dat")));
}

TEST_F(DatCommandTest, AFailedBuildNamesEveryProblemAndLeavesTheOldFile) {
  // The airlines come first in DirectoryData and the airports second. This old file has no
  // airports, so it differs from what a build of the sources below would write, and an overwrite
  // would show in the bytes.
  WriteDirectory({{{"BA", "SPEEDBIRD", "British Airways"}}, {}});
  const std::string old = testing::ReadFileBytes(folder_.File("Gantrel.dat"));
  folder_.Write("airports.csv",
                "icao,iata,city,name\nEGLL,LHR,London,Heathrow\nEGLC,LOND,London,City\negll,XXX,Londres,\n");
  folder_.Write("airlines.csv", "code,atc_name,name\nBA,SPEEDBIRD,British Airways\n");
  const CommandResult run =
      Dat({"build", "--airports", "airports.csv", "--airlines", "airlines.csv", "-o", "Gantrel.dat"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "gantrel-dat: airports.csv:3: iata \"LOND\" is longer than 3 characters\n"
            "gantrel-dat: airports.csv:4: icao \"egll\" is already on line 2\n"
            "gantrel-dat: Gantrel.dat not written\n");
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("Gantrel.dat")), old);
  // No partly written or temporary file may remain beside the old one. The comparison is of whole
  // lists in order, with the capital G before the small letters.
  EXPECT_EQ(testing::FileNamesIn(folder_.path()),
            (std::vector<std::string>{"Gantrel.dat", "airlines.csv", "airports.csv"}));
}

// A source of no records would build a directory in which the gauge finds nothing of
// that kind.
TEST_F(DatCommandTest, RefusesASourceWithoutRecordsAndKeepsTheOldFile) {
  // Both kinds have a record here, so the old file is one that a user would lose something by
  // losing.
  WriteDirectory({{{"BA", "SPEEDBIRD", "British Airways"}}, {{"EGLL", "LHR", "London", "", ""}}});
  const std::string old = testing::ReadFileBytes(folder_.File("Gantrel.dat"));
  folder_.Write("airports.csv", "icao,iata,city,name\nEGLL,LHR,London,Heathrow\n");
  // A header and an empty line, both ended by CR LF: the empty line must not count as a record.
  // The airports are valid, so the refusal comes from the airlines alone.
  folder_.Write("airlines.csv", "code,atc_name,name\r\n\r\n");
  const CommandResult run =
      Dat({"build", "--airports", "airports.csv", "--airlines", "airlines.csv", "-o", "Gantrel.dat"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "gantrel-dat: airlines.csv: no records after the header line\n"
            "gantrel-dat: Gantrel.dat not written\n");
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("Gantrel.dat")), old);
}

// Sources given one after another as the user's additions to the shipped files: built in
// the order given, a code found twice named with both files and lines, a file of no
// records welcome beside others but not alone.
TEST_F(DatCommandTest, BuildsFromEverySourceGivenInOrder) {
  // The sources differ in form on purpose of the cases below: this one has no extra column and
  // ends its lines in LF, the next has the column and CR LF. Records without the column are dumped
  // with an empty extra field, and an empty IATA code is dumped as "-".
  folder_.Write("airports.csv", "icao,iata,city,name\nEGLL,LHR,London,Heathrow\nLFPG,CDG,Paris,Roissy\n");
  folder_.Write("my-airports.csv", "icao,iata,city,name,extra\r\nEDHE,,Uetersen,Heist,Germany\r\n");
  folder_.Write("again.csv", "icao,iata,city,name\nEDAB,,Bautzen,Litten\nlfpg,XCR,Vatry,Vatry\n");
  folder_.Write("airlines.csv", "code,atc_name,name\nBA,SPEEDBIRD,British Airways\n");
  folder_.Write("my-airlines.csv", "code,atc_name,name\nLX,CROSSAIR,Crossair\n");
  folder_.Write("header-only.csv", "code,atc_name,name\n");
  const std::string written = "gantrel-dat: Gantrel.dat: written with ";
  // Order counts within a kind: with my-airports.csv first, EDHE is dumped before EGLL, however
  // the --airlines options are mixed in. A repeated code is reported with the file of its first
  // place, even when that is the same file given twice. A file with a header alone adds nothing
  // beside another, but when no file of its kind has records, each one given is reported.
  const struct {
    const char* name;
    // The source options only; the loop puts "build" before them and the output after them.
    std::vector<std::string> sources;
    int status;
    std::string err;
    std::string airports;  // as dumped, when built
  } cases[] = {
      {"the user's files after the shipped ones",
       {"--airports", "airports.csv", "--airports", "my-airports.csv", "--airlines", "airlines.csv",
        "--airlines", "my-airlines.csv"},
       0,
       written + "3 airports and 2 airlines\n",
       "icao,iata,city,name,extra\nEGLL,LHR,London,Heathrow,\nLFPG,CDG,Paris,Roissy,\nEDHE,-,Uetersen,Heist,"
       "Germany\n"},
      {"in the order given",
       {"--airports", "my-airports.csv", "--airlines", "airlines.csv", "--airports", "airports.csv",
        "--airlines", "header-only.csv"},
       0,
       written + "3 airports and 1 airlines\n",
       "icao,iata,city,name,extra\nEDHE,-,Uetersen,Heist,Germany\nEGLL,LHR,London,Heathrow,\nLFPG,CDG,Paris,"
       "Roissy,\n"},
      {"a code of one file again in another",
       {"--airports", "airports.csv", "--airports", "again.csv", "--airlines", "airlines.csv"},
       1,
       "gantrel-dat: again.csv:3: icao \"lfpg\" is already on line 3 of airports.csv\n"
       "gantrel-dat: Gantrel.dat not written\n",
       ""},
      {"a code of one file again in the same file given twice",
       {"--airports", "airports.csv", "--airports", "airports.csv", "--airlines", "airlines.csv"},
       1,
       "gantrel-dat: airports.csv:2: icao \"EGLL\" is already on line 2 of airports.csv\n"
       "gantrel-dat: airports.csv:3: icao \"LFPG\" is already on line 3 of airports.csv\n"
       "gantrel-dat: Gantrel.dat not written\n",
       ""},
      {"no records of a kind in any of its files",
       {"--airports", "airports.csv", "--airlines", "header-only.csv", "--airlines", "header-only.csv"},
       1,
       "gantrel-dat: header-only.csv: no records after the header line\n"
       "gantrel-dat: header-only.csv: no records after the header line\n"
       "gantrel-dat: Gantrel.dat not written\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without an output, so a file from an earlier case cannot pass for the
    // result of this one. Removing a file that is not there is no error, which the first case
    // relies on.
    std::filesystem::remove(folder_.File("Gantrel.dat"));
    std::vector<std::string> arguments = {"build"};
    arguments.insert(arguments.end(), c.sources.begin(), c.sources.end());
    arguments.insert(arguments.end(), {"-o", "Gantrel.dat"});
    const CommandResult run = Dat(arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    if (c.status == 0) {
      // The count in the message does not show the order of the records; the dump does.
      EXPECT_EQ(Dat({"dump", "Gantrel.dat", "--airports", "-"}).out, c.airports);
    } else {
      // With no old file to keep, a refused build must not create one either.
      EXPECT_FALSE(std::filesystem::exists(folder_.File("Gantrel.dat")));
    }
  }
}

// An output that is one of the command's inputs, by any path that leads to it, or two
// outputs that are one file, are refused before anything is written, with status 2.
TEST_F(DatCommandTest, RefusesAnOutputThatIsAnInput) {
  folder_.Write("airports.csv", kAirports);
  folder_.Write("airlines.csv", kAirlines);
  ASSERT_EQ(
      Dat({"build", "--airports", "airports.csv", "--airlines", "airlines.csv", "-o", "Gantrel.dat"}).status,
      0);
  const std::string directory = testing::ReadFileBytes(folder_.File("Gantrel.dat"));
  // This file has a single word and no records. When it is named as both source and output, the
  // expected message is still about the clash, so that check comes before any complaint about its
  // content.
  folder_.Write("kept.csv", "kept");
  // Ends the message where an input would be lost. Two outputs that are one file destroy no input,
  // so the last case has a shorter ending.
  const std::string destroy = ", which writing it would destroy: name another output";
  // "./airlines.csv" and "airlines.csv" differ as text and are one file, so comparing the
  // arguments as strings would miss the first case. In the second, the clash is with the second of
  // two airport sources.
  const struct {
    std::vector<std::string> arguments;
    std::string problem;
  } cases[] = {
      {{"build", "--airports", "airports.csv", "--airlines", "airlines.csv", "-o", "./airlines.csv"},
       "-o ./airlines.csv is the same file as --airlines airlines.csv" + destroy},
      {{"build", "--airports", "airports.csv", "--airports", "kept.csv", "--airlines", "airlines.csv", "-o",
        "kept.csv"},
       "-o kept.csv is the same file as --airports kept.csv" + destroy},
      {{"dump", "Gantrel.dat", "--airports", "Gantrel.dat"},
       "--airports Gantrel.dat is the same file as the directory file Gantrel.dat" + destroy},
      {{"dump", "Gantrel.dat", "--airports", "kept.csv", "--airlines", "kept.csv"},
       "--airlines kept.csv is the same file as --airports kept.csv: name another output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandResult run = Dat(c.arguments);
    EXPECT_EQ(run.status, 2);
    // Only the first line is compared, because status 2 means that the usage follows the message.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "gantrel-dat: " + c.problem);
    // The files are compared after every case, so a case that damages one is the first to fail.
    EXPECT_EQ(testing::ReadFileBytes(folder_.File("airports.csv")), kAirports);
    EXPECT_EQ(testing::ReadFileBytes(folder_.File("airlines.csv")), kAirlines);
    EXPECT_EQ(testing::ReadFileBytes(folder_.File("kept.csv")), "kept");
    EXPECT_EQ(testing::ReadFileBytes(folder_.File("Gantrel.dat")), directory);
  }
}

// An airport name holds at most 31 characters. The one here has 37, and its first 31 end inside a
// word: "London Heathrow Airport Termina".
TEST_F(DatCommandTest, CutBuildsWithLongFieldsAndSaysWhatItCut) {
  folder_.Write("airports.csv",
                "icao,iata,city,name\nEGLL,LHR,London,London Heathrow Airport Terminal Five\n");
  folder_.Write("airlines.csv", "code,atc_name,name\nBA,SPEEDBIRD,British Airways\n");
  const std::vector<std::string> build = {"build",        "--airports", "airports.csv", "--airlines",
                                          "airlines.csv", "-o",         "Gantrel.dat"};
  // The same arguments are refused first, so that --cut alone accounts for the success of the
  // second run.
  const CommandResult refused = Dat(build);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "gantrel-dat: airports.csv:2: name \"London Heathrow Airport Terminal Five\" is longer than 31 "
            "characters\n"
            "gantrel-dat: Gantrel.dat not written\n");
  std::vector<std::string> cut = build;
  cut.push_back("--cut");
  const CommandResult run = Dat(cut);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(
      run.err,
      "gantrel-dat: airports.csv:2: name \"London Heathrow Airport Terminal Five\" cut to 31 characters: "
      "\"London Heathrow Airport Termina\"\n"
      "gantrel-dat: Gantrel.dat: written with 1 airports and 1 airlines\n");
  // The message tells what was cut; this lookup shows that the record in the file was cut in the
  // same way.
  EXPECT_EQ(Dat({"airport", "Gantrel.dat", "EGLL"}).out,
            "label=LHR London                  record=EGLL|LHR|London|London Heathrow Airport Termina|\n");
}

TEST_F(DatCommandTest, DumpsTheWholeRecordsOfAShortFileAndFails) {
  std::string bytes;
  std::string problem;
  // Encoded in memory, so that the bytes can be shortened before they become a file.
  ASSERT_TRUE(EncodeDirectory({{{"BA", "SPEEDBIRD", "British Airways"}},
                               {{"EGLL", "LHR", "London", "", ""}, {"LFPG", "CDG", "Paris", "", ""}}},
                              false, &bytes, &problem));
  // One byte less leaves the last record incomplete. The airports come after the airlines in the
  // file, so the loss falls on LFPG: 1 of 1 airlines and 1 of 2 airports stay whole.
  folder_.Write("Gantrel.dat", bytes.substr(0, bytes.size() - 1));
  const CommandResult run = Dat({"dump", "Gantrel.dat", "--airports", "airports.csv"});
  // Status 1 although a CSV file is written: the dump saves what it can, and a script can still
  // tell that records are missing.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.err,
      "gantrel-dat: Gantrel.dat: ends inside its records: 1 of 1 airlines and 1 of 2 airports are whole\n");
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("airports.csv")),
            AsWritten("icao,iata,city,name,extra\nEGLL,LHR,London,,\n"));

  // A lookup shows what the gauge finds in the whole records, and says the rest is lost.
  const CommandResult lookup = Dat({"airport", "Gantrel.dat", "EGLL"});
  // Even a lookup that finds its record in the whole part fails, since other codes may have been
  // in the part that is lost.
  EXPECT_EQ(lookup.status, 1);
  EXPECT_EQ(lookup.out, "label=LHR London                  record=EGLL|LHR|London||\n");
  EXPECT_EQ(
      lookup.err,
      "gantrel-dat: Gantrel.dat: ends inside its records: 1 of 1 airlines and 1 of 2 airports are whole, "
      "so the gauge finds only those\n");
}

TEST_F(DatCommandTest, RefusesWhatItCannotDo) {
  // An empty directory file, so that the cases naming Gantrel.dat fail for their arguments and not
  // because the file is missing.
  WriteDirectory({});
  // Status 2 is for a command line that is wrong in itself, 1 for one that is right and fails.
  // a.csv and b.csv do not exist, so the cases with status 2 also show that the arguments are
  // judged before a source is opened; the last case, with correct arguments, reaches a.csv and
  // gives 1. --output counts as a second -o. --airports may be repeated in a build but not in a
  // dump. The tab in the ATC name is printed as the four characters \x09.
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string first_line;
  } cases[] = {
      {{}, 2, "gantrel-dat: no command"},
      {{"convert"}, 2, "gantrel-dat: unknown command \"convert\""},
      {{"build", "--airports", "a.csv", "-o", "x.dat"},
       2,
       "gantrel-dat: build needs --airports, --airlines and -o"},
      {{"build", "--airports"}, 2, "gantrel-dat: --airports needs a file"},
      {{"build", "--airports", "a.csv", "--airlines"}, 2, "gantrel-dat: --airlines needs a file"},
      {{"build", "--airports", "a.csv", "--airlines", "b.csv", "-o"}, 2, "gantrel-dat: -o needs a file"},
      {{"dump", "Gantrel.dat", "--airlines"}, 2, "gantrel-dat: --airlines needs a file"},
      {{"dump", "Gantrel.dat"}, 2, "gantrel-dat: dump needs --airports or --airlines"},
      {{"build", "--airports", "a.csv", "--airlines", "b.csv", "-o", "x.dat", "--output", "y.dat"},
       2,
       "gantrel-dat: -o is given more than once"},
      {{"build", "--airports", "a.csv", "--airlines", "b.csv", "-o", "x.dat", "--cut", "--cut"},
       2,
       "gantrel-dat: --cut is given more than once"},
      {{"build", "--airports", "a.csv", "b.csv", "--airlines", "c.csv", "-o", "x.dat"},
       2,
       "gantrel-dat: unexpected \"b.csv\""},
      {{"dump", "Gantrel.dat", "--airports", "a.csv", "--airports", "b.csv"},
       2,
       "gantrel-dat: --airports is given more than once"},
      {{"airline", "Gantrel.dat", "SPEEDBIRD", "--cut"}, 2, "gantrel-dat: unknown option \"--cut\""},
      {{"airport", "Gantrel.dat"}, 2, "gantrel-dat: airport needs a directory file and an ICAO code"},
      {{"airline", "Gantrel.dat", "SPEED\tBIRD"},
       1,
       "gantrel-dat: ATC name \"SPEED\\x09BIRD\" has a control character (U+0009)"},
      {{"dump", "Missing.dat", "--airports", "a.csv"},
       1,
       "gantrel-dat: Missing.dat: cannot open: No such file or directory"},
      {{"build", "--airports", "a.csv", "--airlines", "b.csv", "-o", "x.dat"},
       1,
       "gantrel-dat: a.csv: cannot open: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandResult run = Dat(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    const std::size_t line_end = run.err.find('\n');
    // If there were no line end, line_end would be npos: this takes the whole text, and line_end +
    // 1 below wraps to 0, so neither substr throws.
    EXPECT_EQ(run.err.substr(0, line_end), c.first_line);
    // A bad command line is followed by the usage, a failure is not.
    EXPECT_EQ(run.err.substr(line_end + 1).rfind("usage: gantrel-dat build ", 0) == 0, c.status == 2)
        << run.err;
  }
}

TEST_F(DatCommandTest, PrintsTheUsageAndTheHelpOnStandardOutputForHelp) {
  // Asking for help comes before other checks: build and airport lack their arguments here, and
  // Gantrel.dat does not exist in this test, yet the status is 0. The Windows form "/?" is
  // accepted by the native program too.
  const std::vector<std::string> cases[] = {
      {"--help"},
      {"-h"},
      {"help"},
      {"build", "--help"},
      {"dump", "Gantrel.dat", "-h"},
      {"airport", "--help"},
      {"/?"},
      {"check", "/?"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const CommandResult run = Dat(arguments);
    EXPECT_EQ(run.status, 0);
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the usage.
    EXPECT_EQ(run.out.rfind("usage: gantrel-dat build --airports AIRPORTS.csv", 0), 0u) << run.out;
    // The list of commands must follow; the usage lines alone would pass the check above.
    EXPECT_NE(run.out.find("\nCommands:\n  build "), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(DatCommandTest, WritesEveryOutputWithoutDestroyingWhatStandsThere) {
  folder_.Write("airports.csv", kAirports);
  folder_.Write("airlines.csv", kAirlines);
  ASSERT_EQ(
      Dat({"build", "--airports", "airports.csv", "--airlines", "airlines.csv", "-o", "Gantrel.dat"}).status,
      0);
  // These dumps, like the directory built before them, are the contents that the commands below
  // must produce again at other outputs.
  ASSERT_EQ(Dat({"dump", "Gantrel.dat", "--airports", "airports-dump.csv", "--airlines", "airlines-dump.csv"})
                .status,
            0);
  const struct {
    std::vector<std::string> arguments;
    // The file in folder_ whose bytes the command's output must equal.
    std::string expected_file;
  } commands[] = {
      {{"build", "--airports", "airports.csv", "--airlines", "airlines.csv", "-o", "OUT"}, "Gantrel.dat"},
      {{"dump", "Gantrel.dat", "--airports", "OUT"}, "airports-dump.csv"},
      {{"dump", "Gantrel.dat", "--airlines", "OUT"}, "airlines-dump.csv"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(::testing::PrintToString(command.arguments));
    const std::string expected = testing::ReadFileBytes(folder_.File(command.expected_file));
    // An empty expectation would match an output to which nothing was written.
    ASSERT_FALSE(expected.empty());
    // Runs the command with its output at the place given. "OUT" is replaced only where it is a
    // whole argument. The arguments are copied first, so that each call starts again from the form
    // with "OUT" in it.
    auto run = [&](const std::string& out) {
      std::vector<std::string> arguments = command.arguments;
      std::replace(arguments.begin(), arguments.end(), std::string("OUT"), out);
      return Dat(arguments);
    };

    testing::ExpectEveryOutputKeepsWhatStands("gantrel-dat", tool_.windows(), folder_, expected, run);
  }
}

// A lookup reads the directory file at places within it, as the gauge does, which a
// pipe or a FIFO cannot give: refused with a message, as check's --dat; a dump and a
// build read their inputs once, from the start, and take them from a pipe.
TEST_F(DatCommandTest, TakesAStreamOnlyWhereItIsReadOnceFromItsStart) {
  folder_.Write("airports.csv", kAirports);
  folder_.Write("airlines.csv", kAirlines);
  ASSERT_EQ(
      Dat({"build", "--airports", "airports.csv", "--airlines", "airlines.csv", "-o", "Gantrel.dat"}).status,
      0);
  const std::string dumped = Dat({"dump", "Gantrel.dat", "--airlines", "-"}).out;
  ASSERT_FALSE(dumped.empty());
  // A shell command whose output becomes the tool's standard input, which makes that input a pipe
  // even though the bytes come from an ordinary file.
  const std::string pipe = "cat " + testing::ShellQuoted(folder_.File("Gantrel.dat"));
  // Follows the name of the input, which is "standard input" for "-" and the path for a FIFO.
  const std::string refused =
      ": is a pipe or a device, not a file: the gauge reads a directory file at places "
      "within it\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string input;  // the command piping standard input
    std::string fifo;   // written into the FIFO "fifo" before the command, or empty
    int status;
    std::string out;
    std::string err;
  };
  // The same pipe that the lookups refuse is taken by the dump. The build reads its airlines from
  // standard input and writes the directory to standard output, so its report must stay on
  // standard error, where it names the output as "-".
  std::vector<Case> cases = {
      {{"airline", "-", "SPEEDBIRD"}, pipe, "", 1, "", "gantrel-dat: standard input" + refused},
      {{"airport", "-", "EGLL"}, pipe, "", 1, "", "gantrel-dat: standard input" + refused},
      {{"dump", "-", "--airlines", "-"}, pipe, "", 0, dumped, ""},
      {{"build", "--airports", "airports.csv", "--airlines", "-", "-o", "-"},
       "cat " + testing::ShellQuoted(folder_.File("airlines.csv")),
       "",
       0,
       testing::ReadFileBytes(folder_.File("Gantrel.dat")),
       "gantrel-dat: -: written with 4 airports and 4 airlines\n"},
  };
  // The FIFO cases are for the native program only. The check command adds a second line to the
  // refusal, telling the user where the directory file should be.
  if (!tool_.windows()) {
    cases.push_back(
        {{"airline", "fifo", "SPEEDBIRD"}, "", "Gantrel.dat", 1, "", "gantrel-dat: fifo" + refused});
    cases.push_back(
        {{"check", "sim", "--dat", "fifo"},
         "",
         "Gantrel.dat",
         1,
         "",
         "gantrel-dat: fifo" + refused +
             "gantrel-dat: copy Gantrel.dat into the simulator's Gauges folder, or name it with --dat\n"});
    // The simulator folder that the check case names, with one aircraft in it.
    folder_.Write("sim/Aircraft/A/aircraft.cfg", "[fltsim.0]\natc_airline=SPEEDBIRD\n");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // Lives outside the if below, so that the FIFO object lasts until the run is over.
    std::optional<testing::HeldFifo> fifo;
    std::string before;
    if (!c.fifo.empty()) {
      fifo.emplace(folder_.File("fifo"));
      // This cat must end before the tool starts. Opening a FIFO for writing waits until it is
      // also open for reading, so the step depends on the object above holding it open, and on the
      // file being small enough for the pipe's buffer.
      before = "cat " + testing::ShellQuoted(folder_.File(c.fifo)) + " >" +
               testing::ShellQuoted(folder_.File("fifo")) + "; ";
    }
    const CommandResult run = tool_.Run(folder_.path(), c.arguments, output_.path(), c.input, before);
    EXPECT_EQ(run.status, c.status);
    // A build writes a binary directory file to standard output, which has to be compared as raw
    // bytes; the other commands print text.
    EXPECT_EQ(c.arguments[0] == "build" ? run.out_bytes : run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    // Lets go of the FIFO before its name is removed, which leaves the name free for the next
    // case. Where a case had none, both steps do nothing.
    fifo.reset();
    std::filesystem::remove(folder_.File("fifo"));
  }
}

// Paths as a user gives them: into folders named in other languages, and on Windows with
// backslashes, a drive letter and another case than the file's own, which Windows
// ignores. The build writes the file there, the gauge's own loader and the dump read it
// back, and a missing file is named as it was given.
TEST_F(DatCommandTest, ReachesFilesByThePathsAUserGives) {
  folder_.Write("airports.csv", kAirports);
  folder_.Write("airlines.csv", kAirlines);
  ASSERT_EQ(
      Dat({"build", "--airports", "airports.csv", "--airlines", "airlines.csv", "-o", "Gantrel.dat"}).status,
      0);
  const std::string built = testing::ReadFileBytes(folder_.File("Gantrel.dat"));
  // Raw bytes, as the later dumps are compared with it exactly as the tool writes them, line ends
  // included.
  const std::string dumped = Dat({"dump", "Gantrel.dat", "--airlines", "-"}).out_bytes;
  ASSERT_FALSE(dumped.empty());
  const std::string german = "Flugsimulator \u00DCbersicht";
  // Greek, which the ANSI code page of a Western Windows lacks.
  const std::string greek = "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC";
  struct Case {
    std::string folder;  // the folder the file is in
    std::string path;    // the path given
    const char* old;     // the file there before, as "Gantrel.dat", or null
  };
  // The first path is relative and the second absolute, so both ways to a folder with letters
  // outside ASCII are taken.
  std::vector<Case> cases = {
      {german, german + "/Gantrel.dat", nullptr},
      {greek, folder_.path() + "/" + greek + "/Gantrel.dat", nullptr},
  };
  if (tool_.windows()) {
    cases.push_back({german, german + "\\Gantrel.dat", nullptr});
    cases.push_back({greek, WindowsPath(folder_.path() + "/" + greek + "/Gantrel.dat"), nullptr});
    // The folder is FS9 and the file Gantrel.dat, while the path says fs9 and GANTREL.DAT: the
    // build has to replace the old file and not put a second one beside it.
    cases.push_back({"FS9", WindowsPath(folder_.path()) + "\\fs9\\GANTREL.DAT", "the old file"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::filesystem::create_directory(folder_.File(c.folder));
    if (c.old != nullptr) folder_.Write(c.folder + "/Gantrel.dat", c.old);
    const CommandResult build =
        Dat({"build", "--airports", "airports.csv", "--airlines", "airlines.csv", "-o", c.path});
    EXPECT_EQ(build.status, 0);
    EXPECT_EQ(build.err, "gantrel-dat: " + c.path + ": written with 4 airports and 4 airlines\n");
    // One name shows that no temporary file stayed and that a path in another case made no second
    // file. The name is read from the folder because the cases do not fix whether it is
    // "Gantrel.dat" or "GANTREL.DAT". The next line must be an ASSERT, as names[0] is used after
    // it.
    const std::vector<std::string> names = testing::FileNamesIn(folder_.File(c.folder));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(testing::ReadFileBytes(folder_.File(c.folder + "/" + names[0])), built);

    const CommandResult airport = Dat({"airport", c.path, "EGLL"});
    EXPECT_EQ(airport.status, 0);
    EXPECT_EQ(airport.out,
              "label=LHR London                  record=EGLL|LHR|London|London Heathrow|extra\n");
    EXPECT_EQ(airport.err, "");
    EXPECT_EQ(Dat({"airline", c.path, "SPEEDBIRD"}).out, "code=BA name=British Airways\n");
    EXPECT_EQ(Dat({"dump", c.path, "--airlines", "-"}).out_bytes, dumped);

    // Nothing was written under this longer name, so opening it fails, and the message must repeat
    // the path with its own slashes and letters.
    const CommandResult missing = Dat({"dump", c.path + ".old", "--airlines", "-"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "gantrel-dat: " + c.path + ".old: cannot open: No such file or directory\n");
    // The Windows cases use the same folders again. Were the file left there, a later build that
    // wrote nothing would still be found with the right bytes.
    std::filesystem::remove_all(folder_.File(c.folder));
  }
}

// Every input of every command: a folder, a file that cannot be read, an empty file and
// files that are no directory files (zeros, a traffic file, 10 MB of text). Each ends
// with the command's own message naming the file and status 1, and a dump writes
// nothing; a lookup still prints what the gauge shows from such a file.
TEST_F(DatCommandTest, EndsEveryFailureToReadAnInputWithAMessage) {
  folder_.Write("airports.csv", kAirports);
  folder_.Write("airlines.csv", kAirlines);
  // The file inside is there so that "folder" exists as a folder.
  folder_.Write("folder/inside", "");
  folder_.Write("empty", "");
  // /proc/self/mem opens, and a read at its start fails: unreadable even for root.
  symlink("/proc/self/mem", folder_.File("unreadable").c_str());
  // Files that are no directory files, whatever the gauge's loader makes of them.
  folder_.Write("zeros", std::string(4096, '\0'));
  // A real traffic file with one aircraft and one leg. Its first bytes read as two counts of 0, so
  // the error must come from the size: 282 bytes where the counts make 4. The file of zeros fails
  // in the same way with its 4096.
  traffic::TrafficPlan plan;
  plan.aircraft.resize(1);
  plan.aircraft[0].legs = {traffic::MakeLeg("EGLL", 0xC800, 0xCC00, 101, 350)};
  std::string written;
  ASSERT_TRUE(traffic::WriteTrafficFile(plan, folder_.File("traffic.bgl"), &written)) << written;
  std::string text;
  while (text.size() < (10u << 20)) text += kAirports;
  // The text repeats the airport source until it has at least 10 × 1,048,576 bytes. It gets a
  // message of its own, which points a user who gave a CSV file to the build command.
  folder_.Write("text", text);
  const std::string not_directory = ": is not a directory file: ";
  const std::string is_text =
      ": is not a directory file: it is a text file; gantrel-dat build makes a directory "
      "file from the CSV files\n";
  const std::string folder = "folder: is a folder, not a file";
  const std::string unreadable = "unreadable: cannot read: Input/output error";
  // What a lookup prints when it finds nothing. A file that cannot be used gives this same answer,
  // so here the status and the message alone tell the failure from a code that is not listed.
  const std::string miss = "code=-- name=\n";
  const std::string airport_miss = "label=EGLL record=EGLL|-|-|-|-\n";
  // Added by lookups after a failure to open or read the file. A dump leaves it out, and so do the
  // messages about a file that is not a directory file.
  const std::string nothing = ", so the gauge finds nothing in it\n";
  // There is no status in a case because it is 1 throughout, even where a lookup prints a line.
  const struct {
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
  } cases[] = {
      {{"build", "--airports", "folder", "--airlines", "airlines.csv", "-o", "Gantrel.dat"},
       "",
       "gantrel-dat: " + folder + "\ngantrel-dat: Gantrel.dat not written\n"},
      {{"build", "--airports", "airports.csv", "--airlines", "unreadable", "-o", "Gantrel.dat"},
       "",
       "gantrel-dat: " + unreadable + "\ngantrel-dat: Gantrel.dat not written\n"},
      {{"build", "--airports", "empty", "--airlines", "airlines.csv", "-o", "Gantrel.dat"},
       "",
       "gantrel-dat: empty: no header line\ngantrel-dat: Gantrel.dat not written\n"},
      {{"dump", "folder", "--airports", "out.csv"}, "", "gantrel-dat: " + folder + "\n"},
      {{"dump", "unreadable", "--airports", "out.csv"}, "", "gantrel-dat: " + unreadable + "\n"},
      {{"dump", "empty", "--airports", "out.csv"},
       "",
       "gantrel-dat: empty: is not a directory file: 0 bytes, too short for its two counts\n"},
      {{"airline", "folder", "SPEEDBIRD"}, miss, "gantrel-dat: " + folder + nothing},
      {{"airline", "unreadable", "SPEEDBIRD"}, miss, "gantrel-dat: " + unreadable + nothing},
      {{"airline", "empty", "SPEEDBIRD"},
       miss,
       "gantrel-dat: empty: is not a directory file: 0 bytes, too short for its two counts\n"},
      {{"airport", "folder", "EGLL"}, airport_miss, "gantrel-dat: " + folder + nothing},
      {{"airport", "Missing.dat", "EGLL"},
       airport_miss,
       "gantrel-dat: Missing.dat: cannot open: No such file or directory" + nothing},
      {{"dump", "zeros", "--airports", "out.csv"},
       "",
       "gantrel-dat: zeros" + not_directory +
           "4096 bytes, where its counts of 0 airlines and 0 airports make 4\n"},
      {{"airline", "zeros", "SPEEDBIRD"},
       miss,
       "gantrel-dat: zeros" + not_directory +
           "4096 bytes, where its counts of 0 airlines and 0 airports make 4\n"},
      {{"dump", "traffic.bgl", "--airlines", "out.csv"},
       "",
       "gantrel-dat: traffic.bgl" + not_directory +
           "282 bytes, where its counts of 0 airlines and 0 airports make 4\n"},
      {{"airport", "traffic.bgl", "EGLL"},
       airport_miss,
       "gantrel-dat: traffic.bgl" + not_directory +
           "282 bytes, where its counts of 0 airlines and 0 airports make 4\n"},
      {{"dump", "text", "--airlines", "out.csv"}, "", "gantrel-dat: text" + is_text},
      {{"airline", "text", "SPEEDBIRD"}, miss, "gantrel-dat: text" + is_text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandResult run = Dat(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    // The list is of the inputs alone, so neither out.csv, nor Gantrel.dat, nor a temporary file
    // may have appeared, and no input may have gone.
    EXPECT_EQ(testing::FileNamesIn(folder_.path()),
              (std::vector<std::string>{"airlines.csv", "airports.csv", "empty", "folder", "text",
                                        "traffic.bgl", "unreadable", "zeros"}));
  }
}

}  // namespace
}  // namespace gantrel::dat
