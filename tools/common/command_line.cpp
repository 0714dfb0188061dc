// Parsing the tools' command lines with CLI11 and reporting what is wrong with one.
#include "tools/common/command_line.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <sstream>
#include <stdexcept>

#include "tools/common/message_text.h"
#include "tools/files/console.h"
#include "tools/files/shown_text.h"
#include "tools/files/system_error.h"
#include "tools/files/whole_file.h"

namespace gantrel::tools {
namespace {

constexpr char kEndOfOptions[] = "--";
constexpr char kHelpNames[] = "-h,--help";
constexpr char kHelpCommand[] = "help";
// How Windows programs are asked for their usage.
constexpr char kWindowsHelp[] = "/?";

bool LooksLikeOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

std::string Unknown(const std::string& word) {
  return (LooksLikeOption(word) ? "unknown option " : "unknown command ") + Quoted(word);
}

}  // namespace

std::string OutputClash(const std::vector<CommandFile>& inputs, const std::vector<CommandFile>& outputs) {
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    const CommandFile& output = outputs[o];
    for (const CommandFile& input : inputs) {
      if (files::IsSameFile(input.path, output.path)) {
        return output.what + " " + files::Shown(output.path) + " is the same file as " + input.what + " " +
               files::Shown(input.path) + ", which writing it would destroy: name another output";
      }
    }
    // Two outputs to standard output follow each other in its stream.
    if (output.path == files::kStandardStreamName) continue;
    for (std::size_t before = 0; before < o; ++before) {
      const CommandFile& other = outputs[before];
      if (other.path == files::kStandardStreamName) continue;
      if (output.path == other.path || files::IsSameFile(other.path, output.path)) {
        return output.what + " " + files::Shown(output.path) + " is the same file as " + other.what + " " +
               files::Shown(other.path) + ": name another output";
      }
    }
  }
  return std::string();
}

CommandLine::CommandLine(std::string program, std::string usage, std::string help)
    : program_(std::move(program)), usage_(std::move(usage)), help_(std::move(help)) {
  // Every word CLI11 does not know is kept, so that the messages can name it.
  app_.allow_extras();
  // Options are the same on every system: CLI11 on Windows would take "/x" for the option
  // x, where it is the path of a file on the current drive.
  app_.allow_windows_style_options(false);
  app_.set_help_flag(kHelpNames);
  help_command_ = app_.add_subcommand(kHelpCommand);
  help_command_->allow_extras();
}

CLI::App* CommandLine::AddCommand(const std::string& name) {
  CLI::App* command = app_.add_subcommand(name);
  command->allow_extras();
  return command;
}

void CommandLine::AddValue(CLI::App* command, const std::string& names, std::string* value,
                           const std::string& needs) {
  CLI::Option* option =
      command->add_option(names, *value)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  values_.push_back({command, option, needs});
  once_.push_back(option);
}

void CommandLine::AddValues(CLI::App* command, const std::string& names, std::vector<std::string>* values,
                            const std::string& needs) {
  // One value a time, so that "--airports a.csv b.csv" leaves b.csv an operand.
  CLI::Option* option = command->add_option(names, *values)
                            ->expected(1)
                            ->allow_extra_args(false)
                            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  values_.push_back({command, option, needs});
}

void CommandLine::AddFlag(CLI::App* command, const std::string& names, bool* set) {
  once_.push_back(command->add_flag(names, *set));
}

void CommandLine::AddOperands(CLI::App* command, std::vector<std::string>* operands) {
  command->add_option("operands", *operands);
  operands_[command] = operands;
}

