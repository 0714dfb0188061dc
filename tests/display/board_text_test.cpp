// The board gauge's texts: board lines in every layout, the airport list, the header,
// the title, the range and page indicator and the clock.
#include "display/board_text.h"

#include <gtest/gtest.h>

#include <string>

#include "display_fixture.h"

namespace gantrel::testing {
namespace {

// The aircraft behind the row under test. kOther is an id no row here has; selecting it leaves the
// line without a marker.
constexpr ObjectId kSpeedbird = 4175;
constexpr ObjectId kOther = 4200;

constexpr char kEnRouteHeader[] = " From   To     Dep      Arr      Flight     Status          In";
constexpr char kDeparturesHeader[] = " Departure to               Flight    Time     Status       In";
constexpr char kArrivalsHeader[] = " Arrival from               Flight    Time     Status       In";

class BoardTextTest : public DisplayTest {
 protected:
  // Live values of kSpeedbird that make each status rule give one text: at cruise
  // level 350 ("Cruise"), at the gate before pushback ("Boarding", "At gate") and
  // rolling out with engines running ("Landed").
  enum LiveState { Cruising, AtGate, RollingOut };
  // Sets only the values that differ from those AddAircraft gives, so the caller has to clear the
  // traffic between cases; otherwise a value such as "SIM ON GROUND" from one state would stay on
  // in the next.
  void SetLive(LiveState state) {
    AddAircraft(kSpeedbird);
    switch (state) {
      case Cruising:
        traffic_.SetNumber(kSpeedbird, "INDICATED ALTITUDE", 35000.0);
        // 35000 feet is level 350 in hundreds of feet, the cruise level given to the rows, so the
        // aircraft counts as having reached it.
        break;
      case AtGate:
        traffic_.SetNumber(kSpeedbird, "SIM ON GROUND", 1.0);
        traffic_.SetNumber(kSpeedbird, "PUSHBACK STATE", 1.0);
        break;
      case RollingOut:
        traffic_.SetNumber(kSpeedbird, "SIM ON GROUND", 1.0);
        traffic_.SetNumber(kSpeedbird, "ENG COMBUSTION", 1.0);
        break;
    }
  }

