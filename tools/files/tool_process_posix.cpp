// A tool's process on Linux and other POSIX systems: the words are argv's bytes as the
// shell gave them, and the module's file calls (the stand-in system's) take the tools'
// paths as they are.
#include "tools/files/tool_process.h"

namespace gantrel::files {

std::vector<std::string> StartTool(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace gantrel::files