bool CommandLine::Parse(const std::vector<std::string>& command_words, int* status) {
  std::vector<std::string> words;
  if (!command_words.empty()) words.assign(command_words.begin() + 1, command_words.end());
  // CLI11 sees the words before "--"; those after it are operands whatever they look like.
  std::vector<std::string> after_end;
  const auto end_of_options = std::find(words.begin(), words.end(), kEndOfOptions);
  const bool has_end = end_of_options != words.end();
  if (has_end) {
    after_end.assign(end_of_options + 1, words.end());
    words.erase(end_of_options, words.end());
  }
  if (words.empty()) {
    *status = Usage("no command");
    return false;
  }
  if (std::find(words.begin(), words.end(), kWindowsHelp) != words.end()) {
    files::PrintText(stdout, usage_ + "\n" + help_);
    *status = Finish(kExitOk);
    return false;
  }
  try {
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    app_.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    files::PrintText(stdout, usage_ + "\n" + help_);
    *status = Finish(kExitOk);
    return false;
  } catch (const CLI::ArgumentMismatch& mismatch) {
    // CLI11 takes any word after an option as its value, so a value can only be missing
    // at the end of the words, or after "=".
    for (const ValueOption& value : values_) {
      std::vector<std::string> names = {words.back()};
      for (const std::string& word : words) {
        if (word.size() > 1 && word.back() == '=') names.push_back(word.substr(0, word.size() - 1));
      }
      for (const std::string& name : names) {
        if (value.option->check_name(name)) {
          *status = Usage(name + " needs " + value.needs);
          return false;
        }
      }
    }
    *status = Usage(mismatch.what());
    return false;
  } catch (const CLI::ParseError& error) {
    *status = Usage(error.what());
    return false;
  }

  if (help_command_->parsed()) {
    files::PrintText(stdout, usage_ + "\n" + help_);
    *status = Finish(kExitOk);
    return false;
  }
  const std::vector<CLI::App*> parsed = app_.get_subcommands();
  const std::vector<std::string> outside = app_.remaining();
  if (!outside.empty()) {
    *status = Usage(Unknown(outside.front()));
    return false;
  }
  if (parsed.empty()) {
    *status = Usage("no command");
    return false;
  }
  command_ = parsed.front();
  for (const CLI::Option* option : once_) {
    // A value given twice would silently lose one of the two.
    if (option->count() <= 1) continue;
    std::string name = option->get_name();
    for (const std::string& word : words) {
      const std::string before_value = word.substr(0, word.find('='));
      if (LooksLikeOption(before_value) && option->check_name(before_value)) {
        name = before_value;
        break;
      }
    }
    *status = Usage(name + " is given more than once");
    return false;
  }
  const std::vector<std::string> unknown = command_->remaining();
  if (!unknown.empty()) {
    *status = Usage((LooksLikeOption(unknown.front()) ? "unknown option " : "unexpected ") +
                    Quoted(unknown.front()));
    return false;
  }
  const auto operands = operands_.find(command_);
  if (!after_end.empty()) {
    if (operands == operands_.end()) {
      *status = Usage("unexpected " + Quoted(after_end.front()));
      return false;
    }
    operands->second->insert(operands->second->end(), after_end.begin(), after_end.end());
  }
  return true;
}

int CommandLine::Usage(const std::string& problem) const {
  std::fflush(stdout);
  files::PrintText(stderr, program_ + ": " + problem + "\n" + usage_);
  return kExitUsage;
}

int CommandLine::Fail(const std::string& message) const {
  std::fflush(stdout);
  std::istringstream lines(message);
  std::string line;
  while (std::getline(lines, line)) files::PrintText(stderr, program_ + ": " + line + "\n");
  return kExitFailure;
}

int CommandLine::Run(const std::function<int()>& work) const {
  const std::string subject = subject_.empty() ? std::string() : subject_ + ": ";
  try {
    return work();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  } catch (const std::exception& failure) {
    return Fail(subject + "failed: " + failure.what());
  }
  // Caught outside the handler, where the memory it failed to get may be there again
  // for the message.
  return Fail(subject_.empty() ? std::string("not enough memory")
                               : subject_ + ": not enough memory to read it and work on it");
}

int CommandLine::Finish(int status) const {
  // A write that failed already (a C library may write a stream at once instead of
  // holding it until the flush, as Wine's does) left its reason behind; otherwise the
  // flush tells its own.
  const bool failed_before = std::ferror(stdout) != 0;
  if (!failed_before) files::ClearSystemError();
  if (std::fflush(stdout) == 0 && !failed_before) return status;
  const std::string reason = files::SystemErrorReason();
  files::PrintText(
      stderr, program_ + ": standard output: cannot write" + (reason.empty() ? "" : ": ") + reason + "\n");
  return kExitFailure;
}

}  // namespace gantrel::tools
