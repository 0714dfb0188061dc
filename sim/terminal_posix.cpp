// The terminal on POSIX systems: termios without canonical input and echo, the
// alternate screen and a hidden cursor. The terminal's settings are kept where a signal
// handler can reach them, so an interrupt, a termination or a crash gives it back too
// before the signal takes its usual course.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sim/terminal.h"

namespace gantrel::sim {
namespace {

constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?25l\x1b[2J";
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr int kEscapeWaitMs = 30;
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct termios g_saved;
volatile sig_atomic_t g_entered = 0;

void WriteAll(const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(STDOUT_FILENO, text, size);
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Only calls that are safe in a signal handler.
void Restore() {
  if (!g_entered) return;
  g_entered = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
  WriteAll(kLeaveScreen, sizeof kLeaveScreen - 1);
}

void OnSignal(int signal_number) {
  Restore();
  struct sigaction usual;
  std::memset(&usual, 0, sizeof usual);
  usual.sa_handler = SIG_DFL;
  sigaction(signal_number, &usual, nullptr);
  raise(signal_number);
}

class PosixTerminal : public Terminal {
 public:
  ~PosixTerminal() override { Leave(); }

  bool Enter(std::string* error) override {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &g_saved) != 0) {
      *error = "the live view needs a terminal; use --script or --png without one";
      return false;
    }
    struct termios raw = g_saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    struct sigaction handler;
    std::memset(&handler, 0, sizeof handler);
    handler.sa_handler = OnSignal;
    for (const int signal_number : kHandledSignals) sigaction(signal_number, &handler, nullptr);
    std::atexit(Restore);
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
      *error = std::string("cannot set up the terminal: ") + std::strerror(errno);
      return false;
    }
    g_entered = 1;
    WriteAll(kEnterScreen, sizeof kEnterScreen - 1);
    return true;
  }

  void Leave() override { Restore(); }

  int ReadKey(int timeout_ms) override {
    const int first = ReadByte(timeout_ms);
    if (first == '\r' || first == '\n') return KeyEnter;
    if (first != 0x1b) return first;
    if (ReadByte(kEscapeWaitMs) != '[') return 0x1b;
    const int code = ReadByte(kEscapeWaitMs);
    switch (code) {
      case 'A': return KeyUp;
      case 'B': return KeyDown;
      case 'C': return KeyRight;
      case 'D': return KeyLeft;
      case '5':
      case '6':
        if (ReadByte(kEscapeWaitMs) != '~') return KeyNone;
        return code == '5' ? KeyPageUp : KeyPageDown;
      default: return KeyNone;
    }
  }

  void Write(const std::string& text) override { WriteAll(text.data(), text.size()); }

 private:
  static int ReadByte(int timeout_ms) {
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, timeout_ms) <= 0) return KeyNone;
    unsigned char byte = 0;
    return read(STDIN_FILENO, &byte, 1) == 1 ? static_cast<int>(byte) : static_cast<int>(KeyNone);
  }
};

}  // namespace

std::unique_ptr<Terminal> OpenTerminal() { return std::make_unique<PosixTerminal>(); }

}  // namespace gantrel::sim
