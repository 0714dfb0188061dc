// Splitting script lines into words.
#include "sim/script_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace gantrel {
namespace {

// Words as text, a quoted word in double quotes: a b "c d".
std::string Show(const std::vector<sim::ScriptWord>& words) {
  std::string shown;
  for (const sim::ScriptWord& word : words) {
    // A quoted word adds at least its two quotes, so only the first word finds the text empty and
    // goes without a blank.
    if (!shown.empty()) shown += ' ';
    // The text goes in unescaped, so a word holding say "hi" shows its inner quotes bare. The
    // outer quotes bring the quoted flag into the comparison: 7 and "7" differ.
    shown += word.quoted ? "\"" + word.text + "\"" : word.text;
  }
  return shown;
}

TEST(ScriptLineTest, SplitsWordsAndTextsAndDropsComments) {
  // Overwrites a value inherited from the shell, and comes before the loop because the ${...} rows
  // are expanded while it runs.
  setenv("GANTREL_TEST_FOLDER", "/data/sim", 1);
  const struct {
    const char* line;
    const char* words;
  } cases[] = {
      {"", ""},
      {"   \t ", ""},
      {"# a comment", ""},
      {"tick", "tick"},
      {"  click  Gantrel\t425 60  \r", "click Gantrel 425 60"},
      {"set 7 \"ATC ID\" \"G-ABCD\"", "set 7 \"ATC ID\" \"G-ABCD\""},
      {"set 7 \"ATC ID\" \"\"", "set 7 \"ATC ID\" \"\""},
      {"texts # print them", "texts"},
      {"texts#print them", "texts"},
      {"set 7 \"ATC AIRLINE\" \"No #1\" # comment", "set 7 \"ATC AIRLINE\" \"No #1\""},
      {R"(set 7 "ATC AIRLINE" "say \"hi\" \\ \n")", R"(set 7 "ATC AIRLINE" "say "hi" \ \n")"},
      {"folder ${GANTREL_TEST_FOLDER}/one", "folder /data/sim/one"},
      {"folder \"${GANTREL_TEST_FOLDER} two\"", "folder \"/data/sim two\""},
      {"price $5 {x}", "price $5 {x}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<sim::ScriptWord> words;
    std::string error;
    ASSERT_TRUE(sim::SplitScriptLine(c.line, &words, &error)) << error;
    EXPECT_EQ(Show(words), c.words);
  }
}

// A backslash before the last quote makes that quote part of the text, so the second row reaches
// the end of the line with ATC ID" collected and no closing quote left. That is why the error
// shows a quote after ID.
TEST(ScriptLineTest, RefusesBrokenTextsAndUnknownVariables) {
  // Without this, a variable of that name in the caller's environment would let the row succeed.
  unsetenv("GANTREL_TEST_UNSET");
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"set 7 \"ATC ID", "the text \"ATC ID has no closing double quote"},
      {"set 7 \"ATC ID\\\"", "the text \"ATC ID\" has no closing double quote"},
      {"set 7 \"ATC\"ID", "a blank must follow the text \"ATC\""},
      {"folder ${GANTREL_TEST_UNSET}", "environment variable GANTREL_TEST_UNSET is not set"},
      {"folder ${}", "\"${\" begins no variable name in \"${}\""},
      {"folder ${OPEN", "\"${\" begins no variable name in \"${OPEN\""},
      {"folder ${1X}", "\"${\" begins no variable name in \"${1X}\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<sim::ScriptWord> words;
    std::string error;
    EXPECT_FALSE(sim::SplitScriptLine(c.line, &words, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace gantrel
