// Outside texts as the tools' messages quote them.
#include "tools/common/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace gantrel::tools {
namespace {

// Each case hands raw bytes to Quoted and compares the whole result, its quotes included. Up to 40
// characters are shown, and a longer text is cut to its first 40 with "..." before the closing
// quote. Printable UTF-8 passes as it stands; control characters and bytes that form no valid
// UTF-8 become \xNN in upper-case hex.
TEST(Quoted, KeepsAMessageShortPrintableAndOnOneLine) {
  const std::string forty(40, 'a');
  std::string forty_letters;
  // Forty-one letters of two bytes make 82 bytes, and the expected text keeps the first 80, which
  // are 40 whole letters: a limit counted in bytes would fail here.
  for (int i = 0; i < 41; ++i) forty_letters += "\xC3\xA9";  // é
  const struct {
    const char* name;
    // A std::string, so that a text can hold a NUL; such a case gives its length, as a bare
    // literal would end at the NUL.
    std::string text;
    std::string quoted;
  } cases[] = {
      {"plain", "EGLL", "\"EGLL\""},
      {"empty", "", "\"\""},
      {"forty characters, whole", forty, "\"" + forty + "\""},
      {"forty-one characters, cut", forty + "b", "\"" + forty + "...\""},
      {"letters of two bytes count once", forty_letters, "\"" + forty_letters.substr(0, 80) + "...\""},
      {"UTF-8 kept", "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x9B\xA9",
       "\"Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x9B\xA9\""},
      {"control characters", "a\tb\r\nc\x7F", "\"a\\x09b\\x0D\\x0Ac\\x7F\""},
      {"a Windows-1252 letter", "Gda\xF1sk", "\"Gda\\xF1sk\""},
      {"a C1 control character",
       "a\xC2\x85"
       "b",
       "\"a\\xC2\\x85b\""},
      {"a sequence cut short at the end", "ab\xE2\x82", "\"ab\\xE2\\x82\""},
      {"an overlong slash", "\xC0\xAF", "\"\\xC0\\xAF\""},
      {"a surrogate", "\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},
      {"past the last code point", "\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},
      {"a NUL", std::string("a\0b", 3), "\"a\\x00b\""},
      {"an invisible byte order mark",
       "\xEF\xBB\xBF"
       "code",
       "\"\\xEF\\xBB\\xBFcode\""},
      {"escapes count once each", std::string(45, '\x01'),
       "\"" +
           [] {
             std::string escapes;
             // Each escape prints as four characters, yet 40 of the 45 bytes are expected: the
             // limit counts characters of the input, not the 160 printed.
             for (int i = 0; i < 40; ++i) escapes += "\\x01";
             return escapes;
           }() +
           "...\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Quoted(c.text), c.quoted);
  }
}

}  // namespace
}  // namespace gantrel::tools
