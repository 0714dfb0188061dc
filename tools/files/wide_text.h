// Text between the tools' UTF-8 and the UTF-16 of the Windows wide calls, for the Windows
// half of the tools' system layer.
#pragma once

#include <cstddef>
#include <string>

namespace gantrel::files {

// text as the wide calls take it. A text that is not UTF-8 is read in the ANSI code page,
// the one the simulator and the files of its era name files in.
std::wstring WideFromUtf8(const std::string& text);

// The UTF-8 of length UTF-16 units at text; a unit of a broken pair becomes U+FFFD.
std::string Utf8FromWide(const wchar_t* text, std::size_t length);

}  // namespace gantrel::files