  std::string Header() {
    // As wide as a full board line, so neither the header nor the comparison is affected by a cut.
    ElementUnderTest element(62);
    UpdateHeaderText(element.get());
    return element.text();
  }
};

// An active airport of -1 stands for all flights and gives the en-route layout in each mode, while
// the status column still follows the mode. With an airport active, departures and parked show the
// destination and the departure time, and arrivals the origin and the arrival time.
TEST_F(BoardTextTest, RowLinesAndHeaderFollowTheLayoutOfTheModeAndTheActiveAirport) {
  const struct {
    const char* name;
    BoardMode mode;
    bool all_flights;
    bool selected;
    LiveState live;
    RowTexts texts;
    const char* header;
    const char* line;
  } cases[] = {
      {"en route, arrival on Monday, cruising", ModeEnRoute, false, false, Cruising, kLondonNewYork,
       kEnRouteHeader, " LHR    JFK    08:05    16:35 Mo BA  175    Cruise          ->"},
      {"departures, the selected aircraft, boarding", ModeDepartures, false, true, AtGate, kLondonNewYork,
       kDeparturesHeader, "*JFK New York               BA  175   08:05    Boarding     ->"},
      {"arrivals, landed: the time without its weekday", ModeArrivals, false, false, RollingOut,
       kLondonNewYork, kArrivalsHeader, " LHR London                 BA  175   16:35    Landed       ->"},
      {"parked: no status rule", ModeParked, false, false, RollingOut, kLondonNewYork, kDeparturesHeader,
       " JFK New York               BA  175   08:05                 ->"},
      {"all flights in arrivals: en-route layout, arrival status", ModeArrivals, true, false, RollingOut,
       kLondonNewYork, kEnRouteHeader, " LHR    JFK    08:05    16:35 Mo BA  175    Landed          ->"},
      {"all flights in departures", ModeDepartures, true, true, AtGate, kLondonNewYork, kEnRouteHeader,
       "*LHR    JFK    08:05    16:35 Mo BA  175    Boarding        ->"},
      {"all flights parked", ModeParked, true, false, RollingOut, kLondonNewYork, kEnRouteHeader,
       " LHR    JFK    08:05    16:35 Mo BA  175                    ->"},
      {"en route, airports missing from the directory",
       ModeEnRoute,
       false,
       false,
       Cruising,
       {"EGLL", "KJFK", "08:05   ", "16:35 Mo", "BA  175", "British Airways", "SPEEDBIRD"},
       kEnRouteHeader,
       " EGLL   KJFK   08:05    16:35 Mo BA  175    Cruise          ->"},
      {"en route, a short origin label moves the line left",
       ModeEnRoute,
       false,
       false,
       Cruising,
       {"EGL", "KJFK", "08:05   ", "16:35 Mo", "  VFR", "", ""},
       kEnRouteHeader,
       " EGL   KJFK   08:05    16:35 Mo   VFR      Cruise          ->"},
      {"departures, VFR, airport missing from the directory",
       ModeDepartures,
       false,
       false,
       AtGate,
       {"EGLL", "EGKB", "23:59 Sa", "00:31   ", "  VFR", "", ""},
       kDeparturesHeader,
       " EGKB                         VFR     23:59 Sa Preparing    ->"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board.row_count = 0;
    traffic_.Clear();
    g_board_state.mode = c.mode;
    // Index 1 is the entry filled in below; entry 0 belongs to the "All flights" line of the
    // airport list.
    g_board.active_airport = c.all_flights ? -1 : 1;
    g_board.airport_count = 1;
    g_board.airports[1] = MakeListEntry("EGLL", "LHR", "London", "London Heathrow");
    g_board_state.selected_id = c.selected ? kSpeedbird : kOther;
    SetLive(c.live);
    // The row's phase is a climb in each case, yet the cruising cases expect "Cruise": at the
    // cruise level the altitude decides before the phase does.
    AddRow(MakeRow(c.texts, kSpeedbird, 350, PhaseClimb));
    EXPECT_EQ(Line(0, 1), c.line);
    EXPECT_EQ(Header(), c.header);
    // One row fills one line, and the rest of the page has to be empty rather than padded with
    // spaces.
    for (std::uint32_t line = 1; line < LINES_PER_PAGE; ++line) EXPECT_EQ(Line(line, 1), "") << line;
  }
}

// The altitude of 20000 feet is below the row's cruise level of 350, so the en-route status falls
// back on the phase. The same line layout is expected for all three modes because the test leaves
// the active airport as the fixture set it; only the status column differs.
TEST_F(BoardTextTest, StatusColumnFollowsTheRuleOfTheMode) {
  const struct {
    const char* name;
    BoardMode mode;
    std::int32_t phase;
    double altitude_ft;
    const char* status;
  } cases[] = {
      {"en route, climbing below the cruise level", ModeEnRoute, PhaseClimb, 20000.0, "Climb"},
      {"en route, descending", ModeEnRoute, PhaseDescend, 20000.0, "Descend"},
      {"en route, no phase", ModeEnRoute, PhaseNone, 20000.0, ""},
      {"departures: airborne", ModeDepartures, PhaseNone, 0.0, "Departed"},
      {"arrivals: airborne, gear up, high", ModeArrivals, PhaseNone, 0.0, "On approach"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board.row_count = 0;
    traffic_.Clear();
    AddAircraft(kSpeedbird);
    traffic_.SetNumber(kSpeedbird, "INDICATED ALTITUDE", c.altitude_ft);
    traffic_.SetNumber(kSpeedbird, "PLANE ALT ABOVE GROUND", 3000.0);
    g_board_state.mode = c.mode;
    AddRow(MakeRow(kLondonNewYork, kSpeedbird, 350, c.phase));
    char expected[kBoardLineSize];
    // The status is padded to 11 characters with five spaces behind it, so an empty status still
    // leaves the arrow in the same column.
    FormatText(expected, sizeof expected, " LHR    JFK    08:05    16:35 Mo BA  175    %-11.11s     ->",
               c.status);
    EXPECT_EQ(Line(0, 1), expected);
  }
}

TEST_F(BoardTextTest, LineNOfPagePShowsRowTenTimesPMinusOnePlusN) {
  const struct {
    std::uint32_t rows;
    std::uint32_t line;
    std::uint32_t page;
    int row;  // -1 for an empty line
  } cases[] = {
      {14, 3, 2, 13}, {12, 3, 2, -1}, {14, 0, 1, 0},  {14, 9, 1, 9},     {11, 0, 2, 10},
      {10, 0, 2, -1}, {0, 0, 1, -1},  {14, 0, 0, -1}, {500, 9, 50, 499}, {500, 0, 51, -1},
  };
  // Parked mode has no status rule, so the lines depend on the rows alone and no live values are
  // needed.
  g_board_state.mode = ModeParked;
  g_board.active_airport = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows << " rows, line " << c.line << " of page " << c.page);
    g_board.row_count = 0;
    for (std::uint32_t i = 0; i < c.rows; ++i) {
      // The text fills the buffer exactly: "BA ", four places for the number and the terminator.
      // The number is the row's index, so the line found tells which row was shown.
      char flight[8];
      FormatText(flight, sizeof flight, "BA %4u", i);
      AddRow(MakeRow({"LHR London", "JFK New York", "08:05   ", "16:35 Mo", flight, "", ""}, 100 + i));
    }
    std::string expected;
    if (c.row >= 0) {
      char line[kBoardLineSize];
      FormatText(line, sizeof line, " JFK New York               BA %4d   08:05                 ->", c.row);
      expected = line;
    }
    EXPECT_EQ(Line(c.line, c.page), expected);
  }
}

// Selects the first and last line of page 1, the first of page 2 and the last row of all, and
// looks at all three pages each time, so a marker placed by line number instead of aircraft would
// appear on a second page.
TEST_F(BoardTextTest, OnlyTheSelectedAircraftsLineCarriesTheMarkerOnWhicheverPage) {
  g_board_state.mode = ModeParked;
  g_board.active_airport = 0;
  for (std::uint32_t i = 0; i < 25; ++i) AddRow(MakeRow(kLondonNewYork, 100 + i));
  for (const std::uint32_t selected : {0u, 9u, 10u, 24u}) {
    SCOPED_TRACE(selected);
    g_board_state.selected_id = 100 + selected;
    for (std::uint32_t page = 1; page <= 3; ++page) {
      for (std::uint32_t line = 0; line < LINES_PER_PAGE; ++line) {
        const std::uint32_t row = (page - 1) * 10 + line;
        // 25 rows fill two pages and half of the third; the lines after row 24 have nothing to
        // compare.
        if (row >= 25) continue;
        const std::string text = Line(line, page);
        const std::string marker(1, row == selected ? '*' : ' ');
        EXPECT_EQ(text, marker + "JFK New York               BA  175   08:05                 ->")
            << "row " << row;
      }
    }
  }
}

TEST_F(BoardTextTest, AirportListLinesShowEntriesWhileTheListHoldsAnAirport) {
  g_board_state.view = ViewAirportSelect;
  // Entry 0 is the "All flights" line and isn't included in airport_count. With a count of 0 even
  // this entry stays hidden.
  g_board.airports[0] = MakeListEntry("----", "---", "All flights", "-------");
  g_board.airport_count = 0;
  for (std::uint32_t line = 0; line < LINES_PER_PAGE; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Line(line, 1), "");
  }

