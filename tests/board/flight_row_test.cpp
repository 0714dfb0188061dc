// Building one board row from a schedule leg.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "board/board.h"
#include "tests/board/board_fixture.h"
#include "tests/board/board_text.h"

namespace gantrel::testing {
namespace {

// Builds schedule legs in memory, hands them to AddFlightRow and compares the row that lands in
// g_board with the one expected. The airline text comes from the simulated aircraft in traffic_,
// the filter from g_board_state.mode and the active airport, and the names from the test
// directory. AddFlightRow appends at g_board.row_count, so loops that look at rows[0] must put the
// count back to 0 before they add. Its short form takes the offset and the time directly, while
// the form for a whole refresh takes a RowContext that StartRows has prepared, and the last test
// holds the two against each other.
constexpr ObjectId kId = 7;

// The value-initialised leg leaves zeros behind a code shorter than four characters, so "abc" is
// stored as a, b, c, NUL. A code of four characters fills its bytes with no terminator, and
// anything longer is cut to four.
ScheduleLeg Leg(const char* origin, float departure, const char* destination, float arrival,
                std::uint16_t flight_number = 400, std::uint32_t cruise_level = 350,
                std::uint32_t is_vfr = 0) {
  ScheduleLeg leg{};
  std::memcpy(leg.origin, origin, std::strlen(origin) < 4 ? std::strlen(origin) : 4);
  std::memcpy(leg.destination, destination, std::strlen(destination) < 4 ? std::strlen(destination) : 4);
  leg.departure_time = departure;
  leg.arrival_time = arrival;
  leg.flight_number = flight_number;
  leg.cruise_level = cruise_level;
  leg.is_vfr = is_vfr;
  return leg;
}

// The text must not be longer than the width: the subtraction is unsigned and would wrap to a huge
// count. "FRA Frankfurt" has 13 characters, so a width of 27 adds 14 spaces.
std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

class FlightRowTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    UseDirectory(TestDirectory());
    traffic_.Add(kId, kTrafficName, 1);
  }

  // Makes the entry at index 1 of the list the active airport.
  static void MakeActive(const char* icao) {
    // Clearing the entry first matters when a shorter code follows a longer one: "EGL" copied over
    // "EGLL" would otherwise still read "EGLL", because only three bytes are written.
    std::memset(&g_board.airports[1], 0, sizeof g_board.airports[1]);
    std::memcpy(g_board.airports[1].icao, icao, std::strlen(icao) < 4 ? std::strlen(icao) : 4);
    g_board.airport_count = 1;
    g_board.active_airport = 1;
  }
};

