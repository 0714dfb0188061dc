// The simulator's script: commands one per line that set up the simulator, run the
// module and print what it shows, in fixed forms so that runs can be compared. The
// commands are described in docs/SCRIPTING.md.
#pragma once

#include <iosfwd>
#include <string>

#include "sim/simulator.h"

namespace gantrel::sim {

constexpr int kScriptOk = 0;
constexpr int kScriptRunFailed = 1;  // the module would not load, or left a timer running
constexpr int kScriptBad = 2;        // an unknown command or a bad argument

struct ScriptSource {
  std::string name;         // as errors name it: the file name, or "<stdin>"
  std::string base_folder;  // what a relative folder is taken from
};

// Runs the script's commands in order against the simulator, printing on out. The
// first error stops the run: it is reported on err as "gantrel-sim: NAME:LINE: message"
// and its status returned. A module still running at the end is stopped.
int RunScript(std::istream& input, const ScriptSource& source, Simulator& simulator, std::ostream& out,
              std::ostream& err);

}  // namespace gantrel::sim
