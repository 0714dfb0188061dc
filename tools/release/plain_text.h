// The release's guides as plain text for Notepad: docs/INSTALL.md becomes INSTALL.txt and
// data/NOTICE.md NOTICE.txt in the zip, readable in the Notepad of every Windows a
// simulator of the era runs on. Notepad of Windows 98 reads only the ANSI code page, and
// that of Windows XP reads UTF-8 only after a byte order mark, which Windows 98 shows as
// "ï»¿": so the text is Windows-1252, the ANSI code page of the Western Windows and the
// code page of the simulator's own configuration files and of Gantrel.dat, and its lines
// end in CR LF, without which Notepad shows the whole file on one line. The Markdown stays
// as it is, written to be read as text.
#pragma once

#include <string>
#include <string_view>

namespace gantrel::release {

// utf8 (a UTF-8 byte order mark at its start is dropped) as Windows-1252 lines ending in
// CR LF, each line ended, whether it ended in LF or CR LF. Latin letters the code page
// lacks become their plain letters (Gdańsk, Gdansk), and arrows and signs their ASCII
// forms ("->", "<="). False with "LINE: problem" in *problem for a text with a character
// the code page cannot hold in any form ("3: has a character that cannot be shown
// (U+0416)") or that is not UTF-8.
bool NotepadText(std::string_view utf8, std::string* text, std::string* problem);

}  // namespace gantrel::release
