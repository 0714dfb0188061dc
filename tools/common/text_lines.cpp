// Splitting a text into its lines.
#include "tools/common/text_lines.h"

#include <algorithm>

namespace gantrel::tools {

namespace {

// The characters looked at to tell UTF-16 text without a byte order mark.
constexpr std::size_t kUtf16Sample = 64;

bool IsAsciiText(char c) { return (c >= ' ' && c < '\x7F') || c == '\r' || c == '\n' || c == '\t'; }

// True when the first characters of text are UTF-16 ones of the ASCII range, each a NUL
// byte beside its character: at (0 or 1) is the place of the NUL in each pair.
bool LooksLikeUtf16(std::string_view text, std::size_t at) {
  const std::size_t pairs = std::min(text.size() / 2, kUtf16Sample);
  if (pairs == 0) return false;
  for (std::size_t i = 0; i < pairs; ++i) {
    if (text[2 * i + at] != '\0' || !IsAsciiText(text[2 * i + 1 - at])) return false;
  }
  return true;
}

}  // namespace

std::string NotTextProblem(std::string_view bytes) {
  const bool utf16_mark = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
  if (utf16_mark || LooksLikeUtf16(bytes, 1) || LooksLikeUtf16(bytes, 0))
    return "is UTF-16 text (what Notepad saves as \"Unicode\"): save it as ANSI or UTF-8 instead";
  if (bytes.find('\0') != std::string_view::npos) return "is not a text file: it holds NUL bytes";
  return std::string();
}

std::vector<std::string_view> TextLines(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  return lines;
}

}  // namespace gantrel::tools
