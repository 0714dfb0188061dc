// Quoting outside texts in messages.
#include "tools/common/message_text.h"

#include <cstdio>

#include "tools/files/shown_text.h"

namespace gantrel::tools {

// Walks the text by printable character or single unprintable byte, each counting once towards the
// limit, so an escape uses up one place.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  std::size_t characters = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (characters == kMaxQuotedCharacters) {
      quoted += "...";
      break;
    }
    const std::size_t length = files::PrintableLength(text, at);
    if (length > 0) {
      quoted.append(text.substr(at, length));
      at += length;
    } else {
      char escape[8];
      // Without the cast a negative char would be widened with its sign and print as FFFFFFE9
      // instead of E9.
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[at]));
      quoted += escape;
      ++at;
    }
    ++characters;
  }
  return quoted + "\"";
}

}  // namespace gantrel::tools
