// The tools' command lines: commands, options and operands parsed by CLI11, with the
// habits of any Unix tool. --help (or -h, the command help, or /? as Windows programs
// take it) prints the usage and the help on standard output and ends with status 0; a
// bad command line (an option given twice among them) prints
// "PROGRAM: problem" and the usage on standard error and ends with status 2; an option
// that lacks its value says what it needs ("--now needs a number of hours"). Values are
// taken as texts, so that each tool says in its own words what is wrong with one.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CLI/CLI.hpp"

namespace gantrel::tools {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A file a command reads or writes, and how its command line names it ("-o", "the flight
// plans").
struct CommandFile {
  std::string what;
  std::string path;
};

// The problem of the first output that is the same file as an input of the command, or as
// an output before it (files::IsSameFile, or the same path), or the empty text. Checked
// before anything is written, so that an input is never destroyed by its command.
std::string OutputClash(const std::vector<CommandFile>& inputs, const std::vector<CommandFile>& outputs);

class CommandLine {
 public:
  // usage: the synopsis, "usage: PROGRAM ..." lines; help: what --help prints after it.
  CommandLine(std::string program, std::string usage, std::string help);

  // A command word and what follows it.
  CLI::App* AddCommand(const std::string& name);
  // An option of command that takes one value and is given at most once, for example
  // names "-o,--output"; needs ends the message when the value is missing ("a file").
  void AddValue(CLI::App* command, const std::string& names, std::string* value, const std::string& needs);
  // An option that may be given again and again, one value each time, in order.
  void AddValues(CLI::App* command, const std::string& names, std::vector<std::string>* values,
                 const std::string& needs);
  // A flag, given at most once.
  void AddFlag(CLI::App* command, const std::string& names, bool* set);
  // The words of command that are not options, in order; the words after "--" are
  // operands whatever they look like.
  void AddOperands(CLI::App* command, std::vector<std::string>* operands);

  // Parses the command line's words, the program's name first (files::StartTool gives
  // them). True when a command is to run (command() names it); false when the command line
  // has been dealt with, with the exit status in *status: help shown, or a bad command
  // line reported.
  bool Parse(const std::vector<std::string>& words, int* status);
  bool Parse(int argc, const char* const* argv, int* status) {
    return Parse(std::vector<std::string>(argv, argv + argc), status);
  }
  // The command given, or null before Parse.
  const CLI::App* command() const { return command_; }
  bool Is(const CLI::App* command) const { return command_ == command; }

  // "PROGRAM: problem" and the usage on standard error; returns kExitUsage.
  int Usage(const std::string& problem) const;
  // Each line of message after "PROGRAM: " on standard error; returns kExitFailure.
  int Fail(const std::string& message) const;
  // Runs a program's work, its command line's parsing included, and returns its status.
  // No exception ends the program: a failed allocation (a file too large for the memory
  // there is) is a failure naming the file WorkOn last named, with kExitFailure, as is
  // any other exception, in its own words.
  int Run(const std::function<int()>& work) const;
  // The file the work reads from now on, which a failure Run reports names.
  void WorkOn(const std::string& path) const { subject_ = path; }

  // The status to end the program with: status, unless what the program printed on
  // standard output could not be written (a full disk, a closed pipe), which is reported
  // and ends it with kExitFailure.
  int Finish(int status) const;

  const std::string& program() const { return program_; }

 private:
  std::string program_;
  mutable std::string subject_;
  std::string usage_;
  std::string help_;
  CLI::App app_;
  CLI::App* help_command_ = nullptr;
  const CLI::App* command_ = nullptr;
  std::map<const CLI::App*, std::vector<std::string>*> operands_;
  struct ValueOption {
    CLI::App* command;
    CLI::Option* option;
    std::string needs;
  };
  std::vector<ValueOption> values_;
  // The options that may be given only once.
  std::vector<CLI::Option*> once_;
};

}  // namespace gantrel::tools
