// Texts from outside (fields of a file, words of a command line) as the tools' messages
// quote them: short, on one line and printable, whatever the text holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gantrel::tools {

// The most characters of a text that a message quotes.
constexpr std::size_t kMaxQuotedCharacters = 40;

// text in double quotes: its first 40 characters, then "..." when there are more;
// control characters, the invisible byte order mark and bytes that are not UTF-8 are
// shown as escapes ("\x09", "\xE9"), so that a Windows-1252 text or a binary file's
// bytes still give a readable message.
std::string Quoted(std::string_view text);

}  // namespace gantrel::tools
