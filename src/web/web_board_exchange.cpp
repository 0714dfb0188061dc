// The hand-over of asks and boards between the display's server and the board's work.
#include "web/web_board_exchange.h"

#include <atomic>
#include <cstring>

#include "common/text.h"

namespace gantrel {
namespace {

// What lies between the two threads, under the hold.
struct Exchange {
  // Guards every other member. Both threads touch them only between a successful TryHold and
  // Release, except in ClearWebBoardExchange, which runs without the hold.
  std::atomic<bool> held{false};
  std::uint32_t ask_count = 0;
  char asks[kWebExchangeAsks][kWebIcaoSize] = {};
  std::uint32_t version = 0;  // raised at each board handed over
  char board_key[kWebIcaoSize] = {};
  WebBoard board;
};

// The server's own: asks the hold has not let through yet, and its copy of the board.
struct ServerSide {
  // Used by the server's thread alone, so it needs no hold. The board is copied here because the
  // pointer given to the server must outlive the hold.
  std::uint32_t pending_count = 0;
  char pending[kWebExchangeAsks][kWebIcaoSize] = {};
  std::uint32_t version = 0;  // of the board copied
  char board_key[kWebIcaoSize] = {};
  WebBoard board;
};

// The simulator's own: the airports asked for lately, and the board last handed over.
struct RelaySide {
  // Used by the simulator's thread alone. The entries of recent and recent_ms belong together by
  // index.
  std::uint32_t recent_count = 0;
  char recent[kWebExchangeAsks][kWebIcaoSize] = {};
  std::uint64_t recent_ms[kWebExchangeAsks] = {};
  bool handed = false;
  std::uint32_t handed_serial = 0;
  char handed_key[kWebIcaoSize] = {};
};

Exchange g_exchange;
ServerSide g_server_side;
RelaySide g_relay_side;

// An airport asked for this long ago is no longer looked for among the boards.
constexpr std::uint64_t kAskKeptMs = 15000;

// exchange returns the former value, so false means that the hold was free and is now ours.
// Acquire here pairs with release in Release: whoever takes the hold sees all that the last holder
// wrote.
bool TryHold() { return !g_exchange.held.exchange(true, std::memory_order_acquire); }
void Release() { g_exchange.held.store(false, std::memory_order_release); }

void KeyOf(const char* icao, char* key) {
  // Folds the case and fills the rest with NULs, so that SameKey can compare whole keys bytewise
  // and "EDDF" equals "eddf". A key that fills the array has no terminator.
  std::size_t i = 0;
  for (; i < kWebIcaoSize && icao[i] != '\0'; ++i) key[i] = static_cast<char>(FoldToLower(icao[i]));
  for (; i < kWebIcaoSize; ++i) key[i] = '\0';
}

bool SameKey(const char* a, const char* b) { return std::memcmp(a, b, kWebIcaoSize) == 0; }

// Adds key to a list of asks unless it is there; a full list gives up its oldest.
void AddAsk(char (*list)[kWebIcaoSize], std::uint32_t* count, const char* key) {
  // A repeated ask keeps its place and does not become the newest.
  for (std::uint32_t i = 0; i < *count; ++i) {
    if (SameKey(list[i], key)) return;
  }
  if (*count == kWebExchangeAsks) {
    // The ranges overlap, hence memmove. With four asks a b c d, adding e leaves b c d e.
    std::memmove(list[0], list[1], (kWebExchangeAsks - 1) * kWebIcaoSize);
    --*count;
  }
  std::memcpy(list[*count], key, kWebIcaoSize);
  ++*count;
}

void AskThroughExchange(const char* icao, std::uint64_t) {
  ServerSide& side = g_server_side;
  char key[kWebIcaoSize];
  KeyOf(icao, key);
  AddAsk(side.pending, &side.pending_count, key);
  // When the hold is taken the asks stay pending, and the next ask carries them over with its own.
  if (!TryHold()) return;
  for (std::uint32_t i = 0; i < side.pending_count; ++i) {
    AddAsk(g_exchange.asks, &g_exchange.ask_count, side.pending[i]);
  }
  Release();
  side.pending_count = 0;
}

const WebBoard* BoardFromExchange(const char* icao) {
  ServerSide& side = g_server_side;
  if (TryHold()) {
    // The board is large, so it is copied only when the version has moved. If the hold is taken,
    // the older copy serves for this turn.
    if (g_exchange.version != side.version) {
      CopyWebBoard(&side.board, g_exchange.board);
      std::memcpy(side.board_key, g_exchange.board_key, kWebIcaoSize);
      side.version = g_exchange.version;
    }
    Release();
  }
  char key[kWebIcaoSize];
  KeyOf(icao, key);
  // Version 0 means that no board has been copied yet. A board of another airport is not given out
  // under this one's name.
  return side.version != 0 && SameKey(side.board_key, key) ? &side.board : nullptr;
}

void Remember(const char* key, std::uint64_t now_ms) {
  RelaySide& side = g_relay_side;
  for (std::uint32_t i = 0; i < side.recent_count; ++i) {
    if (SameKey(side.recent[i], key)) {
      // Only the time is renewed, the place stays. The list is thus not ordered by time, which is
      // why a full one is searched for its oldest entry below.
      side.recent_ms[i] = now_ms;
      return;
    }
  }
  std::uint32_t slot = side.recent_count;
  if (slot == kWebExchangeAsks) {
    slot = 0;
    for (std::uint32_t i = 1; i < kWebExchangeAsks; ++i) {
      if (side.recent_ms[i] < side.recent_ms[slot]) slot = i;
    }
  } else {
    ++side.recent_count;
  }
  std::memcpy(side.recent[slot], key, kWebIcaoSize);
  side.recent_ms[slot] = now_ms;
}

void ForgetOld(std::uint64_t now_ms) {
  RelaySide& side = g_relay_side;
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < side.recent_count; ++i) {
    // An airport asked for at 1000 is still kept at 15999 and dropped at 16000. The difference is
    // unsigned, so now_ms must not run backwards, or a fresh ask would look very old.
    if (now_ms - side.recent_ms[i] >= kAskKeptMs) continue;
    std::memmove(side.recent[kept], side.recent[i], kWebIcaoSize);
    side.recent_ms[kept] = side.recent_ms[i];
    ++kept;
  }
  side.recent_count = kept;
}

constexpr WebBoardCalls kExchangeCalls = {AskThroughExchange, BoardFromExchange};

}  // namespace

