// A tool's program run as a user runs it: from a shell, in a folder, with its standard
// output and standard error caught. The program is the native one, or, when the test runs
// with GANTREL_WINE_RUN=1 in its environment, the Windows program (gantrel-dat.exe) under
// Wine, in the tests' Wine prefix: the command tests run once each way and hold both to
// the same expectations.
#pragma once

#include <string>
#include <vector>

namespace gantrel::testing {

struct ToolRun {
  int status;  // the exit status, -1 when the program did not exit
  // What the program printed, its lines ending in "\n" alone: the Windows program ends the
  // lines it prints in "\r\n", as text on Windows does, and a line it ended in "\n" alone
  // shows here as "[LF without CR]\n", so that it fails the comparison.
  std::string out;
  std::string err;
  // Standard output's bytes as written: an output of "-" is a file's bytes, the same on
  // every system.
  std::string out_bytes;
};

class ToolProgram {
 public:
  // The native build's program and the Windows build's.
  ToolProgram(std::string native_program, std::string windows_program);

  bool windows() const { return windows_; }
  // The shell command that runs the program with arguments in folder (each word quoted),
  // without redirections.
  std::string Command(const std::string& folder, const std::vector<std::string>& arguments) const;
  // What the program printed (the bytes of a file its output or errors went to), as ToolRun
  // gives it.
  std::string Text(const std::string& printed) const;
  // Runs the command, standard output and standard error caught in files of capture_folder.
  ToolRun Run(const std::string& folder, const std::vector<std::string>& arguments,
              const std::string& capture_folder) const;
  // The same with shell_before run first in the same shell (a FIFO's writer started in the
  // background) and standard input piped from the command stdin (cat FILE), or none.
  ToolRun Run(const std::string& folder, const std::vector<std::string>& arguments,
              const std::string& capture_folder, const std::string& stdin_command,
              const std::string& shell_before = "") const;

 private:
  std::string program_;
  bool windows_;
};

std::string ShellQuoted(const std::string& word);

// The exit status of a std::system result, -1 when the command did not exit.
int ExitStatus(int system_result);

}  // namespace gantrel::testing
