// The module-wide board and its settings, their construction and teardown, the order
// of the rows and the page count.
#include "board/board.h"

#include <algorithm>

#include "common/text.h"

namespace gantrel {

Board g_board;
BoardState g_board_state;

void ConstructBoard() {
  g_board.row_count = 0;
  g_board.airport_count = 0;
  WriteAllFlightsEntry(&g_board.airports[0]);
  g_board.directory = Directory{};
  LoadDirectory(&g_board.directory);
  g_board.active_airport = kAllFlights;
}

void DestroyBoard() {
  g_board.row_count = 0;
  FreeDirectory(&g_board.directory);
}

std::int32_t ActiveAirport() { return g_board.active_airport; }

std::uint32_t PageCount() {
  const std::int64_t entries = g_board_state.view == ViewAirportSelect
                                   ? std::int64_t{g_board.airport_count} + 1
                                   : std::int64_t{g_board.row_count};
  const std::int64_t last = std::max<std::int64_t>(entries - 1, 0);
  return static_cast<std::uint32_t>(last / LINES_PER_PAGE + 1);
}

namespace {

int CompareTimes(float a, float b) {
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}

}  // namespace

int CompareRows(const FlightRow& a, const FlightRow& b) {
  int by_time = 0;
  switch (g_board_state.mode) {
    case ModeArrivals:
      by_time = CompareTimes(a.scheduled_arrival, b.scheduled_arrival);
      break;
    case ModeDepartures:
    case ModeParked:
      by_time = CompareTimes(a.scheduled_departure, b.scheduled_departure);
      break;
    case ModeEnRoute:
      break;
  }
  if (by_time != 0) return by_time;
  return CompareFolded(a.flight_text, b.flight_text, kFlightTextSize);
}

void SortRows() {
  const std::uint32_t count = std::min(g_board.row_count, MAX_ROWS);
  std::sort(g_board.rows, g_board.rows + count,
            [](const FlightRow& a, const FlightRow& b) { return CompareRows(a, b) < 0; });
}

}  // namespace gantrel
