// The airport selection list: what it holds, its order, its bound, and the active
// airport across a rebuild.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "tests/board/board_fixture.h"
#include "tests/board/board_text.h"

namespace gantrel::testing {
namespace {

// Checks BuildAirportList by giving the board a directory and a traffic plan, adding aircraft that
// point into the plan, rebuilding, and comparing the list as text. The state under test is the
// global g_board, with the fixture's traffic_ supplying and recording the reads. Entry 0 is the
// one for all flights and is not part of airport_count; the airports start at entry 1. An airport
// the directory does not know shows dashes in place of its names. Tests of the active airport pick
// an entry between two rebuilds, since the choice has to survive the second.
const std::string kAllFlightsLine = "----|---|All flights|-------|";

// Pads to three digits, so Code('A', 7) is "A007": for numbers up to 999 the code has the four
// characters of an ICAO code, and text order equals number order.
std::string Code(char letter, int number) {
  char code[8];
  std::snprintf(code, sizeof code, "%c%03d", letter, number);
  return code;
}

// Fixes the directory and the clock for every test, so that the leg each shuttle flies is known
// beforehand. A test that needs more airports extends a copy of the directory and installs it over
// this one.
class AirportListTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    UseDirectory(TestDirectory());
    SetMondayClock(11, 50);  // every shuttle is on its leg from its second airport home
  }

  // Picks the entry with this ICAO code from the list.
  static void PickCode(const std::string& icao) {
    for (std::int32_t i = 1; i <= g_board.airport_count; ++i) {
      if (FieldText(g_board.airports[i].icao, 4) == icao) {
        // An entry is picked by its place on a page of ten and the page's number, counted from 1:
        // entry 12 is place 2 on page 2, and entry 10 is place 0 on page 2.
        PickAirportListEntry(static_cast<std::uint32_t>(i % 10), static_cast<std::uint32_t>(i / 10 + 1));
        return;
      }
    }
    // FAIL leaves only this function; the calling test runs on with the airport that was active
    // before.
    FAIL() << icao << " is not in the list";
  }

  static std::string Title() {
    char title[kAirportTitleSize];
    ActiveAirportTitle(title, sizeof title);
    return title;
  }
};

TEST_F(AirportListTest, ListsEveryAirportOnceByCityThenIcaoWithAllFlightsFirst) {
  traffic::TrafficPlan plan;
  // Codes repeat and come in both cases, "lfpg" and "zzzz" among them, so the list has to fold
  // case before it can tell that an airport is already there.
  plan.aircraft = {
      ShuttlePlan("AAAA", "BBBB"), ShuttlePlan("BBBB", "AAAA"), ShuttlePlan("EDDF", "EGLL"),
      ShuttlePlan("lfpg", "eddf"), ShuttlePlan("EGKK", "ZZZZ"), ShuttlePlan("zzzz", "QQQQ"),
  };
  UseTraffic(plan);
  for (std::int32_t index = 1; index <= 6; ++index)
    AddAircraft(static_cast<ObjectId>(index), index, 0.0, 0.0, 0.0);
  // Aircraft 7 cannot tell its traffic file and adds nothing. Aircraft 8 names a file that the
  // plan does not have, and gives the entry "----".
  AddAircraft(7, 1, 0.0, 0.0, 0.0).traffic_file_fails = true;
  AddAircraft(8, 1, 0.0, 0.0, 0.0).traffic_file = "Scenery\\World\\scenery\\missing";
  // Values set beforehand, so that the checks at the end show a rebuild changes neither the rows
  // nor the choice of all flights.
  g_board.row_count = 3;
  g_board.active_airport = kAllFlights;

  BuildAirportList();
  EXPECT_EQ(DescribeList(), (std::vector<std::string>{
                                kAllFlightsLine,
                                "----|-|-|-|-",
                                "QQQQ|-|-|-|-",
                                "ZZZZ|-|-|-|-",
                                "AAAA|AAA|Alpha|Alpha Field|",
                                "BBBB|BBB|Bravo|Bravo Field|",
                                "EDDF|FRA|Frankfurt|Frankfurt Main|",
                                "EGKK|LGW|London|Gatwick|",
                                "EGLL|LHR|London|Heathrow|",
                                "LFPG|CDG|Paris|Charles de Gaulle|Roissy",
                            }));
  // Eight different codes from the six plans, and "----". The three without a city come first
  // because a dash sorts before letters, and among themselves they go by code.
  EXPECT_EQ(g_board.airport_count, 9);
  EXPECT_EQ(g_board.row_count, 3u);
  EXPECT_EQ(g_board.active_airport, kAllFlights);
}

