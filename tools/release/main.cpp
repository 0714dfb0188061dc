// gantrel-plain-text IN.md OUT.txt: the release's plain text for Notepad of a guide
// (plain_text.h). gantrel-plain-text --crlf IN OUT: a text of the release (the CSV
// sources) with its lines ending in CR LF. The build makes INSTALL.txt, NOTICE.txt and
// the zip's CSV files with it; a guide that cannot be laid out fails the build, naming
// the guide's line.
#include <cstdio>
#include <string>

#include "tools/files/whole_file.h"
#include "tools/release/plain_text.h"

namespace {

constexpr char kProgram[] = "gantrel-plain-text";
constexpr char kLineEndsOnly[] = "--crlf";

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool line_ends_only = argc == 4 && std::string(argv[1]) == kLineEndsOnly;
  if (argc != 3 && !line_ends_only) {
    std::fprintf(stderr, "usage: %s IN.md OUT.txt\n       %s --crlf IN OUT\n", kProgram, kProgram);
    return 2;
  }
  const std::string in = argv[argc - 2];
  const std::string out = argv[argc - 1];
  std::string source;
  std::string error;
  if (!gantrel::files::ReadWholeFile(in, &source, &error)) return Fail(error);
  std::string text;
  if (line_ends_only) {
    text = gantrel::release::WithCrLf(source);
  } else {
    std::string problem;
    if (!gantrel::release::NotepadText(source, &text, &problem)) return Fail(in + ":" + problem);
  }
  if (!gantrel::files::WriteWholeFile(out, text, &error)) return Fail(error);
  return 0;
}
