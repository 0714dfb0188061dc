// Plain text for Notepad from UTF-8 text.
#include "tools/release/plain_text.h"

#include <string>

#include "tools/dat/windows1252.h"

namespace gantrel::release {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kTab = '\t';

struct Replacement {
  std::string_view utf8;
  std::string_view ascii;
};

// Signs a guide writes that Windows-1252 lacks, and whose letters say the same.
constexpr Replacement kSigns[] = {
    {"\u2190", "<-"}, {"\u2192", "->"}, {"\u2194", "<->"}, {"\u21D0", "<="}, {"\u21D2", "=>"},
    {"\u2260", "!="}, {"\u2264", "<="}, {"\u2265", ">="},  {"\u2248", "~"},
};

std::string WithAsciiSigns(std::string_view line) {
  std::string replaced;
  std::size_t at = 0;
  while (at < line.size()) {
    bool found = false;
    for (const Replacement& sign : kSigns) {
      if (line.substr(at, sign.utf8.size()) == sign.utf8) {
        replaced += sign.ascii;
        at += sign.utf8.size();
        found = true;
        break;
      }
    }
    if (!found) replaced += line[at++];
  }
  return replaced;
}

// One line in Windows-1252; its tabs stay tabs, which Notepad shows as tabs.
bool LineText(std::string_view line, std::string* text, std::string* problem) {
  const std::string signs = WithAsciiSigns(line);
  std::string_view rest = signs;
  for (;;) {
    const std::size_t tab = rest.find(kTab);
    std::string piece;
    if (!dat::Utf8ToWindows1252(rest.substr(0, tab), &piece, problem)) return false;
    *text += piece;
    if (tab == std::string_view::npos) return true;
    *text += kTab;
    rest.remove_prefix(tab + 1);
  }
}

}  // namespace

bool NotepadText(std::string_view utf8, std::string* text, std::string* problem) {
  if (utf8.substr(0, kByteOrderMark.size()) == kByteOrderMark) utf8.remove_prefix(kByteOrderMark.size());
  std::string lines;
  std::size_t number = 0;
  while (!utf8.empty()) {
    ++number;
    const std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string line_problem;
    if (!LineText(line, &lines, &line_problem)) {
      *problem = std::to_string(number) + ": " + line_problem;
      return false;
    }
    lines += "\r\n";
  }
  *text = std::move(lines);
  return true;
}

}  // namespace gantrel::release
