// The flight plan, aircraft and airport texts, and their round trip through a traffic
// file and its listing.
#include "tools/traffic/traffic_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/traffic/traffic_listing.h"
#include "tools/traffic/traffic_plan.h"

namespace gantrel::traffic {
namespace {

// Each reader of the texts, as one call.
bool ParsePlans(const std::string& text, std::string* error) {
  // The plan is dropped, since only the outcome and the error matter to the test that calls this.
  // The three helpers share one signature so that a table of cases can hold any of them.
  TrafficPlan plan;
  return ParseFlightPlans(text, "X.txt", &plan, error);
}
bool ParseTitles(const std::string& text, std::string* error) {
  std::vector<AircraftType> types;
  return ParseAircraftFile(text, "X.txt", &types, error);
}
bool ParseAirports(const std::string& text, std::string* error) {
  std::vector<AirportPosition> airports;
  return ParseAirportsFile(text, "X.txt", &airports, error);
}

// The listing of the file compiled from the text, or the error.
std::string Compiled(const std::string& text) {
  TrafficPlan plan;
  std::string error;
  // The two stages give their errors different beginnings, so a failed comparison tells whether
  // the text or the built file was at fault.
  if (!ParseFlightPlans(text, "Flightplans_Test.txt", &plan, &error)) return "error: " + error;
  std::string listing;
  if (!ListTraffic(BuildTrafficBytes(plan), &listing, &error)) return "listing error: " + error;
  return listing;
}

TEST(FlightPlanText, ComesBackFromATrafficFileWithEveryLegForEachPeriod) {
  // Several forms are mixed in here on purpose: a trailing comma after the last leg of AC#7, an
  // indented comment, an empty line, and flight numbers with leading zeros, which are read as
  // decimal, so 0101 is 101. The comment and the empty line take no index in the file.
  const std::string text =
      "// one aircraft for each repeat period\r\n"
      "AC#1,N1HR,100%,1HR,IFR,00:10:07,@00:45:33,20,F,11,KAAA,00:50,@00:58:01,30,R,12,KBBB\r\n"
      "AC#2,N2HR,100%,2HR,VFR,00:05,01:15:30,15,F,21,KCCC,01:30,TNG@01:50,15,F,22,KDDD\r\n"
      "\r\n"
      "AC#3,N4HR,100%,4HR,IFR,00:30,@01:59,100,F,31,EGLL,02:30,@03:59,100,F,32,EGKK\r\n"
      "AC#4,N6HR,50%,6HR,IFR,01:00,@02:00,120,F,41,LFPG,04:00,@05:30,120,F,42,LFPO\r\n"
      "  // a comment after blanks\r\n"
      "AC#5,N8HR,100%,8HR,IFR,07:00,@07:50,90,F,51,EDDF\r\n"
      "AC#6,N12HR,100%,12HR,IFR,11:00,@13:00,350,F,61,KJFK,02:00,@05:30,350,F,62,EGLL\r\n"
      "AC#7,G-ABCD,100%,24HR,IFR,06:00:00,@09:00:00,350,F,0101,EGLL,23:00,@01:30,310,F,0102,LFPG,\r\n"
      "AC#8,D-EFGH,100%,WEEK,VFR,6/23:00,TNG@0/01:30,45,R,7,EDDM,1/06:00:17,1/07:00,100,F,8,LOWW\r\n";
  // Each time as the board shows it: the minute written (seconds play no part), or in the
  // weekly plan the nearest minute that one of its units shows (1/06:00:17 has none).
  const std::string expected =
      "aircraft 8 (times UTC, each minute as the board shows it)\n"
      "index 1: IFR, 1HR, 2 legs\n"
      "  leg 1: KBBB to KAAA, departs 00:10, arrives 00:45, flight 11, FL020\n"
      "  leg 2: KAAA to KBBB, departs 00:50, arrives 00:58, flight 12, FL030\n"
      "index 2: VFR, 2HR, 2 legs\n"
      "  leg 1: KDDD to KCCC, departs 00:05, arrives 01:15, flight 21, FL015\n"
      "  leg 2: KCCC to KDDD, departs 01:30, arrives 01:50, flight 22, FL015, TNG\n"
      "index 3: IFR, 4HR, 2 legs\n"
      "  leg 1: EGKK to EGLL, departs 00:30, arrives 01:59, flight 31, FL100\n"
      "  leg 2: EGLL to EGKK, departs 02:30, arrives 03:59, flight 32, FL100\n"
      "index 4: IFR, 6HR, 2 legs\n"
      "  leg 1: LFPO to LFPG, departs 01:00, arrives 02:00, flight 41, FL120\n"
      "  leg 2: LFPG to LFPO, departs 04:00, arrives 05:30, flight 42, FL120\n"
      "index 5: IFR, 8HR, 1 leg\n"
      "  leg 1: EDDF to EDDF, departs 07:00, arrives 07:50, flight 51, FL090\n"
      "index 6: IFR, 12HR, 2 legs\n"
      "  leg 1: EGLL to KJFK, departs 11:00, arrives 01:00, flight 61, FL350\n"
      "  leg 2: KJFK to EGLL, departs 02:00, arrives 05:30, flight 62, FL350\n"
      "index 7: IFR, 24HR, 2 legs\n"
      "  leg 1: LFPG to EGLL, departs 06:00, arrives 09:00, flight 101, FL350\n"
      "  leg 2: EGLL to LFPG, departs 23:00, arrives 01:30, flight 102, FL310\n"
      "index 8: VFR, WEEK, 2 legs\n"
      "  leg 1: LOWW to EDDM, departs 6/23:00, arrives 0/01:30, flight 7, FL045, TNG\n"
      "  leg 2: EDDM to LOWW, departs 1/06:01, arrives 1/07:00, flight 8, FL100\n";
  // The times show the effect of the period as well: 13:00 in a 12HR plan comes back as 01:00, and
  // an arrival earlier than its departure, as 6/23:00 to 0/01:30, is kept as it is because the
  // plan repeats.
  EXPECT_EQ(Compiled(text), expected);
}

TEST(FlightPlanText, KeepsTheFieldsThatTheFileDoesNotHoldInThePlan) {
  TrafficPlan plan;
  std::string error;
  // Keywords are read in either case, and a percentage may stand without its sign. The code "egll"
  // is not turned into capitals but kept as typed.
  ASSERT_TRUE(
      ParseFlightPlans("AC#12,G-ABCD,35%,24HR,vfr,06:00,tng@09:00,350,r,101,egll\n"
                       "AC#3,N1,0,week,IFR,0/06:00,0/09:00,350,F,101,EGLL\n",
                       "Flightplans_Test.txt", &plan, &error))
      << error;
  // The order of the lines is kept and the number after AC# plays no part in it, so AC#12 stays
  // before AC#3.
  ASSERT_EQ(plan.aircraft.size(), 2u);
  const AircraftPlan& first = plan.aircraft[0];
  EXPECT_EQ(first.aircraft_number, 12u);
  EXPECT_EQ(first.registration, "G-ABCD");
  EXPECT_EQ(first.percent, 35u);
  EXPECT_FALSE(first.ifr);
  // Lines are counted from 1; other steps use this number to name the line an aircraft came from.
  EXPECT_EQ(first.line, 1u);
  ASSERT_EQ(first.legs.size(), 1u);
  EXPECT_TRUE(first.legs[0].touch_and_go);
  EXPECT_EQ(first.legs[0].destination, "egll");
  EXPECT_EQ(plan.aircraft[1].aircraft_number, 3u);
  EXPECT_EQ(plan.aircraft[1].percent, 0u);
  EXPECT_EQ(plan.aircraft[1].line, 2u);
}

TEST(FlightPlanText, WritesTheSameFileWithOrWithoutTheArrivalMark) {
  TrafficPlan marked;
  TrafficPlan plain;
  std::string error;
  // The second leg has a blank between the mark and the time, which is skipped like the mark
  // itself.
  ASSERT_TRUE(ParseFlightPlans("AC#1,R,100%,24HR,IFR,06:00,@09:00,350,F,1,EGLL,12:00,@ 15:00,310,F,2,LFPG",
                               "a", &marked, &error));
  ASSERT_TRUE(ParseFlightPlans("AC#1,R,100%,24HR,IFR,06:00,09:00,350,F,1,EGLL,12:00,15:00,310,F,2,LFPG", "b",
                               &plain, &error));
  EXPECT_EQ(BuildTrafficBytes(marked), BuildTrafficBytes(plain));
}

// The board shows a time's truncated minute plus one, so a time is stored just under its
// minute: in a daily plan at the last unit (10.5 seconds) before it, whatever its seconds.
// A weekly unit is 73.8 seconds, and a minute that no unit shows gets the minute nearest.
TEST(TimeText, StoresATimeSoThatTheBoardShowsItsMinute) {
  // A worked weekly case: 1/06:00 is 108000 seconds, or 1462.86 units. Unit 1462 stands at
  // 1/05:58:57 and shows 05:59, unit 1463 at 1/06:00:11 and shows 06:01. The second is nearer to
  // the time asked for, so 1463, or 0x5B7, is stored.
  const struct {
    const char* text;
    const char* period;
    std::uint16_t word;
    const char* shown;
    // The time the word itself stands for, rounded to a whole second. In a 1HR plan a unit is 0.44
    // seconds, so a word just under 00:15 still reads 00:15:00 here.
    const char* stored;
  } cases[] = {
      {"08:44", "24HR", 0xCBA4, "08:44", "08:43:50"},
      {"9:05", "24HR", 0xCC1C, "09:05", "09:04:55"},
      {"06:00", "24HR", 0xC7FF, "06:00", "05:59:49"},
      {"06:00:17", "24HR", 0xC7FF, "06:00", "05:59:49"},  // the seconds do not change the minute shown
      {"23:59:59", "24HR", 0xDFFA, "23:59", "23:58:57"},
      {"00:00", "24HR", 0xDFFF, "00:00", "23:59:49"},  // the end of the period shows its start
      {"13:30", "6HR", 0x67FF, "01:30", "01:29:57"},   // a time of day lies within the shorter period
      {"23:15:09", "1HR", 0x07FF, "00:15", "00:15:00"},
      {"3/12:34:56", "WEEK", 0xF01B, "3/12:34", "3/12:33:13"},
      {"1/06:00", "WEEK", 0xE5B7, "1/06:01", "1/06:00:11"},     // no unit shows 06:00; 06:01 lies nearer
      {"1/06:00:17", "WEEK", 0xE5B7, "1/06:01", "1/06:00:11"},  // than 05:59
      {"1/06:01", "WEEK", 0xE5B7, "1/06:01", "1/06:00:11"},
      {"6/23:59:59", "WEEK", 0xFFFF, "6/23:59", "6/23:58:46"},
      {"0/00:00", "WEEK", 0xE000, "0/00:01", "0/00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint16_t code = 0;
    // The period has to be known first: it sets the length of a unit and decides whether the text
    // must carry a day.
    ASSERT_TRUE(ParsePeriod(c.period, &code));
    std::uint16_t word = 0;
    std::string problem;
    ASSERT_TRUE(ParseTimeText(c.text, code, &word, &problem)) << problem;
    EXPECT_EQ(word, c.word);
    // The board's minute and the stored time are two readings of one word, and a daily time
    // normally differs between them: 0xC7FF shows 06:00 but stands for 05:59:49.
    EXPECT_EQ(FormatTimeWord(word), c.shown);
    EXPECT_EQ(FormatStoredTime(word), c.stored);
  }
}

// Every time a text can give is listed in a form that packs back to the same word, so
// a listed plan can be written down again unchanged. A period of a day or less gives one
// word a minute; in a week, whose unit is longer than a minute, every unit is the one
// nearest some minute, so every word of the period is given.
TEST(TimeText, ShowsEveryWordATextCanGiveInAFormThatPacksBackToIt) {
  for (std::uint16_t code = 0; code < kPeriodCodeCount; ++code) {
    SCOPED_TRACE(PeriodName(code));
    // One flag for each unit of the period, set when some text produces that unit.
    std::vector<bool> given(kUnitsPerPeriod, false);
    const int period_s = kPeriodHours[code] * 3600;
    // Going through each second, not just each minute, covers the texts with seconds too; for the
    // week that makes 604800 texts.
    for (int second = 0; second < period_s; ++second) {
      char text[32];
      const int of_day = second % 86400;
      // Weekly times are refused without a day and the other periods refuse one, so the two need
      // different texts.
      if (code == kWeeklyPeriodCode) {
        std::snprintf(text, sizeof text, "%d/%02d:%02d:%02d", second / 86400, of_day / 3600, of_day / 60 % 60,
                      of_day % 60);
      } else {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", of_day / 3600, of_day / 60 % 60, of_day % 60);
      }
      std::uint16_t word = 0;
      std::string problem;
      ASSERT_TRUE(ParseTimeText(text, code, &word, &problem)) << problem;
      // A time just before the start of the period wraps to its last unit; the code in the top
      // bits must not change when that happens.
      ASSERT_EQ(PeriodCodeOf(word), code);
      given[TimeUnitsOf(word)] = true;
    }
    int mismatches = 0;
    int given_count = 0;
    for (std::uint16_t units = 0; units < kUnitsPerPeriod; ++units) {
      // Units that no text gives are left out: their shown minute packs to another word, as with
      // 0xC800 in a daily plan.
      if (!given[units]) continue;
      ++given_count;
      const auto word = static_cast<std::uint16_t>(code << kPeriodCodeShift | units);
      const std::string shown = FormatTimeWord(word);
      std::uint16_t again = 0;
      std::string problem;
      // The shown text goes through the same parser as a typed one. A text it refuses counts as a
      // mismatch, just like one that gives another word.
      if (!ParseTimeText(shown, code, &again, &problem) || again != word) {
        // At most three mismatches are reported for each period, while all of them are counted, so
        // that a general error does not print thousands of lines.
        if (++mismatches <= 3) ADD_FAILURE() << units << " is shown as " << shown << " " << problem;
      }
    }
    EXPECT_EQ(mismatches, 0);
    // A 1HR plan gives 60 words and a 24HR plan 1440. A week has 10080 minutes but only 8192
    // units, so some minutes share a word and none of the units is left over.
    EXPECT_EQ(given_count, code == kWeeklyPeriodCode ? static_cast<int>(kUnitsPerPeriod) : period_s / 60);
  }
}

TEST(FlightPlanText, NamesTheFileLineAndFieldOfEveryWrongLine) {
  // This line stands before and after each wrong one and must add no error. Both copies say AC#1,
  // so flight plans may use one aircraft number on several lines.
  const std::string good =
      "AC#1,G-ABCD,100%,24HR,IFR,06:00,@09:00,350,F,101,EGLL,12:00,@15:00,310,F,102,LFPG";
  // A problem within a leg starts with the number of the leg; one in the first five fields or in
  // the line as a whole does not. Text quoted from the line is cut after 40 characters and
  // followed by "...", and a byte that does not print appears as \x and two hex digits. A number
  // too long for any integer type is still said to be above the limit.
  const struct {
    std::string line;
    std::string problem;
  } cases[] = {
      {"AC#1,G-ABCD,100%,24HR,IFR,06:00,@09:00,350,F,101,EGLL,12:00,@15:00,310,F,102,LFPG,25:10,@15:00,310,F,"
       "103,EGKK",
       "leg 3: \"25:10\" is not a time"},
      {"AC#1,G,100%,24HR,IFR,06:00,@9:60,350,F,101,EGLL", "leg 1: \"9:60\" is not a time"},
      {"AC#1,G,100%,24HR,IFR,06:00,TNG@24:00,350,F,101,EGLL", "leg 1: \"24:00\" is not a time"},
      {"AC#1,G,100%,24HR,IFR,6:5,09:00,350,F,101,EGLL", "leg 1: \"6:5\" is not a time"},
      {"AC#1,G,100%,24HR,IFR,06:00:5,09:00,350,F,101,EGLL", "leg 1: \"06:00:5\" is not a time"},
      {"AC#1,G,100%,24HR,IFR,@06:00,09:00,350,F,101,EGLL", "leg 1: \"@06:00\" is not a time"},
      {"AC#1,G,100%,24HR,IFR,,09:00,350,F,101,EGLL", "leg 1: \"\" is not a time"},
      {"AC#1,G,100%,WEEK,IFR,06:00,1/09:00,350,F,101,EGLL",
       "leg 1: \"06:00\" has no day (D/HH:MM, 0 Sunday to 6 Saturday), which a WEEK plan's times need"},
      {"AC#1,G,100%,24HR,IFR,06:00,1/09:00,350,F,101,EGLL",
       "leg 1: \"1/09:00\" has a day, which only a WEEK plan's times carry"},
      {"AC#1,G,100%,WEEK,IFR,7/06:00,1/09:00,350,F,101,EGLL", "leg 1: \"7/06:00\" is not a time"},
      {"AC#1,G,100%,3HR,IFR,06:00,09:00,350,F,101,EGLL",
       "\"3HR\" is not a repeat period a traffic file holds (1HR, 2HR, 4HR, 6HR, 8HR, 12HR, 24HR or WEEK)"},
      {"AC#1,G,100%,2WEEK,IFR,0/06:00,0/09:00,350,F,101,EGLL",
       "\"2WEEK\" is not a repeat period a traffic file holds (1HR, 2HR, 4HR, 6HR, 8HR, 12HR, 24HR or WEEK)"},
      {"AC#1,G,100%,24HR,XFR,06:00,09:00,350,F,101,EGLL", "\"XFR\" is not IFR or VFR"},
      {"AC#1,G,150%,24HR,IFR,06:00,09:00,350,F,101,EGLL", "\"150%\" is not a percentage from 0% to 100%"},
      {"AC1,G,100%,24HR,IFR,06:00,09:00,350,F,101,EGLL", "\"AC1\" is not an aircraft number (AC#N)"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,1100,F,101,EGLL", "leg 1: cruise level \"1100\" is above 1023"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,FL35,F,101,EGLL",
       "leg 1: \"FL35\" is not a cruise level (hundreds of feet)"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,350,X,101,EGLL", "leg 1: \"X\" is not F or R"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,20000,EGLL", "leg 1: flight number \"20000\" is above 16383"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,99999999999999999999,EGLL",
       "leg 1: flight number \"99999999999999999999\" is above 16383"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,BA1,EGLL", "leg 1: \"BA1\" is not a flight number"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,101,LONDON",
       "leg 1: \"LONDON\" is not an ICAO code (1 to 4 letters and digits)"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,101,EG-L",
       "leg 1: \"EG-L\" is not an ICAO code (1 to 4 letters and digits)"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,101,EGLL,12:00,15:00,310,F",
       "leg 2: 4 of its 6 fields (departure, arrival, cruise level, F or R, flight number, destination)"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,101," + std::string(50, 'L'),
       "leg 1: \"" + std::string(40, 'L') + "...\" is not an ICAO code (1 to 4 letters and digits)"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,101,EG\x01L",
       "leg 1: \"EG\\x01L\" is not an ICAO code (1 to 4 letters and digits)"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,101,EGL\xE9",
       "leg 1: \"EGL\\xE9\" is not an ICAO code (1 to 4 letters and digits)"},
      {"AC#1,G-ABCD,100%,24HR,IFR", "no legs"},
      {"AC#1,G-ABCD,100%,24HR,IFR,", "no legs"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,101,EGLL,,,",
       "the line ends in 3 commas with nothing after them; delete them, or write the fields they leave out"},
      {"AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,101,EDDF // Lufthansa",
       "a comment after the fields (\"// Lufthansa\"): a comment stands on a line of its own, starting with "
       "//"},
      {"\xEF\xBB\xBF" + good,
       "holds a byte-order mark, which belongs only at the start of a file (as where two files were joined); "
       "type the line again without it"},
      {"\xEF\xBB\xBF// the comment of a second file",
       "holds a byte-order mark, which belongs only at the start of a file (as where two files were joined); "
       "type the line again without it"},
      {"AC#1,G-ABCD",
       "an aircraft line starts AC#N,REGISTRATION,PERCENT%,PERIOD,RULE; this one has 2 fields"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TrafficPlan plan;
    // Five empty aircraft stand in for an earlier plan, to show that a failed parse leaves the
    // caller's plan alone.
    plan.aircraft.resize(5);
    std::string error;
    // The wrong line is the third. The comment before it is counted, so the number in the error is
    // the one an editor shows.
    EXPECT_FALSE(ParseFlightPlans("// comment\n" + good + "\n" + c.line + "\n" + good + "\n",
                                  "Flightplans_X.txt", &plan, &error));
    EXPECT_EQ(error, "Flightplans_X.txt:3: " + c.problem);
    EXPECT_EQ(plan.aircraft.size(), 5u) << "the plan was changed";
  }
}

// UTF-16 as a little-endian text of ASCII characters, with Notepad's byte order mark or
// without one.
std::string Utf16(const std::string& ascii, bool mark) {
  // The mark is the bytes FF FE, which tell that the low byte of each character comes first.
  std::string utf16 = mark ? "\xFF\xFE" : "";
  // For an ASCII character the high byte is zero, so each one is followed by a NUL. That NUL is
  // added as a single char, because an empty literal would add nothing.
  for (const char c : ascii) utf16 += std::string(1, c) + '\0';
  return utf16;
}

// A text saved by Notepad as "Unicode", or a file that is no text at all, is said to be
// so, by every reader of the texts, before any line is read.
TEST(FlightPlanText, SaysWhenATextIsNoTextItsEditorsSave) {
  const std::string plans = "AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,101,EGLL\r\n";
  const std::string titles = "AC#1,450,\"Boeing 737-800\"\r\n";
  const std::string airports = "EGLL,51.47,-0.46,83\r\n";
  const std::string utf16 =
      "is UTF-16 text (what Notepad saves as \"Unicode\"): save it as ANSI or UTF-8 instead";
  const std::string binary = "is not a text file: it holds NUL bytes";
  // Texts in UTF-16 contain NULs as well, so the advice to save them anew has to win over the
  // message about NUL bytes, even where the mark is absent. One NUL between two good lines is
  // enough for a file to be called no text.
  const struct {
    const char* name;
    std::function<bool(const std::string& text, std::string* error)> parse;
    std::string text;
    std::string problem;
  } cases[] = {
      {"flight plans in UTF-16", ParsePlans, Utf16(plans, true), utf16},
      {"flight plans in UTF-16 without its mark", ParsePlans, Utf16(plans, false), utf16},
      {"flight plans with a NUL", ParsePlans, plans + std::string(1, '\0') + plans, binary},
      {"titles in UTF-16", ParseTitles, Utf16(titles, true), utf16},
      {"airports in UTF-16", ParseAirports, Utf16(airports, true), utf16},
      {"airports with a NUL", ParseAirports, std::string("\0\x01\x02", 3), binary},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // The error has no line number, because the file is refused as a whole.
    EXPECT_FALSE(c.parse(c.text, &error));
    EXPECT_EQ(error, "X.txt: " + c.problem);
  }
}

// Flight plans marked as the community marks those written for FSX, whose weekly days
// count from Monday, give the days of the week the simulator counts from Sunday.
TEST(FlightPlanText, CountsWeeklyDaysFromMondayWhenTheTextSaysSo) {
  // Builds a plan line that differs only in its two times, so a difference in the bytes can only
  // come from the days.
  const auto weekly = [](const std::string& departure, const std::string& arrival) {
    return "AC#1,G,100%,WEEK,IFR," + departure + "," + arrival + ",350,F,101,EGLL\n";
  };
  TrafficPlan sunday_based;
  std::string error;
  // Counted from Sunday, 1/06:00 is Monday and 0/09:00 is Sunday. Counted from Monday, the same
  // days are written 0/06:00 and 6/09:00, as in the marked cases.
  ASSERT_TRUE(ParseFlightPlans(weekly("1/06:00", "0/09:00"), "X.txt", &sunday_based, &error)) << error;
  const struct {
    const char* name;
    std::string text;
    // Whether the text gives the same bytes as the plan counted from Sunday.
    bool same;
  } cases[] = {
      {"marked", "//FSXDAYS=TRUE\n" + weekly("0/06:00", "6/09:00"), true},
      {"marked in other case, with blanks, after the plans",
       weekly("0/06:00", "6/09:00") + "// fsxdays = true\r\n", true},
      {"unmarked", weekly("0/06:00", "6/09:00"), false},
      {"marked false last", "//FSXDAYS=TRUE\n//FSXDAYS=FALSE\n" + weekly("0/06:00", "6/09:00"), false},
      {"unmarked, Sunday's days", weekly("1/06:00", "0/09:00"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrafficPlan plan;
    ASSERT_TRUE(ParseFlightPlans(c.text, "X.txt", &plan, &error)) << error;
    EXPECT_EQ(BuildTrafficBytes(plan) == BuildTrafficBytes(sunday_based), c.same);
  }
  TrafficPlan plan;
  EXPECT_FALSE(ParseFlightPlans("//FSXDAYS=TRUE\n" + weekly("06:00", "6/09:00"), "X.txt", &plan, &error));
  EXPECT_EQ(error,
            "X.txt:2: leg 1: \"06:00\" has no day (D/HH:MM, 0 Monday to 6 Sunday), which a WEEK plan's times "
            "need");
}

TEST(FlightPlanText, ReportsEveryWrongLineOneALine) {
  TrafficPlan plan;
  std::string error;
  EXPECT_FALSE(
      ParseFlightPlans("AC#1,G,100%,24HR,IFR,06:00,09:00,350,F,101,EGLL\n"
                       "AC#2,G,100%,24HR,IFR,25:00,09:00,350,F,101,EGLL\n"
                       "AC#3,G,100%,24HR,IFR,06:00,09:00,350,F,101,EGLL\n"
                       "AC#4,G,100%,24HR,IFR,06:00,09:00,350,F,101,EGLL,06:00,09:00,350,F,0,LONDON\n",
                       "Flightplans_X.txt", &plan, &error));
  // The errors come in the order of the lines, joined by newlines with none after the last, each
  // with the file name and line so that it can be read alone.
  EXPECT_EQ(error,
            "Flightplans_X.txt:2: leg 1: \"25:00\" is not a time\n"
            "Flightplans_X.txt:4: leg 2: \"LONDON\" is not an ICAO code (1 to 4 letters and digits)");
  EXPECT_TRUE(plan.aircraft.empty());
}

// Texts as Notepad and other editors save them: a UTF-8 byte order mark before the first
// line, lines ended by CR LF, LF or CR alone. Each gives the same plan, and a line is
// counted the same whatever ends it.
TEST(FlightPlanText, ReadsTextsSavedByAnyEditor) {
  const std::vector<std::string> lines = {
      "// two aircraft",
      "AC#1,G-ABCD,100%,24HR,IFR,06:00,@09:00,350,F,101,EGLL",
      "",
      "AC#2,G-ABCE,100%,24HR,VFR,07:00,08:00,30,F,0,EGKK",
  };
  const struct {
    const char* name;
    std::string start;
    std::string end;
  } cases[] = {
      {"LF", "", "\n"},
      {"CR LF", "", "\r\n"},
      {"CR alone", "", "\r"},
      {"a byte order mark and CR LF", "\xEF\xBB\xBF", "\r\n"},
      {"a byte order mark and CR alone", "\xEF\xBB\xBF", "\r"},
  };
  TrafficPlan reference;
  std::string error;
  // The reference has neither comment nor empty line and no end after its last line, so the cases
  // also show that these leave no trace in the bytes.
  ASSERT_TRUE(ParseFlightPlans(lines[1] + "\n" + lines[3], "Flightplans_X.txt", &reference, &error)) << error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.start;
    // The byte order mark comes once, before the first line; each line, including the last, gets
    // the ending of the case.
    for (const std::string& line : lines) text += line + c.end;
    TrafficPlan plan;
    ASSERT_TRUE(ParseFlightPlans(text, "Flightplans_X.txt", &plan, &error)) << error;
    EXPECT_EQ(BuildTrafficBytes(plan), BuildTrafficBytes(reference));
    ASSERT_EQ(plan.aircraft.size(), 2u);
    EXPECT_EQ(plan.aircraft[1].line, 4u);
    EXPECT_FALSE(ParseFlightPlans(text + "AC#3,G,100%,24HR,IFR,25:00,08:00,30,F,0,EGKK" + c.end,
                                  "Flightplans_X.txt", &plan, &error));
    EXPECT_EQ(error, "Flightplans_X.txt:5: leg 1: \"25:00\" is not a time");

    std::vector<AircraftType> types;
    ASSERT_TRUE(ParseAircraftFile(c.start + "AC#1,450,\"Boeing\"" + c.end + "AC#2,300,\"Dash 8\"" + c.end,
                                  "Aircraft_X.txt", &types, &error))
        << error;
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].title, "Boeing");
    EXPECT_EQ(types[1].line, 2u);

    std::vector<AirportPosition> airports;
    ASSERT_TRUE(
        ParseAirportsFile(c.start + "EGLL,51.4775,-0.4614,83" + c.end + "EGKK,51.15,-0.18,202" + c.end,
                          "Airports_X.txt", &airports, &error))
        << error;
    ASSERT_EQ(airports.size(), 2u);
    EXPECT_EQ(airports[0].icao, "EGLL");
    EXPECT_EQ(airports[1].line, 2u);
  }
}

// A traffic file of no aircraft would replace a good one with nothing.
TEST(FlightPlanText, RefusesATextWithoutAnAircraftLine) {
  // The last text is a byte order mark alone, which leaves an empty text once it is skipped.
  for (const std::string text : {"", "\n\n", "// only comments\r\n  // and blanks\r\n\r\n", "\xEF\xBB\xBF"}) {
    // PrintToString writes out the line ends and other bytes that do not print, so each trace
    // stays on one line.
    SCOPED_TRACE(::testing::PrintToString(text));
    TrafficPlan plan;
    plan.aircraft.resize(3);
    std::string error;
    EXPECT_FALSE(ParseFlightPlans(text, "Flightplans_X.txt", &plan, &error));
    // No line is wrong here, so the error names the file without a line number and says what a
    // line should look like.
    EXPECT_EQ(error,
              "Flightplans_X.txt: no aircraft lines (AC#N,REGISTRATION,PERCENT%,PERIOD,RULE, then legs)");
    EXPECT_EQ(plan.aircraft.size(), 3u) << "the plan was changed";
  }
}

TEST(AircraftText, GivesEachAircraftTheTitleOfItsNumber) {
  std::vector<AircraftType> types;
  std::string error;
  // Blanks around the speed are dropped, and a comma within the quotes belongs to the title
  // instead of starting a fourth field.
  ASSERT_TRUE(
      ParseAircraftFile("// titles\n"
                        "AC#1,450,\"Boeing 737-800 Paint1\"\r\n"
                        "AC#7, 300 , \"Dash 8, Paint 2\"\n",
                        "Aircraft_X.txt", &types, &error))
      << error;
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[1].aircraft_number, 7u);
  EXPECT_EQ(types[1].cruise_speed_kt, 300u);
  EXPECT_EQ(types[1].title, "Dash 8, Paint 2");
  EXPECT_EQ(types[1].line, 3u);

  TrafficPlan plan;
  // The plans stand in the other order than the titles, so a match by position instead of by
  // number would swap the two aircraft.
  ASSERT_TRUE(
      ParseFlightPlans("AC#7,C-GABC,100%,24HR,IFR,06:00,09:00,350,F,101,EGLL\n"
                       "AC#1,G-ABCD,100%,24HR,IFR,06:00,09:00,350,F,101,EGLL\n",
                       "Flightplans_X.txt", &plan, &error));
  ASSERT_TRUE(AttachAircraftTypes(types, "Aircraft_X.txt", "Flightplans_X.txt", &plan, &error)) << error;
  EXPECT_EQ(plan.aircraft[0].title, "Dash 8, Paint 2");
  EXPECT_EQ(plan.aircraft[0].cruise_speed_kt, 300u);
  EXPECT_EQ(plan.aircraft[1].title, "Boeing 737-800 Paint1");

  TrafficPlan unknown;
  ASSERT_TRUE(
      ParseFlightPlans("AC#1,G-ABCD,100%,24HR,IFR,06:00,09:00,350,F,101,EGLL\n"
                       "\n"
                       "AC#3,G-ABCE,100%,24HR,IFR,06:00,09:00,350,F,101,EGLL\n",
                       "Flightplans_X.txt", &unknown, &error));
  // AC#1 has a title and comes first, but AC#3 has none. All numbers must be found before any
  // title is attached, or the plan would be left half filled.
  EXPECT_FALSE(AttachAircraftTypes(types, "Aircraft_X.txt", "Flightplans_X.txt", &unknown, &error));
  // The error points at the line in the flight plans that asks for the number and names the other
  // file as the place where it is missing.
  EXPECT_EQ(error, "Flightplans_X.txt:3: AC#3 is not in Aircraft_X.txt");
  EXPECT_EQ(unknown.aircraft[0].title, "") << "nothing is attached when an aircraft has no title";
}

TEST(AircraftText, NamesTheLineOfEveryWrongEntry) {
  std::vector<AircraftType> types;
  std::string error;
  EXPECT_FALSE(
      ParseAircraftFile("AC#1,450,\"Boeing\"\n"
                        "AC#2,450\n"
                        "AC#3,fast,\"Dash 8\"\n"
                        "A#4,450,\"Dash 8\"\n"
                        "AC#5,450,\"\"\n"
                        "AC#1,400,\"Again\"\n"
                        "AC#6,450,\"Dash 8\n"
                        "AC#7,450,\"\n",
                        "Aircraft_X.txt", &types, &error));
  EXPECT_EQ(error,
            "Aircraft_X.txt:2: an aircraft line is AC#N,CRUISE_SPEED,\"TITLE\"\n"
            "Aircraft_X.txt:3: \"fast\" is not a cruise speed in knots\n"
            "Aircraft_X.txt:4: \"A#4\" is not an aircraft number (AC#N)\n"
            "Aircraft_X.txt:5: no title\n"
            "Aircraft_X.txt:6: AC#1 is given again (first at line 1)\n"
            "Aircraft_X.txt:7: the title's quote is not closed: \"Dash 8\"\n"
            "Aircraft_X.txt:8: the title's quote is not closed: \"\"");
  // The good first line is not handed on either: a list with gaps would only fail later, when
  // titles are attached.
  EXPECT_TRUE(types.empty());
}

TEST(AirportText, ReadsDecimalAndHemisphereFormsOfPositions) {
  std::vector<AirportPosition> airports;
  std::string error;
  // The forms are degrees with minutes, where * stands for the degree sign, decimal degrees with a
  // hemisphere letter, and signed decimals. N51* 28.65' is 51 + 28.65 / 60 = 51.4775 degrees. S
  // and W make the value negative.
  ASSERT_TRUE(
      ParseAirportsFile("// positions\n"
                        "EGLL,N51* 28.65',W0* 27.68',83\n"
                        "KJFK,40.6398,-73.7789,13\n"
                        "LFPG,N49.0097,E2.5479,392.5\n"
                        "SBGR,S23.4356,W46.4731,2459\n"
                        "EHAM,52.3086,4.7639,-11\n",
                        "Airports_X.txt", &airports, &error))
      << error;
  // Altitudes may have decimals and may lie below zero, as at EHAM; they are not rounded.
  const struct {
    const char* icao;
    double latitude;
    double longitude;
    double altitude;
  } expected[] = {
      {"EGLL", 51.0 + 28.65 / 60, -(27.68 / 60), 83.0},
      {"KJFK", 40.6398, -73.7789, 13.0},
      {"LFPG", 49.0097, 2.5479, 392.5},
      {"SBGR", -23.4356, -46.4731, 2459.0},
      {"EHAM", 52.3086, 4.7639, -11.0},
  };
  // Checked with ASSERT, since the loop below would read past the end of a shorter list.
  ASSERT_EQ(airports.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].icao);
    EXPECT_EQ(airports[i].icao, expected[i].icao);
    EXPECT_DOUBLE_EQ(airports[i].latitude_deg, expected[i].latitude);
    EXPECT_DOUBLE_EQ(airports[i].longitude_deg, expected[i].longitude);
    EXPECT_DOUBLE_EQ(airports[i].altitude_ft, expected[i].altitude);
    EXPECT_EQ(airports[i].line, i + 2);
  }
}

