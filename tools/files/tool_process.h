// A tool's process on the system it runs on: the words of its command line, and the
// module's own file calls, which the tools run to show what the gauge makes of a file.
// One header, one implementation per system (tool_process_posix.cpp,
// tool_process_win32.cpp).
#pragma once

#include <string>
#include <vector>

namespace gantrel::files {

// Readies the process for a tool; called first in its main. Returns the words of the
// command line in UTF-8, the program's name first.
//
// On Windows the words come from the wide command line that Windows keeps, not from argv,
// which holds them in the ANSI code page: a folder named in another language ("Ελληνικά"
// on a Western Windows) would reach argv as "????????". And the module's file calls, which
// take paths in the ANSI code page as the simulator gives them, are handed the tools'
// UTF-8 paths in that code page, or by their short names where it lacks a character.
std::vector<std::string> StartTool(int argc, char** argv);

}  // namespace gantrel::files
