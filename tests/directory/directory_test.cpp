// The directory file's loader and lookups, against files made by the directory builder.
#include "directory/directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/standin_os.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/temp_folder.h"
#include "tools/dat/directory_data.h"

namespace gantrel {
namespace {

using dat::AirlineEntry;
using dat::AirportEntry;
using dat::DirectoryData;

// The padding length is an unsigned difference, so the text may not be longer than the width: a
// longer one would wrap to a huge count and make the string constructor throw.
std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// The 111-byte record a lookup should give, every byte of it.
AirportRecord RecordOf(const std::string& icao, const std::string& iata, const std::string& city,
                       const std::string& name, const std::string& extra) {
  AirportRecord record;
  // Zeroed first because tests compare the whole record with Bytes: what follows a short text in
  // its field has to be NUL here as it is in the record looked up.
  std::memset(&record, 0, sizeof record);
  // The texts are copied without a terminator, so one may fill its field exactly, as a
  // four-character ICAO code does. Nothing checks the lengths; a text longer than its field would
  // run into the next one.
  std::memcpy(record.icao, icao.data(), icao.size());
  std::memcpy(record.iata, iata.data(), iata.size());
  std::memcpy(record.city, city.data(), city.size());
  std::memcpy(record.airport_name, name.data(), name.size());
  std::memcpy(record.extra_text, extra.data(), extra.size());
  return record;
}

// Takes the record as raw bytes, so a comparison also sees characters left behind a NUL, which
// comparing the fields as C strings would not.
std::string Bytes(const AirportRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The buffer starts uninitialized and is returned as a C string, so the lookup has to store a
// terminated text on a miss as well as on a hit. NameFor and LabelFor depend on the same rule.
std::string CodeFor(const Directory& directory, const char* atc_airline) {
  char out[kAirlineCodeSize];
  AirlineCodeFor(directory, out, sizeof out, atc_airline);
  return out;
}

std::string NameFor(const Directory& directory, const char* atc_airline) {
  char out[kAirlineNameSize];
  AirlineNameFor(directory, out, sizeof out, atc_airline);
  return out;
}

std::string LabelFor(const Directory& directory, const char* icao) {
  char out[kAirportLabelSize];
  AirportLabelFor(directory, out, sizeof out, icao);
  return out;
}

// Filled with 'x' beforehand, so that a byte the lookup leaves unwritten shows up as a difference
// when the result is compared through Bytes.
AirportRecord RecordFor(const Directory& directory, const char* icao) {
  AirportRecord out;
  std::memset(&out, 'x', sizeof out);
  AirportRecordFor(directory, &out, icao);
  return out;
}

// What a record lookup for EGLL gives when the directory has no such airport: the code that was
// asked for, and a dash in each of the other fields.
const AirportRecord kMissRecord = RecordOf("EGLL", "-", "-", "-", "-");

// Gives each test its own temporary folder and an empty directory, and puts the process-wide
// platform state back afterwards.
class DirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    // Counted after the reset, as the baseline that tests compare with after a load to see that
    // the loader has closed its file, whether or not the file was usable.
    open_files_ = standin::OpenFileCount();
  }
  // Runs after tests that have already freed the directory too, so FreeDirectory has to accept one
  // that is empty. The platform calls are global and would otherwise carry a replaced function
  // into the next test.
  void TearDown() override {
    FreeDirectory(&directory_);
    g_platform_calls = kPlatformDefaultCalls;
    standin::Reset();
  }

  // Writes through the directory builder to the relative path the loader looks for below the
  // simulator's folder, so the same file serves Load and the test that maps a Windows folder onto
  // folder_. A failed write is reported, but the test goes on.
  std::string WriteFile(const DirectoryData& data) {
    std::string error;
    const std::string path = folder_.File("Gauges/Gantrel.dat");
    EXPECT_TRUE(dat::WriteDirectoryFile(data, path, false, &error)) << error;
    return path;
  }

  // The file's contents in memory, for tests that cut or patch them before loading: two counts of
  // two bytes each, then the airline records, then the airport records.
  std::string EncodedBytes(const DirectoryData& data) {
    std::string bytes;
    std::string problem;
    EXPECT_TRUE(dat::EncodeDirectory(data, false, &bytes, &problem)) << problem;
    return bytes;
  }

