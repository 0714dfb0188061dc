// gantrel-dat check over a small simulator folder made here: liveries spelled as users'
// files spell them, traffic files in the default and an add-on scenery folder, callsigns
// and airports the directory knows and does not know, files it cannot read; then the
// user's way on from its CSV files to a directory that knows everything. Each test runs
// the native program and, in its Wine run, gantrel-dat.exe (tests/support/tool_run.h),
// whose messages name the paths it finds with the backslashes of Windows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/tool_run.h"
#include "tools/dat/directory_data.h"
#include "tools/traffic/traffic_plan.h"

namespace gantrel::dat {
namespace {

using CommandResult = testing::ToolRun;

const testing::ToolProgram& Tool() {
  static const testing::ToolProgram tool{GANTREL_DAT_COMMAND, GANTREL_WINDOWS_DAT_COMMAND};
  return tool;
}

// relative, a path below some folder, as the tool names it: its parts joined by the
// system's separator.
std::string Native(std::string relative) {
  std::replace(relative.begin(), relative.end(), '/', Tool().windows() ? '\\' : '/');
  return relative;
}

// The path the tool names for relative, a path below the folder given as root: the
// parts joined by the system's separator, after the root as it was given.
std::string Found(const std::string& root, const std::string& relative) {
  return root.back() == '/' ? root + Native(relative) : root + Native("/" + relative);
}

// The names of the simulator's folders and of the directory file, as one installation
// spells them.
struct Spelling {
  const char* name;
  std::string aircraft, scenery, addon_scenery, gauges, dat;
};

const Spelling kAsInstalled = {"as installed",  "Aircraft", "Scenery",
                               "Addon Scenery", "Gauges",   "Gantrel.dat"};
const Spelling kOtherCase = {"in other case", "aircraft", "SCENERY",
                             "addon scenery", "GAUGES",   "gantrel.DAT"};

const DirectoryData kDirectory = {{{"BA", "SPEEDBIRD", "British Airways"}, {"U2", "easy", "easyJet"}},
                                  {{"EGLL", "LHR", "London", "Heathrow", ""},
                                   {"LFPG", "CDG", "Paris", "Charles de Gaulle", ""},
                                   {"EDDF", "FRA", "Frankfurt", "Frankfurt am Main", ""}}};

// Saved by a repainter's editor: a byte order mark, CR LF, quotes, blanks and comments.
constexpr char kBoeingCfg[] =
    "\xEF\xBB\xBF[fltsim.0]\r\n"
    "title=Boeing 737-400 British Airways\r\n"
    "sim=b737_400\r\n"
    "atc_airline=Speedbird\r\n"
    "atc_flight_number=1234\r\n"
    "atc_id=G-DOCA\r\n"
    "ui_variation=British Airways\r\n"
    "\r\n"
    "[fltsim.1]\r\n"
    "title=Boeing 737-400 Aer Lingus\r\n"
    "atc_airline = \"Shamrock\" // Aer Lingus\r\n"
    "\r\n"
    "[General]\r\n"
    "atc_type=Boeing\r\n";

constexpr char kAirbusCfg[] =
    "[FLTSIM.0]\n"
    "Title=Airbus A320 Aer Lingus\n"
    "ATC_AIRLINE=SHAMROCK\n"
    "[fltsim.1]\n"
    "title=Airbus A320 Aer Lingus 2\n"
    "atc_airline=Shamrock\n"
    "[fltsim.2]\n"
    "title=Airbus A320 easyJet\n"
    "atc_airline=EASY\n"
    "[fltsim.3]\n"
    "title=Airbus A320 Air Berlin\n"
    "atc_airline=AIR BERLIN\n"
    "[fltsim.4]\n"
    "title=Airbus A320 Aeroflot\n"
    "atc_airline=\"Aeroflot\"\n";

constexpr char kCessnaCfg[] =
    "[fltsim.0]\n"
    "title=Cessna Skyhawk\n"
    "atc_id=N172SP\n"
    "atc_airline=\n"
    "this line is broken\n";

traffic::AircraftPlan Flying(const std::vector<std::string>& airports) {
  traffic::AircraftPlan aircraft;
  std::uint32_t flight = 100;
  for (const std::string& airport : airports) {
    aircraft.legs.push_back(traffic::MakeLeg(airport, 0xC800, 0xCC00, ++flight, 350));
  }
  return aircraft;
}

class CheckCommandTest : public ::testing::Test {
 protected:
  CommandResult Dat(const std::vector<std::string>& arguments) {
    return Tool().Run(folder_.path(), arguments, output_.path());
  }

