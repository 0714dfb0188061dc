// /board.json: the board's texts as the JSON a page or another program reads, byte for
// byte, and room for the largest board there can be.
#include "web/board_json.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace gantrel {
namespace {

// Zeroes the whole field first, so a shorter text ends in NULs and nothing stale follows it. A
// text as long as the field or longer is cut to the field's size and leaves no terminator, so
// whoever reads these fields has to stop at the field's size as well as at a NUL.
void Put(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  std::memcpy(field, text, std::strlen(text) < size ? std::strlen(text) : size);
}

// Texts go in as passed, blanks included, so a test can hand over fields padded to a fixed width
// and see what the writer makes of the padding.
WebFlight Flight(const char* flight, const char* code, const char* airline, const char* callsign,
                 std::uint16_t number, const char* origin, const char* destination, const char* departure,
                 const char* arrival, const char* status, ObjectId id) {
  WebFlight f{};
  Put(f.row.flight_text, sizeof f.row.flight_text, flight);
  Put(f.row.airline_code, sizeof f.row.airline_code, code);
  Put(f.row.airline_name, sizeof f.row.airline_name, airline);
  Put(f.row.callsign, sizeof f.row.callsign, callsign);
  f.row.flight_number = number;
  Put(f.row.origin_text, sizeof f.row.origin_text, origin);
  Put(f.row.destination_text, sizeof f.row.destination_text, destination);
  Put(f.row.departure_time_text, sizeof f.row.departure_time_text, departure);
  Put(f.row.arrival_time_text, sizeof f.row.arrival_time_text, arrival);
  Put(f.status, sizeof f.status, status);
  f.row.object_id = id;
  return f;
}

// The codes are copied by count, at most 4 and 3 bytes, and bring no terminator with them. A
// shorter code leaves the zeros that value-initialisation put there.
AirportRecord Airport(const char* icao, const char* iata, const char* city, const char* name) {
  AirportRecord record{};
  std::memcpy(record.icao, icao, std::strlen(icao) < 4 ? std::strlen(icao) : 4);
  std::memcpy(record.iata, iata, std::strlen(iata) < 3 ? std::strlen(iata) : 3);
  Put(record.city, sizeof record.city, city);
  Put(record.airport_name, sizeof record.airport_name, name);
  return record;
}

// The string is built from the returned length, not from a terminator in the buffer. A refused
// write returns 0 and so shows up as an empty string, which fails the comparisons below.
std::string Json(const WebBoard& board) {
  std::unique_ptr<char[]> out(new char[kBoardJsonCapacity]);
  const std::size_t length = WriteBoardJson(board, out.get(), kBoardJsonCapacity);
  return std::string(out.get(), length);
}

TEST(BoardJsonTest, WritesTheBoardsTextsAsTheyAre) {
  auto board = std::make_unique<WebBoard>();
  board->serial = 7;
  board->valid = true;
  board->airport = Airport("EDDF", "FRA", "Frankfurt", "Frankfurt Main");
  Put(board->clock_text, sizeof board->clock_text, "Thu 09:42 GMT+1");
  board->departure_count = 2;
  // Blanks at the end of a text are padding and are dropped, while blanks at the front or inside
  // count: "LH  100" and "  VFR" stay whole, "09:45   " becomes "09:45", and an airline name of
  // blanks alone becomes an empty string.
  board->departures[0] = Flight("LH  100", "LH", "Lufthansa                       ", "LUFTHANSA", 100,
                                "FRA Frankfurt              ", "JFK New York               ", "09:45   ",
                                "17:55   ", "Boarding", 1001);
  board->departures[1] = Flight("  VFR", "--", "                                ", "", 0,
                                "FRA Frankfurt              ", "EDFE", "10:05 Fr", "10:40 Fr", "", 1002);
  board->arrival_count = 1;
  board->arrivals[0] = Flight("BA  902", "BA", "British Airways", "SPEEDBIRD", 902, "LHR London",
                              "FRA Frankfurt", "07:30   ", "09:55   ", "Final", 1003);
  // The count leaves out entry 0, the "All flights" row: with a count of 1 both airports[0] and
  // airports[1] are written.
  board->airport_count = 1;
  board->airports[0] = Airport("----", "---", "All flights", "-------");
  board->airports[1] = Airport("EDDF", "FRA", "Frankfurt", "Frankfurt Main");
  // The refresh_seconds of 10 is set nowhere on the board; the writer supplies it. Line breaks are
  // part of the expected text, so a change of layout fails here even if the JSON means the same.
  EXPECT_EQ(
      Json(*board),
      "{\"serial\":7,\"refresh_seconds\":10,\n"
      "\"airport\":{\"icao\":\"EDDF\",\"iata\":\"FRA\",\"city\":\"Frankfurt\",\"name\":\"Frankfurt Main\"},\n"
      "\"clock\":\"Thu 09:42 GMT+1\",\n"
      "\"departures\":[\n"
      "{\"flight\":\"LH  100\",\"airline_code\":\"LH\",\"airline\":\"Lufthansa\",\"callsign\":\"LUFTHANSA\","
      "\"flight_number\":100,\"origin\":\"FRA Frankfurt\",\"destination\":\"JFK New York\","
      "\"departure_time\":\"09:45\",\"arrival_time\":\"17:55\",\"status\":\"Boarding\",\"id\":1001},\n"
      "{\"flight\":\"  VFR\",\"airline_code\":\"--\",\"airline\":\"\",\"callsign\":\"\",\"flight_number\":0,"
      "\"origin\":\"FRA Frankfurt\",\"destination\":\"EDFE\",\"departure_time\":\"10:05 Fr\","
      "\"arrival_time\":\"10:40 Fr\",\"status\":\"\",\"id\":1002}],\n"
      "\"arrivals\":[\n"
      "{\"flight\":\"BA  902\",\"airline_code\":\"BA\",\"airline\":\"British "
      "Airways\",\"callsign\":\"SPEEDBIRD\","
      "\"flight_number\":902,\"origin\":\"LHR London\",\"destination\":\"FRA Frankfurt\","
      "\"departure_time\":\"07:30\",\"arrival_time\":\"09:55\",\"status\":\"Final\",\"id\":1003}],\n"
      "\"airports\":[\n"
      "{\"icao\":\"----\",\"iata\":\"---\",\"city\":\"All flights\",\"name\":\"-------\"},\n"
      "{\"icao\":\"EDDF\",\"iata\":\"FRA\",\"city\":\"Frankfurt\",\"name\":\"Frankfurt Main\"}]}\n");
}

TEST(BoardJsonTest, AnEmptyBoardHasEmptyLists) {
  auto board = std::make_unique<WebBoard>();
  // Both flight lists close right after they open, but the airports list still holds one entry,
  // because entry 0 is written even when airport_count is zero.
  board->airports[0] = Airport("----", "---", "All flights", "-------");
  EXPECT_EQ(Json(*board),
            "{\"serial\":0,\"refresh_seconds\":10,\n"
            "\"airport\":{\"icao\":\"\",\"iata\":\"\",\"city\":\"\",\"name\":\"\"},\n"
            "\"clock\":\"\",\n"
            "\"departures\":[],\n"
            "\"arrivals\":[],\n"
            "\"airports\":[\n"
            "{\"icao\":\"----\",\"iata\":\"---\",\"city\":\"All flights\",\"name\":\"-------\"}]}\n");
}

struct TextCase {
  const char* name;
  const char* city;  // Windows-1252, as the directory holds it
  const char* json;  // UTF-8, as /board.json gives it
};

TEST(BoardJsonTest, TurnsWindows1252IntoUtf8AndEscapesWhatJsonNeeds) {
  // Worked through: 0x80, 0x8A and 0x9F are U+20AC, U+0160 and U+0178, hence three, two and two
  // bytes. The undefined 0x81 and each control character, the tab included, become U+FFFD, which
  // is EF BF BD. The last case puts 40 digits into the city and expects 32 back, the field's full
  // size. One expected literal is split before its "b", which would otherwise be read as another
  // hex digit of the escape.
  const TextCase cases[] = {
      {"accented letters", "Z\xFCrich M\xE9rignac", "Z\xC3\xBCrich M\xC3\xA9rignac"},
      {"the letters of 0x80 to 0x9F", "\x80\x8A\x9F", "\xE2\x82\xAC\xC5\xA0\xC5\xB8"},
      {"a byte 1252 leaves undefined", "a\x81z", "a\xEF\xBF\xBDz"},
      {"quotes and backslashes", "\"a\\b\"", "\\\"a\\\\b\\\""},
      {"control characters", "a\x01\tb\x7F",
       "a\xEF\xBF\xBD\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
      {"markup stays text for the page to show as text", "<b>&amp;</b>", "<b>&amp;</b>"},
      {"a field full to its end, without a terminator", "0123456789012345678901234567890123456789",
       "01234567890123456789012345678901"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto board = std::make_unique<WebBoard>();
    std::memset(board->airport.city, 0, sizeof board->airport.city);
    std::memcpy(
        board->airport.city, c.city,
        std::strlen(c.city) < sizeof board->airport.city ? std::strlen(c.city) : sizeof board->airport.city);
    const std::string json = Json(*board);
    // Searching with the key and both quotes makes the whole value match, so a text cut short or
    // run on into the next field fails. The zeroed airports[0] writes a city too, but an empty
    // one, which no case expects.
    EXPECT_NE(json.find(std::string("\"city\":\"") + c.json + "\""), std::string::npos)
        << json.substr(0, 160);
  }
}

// Every list full, every text as long as its field and every character one of three
// bytes in UTF-8: the JSON still fits its room, and a room one byte short is refused
// whole rather than cut.
TEST(BoardJsonTest, TheLargestBoardFitsItsRoom) {
  auto board = std::make_unique<WebBoard>();
  // Every text byte becomes 0x80, the euro sign, which takes three bytes in UTF-8. This also
  // overwrites the counts and numbers, so they have to be set after it.
  std::memset(board.get(), 0x80, sizeof *board);
  board->serial = 0xFFFFFFFF;
  board->departure_count = MAX_ROWS;
  board->arrival_count = MAX_ROWS;
  // One less than MAX_ROWS, since entry 0 is written on top of the count; the list then has
  // MAX_ROWS entries.
  board->airport_count = MAX_ROWS - 1;
  for (WebFlight* list : {board->departures, board->arrivals}) {
    for (std::uint32_t i = 0; i < MAX_ROWS; ++i) {
      // The largest values have the most digits: ten for the id (4294967295) and five for the
      // flight number (65535).
      list[i].row.object_id = 0xFFFFFFFF;
      list[i].row.flight_number = 0xFFFF;
    }
  }
  std::unique_ptr<char[]> out(new char[kBoardJsonCapacity]);
  const std::size_t length = WriteBoardJson(*board, out.get(), kBoardJsonCapacity);
  // Has to stop the test on a refusal: with a length of 0, the length - 1 below would wrap round
  // to a huge size.
  ASSERT_GT(length, 0u);
  EXPECT_LE(length, BoardJsonBound());
  EXPECT_LE(BoardJsonBound(), kBoardJsonCapacity);
  // The exact length is enough, so the writer needs no extra byte for a terminator.
  EXPECT_EQ(WriteBoardJson(*board, out.get(), length - 1), 0u);
  EXPECT_EQ(WriteBoardJson(*board, out.get(), length), length);
}

}  // namespace
}  // namespace gantrel
