// gantrel-plain-text IN.md OUT.txt: the release's plain text for Notepad of a guide
// (plain_text.h). The build makes INSTALL.txt and NOTICE.txt of the release zip with it;
// a character the text cannot hold fails the build, naming the guide's line.
#include <cstdio>
#include <string>

#include "tools/files/whole_file.h"
#include "tools/release/plain_text.h"

namespace {

constexpr char kProgram[] = "gantrel-plain-text";

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.md OUT.txt\n", kProgram);
    return 2;
  }
  const std::string in = argv[1];
  std::string utf8;
  std::string error;
  if (!gantrel::files::ReadWholeFile(in, &utf8, &error)) return Fail(error);
  std::string text;
  std::string problem;
  if (!gantrel::release::NotepadText(utf8, &text, &problem)) return Fail(in + ":" + problem);
  if (!gantrel::files::WriteWholeFile(argv[2], text, &error)) return Fail(error);
  return 0;
}