TEST_F(FlightRowTest, WritesEveryFieldOfTheRow) {
  const struct {
    const char* name;
    BoardMode mode;
    const char* airline;
    ScheduleLeg leg;
    // Moves only the clock texts. With an offset of 1, a departure at 36.0 reads 13:01 where an
    // offset of 0 gives 12:01, and the scheduled hour stays 36.00 in both.
    std::int16_t offset;
    float now;
    // In this text the object id, 7, is followed by the row's phase, which is 0 except en route.
    // For a leg from 36.0 to 39.0 the middle is 37.5: at 37.0 the phase is 10, and at exactly 37.5
    // it is already 11. A weekday is added to a clock text that falls on another day than now:
    // 49.25 lies past hour 48 while 35.0 lies before it, hence "01:16 Tu".
    std::string row;
  } cases[] = {
      {"an airline flight in local time", ModeDepartures, "Lufthansa", Leg("EDDF", 36.0f, "EGLL", 37.5f), 1,
       35.0f,
       Padded("FRA Frankfurt", 27) + "|" + Padded("LHR London", 27) +
           "|13:01   |14:31   |36.00|37.50|LH  400|LH|400|7|0|350|" +
           Padded("Lufthansa German Airlines", 32) + "|Lufthansa"},
      {"an airline in another case, arriving tomorrow", ModeArrivals, "SPEEDBIRD",
       Leg("EGLL", 40.0f, "LFPG", 49.25f, 9, 120), 0, 35.0f,
       Padded("LHR London", 27) + "|" + Padded("CDG Paris", 27) +
           "|16:01   |01:16 Tu|40.00|49.25|BA    9|BA|9|7|0|120|" + Padded("British Airways", 32) +
           "|SPEEDBIRD"},
      {"an airline missing from the directory", ModeDepartures, "Nobody Air",
       Leg("EDDF", 36.0f, "EGLL", 37.5f, 123), 0, 35.0f,
       Padded("FRA Frankfurt", 27) + "|" + Padded("LHR London", 27) +
           "|12:01   |13:31   |36.00|37.50|--  123|--|123|7|0|350|" + std::string(32, ' ') + "|Nobody Air"},
      {"a VFR leg keeps its flight number", ModeDepartures, "Lufthansa",
       Leg("EDDF", 36.0f, "EGLL", 37.5f, 55, 45, 1), 0, 35.0f,
       Padded("FRA Frankfurt", 27) + "|" + Padded("LHR London", 27) +
           "|12:01   |13:31   |36.00|37.50|  VFR|LH|55|7|0|45|" + Padded("Lufthansa German Airlines", 32) +
           "|Lufthansa"},
      {"the default leg of an unreadable schedule", ModeDepartures, "", Leg("----", 0.0f, "----", 0.0f, 0, 0),
       0, 1.0f, "----|----|00:01   |00:01   |0.00|0.00|--    0|--|0|7|0|0|" + std::string(32, ' ') + "|"},
      {"codes missing from the directory", ModeDepartures, "", Leg("KJFK", 36.0f, "abc", 37.0f, 1, 0), 0,
       35.0f, "KJFK|abc|12:01   |13:01   |36.00|37.00|--    1|--|1|7|0|0|" + std::string(32, ' ') + "|"},
      {"en route before the middle of the leg climbs", ModeEnRoute, "", Leg("EDDF", 36.0f, "EGLL", 39.0f, 1),
       0, 37.0f,
       Padded("FRA Frankfurt", 27) + "|" + Padded("LHR London", 27) +
           "|12:01   |15:01   |36.00|39.00|--    1|--|1|7|10|350|" + std::string(32, ' ') + "|"},
      {"en route at the middle of the leg descends", ModeEnRoute, "", Leg("EDDF", 36.0f, "EGLL", 39.0f, 1), 0,
       37.5f,
       Padded("FRA Frankfurt", 27) + "|" + Padded("LHR London", 27) +
           "|12:01   |15:01   |36.00|39.00|--    1|--|1|7|11|350|" + std::string(32, ' ') + "|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board_state.mode = c.mode;
    g_board.row_count = 0;
    // Set anew for each case, the empty string included, since the aircraft would otherwise keep
    // the airline of the case before.
    traffic_.SetText(kId, "ATC AIRLINE", c.airline);
    AddFlightRow(c.leg, kId, c.offset, c.now);
    ASSERT_EQ(g_board.row_count, 1u);
    EXPECT_EQ(DescribeRow(g_board.rows[0]), c.row);
  }
}

// "%.2s %4u": the number right-aligned in four places, in five from 10000 on, the rest
// of the field zeros.
TEST_F(FlightRowTest, TheFlightTextRightAlignsTheNumber) {
  traffic_.SetText(kId, "ATC AIRLINE", "Lufthansa");
  // The values lie on both sides of each change in the number of digits, up to the largest a
  // 16-bit flight number can hold. 99 gives "LH   99", 100 gives "LH  100", and 10000 widens the
  // text by one character.
  for (const std::uint16_t number : {0, 7, 10, 99, 100, 450, 999, 1000, 4711, 9999, 10000, 10005, 20999, 65535}) {
    SCOPED_TRACE(number);
    g_board.row_count = 0;
    AddFlightRow(Leg("EDDF", 36.0f, "EGLL", 37.5f, number), kId, 0, 35.0f);
    ASSERT_EQ(g_board.row_count, 1u);
    // Starts as zeros because the comparison below covers the whole field, not just the text up to
    // its terminator. Stray bytes left behind a shorter number would fail it.
    char expected[kFlightTextSize] = {};
    std::snprintf(expected, sizeof expected, "LH %4u", static_cast<unsigned>(number));
    EXPECT_EQ(std::memcmp(g_board.rows[0].flight_text, expected, sizeof expected), 0)
        << g_board.rows[0].flight_text;
  }
}

TEST_F(FlightRowTest, ReadsTheAirlineOnceAndAFailedReadLeavesItEmpty) {
  // The text is present although the read is made to fail, so an empty airline in the row can only
  // come from the failure and not from a missing text.
  traffic_.SetText(kId, "ATC AIRLINE", "Lufthansa");
  traffic_.Fail(kId, "ATC AIRLINE");
  // Drops the calls recorded so far, so that the list compared below holds just what AddFlightRow
  // asks for. A second read, or a read of another variable, would make the list differ.
  traffic_.ClearCalls();
  AddFlightRow(Leg("EDDF", 36.0f, "EGLL", 37.5f, 123), kId, 0, 35.0f);
  EXPECT_EQ(traffic_.calls(), std::vector<std::string>{"GetString 7 ATC AIRLINE 32 0"});
  ASSERT_EQ(g_board.row_count, 1u);
  // The failed read does not cost the row: it is still added, with "--" as the airline code and
  // blanks for the airline's name.
  EXPECT_EQ(DescribeRow(g_board.rows[0]), Padded("FRA Frankfurt", 27) + "|" + Padded("LHR London", 27) +
                                              "|12:01   |13:31   |36.00|37.50|--  123|--|123|7|0|350|" +
                                              std::string(32, ' ') + "|");
}

TEST_F(FlightRowTest, ALongAirlineTextWithoutTerminatorIsReadWithinItsField) {
  traffic_.set_leave_unterminated(true);
  // 39 characters, more than the 32 the read asks for. What is left after the cut ends in "Lu" and
  // matches no airline in the directory, so the code is "--".
  const std::string long_name = "Lufthansa Lufthansa Lufthansa Lufthansa";
  traffic_.SetText(kId, "ATC AIRLINE", long_name);
  AddFlightRow(Leg("EDDF", 36.0f, "EGLL", 37.5f), kId, 0, 35.0f);
  ASSERT_EQ(g_board.row_count, 1u);
  // Reading the callsign as a C string runs to the first NUL, so the match also proves that a
  // terminator stands right behind the 32 characters.
  EXPECT_EQ(std::string(g_board.rows[0].callsign), long_name.substr(0, 32));
  EXPECT_EQ(std::string(g_board.rows[0].airline_code), "--");
}

TEST_F(FlightRowTest, DeparturesMoreThanTwoHoursPastCountAsNextWeeks) {
  const struct {
    float departure;
    float now;
    float scheduled;
  } cases[] = {
      {47.9f, 50.0f, 215.9f}, {48.0f, 50.0f, 48.0f},  {48.1f, 50.0f, 48.1f},
      {0.0f, 3.0f, 168.0f},   {167.0f, 1.0f, 167.0f}, {60.0f, 50.0f, 60.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.departure) + " at " + std::to_string(c.now));
    g_board.row_count = 0;
    AddFlightRow(Leg("EDDF", c.departure, "EGLL", c.departure + 1.0f), kId, 0, c.now);
    ASSERT_EQ(g_board.row_count, 1u);
    EXPECT_FLOAT_EQ(g_board.rows[0].scheduled_departure, c.scheduled);
    // The arrival is stored as the leg gives it, even when the departure has moved on by a week.
    EXPECT_FLOAT_EQ(g_board.rows[0].scheduled_arrival, c.departure + 1.0f);
  }
}

