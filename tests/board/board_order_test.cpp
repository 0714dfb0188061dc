// The order of the rows in each mode, the page count in each view, the order of the
// airport list, the title of the active airport and picking a line of the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "tests/board/board_fixture.h"

namespace gantrel::testing {
namespace {

// One wanted row, cut down to what the ordering looks at: the two times and the flight text.
// PutRows turns it into a full FlightRow. The text is a borrowed pointer, so it must outlive the
// call; the tests pass string literals.
struct RowTimes {
  float departure;
  float arrival;
  const char* flight_text;
};

// Fills the board directly, with no traffic or refresh behind it, replacing whatever rows were
// there. There is no bounds check, so the caller must stay within the capacity of g_board.rows.
void PutRows(const std::vector<RowTimes>& wanted_rows) {
  g_board.row_count = 0;
  for (const RowTimes& wanted : wanted_rows) {
    FlightRow& row = g_board.rows[g_board.row_count++];
    // Clearing the whole row first leaves no bytes of an earlier case behind the text or in unset
    // fields, which the byte-for-byte comparison of rows further down depends on.
    std::memset(&row, 0, sizeof row);
    row.scheduled_departure = wanted.departure;
    row.scheduled_arrival = wanted.arrival;
    FormatText(row.flight_text, sizeof row.flight_text, "%s", wanted.flight_text);
  }
}

// Copies the texts in their present order, so the result stays valid when the rows are sorted or
// replaced later.
std::vector<std::string> FlightTexts() {
  std::vector<std::string> texts;
  for (std::uint32_t i = 0; i < g_board.row_count; ++i) texts.emplace_back(g_board.rows[i].flight_text);
  return texts;
}

// Builds a list entry whose codes fill their fields without a terminator: "EGLL" takes all four
// bytes. A shorter code such as "ZZ" leaves the zeros of the initialised entry after it. Longer
// codes are cut, never written past the field.
AirportRecord Entry(const char* icao, const char* iata, const char* city, const char* name) {
  AirportRecord entry{};
  std::memcpy(entry.icao, icao, std::strlen(icao) < 4 ? std::strlen(icao) : 4);
  std::memcpy(entry.iata, iata, std::strlen(iata) < 3 ? std::strlen(iata) : 3);
  FormatText(entry.city, sizeof entry.city, "%s", city);
  FormatText(entry.airport_name, sizeof entry.airport_name, "%s", name);
  return entry;
}

using BoardOrderTest = BoardTest;

// Each case gives rows in a wrong order and the flight texts in the right one. The time a mode
// ignores is set to mislead: the departure at 204.0 comes last although its arrival, 30.0, is the
// earliest. In the VFR case, equal times leave the order to the characters: space, then dash, then
// letters.
TEST_F(BoardOrderTest, RowsSortByTheModesTimeThenByFlightTextWithoutRegardToCase) {
  const struct {
    const char* name;
    BoardMode mode;
    std::vector<RowTimes> rows;
    std::vector<std::string> order;
  } cases[] = {
      {"departures at the same time",
       ModeDepartures,
       {{36.0f, 39.0f, "XY  100"}, {36.0f, 38.0f, "AB  200"}},
       {"AB  200", "XY  100"}},
      {"departures by time first",
       ModeDepartures,
       {{40.0f, 41.0f, "AB  100"}, {36.0f, 50.0f, "XY  200"}, {204.0f, 30.0f, "AA    1"}},
       {"XY  200", "AB  100", "AA    1"}},
      {"arrivals by time alone",
       ModeArrivals,
       {{30.0f, 39.0f, "AB  100"}, {40.0f, 38.0f, "XY  200"}},
       {"XY  200", "AB  100"}},
      {"arrivals at the same time",
       ModeArrivals,
       {{30.0f, 39.0f, "lh  100"}, {40.0f, 39.0f, "BA  200"}},
       {"BA  200", "lh  100"}},
      {"parked by departure",
       ModeParked,
       {{50.0f, 1.0f, "AB  100"}, {40.0f, 2.0f, "XY  200"}},
       {"XY  200", "AB  100"}},
      {"en route by flight text alone",
       ModeEnRoute,
       {{10.0f, 11.0f, "ba    1"}, {20.0f, 21.0f, "AB    2"}, {30.0f, 31.0f, "Ab    1"}},
       {"Ab    1", "AB    2", "ba    1"}},
      {"VFR rows among airlines",
       ModeDepartures,
       {{36.0f, 39.0f, "LH  400"}, {36.0f, 37.0f, "  VFR"}, {36.0f, 37.0f, "--   12"}},
       {"  VFR", "--   12", "LH  400"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode has to be set before sorting, because SortRows takes no argument and picks its time
    // from the board's state.
    g_board_state.mode = c.mode;
    PutRows(c.rows);
    SortRows();
    EXPECT_EQ(FlightTexts(), c.order);
  }
}

// Rows with the same time and flight texts that differ only in case compare equal;
// they keep the order in which they were added, and every other pair comes out in
// CompareRows order: 300 rows with few times and few flight texts, every row whole
// afterwards, as a stable sort of the rows themselves puts them. Some texts are alike
// in their first eight characters and differ after them, or end there; some hold the
// characters either side of the letters, or bytes above 127; times include -0 and 0.
TEST_F(BoardOrderTest, RowsComeOutAsAStableSortOfTheRowsThemselvesPutsThem) {
  // -0.0 and 0.0 are equal as numbers but differ in their bits, so a sort that used the raw bits
  // as its key would part rows that compare equal.
  const float times[] = {36.0f, 36.5f, 40.0f, -0.0f, 0.0f, -2.5f, 1e30f};
  constexpr std::uint32_t kTimes = sizeof times / sizeof times[0];
  // '@' and '`', '[' and '{', and the bytes C4 and E4 are each 0x20 apart, like a capital and its
  // small letter, so folding case by that bit alone would wrongly match them. The literals with
  // high bytes are split because a hex escape would otherwise swallow the B or b that follows.
  const char* const texts[] = {"ab  100",  "AB  100",   "Ab  100",   "XY  7",     "  VFR",
                               "AB 16383", "ab 16383",  "ab 16383b", "AB 16383A", "ab 16383a",
                               "ab 1638",  "AB 16383B", "",          "AB 1638_",  "AB 1638~",
                               "AB@ 100",  "AB[ 100",   "ab` 100",   "ab{ 100",   "\xC4" "B  100",
                               "\xE4" "b  100", "aZ",       "Az",        "A",         "ab 1738"};
  constexpr std::uint32_t kTexts = sizeof texts / sizeof texts[0];
  for (BoardMode mode : {ModeArrivals, ModeDepartures, ModeEnRoute, ModeParked}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    g_board_state.mode = mode;
    std::vector<RowTimes> wanted;
    for (std::uint32_t i = 0; i < 300; ++i) {
      // The steps 5 and 11 share no factor with the 7 times and 25 texts, so arrival and text
      // pairs repeat only after 175 rows. Rows 0 and 175 both get arrival 36.0 and "ab  100", and
      // such ties are what test stability.
      wanted.push_back({times[(i * 7) % kTimes], times[(i * 5) % kTimes], texts[(i * 11) % kTexts]});
    }
    PutRows(wanted);
    for (std::uint32_t i = 0; i < g_board.row_count; ++i) {
      // The id and the level number the rows by their starting place, so two rows that compare
      // equal can still be told apart after the sort.
      g_board.rows[i].object_id = i + 1;
      g_board.rows[i].cruise_level = 1000 + i;
      // What follows a text's end counts for nothing, whatever it holds.
      char* text = g_board.rows[i].flight_text;
      if (i % 5 == 0) {
        // Starting one past the terminator keeps the text itself unchanged: "A" keeps its zero at
        // index 1 and gets Q from index 2 on.
        for (std::size_t at = std::strlen(text) + 1; at < kFlightTextSize; ++at) text[at] = 'Q';
      }
    }
    // The copy must be taken before SortRows reorders the board in place, since both sorts have to
    // start from the same order.
    std::vector<FlightRow> expected(g_board.rows, g_board.rows + g_board.row_count);
    // Only a negative result counts as less. Accepting 0 as well would break the strict ordering
    // that std::stable_sort requires and lose the order of ties.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const FlightRow& a, const FlightRow& b) { return CompareRows(a, b) < 0; });
    SortRows();
    ASSERT_EQ(g_board.row_count, expected.size());
    for (std::uint32_t i = 0; i < g_board.row_count; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      EXPECT_EQ(g_board.rows[i].object_id, expected[i].object_id);
      // Compares every byte, including the Q filling behind the texts, so a row put together from
      // parts of two others is caught even when its id is right.
      EXPECT_EQ(std::memcmp(&g_board.rows[i], &expected[i], sizeof(FlightRow)), 0);
    }
  }
}

// The results are exactly 1 and -1, not just a sign. The times 36.5 and 36.0 differ by half, which
// would vanish if the difference were cut to a whole number. The later time wins over the text,
// although "AA" sorts before "ZZ".
TEST_F(BoardOrderTest, CompareRowsGivesOneForALaterTimeAndMinusOneForAnEarlierOne) {
  g_board_state.mode = ModeDepartures;
  PutRows({{36.0f, 0.0f, "ZZ    1"}, {36.5f, 0.0f, "AA    1"}, {36.0f, 0.0f, "zz    1"}});
  EXPECT_EQ(CompareRows(g_board.rows[1], g_board.rows[0]), 1);
  EXPECT_EQ(CompareRows(g_board.rows[0], g_board.rows[1]), -1);
  EXPECT_EQ(CompareRows(g_board.rows[0], g_board.rows[2]), 0);
}

// The airport list has one line more than its airports, for All flights: 9 airports make 10 lines
// and one page, 10 make 11 lines and two. The other views count rows, and an empty board still has
// one page. Only the counters are set here.
TEST_F(BoardOrderTest, PageCountCountsTheEntriesOfTheViewInPagesOfTen) {
  const struct {
    View view;
    std::uint32_t rows;
    std::int32_t airports;
    std::uint32_t pages;
  } cases[] = {
      {ViewBoard, 0, 30, 1},           {ViewBoard, 1, 0, 1},         {ViewBoard, 10, 0, 1},
      {ViewBoard, 11, 0, 2},           {ViewBoard, 500, 0, 50},      {ViewFlightInfo, 21, 0, 3},
      {ViewAirportSelect, 40, 0, 1},   {ViewAirportSelect, 0, 9, 1}, {ViewAirportSelect, 0, 10, 2},
      {ViewAirportSelect, 0, 499, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("view " + std::to_string(c.view) + ", " + std::to_string(c.rows) + " rows, " +
                 std::to_string(c.airports) + " airports");
    g_board_state.view = c.view;
    g_board.row_count = c.rows;
    g_board.airport_count = c.airports;
    EXPECT_EQ(PageCount(), c.pages);
  }
}

// The underscore case fixes the direction of folding: '_' lies between the capitals and the small
// letters in ASCII, so "_Base" precedes "Amsterdam" only when letters are folded to lower case.
TEST_F(BoardOrderTest, ListEntriesGoAllFlightsFirstThenByCityThenByIcao) {
  const AirportRecord all = Entry("----", "---", "All flights", "-------");
  const AirportRecord shouted = Entry("ZZZZ", "ZZZ", "ALL FLIGHTS", "-");
  const AirportRecord heathrow = Entry("EGLL", "LHR", "London", "Heathrow");
  const AirportRecord gatwick = Entry("EGKK", "LGW", "london", "Gatwick");
  const AirportRecord paris = Entry("LFPG", "CDG", "Paris", "Charles de Gaulle");
  const AirportRecord amsterdam = Entry("EHAM", "AMS", "Amsterdam", "Schiphol");
  const AirportRecord lowercase = Entry("aaaa", "-", "-", "-");
  const AirportRecord underscore = Entry("BBBB", "BBB", "_Base", "Base");
  // The table holds references, so the records above must be named locals that live as long as it
  // does.
  const struct {
    const char* name;
    const AirportRecord& a;
    const AirportRecord& b;
    int sign;
  } cases[] = {
      {"All flights before any city", all, amsterdam, -1},
      {"any city after All flights", amsterdam, all, 1},
      {"All flights in capitals", shouted, amsterdam, -1},
      {"by city", amsterdam, paris, -1},
      {"by city without regard to case", gatwick, paris, -1},
      {"the same city by ICAO", gatwick, heathrow, -1},
      {"the same city by ICAO, turned", heathrow, gatwick, 1},
      {"an entry and itself", paris, paris, 0},
      {"letters folded to lower case: the underscore first", underscore, amsterdam, -1},
      {"a missing code's dash city before letters", lowercase, amsterdam, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int order = CompareListEntries(&c.a, &c.b);
    // Reduces the result to -1, 0 or 1, since the comparison promises no more than a sign here.
    EXPECT_EQ((order > 0) - (order < 0), c.sign);
  }
}

// A full title is 42 characters: a three-letter code, a space, 18 of the city, a comma and space,
// and 18 of the name. A name that opens with its city stands alone, padded to 38. A dash as IATA
// code gives way to the ICAO code, and a city or name of one character drops both texts.
TEST_F(BoardOrderTest, TheTitleNamesTheActiveAirportInOneOfItsForms) {
  const struct {
    const char* name;
    AirportRecord entry;
    std::string title;
  } cases[] = {
      {"an airport named after its city", Entry("EDDF", "FRA", "Frankfurt", "Frankfurt Main"),
       "FRA Frankfurt Main" + std::string(38 - 14, ' ')},
      {"the city in another case", Entry("EDDF", "FRA", "FRANKFURT", "Frankfurt Main"),
       "FRA Frankfurt Main" + std::string(38 - 14, ' ')},
      {"an airport with a name of its own", Entry("LFPG", "CDG", "Paris", "Charles de Gaulle"),
       "CDG Paris, Charles de Gaulle"},
      {"a code missing from the directory", Entry("ZZZZ", "-", "-", "-"), "ZZZZ"},
      {"a short code missing from the directory", Entry("ZZ", "-", "Somewhere", "Airfield"),
       "ZZ Somewhere, Airfield"},
      {"long texts cut to 18 characters each",
       Entry("YSSY", "SYD", "Sydney New South Wales", "Kingsford Smith International"),
       "SYD Sydney New South W, Kingsford Smith In"},
      {"a name shorter than its city", Entry("LFPO", "ORY", "Paris Orly", "Paris"), "ORY Paris Orly, Paris"},
      {"a one-letter city", Entry("EKVG", "FAE", "V", "Vagar"), "FAE"},
      {"a one-letter name", Entry("EKVG", "FAE", "Vagar", "V"), "FAE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The entry goes into slot 1 because slot 0 belongs to All flights.
    g_board.airports[1] = c.entry;
    g_board.airport_count = 1;
    g_board.active_airport = 1;
    char title[kAirportTitleSize];
    ActiveAirportTitle(title, sizeof title);
    EXPECT_EQ(std::string(title), c.title);
  }
  // Slot 1 still holds the last case's airport, so this also shows that its text is not used once
  // All flights is active.
  g_board.active_airport = kAllFlights;
  char title[kAirportTitleSize];
  ActiveAirportTitle(title, sizeof title);
  EXPECT_STREQ(title, "All flights");
}

TEST_F(BoardOrderTest, PickingALineSetsTheActiveAirportAndAlwaysRefreshes) {
  const struct {
    const char* name;
    std::int32_t airports;
    std::uint32_t line, page;
    std::int32_t active_before;
    std::int32_t active_after;
    View view_after;
    std::uint32_t page_after;
  } cases[] = {
      {"an airport on page 1", 13, 4, 1, kAllFlights, 4, ViewBoard, 1},
      {"line 3 of page 2 with 13 airports", 13, 3, 2, kAllFlights, 13, ViewBoard, 1},
      {"line 3 of page 2 with 12 airports", 12, 3, 2, 5, 5, ViewAirportSelect, 2},
      {"All flights", 13, 0, 1, 5, kAllFlights, ViewBoard, 1},
      {"All flights of an empty list", 0, 0, 1, 5, kAllFlights, ViewAirportSelect, 1},
      {"an empty line of an empty list", 0, 4, 1, kAllFlights, kAllFlights, ViewAirportSelect, 1},
      {"the last entry", 499, 9, 50, kAllFlights, 499, ViewBoard, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board.airport_count = c.airports;
    g_board.active_airport = c.active_before;
    g_board_state.view = ViewAirportSelect;
    g_board_state.page = c.page;
    // Forgets the calls of earlier cases, so that the check at the end sees this pick's refresh
    // alone. No aircraft were added, so one radius query is all a refresh asks.
    traffic_.ClearCalls();
    PickAirportListEntry(c.line, c.page);
    EXPECT_EQ(g_board.active_airport, c.active_after);
    EXPECT_EQ(g_board_state.view, c.view_after);
    EXPECT_EQ(g_board_state.page, c.page_after);
    EXPECT_EQ(traffic_.calls(), std::vector<std::string>{"GetObjectsInRadius 7408.0 500"});
  }
}

}  // namespace
}  // namespace gantrel::testing
