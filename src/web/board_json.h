// /board.json: the board the display shows, as JSON (docs/WEB.md names every field).
// Texts are the board's own, turned from the directory's Windows-1252 into UTF-8, with
// their trailing blanks dropped; a control character, which no text of the board should
// hold, becomes U+FFFD.
#pragma once

#include <cstddef>

#include "board/web_board.h"

namespace gantrel {

// Room for the JSON of any board, and the most bytes one can take: every list full,
// every text at its longest, each of its characters three bytes long in UTF-8.
constexpr std::size_t kBoardJsonCapacity = std::size_t{848} * 1024;
std::size_t BoardJsonBound();

// Writes the JSON of the board into out; returns its length, 0 when it does not fit.
std::size_t WriteBoardJson(const WebBoard& board, char* out, std::size_t size);

}  // namespace gantrel
