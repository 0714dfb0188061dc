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

void ClampPage() {
  const std::uint32_t pages = PageCount();
  if (g_board_state.page > pages) g_board_state.page = pages;
}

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

int CompareRows(const FlightRow& a, const FlightRow& b) { return CompareRows(a, b, g_board_state.mode); }

int CompareRows(const FlightRow& a, const FlightRow& b, BoardMode mode) {
  int by_time = 0;
  switch (mode) {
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

namespace {

constexpr std::size_t kTextKeyLength = 8;

// A row as the sort sees it: the mode's time, and the first eight characters of the
// flight text folded to lower case and packed first character highest, with zeros from
// its end on. Two keys of texts that differ in those characters order as
// CompareFolded orders the texts; equal keys with a zero among them are texts that
// end alike; only equal keys without one leave the rest of the texts to compare.
struct SortKey {
  std::uint64_t text;
  float time;
  std::uint16_t row;
};

std::uint64_t TextKey(const char* text) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < kTextKeyLength && text[i] != '\0'; ++i) {
    key |= std::uint64_t{FoldToLower(text[i])} << (8 * (kTextKeyLength - 1 - i));
  }
  return key;
}

bool KeyEnded(std::uint64_t key) { return (key & 0xFF) == 0; }

// CompareRows(a, b) < 0 for the rows the keys stand for, from the keys where they tell.
inline bool KeyBefore(const SortKey& a, const SortKey& b, const FlightRow* rows) {
  if (a.time > b.time) return false;
  if (a.time < b.time) return true;
  if (a.text != b.text) return a.text < b.text;
  if (KeyEnded(a.text)) return false;
  return CompareFolded(rows[a.row].flight_text + kTextKeyLength, rows[b.row].flight_text + kTextKeyLength,
                       kFlightTextSize - kTextKeyLength) < 0;
}

}  // namespace

// The sort runs on keys of the rows, so that each row of 196 bytes moves once instead
// of at every step of the sort and most comparisons are of two numbers. The keys give
// every pair of rows the order CompareRows gives it, and std::sort does the same
// comparisons and moves whatever it sorts, so the rows come out in exactly the order a
// sort of the rows themselves gives them, equal keys included.
void SortRows() { SortRows(g_board.rows, g_board.row_count, g_board_state.mode); }

void SortRows(FlightRow* rows, std::uint32_t row_count, BoardMode mode) {
  const std::uint32_t count = std::min(row_count, MAX_ROWS);
  SortKey keys[MAX_ROWS];
  for (std::uint32_t i = 0; i < count; ++i) {
    const FlightRow& row = rows[i];
    float time = 0.0f;  // en route: the flight text alone
    if (mode == ModeArrivals) time = row.scheduled_arrival;
    if (mode == ModeDepartures || mode == ModeParked) time = row.scheduled_departure;
    keys[i] = {TextKey(row.flight_text), time, static_cast<std::uint16_t>(i)};
  }
  std::sort(keys, keys + count, [rows](const SortKey& a, const SortKey& b) { return KeyBefore(a, b, rows); });
  // Row i takes the row at keys[i].row, following each cycle of the permutation.
  bool done[MAX_ROWS] = {};
  for (std::uint32_t start = 0; start < count; ++start) {
    if (done[start]) continue;
    const FlightRow first = rows[start];
    std::uint32_t at = start;
    while (keys[at].row != start) {
      rows[at] = rows[keys[at].row];
      done[at] = true;
      at = keys[at].row;
    }
    rows[at] = first;
    done[at] = true;
  }
}

}  // namespace gantrel
