// The directory builder's library: CSV sources read into entries with every problem named,
// text converted to Windows-1252, the file's bytes written and read back.
#include "tools/dat/directory_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "directory/directory.h"
#include "tests/support/temp_folder.h"
#include "tools/dat/windows1252.h"

namespace gantrel::dat {
namespace {

constexpr char kAirportsHeader[] = "icao,iata,city,name,extra\n";
constexpr char kAirlinesHeader[] = "code,atc_name,name\n";

// Reads two CSV texts written into a fresh folder as airports.csv and airlines.csv;
// the messages come back with the folder taken off their paths.
struct CsvRead {
  // What ReadDirectoryCsv returned: true when both files were accepted. Cut notes may stand in
  // messages even then, so an empty list is not the same as sound.
  bool sound;
  DirectoryData data;
  std::vector<std::string> messages;
};
// Writes both texts, runs ReadDirectoryCsv on them and hands back its result, data and messages
// together. Airports come first here, while DirectoryData lists airlines first, so check the order
// when adding a case. With cut set, fields that are too long are shortened and noted instead of
// refused.
CsvRead ReadCsvTexts(const std::string& airports, const std::string& airlines, bool cut = false) {
  testing::TempFolder folder;
  folder.Write("airports.csv", airports);
  folder.Write("airlines.csv", airlines);
  CsvRead read;
  read.sound = ReadDirectoryCsv(folder.File("airports.csv"), folder.File("airlines.csv"), &read.data, cut,
                                &read.messages);
  const std::string prefix = folder.path() + "/";
  for (std::string& message : read.messages) {
    // rfind with position 0 can match only at the start, so this is a starts-with test; a path
    // further inside a message would be left alone.
    if (message.rfind(prefix, 0) == 0) message.erase(0, prefix.size());
  }
  return read;
}

// The cases spell the same three records in different ways, and all must read into the one
// expected value. Columns are found by header name without regard to case, unknown columns such as
// latitude are passed over, and CR, LF and CR LF each end a line.
TEST(ReadDirectoryCsv, ReadsColumnsByTheirHeaderNames) {
  const struct {
    const char* name;
    std::string airports;
    std::string airlines;
  } cases[] = {
      {"plain",
       "icao,iata,city,name,extra\nEGLL,LHR,London,London Heathrow,GB\nLFPG,CDG,Paris,Charles de Gaulle,FR\n",
       "code,atc_name,name\nBA,SPEEDBIRD,British Airways\n"},
      {"other order, other columns, header in capitals",
       "latitude,NAME,City,IATA,ICAO,longitude,extra\n51.47,London Heathrow,London,LHR,EGLL,-0.45,GB\n"
       "49.0,Charles de Gaulle,Paris,CDG,LFPG,2.5,FR\n",
       "name,callsign_note,code,atc_name\nBritish Airways,x,BA,SPEEDBIRD\n"},
      {"lines ended by CR alone",
       "icao,iata,city,name,extra\rEGLL,LHR,London,London Heathrow,GB\rLFPG,CDG,Paris,Charles de Gaulle,FR\r",
       "code,atc_name,name\rBA,SPEEDBIRD,British Airways\r"},
      {"byte order mark, CR LF, blank lines, blanks around fields",
       "\xEF\xBB\xBFicao,iata,city,name,extra\r\n\r\n EGLL , LHR ,London, London Heathrow ,GB\r\n"
       "LFPG,CDG,Paris,Charles de Gaulle,FR\r\n\r\n",
       "code,atc_name,name\r\nBA,SPEEDBIRD,British Airways"},
      {"quoted fields",
       "icao,iata,city,name,extra\n\"EGLL\",\"LHR\",\"London\",\"London Heathrow\",GB\n"
       "LFPG,CDG, \"Paris\" ,\"Charles de Gaulle\",\"FR\"\n",
       "code,atc_name,name\nBA,\"SPEEDBIRD\",\"British Airways\"\n"},
  };
  // Airlines come first, then airports, with the fields in the order of the entry types rather
  // than that of the CSV columns.
  const DirectoryData expected = {
      {{"BA", "SPEEDBIRD", "British Airways"}},
      {{"EGLL", "LHR", "London", "London Heathrow", "GB"},
       {"LFPG", "CDG", "Paris", "Charles de Gaulle", "FR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvRead read = ReadCsvTexts(c.airports, c.airlines);
    EXPECT_TRUE(read.sound);
    EXPECT_EQ(read.messages, std::vector<std::string>{});
    EXPECT_EQ(read.data, expected);
  }
}

// An empty iata is stored as "-", and a "-" in the CSV is accepted although it is neither letter
// nor digit. A missing extra column reads as an empty text, as does an empty name. Blanks inside
// quotes stay, unlike those around a plain field, a doubled quote becomes one, and a three-letter
// icao is allowed.
TEST(ReadDirectoryCsv, KeepsWhatQuotesHoldAndFillsWhatIsMissing) {
  const CsvRead read = ReadCsvTexts(
      "icao,iata,city,name\n"
      "LFPG,,\"Paris, \"\"Roissy\"\"\",\" Charles de Gaulle\"\n"
      "EGL,-,Short,\n",
      "code,atc_name,name\nBA,SPEEDBIRD,\"British Airways, \"\"BA\"\"\"\nLH,LUFTHANSA,\n");
  EXPECT_TRUE(read.sound);
  EXPECT_EQ(read.messages, std::vector<std::string>{});
  const DirectoryData expected = {
      {{"BA", "SPEEDBIRD", "British Airways, \"BA\""}, {"LH", "LUFTHANSA", ""}},
      {{"LFPG", "-", "Paris, \"Roissy\"", " Charles de Gaulle", ""}, {"EGL", "-", "Short", "", ""}},
  };
  EXPECT_EQ(read.data, expected);
}

// A character the code page has becomes its single byte. Other Latin letters fall back to a plain
// or nearby one: U+0144 gives n, the schwa gives e. The result need not have one character for
// each read: U+0132 gives the two letters IJ, while the combining accent U+0301 is dropped and not
// joined to the e before it.
TEST(Utf8ToWindows1252, KeepsWhatTheCodePageHoldsAndFoldsOtherLatinLetters) {
  const struct {
    const char* utf8;
    // Some expected texts are split into two literals because a \x escape takes in all hex digits
    // that follow: "\xDFe" would be one oversized escape, not the byte 0xDF and the letter e.
    std::string expected;
  } cases[] = {
      {"London", "London"},
      {"Z\u00FCrich", "Z\xFCrich"},
      {"S\u00E3o Paulo", "S\xE3o Paulo"},
      {"Stra\u00DFe",
       "Stra\xDF"
       "e"},
      {"\u20AC \u0152 \u0160 \u017D \u2019 \u2013", "\x80 \x8C \x8A \x8E \x92 \x96"},
      {"Gda\u0144sk", "Gdansk"},
      {"\u0141\u00F3d\u017A",
       "L\xF3"
       "dz"},
      {"\u0130stanbul", "Istanbul"},
      {"H\u1ED3 Ch\u00ED Minh", "Ho Ch\xED Minh"},
      {"\u0110\u00E0 N\u1EB5ng", "D\xE0 Nang"},
      {"Heyd\u0259r \u018Fliyev", "Heyder Eliyev"},
      {"\u02BBOahu", "'Oahu"},
      {"\u0132sselmeer", "IJsselmeer"},
      {"Cafe\u0301", "Cafe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string out;
    std::string problem;
    // The problem text is streamed so that a failing case shows why the conversion refused it.
    EXPECT_TRUE(Utf8ToWindows1252(c.utf8, &out, &problem)) << problem;
    EXPECT_EQ(out, c.expected);
  }
}

// Three kinds of refusal are told apart: characters with no counterpart, control characters, and
// broken UTF-8. The first two give the code point of the first offender, so the six Cyrillic
// letters are reported by U+041C alone.
TEST(Utf8ToWindows1252, RefusesWhatTheGaugeCannotShow) {
  const struct {
    // The malformed inputs cover a lead byte with nothing after it, a lead byte followed by a
    // plain "(", and a byte that cannot start a sequence. F4 90 80 80 would decode to U+110000,
    // one past the last code point, U+10FFFF.
    std::string utf8;
    const char* problem;
  } cases[] = {
      {"\u041C\u043E\u0441\u043A\u0432\u0430", "has a character that cannot be shown (U+041C)"},
      {"\u6771\u4EAC", "has a character that cannot be shown (U+6771)"},
      {"a\tb", "has a control character (U+0009)"},
      {"a\u0085b", "has a control character (U+0085)"},
      {"a\x7F", "has a control character (U+007F)"},
      {"\xC3", "is not valid UTF-8"},
      {"\xC3(", "is not valid UTF-8"},
      {"\xC0\x80", "is not valid UTF-8"},      // an overlong NUL
      {"\xED\xA0\x80", "is not valid UTF-8"},  // a surrogate
      {"\xF4\x90\x80\x80", "is not valid UTF-8"},
      {"\xFF", "is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    std::string out;
    std::string problem;
    EXPECT_FALSE(Utf8ToWindows1252(c.utf8, &out, &problem));
    EXPECT_EQ(problem, c.problem);
  }
}

// Takes each byte from 0x20 to 0xFF to UTF-8 and back. The counter is an int because an unsigned
// char would wrap from 0xFF to 0 and the loop would not end.
TEST(Windows1252ToUtf8, GivesBackEveryCharacterOfTheCodePage) {
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    const std::string utf8 = Windows1252ToUtf8(text);
    std::string back;
    std::string problem;
    // 0x7F is a control character, and Windows-1252 assigns no character to the other five.
    // Windows1252ToUtf8 still gets called on these, but what it returns must be refused on the way
    // back.
    const bool undefined =
        byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    SCOPED_TRACE(byte);
    EXPECT_EQ(Utf8ToWindows1252(utf8, &back, &problem), !undefined) << problem;
    if (!undefined) {
      EXPECT_EQ(back, text);
    }
  }
  // The loop would also pass if both directions shared the same wrong mapping, so three bytes are
  // checked against their real characters: the euro sign, e acute and Y with diaeresis.
  EXPECT_EQ(Windows1252ToUtf8("\x80\xE9\x9F"), "\u20AC\u00E9\u0178");
}

// Reading goes on after a bad record, and a bad airports file does not keep the airlines file from
// being checked, so one run gives the problems of both. Quoted values are made printable: a bad
// byte or control character appears as \xFF or \x09, and a value of 64 characters is shown as its
// first 40 and "...".
TEST(ReadDirectoryCsv, NamesTheFileTheLineAndTheFieldOfEveryProblem) {
  // Sound texts for the file a case is not about, so that it adds no messages of its own.
  const std::string airlines_ok = std::string(kAirlinesHeader) + "BA,SPEEDBIRD,British Airways\n";
  const std::string airports_ok = std::string(kAirportsHeader) + "EGLL,LHR,London,London Heathrow,GB\n";
  const struct {
    const char* name;
    std::string airports;
    std::string airlines;
    std::vector<std::string> messages;
  } cases[] = {
      {"a code too long",
       std::string(kAirportsHeader) + "EGLL,LHR,London,Heathrow,\nEGLC,LOND,London,City,\n",
       airlines_ok,
       {"airports.csv:3: iata \"LOND\" is longer than 3 characters"}},
      {"texts too long",
       std::string(kAirportsHeader) + "EGLL,LHR," + std::string(32, 'c') + ",Heathrow,\n",
       std::string(kAirlinesHeader) + "BA," + std::string(32, 'S') + ",x\nLH,LUFTHANSA," +
           std::string(64, 'n') + "\n",
       {"airports.csv:2: city \"" + std::string(32, 'c') + "\" is longer than 31 characters",
        "airlines.csv:2: atc_name \"" + std::string(32, 'S') + "\" is longer than 31 characters",
        "airlines.csv:3: name \"" + std::string(40, 'n') + "...\" is longer than 63 characters"}},
      {"columns missing or twice",
       "icao,city,name,city\nEGLL,London,Heathrow,London\n",
       "atc_name,name\nSPEEDBIRD,British Airways\n",
       {"airports.csv:1: column \"city\" appears twice", "airports.csv:1: no column \"iata\"",
        "airlines.csv:1: no column \"code\""}},
      {"duplicate keys, without regard to case",
       std::string(kAirportsHeader) + "EGLL,LHR,London,Heathrow,\nLFPG,CDG,Paris,CDG,\negll,XXX,Londres,,\n",
       std::string(kAirlinesHeader) + "BA,SPEEDBIRD,British Airways\nBB,Speedbird,Other\n",
       {"airports.csv:4: icao \"egll\" is already on line 2",
        "airlines.csv:3: atc_name \"Speedbird\" is already on line 2"}},
      {"empty keys, an empty city and codes that are not letters and digits",
       std::string(kAirportsHeader) +
           ",LHR,London,Heathrow,\nEG-L,LHR,London,,\nEGLL,L R,London,,\nEGLC,LCY,,City,\n",
       std::string(kAirlinesHeader) + ",SPEEDBIRD,x\nBA,,x\nB A,BEE,x\n",
       {"airports.csv:2: icao is empty",
        "airports.csv:3: icao \"EG-L\" has a character other than a letter or a digit",
        "airports.csv:4: iata \"L R\" has a character other than a letter or a digit",
        "airports.csv:5: city is empty", "airlines.csv:2: code is empty", "airlines.csv:3: atc_name is empty",
        "airlines.csv:4: code \"B A\" has a character other than a letter or a digit"}},
      {"text the gauge cannot show",
       std::string(kAirportsHeader) + "UUEE,SVO,\u041C\u043E\u0441\u043A\u0432\u0430,x,\nEGLL,LHR,Lon\xFF"
                                      "don,x,\n",
       std::string(kAirlinesHeader) + "BA,SPEED\tBIRD,x\n",
       {"airports.csv:2: city \"\u041C\u043E\u0441\u043A\u0432\u0430\" has a character that cannot be shown "
        "(U+041C)",
        "airports.csv:3: city \"Lon\\xFFdon\" is not valid UTF-8",
        "airlines.csv:2: atc_name \"SPEED\\x09BIRD\" has a control character (U+0009)"}},
      {"lines counted across a quoted line end",
       std::string(kAirportsHeader) + "EGLL,LHR,\"Lon\ndon\",x,\nEGLC,LOND,London,City,\n",
       airlines_ok,
       {"airports.csv:2: city \"Lon\\x0Adon\" has a control character (U+000A)",
        "airports.csv:4: iata \"LOND\" is longer than 3 characters"}},
      {"records that do not match the header",
       std::string(kAirportsHeader) + "EGLL,LHR,London\nLFPG,CDG,Paris,CDG,FR,extra\n",
       airlines_ok,
       {"airports.csv:2: 3 fields where the header has 5",
        "airports.csv:3: 6 fields where the header has 5"}},
      {"malformed quotes stop the file after the records before them",
       std::string(kAirportsHeader) + "EGLC,LOND,London,City,\nEGLL,LHR,\"London\"x,Heathrow,\n",
       std::string(kAirlinesHeader) + "BA,SPEEDBIRD,\"British Airways\n",
       {"airports.csv:2: iata \"LOND\" is longer than 3 characters",
        "airports.csv:3: text after the closing quote of a field",
        "airlines.csv:2: a quoted field is not closed"}},
      {"an empty file", airports_ok, "\n\n", {"airlines.csv: no header line"}},
      {"a file saved by Notepad as Unicode, and one that is no text",
       std::string("\xFF\xFEi\0c\0a\0o\0", 10),
       std::string("BA,SPEEDBIRD\0\0\0", 15),
       {"airports.csv: is UTF-16 text (what Notepad saves as \"Unicode\"): save it as ANSI or UTF-8 instead",
        "airlines.csv: is not a text file: it holds NUL bytes"}},
      {"a byte order mark inside the file, as where two files were joined",
       airports_ok + "\xEF\xBB\xBF" + kAirportsHeader + "LFPG,CDG,Paris,CDG,\n",
       airlines_ok + "LH,\xEF\xBB\xBFLUFTHANSA,Lufthansa\n",
       {"airports.csv:3: holds a byte-order mark, which belongs only at the start of a file (as where two "
        "files were joined); type the line again without it",
        "airlines.csv:3: holds a byte-order mark, which belongs only at the start of a file (as where two "
        "files were joined); type the line again without it"}},
      {"no records, whatever the header says",
       std::string(kAirportsHeader) + "\n",
       kAirlinesHeader,
       {"airports.csv: no records after the header line", "airlines.csv: no records after the header line"}},
  };
  // Among the cases, an airport repeats when its icao does and an airline when its atc_name does,
  // both compared without case. A missing extra column draws no message, unlike a missing iata or
  // code. After a quoting error the rest of that file is not read, though the records before it
  // are still checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvRead read = ReadCsvTexts(c.airports, c.airlines);
    EXPECT_FALSE(read.sound);
    EXPECT_EQ(read.messages, c.messages);
    // One bad record is enough to return no data at all, and a sound file is not returned alone
    // when the other one is refused.
    EXPECT_EQ(read.data, DirectoryData{});
  }
}

// Calls ReadDirectoryCsv directly because ReadCsvTexts would create both files. The airlines file
// is sound, so the single message can only come from the absent one.
TEST(ReadDirectoryCsv, ReportsAFileThatCannotBeOpened) {
  testing::TempFolder folder;
  folder.Write("airlines.csv", std::string(kAirlinesHeader) + "BA,SPEEDBIRD,British Airways\n");
  DirectoryData data;
  std::vector<std::string> messages;
  const std::string missing = folder.path() + "/airports.csv";
  EXPECT_FALSE(ReadDirectoryCsv(missing, folder.File("airlines.csv"), &data, false, &messages));
  // The path is expected in full here, as no helper has taken the folder off, and the reason is
  // the system's own text for a file that does not exist.
  EXPECT_EQ(messages, std::vector<std::string>{missing + ": cannot open: No such file or directory"});
}

TEST(ReadDirectoryCsv, RefusesMoreRecordsThanTheFileCounts) {
  std::string airports = kAirportsHeader;
  // The bound is inclusive, so this makes 65536 records, one more than the limit.
  for (std::size_t n = 0; n <= kMaxDirectoryRecords; ++n) {
    // Writes n as four base-26 letters, with 17576 = 26*26*26 and 676 = 26*26: 0 gives AAAA, 27
    // gives AABB and 65535 gives DSYP. The codes must differ, or messages about duplicates would
    // join the one expected. The first letter needs no remainder since n / 17576 is at most 3, and
    // the casts are needed because braces refuse narrowing to char.
    const std::string code = {static_cast<char>('A' + n / 17576), static_cast<char>('A' + n / 676 % 26),
                              static_cast<char>('A' + n / 26 % 26), static_cast<char>('A' + n % 26)};
    airports += code + ",,City,,\n";
  }
  const CsvRead read =
      ReadCsvTexts(airports, std::string(kAirlinesHeader) + "BA,SPEEDBIRD,British Airways\n");
  EXPECT_FALSE(read.sound);
  EXPECT_EQ(read.messages, std::vector<std::string>{"airports.csv: 65536 airports, more than the 65535 a "
                                                    "directory holds"});
}

TEST(ReadDirectoryCsv, CutsLongFieldsWhenAskedAndSaysSoOncePerColumn) {
  // The accented letter takes two bytes in UTF-8, making 35 bytes in all. The limit of 31 is
  // applied to the converted text, where it is one byte.
  const std::string long_city = "Aeroporto della Citt\u00E0 di Lungonome";  // 34 characters
  const std::string long_name(40, 'n');
  const std::string long_atc(35, 'Q');
  const CsvRead read = ReadCsvTexts(
      std::string(kAirportsHeader) + "LIRA,AAA," + long_city + ",short,\n" + "LIRB,BBB,short," + long_name +
          ",\n" + "LIRC,CCC," + long_city + ",x,\n" + "LIRD,DDD," + long_city + ",x,\n",
      std::string(kAirlinesHeader) + "AA," + long_atc + ",x\nBB," + long_atc + "R,x\n", true);
  // The first 31 characters in Windows-1252, as stored in the entry. The message turns them back
  // into UTF-8.
  const std::string kept_city = "Aeroporto della Citt\xE0 di Lungon";
  EXPECT_EQ(
      read.messages,
      (std::vector<std::string>{
          "airports.csv:2: city \"" + long_city + "\" cut to 31 characters: \"" +
              Windows1252ToUtf8(kept_city) + "\" (and 2 more on later lines)",
          "airports.csv:3: name \"" + long_name + "\" cut to 31 characters: \"" + std::string(31, 'n') + "\"",
          "airlines.csv:3: atc_name \"" + std::string(31, 'Q') + "\" is already on line 2",
          "airlines.csv:2: atc_name \"" + long_atc + "\" cut to 31 characters: \"" + std::string(31, 'Q') +
              "\" (and 1 more on later lines)",
      }));
  // The duplicate made by cutting is what refuses this input; the cuts alone would not, as the
  // next read shows.
  EXPECT_FALSE(read.sound);

  // Same long city, but no clash after cutting: the read succeeds and the shortened city is in the
  // data.
  const CsvRead sound = ReadCsvTexts(std::string(kAirportsHeader) + "LIRA,AAA," + long_city + ",short,\n",
                                     std::string(kAirlinesHeader) + "AZ,ALITALIA,Alitalia\n", true);
  EXPECT_TRUE(sound.sound);
  EXPECT_EQ(sound.data,
            (DirectoryData{{{"AZ", "ALITALIA", "Alitalia"}}, {{"LIRA", "AAA", kept_city, "short", ""}}}));
}

// The records as the module reads them: the fields at their places in 101- and 111-byte records.
TEST(WriteDirectoryFile, WritesTheCountsThenTheRecordsInTheGivenOrder) {
  const DirectoryData data = {
      {{"BA", "SPEEDBIRD", "British Airways"}, {"U2", "EASY", "easyJet"}},
      {{"EGLL", "LHR", "London", "London Heathrow", "GB"}},
  };
  // Two 16-bit counts, low byte first: 2 airlines, then 1 airport. The length 4 is passed because
  // the literal holds NUL bytes, and without it the string would stop after the first byte.
  std::string expected = std::string("\x02\x00\x01\x00", 4);
  // Pads a text with NULs to its field's width. The text must not be longer than the width, or the
  // unsigned subtraction would wrap to a huge count.
  auto field = [](const std::string& text, std::size_t width) {
    return text + std::string(width - text.size(), '\0');
  };
  // An airline takes 5 + 32 + 64 = 101 bytes and an airport 4 + 3 + 32 + 32 + 40 = 111. The icao
  // and iata codes here fill their fields completely, leaving no NUL between them and the next
  // field.
  expected += field("BA", 5) + field("SPEEDBIRD", 32) + field("British Airways", 64);
  expected += field("U2", 5) + field("EASY", 32) + field("easyJet", 64);
  expected += field("EGLL", 4) + field("LHR", 3) + field("London", 32) + field("London Heathrow", 32) +
              field("GB", 40);

  testing::TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteDirectoryFile(data, folder.File("Gantrel.dat"), false, &error)) << error;
  EXPECT_EQ(testing::ReadFileBytes(folder.File("Gantrel.dat")), expected);
  // Nothing but the finished file may remain in the folder, such as a temporary one used while
  // writing.
  EXPECT_EQ(testing::FileNamesIn(folder.path()), std::vector<std::string>{"Gantrel.dat"});
}

// The writer checks the data itself, since entries need not come from the CSV reader. A refusal
// must leave an existing file untouched, which is why each case starts with one holding "old".
TEST(WriteDirectoryFile, WritesNothingWhenAFieldDoesNotFit) {
  const struct {
    const char* name;
    DirectoryData data;
    // Records are numbered from 1 within their own list and named by icao or atc_name, so the
    // second airport is "airport 2 (EGLC)". The accented name is 20 + 1 + 43 = 64 characters, one
    // too many, and is shown as 20 + 1 + 19 = 40 characters and "...".
    std::string problem;
  } cases[] = {
      {"a city",
       {{}, {{"EGLL", "LHR", "London", "", ""}, {"EGLC", "LCY", std::string(32, 'c'), "", ""}}},
       "airport 2 (EGLC): city \"" + std::string(32, 'c') + "\" is longer than 31 characters"},
      {"an icao code",
       {{}, {{"EGLLX", "LHR", "London", "", ""}}},
       "airport 1 (EGLLX): icao \"EGLLX\" is longer than 4 characters"},
      {"an airline code",
       {{{"BAWXY", "SPEEDBIRD", ""}}, {}},
       "airline 1 (SPEEDBIRD): code \"BAWXY\" is longer than 4 characters"},
      {"an airline name, shown in UTF-8",
       {{{"BA", "SPEEDBIRD", std::string(20, 'n') + "\xE9" + std::string(43, 'n')}}, {}},
       "airline 1 (SPEEDBIRD): name \"" + std::string(20, 'n') + "\u00E9" + std::string(19, 'n') +
           "...\" is longer than 63 characters"},
      {"too many airlines",
       {std::vector<AirlineEntry>(kMaxDirectoryRecords + 1, {"BA", "X", ""}), {}},
       "65536 airlines and 0 airports, more than the 65535 of each a directory holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    folder.Write("Gantrel.dat", "old");
    std::string error;
    EXPECT_FALSE(WriteDirectoryFile(c.data, folder.File("Gantrel.dat"), false, &error));
    EXPECT_EQ(error, folder.File("Gantrel.dat") + ": " + c.problem);
    EXPECT_EQ(testing::ReadFileBytes(folder.File("Gantrel.dat")), "old");
    EXPECT_EQ(testing::FileNamesIn(folder.path()), std::vector<std::string>{"Gantrel.dat"});
  }
}

// The same kind of oversized fields as above, now written with cut set and read back to see what
// was kept.
TEST(WriteDirectoryFile, CutsFieldsToTheirRecordWhenAsked) {
  testing::TempFolder folder;
  std::string error;
  ASSERT_TRUE(
      WriteDirectoryFile({{{"BAWXY", std::string(40, 'S'), ""}}, {{"EGLLX", "LHRX", "London", "", ""}}},
                         folder.File("Gantrel.dat"), true, &error))
      << error;
  DirectoryData read;
  ASSERT_TRUE(ReadDirectoryFile(folder.File("Gantrel.dat"), &read, &error)) << error;
  // Fields that end in a NUL keep one character less than their width: the 5-byte code keeps 4 and
  // the 32-byte atc_name keeps 31. The icao and iata use their whole 4 and 3 bytes.
  EXPECT_EQ(read, (DirectoryData{{{"BAWX", std::string(31, 'S'), ""}}, {{"EGLL", "LHR", "London", "", ""}}}));
}

// Letters are folded once, in the first read. From then on the data must stay equal through the
// file, the CSV made from it and a second read. The samples include commas, quotes, outer blanks,
// a missing iata, short codes and characters outside ASCII, which are the values most easily lost
// on the way.
TEST(DirectoryRoundTrip, CsvToFileToCsvGivesTheSameRecords) {
  const std::string airports = std::string(kAirportsHeader) +
                               "EGLL,LHR,London,London Heathrow,United Kingdom\n"
                               "LFPG,-,\"Paris, \"\"Roissy\"\"\",\" Charles de Gaulle \",\n"
                               "EPGD,GDN,Gda\u0144sk,Lech Wa\u0142\u0119sa,Polska\n"
                               "LSZH,ZRH,Z\u00FCrich,Z\u00FCrich \u20AC,\n"
                               "EGL,AB,Short,,\n";
  const std::string airlines = std::string(kAirlinesHeader) +
                               "BA,SPEEDBIRD,British Airways\n"
                               "LH,LUFTHANSA,\"Lufthansa, \"\"Die Kranich\"\"\"\n"
                               "SK,SCANDINAVIAN,Scandinavian \u00C5\n";
  const CsvRead first = ReadCsvTexts(airports, airlines);
  // The leading :: reaches GoogleTest's own namespace, because a plain testing in this code means
  // the one that holds TempFolder.
  ASSERT_TRUE(first.sound) << ::testing::PrintToString(first.messages);

  testing::TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteDirectoryFile(first.data, folder.File("Gantrel.dat"), false, &error)) << error;
  DirectoryData from_file;
  ASSERT_TRUE(ReadDirectoryFile(folder.File("Gantrel.dat"), &from_file, &error)) << error;
  // A successful return alone would not prove the file whole: decoding also accepts a file that
  // ends early and tells so in its text.
  EXPECT_EQ(error, "");
  EXPECT_EQ(from_file, first.data);

  // Compared as text to pin down the quoting: fields holding a comma, a quote or outer blanks are
  // quoted, the others are left plain. The folded Gdansk and Lech Walesa come out because the
  // original letters are not in the file.
  EXPECT_EQ(AirportsCsv(from_file), std::string(kAirportsHeader) +
                                        "EGLL,LHR,London,London Heathrow,United Kingdom\n"
                                        "LFPG,-,\"Paris, \"\"Roissy\"\"\",\" Charles de Gaulle \",\n"
                                        "EPGD,GDN,Gdansk,Lech Walesa,Polska\n"
                                        "LSZH,ZRH,Z\u00FCrich,Z\u00FCrich \u20AC,\n"
                                        "EGL,AB,Short,,\n");
  const CsvRead second = ReadCsvTexts(AirportsCsv(from_file), AirlinesCsv(from_file));
  ASSERT_TRUE(second.sound) << ::testing::PrintToString(second.messages);
  EXPECT_EQ(second.data, first.data);
}

// What the builder could not have written is no directory file, whatever part of it the
// gauge would read: so a dump never writes, and a lookup never passes, what build would
// refuse.
TEST(DecodeDirectory, RefusesWhatIsNoDirectoryFile) {
  const DirectoryData data = {{{"BA", "SPEEDBIRD", "British Airways"}, {"U2", "EASY", "easyJet"}},
                              {{"EGLL", "LHR", "London", "Heathrow", ""}}};
  std::string good;
  std::string problem;
  ASSERT_TRUE(EncodeDirectory(data, false, &good, &problem)) << problem;
  // With records of 101 and 111 bytes, the second airline starts at 4 + 101 = 105 and the first
  // airport at 4 + 202 = 206. The whole file is 206 + 111 = 317 bytes, the number in the case with
  // an added byte.
  constexpr std::size_t kSecondAirline = 4 + sizeof(AirlineRecord);
  constexpr std::size_t kFirstAirport = 4 + 2 * sizeof(AirlineRecord);
  // Overwrites bytes in a copy of the good file. The patch must end within the file so that the
  // length stays 317; otherwise the length check would answer before the field under test is
  // looked at.
  const auto patched = [&good](std::size_t at, const std::string& bytes) {
    std::string file = good;
    file.replace(at, bytes.size(), bytes);
    return file;
  };
  // Read as counts, the leading "EGLL" would mean 18245 airlines and 19532 airports, far more than
  // 10000 bytes hold. Without a check for text, this would pass for a directory file that ends
  // early.
  std::string text;
  while (text.size() < 10000) text += "EGLL,LHR,London,Heathrow\r\n";
  const struct {
    const char* name;
    std::string bytes;
    // The text expected after the common opening. Lengths are checked both ways against the
    // counts, and each field for its end, for being empty where it is a key, and for bytes without
    // a character. "U2345" fills all 5 bytes of the code and so leaves no NUL to end it.
    std::string problem;
  } cases[] = {
      {"4 KB of zeros", std::string(4096, '\0'),
       "4096 bytes, where its counts of 0 airlines and 0 airports make 4"},
      {"a byte after the last record", good + "x",
       "318 bytes, where its counts of 2 airlines and 1 airport make 317"},
      {"a text", text, "it is a text file; gantrel-dat build makes a directory file from the CSV files"},
      {"an ATC name without its end",
       patched(kSecondAirline + offsetof(AirlineRecord, atc_name), std::string(32, 'E')),
       "airline 2: its atc_name does not end within its 32 bytes"},
      {"a code without its end", patched(kSecondAirline, "U2345"),
       "airline 2: its code does not end within its 5 bytes"},
      {"an airline name without its end",
       patched(4 + offsetof(AirlineRecord, airline_name), std::string(64, 'B')),
       "airline 1: its name does not end within its 64 bytes"},
      {"an empty ATC name", patched(kSecondAirline + offsetof(AirlineRecord, atc_name), std::string(1, '\0')),
       "airline 2: its atc_name is empty"},
      {"an empty ICAO code", patched(kFirstAirport, std::string(4, '\0')), "airport 1: its icao is empty"},
      {"a control byte in a city", patched(kFirstAirport + offsetof(AirportRecord, city), "Lon\x1B"),
       "airport 1: its city holds the byte 0x1B, which is no character"},
      {"a byte Windows-1252 leaves without a character",
       patched(kFirstAirport + offsetof(AirportRecord, extra_text), "\x81"),
       "airport 1: its extra holds the byte 0x81, which is no character"},
      {"a city without its end", patched(kFirstAirport + offsetof(AirportRecord, city), std::string(32, 'L')),
       "airport 1: its city does not end within its 32 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts out filled, so the last check shows that a refusal empties the result and does not
    // leave old records in it.
    DirectoryData read = data;
    EXPECT_FALSE(DecodeDirectory(c.bytes, &read, &problem));
    EXPECT_EQ(problem, "is not a directory file: " + c.problem);
    EXPECT_EQ(read, DirectoryData{});
  }
}

// A file that ends too early is still decoded, with the records that are complete, while one that
// is too long is refused. Airlines come first in the file, so a shortened one loses airports
// before airlines.
TEST(ReadDirectoryFile, KeepsTheWholeRecordsOfAShortFileAndSaysSo) {
  const DirectoryData data = {
      {{"BA", "SPEEDBIRD", "British Airways"}, {"U2", "EASY", "easyJet"}},
      {{"EGLL", "LHR", "London", "", ""}, {"LFPG", "CDG", "Paris", "", ""}},
  };
  std::string bytes;
  std::string problem;
  ASSERT_TRUE(EncodeDirectory(data, false, &bytes, &problem)) << problem;
  const struct {
    std::size_t length;
    // True with a problem text beside it means a partial result, so a caller has to look at both.
    // Only the 3-byte input is refused, as the two counts need 4 bytes.
    bool decoded;
    std::size_t airlines;
    std::size_t airports;
    const char* problem;
  } cases[] = {
      {bytes.size(), true, 2, 2, ""},
      {bytes.size() - 1, true, 2, 1,
       "ends inside its records: 2 of 2 airlines and 1 of 2 airports are whole"},
      {4 + sizeof(AirlineRecord), true, 1, 0,
       "ends inside its records: 1 of 2 airlines and 0 of 2 airports are whole"},
      {3, false, 0, 0, "is not a directory file: 3 bytes, too short for its two counts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    DirectoryData read;
    EXPECT_EQ(DecodeDirectory(bytes.substr(0, c.length), &read, &problem), c.decoded);
    EXPECT_EQ(problem, c.problem);
    // What was read must be the leading part of the original list, with nothing taken from the
    // record that was cut through. One byte short of the full 428 is enough to drop the last
    // airport.
    EXPECT_EQ(read.airlines,
              std::vector<AirlineEntry>(data.airlines.begin(), data.airlines.begin() + c.airlines));
    EXPECT_EQ(read.airports,
              std::vector<AirportEntry>(data.airports.begin(), data.airports.begin() + c.airports));
  }
}

}  // namespace
}  // namespace gantrel::dat
