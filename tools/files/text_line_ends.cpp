// The line ends of the text files a tool writes for its users, the same on every system
// but for the line end itself (TextLineEnd, in each system's whole_file file).
#include <string>

#include "tools/files/whole_file.h"

namespace gantrel::files {

std::string WithTextLineEnds(const std::string& text) {
  const std::string line_end = TextLineEnd();
  if (line_end == "\n") return text;
  std::string converted;
  converted.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') {
      converted += line_end;
    } else {
      converted += c;
    }
  }
  return converted;
}

}  // namespace gantrel::files
