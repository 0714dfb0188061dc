// Texts built piece by piece into a fixed buffer: each piece is written exactly as the
// printf conversion named beside it writes it, and the whole is cut at the end of the
// buffer and terminated as snprintf cuts and terminates it. The texts of a refresh
// (times, labels, flight texts, the schedule path) are all fixed-width pieces, and
// vsnprintf, which reads its format anew on every call, took half of a refresh's
// instructions; these write the same bytes for a fraction of that.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gantrel {

struct TextBuilder {
  char* out;
  std::size_t size;    // bytes of out; 0 writes nothing at all
  std::size_t length;  // characters stored so far, at most size - 1
};

inline TextBuilder StartText(char* out, std::size_t size) { return TextBuilder{out, size, 0}; }

// Terminates the text and returns the number of characters stored.
inline std::size_t EndText(TextBuilder* text) {
  if (text->size > 0) text->out[text->length] = '\0';
  return text->length;
}

// Characters that still fit before the terminator.
inline std::size_t TextRoom(const TextBuilder& text) {
  return text.size == 0 ? 0 : text.size - 1 - text.length;
}

// "%c"
inline void PutChar(TextBuilder* text, char c) {
  if (TextRoom(*text) == 0) return;
  text->out[text->length++] = c;
}
// The `count` characters given, NULs included.
void PutBytes(TextBuilder* text, const char* bytes, std::size_t count);
// "%.Ns" with N = precision: at most precision characters, up to a NUL.
void PutText(TextBuilder* text, const char* source, std::size_t precision);
// "%-N.Ns" with N = width: the text cut to width characters and blank-padded to them.
void PutPadded(TextBuilder* text, const char* source, std::size_t width);
// "%W.Pd" of value, with W = width and P = precision (at least 1): the digits padded
// with zeros to precision, after the sign, then with blanks in front to width.
void PutDecimal(TextBuilder* text, std::int64_t value, std::size_t width, std::size_t precision);

}  // namespace gantrel
