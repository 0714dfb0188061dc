// The release's guides as Notepad reads them: their Markdown laid out as plain text of at
// most 78 columns, in Windows-1252 lines ending in CR LF.
#include "tools/release/plain_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gantrel::release {
namespace {

// The lines as the text holds them, each ended in CR LF.
std::string Lines(const std::vector<std::string>& lines) {
  // The last line gets its CR LF too, and an empty string in the list stands for a blank line.
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Expected texts are bytes of the code page, one for each character, while the Markdown is UTF-8.
// Widths go by characters: "435 × 207" is ruled with 9 dashes although it takes 10 bytes in UTF-8.
TEST(NotepadText, LaysOutEachPartOfTheGuidesAsPlainText) {
  // 15 words of "word" and a blank fill 74 columns, a 16th would make 79.
  const std::string fifteen = Repeated("word ", 14) + "word";
  // In the wide table the first column takes 7 and the gap 2, leaving 78 - 9 = 69 for the second:
  // 14 words of "word" with their blanks fill that exactly and the 15th wraps. Code in a list item
  // is indented by 3 + 4 = 7. In the expected strings a hex digit placed right after a \x escape
  // would become part of it, so mind what follows one.
  const struct {
    const char* name;
    std::string markdown;
    std::string text;
  } cases[] = {
      {"headings", "# Installing\n\n## What you need\n\n### 1. Find it\n",
       Lines({"Installing", "==========", "", "What you need", "-------------", "", "1. Find it"})},
      {"a paragraph's lines joined and wrapped at 78 columns", fifteen + "\nword\nend\n",
       Lines({fifteen, "word end"})},
      {"a word of 78 columns fits a line", Repeated("x", 78) + "\n", Lines({Repeated("x", 78)})},
      {"blank lines between blocks, one kept", "one\n\n\n\ntwo\n", Lines({"one", "", "two"})},
      {"list items wrapped under their text", "- " + fifteen + " more\n- second\n",
       Lines({"- " + Repeated("word ", 14) + "word", "  more", "- second"})},
      {"an item's lines indented under it",
       "4. Did a message box appear?\n   - \"Error: one\": no module\n     has it.\n\n   Install it again.\n",
       Lines({"4. Did a message box appear?", "   - \"Error: one\": no module has it.", "",
              "   Install it again."})},
      {"code indented by four, its blanks and blank lines kept",
       "Type:\n\n```\ncd /d C:\\Gantrel\ngauge00=Gantrel!Gantrel,   8\n\nset FS=x\n```\n\nDone.\n",
       Lines({"Type:", "", "    cd /d C:\\Gantrel", "    gauge00=Gantrel!Gantrel,   8", "", "    set FS=x",
              "", "Done."})},
      {"code in a list item, indented under it", "1. Run\n\n   ```\n   check\n   ```\n",
       Lines({"1. Run", "", "       check"})},
      {"a table of columns in spaces, its header ruled",
       "| Gauge | Size |\n|---|---|\n| `Gantrel` | 435 × 207 |\n",
       Lines({"Gauge    Size", "-------  ---------", "Gantrel  435 \xD7 207"})},
      {"a table too wide, its cells wrapped and its rows apart",
       "| Control | What it does |\n|---|---|\n| POWER | " + fifteen + " |\n| Page up | Pages |\n",
       Lines({"Control  What it does", "-------  " + Repeated("-", 69),
              "POWER    " + Repeated("word ", 13) + "word", "         word", "", "Page up  Pages"})},
      {"code spans as they stand, never broken", "Shows (`\"4 nm  1/3\"`) and `x`.\n",
       Lines({"Shows (\"4 nm  1/3\") and x."})},
      {"links and pictures in words",
       "[OpenFlights](https://openflights.org/data), "
       "[https://x.org](https://x.org)\n\n![The panel](panel.png)\n",
       Lines({"OpenFlights (https://openflights.org/data), https://x.org", "",
              "[Picture: panel.png, beside this text: The panel]"})},
      {"CR LF lines and a byte order mark", "\xEF\xBB\xBF# A\r\n\r\nb\r\n", Lines({"A", "=", "", "b"})},
      {"letters and signs of the code page", "435 \u00D7 207, Z\u00FCrich, 5 \u20AC \u2013 \u201Cok\u201D\n",
       Lines({"435 \xD7 207, Z\xFCrich, 5 \x80 \x96 \x93ok\x94"})},
      {"Latin letters it lacks, folded", "Gda\u0144sk, Wa\u0142\u0119sa\n", Lines({"Gdansk, Walesa"})},
      {"signs it lacks, as ASCII", "range \u2212 and +, A \u2192 B, x \u2264 4, y \u2265 1\n",
       Lines({"range - and +, A -> B, x <= 4, y >= 1"})},
      {"nothing", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    std::string problem;
    // An empty input counts as success with an empty text, not as a problem.
    EXPECT_TRUE(NotepadText(c.markdown, &text, &problem)) << problem;
    EXPECT_EQ(text, c.text);
  }
}

TEST(NotepadText, NamesTheLineOfWhatCannotBeLaidOut) {
  // A problem starts with a line number counted from 1. For a paragraph or table it is the line
  // where the block starts, so the long word on the second line is reported at 1; in code it is
  // the line itself. There 74 characters and the indentation of 4 just fit in 78, and 75 do not.
  // Three columns of 30 with two gaps of 2 need 94, and their cells have no blank to wrap at.
  const struct {
    std::string markdown;
    std::string problem;
  } cases[] = {
      {"a\nb\n\u0416\n", "3: has a character that cannot be shown (U+0416)"},
      {"ok\n\xC3(\n", "2: is not valid UTF-8"},
      {"a\x01z\n", "1: has a control character (U+0001)"},
      {"a\tb\n", "1: has a control character (U+0009)"},
      {"text\n\n```\n" + std::string(74, 'x') + "\n" + std::string(75, 'x') + "\n```\n",
       "5: a line of code of 79 columns, indented, is longer than the 78 of a line; break it (a command line "
       "ending in ^ goes on in the next)"},
      {"```\nnever closed\n", "1: a block of code is not closed with ```"},
      {"one\n" + std::string(79, 'x') + "\n",
       "1: the word \"" + std::string(79, 'x') +
           "\" is longer than a line of 78 columns after its indentation"},
      {"| a | b | c |\n|---|---|---|\n| " + std::string(30, 'x') + " | " + std::string(30, 'y') + " | " +
           std::string(30, 'z') + " |\n",
       "1: a table's columns do not fit in a line even with their cells wrapped"},
      {"| a | b |\n|---|---|\n| x |\n", "1: a table's rows have different numbers of cells"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    // The marker text shows that a failed call leaves the caller's output as it was; an output
    // cleared or half written would differ.
    std::string text = "untouched";
    std::string problem;
    EXPECT_FALSE(NotepadText(c.markdown, &text, &problem));
    // The whole message is compared, so rewording one means changing its row here.
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(text, "untouched");
  }
}

TEST(WithCrLf, EndsEveryLineInCrLfAndChangesNothingElse) {
  // Existing CR LF pairs must not gain a second CR, and a last line without an end gets one, yet
  // an empty text stays empty and gains no line. Letters keep their UTF-8 bytes, unlike in
  // NotepadText, which converts to the code page.
  const struct {
    const char* name;
    std::string text;
    std::string with_crlf;
  } cases[] = {
      {"lines ending in LF", "icao,iata\nEGLL,LHR\n", "icao,iata\r\nEGLL,LHR\r\n"},
      {"lines ending in CR LF stay so", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"a last line without its end", "a\nb", "a\r\nb\r\n"},
      {"UTF-8 as it stands", "Z\u00FCrich\n", "Z\u00FCrich\r\n"},
      {"nothing", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithCrLf(c.text), c.with_crlf);
  }
}

}  // namespace
}  // namespace gantrel::release
