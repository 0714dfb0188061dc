// What the tools' file system does alike on every system: the line ends of the text files
// a tool writes for its users (but for the line end itself, TextLineEnd, in each system's
// whole_file file), and the inputs that must be files.
#include <string>

#include "tools/files/shown_text.h"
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

bool RequirePlacedRead(const std::string& path, const std::string& why, std::string* error) {
  PathKind kind = PathKind::kNothing;
  if (!LookAt(path, &kind, error)) return false;
  if (kind != PathKind::kStream) return true;
  *error = (path == kStandardStreamName ? std::string("standard input") : Shown(path)) +
           ": is a pipe or a device, not a file: " + why;
  return false;
}

}  // namespace gantrel::files
