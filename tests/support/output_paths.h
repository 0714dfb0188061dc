// What a tool's output does to whatever stands at its path, checked the same way for
// every command that writes one: standard output, a file replaced whole, and, on Linux,
// a symbolic link followed and a FIFO written in place, on Windows the device NUL in any
// folder and a read-only file refused and kept; a folder is refused and kept on both.
#pragma once

#include <functional>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/tool_run.h"

namespace gantrel::testing {

// A FIFO's reading end is held open by the test, so that the command's write neither
// waits for a reader nor leaves a reader waiting when it does not reach the FIFO.
class HeldFifo {
 public:
  explicit HeldFifo(const std::string& path);
  ~HeldFifo();
  HeldFifo(const HeldFifo&) = delete;
  HeldFifo& operator=(const HeldFifo&) = delete;
  // What has been written to the FIFO so far.
  std::string Read() const;

 private:
  int reader_ = -1;
};

// run(path) runs the command with its output at path, in folder; the output it writes is
// expected. program names the tool in its messages ("gantrel-dat"). Every check leaves
// folder with the entries it had.
void ExpectEveryOutputKeepsWhatStands(const std::string& program, bool windows, const TempFolder& folder,
                                      const std::string& expected,
                                      const std::function<ToolRun(const std::string& path)>& run);

}  // namespace gantrel::testing