// A directory airport whose city reads "All flights" claims the first place as the
// entry of all flights does; such airports come before every other airport, the one
// with the later ICAO code first, and the rest keep their order by city and code.
TEST_F(AirportListTest, AirportsOfACityCalledAllFlightsComeFirstLaterCodesBeforeEarlier) {
  dat::DirectoryData directory = TestDirectory();
  // Added in the order XAAA, XCCC, XBBB, which is neither rising nor falling, so the falling order
  // expected below cannot simply be the directory's own.
  directory.airports.push_back({"XAAA", "XAA", "All flights", "Xray One", ""});
  directory.airports.push_back({"XCCC", "XCC", "ALL FLIGHTS", "Xray Three", ""});
  directory.airports.push_back({"XBBB", "XBB", "all flights", "Xray Two", ""});
  UseDirectory(directory);
  traffic::TrafficPlan plan;
  plan.aircraft = {ShuttlePlan("EGLL", "XBBB"), ShuttlePlan("XAAA", "LFPG"), ShuttlePlan("EGKK", "XCCC"),
                   ShuttlePlan("AAAA", "EDDF")};
  UseTraffic(plan);
  for (std::int32_t index = 1; index <= 4; ++index)
    AddAircraft(static_cast<ObjectId>(index), index, 0.0, 0.0, 0.0);

  BuildAirportList();
  EXPECT_EQ(DescribeList(), (std::vector<std::string>{
                                kAllFlightsLine,
                                "XCCC|XCC|ALL FLIGHTS|Xray Three|",
                                "XBBB|XBB|all flights|Xray Two|",
                                "XAAA|XAA|All flights|Xray One|",
                                "AAAA|AAA|Alpha|Alpha Field|",
                                "EDDF|FRA|Frankfurt|Frankfurt Main|",
                                "EGKK|LGW|London|Gatwick|",
                                "EGLL|LHR|London|Heathrow|",
                                "LFPG|CDG|Paris|Charles de Gaulle|Roissy",
                            }));
}

