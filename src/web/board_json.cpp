// The JSON of a board.
#include "web/board_json.h"

#include <cstdio>
#include <cstring>

#include "common/text.h"
#include "gauges/refresh_timer.h"

namespace gantrel {
namespace {

// Windows-1252's characters 0x80 to 0x9F; 0xFFFD for the five it leaves undefined.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};
// Also stands in for control characters, which JSON does not allow raw inside a string.
constexpr std::uint16_t kReplacement = 0xFFFD;
// TextBound multiplies by this, so it must cover the longest output of one input byte, including
// the two bytes of an escaped quote or backslash.
constexpr std::size_t kUtf8Longest = 3;     // bytes of one Windows-1252 character in UTF-8
constexpr std::size_t kNumberLongest = 10;  // digits of a u32

// A cursor over the caller's buffer. length never exceeds size, and overflow, once set, stays set,
// so the Put functions need no result and the caller checks once at the end.
struct JsonOut {
  char* out;
  std::size_t size;
  std::size_t length;
  bool overflow;
};

void PutRaw(JsonOut* json, const char* text, std::size_t length) {
  // Comparing with the room left avoids a sum that could wrap. A piece is written whole or not at
  // all, and after the first that does not fit, shorter ones are dropped too, so the output never
  // has a gap in the middle.
  if (json->overflow || length > json->size - json->length) {
    json->overflow = true;
    return;
  }
  std::memcpy(json->out + json->length, text, length);
  json->length += length;
}

// Nothing is escaped here, so this is for fixed JSON punctuation and keys; field texts go through
// PutText.
void PutLiteral(JsonOut* json, const char* text) { PutRaw(json, text, std::strlen(text)); }

void PutNumber(JsonOut* json, std::uint32_t value) {
  // The extra byte takes snprintf's NUL, which is not copied to the output.
  char digits[kNumberLongest + 1];
  const int length = std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
  PutRaw(json, digits, static_cast<std::size_t>(length));
}

// Encodes one code point as UTF-8: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC. There is no
// four-byte form, so code must be below 0x10000, which bytes and the 16-bit table entries satisfy.
void PutCodePoint(JsonOut* json, std::uint32_t code) {
  char bytes[kUtf8Longest];
  std::size_t length = 0;
  if (code < 0x80) {
    bytes[length++] = static_cast<char>(code);
  } else if (code < 0x800) {
    bytes[length++] = static_cast<char>(0xC0 | (code >> 6));
    bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    bytes[length++] = static_cast<char>(0xE0 | (code >> 12));
    bytes[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
  }
  PutRaw(json, bytes, length);
}

// A text of a field `width` bytes wide, up to its first NUL, its trailing blanks dropped,
// in double quotes.
void PutText(JsonOut* json, const char* text, std::size_t width) {
  // The width limits the scan, so a field filled to its last byte needs no NUL. A field of blanks
  // alone comes out as an empty string.
  std::size_t length = BoundedLength(text, width);
  while (length > 0 && text[length - 1] == ' ') --length;
  PutRaw(json, "\"", 1);
  for (std::size_t i = 0; i < length; ++i) {
    // Plain char may be signed; without this cast, bytes from 0x80 up could compare as negative
    // and miss the table branch.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      const char escaped[2] = {'\\', static_cast<char>(byte)};
      PutRaw(json, escaped, sizeof escaped);
    } else if (byte < 0x20 || byte == 0x7F) {
      PutCodePoint(json, kReplacement);
    } else if (byte < 0x80) {
      PutRaw(json, reinterpret_cast<const char*>(&byte), 1);
    } else if (byte < 0xA0) {
      PutCodePoint(json, kWindows1252High[byte - 0x80]);
    } else {
      // From 0xA0 to 0xFF, Windows-1252 and Unicode share the same numbers, so no table is needed.
      PutCodePoint(json, byte);
    }
  }
  PutRaw(json, "\"", 1);
}

// Writes both the board's own airport and the entries of the airport list. The widths come from
// sizeof, so these fields must remain arrays: for a pointer it would give the pointer's size.
void PutAirport(JsonOut* json, const AirportRecord& airport) {
  PutLiteral(json, "{\"icao\":");
  PutText(json, airport.icao, sizeof airport.icao);
  PutLiteral(json, ",\"iata\":");
  PutText(json, airport.iata, sizeof airport.iata);
  PutLiteral(json, ",\"city\":");
  PutText(json, airport.city, sizeof airport.city);
  PutLiteral(json, ",\"name\":");
  PutText(json, airport.airport_name, sizeof airport.airport_name);
  PutLiteral(json, "}");
}

// flight_number and id are written as bare numbers, the other values as strings. A key added or
// renamed here must be changed in kFlightKeys as well, and a new value needs its term in
// kFlightBound.
void PutFlight(JsonOut* json, const WebFlight& flight) {
  const FlightRow& row = flight.row;
  PutLiteral(json, "{\"flight\":");
  PutText(json, row.flight_text, sizeof row.flight_text);
  PutLiteral(json, ",\"airline_code\":");
  PutText(json, row.airline_code, sizeof row.airline_code);
  PutLiteral(json, ",\"airline\":");
  PutText(json, row.airline_name, sizeof row.airline_name);
  PutLiteral(json, ",\"callsign\":");
  PutText(json, row.callsign, sizeof row.callsign);
  PutLiteral(json, ",\"flight_number\":");
  PutNumber(json, row.flight_number);
  PutLiteral(json, ",\"origin\":");
  PutText(json, row.origin_text, sizeof row.origin_text);
  PutLiteral(json, ",\"destination\":");
  PutText(json, row.destination_text, sizeof row.destination_text);
  PutLiteral(json, ",\"departure_time\":");
  PutText(json, row.departure_time_text, sizeof row.departure_time_text);
  PutLiteral(json, ",\"arrival_time\":");
  PutText(json, row.arrival_time_text, sizeof row.arrival_time_text);
  PutLiteral(json, ",\"status\":");
  PutText(json, flight.status, sizeof flight.status);
  PutLiteral(json, ",\"id\":");
  PutNumber(json, row.object_id);
  PutLiteral(json, "}");
}

// Starts with a comma, so another member must already have been written. name goes out unescaped.
void PutFlights(JsonOut* json, const char* name, const WebFlight* flights, std::uint32_t count) {
  PutLiteral(json, ",\n\"");
  PutLiteral(json, name);
  PutLiteral(json, "\":[");
  // A count above MAX_ROWS is cut to it, which keeps to the number of rows kBoardBound allows for.
  const std::uint32_t shown = count < MAX_ROWS ? count : MAX_ROWS;
  for (std::uint32_t i = 0; i < shown; ++i) {
    PutLiteral(json, i == 0 ? "\n" : ",\n");
    PutFlight(json, flights[i]);
  }
  PutLiteral(json, "]");
}

// Every byte a text of a field can become: its characters, three bytes each at most,
// and its quotes.
constexpr std::size_t TextBound(std::size_t width) { return width * kUtf8Longest + 2; }

// The fixed text of one flight with its values left out, used only for its length. The closing
// comma and newline stand for the separator between rows.
constexpr char kFlightKeys[] =
    "{\"flight\":,\"airline_code\":,\"airline\":,\"callsign\":,\"flight_number\":,\"origin\":,"
    "\"destination\":,\"departure_time\":,\"arrival_time\":,\"status\":,\"id\":},\n";
constexpr char kAirportKeys[] = "{\"icao\":,\"iata\":,\"city\":,\"name\":},\n";
constexpr char kBoardKeys[] =
    "{\"serial\":,\"refresh_seconds\":,\n\"airport\":,\n\"clock\":,\n\"departures\":[],\n"
    "\"arrivals\":[],\n\"airports\":[]}\n";

// sizeof counts the literal's NUL, hence the - 1. The two numbers are flight_number and id.
constexpr std::size_t kFlightBound =
    sizeof kFlightKeys - 1 + TextBound(sizeof FlightRow::flight_text) +
    TextBound(sizeof FlightRow::airline_code) + TextBound(sizeof FlightRow::airline_name) +
    TextBound(sizeof FlightRow::callsign) + TextBound(sizeof FlightRow::origin_text) +
    TextBound(sizeof FlightRow::destination_text) + TextBound(sizeof FlightRow::departure_time_text) +
    TextBound(sizeof FlightRow::arrival_time_text) + TextBound(kStatusSize) + 2 * kNumberLongest;
constexpr std::size_t kAirportBound =
    sizeof kAirportKeys - 1 + TextBound(sizeof AirportRecord::icao) + TextBound(sizeof AirportRecord::iata) +
    TextBound(sizeof AirportRecord::city) + TextBound(sizeof AirportRecord::airport_name);
// Worst case: two full flight lists, MAX_ROWS list airports and the board's own airport, with
// serial and refresh_seconds as the two numbers.
constexpr std::size_t kBoardBound = sizeof kBoardKeys - 1 + 2 * kNumberLongest + kAirportBound +
                                    TextBound(kWebClockTextSize) + std::size_t{2} * MAX_ROWS * kFlightBound +
                                    std::size_t{MAX_ROWS} * kAirportBound;
static_assert(kBoardBound <= kBoardJsonCapacity, "the JSON of a full board must fit its room");

}  // namespace

// This is the compile-time worst case, not the length of a particular board.
std::size_t BoardJsonBound() { return kBoardBound; }

// The text gets no terminating NUL, so the caller must use the returned length. A result of 0
// means it did not fit, and out may then hold a truncated beginning.
std::size_t WriteBoardJson(const WebBoard& board, char* out, std::size_t size) {
  JsonOut json{out, size, 0, false};
  PutLiteral(&json, "{\"serial\":");
  PutNumber(&json, board.serial);
  PutLiteral(&json, ",\"refresh_seconds\":");
  PutNumber(&json, kRefreshPeriodMs / 1000);
  PutLiteral(&json, ",\n\"airport\":");
  PutAirport(&json, board.airport);
  PutLiteral(&json, ",\n\"clock\":");
  PutText(&json, board.clock_text, sizeof board.clock_text);
  PutFlights(&json, "departures", board.departures, board.departure_count);
  PutFlights(&json, "arrivals", board.arrivals, board.arrival_count);
  PutLiteral(&json, ",\n\"airports\":[");
  // The list holds airport_count + 1 entries, "All flights" first.
  const std::int32_t last = board.airport_count < 0 ? -1 : board.airport_count;
  // A count of 0 writes one entry, a negative count leaves the array empty, and the second test
  // stops at MAX_ROWS entries however large the count is.
  for (std::int32_t i = 0; i <= last && i < static_cast<std::int32_t>(MAX_ROWS); ++i) {
    PutLiteral(&json, i == 0 ? "\n" : ",\n");
    PutAirport(&json, board.airports[i]);
  }
  PutLiteral(&json, "]}\n");
  return json.overflow ? 0 : json.length;
}

}  // namespace gantrel