  // The simulator folder "sim" (or folder), its folders spelled so.
  void MakeSimulator(const Spelling& s, const std::string& folder = "sim") {
    const std::string sim = folder + "/";
    folder_.Write(sim + s.aircraft + "/B737_BA/aircraft.cfg", kBoeingCfg);
    folder_.Write(sim + s.aircraft + "/A320/Aircraft.CFG", kAirbusCfg);
    folder_.Write(sim + s.aircraft + "/C172/aircraft.cfg", kCessnaCfg);
    folder_.Write(sim + s.aircraft + "/A320/panel/panel.cfg", "[fltsim.0]\natc_airline=NOT A LIVERY\n");
    // Saved by Notepad as "Unicode": no lines the simulator reads.
    folder_.Write(sim + s.aircraft + "/Unicode/aircraft.cfg", std::string("\xFF\xFE[\0f\0l\0t\0s\0i\0m\0.\0"
                                                                          "0\0]\0",
                                                                          22));
    // /proc/self/mem opens, and a read at its start fails: unreadable even for root.
    std::filesystem::create_directories(folder_.File(sim + s.aircraft + "/Broken"));
    symlink("/proc/self/mem", folder_.File(sim + s.aircraft + "/Broken/aircraft.cfg").c_str());

    traffic::TrafficPlan default_traffic;
    default_traffic.aircraft = {Flying({"EGLL", "LFPG"}), Flying({"EDDT", "EGLL"})};
    WriteTraffic(default_traffic, {}, sim + s.scenery + "/World/scenery/traffic030528.bgl");
    folder_.Write(sim + s.scenery + "/World/scenery/AF2_EGLL.bgl", "not traffic, never read");
    // A file whose codes are no airports' codes: its aircraft count for nothing.
    traffic::TrafficPlan garbled;
    garbled.aircraft = {Flying({"EGLL", "E\x01GL"}), Flying({"EGLL", ""})};
    WriteTraffic(garbled, {}, sim + s.scenery + "/World/scenery/traffic_garbled.bgl");
    // Links that lead back up the tree and from one scenery folder into the other: each
    // folder is read once, so the walk ends and no traffic file counts twice.
    symlink("../..", folder_.File(sim + s.scenery + "/World/scenery/up").c_str());
    symlink(("../" + s.scenery).c_str(), folder_.File(sim + s.addon_scenery + "/Default").c_str());
    // A traffic file reached again through a link to it counts once.
    symlink(("../../../" + s.scenery + "/World/scenery/traffic030528.bgl").c_str(),
            folder_.File(sim + s.addon_scenery + "/MyTraffic/Scenery/traffic_again.bgl").c_str());

    traffic::TrafficPlan addon_traffic;
    addon_traffic.aircraft = {Flying({"eddt", "EDDF"}), Flying({"KJFK", "LOWW", "EDDT"}), Flying({"KLAX"})};
    traffic::RawOverrides broken;
    broken.plan_offset[3] = 0x10000;
    WriteTraffic(addon_traffic, broken, sim + s.addon_scenery + "/MyTraffic/Scenery/Traffic_MyAI.BGL");
    folder_.Write(sim + s.addon_scenery + "/MyTraffic/Scenery/traffic_readme.bgl", "a traffic readme\n");
    // Long enough for a header, whose table then lies where the text's bytes point.
    folder_.Write(sim + s.addon_scenery + "/MyTraffic/Scenery/traffic_notes.bgl", std::string(300, 'a'));

    std::string error;
    ASSERT_TRUE(WriteDirectoryFile(kDirectory, folder_.File(sim + s.gauges + "/" + s.dat), false, &error))
        << error;
  }

  void WriteTraffic(const traffic::TrafficPlan& plan, const traffic::RawOverrides& overrides,
                    const std::string& relative) {
    folder_.File(relative);
    std::string error;
    ASSERT_TRUE(
        traffic::WriteFileBytes(traffic::BuildTrafficBytes(plan, overrides), folder_.File(relative), &error))
        << error;
  }

