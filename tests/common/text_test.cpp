#include "common/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace gantrel {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(CompareFolded, FoldsToLowerCaseAndStopsAtTheWidthOrANul) {
  const struct {
    const char* a;
    const char* b;
    std::size_t width;
    int sign;
  } cases[] = {
      {"EGLL", "egll", 4, 0},
      {"EGLLX", "egllY", 4, 0},    // only the width counts
      {"EGL", "EGL\0", 4, 0},      // a short code matches a NUL-padded one
      {"EGL", "EGLL", 4, -1},
      {"A_B", "AaB", 32, -1},      // '_' sorts before the letters once folded to lower case
      {"Zulu", "alpha", 32, 1},
      {"", "", 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(Sign(CompareFolded(c.a, c.b, c.width)), c.sign);
  }
}

TEST(CopyText, StaysWithinBothTheSourceFieldAndTheDestination) {
  const char field[4] = {'A', 'B', 'C', 'D'};  // no terminator
  char out[8];
  CopyText(out, sizeof out, field, sizeof field);
  EXPECT_STREQ(out, "ABCD");
  char small[3];
  CopyText(small, sizeof small, "London", 32);
  EXPECT_STREQ(small, "Lo");
}

TEST(CopyCode, PadsWithNulsAndWritesNoTerminatorBeyondTheWidth) {
  char out[5];
  std::memset(out, 'x', sizeof out);
  CopyCode(out, 4, "AB", 4);
  EXPECT_EQ(std::string(out, 5), std::string("AB\0\0x", 5));
  CopyCode(out, 4, "EGLLXX", 6);
  EXPECT_EQ(std::string(out, 5), std::string("EGLLx", 5));
}

// Every length of text in fields of the widths the board pads to and beyond, with
// characters after the NUL that must not show: "%-*.*s" of the text, and nothing
// written past the width.
TEST(CopyPadded, GivesTheTextCutAndPaddedToTheWidthWhateverItsLength) {
  for (const std::size_t width : {std::size_t{8}, std::size_t{15}, std::size_t{23}, std::size_t{32}}) {
    for (std::size_t length = 0; length <= width + 2; ++length) {
      SCOPED_TRACE("width " + std::to_string(width) + ", length " + std::to_string(length));
      char field[64];
      std::memset(field, 'Q', sizeof field);  // what follows the NUL
      for (std::size_t i = 0; i < length; ++i) field[i] = static_cast<char>('a' + i % 26);
      if (length < sizeof field) field[length] = '\0';
      char out[48];
      std::memset(out, '#', sizeof out);
      CopyPadded(out, field, width);
      char expected[48];
      std::snprintf(expected, sizeof expected, "%-*.*s", static_cast<int>(width), static_cast<int>(width), field);
      EXPECT_EQ(std::string(out, width), std::string(expected, width));
      EXPECT_EQ(std::string(out + width, sizeof out - width), std::string(sizeof out - width, '#'));
    }
  }
}

TEST(FormatText, CutsToTheBufferAndReportsWhatWasStored) {
  char out[6];
  EXPECT_EQ(FormatText(out, sizeof out, "%s-%d", "abc", 1234), 5u);
  EXPECT_STREQ(out, "abc-1");
  EXPECT_EQ(FormatText(out, sizeof out, "%d", 42), 2u);
  EXPECT_STREQ(out, "42");
}

// A bare "%s" takes a shorter road than other formats; it must store what snprintf
// stores, the cut and the terminator included, and leave the rest of the buffer alone.
TEST(FormatText, ABareStringIsStoredAsSnprintfStoresIt) {
  const char* texts[] = {"", "A", "Departed", "Frankfurt Main Airport and more"};
  for (const char* text : texts) {
    for (std::size_t size = 1; size <= 34; ++size) {
      SCOPED_TRACE(std::string(text) + " in " + std::to_string(size) + " bytes");
      char got[40];
      char expected[40];
      std::memset(got, '#', sizeof got);
      std::memset(expected, '#', sizeof expected);
      const int wanted = std::snprintf(expected, size, "%s", text);
      const std::size_t stored = FormatText(got, size, "%s", text);
      EXPECT_EQ(std::string(got, sizeof got), std::string(expected, sizeof expected));
      EXPECT_EQ(stored, std::min(static_cast<std::size_t>(wanted), size - 1));
    }
  }
  char untouched[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(FormatText(untouched, 0, "%s", "abc"), 0u);
  EXPECT_EQ(std::string(untouched, 4), "####");
}

}  // namespace
}  // namespace gantrel
