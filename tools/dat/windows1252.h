// Text between the UTF-8 of the directory's CSV sources and Windows-1252, the
// single-byte text that the gauge shows. Latin letters that Windows-1252 lacks are folded
// to their plain letters (Gdańsk becomes Gdansk); anything else it cannot hold is a
// problem for the caller to report.
#pragma once

#include <string>
#include <string_view>

namespace gantrel::dat {

// The problem of text that is not UTF-8 at all; the other problems name the character.
constexpr char kInvalidUtf8[] = "is not valid UTF-8";

// Converts UTF-8 text to Windows-1252 bytes in *out. False with the reason in *problem
// ("is not valid UTF-8", "has a character that cannot be shown (U+041C)", "has a control
// character (U+0009)"), worded to follow a field's name and text.
bool Utf8ToWindows1252(std::string_view utf8, std::string* out, std::string* problem);

// Converts Windows-1252 bytes to UTF-8. The five bytes that Windows-1252 leaves undefined
// become the C1 control characters of the same number, as Windows converts them.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace gantrel::dat
