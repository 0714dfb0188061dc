// The liveries of aircraft.cfg files as users' files spell them.
#include "tools/dat/aircraft_cfg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gantrel::dat {
namespace {

// "LINE:CALLSIGN" for each livery, so that a case compares whole.
std::vector<std::string> Liveries(const AircraftCfg& cfg) {
  std::vector<std::string> liveries;
  for (const Livery& livery : cfg.liveries)
    liveries.push_back(std::to_string(livery.line) + ":" + livery.atc_airline);
  return liveries;
}

// A livery is a section named fltsim. and a number, in any case and with blanks allowed around the
// name. Its callsign is the first atc_airline before the next section, taken without its quotes,
// outer blanks or trailing // comment. Sections such as [fltsim], [fltsim.] and [fltsim.x] make no
// livery, and their atc_airline goes to none.
TEST(ReadAircraftCfg, FindsTheCallsignOfEveryLiveryAsUsersFilesSpellIt) {
  const struct {
    const char* name;
    std::string text;
    // Line numbers count every line, blank ones and comments too: in the CR LF case the second
    // header follows a blank third line, hence "4:EASY".
    std::vector<std::string> liveries;
  } cases[] = {
      {"plain", "[fltsim.0]\ntitle=Boeing 737-400 BA\natc_airline=SPEEDBIRD\n", {"1:SPEEDBIRD"}},
      {"sections and keys in any case",
       "[FLTSIM.0]\nATC_AIRLINE=SPEEDBIRD\n[FltSim.1]\nAtc_Airline=Shamrock\n",
       {"1:SPEEDBIRD", "3:Shamrock"}},
      {"blanks and tabs around names, = and values",
       "  [ fltsim.12 ]  \n\tatc_airline \t=   Air Berlin  \n",
       {"1:Air Berlin"}},
      {"quotes around the value", "[fltsim.0]\natc_airline=\" Speedbird \"\n", {"1:Speedbird"}},
      {"comments",
       "// my repaint\n[fltsim.0]\n; atc_airline=WRONG\n  // atc_airline=WRONG\natc_airline=IBERIA // "
       "callsign\n",
       {"2:IBERIA"}},
      {"a // inside quotes is part of the value", "[fltsim.0]\natc_airline=\"A//B\" // note\n", {"1:A//B"}},
      {"CR LF line ends and a byte order mark",
       "\xEF\xBB\xBF[fltsim.0]\r\natc_airline=SPEEDBIRD\r\n\r\n[fltsim.1]\r\natc_airline=EASY\r\n",
       {"1:SPEEDBIRD", "4:EASY"}},
      {"CR alone ends a line",
       "[fltsim.0]\ratc_airline=SPEEDBIRD\r[fltsim.1]\ratc_airline=EASY",
       {"1:SPEEDBIRD", "3:EASY"}},
      {"liveries without a callsign",
       "[fltsim.0]\ntitle=Cessna\natc_id=N12345\n[fltsim.1]\natc_airline=\n[fltsim.2]\natc_airline=\"  \"\n",
       {"1:", "4:", "6:"}},
      {"the first of two callsigns in one section",
       "[fltsim.0]\natc_airline=FIRST\natc_airline=SECOND\n",
       {"1:FIRST"}},
      {"keys of other sections and other keys",
       "[General]\natc_airline=NOT A LIVERY\n[fltsim.0]\natc_airline_x=NO\natc_flight_number=12\n"
       "atc_airline=KLM\n[fltsim]\natc_airline=NO NUMBER\n[fltsim.x]\natc_airline=NOT A NUMBER\n",
       {"3:KLM"}},
      {"Windows-1252 bytes as they stand", "[fltsim.0]\natc_airline=A\xC9ROPOSTALE\n", {"1:A\xC9ROPOSTALE"}},
      {"a section of fltsim. without its number is no livery", "[fltsim.]\natc_airline=NO DIGITS\n", {}},
      {"a section after a livery is not the livery's",
       "[fltsim.0]\ntitle=Cessna\n[General]\natc_airline=NOT THE LIVERY'S\n",
       {"1:"}},
      {"no liveries at all", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AircraftCfg cfg = ReadAircraftCfg(c.text);
    EXPECT_EQ(Liveries(cfg), c.liveries);
    // Unusual spellings, comments, missing callsigns and sections that are no liveries are all
    // accepted silently, so every case here expects an empty list of problems.
    EXPECT_EQ(cfg.problems, std::vector<std::string>{});
  }
}

TEST(ReadAircraftCfg, NamesEachLineItCannotReadAndReadsOn) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> liveries;
    std::vector<std::string> problems;
  } cases[] = {
      {"a line without = in a livery",
       "[fltsim.0]\ntitle=A\nthis is not a setting\natc_airline=SPEEDBIRD\n",
       {"1:SPEEDBIRD"},
       {"3: the line \"this is not a setting\" has no \"=\""}},
      {"a quote left open",
       "[fltsim.0]\natc_airline=\"SPEEDBIRD\n[fltsim.1]\r\natc_airline=EASY\n",
       {"1:", "3:EASY"},
       {"2: atc_airline's value has an opening quote and no closing one"}},
      {"a section name without its bracket",
       "[fltsim.0]\natc_airline=KLM\n[fltsim.1\natc_airline=LOST\n[fltsim.2]\natc_airline=EASY\n",
       {"1:KLM", "5:EASY"},
       {"3: the section name \"[fltsim.1\" has no closing \"]\""}},
      {"a line of another section is not looked at",
       "[General]\nnot a setting\n[fltsim.0]\natc_airline=KLM\n",
       {"3:KLM"},
       {}},
      {"a callsign with a control character, which no callsign holds",
       "[fltsim.0]\natc_airline=EVIL\x1B]0;owned\x07\n[fltsim.1]\natc_airline=A\x81"
       "B\n",
       {"1:", "3:"},
       {"2: atc_airline \"EVIL\\x1B]0;owned\\x07\" holds a control character, which no callsign holds; the "
        "line is left out",
        "4: atc_airline \"A\\x81B\" holds a control character, which no callsign holds; the line is left "
        "out"}},
      {"a byte order mark inside the file, as the simulator reads it: no section header",
       "[fltsim.0]\natc_airline=KLM\n\xEF\xBB\xBF[fltsim.1]\natc_airline=EASY\n",
       {"1:KLM"},
       {"3: holds a byte-order mark, which belongs only at the start of a file (as where two files were "
        "joined); type the line again without it"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AircraftCfg cfg = ReadAircraftCfg(c.text);
    EXPECT_EQ(Liveries(cfg), c.liveries);
    EXPECT_EQ(cfg.problems, c.problems);
  }
}

// A file that is no text (saved as UTF-16, or binary) has no lines the simulator reads:
// it is said to be so, and no livery is taken from it.
TEST(ReadAircraftCfg, SaysWhenAFileIsNoText) {
  const struct {
    const char* name;
    // The lengths count the NULs. The binary case is 11 bytes of header line, 15 of
    // "atc_airline=KLM", two NULs and a line end, 29 in all; its livery would be readable but for
    // the NULs, which shows that the whole file is turned down.
    std::string text;
    std::string problem;
  } cases[] = {
      {"UTF-16", std::string("\xFF\xFE[\0f\0", 6),
       "is UTF-16 text (what Notepad saves as \"Unicode\"): save it as ANSI or UTF-8 instead"},
      {"binary", std::string("[fltsim.0]\natc_airline=KLM\0\0\n", 29),
       "is not a text file: it holds NUL bytes"},
      {"text", "[fltsim.0]\natc_airline=KLM\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AircraftCfg cfg = ReadAircraftCfg(c.text);
    EXPECT_EQ(cfg.not_text, c.problem);
    // Checks both directions at once: a file reported as no text gives no livery, and the plain
    // text case, with no such report, must give one.
    EXPECT_EQ(Liveries(cfg).empty(), !c.problem.empty());
    // The reason a whole file is turned down goes to not_text alone; problems is kept for single
    // lines and stays empty.
    EXPECT_EQ(cfg.problems, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace gantrel::dat
