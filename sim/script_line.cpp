// Splitting a script line into words.
#include "sim/script_line.h"

#include <cctype>
#include <cstdlib>

namespace gantrel::sim {
namespace {

// Cuts a script line into words in one pass from left to right. SplitScriptLine skips blanks,
// stops at a # outside quotes, gathers a bare or quoted word and hands it to ExpandVariables
// before storing it. Because expansion follows splitting, a value that holds blanks or # stays
// inside its word. The first failure ends the call with error set, and words found before it stay
// in the vector.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsNameCharacter(char c, bool first) {
  const auto u = static_cast<unsigned char>(c);
  return c == '_' || std::isalpha(u) || (!first && std::isdigit(u));
}

// Replaces each ${NAME} in text by the environment's value.
bool ExpandVariables(std::string* text, std::string* error) {
  std::string out;
  for (std::size_t i = 0; i < text->size(); ++i) {
    // A $ without a { after it is copied as it stands, also at the end of the text.
    if ((*text)[i] != '$' || i + 1 >= text->size() || (*text)[i + 1] != '{') {
      out += (*text)[i];
      continue;
    }
    const std::size_t close = text->find('}', i + 2);
    // An unclosed ${ yields an empty name, so it fails the same check as ${}.
    const std::string name = close == std::string::npos ? std::string() : text->substr(i + 2, close - i - 2);
    bool valid = !name.empty();
    for (std::size_t k = 0; valid && k < name.size(); ++k) valid = IsNameCharacter(name[k], k == 0);
    if (!valid) {
      *error = "\"${\" begins no variable name in \"" + *text + "\"";
      return false;
    }
    const char* value = std::getenv(name.c_str());
    if (!value) {
      *error = "environment variable " + name + " is not set";
      return false;
    }
    out += value;
    // The loop's ++i then steps past the brace. The value just added is not scanned again, so a ${
    // inside it stays literal.
    i = close;
  }
  *text = out;
  return true;
}

}  // namespace

bool SplitScriptLine(const std::string& line, std::vector<ScriptWord>* words, std::string* error) {
  words->clear();
  std::size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    ScriptWord word{std::string(), line[i] == '"'};
    if (word.quoted) {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash before any other character is kept as text.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word.text += line[i++];
        } else {
          word.text += c;
        }
      }
      if (!closed) {
        *error = "the text \"" + word.text + " has no closing double quote";
        return false;
      }
      if (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
        *error = "a blank must follow the text \"" + word.text + "\"";
        return false;
      }
    } else {
      while (i < line.size() && !IsBlank(line[i]) && line[i] != '#') word.text += line[i++];
    }
    if (!ExpandVariables(&word.text, error)) return false;
    words->push_back(std::move(word));
  }
  return true;
}

}  // namespace gantrel::sim
