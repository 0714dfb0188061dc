// Bounded text helpers.
#include "common/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace gantrel {

std::size_t BoundedLength(const char* text, std::size_t width) {
  // memchr reads no further than the first NUL it finds.
  const void* end = std::memchr(text, '\0', width);
  return end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : width;
}

void CopyText(char* out, std::size_t size, const char* source, std::size_t source_width) {
  if (size == 0) return;
  std::size_t length = BoundedLength(source, source_width);
  if (length > size - 1) length = size - 1;
  std::memcpy(out, source, length);
  out[length] = '\0';
}

void CopyLongCode(char* out, std::size_t width, const char* source, std::size_t source_width) {
  const std::size_t limit = width < source_width ? width : source_width;
  const std::size_t length = BoundedLength(source, limit);
  std::memcpy(out, source, length);
  std::memset(out + length, 0, width - length);
}

std::size_t FormatText(char* out, std::size_t size, const char* format, ...) {
  if (size == 0) return 0;
  va_list arguments;
  va_start(arguments, format);
  // A bare "%s" is how the texts reach their elements, a dozen times on every redraw;
  // copied directly it gives what vsnprintf gives, at a fraction of the cost.
  if (format[0] == '%' && format[1] == 's' && format[2] == '\0') {
    va_list peek;
    va_copy(peek, arguments);
    const char* text = va_arg(peek, const char*);
    va_end(peek);
    if (text) {
      va_end(arguments);
      std::size_t length = std::strlen(text);
      if (length > size - 1) length = size - 1;
      std::memmove(out, text, length);
      out[length] = '\0';
      return length;
    }
  }
  const int wanted = std::vsnprintf(out, size, format, arguments);
  va_end(arguments);
  if (wanted < 0) {
    out[0] = '\0';
    return 0;
  }
  const auto stored = static_cast<std::size_t>(wanted);
  return stored < size ? stored : size - 1;
}

}  // namespace gantrel
