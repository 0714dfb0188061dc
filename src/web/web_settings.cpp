// The [web] section of Gantrel.ini.
#include "web/web_settings.h"

#include <cstring>

#include "common/text.h"
#include "platform/platform.h"

namespace gantrel {
namespace {

// Turns ini text into a WebSettings value by starting from the defaults and overwriting one field
// at a time. LoadWebSettings reads the file and hands its text to ReadWebSettings, which cuts it
// into lines; ReadLine follows the current section and passes a name and a value to ApplySetting.
// Spans point into the text being read and have no terminating null, so that text must stay in
// place for the whole pass. A value that does not parse leaves its field as it was and adds a
// note.
constexpr char kSectionName[] = "web";
// A value quoted in a note shows at most this many characters.
constexpr std::size_t kQuotedLimit = 40;
constexpr std::size_t kQuotedSize = kQuotedLimit * 4 + 4;
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

struct Span {
  const char* text;
  std::size_t length;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

Span Trimmed(Span span) {
  while (span.length > 0 && IsBlank(span.text[0])) {
    ++span.text;
    --span.length;
  }
  while (span.length > 0 && IsBlank(span.text[span.length - 1])) --span.length;
  return span;
}

// The lengths are compared first, so a shorter word such as "ena" does not pass for "enabled", and
// the folded comparison never runs past the span.
bool SpanIs(Span span, const char* word) {
  const std::size_t length = std::strlen(word);
  return span.length == length && EqualsFolded(span.text, word, length);
}

// The span in double quotes, for a note: printable ASCII as it is, any other byte as
// \xHH, cut after kQuotedLimit characters with "...".
void Quote(char* out, std::size_t size, Span span) {
  static const char kHex[] = "0123456789ABCDEF";
  std::size_t used = 0;
  const auto put = [&](char c) {
    // One byte is always kept back for the terminator; what no longer fits is dropped.
    if (used + 1 < size) out[used++] = c;
  };
  put('"');
  const std::size_t shown = span.length < kQuotedLimit ? span.length : kQuotedLimit;
  for (std::size_t i = 0; i < shown; ++i) {
    // Plain char may be signed: without the cast a byte such as 0xE9 would turn negative and index
    // outside kHex.
    const auto byte = static_cast<unsigned char>(span.text[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      put(static_cast<char>(byte));
    } else {
      put('\\');
      put('x');
      put(kHex[byte >> 4]);
      put(kHex[byte & 0xF]);
    }
  }
  if (span.length > shown) {
    put('.');
    put('.');
    put('.');
  }
  put('"');
  if (size > 0) out[used] = '\0';
}

// A null notes pointer makes this a no-op. The count may exceed the capacity, so a reader of the
// notes has to stop at whichever is smaller.
void Note(WebSettingsNotes* notes, std::uint32_t line, const char* what, Span value, const char* why) {
  if (!notes) return;
  if (notes->count < kWebSettingsNoteCapacity) {
    char quoted[kQuotedSize];
    Quote(quoted, sizeof quoted, value);
    FormatText(notes->notes[notes->count], kWebSettingsNoteSize, "line %u: %s %s %s", line, what, quoted,
               why);
  }
  ++notes->count;
}

// Writes *port only on success. Five digits at most keep the number at 99999 or less, so it cannot
// overflow before the range check: "65535" passes, "65536" does not.
bool ParsePort(Span value, std::uint16_t* port) {
  if (value.length == 0 || value.length > 5) return false;
  std::uint32_t number = 0;
  for (std::size_t i = 0; i < value.length; ++i) {
    if (value.text[i] < '0' || value.text[i] > '9') return false;
    number = number * 10 + static_cast<std::uint32_t>(value.text[i] - '0');
  }
  if (number > 0xFFFF) return false;
  *port = static_cast<std::uint16_t>(number);
  return true;
}

bool ParseSwitch(Span value, bool* on) {
  static const char* const kOn[] = {"1", "yes", "on", "true"};
  static const char* const kOff[] = {"0", "no", "off", "false"};
  for (const char* word : kOn) {
    if (SpanIs(value, word)) {
      *on = true;
      return true;
    }
  }
  for (const char* word : kOff) {
    if (SpanIs(value, word)) {
      *on = false;
      return true;
    }
  }
  return false;
}

// A value: blanks dropped, a comment after " ;" or " #" cut off, then double quotes
// around it taken away.
Span ValueOf(Span raw) {
  Span value = Trimmed(raw);
  // Starts at 1 because the test looks at the character before. "8204 ; web" is cut to "8204 ",
  // and the second trim takes the blank left over; "8204;web" stays whole and is then refused as a
  // port.
  for (std::size_t i = 1; i < value.length; ++i) {
    if ((value.text[i] == ';' || value.text[i] == '#') && IsBlank(value.text[i - 1])) {
      value.length = i;
      break;
    }
  }
  value = Trimmed(value);
  // At least two characters, so that a lone quote is not taken for both ends and the length does
  // not wrap below zero.
  if (value.length >= 2 && value.text[0] == '"' && value.text[value.length - 1] == '"') {
    value.text += 1;
    value.length -= 2;
  }
  return value;
}

void ApplySetting(Span name, Span value, std::uint32_t line, WebSettings* settings, WebSettingsNotes* notes) {
  if (SpanIs(name, "enabled")) {
    if (!ParseSwitch(value, &settings->enabled)) Note(notes, line, "enabled", value, "is not 1 or 0");
  } else if (SpanIs(name, "address")) {
    if (!ParseIpv4Address(value.text, value.length, &settings->address)) {
      Note(notes, line, "address", value, "is not an address such as 127.0.0.1 or 0.0.0.0");
    }
  } else if (SpanIs(name, "port")) {
    if (!ParsePort(value, &settings->port))
      Note(notes, line, "port", value, "is not a number from 0 to 65535");
  } else {
    Note(notes, line, "setting", name, "is not one of enabled, address and port");
  }
}

void ReadLine(Span raw, std::uint32_t line, bool* in_section, WebSettings* settings,
              WebSettingsNotes* notes) {
  // Measured before trimming and before the section is looked at, so blanks count and an overlong
  // line is noted in whatever section it stands.
  if (raw.length > kWebSettingsLineLimit) {
    Note(notes, line, "the line", raw, "is too long");
    return;
  }
  const Span text = Trimmed(raw);
  if (text.length == 0 || text.text[0] == ';' || text.text[0] == '#') return;
  // Any section name other than the one wanted switches the settings off until the next header.
  // What follows the closing bracket is ignored.
  if (text.text[0] == '[') {
    const char* close = static_cast<const char*>(std::memchr(text.text, ']', text.length));
    if (!close) {
      // The section stays as it was: a typing slip does not move settings elsewhere.
      Note(notes, line, "the section name", text, "has no closing ]");
      return;
    }
    *in_section =
        SpanIs(Trimmed({text.text + 1, static_cast<std::size_t>(close - text.text - 1)}), kSectionName);
    return;
  }
  if (!*in_section) return;
  const char* equals = static_cast<const char*>(std::memchr(text.text, '=', text.length));
  if (!equals) {
    Note(notes, line, "the line", text, "is not a setting of the form name=value");
    return;
  }
  // The first "=" divides the line; later ones belong to the value. In "port=8204" the sign is at
  // offset 4 of 9, which leaves 9 - 4 - 1 = 4 characters.
  const Span name = Trimmed({text.text, static_cast<std::size_t>(equals - text.text)});
  const Span value = ValueOf({equals + 1, static_cast<std::size_t>(text.text + text.length - equals - 1)});
  ApplySetting(name, value, line, settings, notes);
}

}  // namespace

WebSettings DefaultWebSettings() { return WebSettings{true, kLoopbackAddress, kDefaultWebPort}; }

bool ParseIpv4Address(const char* text, std::size_t length, std::uint32_t* address) {
  if (length == 9 && EqualsFolded(text, "localhost", 9)) {
    *address = kLoopbackAddress;
    return true;
  }
  std::uint32_t value = 0;
  std::size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= length || text[i] != '.') return false;
      ++i;
    }
    std::uint32_t number = 0;
    std::size_t digits = 0;
    // Takes up to four digits so that a part such as "0127" is seen to be too long and refused;
    // the bound also keeps the number small.
    for (; i < length && text[i] >= '0' && text[i] <= '9' && digits < 4; ++i, ++digits) {
      number = number * 10 + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (digits == 0 || digits > 3 || number > 255) return false;
    value = (value << 8) | number;
  }
  if (i != length) return false;
  *address = value;
  return true;
}

void ReadWebSettings(const char* text, std::size_t size, WebSettings* settings, WebSettingsNotes* notes) {
  std::size_t at = 0;
  if (size >= sizeof kByteOrderMark && std::memcmp(text, kByteOrderMark, sizeof kByteOrderMark) == 0) {
    at = sizeof kByteOrderMark;
  }
  bool in_section = false;
  std::uint32_t line = 1;
  while (at < size) {
    std::size_t end = at;
    while (end < size && text[end] != '\n' && text[end] != '\r') ++end;
    ReadLine({text + at, end - at}, line, &in_section, settings, notes);
    // CR LF is stepped over as one ending. Otherwise the LF would count as an empty line and the
    // line numbers in the notes would run ahead.
    if (end < size && text[end] == '\r' && end + 1 < size && text[end + 1] == '\n') ++end;
    at = end + 1;
    ++line;
  }
}

// The text buffer is static, so two calls must not overlap.
WebSettings LoadWebSettings(const char* windows_path, WebSettingsNotes* notes, bool* file_found) {
  WebSettings settings = DefaultWebSettings();
  if (file_found) *file_found = false;
  PlatformFile* file = PlatformOpenFile(windows_path);
  if (!file) return settings;
  if (file_found) *file_found = true;
  // One byte more than is used tells a file that goes on past the limit.
  static char text[kWebSettingsFileLimit + 1];
  std::size_t size = PlatformReadFile(file, 0, text, sizeof text);
  PlatformCloseFile(file);
  // A file of exactly the limit is used whole. If the part kept holds no line ending at all, the
  // size falls to zero and the defaults stand.
  if (size > kWebSettingsFileLimit) {
    size = kWebSettingsFileLimit;
    // The last line read may be cut; only whole lines count.
    while (size > 0 && text[size - 1] != '\n' && text[size - 1] != '\r') --size;
    if (notes) {
      if (notes->count < kWebSettingsNoteCapacity) {
        FormatText(notes->notes[notes->count], kWebSettingsNoteSize,
                   "the file is longer than %u bytes: what follows is not read",
                   static_cast<unsigned>(kWebSettingsFileLimit));
      }
      ++notes->count;
    }
  }
  ReadWebSettings(text, size, &settings, notes);
  return settings;
}

}  // namespace gantrel