  // Frees nothing first. Tests call it repeatedly on the same directory and count on the loader to
  // replace the tables of the load before.
  void Load(const DirectoryData& data) { LoadDirectoryFrom(&directory_, WriteFile(data).c_str()); }

  void LoadBytes(const std::string& bytes) {
    folder_.Write("Gauges/Gantrel.dat", bytes);
    LoadDirectoryFrom(&directory_, folder_.File("Gauges/Gantrel.dat").c_str());
  }

  testing::TempFolder folder_;
  // Zeroed, so that a free or a lookup before the first load meets null tables and counts of 0.
  Directory directory_ = {};
  std::size_t open_files_ = 0;
};

// Neither list is in key order: folded to lower case the airlines would be easy, lufthansa,
// speedbird and the airports abcd, egll, lfpg, so lookups work only once the loader has sorted
// them. The lower-case "lh" and "abcd" show that a result keeps the case stored in the file
// although the match ignores it.
const DirectoryData kSmallDirectory = {
    {
        {"BA", "SPEEDBIRD", "British Airways"},
        {"lh", "Lufthansa", "Lufthansa"},
        {"U2", "easy", "easyJet"},
    },
    {
        {"EGLL", "LHR", "London", "London Heathrow", "United Kingdom"},
        {"abcd", "ABC", "Lower Town", "Lower Case Field", "x"},
        {"LFPG", "CDG", "Paris", "Charles de Gaulle", ""},
    },
};

std::string LastPathAsked;
// Stands in for the platform's open call. It copies the path, so that it can be compared after the
// loader has returned, and opens nothing.
PlatformFile* RecordingOpen(const char* windows_path) {
  LastPathAsked = windows_path;
  return nullptr;
}

// The first half checks only the path that is built, the second loads a real file through it. The
// path keeps what stands before the last backslash of the executable's path; with no backslash, as
// in "fs9.exe", the whole text is kept as if it were the folder.
TEST_F(DirectoryTest, LoadsGaugesGantrelDatBelowTheExecutablesFolder) {
  const struct {
    const char* executable;
    const char* path;
  } cases[] = {
      {"C:\\Sim\\sim.exe", "C:\\Sim\\Gauges\\Gantrel.dat"},
      {"D:\\Games\\FS9\\fs9.exe", "D:\\Games\\FS9\\Gauges\\Gantrel.dat"},
      {"C:\\fs9.exe", "C:\\Gauges\\Gantrel.dat"},
      {"fs9.exe", "fs9.exe\\Gauges\\Gantrel.dat"},
  };
  g_platform_calls.open_file = RecordingOpen;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.executable);
    // Cleared so that a load that never asks for a file can't pass on the path recorded for the
    // case before.
    LastPathAsked.clear();
    standin::SetExecutablePath(c.executable);
    LoadDirectory(&directory_);
    EXPECT_EQ(LastPathAsked, c.path);
  }
  // The default calls have to be back before the second half, since RecordingOpen would keep the
  // mapped file from being opened.
  g_platform_calls = kPlatformDefaultCalls;

  WriteFile(kSmallDirectory);
  standin::SetExecutablePath("D:\\Games\\FS9\\fs9.exe");
  ASSERT_TRUE(standin::MapFolder("D:\\Games\\FS9", folder_.path().c_str()));
  LoadDirectory(&directory_);
  EXPECT_EQ(directory_.airline_count, 3);
  EXPECT_EQ(directory_.airport_count, 3);
  EXPECT_EQ(LabelFor(directory_, "EGLL"), "LHR " + Padded("London", 23));
  EXPECT_EQ(standin::OpenFileCount(), open_files_);
}

