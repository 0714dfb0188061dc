// What a tool prints on standard output and standard error: UTF-8 text, as every text of
// the tools is. One header, one implementation per system (console_posix.cpp,
// console_win32.cpp).
//
// On Windows a Command Prompt shows bytes in its own code page (850 or 437 in the West),
// where UTF-8's "Zürich" reads "ZÃ¼rich": text for a console goes out through the wide
// console call, which shows every character as it is. Text for a file or a pipe (a
// redirection) stays UTF-8, as on every other system.
#pragma once

#include <cstdio>
#include <string_view>

namespace gantrel::files {

// Prints utf8 on stream, stdout or stderr; what the tool printed before it comes first.
void PrintText(std::FILE* stream, std::string_view utf8);

}  // namespace gantrel::files
