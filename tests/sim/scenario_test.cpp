// Scenarios: the scenario file and the texts it names read into a scenario, the
// problems of bad ones named by file and line, and a scenario that is not built in
// compiled into a simulator folder that the module's reader can use.
#include "sim/scenario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/standin_os.h"
#include "schedule/schedule_reader.h"
#include "sim/builtin_scenario.h"
#include "tests/support/temp_folder.h"

namespace gantrel::sim {
namespace {

// Small texts are written into a temporary folder, loaded as a scenario, and either the values
// read or the exact error message is checked. The scenario text names the flight plan, aircraft
// and airport texts, while the airport dataset is handed to the loader separately. Most tests vary
// one piece, by adding a line to kScenario or by overwriting one file after Write(). The last two
// go through OpenScenario(), which also yields a simulator folder. Line numbers in the expected
// messages depend on these constants, so adding or removing a line here shifts them.
constexpr char kAirportsCsv[] =
    "icao,iata,city,name,extra,latitude,longitude,elevation_ft\n"
    "EDDF,FRA,Frankfurt,Frankfurt am Main Airport,Germany,50.033333,8.570556,364\n"
    "EDDM,MUC,Munich,Munich Airport,Germany,48.353802,11.786100,1487\n"
    "XXNP,,Nowhere,No Position,Nowhere,,,\n";
constexpr char kPlans[] =
    "// two aircraft\n"
    "AC#1,D-AIPA,100%,24HR,IFR,08:00,@09:00,240,F,100,EDDM,10:00,@11:00,250,F,101,EDDF\n"
    "AC#2,D-EKAB,100%,24HR,VFR,09:00,@09:30,25,F,1,ZZZZ,11:00,@11:30,25,F,2,EDDF\n";
constexpr char kAircraft[] = "AC#1,450,\"Airbus A320-211\"\nAC#2,110,\"Cessna 172 Skyhawk\"\n";
// ZZZZ is absent from the dataset and can get its position only here. EDDM is in both with
// different values, which shows which source wins.
constexpr char kOwnAirports[] = "ZZZZ,49.5,8.5,300\nEDDM,0,0,0\n";
constexpr char kScenario[] =
    "title \"Two aircraft\"\n"
    "flightplans Flightplans_Two.txt\n"
    "aircraft Aircraft_Two.txt\n"
    "airports Airports_Two.txt\n"
    "traffic-file \"Scenery\\World\\scenery\\traffic_Two\"\n"
    "clock 2004 60 23:58 -90\n"
    "user EDDM\n"
    "variation -2.5\n"
    "airline LUFTHANSA 1\n"
    "radio EDDF 121.850 119.900 120.800\n"
    "radio-centre 128.050\n"
    "go-around D-AIPA 101\n";

// Googletest builds a new fixture for each test, so each one has its own folder_ and must call
// Write() before Load().
class ScenarioTest : public ::testing::Test {
 protected:
  // Writes all five files each time. A test that wants another version of one of them has to
  // overwrite it after this call, or it is lost.
  void Write(const std::string& scenario) {
    folder_.Write("airports.csv", kAirportsCsv);
    folder_.Write("Flightplans_Two.txt", kPlans);
    folder_.Write("Aircraft_Two.txt", kAircraft);
    folder_.Write("Airports_Two.txt", kOwnAirports);
    folder_.Write("scenario.txt", scenario);
  }
  bool Load(Scenario* scenario, std::string* error) {
    return LoadScenario(folder_.File("scenario.txt"), folder_.File("airports.csv"), scenario, error);
  }
  // Error messages begin with the full path of the file at fault, which this gives.
  std::string Name(const std::string& file) const { return folder_.File(file); }