TEST_F(DirectoryTest, AirlineNamesAndIcaoCodesMatchWithoutRegardToCase) {
  Load(kSmallDirectory);
  const struct {
    const char* atc_airline;
    const char* code;
    const char* name;
  } airlines[] = {
      {"SPEEDBIRD", "BA", "British Airways"},
      {"speedbird", "BA", "British Airways"},
      {"SpeedBird", "BA", "British Airways"},
      {"LUFTHANSA", "lh", "Lufthansa"},
      {"EASY", "U2", "easyJet"},
  };
  for (const auto& c : airlines) {
    SCOPED_TRACE(c.atc_airline);
    EXPECT_EQ(CodeFor(directory_, c.atc_airline), c.code);
    EXPECT_EQ(NameFor(directory_, c.atc_airline), Padded(c.name, 32));
  }
  const struct {
    const char* icao;
    AirportRecord record;
  } airports[] = {
      {"egll", RecordOf("EGLL", "LHR", "London", "London Heathrow", "United Kingdom")},
      {"ABCD", RecordOf("abcd", "ABC", "Lower Town", "Lower Case Field", "x")},
      {"AbCd", RecordOf("abcd", "ABC", "Lower Town", "Lower Case Field", "x")},
      {"lfpg", RecordOf("LFPG", "CDG", "Paris", "Charles de Gaulle", "")},
  };
  for (const auto& c : airports) {
    SCOPED_TRACE(c.icao);
    // The IATA field is three characters with no room for a terminator, so its length is given.
    // The city can be read as a C string because RecordOf zeroed what follows it.
    const std::string iata(c.record.iata, 3);
    EXPECT_EQ(LabelFor(directory_, c.icao), iata + " " + Padded(c.record.city, 23));
    EXPECT_EQ(Bytes(RecordFor(directory_, c.icao)), Bytes(c.record));
  }
}

