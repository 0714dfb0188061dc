// Keys from the bytes a terminal sends. Esc arrives as a lone ESC byte, while the arrow
// and page keys arrive as sequences that begin with one; only a short wait tells them
// apart, since a terminal sends a sequence's bytes together.
#pragma once

#include <functional>

#include "sim/terminal.h"

namespace gantrel::sim {

// How long the rest of a sequence may take after its ESC.
constexpr int kEscapeWaitMs = 30;

class KeyDecoder {
 public:
  // The next byte of the terminal, waiting at most timeout_ms; KeyNone when none came.
  using ByteSource = std::function<int(int timeout_ms)>;

  explicit KeyDecoder(ByteSource next_byte) : next_byte_(std::move(next_byte)) {}

  // The next key, a character or a Key, waiting at most timeout_ms for its first byte;
  // KeyNone when none came or the sequence is of a key that means nothing here.
  int Next(int timeout_ms);

 private:
  int ReadSequence(int introducer);

  ByteSource next_byte_;
  // A byte that came right after a lone ESC: a key of its own, given next.
  int held_ = KeyNone;
};

}  // namespace gantrel::sim