  testing::TempFolder folder_;
  testing::TempFolder output_;
  std::string written_;
};

// What the check says about the simulator folder of MakeSimulator.
std::string ExpectedSummary(const Spelling& s) {
  return "directory: " + Native(s.gauges + "/" + s.dat) +
         ", 2 airlines, 3 airports\n"
         "liveries:  8 in 3 aircraft.cfg files (1 without atc_airline)\n"
         "           5 callsigns, 2 known to Gantrel.dat\n"
         "traffic:   3 traffic files, 4 aircraft, 9 legs to 6 airports\n"
         "           3 known to Gantrel.dat\n"
         "\n"
         "missing callsigns, by the liveries that use them:\n"
         "  3  Shamrock\n"
         "  1  Aeroflot\n"
         "  1  AIR BERLIN\n"
         "\n"
         "missing airports, by the legs that fly to them:\n"
         "  3  EDDT\n"
         "  1  KJFK\n"
         "  1  LOWW\n";
}

std::string ExpectedProblems(const Spelling& s, const std::string& root) {
  auto aircraft = [&](const std::string& file) { return "gantrel-dat: " + Found(root, s.aircraft + file); };
  auto scenery = [&](const std::string& file) {
    return "gantrel-dat: " + Found(root, s.scenery + "/World/scenery/" + file);
  };
  auto addon = [&](const std::string& file) {
    return "gantrel-dat: " + Found(root, s.addon_scenery + "/MyTraffic/Scenery/" + file);
  };
  return aircraft("/Broken/aircraft.cfg") + ": cannot read: Input/output error\n" +
         aircraft("/C172/aircraft.cfg") + ":5: the line \"this line is broken\" has no \"=\"\n" +
         aircraft("/Unicode/aircraft.cfg") +
         ": is UTF-16 text (what Notepad saves as \"Unicode\"): save it as ANSI or UTF-8 instead\n" +
         scenery("traffic_garbled.bgl") +
         ": 2 of 2 aircraft skipped; index 1: leg 2 flies to \"E\\x01GL\", which is not an airport code\n" +
         addon("Traffic_MyAI.BGL") +
         ": 1 of 3 aircraft skipped; index 3: the flight plan at 0x00010000 lies past the end of the file\n" +
         addon("traffic_notes.bgl") +
         ": is not a traffic file: its aircraft table at 0x61616161 lies past its end (300 bytes)\n" +
         addon("traffic_readme.bgl") +
         ": is not a traffic file: the file holds 17 bytes, fewer than the 232 of its header\n";
}

constexpr char kMissingAirlines[] =
    "code,atc_name,name\n"
    ",Shamrock,\n"
    ",Aeroflot,\n"
    ",AIR BERLIN,\n";
constexpr char kMissingAirports[] =
    "icao,iata,city,name,extra,latitude,longitude,elevation_ft\n"
    "EDDT,,,,,,,\n"
    "KJFK,,,,,,,\n"
    "LOWW,,,,,,,\n";

// text as the tool writes a text file on its system: lines ending in CR LF on Windows.
std::string AsWritten(const std::string& text) {
  if (!Tool().windows()) return text;
  std::string windows;
  for (const char c : text) windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return windows;
}

TEST_F(CheckCommandTest, ListsWhatTheInstallationsTrafficNeedsMostUsedFirst) {
  for (const Spelling& spelling : {kAsInstalled, kOtherCase}) {
    SCOPED_TRACE(spelling.name);
    MakeSimulator(spelling);
    for (const char* sim : {"sim", "sim/"}) {
      SCOPED_TRACE(sim);
      const CommandResult run = Dat({"check", sim, "--missing-airlines", "airlines-missing.csv",
                                     "--missing-airports", "airports-missing.csv"});
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, ExpectedSummary(spelling));
      EXPECT_EQ(run.err, ExpectedProblems(spelling, sim));
      EXPECT_EQ(testing::ReadFileBytes(folder_.File("airlines-missing.csv")), AsWritten(kMissingAirlines));
      EXPECT_EQ(testing::ReadFileBytes(folder_.File("airports-missing.csv")), AsWritten(kMissingAirports));
      std::filesystem::remove(folder_.File("airlines-missing.csv"));
      std::filesystem::remove(folder_.File("airports-missing.csv"));
    }
    std::filesystem::remove_all(folder_.File("sim"));
  }
}

// A simulator installed in a folder named in another language, one the ANSI code page of
// a Western Windows lacks: its files are found, read and named all the same.
TEST_F(CheckCommandTest, ChecksAnInstallationInAFolderNamedInAnyLanguage) {
  const std::string sim = "\u03A0\u03C4\u03AE\u03C3\u03B7 Flugsimulator \u00DCbersicht";
  MakeSimulator(kAsInstalled, sim);
  const CommandResult run = Dat({"check", sim});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, ExpectedSummary(kAsInstalled));
  EXPECT_EQ(run.err, ExpectedProblems(kAsInstalled, sim));
}

