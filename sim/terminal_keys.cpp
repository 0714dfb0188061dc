// The bytes of the keys the live view knows: CSI sequences (ESC [) as terminals send them
// in their normal mode, SS3 sequences (ESC O) as they send the arrows in application
// mode, DEL or BS for Backspace, CR or LF for Enter.
#include "sim/terminal_keys.h"

namespace gantrel::sim {
namespace {

constexpr int kEscape = 0x1b;
constexpr int kDelete = 0x7f;
constexpr int kBackspace = 0x08;
// Longer than any sequence a key sends; a longer run is no key's.
constexpr int kMaxSequenceBytes = 16;
// Beyond it a parameter stops growing: it is no page key's by then.
constexpr int kMaxParameter = 1000;

bool IsFinalByte(int byte) { return byte >= 0x40 && byte <= 0x7e; }

int ArrowKey(int final_byte) {
  switch (final_byte) {
    case 'A':
      return KeyUp;
    case 'B':
      return KeyDown;
    case 'C':
      return KeyRight;
    case 'D':
      return KeyLeft;
    default:
      return KeyNone;
  }
}

}  // namespace

int KeyDecoder::Next(int timeout_ms) {
  int first = held_;
  held_ = KeyNone;
  if (first == KeyNone) first = next_byte_(timeout_ms);
  if (first == '\r' || first == '\n') return KeyEnter;
  if (first == kDelete || first == kBackspace) return KeyBackspace;
  if (first != kEscape) return first;
  const int second = next_byte_(kEscapeWaitMs);
  if (second == '[' || second == 'O') return ReadSequence(second);
  // Nothing more in time: the Esc key. Anything else was typed after it.
  held_ = second;
  return KeyEscape;
}

// The rest of a sequence after ESC [ or ESC O: parameters, then one final byte. The
// parameters only matter to the page keys (ESC [ 5 ~ and ESC [ 6 ~); an arrow with a
// modifier (ESC [ 1 ; 5 C) is still the arrow.
int KeyDecoder::ReadSequence(int introducer) {
  int first_parameter = 0;
  bool in_first_parameter = true;
  for (int i = 0; i < kMaxSequenceBytes; ++i) {
    const int byte = next_byte_(kEscapeWaitMs);
    if (byte == KeyNone) return KeyNone;
    if (IsFinalByte(byte)) {
      if (byte != '~') return ArrowKey(byte);
      if (introducer != '[') return KeyNone;
      return first_parameter == 5 ? KeyPageUp : first_parameter == 6 ? KeyPageDown : KeyNone;
    }
    if (byte >= '0' && byte <= '9' && in_first_parameter) {
      if (first_parameter < kMaxParameter) first_parameter = first_parameter * 10 + (byte - '0');
    } else {
      in_first_parameter = false;
    }
  }
  return KeyNone;
}

}  // namespace gantrel::sim
