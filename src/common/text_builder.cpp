// Fixed-width pieces of texts.
#include "common/text_builder.h"

#include <cstring>

#include "common/text.h"

namespace gantrel {
namespace {

constexpr std::size_t kMostDigits = 20;  // 2^64 has 20 decimal digits

void PutRepeated(TextBuilder* text, char c, std::size_t count) {
  const std::size_t room = TextRoom(*text);
  const std::size_t stored = count < room ? count : room;
  for (std::size_t i = 0; i < stored; ++i) text->out[text->length + i] = c;
  text->length += stored;
}

}  // namespace

void PutBytes(TextBuilder* text, const char* bytes, std::size_t count) {
  const std::size_t room = TextRoom(*text);
  const std::size_t stored = count < room ? count : room;
  std::memcpy(text->out + text->length, bytes, stored);
  text->length += stored;
}

void PutText(TextBuilder* text, const char* source, std::size_t precision) {
  PutBytes(text, source, BoundedLength(source, precision));
}

void PutPadded(TextBuilder* text, const char* source, std::size_t width) {
  const std::size_t length = BoundedLength(source, width);
  PutBytes(text, source, length);
  PutRepeated(text, ' ', width - length);
}

void PutDecimal(TextBuilder* text, std::int64_t value, std::size_t width, std::size_t precision) {
  // The clock texts' two digits, written directly.
  if (value >= 0 && value < 100 && width <= 2 && precision == 2) {
    PutChar(text, static_cast<char>('0' + value / 10));
    PutChar(text, static_cast<char>('0' + value % 10));
    return;
  }
  // The magnitude in unsigned arithmetic, so that the most negative value has one too.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char digits[kMostDigits];
  std::size_t count = 0;
  // 32-bit division where it serves: the 32-bit build divides 64-bit values by a call.
  while (magnitude > UINT32_MAX) {
    digits[kMostDigits - 1 - count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  auto small = static_cast<std::uint32_t>(magnitude);
  do {
    digits[kMostDigits - 1 - count++] = static_cast<char>('0' + small % 10);
    small /= 10;
  } while (small != 0);
  const std::size_t zeros = precision > count ? precision - count : 0;
  const std::size_t used = (value < 0 ? 1 : 0) + zeros + count;
  if (width > used) PutRepeated(text, ' ', width - used);
  if (value < 0) PutChar(text, '-');
  PutRepeated(text, '0', zeros);
  PutBytes(text, digits + kMostDigits - count, count);
}

}  // namespace gantrel
