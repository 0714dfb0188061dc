// The module-wide board and its settings, their construction and teardown, the order
// of the rows and the page count.
#include "board/board.h"

#include <algorithm>
#include <cstring>
#include <utility>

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

// A row as the sort sees it: the mode's time as TimeKey gives it, and the FoldedKey of
// its flight text.
struct SortKey {
  std::uint64_t text;
  std::uint32_t time;
  std::uint16_t row;
};

// A time as a number whose order is the order of the times: the sign bit set for a
// positive time, every bit turned for a negative one, and -0 taken as the 0 it equals.
// A NaN, which is neither before nor after any time, gets a place of its own beyond
// the infinities.
std::uint32_t TimeKey(float time) {
  if (time == 0.0f) time = 0.0f;
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof time);
  std::memcpy(&bits, &time, sizeof bits);
  constexpr std::uint32_t kSign = 0x80000000u;
  return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

// The sort goes by the key's twelve bytes, the text's eight and then the time's four,
// lowest first.
constexpr int kTextKeyBytes = static_cast<int>(kFoldedKeyLength);
constexpr int kKeyBytes = kTextKeyBytes + static_cast<int>(sizeof(SortKey::time));
constexpr int kByteValues = 256;
using ByteCounts = std::uint16_t[kKeyBytes][kByteValues];

// Written out place by place, as a loop of them costs more than the counting.
void CountKeyBytes(const SortKey& key, ByteCounts& counts) {
  const std::uint64_t text = key.text;
  const std::uint32_t time = key.time;
  ++counts[0][text & 0xFFu];
  ++counts[1][(text >> 8) & 0xFFu];
  ++counts[2][(text >> 16) & 0xFFu];
  ++counts[3][(text >> 24) & 0xFFu];
  ++counts[4][(text >> 32) & 0xFFu];
  ++counts[5][(text >> 40) & 0xFFu];
  ++counts[6][(text >> 48) & 0xFFu];
  ++counts[7][text >> 56];
  ++counts[8][time & 0xFFu];
  ++counts[9][(time >> 8) & 0xFFu];
  ++counts[10][(time >> 16) & 0xFFu];
  ++counts[11][time >> 24];
}

// One pass of the sort: the keys from `from` into `to` by the byte that `byte_of` takes,
// the keys of one byte value in the order they come.
template <typename ByteOf>
void PlaceKeys(const SortKey* from, SortKey* to, std::uint32_t count, const std::uint16_t* counted,
               ByteOf byte_of) {
  std::uint16_t next[kByteValues];
  std::uint16_t sum = 0;
  for (int value = 0; value < kByteValues; ++value) {
    next[value] = sum;
    sum = static_cast<std::uint16_t>(sum + counted[value]);
  }
  for (std::uint32_t i = 0; i < count; ++i) to[next[byte_of(from[i])]++] = from[i];
}

bool SameKey(const SortKey& a, const SortKey& b) { return a.time == b.time && a.text == b.text; }

// The rest of the flight text after the key's eight characters, in CompareFolded's order.
bool RestBefore(const SortKey& a, const SortKey& b, const FlightRow* rows) {
  return CompareFolded(rows[a.row].flight_text + kFoldedKeyLength, rows[b.row].flight_text + kFoldedKeyLength,
                       kFlightTextSize - kFoldedKeyLength) < 0;
}

}  // namespace

// The sort runs on keys of the rows, so that each row of 196 bytes moves once. The keys
// are sorted a byte at a time, as counted into places, which takes no comparisons to
// guess at and keeps the order in which rows with equal keys were added; a byte that
// every key shares is passed over (the time of every key on the en-route board, for
// one). Rows whose keys are equal but whose texts go on past the key are then put in
// order by the rest of their texts, which keeps the order of texts that are equal.
// So the rows come out in CompareRows order, and rows that compare equal in the order
// they were added.
void SortRows() { SortRows(g_board.rows, g_board.row_count, g_board_state.mode); }

void SortRows(FlightRow* rows, std::uint32_t row_count, BoardMode mode) {
  const std::uint32_t count = std::min(row_count, MAX_ROWS);
  if (count < 2) return;
  SortKey keys[MAX_ROWS];
  ByteCounts counts = {};
  for (std::uint32_t i = 0; i < count; ++i) {
    const FlightRow& row = rows[i];
    float time = 0.0f;  // en route: the flight text alone
    if (mode == ModeArrivals) time = row.scheduled_arrival;
    if (mode == ModeDepartures || mode == ModeParked) time = row.scheduled_departure;
    keys[i] = {FoldedKey(row.flight_text), TimeKey(time), static_cast<std::uint16_t>(i)};
    CountKeyBytes(keys[i], counts);
  }
  SortKey spare[MAX_ROWS];
  SortKey* from = keys;
  SortKey* to = spare;
  for (int place = 0; place < kKeyBytes; ++place) {
    const std::uint16_t* counted = counts[place];
    if (place < kTextKeyBytes) {
      const int shift = 8 * place;
      if (counted[(from[0].text >> shift) & 0xFFu] == count) continue;
      PlaceKeys(from, to, count, counted, [shift](const SortKey& key) { return (key.text >> shift) & 0xFFu; });
    } else {
      const int shift = 8 * (place - kTextKeyBytes);
      if (counted[(from[0].time >> shift) & 0xFFu] == count) continue;
      PlaceKeys(from, to, count, counted, [shift](const SortKey& key) { return (key.time >> shift) & 0xFFu; });
    }
    std::swap(from, to);
  }
  for (std::uint32_t i = 1; i < count; ++i) {
    if (!SameKey(from[i], from[i - 1]) || FoldedKeyEnded(from[i].text)) continue;
    const SortKey key = from[i];
    std::uint32_t at = i;
    for (; at > 0 && SameKey(from[at - 1], key) && RestBefore(key, from[at - 1], rows); --at) from[at] = from[at - 1];
    from[at] = key;
  }
  // Row i takes the row at from[i].row, following each cycle of the permutation.
  bool done[MAX_ROWS] = {};
  for (std::uint32_t start = 0; start < count; ++start) {
    if (done[start]) continue;
    const FlightRow first = rows[start];
    std::uint32_t at = start;
    while (from[at].row != start) {
      rows[at] = rows[from[at].row];
      done[at] = true;
      at = from[at].row;
    }
    rows[at] = first;
    done[at] = true;
  }
}

}  // namespace gantrel