  testing::TempFolder folder_;
};

TEST_F(ScenarioTest, ReadsEverySettingAndTheTextsItNames) {
  Write(kScenario);
  Scenario scenario;
  std::string error;
  ASSERT_TRUE(Load(&scenario, &error)) << error;
  EXPECT_EQ(scenario.title, "Two aircraft");
  // The doubled backslashes are C++ escapes; the scenario holds single ones, and the reader keeps
  // them as they are inside the quotes.
  EXPECT_EQ(scenario.traffic_file, "Scenery\\World\\scenery\\traffic_Two");
  // Asserted, not just expected, because the next lines index into the vector.
  ASSERT_EQ(scenario.plan.aircraft.size(), 2u);
  EXPECT_EQ(scenario.plan.aircraft[0].title, "Airbus A320-211");
  EXPECT_EQ(scenario.plan.aircraft[1].registration, "D-EKAB");
  EXPECT_FALSE(scenario.plan.aircraft[1].ifr);
  EXPECT_EQ(scenario.clock.year, 2004);
  // The day counts from 1 January: in the leap year 2004, day 60 is 29 February.
  EXPECT_EQ(scenario.clock.day, 60);
  EXPECT_EQ(scenario.clock.hour, 23);
  EXPECT_EQ(scenario.clock.minute, 58);
  // UTC minus local time, so -90 puts UTC an hour and a half behind: 23:58 local is 22:28 UTC.
  EXPECT_EQ(scenario.clock.utc_minus_local_minutes, -90);
  EXPECT_DOUBLE_EQ(scenario.magnetic_variation_deg, -2.5);
  EXPECT_EQ(scenario.airlines.at(1), "LUFTHANSA");
  // Airlines are keyed by aircraft number, and an aircraft without one is no error. count() looks
  // without adding an entry, as [] would.
  EXPECT_EQ(scenario.airlines.count(2), 0u);
  EXPECT_DOUBLE_EQ(scenario.radios.at("EDDF").tower_mhz, 119.9);
  EXPECT_DOUBLE_EQ(scenario.centre_mhz, 128.05);
  // A go-around is a pair of registration and flight number, so the aircraft's other flight, 100,
  // is not marked.
  EXPECT_EQ(scenario.go_arounds.count({"D-AIPA", 101}), 1u);
  // The user stands at Munich by the dataset's position.
  EXPECT_DOUBLE_EQ(scenario.user.latitude_deg, 48.353802);
  EXPECT_DOUBLE_EQ(scenario.user.longitude_deg, 11.7861);
}

TEST_F(ScenarioTest, TakesPositionsFromTheDatasetAndTheOwnTextOnlyWhereTheDatasetLacksOne) {
  Write(kScenario);
  Scenario scenario;
  std::string error;
  ASSERT_TRUE(Load(&scenario, &error)) << error;
  struct Case {
    const char* icao;
    double latitude_deg, longitude_deg, elevation_ft;
  };
  const Case cases[] = {
      {"EDDF", 50.033333, 8.570556, 364.0},
      {"EDDM", 48.353802, 11.7861, 1487.0},  // the dataset wins over the scenario's 0,0
      {"ZZZZ", 49.5, 8.5, 300.0},            // only in the scenario's own airports
  };
  // These three are the whole map: XXNP, whose coordinates are blank in the dataset, is not in it.
  ASSERT_EQ(scenario.airports.size(), 3u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icao);
    const AirportPlace& place = scenario.airports.at(c.icao);
    EXPECT_DOUBLE_EQ(place.position.latitude_deg, c.latitude_deg);
    EXPECT_DOUBLE_EQ(place.position.longitude_deg, c.longitude_deg);
    EXPECT_DOUBLE_EQ(place.elevation_ft, c.elevation_ft);
  }
}

TEST_F(ScenarioTest, NamesTheFileAndLineOfEachProblem) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // the problem after "FILE:" or the whole message when it starts with "!"
  };
  const Case cases[] = {
      {"an unknown setting", std::string(kScenario) + "weather fog\n", "13: unknown setting \"weather\""},
      {"a clock without its offset", std::string(kScenario) + "clock 2004 60 23:58\n",
       "13: usage: clock YEAR DAY HH:MM UTC-MINUS-LOCAL-MINUTES"},
      {"a day past the year's end", std::string(kScenario) + "clock 2003 366 10:00 0\n",
       "13: day \"366\" is not a day of 2003"},
      {"a time past midnight", std::string(kScenario) + "clock 2004 1 24:00 0\n",
       "13: time \"24:00\" is not HH:MM from 00:00 to 23:59"},
      {"a frequency outside the band", std::string(kScenario) + "radio EDDF 121.850 140.000 120.800\n",
       "13: frequency \"140.000\" is not from 118.000 to 136.975 MHz"},
      {"an aircraft title with two airlines", std::string(kScenario) + "airline CONDOR 1\n",
       "13: AC#1 already has an airline"},
      {"a go-around of a flight nobody flies", std::string(kScenario) + "go-around D-AIPA 999\n",
       "13: no aircraft D-AIPA flies flight 999"},
      {"a user airport without a position", std::string(kScenario) + "user XXNP\n",
       "13: user airport XXNP has no position"},
      {"an unterminated text", std::string(kScenario) + "title \"Two\n",
       "13: the text \"Two has no closing double quote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.text);
    Scenario scenario;
    std::string error;
    EXPECT_FALSE(Load(&scenario, &error));
    // The whole message is compared, so any change of wording in the loader shows up here.
    EXPECT_EQ(error, Name("scenario.txt") + ":" + c.expected);
  }
}

