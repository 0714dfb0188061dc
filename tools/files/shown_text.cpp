// Outside texts made printable for messages.
#include "tools/files/shown_text.h"

#include <cstdio>

namespace gantrel::files {
namespace {

// Shown walks a text from its start and asks PrintableLength at each position: a nonzero answer
// copies that many bytes, a zero escapes one byte and steps past it.
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr char32_t kFirstAfterC1Controls = 0xA0;
constexpr char32_t kByteOrderMark = 0xFEFF;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// at must be below text.size(), since the index is not checked.
std::size_t PrintableLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return lead >= kFirstPrintable && lead != kDelete ? 1 : 0;
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t smallest = 0;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code_point = lead & 0x1Fu, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code_point = lead & 0x0Fu, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code_point = lead & 0x07u, smallest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!IsContinuation(byte)) return 0;
    code_point = (code_point << 6) | (byte & 0x3Fu);
  }
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  // E0 80 8A decodes to 0x0A, below the 0x800 that three bytes must reach, so a line end spelled
  // overlong is refused.
  if (code_point < smallest || code_point > 0x10FFFF || surrogate) return 0;
  // A byte order mark is invisible: shown as it stands, a message would hide it.
  return code_point >= kFirstAfterC1Controls && code_point != kByteOrderMark ? length : 0;
}

std::string Shown(std::string_view text) {
  std::string shown;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = PrintableLength(text, at);
    if (length > 0) {
      shown.append(text.substr(at, length));
      at += length;
      continue;
    }
    char escape[8];
    // The cast keeps a signed char such as E9 from widening to FFFFFFE9.
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[at]));
    shown += escape;
    // Stepping one byte lets a good character after a broken lead still show whole.
    ++at;
  }
  return shown;
}

}  // namespace gantrel::files
