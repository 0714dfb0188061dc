// Outside texts (paths, names from folders and files) as the tools' messages show them:
// whole, on one line and printable, whatever bytes they hold, so that a name holding a
// line end cannot fake a line of a message, nor one holding an escape sequence change
// what a terminal shows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gantrel::files {

// The length of the character at text[at] when it is one a message shows as it stands: a
// well-formed UTF-8 sequence of a printable character, not the invisible byte order mark;
// else 0.
std::size_t PrintableLength(std::string_view text, std::size_t at);

// text with every byte that does not start such a character (control characters, bytes
// that are not UTF-8) shown as an escape: "\x1B", "\x0A", "\xE9".
std::string Shown(std::string_view text);

}  // namespace gantrel::files