// Arrivals compare the destination, departures and parked the origin, and en route accepts either
// end. Case is ignored, but the whole code has to match, so "EGL" does not let "EGLL" through.
TEST_F(FlightRowTest, TheActiveAirportFiltersByTheModesEndOfTheLeg) {
  const struct {
    const char* name;
    const char* active;
    BoardMode mode;
    const char* origin;
    const char* destination;
    bool passes;
  } cases[] = {
      {"arrivals: a leg to egll in lower case", "EGLL", ModeArrivals, "EDDF", "egll", true},
      {"arrivals: a leg from EGLL", "EGLL", ModeArrivals, "EGLL", "EDDF", false},
      {"departures: a leg from EGLL", "EGLL", ModeDepartures, "EGLL", "EDDF", true},
      {"departures: a leg to EGLL", "EGLL", ModeDepartures, "EDDF", "EGLL", false},
      {"parked: a leg from EGLL", "egll", ModeParked, "EGLL", "EDDF", true},
      {"parked: a leg to EGLL", "EGLL", ModeParked, "EDDF", "EGLL", false},
      {"en route: a leg from EGLL", "EGLL", ModeEnRoute, "EGLL", "EDDF", true},
      {"en route: a leg to EGLL", "EGLL", ModeEnRoute, "EDDF", "EGLL", true},
      {"en route: a leg elsewhere", "EGLL", ModeEnRoute, "EDDF", "LFPG", false},
      {"a short code matches only itself", "EGL", ModeDepartures, "EGLL", "EDDF", false},
      {"a short code and the same short code", "EGL", ModeDepartures, "egl", "EDDF", true},
      {"the entry of codes missing from the directory", "----", ModeArrivals, "----", "----", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_board_state.mode = c.mode;
    g_board.row_count = 0;
    MakeActive(c.active);
    AddFlightRow(Leg(c.origin, 36.0f, c.destination, 37.0f), kId, 0, 35.0f);
    EXPECT_EQ(g_board.row_count, c.passes ? 1u : 0u);
  }
  g_board.active_airport = kAllFlights;
  // Reset once, before the loop and not inside it: the four modes add up, and a count of 4
  // afterwards shows that none of them turned the leg away.
  g_board.row_count = 0;
  for (BoardMode mode : {ModeArrivals, ModeDepartures, ModeEnRoute, ModeParked}) {
    SCOPED_TRACE("All flights, mode " + std::to_string(mode));
    g_board_state.mode = mode;
    AddFlightRow(Leg("----", 0.0f, "----", 0.0f), kId, 0, 35.0f);
  }
  EXPECT_EQ(g_board.row_count, 4u);
}

TEST_F(FlightRowTest, AFullTableTakesNoMoreRows) {
  // Only the count is raised, as the contents of the rows play no part in whether another one is
  // accepted.
  g_board.row_count = MAX_ROWS;
  AddFlightRow(Leg("EDDF", 36.0f, "EGLL", 37.0f), kId, 0, 35.0f);
  EXPECT_EQ(g_board.row_count, MAX_ROWS);
}

// The rows of a refresh share the clock texts and airport labels made for earlier rows;
// each row must still be byte for byte the row that building it alone gives. Many codes
// and times, more than the memos have slots for, in every case and with bytes past a
// NUL, and times that are alike but for their bits (0.0 and -0.0, NaNs).
TEST_F(FlightRowTest, TheRowsOfARefreshAreTheRowsEachBuildsAlone) {
  // Six bytes hold the longest entry, "EDDFX", with its terminator. A leg takes the first four, so
  // that entry becomes EDDF again, while "ED\0F" and "ED\0G" are the same C string but differ in
  // their fourth byte.
  const char codes[][6] = {"EDDF", "eddf", "EgLl", "LFPG", "AAAA",  "BBBB",  "KJFK",
                           "abc",  "",     "----", "EDD",  "ED\0F", "ED\0G", "EDDFX"};
  const float times[] = {36.0f,
                         36.5f,
                         36.0f,
                         0.0f,
                         -0.0f,
                         167.99f,
                         200.0f,
                         -3.0f,
                         1e9f,
                         -1e30f,
                         std::numeric_limits<float>::quiet_NaN(),
                         -std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         47.9f};
  constexpr std::size_t kCodes = sizeof codes / sizeof codes[0];
  constexpr std::size_t kTimes = sizeof times / sizeof times[0];
  std::vector<ScheduleLeg> legs;
  for (std::uint32_t i = 0; i < 400; ++i) {
    // The codes are left empty here because Leg measures them with strlen, which would stop at the
    // NUL in "ED\0F" and lose the F. They are copied in below as four raw bytes.
    ScheduleLeg leg = Leg("", times[(i * 5) % kTimes] + static_cast<float>(i % 7), "",
                          times[(i * 3) % kTimes] + static_cast<float>(i % 90) / 4.0f,
                          static_cast<std::uint16_t>(i * 37), 300, i % 9 == 0 ? 1 : 0);
    // Codes of four bytes as a leg holds them, NULs and what follows them included.
    std::memcpy(leg.origin, codes[i % kCodes], 4);
    std::memcpy(leg.destination, codes[(i * 7 + 3) % kCodes], 4);
    // Codes the directory lacks, many of them, to crowd the labels' slots.
    if (i % 3 == 0) leg.destination[3] = static_cast<char>('A' + i % 26);
    // This can also overwrite a NUL inside a code: for i = 25 the origin "ED\0F" becomes "EDcF".
    if (i % 5 == 0) leg.origin[2] = static_cast<char>('a' + i % 23);
    legs.push_back(leg);
  }
  traffic_.SetText(kId, "ATC AIRLINE", "Lufthansa");
  for (const std::int16_t offset : {std::int16_t{0}, std::int16_t{-5}}) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    g_board_state.mode = ModeEnRoute;
    std::vector<FlightRow> alone;
    for (const ScheduleLeg& leg : legs) {
      g_board.row_count = 0;
      AddFlightRow(leg, kId, offset, 40.0f);
      ASSERT_EQ(g_board.row_count, 1u);
      // A copy is needed, since the next leg is written over rows[0].
      alone.push_back(g_board.rows[0]);
    }
    g_board.row_count = 0;
    // Made anew for each offset, because StartRows ties the context to the offset and time it is
    // given. These must be the ones used for the rows built alone, or the clock texts would
    // differ.
    RowContext context;
    StartRows(&context, offset, 40.0f);
    for (const ScheduleLeg& leg : legs) AddFlightRow(leg, kId, &context);
    // Has to hold before the loop, which uses row_count to index alone as well.
    ASSERT_EQ(g_board.row_count, legs.size());
    for (std::uint32_t i = 0; i < g_board.row_count; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      // Comparing bytes also covers what lies behind the end of each text, and it lets rows with
      // NaN times match, which comparing the floats with == never would.
      EXPECT_EQ(std::memcmp(&g_board.rows[i], &alone[i], sizeof(FlightRow)), 0)
          << g_board.rows[i].origin_text << "|" << g_board.rows[i].destination_text << "|"
          << g_board.rows[i].departure_time_text << "|" << g_board.rows[i].arrival_time_text;
    }
  }
}

}  // namespace
}  // namespace gantrel::testing
