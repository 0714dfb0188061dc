// The lines of a text file as the editors of its users save it: a UTF-8 byte order mark
// at its start (Notepad's UTF-8) is not part of the first line, and a line ends in CR LF,
// LF or CR alone (old Mac editors). Flight plans, aircraft titles, aircraft.cfg files and
// the stand-in simulator's scenarios are all read by these lines.
#pragma once

#include <string_view>
#include <vector>

namespace gantrel::tools {

// The lines, without their ends; line n of the file is element n - 1. A line end at the
// end of the text ends the last line and starts no empty one; an empty text has none.
std::vector<std::string_view> TextLines(std::string_view text);

}  // namespace gantrel::tools
