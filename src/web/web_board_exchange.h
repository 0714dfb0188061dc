// The hand-over between the browser display's server, on a thread of its own, and the
// board's work, on the simulator's thread. The server leaves there the airports its
// clients ask for; the simulator's thread, at its display timer, takes them to the
// board's work and leaves there the boards that work publishes. Neither side ever waits
// for the other: each only tries the exchange's hold, and finding it taken goes on
// without it until its next turn.
#pragma once

#include <cstdint>

#include "board/web_board.h"
#include "web/web_server.h"

namespace gantrel {

constexpr std::size_t kWebExchangeAsks = 4;  // airports asked for between two turns

// The server's side, on its thread: an ask for a board of icao (4 characters,
// NUL-padded, all NULs for the automatic airport), and the latest board handed over for
// it, or null when none is. The board stays unchanged until the next call of the latter.
extern const WebBoardCalls kWebExchangeBoardCalls;

// The simulator's side: hands the asks over to calls.request and the board of the
// latest ask that calls.current has back to the server. True when there were asks.
bool RelayWebBoards(const WebBoardCalls& calls, std::uint64_t now_ms);

// Forgets every ask and board, on both sides; only while the server's thread is stopped.
void ClearWebBoardExchange();

// Copies a board's filled part: the rows and airports it holds, not the room left.
void CopyWebBoard(WebBoard* to, const WebBoard& from);

}  // namespace gantrel
