// Line picks in each view and the flight information page: the snapshot taken when
// it opens and the page lines with their live values.
#include "display/flight_info_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "display/board_text.h"
#include "display_fixture.h"

namespace gantrel::testing {
namespace {

constexpr ObjectId kSpeedbird = 4175;

// Fields keep their widths at zero: altitude fills 5 characters, heading is zero-padded to 3, and
// the speeds are padded with blanks to 3, hence the two blanks at the end.
constexpr char kZeroSpeedsLine[] = " ALT: 0       HDG: 000   IAS: 0     TAS: 0  ";
// A position takes 13 characters, enough for N9999* 59.99', so the 9 of E0* 0.00' are followed by
// 4 blanks.
constexpr char kZeroPositionLine[] = " LAT: N0* 0.00'          LON: E0* 0.00'    ";

// Filled by position from brace lists, so the order of the fields matters: the indicated speed
// comes before the true one. Frequency is in hertz, though the page shows megahertz.
struct Live {
  double frequency_hz;
  double altitude_ft;
  double heading_deg;
  double indicated_kt;
  double true_kt;
  double latitude_deg;
  double longitude_deg;
};

std::string Padded(const char* text, std::size_t width) {
  std::string padded(text);
  padded.resize(width, ' ');
  return padded;
}

// The minutes come from the fraction of a degree: 0.4775 * 60 = 28.65, and 0.4614 * 60 = 27.684,
// shown as 27.68 and west because the longitude is negative.
constexpr Live kCruiseOverHeathrow = {118700000.0, 35000.0, 87.0, 280.0, 471.0, 51.4775, -0.4614};

class FlightInfoPageTest : public DisplayTest {
 protected:
  // The variable names must match those the page asks for. Calling this again while the page is
  // open changes what the next redraw shows, without another pick.
  void SetLive(ObjectId id, const Live& live) {
    traffic_.SetNumber(id, "COM ACTIVE FREQUENCY", live.frequency_hz);
    traffic_.SetNumber(id, "INDICATED ALTITUDE", live.altitude_ft);
    traffic_.SetNumber(id, "PLANE HEADING DEGREES MAGNETIC", live.heading_deg);
    traffic_.SetNumber(id, "AIRSPEED INDICATED", live.indicated_kt);
    traffic_.SetNumber(id, "AIRSPEED TRUE", live.true_kt);
    traffic_.SetNumber(id, "PLANE LATITUDE", live.latitude_deg);
    traffic_.SetNumber(id, "PLANE LONGITUDE", live.longitude_deg);
  }

  void AddBoeing(ObjectId id) {
    AddAircraft(id);
    traffic_.SetText(id, "ATC TYPE", "Boeing");
    traffic_.SetText(id, "ATC MODEL", "737-800");
    traffic_.SetText(id, "ATC ID", "G-ABCD");
  }

  // The arrow of a line: the view switches to the page, then the line is picked.
  void OpenPage(std::uint32_t line, std::uint32_t page) {
    // SelectLine acts on the view it finds, so the view is set first: in ViewBoard the same call
    // would select the aircraft instead of opening its page.
    g_board_state.view = ViewFlightInfo;
    SelectLine(line, page);
  }