// Cities that share their first eight characters or more, that differ only in case,
// that end where another goes on, and that are the same, ordered by city and then code.
TEST_F(AirportListTest, OrdersCitiesByEveryCharacterAndEqualCitiesByCode) {
  dat::DirectoryData directory = TestDirectory();
  // These two part at the tenth character, where a blank sorts before a hyphen. FRAM therefore
  // precedes FRAH, against the order of their codes.
  directory.airports.push_back({"FRAM", "FRM", "Frankfurt am Main", "One", ""});
  directory.airports.push_back({"FRAH", "HHN", "Frankfurt-Hahn", "Two", ""});
  // The shorter city comes first, so SFOO precedes SFBA although its code is the later one.
  directory.airports.push_back({"SFBA", "SFB", "San Francisco Bay", "Three", ""});
  directory.airports.push_back({"SFOO", "SFO", "SAN FRANCISCO", "Four", ""});
  // The same city but for case, so the code decides and SBGL comes before SBRJ.
  directory.airports.push_back({"SBRJ", "SDU", "rio de janeiro", "Five", ""});
  directory.airports.push_back({"SBGL", "GIG", "Rio de Janeiro", "Six", ""});
  directory.airports.push_back({"EBBR", "BRU", "Brussels", "Seven", ""});
  directory.airports.push_back({"EBCI", "CRL", "Brussels South", "Eight", ""});
  directory.airports.push_back({"EBAA", "BAA", "BRUSSELS", "Nine", ""});
  // These two cities differ, apart from case, only in their 31st and last character, 4 against 3.
  // A comparison that stopped earlier would call them equal and put XLNG first by its code.
  directory.airports.push_back({"XLNG", "XLN", "Abcdefghijklmnopqrstuvwxyz01234", "Ten", ""});
  directory.airports.push_back({"XLNH", "XLH", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01233", "Eleven", ""});
  UseDirectory(directory);
  traffic::TrafficPlan plan;
  plan.aircraft = {ShuttlePlan("FRAH", "SFBA"), ShuttlePlan("SBRJ", "EBCI"), ShuttlePlan("EBBR", "FRAM"),
                   ShuttlePlan("SFOO", "EBAA"), ShuttlePlan("SBGL", "XLNG"), ShuttlePlan("XLNH", "SBRJ")};
  UseTraffic(plan);
  for (std::int32_t index = 1; index <= 6; ++index)
    AddAircraft(static_cast<ObjectId>(index), index, 0.0, 0.0, 0.0);

  BuildAirportList();
  EXPECT_EQ(DescribeList(), (std::vector<std::string>{
                                kAllFlightsLine,
                                "XLNH|XLH|ABCDEFGHIJKLMNOPQRSTUVWXYZ01233|Eleven|",
                                "XLNG|XLN|Abcdefghijklmnopqrstuvwxyz01234|Ten|",
                                "EBAA|BAA|BRUSSELS|Nine|",
                                "EBBR|BRU|Brussels|Seven|",
                                "EBCI|CRL|Brussels South|Eight|",
                                "FRAM|FRM|Frankfurt am Main|One|",
                                "FRAH|HHN|Frankfurt-Hahn|Two|",
                                "SBGL|GIG|Rio de Janeiro|Six|",
                                "SBRJ|SDU|rio de janeiro|Five|",
                                "SFOO|SFO|SAN FRANCISCO|Four|",
                                "SFBA|SFB|San Francisco Bay|Three|",
                            }));
}

TEST_F(AirportListTest, ReadsEachAircraftInOrderAndLeavesOutOneWhoseReadFails) {
  traffic::TrafficPlan plan;
  plan.aircraft = {ShuttlePlan("EDDF", "EGLL")};
  UseTraffic(plan);
  // The whole sequence for one aircraft that reads well. The rounds below expect a leading part of
  // it.
  const std::vector<std::string> reads = {
      "GetObjectsInRadius 7408.0 500",
      "GetString 5 ATC FLIGHT NUMBER 5 0",
      "GetNumber 5 ENG COMBUSTION BOOL 1",
      "GetTrafficFile 5 256",
  };
  // The null entry stands for the traffic file, whose read fails through a flag on the aircraft
  // and not by a variable's name.
  const char* failing[] = {"ATC FLIGHT NUMBER", "ENG COMBUSTION", nullptr};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(failing[i] ? failing[i] : "the traffic file");
    // The same object is added anew in each round, and the test relies on that undoing the failure
    // set in the round before.
    auto& aircraft = AddAircraft(5, 1, 1.0, 0.0, 1.0, "101");
    if (failing[i]) {
      traffic_.Fail(5, failing[i]);
    } else {
      aircraft.traffic_file_fails = true;
    }
    // Forgets the calls made so far, so that only the reads of this rebuild are compared.
    traffic_.ClearCalls();
    BuildAirportList();
    // The failed read is the last one made: round 0 expects two calls, the radius search and the
    // flight number, round 1 three and round 2 all four.
    EXPECT_EQ(traffic_.calls(), std::vector<std::string>(reads.begin(), reads.begin() + i + 2));
    EXPECT_EQ(DescribeList(), std::vector<std::string>{kAllFlightsLine});
    EXPECT_EQ(g_board.airport_count, 0);
  }

  // Flight 101 with its engine running flies from EDDF to EGLL.
  AddAircraft(5, 1, 1.0, 0.0, 1.0, "101");
  traffic_.ClearCalls();
  BuildAirportList();
  EXPECT_EQ(traffic_.calls(), reads);
  EXPECT_EQ(DescribeList(), (std::vector<std::string>{kAllFlightsLine, "EDDF|FRA|Frankfurt|Frankfurt Main|",
                                                      "EGLL|LHR|London|Heathrow|"}));

  // With no aircraft left and no airport active, nothing is carried over from the list before.
  traffic_.Clear();
  BuildAirportList();
  EXPECT_EQ(DescribeList(), std::vector<std::string>{kAllFlightsLine});
  EXPECT_EQ(g_board.airport_count, 0);
}

TEST_F(AirportListTest, StopsAddingAirportsWhenOnlyTheRoomForAllFlightsIsLeft) {
  traffic::TrafficPlan plan;
  // A thousand different airports, about twice what the list takes.
  for (int i = 0; i < 500; ++i) plan.aircraft.push_back(ShuttlePlan(Code('A', i), Code('B', i)));
  UseTraffic(plan);
  for (std::int32_t index = 1; index <= 500; ++index)
    AddAircraft(static_cast<ObjectId>(index), index, 0.0, 0.0, 0.0);
  traffic_.set_record_calls(false);
  // A pattern in the info block; the byte check after the rebuild shows that filling the list to
  // its bound wrote nothing there.
  std::memset(&g_board.info, 0xA5, sizeof g_board.info);

  // Each aircraft names its B airport first, so the first 499 airports seen are
  // B000 .. B249 and A000 .. A248.
  std::vector<std::string> expected = {kAllFlightsLine};
  // None of these is in the directory, so their cities are equal and the code alone orders them:
  // every A comes before every B, though the B of each pair was seen first.
  for (int i = 0; i <= 248; ++i) expected.push_back(Code('A', i) + "|-|-|-|-");
  for (int i = 0; i <= 249; ++i) expected.push_back(Code('B', i) + "|-|-|-|-");
  BuildAirportList();
  EXPECT_EQ(g_board.airport_count, 499);
  EXPECT_EQ(DescribeList(), expected);
  const auto* info = reinterpret_cast<const unsigned char*>(&g_board.info);
  for (std::size_t i = 0; i < sizeof g_board.info; ++i) ASSERT_EQ(info[i], 0xA5) << "byte " << i;

  // An active airport stays when the list is full of others.
  PickCode("A100");
  traffic::TrafficPlan others;
  for (int i = 0; i < 500; ++i) others.aircraft.push_back(ShuttlePlan(Code('C', i), Code('D', i)));
  UseTraffic(others);
  BuildAirportList();
  EXPECT_EQ(g_board.airport_count, 499);
  // An assertion, because the value is used as an index on the next line.
  ASSERT_GE(g_board.active_airport, 1);
  EXPECT_EQ(DescribeEntry(g_board.airports[g_board.active_airport]), "A100|-|-|-|-");
  EXPECT_EQ(DescribeEntry(g_board.airports[1]), "A100|-|-|-|-");
  // The kept airport takes one of the 499 places. The other 498 go to 249 pairs, C000 to C248 at
  // entries 2 to 250 and D000 to D248 at entries 251 to 499.
  EXPECT_EQ(DescribeEntry(g_board.airports[2]), "C000|-|-|-|-");
  EXPECT_EQ(DescribeEntry(g_board.airports[499]), "D248|-|-|-|-");
}

TEST_F(AirportListTest, ARebuildKeepsTheActiveAirportByItsCode) {
  traffic::TrafficPlan plan;
  plan.aircraft = {ShuttlePlan("EDDF", "EGLL"), ShuttlePlan("AAAA", "BBBB"), ShuttlePlan("LFPG", "EGKK")};
  UseTraffic(plan);
  // Only the first plan has an aircraft so far; the other two routes join later, when aircraft 2
  // and 3 are added.
  AddAircraft(1, 1, 0.0, 0.0, 0.0);
  BuildAirportList();
  ASSERT_EQ(DescribeList(), (std::vector<std::string>{kAllFlightsLine, "EDDF|FRA|Frankfurt|Frankfurt Main|",
                                                      "EGLL|LHR|London|Heathrow|"}));
  PickCode("EGLL");
  EXPECT_EQ(g_board.active_airport, 2);
  EXPECT_EQ(Title(), "LHR London, Heathrow");

  // Airports that sort before London move it down the list; the board stays on it.
  AddAircraft(2, 2, 0.0, 0.0, 0.0);
  BuildAirportList();
  EXPECT_EQ(g_board.airport_count, 4);
  // Alpha, Bravo and Frankfurt now stand before London, so the index moves from 2 to 4 while the
  // title stays. An index merely kept would have pointed at Bravo.
  EXPECT_EQ(g_board.active_airport, 4);
  EXPECT_EQ(Title(), "LHR London, Heathrow");

  // No aircraft names it any more: it stays in the list, and the board on it.
  traffic_.Remove(1);
  AddAircraft(3, 3, 0.0, 0.0, 0.0);
  BuildAirportList();
  EXPECT_EQ(DescribeList(), (std::vector<std::string>{
                                kAllFlightsLine,
                                "AAAA|AAA|Alpha|Alpha Field|",
                                "BBBB|BBB|Bravo|Bravo Field|",
                                "EGKK|LGW|London|Gatwick|",
                                "EGLL|LHR|London|Heathrow|",
                                "LFPG|CDG|Paris|Charles de Gaulle|Roissy",
                            }));
  // The number is the same as before only because EDDF left the list and EGKK came in ahead of
  // EGLL.
  EXPECT_EQ(g_board.active_airport, 4);
  EXPECT_EQ(Title(), "LHR London, Heathrow");

  // All flights stays all flights.
  PickAirportListEntry(0, 1);
  EXPECT_EQ(g_board.active_airport, kAllFlights);
  BuildAirportList();
  EXPECT_EQ(g_board.active_airport, kAllFlights);
  EXPECT_EQ(Title(), "All flights");
}

TEST_F(AirportListTest, TheBoardConstructedAtLoadHasTheDirectoryAndNoList) {
  // The counts are those of the test directory that SetUp installed: its six airports are the ones
  // with names in the lists above.
  EXPECT_EQ(g_board.directory.airline_count, 2);
  EXPECT_EQ(g_board.directory.airport_count, 6);
  EXPECT_NE(g_board.directory.airports, nullptr);
  EXPECT_EQ(g_board.row_count, 0u);
  EXPECT_EQ(g_board.airport_count, 0);
  EXPECT_EQ(g_board.active_airport, kAllFlights);
  EXPECT_EQ(DescribeList(), std::vector<std::string>{kAllFlightsLine});
  DestroyBoard();
  // Destroying the board has to clear the pointers and the count together, so that nothing still
  // refers to the released directory.
  EXPECT_EQ(g_board.directory.airports, nullptr);
  EXPECT_EQ(g_board.directory.airlines, nullptr);
  EXPECT_EQ(g_board.directory.airport_count, 0);
  // Puts a constructed board back, so that whatever runs after this test does not meet a destroyed
  // one.
  ConstructBoard();
}

}  // namespace
}  // namespace gantrel::testing
