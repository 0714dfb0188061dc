// The lines of text files as editors save them.
#include "tools/common/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gantrel::tools {
namespace {

// CR LF together is one line end, and a CR or an LF on its own is one too. An end closes its line
// and opens no empty one after it, so "a\n" is one line. In "a\n\n\r\n\rb" the first LF ends "a",
// then LF, CR LF and CR each end a blank line, which gives three blanks before "b".
TEST(TextLines, EndsLinesAsAnyEditorDoesAndSkipsAByteOrderMark) {
  using Lines = std::vector<std::string_view>;
  const struct {
    const char* name;
    std::string text;
    // These views point into string literals, which live as long as the program, so the table need
    // not own them.
    Lines lines;
  } cases[] = {
      {"empty", "", {}},
      {"one line without an end", "a", {"a"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"CR alone", "a\rb\r", {"a", "b"}},
      {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"blank lines count", "a\n\n\r\n\rb", {"a", "", "", "", "b"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"a byte order mark",
       "\xEF\xBB\xBF"
       "a\r\nb",
       {"a", "b"}},
      {"a byte order mark alone", "\xEF\xBB\xBF", {}},
      {"a byte order mark after the start is text",
       "a\n\xEF\xBB\xBF"
       "b",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},
      {"half a byte order mark is text",
       "\xEF\xBB"
       "a",
       {"\xEF\xBB"
        "a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextLines(c.text), c.lines);
  }
}

// NUL bytes alone do not settle the answer: they count as UTF-16 after a byte order mark, or where
// they alternate with text characters in either byte order. One NUL within text, or NULs between
// bytes such as \x01 and \x02, is binary.
TEST(NotTextProblem, TellsUtf16AndBinaryFromText) {
  const std::string utf16 =
      "is UTF-16 text (what Notepad saves as \"Unicode\"): save it as ANSI or UTF-8 instead";
  const std::string binary = "is not a text file: it holds NUL bytes";
  const struct {
    const char* name;
    // Cases with NULs give their length in bytes, mark and NULs included; keep it in step when
    // changing a literal, or the text is cut or read past its end.
    std::string bytes;
    std::string problem;
  } cases[] = {
      {"text", "AC#1,G\r\n", ""},
      {"UTF-8 with its byte order mark",
       "\xEF\xBB\xBF"
       "Z\xC3\xBCrich\n",
       ""},
      {"Windows-1252", "Z\xFCrich\n", ""},
      {"nothing", "", ""},
      {"UTF-16 with the mark of Notepad's Unicode",
       std::string("\xFF\xFE"
                   "A\0C\0",
                   6),
       utf16},
      {"UTF-16 big-endian with its mark", std::string("\xFE\xFF\0A\0C", 6), utf16},
      {"UTF-16 without a mark", std::string("A\0C\0#\0\r\0\n\0", 10), utf16},
      {"UTF-16 big-endian without a mark", std::string("\0A\0C", 4), utf16},
      {"a NUL in text", std::string("AC#1\0,G", 7), binary},
      {"binary bytes beside NULs", std::string("\0\x01\0\x02", 4), binary},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NotTextProblem(c.bytes), c.problem);
  }
}

}  // namespace
}  // namespace gantrel::tools