// The text with its line feeds replaced by the line end given, as other editors save it.
std::string WithLineEnds(const std::string& text, const std::string& line_end) {
  std::string result;
  // Both branches have to be strings, hence the one-character std::string. With CR LF, "a\nb"
  // becomes a, CR, LF, b.
  for (const char c : text) result += c == '\n' ? line_end : std::string(1, c);
  return result;
}

// The three bytes of the UTF-8 byte order mark. They are no part of the first word, so the reader
// has to drop them before it looks up the setting.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

TEST_F(ScenarioTest, AScenarioAndADatasetSavedByNotepadReadAsAnyOther) {
  Write(kScenario);
  Scenario plain;
  std::string error;
  // The plain text is loaded first as the measure; the other forms must give the same values.
  ASSERT_TRUE(Load(&plain, &error)) << error;
  const struct {
    const char* name;
    std::string scenario;
    std::string airports;
  } cases[] = {
      {"CR LF line ends", WithLineEnds(kScenario, "\r\n"), kAirportsCsv},
      {"CR alone", WithLineEnds(kScenario, "\r"), kAirportsCsv},
      {"a byte order mark", kByteOrderMark + std::string(kScenario), kAirportsCsv},
      {"a byte order mark and CR alone", kByteOrderMark + WithLineEnds(kScenario, "\r"), kAirportsCsv},
      {"a dataset with a byte order mark and CR alone", kScenario,
       kByteOrderMark + WithLineEnds(kAirportsCsv, "\r")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.scenario);
    // Must follow Write(), which has just put the plain dataset there.
    folder_.Write("airports.csv", c.airports);
    Scenario scenario;
    ASSERT_TRUE(Load(&scenario, &error)) << error;
    EXPECT_EQ(scenario.title, plain.title);
    EXPECT_EQ(scenario.traffic_file, plain.traffic_file);
    EXPECT_EQ(scenario.clock.minute, plain.clock.minute);
    EXPECT_EQ(scenario.clock.utc_minus_local_minutes, plain.clock.utc_minus_local_minutes);
    EXPECT_EQ(scenario.airlines, plain.airlines);
    EXPECT_EQ(scenario.go_arounds, plain.go_arounds);
    EXPECT_DOUBLE_EQ(scenario.centre_mhz, plain.centre_mhz);
    EXPECT_DOUBLE_EQ(scenario.user.latitude_deg, plain.user.latitude_deg);
    ASSERT_EQ(scenario.airports.size(), plain.airports.size());
    // Shows that the dataset's columns were split properly too, the elevation being the last on
    // its line.
    EXPECT_DOUBLE_EQ(scenario.airports.at("EDDF").elevation_ft, 364.0);
  }
}

TEST_F(ScenarioTest, TheProblemsOfANotepadFileNameTheirLines) {
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"CR alone", WithLineEnds(std::string(kScenario) + "weather fog\n", "\r"),
       "13: unknown setting \"weather\""},
      {"CR alone, a blank line among them", WithLineEnds(std::string(kScenario) + "\nweather fog\n", "\r"),
       "14: unknown setting \"weather\""},
      {"a byte order mark before a bad first line",
       kByteOrderMark + std::string("weather fog\r\n") + kScenario, "1: unknown setting \"weather\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.text);
    Scenario scenario;
    std::string error;
    EXPECT_FALSE(Load(&scenario, &error));
    EXPECT_EQ(error, Name("scenario.txt") + ":" + c.expected);
  }
}

