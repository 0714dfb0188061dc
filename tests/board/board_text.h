// Board rows and list entries as one line of text each, so tests compare whole rows.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "board/board.h"

namespace gantrel::testing {

// Reads a fixed-width field that may lack a terminator: "EDDF" fills all four bytes of its code,
// so treating it as a C string would run on into the next field. A shorter text ends at its first
// zero. At least `width` bytes must be readable.
inline std::string FieldText(const char* field, std::size_t width) {
  std::string text(field, width);
  const std::size_t end = text.find('\0');
  return end == std::string::npos ? text : text.substr(0, end);
}

// "origin|destination|departure text|arrival text|departure|arrival|flight|code|number|
// id|phase|level|airline|callsign", times with two decimals.
inline std::string DescribeRow(const FlightRow& row) {
  // Two decimals make the times readable, as in "36.00|39.00", but hide smaller differences
  // between rows.
  char times[64];
  std::snprintf(times, sizeof times, "%.2f|%.2f", static_cast<double>(row.scheduled_departure),
                static_cast<double>(row.scheduled_arrival));
  // Each sizeof gives the field's width only while the member is an array; for a pointer it would
  // give the pointer's size.
  return FieldText(row.origin_text, sizeof row.origin_text) + "|" +
         FieldText(row.destination_text, sizeof row.destination_text) + "|" +
         FieldText(row.departure_time_text, sizeof row.departure_time_text) + "|" +
         FieldText(row.arrival_time_text, sizeof row.arrival_time_text) + "|" + times + "|" +
         FieldText(row.flight_text, sizeof row.flight_text) + "|" +
         FieldText(row.airline_code, sizeof row.airline_code) + "|" + std::to_string(row.flight_number) +
         "|" + std::to_string(row.object_id) + "|" + std::to_string(row.phase) + "|" +
         std::to_string(row.cruise_level) + "|" + FieldText(row.airline_name, sizeof row.airline_name) + "|" +
         FieldText(row.callsign, sizeof row.callsign);
}

// The strings are copies, so a test can keep them and compare after another refresh has
// overwritten the board.
inline std::vector<std::string> DescribeRows() {
  std::vector<std::string> rows;
  for (std::uint32_t i = 0; i < g_board.row_count; ++i) rows.push_back(DescribeRow(g_board.rows[i]));
  return rows;
}

// "icao|iata|city|airport name|extra text".
inline std::string DescribeEntry(const AirportRecord& entry) {
  return FieldText(entry.icao, sizeof entry.icao) + "|" + FieldText(entry.iata, sizeof entry.iata) + "|" +
         FieldText(entry.city, sizeof entry.city) + "|" +
         FieldText(entry.airport_name, sizeof entry.airport_name) + "|" +
         FieldText(entry.extra_text, sizeof entry.extra_text);
}

// Entries 0 .. airport_count of the list.
inline std::vector<std::string> DescribeList() {
  std::vector<std::string> entries;
  // The bound is inclusive because airport_count leaves out entry 0, All flights: six airports
  // give seven lines, and an empty list gives one.
  for (std::int32_t i = 0; i <= g_board.airport_count; ++i)
    entries.push_back(DescribeEntry(g_board.airports[i]));
  return entries;
}

}  // namespace gantrel::testing