  g_board.airports[1] = MakeListEntry("EGLL", "LHR", "London", "London Heathrow");
  g_board.airports[2] = MakeListEntry("----", "-", "-", "-");
  g_board.airports[3] =
      MakeListEntry("LFPG", "CDG", "Paris of the very long city names", "Charles de Gaulle International");
  // Fills up to index 13, whose entry the next line replaces, so the last line of the list can be
  // told from its neighbours.
  for (int i = 4; i <= 13; ++i) g_board.airports[i] = MakeListEntry("KJFK", "JFK", "New York", "Kennedy");
  g_board.airports[13] = MakeListEntry("kbos", "BOS", "Boston", "Logan");
  g_board.airport_count = 13;
  const struct {
    std::uint32_t line;
    std::uint32_t page;
    const char* text;
  } cases[] = {
      {0, 1, " All flights            -------                ---  ----"},
      {1, 1, " London                 London Heathrow        LHR  EGLL"},
      {2, 1, " -                      -                      -    ----"},
      {3, 1, " Paris of the very long Charles de Gaulle Inte CDG  LFPG"},
      {3, 2, " Boston                 Logan                  BOS  kbos"},
      {4, 2, ""},
      {0, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << " of page " << c.page);
    EXPECT_EQ(Line(c.line, c.page), c.text);
  }
}

TEST_F(BoardTextTest, HeaderAndTitleOfEachView) {
  const struct {
    View view;
    BoardMode mode;
    const char* title;
    const char* header;
  } cases[] = {
      {ViewAirportSelect, ModeArrivals, "Select active airport",
       " City                   Airport                IATA ICAO"},
      {ViewFlightInfo, ModeEnRoute, "Flight information",
       " ------------------------------------------------------------"},
      {ViewBoard, ModeDepartures, "All flights", kEnRouteHeader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    g_board_state.view = c.view;
    g_board_state.mode = c.mode;
    ElementUnderTest title(43);
    ElementUnderTest header(62);
    // The callbacks return the element's own number unchanged and deliver their result through its
    // text. 3.25 is the number ElementUnderTest holds when a test gives no other.
    EXPECT_EQ(UpdateTitleText(title.get()), 3.25);
    EXPECT_EQ(UpdateHeaderText(header.get()), 3.25);
    EXPECT_EQ(title.text(), c.title);
    EXPECT_EQ(header.text(), c.header);
  }
}

// The title is put together from the active list entry as IATA code, city and airport name, and
// the mode plays no part in it.
TEST_F(BoardTextTest, TitleShowsTheActiveAirportsTitleOnTheBoard) {
  g_board.airport_count = 1;
  g_board.airports[1] = MakeListEntry("LFPG", "CDG", "Paris", "Charles de Gaulle");
  g_board.active_airport = 1;
  for (const BoardMode mode : {ModeArrivals, ModeDepartures, ModeEnRoute, ModeParked}) {
    SCOPED_TRACE(mode);
    g_board_state.mode = mode;
    ElementUnderTest title(43);
    UpdateTitleText(title.get());
    EXPECT_EQ(title.text(), "CDG Paris, Charles de Gaulle");
  }
}

// Ten lines make a page and there is at least one page: 0 and 10 rows give 1, 11 rows give 2. On
// the airport list the "All flights" line counts too, so 10 airports need two pages. Flight
// information has one page whatever the counts, and the board ignores the number of airports.
TEST_F(BoardTextTest, RangeAndPageIndicatorIsRightAlignedInThirteen) {
  const struct {
    std::uint32_t range_nm;
    std::uint32_t page;
    std::uint32_t rows;
    View view;
    std::int32_t airports;
    const char* text;
  } cases[] = {
      {4, 1, 0, ViewBoard, 0, "    4 nm  1/1"},           {128, 10, 120, ViewBoard, 0, "128 nm  10/12"},
      {1, 2, 11, ViewBoard, 0, "    1 nm  2/2"},          {16, 1, 10, ViewBoard, 30, "   16 nm  1/1"},
      {64, 1, 0, ViewAirportSelect, 10, "   64 nm  1/2"}, {64, 1, 0, ViewFlightInfo, 10, "   64 nm  1/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    g_board_state.range_nm = c.range_nm;
    g_board_state.page = c.page;
    g_board_state.view = c.view;
    g_board.row_count = c.rows;
    g_board.airport_count = c.airports;
    ElementUnderTest element(13);
    EXPECT_EQ(UpdateRangePageText(element.get()), 3.25);
    EXPECT_EQ(element.text(), c.text);
  }
}

// Drives the clock text from values stored in the fixture's server, which also counts the blocks
// and reads it serves.
class ClockTest : public DisplayTest {
 protected:
  std::string Clock() {
    // 19 characters is the length of the longest text expected below, "Tue 255:255 GMT+546".
    ElementUnderTest element(19);
    EXPECT_EQ(UpdateClockText(element.get()), 3.25);
    return element.text();
  }
  // The offset is UTC minus local time in minutes, so its sign is the reverse of the one
  // displayed: -60 is shown as GMT+1 and 300 as GMT-5.
  void SetLocalClock(std::int16_t year, std::int16_t day, std::uint8_t hour, std::uint8_t minute,
                     std::int16_t utc_minus_local_minutes) {
    server_.StoreI16(0x240, year);
    server_.StoreI16(0x23E, day);
    server_.StoreU8(0x238, hour);
    server_.StoreU8(0x239, minute);
    server_.StoreI16(0x246, utc_minus_local_minutes);
    // UTC time the clock must not show.
    server_.StoreU8(0x23B, 17);
    // Differs from the local times used by the tests, so a clock that read this field would show a
    // wrong minute.
    server_.StoreU8(0x23C, 44);
  }
};

// Weekdays come from the year and the day of the year: day 60 is 29 February in 2004 but 1 March
// in 2003 and 1900. Days outside the year run into its neighbours, so day 0 of 2005 is 31 December
// 2004. The offset drops its remainder toward zero, -330 giving +5 and 210 giving -3, and -32768
// has to be negated in more than 16 bits to give +546.
TEST_F(ClockTest, ShowsWeekdayLocalTimeAndWholeHoursFromGmt) {
  const struct {
    std::int16_t year;
    std::int16_t day;
    std::uint8_t hour;
    std::uint8_t minute;
    std::int16_t minutes_behind;
    const char* text;
  } cases[] = {
      {2004, 5, 9, 5, -60, "Mon 09:05 GMT+1"},
      {2004, 1, 0, 0, 0, "Thu 00:00 GMT+0"},
      {2004, 60, 23, 59, 300, "Sun 23:59 GMT-5"},
      {2003, 60, 12, 30, -330, "Sat 12:30 GMT+5"},
      {2003, 365, 7, 1, 210, "Wed 07:01 GMT-3"},
      {2000, 366, 18, 0, -720, "Sun 18:00 GMT+12"},
      {1900, 60, 6, 15, 60, "Thu 06:15 GMT-1"},
      {2100, 1, 6, 15, 0, "Fri 06:15 GMT+0"},
      {2005, 0, 6, 15, 0, "Fri 06:15 GMT+0"},
      {2005, 366, 6, 15, 0, "Sun 06:15 GMT+0"},
      {-32768, -32768, 255, 255, -32768, "Tue 255:255 GMT+546"},
      {32767, 32767, 99, 99, 32767, "Sat 99:99 GMT-546"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetLocalClock(c.year, c.day, c.hour, c.minute, c.minutes_behind);
    // The counters run on from case to case, so they are noted here and only the difference is
    // checked.
    const std::uint32_t blocks = server_.blocks_served();
    const std::uint32_t reads = server_.reads_served();
    EXPECT_EQ(Clock(), c.text);
    // The five values have to arrive in a single block. With a request for each, the clock could
    // change in between and pair the hour of one minute with the minute of another.
    EXPECT_EQ(server_.blocks_served() - blocks, 1u);
    EXPECT_EQ(server_.reads_served() - reads, 5u);
  }
}

TEST_F(ClockTest, WithoutAnAnswerShowsMidnightAtGmtWithTheWeekdayOfDayZeroOfYearZero) {
  // A valid time is stored first, so that "Mon 09:05 GMT+1" would appear if the clock showed what
  // the server holds in spite of the failed answer.
  SetLocalClock(2004, 5, 9, 5, -60);
  const struct {
    const char* name;
    bool deliver_nothing;
    bool detached;
  } cases[] = {{"server answers but delivers nothing", true, false}, {"server gone", false, true}};
  // Day 0 of year 0 is 31 December of year -1, the Friday before Saturday 1 January 0000.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.set_deliver_nothing(c.deliver_nothing);
    // Nothing attaches the server again, so this case has to stay the last.
    if (c.detached) server_.Detach();
    EXPECT_EQ(Clock(), "Fri 00:00 GMT+0");
  }
}

TEST_F(DisplayTest, PowerOffGivesFourteenEmptyTextsAndReadsNothing) {
  g_board_state.mode = ModeArrivals;
  g_board.active_airport = 0;
  // Rows, aircraft and airports are set up so that the lines would have something to show; the
  // empty texts below can then come only from the power being off.
  for (std::uint32_t i = 0; i < 30; ++i) {
    AddRow(MakeRow(kLondonNewYork, 100 + i));
    AddAircraft(100 + i);
  }
  g_board.airport_count = 12;
  g_board_state.power = false;
  const TextValueCallback others[] = {UpdateClockText, UpdateRangePageText, UpdateTitleText,
                                      UpdateHeaderText};
  for (const View view : {ViewBoard, ViewAirportSelect, ViewFlightInfo}) {
    SCOPED_TRACE(view);
    g_board_state.view = view;
    // Forgets the calls made so far, and the server's block count is noted for the same reason:
    // the checks at the end are about the callbacks of this view alone.
    traffic_.ClearCalls();
    const std::uint32_t blocks = server_.blocks_served();
    int texts = 0;
    for (const TextValueCallback callback : others) {
      // The number differs from the default, so the check below sees the element's own value
      // handed back even when the text is emptied.
      ElementUnderTest element(62, -7.5);
      EXPECT_EQ(callback(element.get()), -7.5);
      EXPECT_EQ(element.text(), "");
      ++texts;
    }
    for (const TextValueCallback callback : kUpdateLineText) {
      ElementUnderTest element(62, -7.5);
      EXPECT_EQ(callback(element.get()), -7.5);
      EXPECT_EQ(element.text(), "");
      ++texts;
    }
    // Four other texts and ten board lines, which confirms that the loops reached all the
    // callbacks.
    EXPECT_EQ(texts, 14);
    EXPECT_EQ(server_.blocks_served(), blocks);
    EXPECT_TRUE(traffic_.calls().empty());
  }
}

TEST_F(DisplayTest, EachLineCallbackShowsItsOwnLineOfTheCurrentPage) {
  g_board_state.mode = ModeParked;
  g_board.active_airport = 0;
  g_board_state.page = 2;
  for (std::uint32_t i = 0; i < 17; ++i) {
    char flight[8];
    FormatText(flight, sizeof flight, "BA %4u", i);
    AddRow(MakeRow({"LHR London", "JFK New York", "08:05   ", "16:35 Mo", flight, "", ""}, 100 + i));
  }
  for (std::uint32_t line = 0; line < LINES_PER_PAGE; ++line) {
    SCOPED_TRACE(line);
    // Each element holds a number of its own, so a callback that returned a fixed value instead of
    // its element's would be noticed.
    ElementUnderTest element(62, 1.0 + line);
    EXPECT_EQ(kUpdateLineText[line](element.get()), 1.0 + line);
    std::string expected;
    if (line < 7) {
      char text[kBoardLineSize];
      FormatText(text, sizeof text, " JFK New York               BA %4u   08:05                 ->",
                 10 + line);
      expected = text;
    }
    EXPECT_EQ(element.text(), expected);
  }
}

TEST_F(DisplayTest, TextsAreCutToTheirElementsAndRowsWithoutTerminatorsStayInTheirFields) {
  // Every byte of every text field set: nothing in a row or a list entry is terminated.
  FlightRow row;
  // This also overwrites the members that aren't text, so the id, phase and cruise level need real
  // values again. With a cruise level of 0 the aircraft counts as having reached it, hence
  // "Cruise" in the first case.
  std::memset(&row, 'X', sizeof row);
  row.object_id = 77;
  row.phase = PhaseNone;
  row.cruise_level = 0;
  AirportRecord entry;
  std::memset(&entry, 'Y', sizeof entry);
  AddAircraft(77);
  const struct {
    const char* name;
    View view;
    BoardMode mode;
    std::int32_t active;
    const char* line;
  } cases[] = {
      {"en route", ViewBoard, ModeEnRoute, -1,
       " XXXX   XXXX   XXXXXXXX XXXXXXXX XXXXXXX    Cruise          ->"},
      {"departures", ViewBoard, ModeDepartures, 1,
       " XXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXX   XXXXXXXX Departed     ->"},
      {"arrivals", ViewBoard, ModeArrivals, 1,
       " XXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXX   XXXXX    Go around    ->"},
      {"airport list", ViewAirportSelect, ModeArrivals, 1,
       " YYYYYYYYYYYYYYYYYYYYYY YYYYYYYYYYYYYYYYYYYYYY YYY  YYYY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board.row_count = 0;
    AddRow(row);
    g_board.airport_count = 1;
    g_board.airports[1] = entry;
    g_board_state.view = c.view;
    g_board_state.mode = c.mode;
    g_board.active_airport = c.active;
    const std::uint32_t line = c.view == ViewAirportSelect ? 1 : 0;
    // From the full 62 characters down to none. An element of 0 characters still has to receive
    // its terminator, and the guard behind it shows that nothing was written past the end.
    for (const std::uint32_t characters : {62u, 61u, 20u, 1u, 0u}) {
      SCOPED_TRACE(characters);
      ElementUnderTest element(characters);
      kUpdateLineText[line](element.get());
      EXPECT_EQ(element.text(), std::string(c.line).substr(0, characters));
      EXPECT_TRUE(element.terminated());
      EXPECT_TRUE(element.guard_intact());
    }
  }
  // 5 January 2004, so the clock has an ordinary date to show.
  server_.StoreI16(0x240, 2004);
  server_.StoreI16(0x23E, 5);
  const TextValueCallback others[] = {UpdateClockText, UpdateRangePageText, UpdateTitleText,
                                      UpdateHeaderText};
  // The board still holds what the last case above left: the airport active in it is the entry
  // without terminators, so the title on the board view is built from unterminated fields.
  for (const View view : {ViewBoard, ViewAirportSelect, ViewFlightInfo}) {
    g_board_state.view = view;
    for (const TextValueCallback callback : others) {
      ElementUnderTest whole(62);
      callback(whole.get());
      // The text has to be longer than the widest cut tried below, or that cut would prove
      // nothing.
      ASSERT_GT(whole.text().size(), 5u);
      for (const std::uint32_t characters : {5u, 1u, 0u}) {
        SCOPED_TRACE(::testing::Message() << "view " << view << ", " << characters << " characters");
        ElementUnderTest element(characters);
        callback(element.get());
        EXPECT_EQ(element.text(), whole.text().substr(0, characters));
        EXPECT_TRUE(element.terminated());
        EXPECT_TRUE(element.guard_intact());
      }
    }
  }
}

TEST_F(DisplayTest, ACountBeyondTheTablesShowsNothingBeyondThem) {
  g_board_state.mode = ModeParked;
  g_board.active_airport = 0;
  AddRow(MakeRow(kLondonNewYork, 100));
  g_board.row_count = MAX_ROWS + 100;
  EXPECT_EQ(Line(0, 1), " JFK New York               BA  175   08:05                 ->");
  EXPECT_EQ(Line(0, 51), "");
  EXPECT_EQ(Line(5, 60), "");
  g_board_state.view = ViewAirportSelect;
  // The same for the airport list, whose count is held apart from the rows' and needs a limit of
  // its own.
  g_board.airport_count = MAX_ROWS + 100;
  EXPECT_EQ(Line(0, 51), "");
}

}  // namespace
}  // namespace gantrel::testing
