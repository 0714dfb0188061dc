// The terminal on POSIX systems: termios without canonical input and echo, the
// alternate screen and a hidden cursor. The terminal's settings are kept where a signal
// handler can reach them, so an interrupt, a termination or a crash gives it back too
// before the signal takes its usual course. A change of size comes as SIGWINCH, which
// also cuts short the wait for a key.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sim/terminal.h"
#include "sim/terminal_keys.h"

namespace gantrel::sim {
namespace {

constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?25l\x1b[2J";
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                   SIGBUS, SIGFPE,  SIGILL, SIGABRT};

struct termios g_saved;
volatile sig_atomic_t g_entered = 0;
volatile sig_atomic_t g_resized = 0;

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

void OnResize(int) { g_resized = 1; }

bool TakeResize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

class PosixTerminal : public Terminal {
 public:
  PosixTerminal() : keys_(ReadByte) {}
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
    struct sigaction resize;
    std::memset(&resize, 0, sizeof resize);
    resize.sa_handler = OnResize;
    sigaction(SIGWINCH, &resize, nullptr);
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
    if (TakeResize()) return KeyResize;
    const int key = keys_.Next(timeout_ms);
    if (key == KeyNone && TakeResize()) return KeyResize;
    return key;
  }

  bool Size(TerminalSize* size) override {
    struct winsize window;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0)
      return false;
    *size = {window.ws_col, window.ws_row};
    return true;
  }

  void Write(const std::string& text) override { WriteAll(text.data(), text.size()); }

 private:
  // A signal ends the wait with no byte: a resize is then told at once.
  static int ReadByte(int timeout_ms) {
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, timeout_ms) <= 0) return KeyNone;
    unsigned char byte = 0;
    return read(STDIN_FILENO, &byte, 1) == 1 ? static_cast<int>(byte) : static_cast<int>(KeyNone);
  }

  KeyDecoder keys_;
};

}  // namespace

std::unique_ptr<Terminal> OpenTerminal() { return std::make_unique<PosixTerminal>(); }

}  // namespace gantrel::sim
