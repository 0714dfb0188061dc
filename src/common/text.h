// Bounded text helpers. Every text that comes from outside (the traffic interface, the
// directory file, schedule files) lives in a fixed field that may lack a terminator, so
// every read here is limited by the field's width as well as by a NUL.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The first kFoldedKeyLength characters of a text, folded to lower case and packed
// first character highest, zeros from its first NUL on; the text lies in a field of
// at least that many bytes. Two keys of texts that differ in those characters order as
// CompareFolded orders the texts; equal keys with a zero among them (FoldedKeyEnded)
// are texts that end alike; only equal keys without one leave the rest of the texts
// to compare. The eight bytes are worked on at once: each byte's test takes seven
// bits, so that no sum carries into the next byte.
constexpr std::size_t kFoldedKeyLength = 8;
inline std::uint64_t FoldedKey(const char* text) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  constexpr std::uint64_t kUpToA = 0x3F3F3F3F3F3F3F3Full;  // 0x80 - 'A' in each byte
  constexpr std::uint64_t kPastZ = 0x2525252525252525ull;  // 0x80 - ('Z' + 1) in each byte
  std::uint64_t key = 0;
  static_assert(sizeof key == kFoldedKeyLength);
  std::memcpy(&key, text, sizeof key);
  if constexpr (std::endian::native == std::endian::little) key = __builtin_bswap64(key);  // first character highest
  const std::uint64_t low = key & kLow7;
  // 0x80 in the place of each byte from 'A' to 'Z', and of each NUL.
  const std::uint64_t upper = (low + kUpToA) & ~(low + kPastZ) & ~key & kHigh;
  const std::uint64_t nul = ~((low + kLow7) | key | kLow7);
  key |= upper >> 2;  // 'A' + 0x20 is 'a'
  // Zeros from the first NUL on.
  if (nul != 0) key &= ~(~std::uint64_t{0} >> std::countl_zero(nul));
  return key;
}
inline bool FoldedKeyEnded(std::uint64_t key) { return (key & 0xFF) == 0; }

// The two digits of every number below 100, "00" to "99", side by side.
struct DigitPairs {
  char text[200];
};
constexpr DigitPairs MakeDigitPairs() {
  DigitPairs pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs.text[2 * i] = static_cast<char>('0' + i / 10);
    pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
inline constexpr DigitPairs kDigitPairs = MakeDigitPairs();

// "%02u" of a value below 100 into out[0] and out[1], without a terminator.
inline void PutTwoDigits(char* out, std::uint32_t value) {
  const std::size_t at = std::size_t{2} * value;
  out[0] = kDigitPairs.text[at];
  out[1] = kDigitPairs.text[at + 1];
}

// "%-*.*s" of a field into out: its first `width` characters (at least 8), those from
// its first NUL on turned to blanks, without a terminator. The field holds at least
// `width` bytes. Made a word at a time, each word's bytes kept or blanked by a mask,
// which takes the same steps whatever the text's length: a copy and a fill of the
// length would each take a turn that depends on it. Inline, so that the words of
// each width are laid out where it is used.
inline void CopyPadded(char* out, const char* field, std::size_t width) {
  const std::size_t length = BoundedLength(field, width);
  if constexpr (std::endian::native != std::endian::little) {
    std::memcpy(out, field, length);
    std::memset(out + length, ' ', width - length);
  } else {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
    // The word at `at`: its bytes up to the text's end kept, the rest blanks. Where the
    // width is not a whole number of words, the last word starts kWord before the end,
    // over the one before it, and gives the bytes they share the same value.
    const auto put_word = [field, out, length](std::size_t at) {
      std::uint64_t word = 0;
      std::memcpy(&word, field + at, kWord);
      const std::size_t past = length > at ? length - at : 0;
      const std::size_t kept = past < kWord ? past : kWord;
      // Two shifts of at most 32 bits, as one of 64 would be undefined.
      const std::uint64_t mask = ~((~std::uint64_t{0} << (4 * kept)) << (4 * kept));
      word = (word & mask) | (kBlanks & ~mask);
      std::memcpy(out + at, &word, kWord);
    };
    std::size_t at = 0;
    for (; at + kWord <= width; at += kWord) put_word(at);
    if (at < width) put_word(width - kWord);
  }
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
