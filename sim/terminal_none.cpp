// Systems without a terminal of ours yet (the Windows build) have no live view.
#include "sim/terminal.h"

namespace gantrel::sim {
namespace {

class NoTerminal : public Terminal {
 public:
  bool Enter(std::string* error) override {
    *error = "this build of gantrel-sim has no live view; use --script";
    return false;
  }
  void Leave() override {}
  int ReadKey(int) override { return KeyNone; }
  bool Size(TerminalSize*) override { return false; }
  void Write(const std::string&) override {}
};

}  // namespace

std::unique_ptr<Terminal> OpenTerminal() { return std::make_unique<NoTerminal>(); }

}  // namespace gantrel::sim
