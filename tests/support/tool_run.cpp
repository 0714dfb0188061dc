// Running the tools' programs, natively and under Wine.
#include "tests/support/tool_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_folder.h"

namespace gantrel::testing {
namespace {

// Set to "1", this environment variable selects the Windows program under Wine; unset or with
// another value, the native one runs.
constexpr char kWineRunVariable[] = "GANTREL_WINE_RUN";
// The Wine prefix that tests/wine makes, with no offer to download Mono or Gecko into it.
constexpr char kWine[] =
    "WINEPREFIX='" GANTREL_WINE_PREFIX "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' wine ";
// Put in place of a bare "\n" in Windows output, so that a missing "\r" shows up in a comparison
// instead of passing as a proper line end.
constexpr char kLoneLineFeed[] = "[LF without CR]\n";

// The Windows program's text with its "\r\n" line ends as "\n".
std::string WindowsText(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "a\r\nb\n" becomes "a\nb[LF without CR]\n"; a "\r" without "\n" after it is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines += '\n';
      ++i;
    } else if (text[i] == '\n') {
      lines += kLoneLineFeed;
    } else {
      lines += text[i];
    }
  }
  return lines;
}

}  // namespace

// Single quotes keep the shell from expanding anything inside them. A quote in the word closes the
// text, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

// Anything but a normal exit gives -1, which no exit status can equal.
int ExitStatus(int system_result) { return WIFEXITED(system_result) ? WEXITSTATUS(system_result) : -1; }

ToolProgram::ToolProgram(std::string native_program, std::string windows_program) {
  const char* wine_run = std::getenv(kWineRunVariable);
  windows_ = wine_run != nullptr && std::string(wine_run) == "1";
  program_ = windows_ ? std::move(windows_program) : std::move(native_program);
}

// The "&&" keeps the program from running in the wrong folder when cd fails. kWine stays unquoted,
// as the shell must read its variable settings.
std::string ToolProgram::Command(const std::string& folder, const std::vector<std::string>& arguments) const {
  std::string command =
      "cd " + ShellQuoted(folder) + " && " + (windows_ ? kWine : "") + ShellQuoted(program_);
  for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
  return command;
}

std::string ToolProgram::Text(const std::string& printed) const {
  return windows_ ? WindowsText(printed) : printed;
}

ToolRun ToolProgram::Run(const std::string& folder, const std::vector<std::string>& arguments,
                         const std::string& capture_folder) const {
  return Run(folder, arguments, capture_folder, "");
}

ToolRun ToolProgram::Run(const std::string& folder, const std::vector<std::string>& arguments,
                         const std::string& capture_folder, const std::string& stdin_command,
                         const std::string& shell_before) const {
  const std::string out = capture_folder + "/out";
  const std::string err = capture_folder + "/err";
  // Without a command to feed it, the program reads an empty input and cannot wait on the
  // terminal.
  const std::string redirected = Command(folder, arguments) + (stdin_command.empty() ? " </dev/null" : "") +
                                 " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
  // The parentheses make the pipe feed the program; without them it would end at cd. The status is
  // then that of the program's side of the pipe.
  const std::string command =
      shell_before + (stdin_command.empty() ? "" : stdin_command + " | ") + "(" + redirected + ")";
  // Braced initialisers are evaluated from left to right, so the command has finished before its
  // two captures are read.
  ToolRun run{ExitStatus(std::system(command.c_str())), "", ReadFileBytes(err), ReadFileBytes(out)};
  // out_bytes keeps the output exactly as written, while out and err have Windows line ends
  // converted.
  run.out = Text(run.out_bytes);
  run.err = Text(run.err);
  // The captures are removed so that they do not show up in a later listing of capture_folder.
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

}  // namespace gantrel::testing
