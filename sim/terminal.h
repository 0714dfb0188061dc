// The terminal that the live view draws on and reads keys from, behind a small
// interface so that each system brings its own: raw keys without echo, an alternate
// screen, its size and a word when that changes, and the terminal given back as it was on
// every way out (a normal exit, an interrupt or a crash).
#pragma once

#include <memory>
#include <string>

namespace gantrel::sim {

enum Key : int {
  KeyNone = -1,
  KeyUp = 0x100,
  KeyDown,
  KeyLeft,
  KeyRight,
  KeyPageUp,
  KeyPageDown,
  KeyEnter,
  KeyEscape,
  KeyBackspace,
  KeyResize,  // not a key: the terminal has changed its size
};

struct TerminalSize {
  int columns;
  int rows;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Takes the terminal over; false with the reason in error when there is none.
  virtual bool Enter(std::string* error) = 0;
  // Gives it back as Enter found it; also done by the destructor.
  virtual void Leave() = 0;
  // The next key, a character or a Key, waiting at most timeout_ms; KeyNone when none
  // came, KeyResize as soon as the terminal's size has changed.
  virtual int ReadKey(int timeout_ms) = 0;
  // The size now; false when the terminal does not tell it.
  virtual bool Size(TerminalSize* size) = 0;
  virtual void Write(const std::string& text) = 0;
};

// The terminal of this system on standard input and output.
std::unique_ptr<Terminal> OpenTerminal();

}  // namespace gantrel::sim
