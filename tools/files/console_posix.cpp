// What a tool prints, on Linux and other POSIX systems: the bytes as they are.
#include "tools/files/console.h"

namespace gantrel::files {

void PrintText(std::FILE* stream, std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stream); }

}  // namespace gantrel::files
