// The release's guides as plain text for Notepad: docs/INSTALL.md becomes INSTALL.txt and
// data/NOTICE.md NOTICE.txt in the zip, readable in the Notepad of every Windows a
// simulator of the era runs on. Notepad of Windows 98 reads only the ANSI code page, and
// that of Windows XP reads UTF-8 only after a byte order mark, which Windows 98 shows as
// "ï»¿": so the text is Windows-1252, the ANSI code page of the Western Windows and the
// code page of the simulator's own configuration files and of Gantrel.dat, and its lines
// end in CR LF, without which Notepad shows the whole file on one line. Notepad wraps no
// line by default, so every line fits in 78 columns.
//
// The guides are written in the Markdown they use and nothing more, which the text lays
// out as a plain text document:
//   # Title, ## Section      the heading, underlined with = or -
//   ### Step                 the heading alone
//   paragraphs               wrapped at 78 columns, at their indentation
//   - item, 1. item          wrapped under their text, at their indentation; an item's
//                            lines indented under it (paragraphs, lists, code) are its own
//   ``` code ```             each line as it stands, indented by four more columns
//   | a | b |  tables        columns laid out in spaces, their header ruled with -, the
//                            cells wrapped where the whole would not fit
//   `code`                   its text as it stands
//   [text](address)          "text (address)", the address alone when it is the text
//   ![words](picture.png)    a paragraph "[Picture: picture.png, beside this text: words]"
#pragma once

#include <string>
#include <string_view>

namespace gantrel::release {

// The widest line of a text.
constexpr std::size_t kTextColumns = 78;

// markdown (UTF-8; a byte order mark at its start is dropped) laid out as above, in
// Windows-1252 lines ending in CR LF. Latin letters the code page lacks become their
// plain letters (Gdańsk, Gdansk), and arrows and signs their ASCII forms ("->", "<=").
// False with "LINE: problem" in *problem for a character the code page cannot hold in
// any form ("3: has a character that cannot be shown (U+0416)"), text that is not UTF-8,
// and what cannot fit in 78 columns: a code line, a word, a table's columns.
bool NotepadText(std::string_view markdown, std::string* text, std::string* problem);

// text with each line ending in CR LF, whether it ended in LF or CR LF, and nothing else
// changed: the CSV sources shipped beside the guide, for Notepad.
std::string WithCrLf(std::string_view text);

}  // namespace gantrel::release