// The way the guide tells, step by step: check, fill in the lists as Notepad saves them
// (UTF-8 with its byte order mark, CR LF), check again, build from the sources and the
// lists, check again with one more aircraft installed. No step loses what the user wrote
// in the lists: a record the user filled in, or could not fill in, stays where it is, a
// line the user deleted comes back at the end while it is still missing, and only what
// is newly missing is added. Lines left unfilled are left out of the build.
TEST_F(CheckCommandTest, TheGuidesRoundTripKeepsWhatTheUserWrote) {
  MakeSimulator(kAsInstalled);
  const std::vector<std::string> check = {
      "check", "sim", "--missing-airlines", "my-airlines.csv", "--missing-airports", "my-airports.csv"};
  const CommandResult first = Dat(check);
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(first.err, ExpectedProblems(kAsInstalled, "sim"));
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("my-airlines.csv")), AsWritten(kMissingAirlines));
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("my-airports.csv")), AsWritten(kMissingAirports));

  const std::string airlines_filled =
      "\xEF\xBB\xBF"
      "code,atc_name,name\r\n"
      "EI,Shamrock,Aer Lingus\r\n"
      "SU,Aeroflot,\"Aeroflot, Russian Airlines\"\r\n"
      ",AIR BERLIN,\r\n";
  // LOWW deleted: the user does not know it.
  const std::string airports_filled =
      "\xEF\xBB\xBF"
      "icao,iata,city,name,extra,latitude,longitude,elevation_ft\r\n"
      "EDDT,TXL,Berlin,Tegel,Germany,52.56,13.29,122\r\n"
      "KJFK,JFK,New York,John F Kennedy,,,,\r\n";
  folder_.Write("my-airlines.csv", airlines_filled);
  folder_.Write("my-airports.csv", airports_filled);
  const CommandResult second = Dat(check);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.out, ExpectedSummary(kAsInstalled));
  EXPECT_EQ(second.err,
            ExpectedProblems(kAsInstalled, "sim") +
                "gantrel-dat: my-airlines.csv: 3 callsigns kept as they stand, none newly missing\n"
                "gantrel-dat: my-airports.csv: 2 airports kept as they stand, 1 newly missing added\n");
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("my-airlines.csv")), airlines_filled);
  const std::string airports_again = airports_filled + "LOWW,,,,,,,\r\n";
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("my-airports.csv")), airports_again);

  // The directory's sources as the zip holds them.
  folder_.Write("airports.csv",
                "icao,iata,city,name,extra,latitude,longitude,elevation_ft\r\n"
                "EGLL,LHR,London,Heathrow,,51.47,-0.46,83\r\n"
                "LFPG,CDG,Paris,Charles de Gaulle,,49.01,2.55,392\r\n"
                "EDDF,FRA,Frankfurt,Frankfurt am Main,,50.03,8.56,364\r\n");
  folder_.Write("airlines.csv",
                "code,atc_name,name\r\n"
                "BA,SPEEDBIRD,British Airways\r\n"
                "U2,EASY,easyJet\r\n");
  const CommandResult build =
      Dat({"build", "--airports", "airports.csv", "--airports", "my-airports.csv", "--airlines",
           "airlines.csv", "--airlines", "my-airlines.csv", "-o", "sim/Gauges/Gantrel.dat"});
  EXPECT_EQ(build.status, 0);
  EXPECT_EQ(build.out, "");
  EXPECT_EQ(
      build.err,
      "gantrel-dat: my-airports.csv:4: icao \"LOWW\" has nothing filled in beside it; left out\n"
      "gantrel-dat: my-airlines.csv:4: atc_name \"AIR BERLIN\" has nothing filled in beside it; left out\n"
      "gantrel-dat: sim/Gauges/Gantrel.dat: written with 5 airports and 4 airlines\n");

  folder_.Write("sim/Aircraft/B737_DM/aircraft.cfg", "[fltsim.0]\r\natc_airline=MAERSKAIR\r\n");
  const CommandResult third = Dat(check);
  EXPECT_EQ(third.status, 1);
  EXPECT_EQ(third.out, "directory: " + Native("Gauges/Gantrel.dat") +
                           ", 4 airlines, 5 airports\n"
                           "liveries:  9 in 4 aircraft.cfg files (1 without atc_airline)\n"
                           "           6 callsigns, 4 known to Gantrel.dat\n"
                           "traffic:   3 traffic files, 4 aircraft, 9 legs to 6 airports\n"
                           "           5 known to Gantrel.dat\n"
                           "\n"
                           "missing callsigns, by the liveries that use them:\n"
                           "  1  AIR BERLIN\n"
                           "  1  MAERSKAIR\n"
                           "\n"
                           "missing airports, by the legs that fly to them:\n"
                           "  1  LOWW\n");
  EXPECT_EQ(third.err,
            ExpectedProblems(kAsInstalled, "sim") +
                "gantrel-dat: my-airlines.csv: 3 callsigns kept as they stand, 1 newly missing added\n"
                "gantrel-dat: my-airports.csv: 3 airports kept as they stand, none newly missing\n");
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("my-airlines.csv")), airlines_filled + ",MAERSKAIR,\r\n");
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("my-airports.csv")), airports_again);
}

