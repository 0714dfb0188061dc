// The lines of text files as editors save them.
#include "tools/common/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gantrel::tools {
namespace {

TEST(TextLines, EndsLinesAsAnyEditorDoesAndSkipsAByteOrderMark) {
  using Lines = std::vector<std::string_view>;
  const struct {
    const char* name;
    std::string text;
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

}  // namespace
}  // namespace gantrel::tools
