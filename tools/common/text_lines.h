// The lines of a text file as the editors of its users save it: a UTF-8 byte order mark
// at its start (Notepad's UTF-8) is not part of the first line, and a line ends in CR LF,
// LF or CR alone (old Mac editors). Flight plans, aircraft titles, aircraft.cfg files and
// the stand-in simulator's scenarios are all read by these lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gantrel::tools {

// The byte order mark of UTF-8 text, which Notepad writes at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The problem of a line that holds a byte order mark: one that stands anywhere but at the
// start of the file, as where two files were joined into one. It is invisible in an
// editor, and a field it stands in reads as something else than it looks.
constexpr char kByteOrderMarkInside[] =
    "holds a byte-order mark, which belongs only at the start of a file (as where two files were "
    "joined); type the line again without it";

// What keeps bytes from being the text of a file its users edit, or the empty text:
// "is UTF-16 text (what Notepad saves as \"Unicode\"): save it as ANSI or UTF-8 instead"
// when it starts with a UTF-16 byte order mark or its first characters are UTF-16's (a
// NUL in every other byte), else "is not a text file: it holds NUL bytes" when it holds
// any NUL.
std::string NotTextProblem(std::string_view bytes);

// True when text holds a UTF-8 byte order mark.
inline bool HoldsByteOrderMark(std::string_view text) { return text.find(kByteOrderMark) != text.npos; }

// The lines, without their ends; line n of the file is element n - 1. A line end at the
// end of the text ends the last line and starts no empty one; an empty text has none.
std::vector<std::string_view> TextLines(std::string_view text);

}  // namespace gantrel::tools