TEST(AirportText, NamesTheLineOfEveryWrongEntry) {
  std::vector<AirportPosition> airports;
  std::string error;
  // The faults include a latitude above 90, a hemisphere letter together with a sign, and minutes
  // of 60, which would be the next degree. "nan" needs its own care: a number parser may accept
  // it, and it compares false with both limits, so a check for values outside the range would let
  // it through.
  EXPECT_FALSE(
      ParseAirportsFile("EGLL,51.4,-0.4,83\n"
                        "EGKK,91.0,-0.1,200\n"
                        "EGCC,53.3,E-2.2,250\n"
                        "EGPH,N55* 60.0',W3* 22.0',100\n"
                        "EGSS,51.8,0.2,high\n"
                        "LONDON,51.8,0.2,0\n"
                        "EGBB,52.4,-1.7\n"
                        "egll,51.4,-0.4,83\n"
                        "EGNX,nan,-1.3,300\n",
                        "Airports_X.txt", &airports, &error));
  // The code "egll" counts as EGLL given twice, so codes are compared without regard to case, but
  // the error shows it as typed. Each line is reported once, in order.
  EXPECT_EQ(
      error,
      "Airports_X.txt:2: \"91.0\" is not a latitude\n"
      "Airports_X.txt:3: \"E-2.2\" is not a longitude\n"
      "Airports_X.txt:4: \"N55* 60.0'\" is not a latitude\n"
      "Airports_X.txt:5: \"high\" is not an altitude in feet\n"
      "Airports_X.txt:6: \"LONDON\" is not an ICAO code (1 to 4 letters and digits)\n"
      "Airports_X.txt:7: an airport line is ICAO,LATITUDE,LONGITUDE,ALTITUDE_FT; this one has 3 fields\n"
      "Airports_X.txt:8: egll is given again (first at line 1)\n"
      "Airports_X.txt:9: \"nan\" is not a latitude");
  // Here too a single wrong line keeps the good ones from being handed on.
  EXPECT_TRUE(airports.empty());
}

}  // namespace
}  // namespace gantrel::traffic