const WebBoardCalls kWebExchangeBoardCalls = kExchangeCalls;

void CopyWebBoard(WebBoard* to, const WebBoard& from) {
  // The row count of departures bounds the arrivals too. Entries past the copied ones keep what
  // the target held before, so readers must go by the counts.
  const std::size_t rows = sizeof from.departures / sizeof from.departures[0];
  const std::size_t places = sizeof from.airports / sizeof from.airports[0];
  const std::size_t departures = from.departure_count < rows ? from.departure_count : rows;
  const std::size_t arrivals = from.arrival_count < rows ? from.arrival_count : rows;
  const std::size_t airports =
      from.airport_count < 0 ? 0
      : static_cast<std::size_t>(from.airport_count) + 1 < places ? static_cast<std::size_t>(from.airport_count) + 1
                                                                   : places;
  to->serial = from.serial;
  to->valid = from.valid;
  to->airport = from.airport;
  std::memcpy(to->clock_text, from.clock_text, sizeof to->clock_text);
  to->departure_count = from.departure_count;
  std::memcpy(to->departures, from.departures, departures * sizeof from.departures[0]);
  to->arrival_count = from.arrival_count;
  std::memcpy(to->arrivals, from.arrivals, arrivals * sizeof from.arrivals[0]);
  to->airport_count = from.airport_count;
  std::memcpy(to->airports, from.airports, airports * sizeof from.airports[0]);
}

bool RelayWebBoards(const WebBoardCalls& calls, std::uint64_t now_ms) {
  RelaySide& side = g_relay_side;
  char asks[kWebExchangeAsks][kWebIcaoSize];
  std::uint32_t ask_count = 0;
  if (TryHold()) {
    // Only the copying is done under the hold; calls.request runs after its release, so the server
    // finds the hold free meanwhile.
    ask_count = g_exchange.ask_count;
    std::memcpy(asks, g_exchange.asks, sizeof asks);
    g_exchange.ask_count = 0;
    Release();
  }
  for (std::uint32_t i = 0; i < ask_count; ++i) {
    calls.request(asks[i], now_ms);
    Remember(asks[i], now_ms);
  }
  ForgetOld(now_ms);
  // The board's work holds one board at a time: the first airport asked for lately that
  // has it is the one it holds.
  for (std::uint32_t i = 0; i < side.recent_count; ++i) {
    const WebBoard* board = calls.current(side.recent[i]);
    if (!board) continue;
    // The board handed over last has the same serial and airport, so copying it again would only
    // make the server copy it too.
    if (side.handed && board->serial == side.handed_serial && SameKey(side.handed_key, side.recent[i])) break;
    // The handed members are not yet changed here, so a board that finds the hold taken is tried
    // again at the next turn.
    if (!TryHold()) break;
    CopyWebBoard(&g_exchange.board, *board);
    std::memcpy(g_exchange.board_key, side.recent[i], kWebIcaoSize);
    ++g_exchange.version;
    // When the counter wraps, 0 is skipped, as it stands for no board.
    if (g_exchange.version == 0) g_exchange.version = 1;
    Release();
    side.handed = true;
    side.handed_serial = board->serial;
    std::memcpy(side.handed_key, side.recent[i], kWebIcaoSize);
    break;
  }
  return ask_count > 0;
}

void ClearWebBoardExchange() {
  g_exchange.ask_count = 0;
  g_exchange.version = 0;
  std::memset(g_exchange.board_key, 0, sizeof g_exchange.board_key);
  g_server_side.pending_count = 0;
  // Both versions must go back together: if the server kept 1, the next board, again version 1,
  // would look already copied. Old board contents may stay, since version 0 hides them.
  g_server_side.version = 0;
  g_relay_side = RelaySide{};
}

}  // namespace gantrel