  // The ten lines as the gauge's callbacks give them.
  std::vector<std::string> PageLines() {
    std::vector<std::string> lines;
    for (const TextValueCallback callback : kUpdateLineText) {
      // A new element for each line starts out filled with stale characters, so a callback that
      // wrote nothing could not pass for an empty line.
      ElementUnderTest element(62);
      callback(element.get());
      EXPECT_TRUE(element.guard_intact());
      lines.push_back(element.text());
    }
    return lines;
  }
};

TEST_F(FlightInfoPageTest, OpeningShowsTheFlightsTextsAndItsLiveValues) {
  AddBoeing(kSpeedbird);
  SetLive(kSpeedbird, kCruiseOverHeathrow);
  AddRow(MakeRow(kLondonNewYork, kSpeedbird));
  OpenPage(0, 1);
  ASSERT_EQ(g_board_state.view, ViewFlightInfo);
  const std::vector<std::string> expected = {
      " Airline:  British Airways                  Flight: BA  175",
      " Callsign: SPEEDBIRD                        Freq:   118.70  ",
      " Aircraft: Boeing 737-800                   Reg.no: G-ABCD ",
      " From:     LHR London                       Dep:    08:05   ",
      " To:       JFK New York                     Arr:    16:35 Mo",
      "",
      " ALT: FL350   HDG: 087   IAS: 280   TAS: 471",
      " LAT: N51* 28.65'        LON: W0* 27.68'   ",
      "",
      " <-- Back to Gantrel",
  };
  EXPECT_EQ(PageLines(), expected);
  // The page's lines ignore the page number.
  for (std::uint32_t page : {1u, 2u, 7u}) {
    SCOPED_TRACE(page);
    for (std::uint32_t line = 0; line < LINES_PER_PAGE; ++line) EXPECT_EQ(Line(line, page), expected[line]);
  }
}

// Compares the snapshot's fields with their padding included: airline, aircraft and callsign hold
// 31 characters, flight and registration 7, from and to 28, departure and arrival 8. Shorter texts
// are filled with blanks and longer ones cut, except that VFR is stored without padding.
TEST_F(FlightInfoPageTest, SnapshotFieldsHoldTheirExactWidths) {
  const struct {
    const char* name;
    const char* type;
    const char* model;
    const char* registration;
    // In the long case the 13 characters of C-GKQA-LONGER exceed the 10-byte buffer passed for ATC
    // ID, so the copy has to stop at the buffer's size even if no terminator is found.
    bool unterminated;
    RowTexts texts;
    const char* airline;
    // Two blanks before VFR, in upper or lower case, give VFR; with a single blank the text is
    // kept as it is and padded to 7 characters.
    const char* flight;
    // Type and model are joined by a blank even when one is missing: an empty type and the model
    // Cub give " Cub", then padding up to 31 characters.
    const char* aircraft;
    const char* registration_field;
    const char* callsign;
  } cases[] = {
      {"short texts", "Boeing", "737-800", "G-ABCD", false, kLondonNewYork, "British Airways                ",
       "BA  175", "Boeing 737-800                 ", "G-ABCD ", "SPEEDBIRD                      "},
      {"long texts cut",
       "de Havilland Canada Dash 8 series",
       "Q400 NextGen",
       "C-GKQA-LONGER",
       true,
       {"YYZ Toronto", "YUL Montreal", "06:00   ", "07:10   ", "AC 8000", "Air Canada Jazz Regional Services",
        "JAZZ AIRWAYS REGIONAL LONG CALLSIGN"},
       "Air Canada Jazz Regional Servic",
       "AC 8000",
       "de Havilland Canada Dash 8 seri",
       "C-GKQA-",
       "JAZZ AIRWAYS REGIONAL LONG CALL"},
      {"VFR flight",
       "Cessna",
       "172",
       "N172SP",
       false,
       {"EGKB", "EGLL", "10:16   ", "12:31 Su", "  VFR", "", ""},
       "                               ",
       "VFR",
       "Cessna 172                     ",
       "N172SP ",
       "                               "},
      {"VFR in lower case",
       "Piper",
       "",
       "",
       false,
       {"EGKB", "EGLL", "10:16   ", "12:31 Su", "  vfr", "", ""},
       "                               ",
       "VFR",
       "Piper                          ",
       "       ",
       "                               "},
      {"one blank before VFR is a flight text",
       "",
       "Cub",
       "",
       false,
       {"EGKB", "EGLL", "10:16   ", "12:31 Su", " VFR", "", ""},
       "                               ",
       " VFR   ",
       " Cub                           ",
       "       ",
       "                               "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    traffic_.Clear();
    traffic_.set_leave_unterminated(c.unterminated);
    AddAircraft(kSpeedbird);
    traffic_.SetText(kSpeedbird, "ATC TYPE", c.type);
    traffic_.SetText(kSpeedbird, "ATC MODEL", c.model);
    traffic_.SetText(kSpeedbird, "ATC ID", c.registration);
    // Resetting the count puts each case's row at index 0, the one OpenPage(0, 1) opens.
    g_board.row_count = 0;
    AddRow(MakeRow(c.texts, kSpeedbird));
    OpenPage(0, 1);
    const FlightInfo& info = g_board.info;
    EXPECT_STREQ(info.airline, c.airline);
    EXPECT_STREQ(info.flight, c.flight);
    EXPECT_STREQ(info.aircraft, c.aircraft);
    EXPECT_STREQ(info.registration, c.registration_field);
    EXPECT_STREQ(info.callsign, c.callsign);
    EXPECT_EQ(std::string(info.from), Padded(c.texts.origin, 28));
    EXPECT_EQ(std::string(info.to), Padded(c.texts.destination, 28));
    EXPECT_EQ(std::string(info.departure), c.texts.departure);
    EXPECT_EQ(std::string(info.arrival), c.texts.arrival);
    EXPECT_EQ(info.object_id, kSpeedbird);
  }
  traffic_.set_leave_unterminated(false);
}

// The snapshot holds just the three letters VFR; it is the page line that pads them to the 7
// characters of the field.
TEST_F(FlightInfoPageTest, VfrFlightShowsVfrLeftAlignedInTheFlightField) {
  AddBoeing(kSpeedbird);
  AddRow(
      MakeRow({"EGKB", "EGLL", "10:16   ", "12:31 Su", "  VFR", "Biggin Flying Club", "GOLF"}, kSpeedbird));
  OpenPage(0, 1);
  EXPECT_EQ(Line(0, 1), " Airline:  Biggin Flying Club               Flight: VFR    ");
  EXPECT_EQ(Line(3, 1), " From:     EGKB                             Dep:    10:16   ");
}

TEST_F(FlightInfoPageTest, LiveValuesInTheirFormats) {
  const struct {
    const char* name;
    Live live;
    // Hertz divided by a million, to two decimals: 130025000 gives 130.03. Values are held between
    // -99.99 and 999.99, and one that rounds to zero loses its sign: -4999 shows 0.00, while
    // -5000.1 shows -0.01.
    const char* frequency;
    // Altitude becomes a flight level only above 10000 ft, judged before rounding: 10000.4 gives
    // FL100, but 9999.6 gives 10000. The halves -2.5 and -0.5 show as -2 and 0, the latter without
    // a sign. Heading 359.6 shows 360 and is not wrapped to 000.
    const char* speeds;
    // The sign picks the letter, and negative zero counts as N and E. 51.99999999 has 59.9999994
    // minutes, which round to 60.00 and carry to N52* 0.00', whereas 51.9999 has 59.994 and stays
    // at N51* 59.99'. Anything larger than 9999* 59.99' is held there.
    const char* position;
  } cases[] = {
      {"cruise over Heathrow", kCruiseOverHeathrow, "118.70", " ALT: FL350   HDG: 087   IAS: 280   TAS: 471",
       " LAT: N51* 28.65'        LON: W0* 27.68'   "},
      {"exactly 10000 ft is shown in feet",
       {121500000.0, 10000.0, 5.2, 250.0, 290.0, 0.0, 0.0},
       "121.50",
       " ALT: 10000   HDG: 005   IAS: 250   TAS: 290",
       kZeroPositionLine},
      {"above 10000 ft is a flight level",
       {121500000.0, 10000.4, 359.6, 99.0, 101.0, 0.0, 0.0},
       "121.50",
       " ALT: FL100   HDG: 360   IAS: 99    TAS: 101",
       kZeroPositionLine},
      {"below 10000 ft rounds to feet",
       {0.0, 9999.6, 0.4, 0.0, 0.0, 0.0, 0.0},
       "0.00",
       " ALT: 10000   HDG: 000   IAS: 0     TAS: 0  ",
       kZeroPositionLine},
      {"low level",
       {130025000.0, 1500.0, 270.0, 140.0, 145.0, 48.0, 2.5},
       "130.03",
       " ALT: 1500    HDG: 270   IAS: 140   TAS: 145",
       " LAT: N48* 0.00'         LON: E2* 30.00'   "},
      {"south and west",
       {8330000.0, 2000.0, 90.0, 180.0, 190.0, -33.9461, -118.4085},
       "8.33",
       " ALT: 2000    HDG: 090   IAS: 180   TAS: 190",
       " LAT: S33* 56.77'        LON: W118* 24.51' "},
      {"south and east",
       {0.0, 0.0, 0.0, 0.0, 0.0, -37.008, 174.7917},
       "0.00",
       kZeroSpeedsLine,
       " LAT: S37* 0.48'         LON: E174* 47.50' "},
      {"negative zero is north and east",
       {0.0, 0.0, 0.0, 0.0, 0.0, -0.0, -0.0},
       "0.00",
       kZeroSpeedsLine,
       kZeroPositionLine},
      {"minutes that round to 60 carry into the degrees",
       {118700000.0, 0.0, 0.0, 0.0, 0.0, 51.99999999, -0.99999999},
       "118.70",
       kZeroSpeedsLine,
       " LAT: N52* 0.00'         LON: W1* 0.00'    "},
      {"carried into 180 degrees and into 1 from below",
       {118700000.0, 0.0, 0.0, 0.0, 0.0, -0.9999999, 179.999999},
       "118.70",
       kZeroSpeedsLine,
       " LAT: S1* 0.00'          LON: E180* 0.00'  "},
      {"minutes just short of rounding up",
       {118700000.0, 0.0, 0.0, 0.0, 0.0, 51.9999, -0.9999},
       "118.70",
       kZeroSpeedsLine,
       " LAT: N51* 59.99'        LON: W0* 59.99'   "},
      {"small negative values show as zero without a sign",
       {-4999.0, -0.4, -0.3, -0.5, -0.49, 0.0, 0.0},
       "0.00",
       kZeroSpeedsLine,
       kZeroPositionLine},
      {"negative zeros show without a sign",
       {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0},
       "0.00",
       kZeroSpeedsLine,
       kZeroPositionLine},
      {"negative values that do not show as zero keep their sign",
       {-5000.1, -0.6, -0.51, -1.0, -2.5, 0.0, 0.0},
       "-0.01",
       " ALT: -1      HDG: -01   IAS: -1    TAS: -2 ",
       kZeroPositionLine},
      {"a frequency exactly 5 kHz from zero shows its hundredth",
       {5000.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
       "0.01",
       kZeroSpeedsLine,
       kZeroPositionLine},
      {"a frequency exactly 5 kHz below zero keeps its sign",
       {-5000.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
       "-0.01",
       kZeroSpeedsLine,
       kZeroPositionLine},
      {"minutes just below a half hundredth round down as the format rounds them",
       {118700000.0, 0.0, 0.0, 0.0, 0.0, 1.02925, -7.14825},
       "118.70",
       kZeroSpeedsLine,
       " LAT: N1* 1.75'          LON: W7* 8.89'    "},
      {"the largest values each field shows",
       {999994999.0, 99949.0, 999.4, 999.4, 999.4, 9999.99983, -9999.99983},
       "999.99",
       " ALT: FL999   HDG: 999   IAS: 999   TAS: 999",
       " LAT: N9999* 59.99'      LON: W9999* 59.99'"},
      {"the smallest values each field shows",
       {-99994999.0, -9999.4, -99.4, -99.4, -99.4, 0.0, 0.0},
       "-99.99",
       " ALT: -9999   HDG: -99   IAS: -99   TAS: -99",
       kZeroPositionLine},
      {"values just past each field's largest show as it",
       {999995001.0, 99950.0, 999.5, 999.5, 999.5, 9999.99999, -10000.0},
       "999.99",
       " ALT: FL999   HDG: 999   IAS: 999   TAS: 999",
       " LAT: N9999* 59.99'      LON: W9999* 59.99'"},
      {"values just past each field's smallest show as it",
       {-99995001.0, -9999.5, -99.5, -99.5, -99.5, 0.0, 0.0},
       "-99.99",
       " ALT: -9999   HDG: -99   IAS: -99   TAS: -99",
       kZeroPositionLine},
      {"speeds of four digits show as their field's largest",
       {0.0, 0.0, 0.0, 1234.0, 2345.0, 0.0, 0.0},
       "0.00",
       " ALT: 0       HDG: 000   IAS: 999   TAS: 999",
       kZeroPositionLine},
      {"huge exact values",
       {1e22, 1e22, -1e22, 1e22, -1e22, 1e22, -1e22},
       "999.99",
       " ALT: FL999   HDG: -99   IAS: 999   TAS: -99",
       " LAT: N9999* 59.99'      LON: W9999* 59.99'"},
  };
  AddBoeing(kSpeedbird);
  AddRow(MakeRow(kLondonNewYork, kSpeedbird));
  // Opened once for all cases: the live values are read at each redraw, so SetLive alone has to
  // change the lines.
  OpenPage(0, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLive(kSpeedbird, c.live);
    const std::string frequency_line =
        std::string(" Callsign: SPEEDBIRD                        Freq:   ") + c.frequency + "  ";
    EXPECT_EQ(Line(1, 1), frequency_line.substr(0, 62));
    EXPECT_EQ(Line(6, 1), c.speeds);
    EXPECT_EQ(Line(7, 1), c.position);
  }
}

// A live value that cannot be read or is not finite is shown as 0, while the snapshot's texts stay
// complete, even after the aircraft is gone.
TEST_F(FlightInfoPageTest, FailedAndNonFiniteLiveValuesShowZerosUnderTheSnapshot) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const std::vector<std::string> zeros = {
      " Airline:  British Airways                  Flight: BA  175",
      " Callsign: SPEEDBIRD                        Freq:   0.00  ",
      " Aircraft: Boeing 737-800                   Reg.no: G-ABCD ",
      " From:     LHR London                       Dep:    08:05   ",
      " To:       JFK New York                     Arr:    16:35 Mo",
      "",
      kZeroSpeedsLine,
      kZeroPositionLine,
      "",
      " <-- Back to Gantrel",
  };
  const struct {
    const char* name;
    double value;
    bool gone;
  } cases[] = {
      {"aircraft left the simulation", 0.0, true},
      {"NaN", kNaN, false},
      {"negative NaN", -kNaN, false},
      {"infinity", kInfinity, false},
      {"minus infinity", -kInfinity, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    traffic_.Clear();
    g_board.row_count = 0;
    AddBoeing(kSpeedbird);
    SetLive(kSpeedbird, kCruiseOverHeathrow);
    AddRow(MakeRow(kLondonNewYork, kSpeedbird));
    OpenPage(0, 1);
    if (c.gone) {
      // Removed only after the page is open, so the snapshot has its texts and just the live reads
      // fail.
      traffic_.Remove(kSpeedbird);
    } else {
      SetLive(kSpeedbird, {c.value, c.value, c.value, c.value, c.value, c.value, c.value});
    }
    EXPECT_EQ(PageLines(), zeros);
  }
}

// Whatever the values, every field keeps its columns, and a shorter element cuts each
// line where it ends.
TEST_F(FlightInfoPageTest, TheLargestLiveValuesKeepEveryFieldInItsColumns) {
  constexpr double kMax = std::numeric_limits<double>::max();
  const struct {
    const char* name;
    // The limits fit their columns: a negative one gives up a digit to its sign, so 999 pairs with
    // -99, 999.99 with -99.99 and FL999 with -9999.
    double value;
    const char* frequency;
    const char* speeds;
    const char* position;
  } cases[] = {
      {"largest double", kMax, " Callsign: SPEEDBIRD                        Freq:   999.99  ",
       " ALT: FL999   HDG: 999   IAS: 999   TAS: 999", " LAT: N9999* 59.99'      LON: E9999* 59.99'"},
      {"most negative double", -kMax, " Callsign: SPEEDBIRD                        Freq:   -99.99  ",
       " ALT: -9999   HDG: -99   IAS: -99   TAS: -99", " LAT: S9999* 59.99'      LON: W9999* 59.99'"},
  };
  AddBoeing(kSpeedbird);
  AddRow(MakeRow(kLondonNewYork, kSpeedbird));
  OpenPage(0, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLive(kSpeedbird, {c.value, c.value, c.value, c.value, c.value, c.value, c.value});
    const std::vector<std::string> lines = PageLines();
    EXPECT_EQ(lines[1], c.frequency);
    EXPECT_EQ(lines[6], c.speeds);
    EXPECT_EQ(lines[7], c.position);
    for (const std::uint32_t characters : {61u, 13u, 1u}) {
      SCOPED_TRACE(characters);
      for (std::uint32_t line = 0; line < LINES_PER_PAGE; ++line) {
        ElementUnderTest element(characters);
        kUpdateLineText[line](element.get());
        EXPECT_EQ(element.text(), lines[line].substr(0, characters)) << "line " << line;
        EXPECT_TRUE(element.guard_intact());
      }
    }
  }
}

// Compares the call log word for word, which fixes both the number and the order of the reads:
// three texts on opening, with buffers of 10 and 128 bytes, then each live variable once per
// redraw of the ten lines.
TEST_F(FlightInfoPageTest, EachUpdateReadsTheSevenLiveValuesOfTheSnapshotsAircraft) {
  AddBoeing(kSpeedbird);
  // Becomes the row's aircraft later; reads that followed the row would log 4176 instead of 4175.
  AddBoeing(kSpeedbird + 1);
  AddRow(MakeRow(kLondonNewYork, kSpeedbird));
  traffic_.ClearCalls();
  OpenPage(0, 1);
  EXPECT_EQ(traffic_.calls(),
            (std::vector<std::string>{"GetString 4175 ATC ID 10 0", "GetString 4175 ATC TYPE 128 0",
                                      "GetString 4175 ATC MODEL 128 0"}));
  // A refresh may put another aircraft at the row; the page follows the snapshot's.
  g_board.rows[0] = MakeRow(kLondonNewYork, kSpeedbird + 1);
  traffic_.ClearCalls();
  PageLines();
  EXPECT_EQ(traffic_.calls(), (std::vector<std::string>{
                                  "GetNumber 4175 COM ACTIVE FREQUENCY NUMBER 1",
                                  "GetNumber 4175 PLANE HEADING DEGREES MAGNETIC DEGREES 0",
                                  "GetNumber 4175 INDICATED ALTITUDE FEET 0",
                                  "GetNumber 4175 AIRSPEED TRUE KNOTS 0",
                                  "GetNumber 4175 AIRSPEED INDICATED KNOTS 0",
                                  "GetNumber 4175 PLANE LATITUDE DEGREES 0",
                                  "GetNumber 4175 PLANE LONGITUDE DEGREES 0",
                              }));
}

TEST_F(FlightInfoPageTest, OpeningAnotherFlightReplacesEverySnapshotField) {
  AddBoeing(kSpeedbird);
  for (std::uint32_t i = 0; i < 10; ++i) AddRow(MakeRow(kLondonNewYork, kSpeedbird));
  const ObjectId second = 5100;
  AddAircraft(second);
  // With all three text reads failing, registration and aircraft have to become blanks; if the
  // copy skipped them, the second page would still show G-ABCD and Boeing 737-800.
  traffic_.Fail(second, "ATC ID");
  traffic_.Fail(second, "ATC TYPE");
  traffic_.Fail(second, "ATC MODEL");
  AddRow(MakeRow({"CDG Paris", "NRT Tokyo", "13:40 We", "08:55 Th", "AF  276", "Air France", "AIRFRANS"},
                 second));
  SetLive(second, {0.0, 0.0, 0.0, 0.0, 0.0, 35.7647, 140.3864});

  OpenPage(0, 1);
  ASSERT_STREQ(g_board.info.registration, "G-ABCD ");
  g_board_state.view = ViewBoard;
  OpenPage(0, 2);
  EXPECT_EQ(g_board_state.view, ViewFlightInfo);
  const std::vector<std::string> expected = {
      " Airline:  Air France                       Flight: AF  276",
      " Callsign: AIRFRANS                         Freq:   0.00  ",
      " Aircraft:                                  Reg.no:        ",
      " From:     CDG Paris                        Dep:    13:40 We",
      " To:       NRT Tokyo                        Arr:    08:55 Th",
      "",
      kZeroSpeedsLine,
      " LAT: N35* 45.88'        LON: E140* 23.18' ",
      "",
      " <-- Back to Gantrel",
  };
  EXPECT_EQ(PageLines(), expected);
  EXPECT_EQ(g_board.info.object_id, second);
}

// The row index, (page - 1) * 10 + line, has to be below row_count. Otherwise the pick only
// switches the view back to the board: it neither writes the snapshot nor calls the traffic
// interface.
TEST_F(FlightInfoPageTest, ArrowOfALineWithoutARowReturnsToTheBoardAndKeepsTheSnapshot) {
  AddBoeing(kSpeedbird);
  SetLive(kSpeedbird, kCruiseOverHeathrow);
  for (std::uint32_t i = 0; i < 12; ++i) AddRow(MakeRow(kLondonNewYork, kSpeedbird));
  OpenPage(0, 1);
  g_board_state.view = ViewBoard;
  const FlightInfo before = g_board.info;
  const struct {
    std::uint32_t line;
    std::uint32_t page;
    std::uint32_t rows;
  } cases[] = {{2, 2, 12}, {9, 2, 12}, {0, 1, 0}, {0, 0, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "line " << c.line << " of page " << c.page << ", " << c.rows << " rows");
    g_board.row_count = c.rows;
    traffic_.ClearCalls();
    OpenPage(c.line, c.page);
    EXPECT_EQ(g_board_state.view, ViewBoard);
    EXPECT_EQ(std::memcmp(&g_board.info, &before, sizeof before), 0);
    EXPECT_TRUE(traffic_.calls().empty());
  }
}

TEST_F(FlightInfoPageTest, PickOnTheBoardSelectsTheLinesAircraft) {
  for (std::uint32_t i = 0; i < 15; ++i) AddRow(MakeRow(kLondonNewYork, 100 + i));
  const struct {
    std::uint32_t line;
    std::uint32_t page;
    ObjectId selected;  // 0: no row, nothing changes
  } cases[] = {{0, 2, 110}, {4, 2, 114}, {4, 2, 114}, {5, 2, 0}, {9, 1, 109}, {0, 0, 0}, {0, 3, 0}};
  ObjectId current = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << " of page " << c.page);
    g_board_state.refresh_pending = false;
    SelectLine(c.line, c.page);
    if (c.selected != 0) current = c.selected;
    EXPECT_EQ(g_board_state.selected_id, current);
    // Picking 114 a second time requests a refresh again, though the selection stays the same.
    EXPECT_EQ(g_board_state.refresh_pending, c.selected != 0);
    EXPECT_EQ(g_board_state.view, ViewBoard);
  }
}

TEST_F(FlightInfoPageTest, PickInTheAirportListMakesTheEntryActive) {
  // Entry 0 stands for all flights: picking it makes active_airport -1, and airport_count leaves
  // it out, giving 14 for entries 1 to 14.
  g_board.airports[0] = MakeListEntry("----", "---", "All flights", "-------");
  for (int i = 1; i <= 14; ++i) g_board.airports[i] = MakeListEntry("EGLL", "LHR", "London", "Heathrow");
  g_board.airport_count = 14;
  g_board_state.view = ViewAirportSelect;
  g_board_state.page = 2;
  // (2 - 1) * 10 + 3 = 13, an index that counts entry 0. The page goes back to 1 because page 2
  // belonged to the airport list, not to the board.
  SelectLine(3, 2);
  EXPECT_EQ(g_board.active_airport, 13);
  EXPECT_EQ(g_board_state.view, ViewBoard);
  EXPECT_EQ(g_board_state.page, 1u);
  g_board_state.view = ViewAirportSelect;
  SelectLine(0, 1);
  EXPECT_EQ(g_board.active_airport, -1);
  EXPECT_EQ(g_board_state.view, ViewBoard);
}

TEST_F(FlightInfoPageTest, PickInAnyOtherViewChangesNothing) {
  for (std::uint32_t i = 0; i < 3; ++i) AddRow(MakeRow(kLondonNewYork, 100 + i));
  // A value that is none of the three views. Rows are present, so a pick handled as a board pick
  // would select aircraft 100 and request a refresh.
  g_board_state.view = static_cast<View>(3);
  traffic_.ClearCalls();
  SelectLine(0, 1);
  EXPECT_EQ(g_board_state.view, static_cast<View>(3));
  EXPECT_EQ(g_board_state.selected_id, 0u);
  EXPECT_FALSE(g_board_state.refresh_pending);
  EXPECT_TRUE(traffic_.calls().empty());
}

}  // namespace
}  // namespace gantrel::testing
