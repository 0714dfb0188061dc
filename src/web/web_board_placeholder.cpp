// TEMPORARY: a stand-in for the board pipeline's web boards, until the pipeline builds
// them. It copies the panel's current board (its rows in its one mode, its active
// airport and airport list) once per refresh period, so that the display can be looked
// at by hand; the pipeline's boards of their own, of any airport in both modes, replace
// it and this file goes.
#include <cstring>

#include "display/board_text.h"
#include "gauges/refresh_timer.h"
#include "web/web_board.h"

namespace gantrel {
namespace {

WebBoard g_placeholder_board;
std::uint64_t g_built_ms;
bool g_built;

void CopyRows(WebFlight* flights, std::uint32_t* count, BoardMode mode) {
  *count = 0;
  if (g_board_state.mode != mode) return;
  for (std::uint32_t i = 0; i < g_board.row_count && i < MAX_ROWS; ++i) {
    WebFlight& flight = flights[(*count)++];
    flight.row = g_board.rows[i];
    flight.status[0] = '\0';
    if (mode == ModeDepartures) DepartureStatus(flight.status, sizeof flight.status, i);
    if (mode == ModeArrivals) ArrivalStatus(flight.status, sizeof flight.status, i);
  }
}

}  // namespace

void RequestWebBoard(const char*, std::uint64_t now_ms) {
  if (g_built && now_ms - g_built_ms < kRefreshPeriodMs) return;
  g_built = true;
  g_built_ms = now_ms;
  WebBoard& board = g_placeholder_board;
  ++board.serial;
  board.valid = true;
  if (const AirportRecord* active = ActiveAirportEntry()) {
    board.airport = *active;
  } else {
    board.airport = AirportRecord{};
  }
  TextElement clock{};
  clock.characters = kWebClockTextSize - 1;
  clock.text = board.clock_text;
  UpdateClockText(&clock);
  CopyRows(board.departures, &board.departure_count, ModeDepartures);
  CopyRows(board.arrivals, &board.arrival_count, ModeArrivals);
  board.airport_count = g_board.airport_count;
  std::memcpy(board.airports, g_board.airports, sizeof board.airports);
}

const WebBoard* CurrentWebBoard(const char*) { return g_built ? &g_placeholder_board : nullptr; }

}  // namespace gantrel
