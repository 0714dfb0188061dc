// The pieces of a built text against snprintf with the conversions they stand for: the
// same bytes, the same cut at every buffer size, the same terminator, nothing written
// past it.
#include "common/text_builder.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace gantrel {
namespace {

constexpr std::size_t kBuffer = 96;

// Builds with `build` and prints with snprintf into buffers of every size from 0 to
// kBuffer, both filled with '#' beforehand, and compares the whole buffers and the
// lengths stored.
void ExpectSameAsSnprintf(const std::string& name, const std::function<void(TextBuilder*)>& build,
                          const std::function<int(char*, std::size_t)>& print) {
  for (std::size_t size = 0; size <= kBuffer; ++size) {
    SCOPED_TRACE(name + " in " + std::to_string(size) + " bytes");
    char got[kBuffer];
    char expected[kBuffer];
    std::memset(got, '#', sizeof got);
    std::memset(expected, '#', sizeof expected);
    TextBuilder text = StartText(got, size);
    build(&text);
    const std::size_t stored = EndText(&text);
    const int wanted = print(expected, size);
    ASSERT_GE(wanted, 0);
    EXPECT_EQ(std::string(got, sizeof got), std::string(expected, sizeof expected));
    const std::size_t expected_stored = size == 0 ? 0 : std::min(static_cast<std::size_t>(wanted), size - 1);
    EXPECT_EQ(stored, expected_stored);
  }
}

// Fields as the module holds them: terminated texts, and one that fills its field with
// no terminator, followed by bytes that must never be read.
struct Field {
  const char* name;
  char bytes[48];
};
constexpr Field kFields[] = {
    {"empty", ""},
    {"one character", "X"},
    {"a city", "Frankfurt"},
    {"exactly eight", "12:01 Mo"},
    {"longer than every width", "Frankfurt Main International Airport Rhein"},
    {"three letters and no terminator", {'L', 'H', 'R', 'L', 'o', 'n', 'd', 'o', 'n'}},
};

TEST(TextBuilder, AStringPieceIsWhatItsPrecisionOrWidthMakesOfIt) {
  for (const Field& field : kFields) {
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 8u, 23u, 32u, 40u}) {
      const int precision = static_cast<int>(n);
      ExpectSameAsSnprintf(
          std::string(field.name) + " as %." + std::to_string(n) + "s",
          [&](TextBuilder* text) { PutText(text, field.bytes, n); },
          [&](char* out, std::size_t size) {
            return std::snprintf(out, size, "%.*s", precision, field.bytes);
          });
      ExpectSameAsSnprintf(
          std::string(field.name) + " as %-" + std::to_string(n) + "." + std::to_string(n) + "s",
          [&](TextBuilder* text) { PutPadded(text, field.bytes, n); },
          [&](char* out, std::size_t size) {
            return std::snprintf(out, size, "%-*.*s", precision, precision, field.bytes);
          });
    }
  }
}

TEST(TextBuilder, ANumberPieceIsWhatItsWidthAndPrecisionMakeOfIt) {
  const std::int64_t values[] = {0,
                                 1,
                                 9,
                                 10,
                                 59,
                                 99,
                                 100,
                                 16383,
                                 123456789,
                                 -1,
                                 -5,
                                 -10,
                                 -100,
                                 std::numeric_limits<std::int64_t>::max(),
                                 std::numeric_limits<std::int64_t>::min()};
  for (std::int64_t value : values) {
    for (std::size_t width : {0u, 1u, 2u, 4u, 7u}) {
      for (std::size_t precision : {1u, 2u, 3u}) {
        ExpectSameAsSnprintf(
            std::to_string(value) + " as %" + std::to_string(width) + "." + std::to_string(precision) + "d",
            [&](TextBuilder* text) { PutDecimal(text, value, width, precision); },
            [&](char* out, std::size_t size) {
              return std::snprintf(out, size, "%*.*" PRId64, static_cast<int>(width),
                                   static_cast<int>(precision), value);
            });
      }
    }
  }
}

// Whole texts of the board as their formats give them, cut at every size.
TEST(TextBuilder, PiecesInARowAreCutAsTheWholeFormatIsCut) {
  const char iata[3] = {'F', 'R', 'A'};  // a code field, no terminator
  ExpectSameAsSnprintf(
      "a route label",
      [&](TextBuilder* text) {
        PutText(text, iata, 3);
        PutChar(text, ' ');
        PutPadded(text, "Frankfurt", 23);
      },
      [&](char* out, std::size_t size) {
        return std::snprintf(out, size, "%.3s %-23.23s", iata, "Frankfurt");
      });
  ExpectSameAsSnprintf(
      "a time",
      [](TextBuilder* text) {
        PutDecimal(text, 7, 0, 2);
        PutChar(text, ':');
        PutDecimal(text, 5, 0, 2);
        PutChar(text, ' ');
        PutText(text, "Mo", 2);
      },
      [](char* out, std::size_t size) { return std::snprintf(out, size, "%.2d:%.2d %.2s", 7, 5, "Mo"); });
  ExpectSameAsSnprintf(
      "a flight and a path",
      [](TextBuilder* text) {
        PutText(text, "L", 2);
        PutChar(text, ' ');
        PutDecimal(text, 175, 4, 1);
        PutBytes(text, "C:\\FS9\\", 7);
        PutBytes(text, ".bgl", 4);
      },
      [](char* out, std::size_t size) {
        return std::snprintf(out, size, "%.2s %4uC:\\FS9\\.bgl", "L", 175u);
      });
}

}  // namespace
}  // namespace gantrel
