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

// The sort runs on the rows' indexes, so that each row of 196 bytes moves once instead
// of at every step of the sort. std::sort does the same comparisons and moves whatever
// it sorts, so the rows come out in exactly the order a sort of the rows themselves
// gives them, equal keys included.
void SortRows() {
  const std::uint32_t count = std::min(g_board.row_count, MAX_ROWS);
  std::uint16_t order[MAX_ROWS];
  for (std::uint32_t i = 0; i < count; ++i) order[i] = static_cast<std::uint16_t>(i);
  FlightRow* rows = g_board.rows;
  std::sort(order, order + count,
            [rows](std::uint16_t a, std::uint16_t b) { return CompareRows(rows[a], rows[b]) < 0; });
  // Row i takes the row at order[i], following each cycle of the permutation.
  bool done[MAX_ROWS] = {};
  for (std::uint32_t start = 0; start < count; ++start) {
    if (done[start]) continue;
    const FlightRow first = rows[start];
    std::uint32_t at = start;
    while (order[at] != start) {
      rows[at] = rows[order[at]];
      done[at] = true;
      at = order[at];
    }
    rows[at] = first;
    done[at] = true;
  }
}

}  // namespace gantrel
