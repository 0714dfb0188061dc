// The release's guides as Notepad reads them: Windows-1252 lines ending in CR LF.
#include "tools/release/plain_text.h"

#include <gtest/gtest.h>

#include <string>

namespace gantrel::release {
namespace {

TEST(NotepadText, EndsEveryLineInCrLfInWindows1252) {
  const struct {
    const char* name;
    std::string utf8;
    std::string text;
  } cases[] = {
      {"lines ending in LF", "# Installing\n\nText.\n", "# Installing\r\n\r\nText.\r\n"},
      {"lines ending in CR LF stay so, with no second CR", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"a last line without its end", "a\nb", "a\r\nb\r\n"},
      {"nothing", "", ""},
      {"a byte order mark is no text", "\xEF\xBB\xBFGantrel\n", "Gantrel\r\n"},
      {"letters and signs of the code page", "435 \u00D7 207, Z\u00FCrich, 5 \u20AC \u2013 \u201Cok\u201D\n",
       "435 \xD7 207, Z\xFCrich, 5 \x80 \x96 \x93ok\x94\r\n"},
      {"Latin letters it lacks, folded", "Gda\u0144sk, Wa\u0142\u0119sa\n", "Gdansk, Walesa\r\n"},
      {"signs it lacks, as ASCII", "range \u2212 and +, A \u2192 B, x \u2264 4, y \u2265 1\n",
       "range - and +, A -> B, x <= 4, y >= 1\r\n"},
      {"tabs stay", "a\tb\n", "a\tb\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    std::string problem;
    EXPECT_TRUE(NotepadText(c.utf8, &text, &problem)) << problem;
    EXPECT_EQ(text, c.text);
  }
}

TEST(NotepadText, NamesTheLineOfWhatTheCodePageCannotHold) {
  const struct {
    std::string utf8;
    std::string problem;
  } cases[] = {
      {"a\nb\n\u0416\n", "3: has a character that cannot be shown (U+0416)"},
      {"ok\n\xC3(\n", "2: is not valid UTF-8"},
      {"a\x01z\n", "1: has a control character (U+0001)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    std::string text = "untouched";
    std::string problem;
    EXPECT_FALSE(NotepadText(c.utf8, &text, &problem));
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(text, "untouched");
  }
}

}  // namespace
}  // namespace gantrel::release