// A miss gives "--" as the airline code, an empty airline name, and a label of at most the first
// four characters asked for, without padding. "SPEEDBIRDS" has a stored name as its prefix and
// still misses; as an airport code it is read as "SPEE".
TEST_F(DirectoryTest, MissesGiveTheirFixedTexts) {
  Load(kSmallDirectory);
  const struct {
    const char* key;
    std::size_t icao_length;
  } cases[] = {
      {"KLM", 3},
      {"SPEEDBIRDS", 4},
      {"", 0},
      {"----", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(CodeFor(directory_, c.key), "--");
    EXPECT_EQ(NameFor(directory_, c.key), "");
    EXPECT_EQ(LabelFor(directory_, c.key), std::string(c.key).substr(0, 4));
    // icao_length is how much of the key the miss record keeps: 3 for "KLM", 4 for "SPEEDBIRDS",
    // and 0 for the empty key, whose code field is then all NULs.
    EXPECT_EQ(Bytes(RecordFor(directory_, c.key)),
              Bytes(RecordOf(std::string(c.key).substr(0, c.icao_length), "-", "-", "-", "-")));
  }
}

TEST_F(DirectoryTest, ACodeOfFewerThanFourCharactersMatchesARecordPaddedWithNuls) {
  Load({{},
        {
            {"EGL", "AAA", "Short", "", ""},
            {"EGLL", "LHR", "London", "", ""},
            {"E", "BBB", "Single", "", ""},
        }});
  const struct {
    const char* icao;
    const char* label;
  } cases[] = {
      {"EGL", "AAA Short"},   {"egl", "AAA Short"},
      {"EGLL", "LHR London"}, {"EGLLX", "LHR London"},  // only the first four characters count
      {"E", "BBB Single"},    {"EG", "EG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icao);
    const std::string label = LabelFor(directory_, c.icao);
    // The length tells a hit from a miss. A hit here is three characters, a space and 23 of city,
    // 27 in all, while a miss is the bare code of at most four. "EG" lies between the stored "E"
    // and "EGL" and matches neither.
    EXPECT_EQ(label, label.size() > 4 ? Padded(c.label, 27) : std::string(c.label));
  }
}

TEST_F(DirectoryTest, ACodeOfFourCharactersIsReadNoFurther) {
  Load(kSmallDirectory);
  // A leg's code has no terminator; anything past its four characters is not the lookup's.
  const struct {
    const char code[4];
    const char* label;
    const char* record_icao;
  } cases[] = {
      {{'E', 'G', 'L', 'L'}, "LHR London", "EGLL"},
      {{'K', 'J', 'F', 'K'}, "KJFK", "KJFK"},
      {{'-', '-', '-', '-'}, "----", "----"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Allocated at exactly four bytes, so a read of a fifth leaves the allocation, where a memory
    // checker can catch it; in a larger array it would pass unseen.
    std::unique_ptr<char[]> code(new char[4]);
    std::memcpy(code.get(), c.code, 4);
    const std::string label = LabelFor(directory_, code.get());
    EXPECT_EQ(label, label.size() > 4 ? Padded(c.label, 27) : std::string(c.label));
    EXPECT_EQ(std::string(RecordFor(directory_, code.get()).icao, 4), c.record_icao);
  }
}

// The cases lie on both sides of the limit: an empty city becomes 23 spaces, one of exactly 23
// characters is kept whole, and one of 31 loses its last eight.
TEST_F(DirectoryTest, TheLabelCutsOrPadsTheCityToTwentyThreeCharacters) {
  const struct {
    const char* city;
    const char* label;
  } cases[] = {
      {"London", "LHR London                 "},
      {"", "LHR                        "},
      {"Twenty Three Characters", "LHR Twenty Three Characters"},
      {"Thirty One Characters Long City", "LHR Thirty One Characters L"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.city);
    Load({{}, {{"EGLL", "LHR", c.city, "", ""}}});
    EXPECT_EQ(LabelFor(directory_, "EGLL"), c.label);
  }
}

TEST_F(DirectoryTest, AnEmptyOrMissingFileLeavesEveryLookupMissing) {
  const struct {
    const char* name;
    bool write;
    std::string bytes;
  } cases[] = {
      {"no file", false, ""},
      {"empty file", true, ""},
      {"half the counts", true, std::string("\x01\x00\x01", 3)},
      {"both counts 0", true, std::string(4, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with null tables. The cases then check that a load without records leaves
    // them null rather than pointing at an empty block.
    FreeDirectory(&directory_);
    testing::TempFolder folder;
    if (c.write) folder.Write("Gantrel.dat", c.bytes);
    LoadDirectoryFrom(&directory_, folder.File("Gantrel.dat").c_str());
    EXPECT_EQ(directory_.airline_count, 0);
    EXPECT_EQ(directory_.airport_count, 0);
    EXPECT_EQ(directory_.airlines, nullptr);
    EXPECT_EQ(directory_.airports, nullptr);
    EXPECT_EQ(CodeFor(directory_, "SPEEDBIRD"), "--");
    EXPECT_EQ(NameFor(directory_, "SPEEDBIRD"), "");
    EXPECT_EQ(LabelFor(directory_, "EGLL"), "EGLL");
    EXPECT_EQ(LabelFor(directory_, "----"), "----");
    EXPECT_EQ(Bytes(RecordFor(directory_, "EGLL")), Bytes(kMissRecord));
    EXPECT_EQ(standin::OpenFileCount(), open_files_);
  }
}

TEST_F(DirectoryTest, AFileShorterThanItsCountsKeepsTheWholeRecordsItHolds) {
  const std::string full = EncodedBytes(kSmallDirectory);
  // Where the airport records begin. Cuts before this offset cost airlines and leave no airport at
  // all; cuts after it cost only airports.
  const std::size_t airlines_end = 4 + 3 * sizeof(AirlineRecord);
  const struct {
    const char* name;
    std::size_t length;
    std::vector<const char*> airlines_found;
    std::vector<const char*> airports_found;
  } cases[] = {
      {"counts only", 4, {}, {}},
      {"inside the second airline", 4 + sizeof(AirlineRecord) + 50, {"SPEEDBIRD"}, {}},
      {"one byte short of the airlines", airlines_end - 1, {"SPEEDBIRD", "Lufthansa"}, {}},
      {"at the end of the airlines", airlines_end, {"SPEEDBIRD", "Lufthansa", "easy"}, {}},
      {"inside the second airport",
       airlines_end + sizeof(AirportRecord) + 110,
       {"SPEEDBIRD", "Lufthansa", "easy"},
       {"EGLL"}},
      {"one byte short", full.size() - 1, {"SPEEDBIRD", "Lufthansa", "easy"}, {"EGLL", "abcd"}},
      {"whole", full.size(), {"SPEEDBIRD", "Lufthansa", "easy"}, {"EGLL", "abcd", "LFPG"}},
  };
  const char* all_airlines[] = {"SPEEDBIRD", "Lufthansa", "easy"};
  const char* all_airports[] = {"EGLL", "abcd", "LFPG"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadBytes(full.substr(0, c.length));
    // The counts have to be those of the records read, not those in the file's header, which says
    // three of each in every one of these cases.
    EXPECT_EQ(directory_.airline_count, static_cast<std::int32_t>(c.airlines_found.size()));
    EXPECT_EQ(directory_.airport_count, static_cast<std::int32_t>(c.airports_found.size()));
    for (std::size_t i = 0; i < 3; ++i) {
      const bool kept = i < c.airlines_found.size();
      // What survives a cut is the first records in file order. With one airline left that is
      // SPEEDBIRD, although "easy" sorts first, so an index into the file's order decides which
      // lookups must hit.
      EXPECT_EQ(CodeFor(directory_, all_airlines[i]), kept ? kSmallDirectory.airlines[i].code : "--")
          << all_airlines[i];
      const bool airport_kept = i < c.airports_found.size();
      EXPECT_EQ(LabelFor(directory_, all_airports[i]).size(), airport_kept ? 27u : 4u) << all_airports[i];
    }
    EXPECT_EQ(standin::OpenFileCount(), open_files_);
  }
}

// The counts of a damaged or hostile file would ask for up to 13.9 MB of tables; they
// take the room of the whole records the file holds and no more.
TEST_F(DirectoryTest, AFilesTablesTakeTheRoomOfTheRecordsItHoldsWhateverItsCounts) {
  // Cuts the encoded file into its parts, so that each case can join counts of its own to real
  // records. With 101 bytes for an airline and 111 for an airport, the largest counts would ask
  // for 65535 * 212 bytes, about 13.9 MB.
  const std::string full = EncodedBytes(kSmallDirectory);
  const std::string airlines = full.substr(4, 3 * sizeof(AirlineRecord));
  const std::string airports = full.substr(4 + airlines.size());
  const std::string most = "\xff\xff";
  const std::string none(2, '\0');
  const struct {
    const char* name;
    std::string bytes;
    std::int32_t airline_count;
    std::int32_t airport_count;
  } cases[] = {
      {"the most of each and no records", most + most, 0, 0},
      {"the most of each and two airlines and a half",
       most + most + airlines.substr(0, 2 * sizeof(AirlineRecord) + 50), 2, 0},
      {"the most of each and three airlines", most + most + airlines, 3, 0},
      {"the most airports and three of them", none + most + airports, 0, 3},
      {"the most airports and a half of one", none + most + airports.substr(0, 60), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Dropped before the measurement, so that each case starts without tables from the one before.
    FreeDirectory(&directory_);
    folder_.Write("Gauges/Gantrel.dat", c.bytes);
    const std::string path = folder_.File("Gauges/Gantrel.dat");
    // Watching begins after the path string has been built and the total is read straight after
    // the load, because the strings made by the checks would otherwise be counted too.
    const testing::AllocationWatch watch;
    LoadDirectoryFrom(&directory_, path.c_str());
    const std::size_t bytes = watch.bytes();
    EXPECT_EQ(directory_.airline_count, c.airline_count);
    EXPECT_EQ(directory_.airport_count, c.airport_count);
    // An exact equality: two whole airlines and half of a third must cost 202 bytes, and a file
    // without a whole record nothing at all. A scratch buffer from the same allocator would fail
    // it.
    EXPECT_EQ(bytes, static_cast<std::size_t>(c.airline_count) * sizeof(AirlineRecord) +
                         static_cast<std::size_t>(c.airport_count) * sizeof(AirportRecord));
    EXPECT_EQ(CodeFor(directory_, "SPEEDBIRD"), c.airline_count > 0 ? "BA" : "--");
    EXPECT_EQ(LabelFor(directory_, "EGLL").size(), c.airport_count > 0 ? 27u : 4u);
    EXPECT_EQ(standin::OpenFileCount(), open_files_);
  }
}

TEST_F(DirectoryTest, FieldsThatFillTheirWidthAreReadWithinIt) {
  // Keys that sort last, in the last records of the file: a read past a field of these
  // records is a read past the table.
  const std::string atc_name(32, 'Z');
  const std::string airline_name = "N" + std::string(62, 'n') + "!";
  const std::string city = "C" + std::string(30, 'c') + "!";
  const std::string airport_name = "A" + std::string(30, 'a') + "!";
  const std::string extra = "E" + std::string(38, 'e') + "!";
  std::string bytes = EncodedBytes({{{"BA", "SPEEDBIRD", "British Airways"}, {"ABCD", "Z", "x"}},
                                    {{"EGLL", "LHR", "London", "", ""}, {"ZZZZ", "ZZZ", "c", "a", "e"}}});
  // Not zeroed, because the copies below fill each field to its last byte and leave no terminator
  // anywhere in the record.
  AirlineRecord airline;
  std::memcpy(airline.code, "ABCDE", 5);
  std::memcpy(airline.atc_name, atc_name.data(), 32);
  std::memcpy(airline.airline_name, airline_name.data(), 64);
  // Overwrites the second airline, which starts behind the two counts and the first record. The
  // airport below replaces the last record of the file in the same way, so both tables end in a
  // record without terminators.
  bytes.replace(4 + sizeof(AirlineRecord), sizeof airline, reinterpret_cast<const char*>(&airline),
                sizeof airline);
  AirportRecord airport;
  std::memcpy(airport.icao, "ZZZZ", 4);
  std::memcpy(airport.iata, "ZZZ", 3);
  std::memcpy(airport.city, city.data(), 32);
  std::memcpy(airport.airport_name, airport_name.data(), 32);
  std::memcpy(airport.extra_text, extra.data(), 40);
  bytes.replace(bytes.size() - sizeof airport, sizeof airport, reinterpret_cast<const char*>(&airport),
                sizeof airport);
  LoadBytes(bytes);
  ASSERT_EQ(directory_.airline_count, 2);
  ASSERT_EQ(directory_.airport_count, 2);

  // The key is as long as the field, so the match has to stop at 32 characters without finding a
  // NUL. The code is cut from five characters to two and the name from 64 to 32.
  EXPECT_EQ(CodeFor(directory_, atc_name.c_str()), "AB");
  EXPECT_EQ(NameFor(directory_, atc_name.c_str()), airline_name.substr(0, 32));
  // One Z fewer must miss: the last character of a full field still counts in the comparison.
  EXPECT_EQ(CodeFor(directory_, atc_name.substr(0, 31).c_str()), "--");
  EXPECT_EQ(CodeFor(directory_, "SPEEDBIRD"), "BA");
  EXPECT_EQ(LabelFor(directory_, "zzzz"), "ZZZ " + city.substr(0, 23));
  // A copy always ends within its field: a damaged text loses its last character.
  EXPECT_EQ(
      Bytes(RecordFor(directory_, "ZZZZ")),
      Bytes(RecordOf("ZZZZ", "ZZZ", city.substr(0, 31), airport_name.substr(0, 31), extra.substr(0, 39))));
}

TEST_F(DirectoryTest, TheLargestDirectoryLoadsSortedAndEveryRecordIsFound) {
  constexpr std::size_t kCount = dat::kMaxDirectoryRecords;
  // A permutation of the records, so that the loader's sort has work to do.
  constexpr std::size_t kStride = 7919;
  // Writes n in base 36 from the last place to the first, so 37 becomes "0011". Four places hold
  // far more values than a two-byte count can reach, which keeps the codes distinct.
  auto icao_of = [](std::size_t n) {
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string code(4, ' ');
    for (int place = 3; place >= 0; --place, n /= 36) code[static_cast<std::size_t>(place)] = digits[n % 36];
    return code;
  };
  DirectoryData data;
  for (std::size_t i = 0; i < kCount; ++i) {
    // Reaches each n exactly once only as long as kStride and kCount have no common factor. With
    // one, some numbers would never be stored and the lookups further down would miss them.
    const std::size_t n = (i * kStride) % kCount;
    data.airlines.push_back(
        {std::to_string(n % 100), "AIRLINE " + std::to_string(n), "Airline " + std::to_string(n)});
    data.airports.push_back({icao_of(n), std::to_string(n % 1000), "City " + std::to_string(n), "", ""});
  }
  Load(data);
  ASSERT_EQ(directory_.airline_count, static_cast<std::int32_t>(kCount));
  ASSERT_EQ(directory_.airport_count, static_cast<std::int32_t>(kCount));
  // Checks the order the lookups search by. It is the order of the folded text, not of the
  // numbers: "AIRLINE 10" comes before "AIRLINE 2".
  for (std::size_t i = 1; i < kCount; ++i) {
    ASSERT_LE(CompareAirlineByAtcName(&directory_.airlines[i - 1], &directory_.airlines[i]), 0) << i;
    ASSERT_LE(CompareAirportByIcao(&directory_.airports[i - 1], &directory_.airports[i]), 0) << i;
  }
  for (std::size_t n = 0; n < kCount; ++n) {
    const std::string atc_name = "airline " + std::to_string(n);
    ASSERT_EQ(CodeFor(directory_, atc_name.c_str()), std::to_string(n % 100).substr(0, 2)) << n;
    // One to three digits. A short code isn't padded in the label, so for n = 7 the label begins
    // "7 City 7" and is 25 characters long instead of 27.
    std::string iata = std::to_string(n % 1000);
    ASSERT_EQ(LabelFor(directory_, icao_of(n).c_str()), iata + " " + Padded("City " + std::to_string(n), 23))
        << n;
  }
}

TEST_F(DirectoryTest, ComparatorsFoldToLowerCaseWithinTheirFields) {
  // Copies the name without a terminator into a zeroed record, so a name of 32 characters fills
  // the field. A longer one would spill into airline_name.
  auto airline = [](const char* atc_name) {
    AirlineRecord record = {};
    std::memcpy(record.atc_name, atc_name, std::strlen(atc_name));
    return record;
  };
  // Reduces a result to -1, 0 or 1, because the cases fix only its sign and not its size.
  auto sign = [](int value) { return (value > 0) - (value < 0); };
  const struct {
    const char* a;
    const char* b;
    int sign;
  } airline_cases[] = {
      {"SPEEDBIRD", "speedbird", 0},
      {"A_B", "AZB", -1},  // '_' lies below the lower-case letters
      {"A_B", "Aab", -1},
      {"ABC", "ABCD", -1},
      {"ZZZ", "aaa", 1},
  };
  for (const auto& c : airline_cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const AirlineRecord a = airline(c.a);
    const AirlineRecord b = airline(c.b);
    EXPECT_EQ(sign(CompareAirlineByAtcName(&a, &b)), c.sign);
    // Swapping the arguments has to flip the sign; a sort may compare a pair either way round and
    // needs both answers to agree.
    EXPECT_EQ(sign(CompareAirlineByAtcName(&b, &a)), -c.sign);
  }
  const struct {
    const char* a;
    const char* b;
    int sign;
  } airport_cases[] = {
      {"EGLL", "egll", 0},
      {"EGL", "EGLL", -1},
      {"EG_L", "EGAL", -1},
      {"KJFK", "EGLL", 1},
  };
  for (const auto& c : airport_cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const AirportRecord a = RecordOf(c.a, "", "", "", "");
    const AirportRecord b = RecordOf(c.b, "", "", "", "");
    EXPECT_EQ(sign(CompareAirportByIcao(&a, &b)), c.sign);
    EXPECT_EQ(sign(CompareAirportByIcao(&b, &a)), -c.sign);
  }
  const AirlineRecord full_a = airline(std::string(32, 'q').c_str());
  AirlineRecord full_b = full_a;
  full_b.airline_name[0] = 'x';  // the byte after a full atc_name is not part of it
  EXPECT_EQ(CompareAirlineByAtcName(&full_a, &full_b), 0);
}

// The keys of each pair are equal once folded, so nothing in the comparison puts one record before
// the other. The test asks only that the result comes whole from one of them.
TEST_F(DirectoryTest, OfTwoRecordsWithOneKeyALookupFindsEither) {
  Load({{{"AA", "TWIN", "First"}, {"BB", "twin", "Second"}},
        {{"EGLL", "LHR", "London", "", ""}, {"egll", "XXX", "Londres", "", ""}}});
  const std::string code = CodeFor(directory_, "Twin");
  EXPECT_TRUE(code == "AA" || code == "BB") << code;
  const std::string label = LabelFor(directory_, "EGLL");
  EXPECT_TRUE(label == "LHR " + Padded("London", 23) || label == "XXX " + Padded("Londres", 23)) << label;
}

TEST_F(DirectoryTest, LoadingAgainReplacesTheTablesAndFreeingEmptiesThem) {
  Load(kSmallDirectory);
  // Loaded over the first directory without a free in between: the counts drop from three to one
  // and the old keys are gone.
  Load({{{"KL", "KLM", "KLM"}}, {{"EHAM", "AMS", "Amsterdam", "", ""}}});
  EXPECT_EQ(directory_.airline_count, 1);
  EXPECT_EQ(directory_.airport_count, 1);
  EXPECT_EQ(CodeFor(directory_, "SPEEDBIRD"), "--");
  EXPECT_EQ(CodeFor(directory_, "KLM"), "KL");
  FreeDirectory(&directory_);
  EXPECT_EQ(directory_.airlines, nullptr);
  EXPECT_EQ(directory_.airports, nullptr);
  EXPECT_EQ(directory_.airline_count, 0);
  EXPECT_EQ(directory_.airport_count, 0);
  // A freed directory can still be asked and answers as an empty one does, with the bare code.
  EXPECT_EQ(LabelFor(directory_, "EHAM"), "EHAM");
}

}  // namespace
}  // namespace gantrel
