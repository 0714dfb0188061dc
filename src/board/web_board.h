// The board the browser display shows: the departures and the arrivals of one airport
// as the panel's board would list them, with the airport, the clock line and the list
// of airports to switch to. The board's work builds it off the simulator's tick
// (board/web_board_work.cpp); the display only reads it, and writes its page and
// /board.json from nothing else.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "directory/directory.h"

namespace gantrel {

constexpr std::size_t kWebClockTextSize = 32;  // as the panel's clock line: "Thu 09:42 GMT+1"

struct WebFlight {
  // The board's row as the panel's refresh builds it.
  FlightRow row;
  // Its live status text as the panel's line shows it; empty for none.
  char status[kStatusSize];
};

struct WebBoard {
  std::uint32_t serial;                // raised each time a new board is published
  bool valid;                          // false until a first board for this request exists
  AirportRecord airport;               // the airport shown; all NULs when there is none to show
  char clock_text[kWebClockTextSize];  // the panel's clock line, as UpdateClockText makes it
  std::uint32_t departure_count;
  WebFlight departures[MAX_ROWS];  // sorted as the panel's departures board
  std::uint32_t arrival_count;
  WebFlight arrivals[MAX_ROWS];  // sorted as the panel's arrivals board
  // The airport list to switch to, as the panel's: airport_count + 1 entries, entry 0
  // the "All flights" entry.
  std::int32_t airport_count;
  AirportRecord airports[MAX_ROWS];
};

constexpr std::size_t kWebIcaoSize = 4;  // four characters, NUL-padded, no terminator

// Asks for a fresh board of icao (4 characters, NUL-padded; all NULs for the automatic
// airport) when the one held is older than the refresh period or is of another
// airport. On the simulator's thread only; never waits.
void RequestWebBoard(const char* icao, std::uint64_t now_ms);

// The latest whole board published for that request, or null when there is none yet.
// On the simulator's thread only. The board stays whole and unchanged until that thread
// runs the pipeline again, so a reader takes what it needs before it returns.
const WebBoard* CurrentWebBoard(const char* icao);

}  // namespace gantrel