// A file at a list's path that is no such list is neither read as one nor replaced: the
// check says why, ends with status 1, and leaves the file as it stands.
TEST_F(CheckCommandTest, LeavesAFileThatIsNoListAsItStands) {
  MakeSimulator(kAsInstalled);
  const struct {
    const char* name;
    std::string airlines;
    std::string problem;
  } cases[] = {
      {"the airports' list named as the airlines'",
       "icao,iata,city,name,extra,latitude,longitude,elevation_ft\nEDDT,,,,,,,\n",
       "my-airlines.csv: is no list of missing callsigns: its first line has no column \"atc_name\"; it is "
       "left "
       "as it stands"},
      {"a quote left open", "code,atc_name,name\nEI,\"Shamrock,Aer Lingus\n",
       "my-airlines.csv:2: a quoted field is not closed, so it is no list of missing callsigns; it is left "
       "as "
       "it stands"},
      {"a record of other fields than its header", "code,atc_name,name\r\nEI,Shamrock\r\n",
       "my-airlines.csv:2: 2 fields where the header has 3, so the list cannot be kept up to date; it is "
       "left "
       "as it stands"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder_.Write("my-airlines.csv", c.airlines);
    const CommandResult run = Dat({"check", "sim", "--missing-airlines", "my-airlines.csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, ExpectedSummary(kAsInstalled));
    EXPECT_EQ(run.err, ExpectedProblems(kAsInstalled, "sim") + "gantrel-dat: " + c.problem + "\n");
    EXPECT_EQ(testing::ReadFileBytes(folder_.File("my-airlines.csv")), c.airlines);
  }
}

// A list written over the directory file, one of the installation's files or the other
// list would destroy it: refused before anything is written, with status 2.
TEST_F(CheckCommandTest, RefusesAListThatIsAnInput) {
  MakeSimulator(kAsInstalled);
  folder_.Write("my.csv", "kept");
  const std::string dat = Found("sim", "Gauges/Gantrel.dat");
  const std::string cfg = Found("sim", "Aircraft/A320/Aircraft.CFG");
  const std::string destroy = ", which writing it would destroy: name another output";
  const struct {
    std::vector<std::string> arguments;
    std::string problem;
  } cases[] = {
      {{"check", "sim", "--dat", dat, "--missing-airports", dat},
       "--missing-airports " + dat + " is the same file as --dat " + dat + destroy},
      {{"check", "sim", "--missing-airlines", Found("sim", "Gauges/../Gauges/Gantrel.dat")},
       "--missing-airlines " + Found("sim", "Gauges/../Gauges/Gantrel.dat") +
           " is the same file as the directory file " + dat + destroy},
      {{"check", "sim", "--missing-airlines", cfg},
       "--missing-airlines " + cfg + " is the same file as the installation's file " + cfg + destroy},
      {{"check", "sim", "--missing-airlines", "my.csv", "--missing-airports", "my.csv"},
       "--missing-airports my.csv is the same file as --missing-airlines my.csv: name another output"},
  };
  const std::string directory = testing::ReadFileBytes(folder_.File("sim/Gauges/Gantrel.dat"));
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandResult run = Dat(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "gantrel-dat: " + c.problem);
    EXPECT_EQ(testing::ReadFileBytes(folder_.File("sim/Gauges/Gantrel.dat")), directory);
    EXPECT_EQ(testing::ReadFileBytes(folder_.File("sim/Aircraft/A320/Aircraft.CFG")), kAirbusCfg);
    EXPECT_EQ(testing::ReadFileBytes(folder_.File("my.csv")), "kept");
  }
}

// A traffic file of a header and zeros that announces millions of aircraft, all of whose
// entries point nowhere: said once, in one line, where a problem kept for each took
// gigabytes.
TEST_F(CheckCommandTest, SaysOnceThatMillionsOfAircraftPointNowhere) {
  constexpr std::uint32_t kAircraft = 4000000;
  std::string header(traffic::kHeaderAreaSize, '\0');
  const auto put32 = [&header](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<char>(value >> (8 * i));
  };
  put32(traffic::kAircraftCountOffset, kAircraft);
  put32(traffic::kAircraftTableOffset, traffic::kHeaderAreaSize);
  folder_.Write("sim/Scenery/World/scenery/traffic_zeros.bgl", header);
  ASSERT_EQ(truncate(folder_.File("sim/Scenery/World/scenery/traffic_zeros.bgl").c_str(),
                     traffic::kHeaderAreaSize + off_t{traffic::kTableEntrySize} * (kAircraft + 1)),
            0);
  ASSERT_TRUE(WriteDirectoryFile(kDirectory, folder_.File("sim/Gauges/Gantrel.dat"), false, &written_))
      << written_;
  const CommandResult run = Dat({"check", "sim"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "gantrel-dat: " + Found("sim", "Scenery/World/scenery/traffic_zeros.bgl") +
                ": 4000000 of 4000000 aircraft skipped; index 1: the flight plan at 0x00000000 has no legs "
                "(record length 0)\n");
}

// Control bytes of folder names and of callsigns never reach the terminal or a list as
// they stand: a message shows them escaped (a name's line end cannot fake a line of
// gantrel-dat's, nor an escape sequence retitle a terminal), and a callsign that holds
// one is left out of the lists.
TEST_F(CheckCommandTest, ShowsControlBytesEscapedAndKeepsThemOutOfItsLists) {
  folder_.Write("sim/Aircraft/Callsign/aircraft.cfg", "[fltsim.0]\natc_airline=EVIL\x1B]0;owned\x07\n");
  ASSERT_TRUE(WriteDirectoryFile(kDirectory, folder_.File("sim/Gauges/Gantrel.dat"), false, &written_))
      << written_;
  std::string expected =
      "gantrel-dat: " + Found("sim", "Aircraft/Callsign/aircraft.cfg") +
      ":2: atc_airline \"EVIL\\x1B]0;owned\\x07\" holds a control character, which no callsign "
      "holds; the line is left out\n";
  // Windows keeps control characters out of file names.
  if (!Tool().windows()) {
    folder_.Write("sim/Aircraft/Evil\x1B]0;owned\x07/aircraft.cfg", "[fltsim.0]\nbroken\n");
    folder_.Write("sim/Aircraft/Fake\ngantrel-dat: all is well/aircraft.cfg", "[fltsim.0]\nbroken\n");
    expected +=
        "gantrel-dat: sim/Aircraft/Evil\\x1B]0;owned\\x07/aircraft.cfg:2: the line \"broken\" has no \"=\"\n"
        "gantrel-dat: sim/Aircraft/Fake\\x0Agantrel-dat: all is well/aircraft.cfg:2: the line \"broken\" has "
        "no \"=\"\n";
  }
  const CommandResult run = Dat({"check", "sim", "--missing-airlines", "my-airlines.csv"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, expected);
  EXPECT_EQ(testing::ReadFileBytes(folder_.File("my-airlines.csv")), AsWritten("code,atc_name,name\n"));
}

// An installation deeper than the longest path a system opens (on Linux 600 folders of
// 10 characters, past the 4096 of a path; under Wine, whose own calls stop at that path
// of the folder behind a Windows path, 300 of 2): the aircraft.cfg at its bottom is read.
TEST_F(CheckCommandTest, ReadsAnInstallationOfAnyDepth) {
  const std::string level = Tool().windows() ? "d" : "deep_level";
  const int depth = Tool().windows() ? 300 : 600;
  std::filesystem::create_directories(folder_.File("sim/Aircraft"));
  testing::MakeFolderChain(folder_.File("sim/Aircraft"), level, depth, "aircraft.cfg",
                           "[fltsim.0]\natc_airline=SPEEDBIRD\n");
  ASSERT_TRUE(WriteDirectoryFile(kDirectory, folder_.File("sim/Gauges/Gantrel.dat"), false, &written_))
      << written_;
  const CommandResult run = Dat({"check", "sim"});
  testing::RemoveFolderChain(folder_.File("sim/Aircraft"), level, "aircraft.cfg");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "directory: " + Native("Gauges/Gantrel.dat") +
                         ", 2 airlines, 3 airports\n"
                         "liveries:  1 in 1 aircraft.cfg file\n"
                         "           1 callsign, 1 known to Gantrel.dat\n"
                         "traffic:   0 traffic files, 0 aircraft, 0 legs to 0 airports\n"
                         "           0 known to Gantrel.dat\n"
                         "Gantrel.dat knows every callsign and every airport found.\n");
  EXPECT_EQ(run.err, "");
}

// Small installations, each showing one rule of what the check reads and how it counts.
TEST_F(CheckCommandTest, CountsWhatTheGaugeReads) {
  std::string cut_directory;
  std::string problem;
  ASSERT_TRUE(EncodeDirectory(kDirectory, false, &cut_directory, &problem)) << problem;
  cut_directory.pop_back();
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // below the simulator folder
    std::vector<std::pair<std::string, traffic::TrafficPlan>> traffic;
    std::string directory;  // the bytes of Gauges/Gantrel.dat, or those of kDirectory
    std::string out;
    std::string err;
  } cases[] = {
      {"a traffic file named exactly traffic.bgl",
       {},
       {{"Scenery/World/scenery/traffic.bgl", traffic::TrafficPlan{{Flying({"EGLL", "LFPG"})}}}},
       "",
       "liveries:  0 in 0 aircraft.cfg files\n           0 callsigns, 0 known to Gantrel.dat\n"
       "traffic:   1 traffic file, 1 aircraft, 2 legs to 2 airports\n           2 known to Gantrel.dat\n"
       "Gantrel.dat knows every callsign and every airport found.\n",
       ""},
      {"airport codes with digits",
       {},
       {{"Scenery/World/scenery/traffic_fields.bgl",
         traffic::TrafficPlan{{Flying({"EG01", "K3M8", "EGLL"})}}}},
       "",
       "liveries:  0 in 0 aircraft.cfg files\n           0 callsigns, 0 known to Gantrel.dat\n"
       "traffic:   1 traffic file, 1 aircraft, 3 legs to 3 airports\n           1 known to Gantrel.dat\n"
       "\nmissing airports, by the legs that fly to them:\n  1  EG01\n  1  K3M8\n",
       ""},
      {"of two spellings of a callsign by as many liveries, the first in byte order",
       {{"Aircraft/A/aircraft.cfg",
         "[fltsim.0]\natc_airline=Air Berlin\n[fltsim.1]\natc_airline=AIR BERLIN\n"}},
       {},
       "",
       "liveries:  2 in 1 aircraft.cfg file\n           1 callsign, 0 known to Gantrel.dat\n"
       "traffic:   0 traffic files, 0 aircraft, 0 legs to 0 airports\n           0 known to Gantrel.dat\n"
       "\nmissing callsigns, by the liveries that use them:\n  2  AIR BERLIN\n",
       ""},
      {"no livery without a callsign, and none said",
       {{"Aircraft/A/aircraft.cfg", "[fltsim.0]\natc_airline=SPEEDBIRD\n"}},
       {},
       "",
       "liveries:  1 in 1 aircraft.cfg file\n           1 callsign, 1 known to Gantrel.dat\n"
       "traffic:   0 traffic files, 0 aircraft, 0 legs to 0 airports\n           0 known to Gantrel.dat\n"
       "Gantrel.dat knows every callsign and every airport found.\n",
       ""},
      {"a directory file cut short, used with its whole records",
       {{"Aircraft/A/aircraft.cfg", "[fltsim.0]\natc_airline=SPEEDBIRD\n"}},
       {},
       cut_directory,
       "liveries:  1 in 1 aircraft.cfg file\n           1 callsign, 1 known to Gantrel.dat\n"
       "traffic:   0 traffic files, 0 aircraft, 0 legs to 0 airports\n           0 known to Gantrel.dat\n"
       "Gantrel.dat knows every callsign and every airport found.\n",
       "gantrel-dat: " + Found("sim", "Gauges/Gantrel.dat") +
           ": ends inside its records: 2 of 2 airlines and 2 of 3 airports are whole\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder_.File("sim"));
    for (const auto& [path, bytes] : c.files) folder_.Write("sim/" + path, bytes);
    for (const auto& [path, plan] : c.traffic) WriteTraffic(plan, {}, "sim/" + path);
    if (c.directory.empty()) {
      ASSERT_TRUE(WriteDirectoryFile(kDirectory, folder_.File("sim/Gauges/Gantrel.dat"), false, &written_))
          << written_;
    } else {
      folder_.Write("sim/Gauges/Gantrel.dat", c.directory);
    }
    std::filesystem::create_directories(folder_.File("sim/Aircraft"));
    const CommandResult run = Dat({"check", "sim"});
    const std::string directory = c.directory.empty() ? "2 airlines, 3 airports" : "2 airlines, 2 airports";
    EXPECT_EQ(run.out, "directory: " + Native("Gauges/Gantrel.dat") + ", " + directory + "\n" + c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST_F(CheckCommandTest, RefusesWhatItCannotCheck) {
  MakeSimulator(kAsInstalled);
  folder_.Write("empty/readme.txt", "");
  folder_.Write("nodat/Aircraft/readme.txt", "");
  // Files, not folders, of the names of the simulator's folders.
  for (const char* name : {"Aircraft", "Scenery", "Addon Scenery"})
    folder_.Write(std::string("files/") + name, "");
  folder_.Write("other.dat", "");
  folder_.Write("airports.csv", "icao,iata,city,name\nEGLL,LHR,London,Heathrow\n");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  } cases[] = {
      {{"check"}, 2, "gantrel-dat: check needs one simulator folder"},
      {{"check", "sim", "sim"}, 2, "gantrel-dat: check needs one simulator folder"},
      {{"check", "sim", "--dat"}, 2, "gantrel-dat: --dat needs a directory file"},
      {{"check", "sim", "--missing-airlines"}, 2, "gantrel-dat: --missing-airlines needs a file"},
      {{"check", "sim", "--missing-airports"}, 2, "gantrel-dat: --missing-airports needs a file"},
      {{"check", "sim", "--cut"}, 2, "gantrel-dat: unknown option \"--cut\""},
      {{"check", "sim", "--dat", "a.dat", "--dat", "b.dat"}, 2, "gantrel-dat: --dat is given more than once"},
      {{"check", "sim", "--missing-airlines", "a.csv", "--missing-airlines=b.csv"},
       2,
       "gantrel-dat: --missing-airlines is given more than once"},
      {{"check", "missing"}, 1, "gantrel-dat: missing: cannot open: No such file or directory\n"},
      {{"check", "other.dat"}, 1, "gantrel-dat: other.dat: is not a folder\n"},
      // What Windows makes of "sim\" --dat other.dat, typed at a command prompt.
      {{"check", "sim\" --dat other.dat"},
       1,
       // A quote is no letter of a file's name on Windows, a letter like any on Linux.
       "gantrel-dat: sim\" --dat other.dat: cannot open: " +
           std::string(Tool().windows() ? "Not a name Windows allows for a file"
                                        : "No such file or directory") +
           "\n"
           "gantrel-dat: a backslash just before a closing quote keeps the quote in the folder's name: leave "
           "the "
           "last backslash out\n"},
      {{"check", "empty"},
       1,
       "gantrel-dat: empty: is not a simulator folder: it has no Aircraft, Scenery or Addon Scenery "
       "folder\n"},
      {{"check", "files"},
       1,
       "gantrel-dat: files: is not a simulator folder: it has no Aircraft, Scenery or Addon Scenery "
       "folder\n"},
      {{"check", "nodat"},
       1,
       "gantrel-dat: " + Found("nodat", "Gauges/Gantrel.dat") +
           ": cannot open: No such file or directory\n"
           "gantrel-dat: copy Gantrel.dat into the simulator's Gauges folder, or name it with --dat\n"},
      {{"check", "sim", "--dat", "airports.csv"},
       1,
       "gantrel-dat: airports.csv: is not a directory file: it is a text file; gantrel-dat build makes a "
       "directory file from the CSV files\n"
       "gantrel-dat: copy Gantrel.dat into the simulator's Gauges folder, or name it with --dat\n"},
      {{"check", "sim", "--dat", "other.dat"},
       1,
       "gantrel-dat: other.dat: is not a directory file: 0 bytes, too short for its two counts\n"
       "gantrel-dat: copy Gantrel.dat into the simulator's Gauges folder, or name it with --dat\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandResult run = Dat(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    if (c.status == 2) {
      // A bad command line is followed by the usage.
      EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err);
      EXPECT_EQ(run.err.find("\nusage: gantrel-dat build "), c.err.size()) << run.err;
    } else {
      EXPECT_EQ(run.err, c.err);
    }
  }
}

}  // namespace
}  // namespace gantrel::dat
