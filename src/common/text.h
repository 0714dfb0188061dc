// Bounded text helpers. Every text that comes from outside (the traffic interface, the
// directory file, schedule files) lives in a fixed field that may lack a terminator, so
// every read here is limited by the field's width as well as by a NUL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/abi.h"

namespace gantrel {

// The length of a text in a field of `width` characters: up to the first NUL, at most width.
std::size_t BoundedLength(const char* text, std::size_t width);

// A byte folded to lower case: only 'A' to 'Z' change.
inline unsigned char FoldToLower(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Compares at most `width` characters, stopping at the first NUL in either text, with
// every byte folded to lower case first. Returns <0, 0 or >0 like strcmp: the bytes
// compare as unsigned after folding, so '_' (0x5F) sorts before the letters. Inline:
// the directory's searches and the sort of the rows make thousands of these a refresh.
inline int CompareFolded(const char* a, const char* b, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    // Equal bytes need no folding; most places a search compares hold equal bytes.
    if (a[i] == b[i]) {
      if (a[i] == '\0') return 0;
      continue;
    }
    const unsigned char ca = FoldToLower(a[i]);
    const unsigned char cb = FoldToLower(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

inline bool EqualsFolded(const char* a, const char* b, std::size_t width) {
  return CompareFolded(a, b, width) == 0;
}

// The two digits of every number below 100, "00" to "99", side by side.
struct DigitPairs {
  char text[200];
};
constexpr DigitPairs MakeDigitPairs() {
  DigitPairs pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs.text[2 * i] = static_cast<char>('0' + i / 10);
    pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
inline constexpr DigitPairs kDigitPairs = MakeDigitPairs();

// "%02u" of a value below 100 into out[0] and out[1], without a terminator.
inline void PutTwoDigits(char* out, std::uint32_t value) {
  out[0] = kDigitPairs.text[2 * value];
  out[1] = kDigitPairs.text[2 * value + 1];
}

// Copies the text of a `source_width` field into `out` (size bytes), cut to fit and
// always terminated. size 0 writes nothing.
void CopyText(char* out, std::size_t size, const char* source, std::size_t source_width);

// Copies a fixed-width code: at most `width` characters of the text, the rest of the
// `width` bytes of `out` filled with NULs, no terminator beyond the field.
void CopyLongCode(char* out, std::size_t width, const char* source, std::size_t source_width);
inline void CopyCode(char* out, std::size_t width, const char* source, std::size_t source_width) {
  // Codes of three and four characters, a refresh copies thousands: byte by byte, and
  // inline, they cost less than the calls that suit longer fields.
  constexpr std::size_t kShortCode = 8;
  if (width > kShortCode) {
    CopyLongCode(out, width, source, source_width);
    return;
  }
  const std::size_t limit = width < source_width ? width : source_width;
  std::size_t i = 0;
  for (; i < limit && source[i] != '\0'; ++i) out[i] = source[i];
  for (; i < width; ++i) out[i] = '\0';
}

// snprintf into a fixed buffer: always terminated (size > 0), never beyond size.
// Returns the number of characters stored, not the number the format wanted.
std::size_t FormatText(char* out, std::size_t size, const char* format, ...) GANTREL_PRINTF(3, 4);

}  // namespace gantrel