TEST_F(ScenarioTest, AnAirportWithoutAPositionAnywhereIsAProblemOfItsFlightPlanLine) {
  Write(kScenario);
  // Leaves ZZZZ without a position in either source. The message blames the flight plan line that
  // needs the airport, not the airport text.
  folder_.Write("Airports_Two.txt", "EDDM,0,0,0\n");
  Scenario scenario;
  std::string error;
  EXPECT_FALSE(Load(&scenario, &error));
  EXPECT_EQ(error, Name("Flightplans_Two.txt") +
                       ":3: airport ZZZZ has a position neither in airports.csv nor in " +
                       Name("Airports_Two.txt"));
}

TEST_F(ScenarioTest, AFlightPlanProblemComesFromTheTrafficTextReader) {
  Write(kScenario);
  folder_.Write("Flightplans_Two.txt", "AC#1,D-AIPA,100%,24HR,IFR,25:10,@09:00,240,F,100,EDDM\n");
  Scenario scenario;
  std::string error;
  EXPECT_FALSE(Load(&scenario, &error));
  // The text reader's problem, with its line and leg, comes after the path of the file.
  EXPECT_EQ(error, Name("Flightplans_Two.txt") + ":1: leg 1: \"25:10\" is not a time");
}

TEST_F(ScenarioTest, AScenarioOfItsOwnIsCompiledIntoASimulatorFolderTheReaderUses) {
  Write(kScenario);
  // A second folder keeps the compiled simulator folder apart from the scenario's texts.
  testing::TempFolder scratch;
  Scenario scenario;
  std::string folder, error;
  ASSERT_TRUE(OpenScenario(Name("scenario.txt"), scratch.path() + "/simulator", &scenario, &folder, &error))
      << error;
  EXPECT_EQ(folder, scratch.path() + "/simulator");
  // The folder mapping is shared state of the process, so it is cleared before this test sets its
  // own and again at the end.
  standin::Reset();
  ASSERT_TRUE(standin::MapFolder("C:\\FS9", folder.c_str()));
  // Monday 08:30: the first aircraft is on its way to Munich.
  const ScheduleLeg leg =
      ReadScheduleLeg("C:\\FS9\\Scenery\\World\\scenery\\traffic_Two.bgl", 32.5f, 1, 100, 1.0f);
  // The hour 32.5 is 24 + 8.5, Monday 08:30 in a week that starts on Sunday, between the 08:00
  // departure and the 09:00 arrival. Four characters are taken by length, so no terminator is
  // needed.
  EXPECT_EQ(std::string(leg.origin, 4) + " " + std::string(leg.destination, 4), "EDDF EDDM");
  EXPECT_EQ(leg.flight_number, 100);
  FILE* directory = std::fopen((folder + "/Gauges/Gantrel.dat").c_str(), "rb");
  // An expectation, not an assertion, so that the reset at the end still runs when the file is
  // missing.
  EXPECT_NE(directory, nullptr);
  if (directory) std::fclose(directory);
  standin::Reset();
}

TEST(BuiltInScenarioTest, TheDefaultScenarioReadsAndFillsItsBoard) {
  Scenario scenario;
  std::string folder, error;
  ASSERT_TRUE(OpenScenario(kBuiltInScenarioName, "", &scenario, &folder, &error)) << error;
  EXPECT_EQ(folder, BuiltInSimulatorFolder());
  // A lower bound, so the built-in plan can grow without a change here.
  EXPECT_GE(scenario.plan.aircraft.size(), 40u);
  for (const traffic::AircraftPlan& aircraft : scenario.plan.aircraft) {
    SCOPED_TRACE(aircraft.registration);
    // Only IFR aircraft must have an airline; a VFR one may go without, as D-EKAB does above.
    if (aircraft.ifr) {
      EXPECT_EQ(scenario.airlines.count(aircraft.aircraft_number), 1u);
    }
  }
}

}  // namespace
}  // namespace gantrel::sim
