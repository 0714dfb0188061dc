// One line of a simulator script split into its words: blank-separated words and
// double-quoted texts, a comment from `#` outside a text to the end of the line, and
// ${NAME} replaced by the environment variable NAME.
#pragma once

#include <string>
#include <vector>

namespace gantrel::sim {

struct ScriptWord {
  std::string text;
  bool quoted;  // given in double quotes (which may hold blanks, `#`, \" and \\)
};

// False with the reason in error for an unterminated text, a text run into the next
// word, or a variable that is not set.
bool SplitScriptLine(const std::string& line, std::vector<ScriptWord>* words, std::string* error);

}  // namespace gantrel::sim
