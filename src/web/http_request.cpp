// The request head reader.
#include "web/http_request.h"

#include <cstring>

#include "common/text.h"

namespace gantrel {
namespace {

// Where the reader stands when the bytes run out: it tells which refusal a head that
// does not end within the limit gets.
enum ReadPhase : std::uint8_t {
  PhaseMethod,
  PhaseTarget,
  PhaseVersion,
  PhaseFields,
};

constexpr char kVersionPrefix[] = "HTTP/";
constexpr std::size_t kVersionPrefixLength = sizeof kVersionPrefix - 1;
constexpr char kAbsolutePrefix[] = "http://";
constexpr std::size_t kAbsolutePrefixLength = sizeof kAbsolutePrefix - 1;

// Methods of HTTP that the server knows and does not serve: they get 405, any other 501.
const char* const kOtherKnownMethods[] = {"POST", "PUT", "DELETE", "OPTIONS", "PATCH", "TRACE", "CONNECT"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The caller must have passed c through IsHexDigit first, since any character that is not a digit
// or a-f is reckoned from 'A'. 'B' gives 11.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// A character of a token: a method or a field name.
bool IsTokenChar(char c) {
  if (IsAlpha(c) || IsDigit(c)) return true;
  // strchr also matches the NUL that ends its list, so without the first test a zero byte would
  // count as a token character.
  return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// A visible ASCII character other than '#': a fragment is never sent to a server.
bool IsTargetChar(char c) { return c > 0x20 && c < 0x7F && c != '#'; }

// A character of a field value: visible ASCII, blanks, and bytes above 0x7F.
bool IsFieldValueChar(char c) {
  // Where char is signed, bytes above 0x7F are negative and would fail the comparison with 0x20,
  // hence the cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte == '\t' || (byte >= 0x20 && byte != 0x7F);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool EqualsIgnoringCase(const char* data, std::size_t length, const char* text) {
  return std::strlen(text) == length && EqualsFolded(data, text, length);
}

HttpSpan SpanOf(std::size_t offset, std::size_t length) {
  // The narrowing holds only while every offset fits 32 bits, so the limit given to
  // ParseHttpRequest must stay below 4 GiB.
  return HttpSpan{static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)};
}

// A reg-name, IPv4 address or bracketed IPv6 literal, then an optional ":port".
bool IsValidHost(const char* text, std::size_t length) {
  // The index walks over the host, then the port, and the text is valid only if it ends exactly at
  // length. In "[::1]:80" it stops at the bracket at 4, steps to 5 and finds the colon of the port
  // there.
  std::size_t at = 0;
  if (length > 0 && text[0] == '[') {
    ++at;
    const std::size_t start = at;
    while (at < length && (IsHexDigit(text[at]) || text[at] == ':' || text[at] == '.')) ++at;
    if (at == start || at >= length || text[at] != ']') return false;
    ++at;
  } else {
    const std::size_t start = at;
    while (at < length && text[at] != ':') {
      const char c = text[at];
      if (c == '%') {
        // Both digits must lie inside the text: in "a%4" the escape starts at 1, and 1 + 2 reaches
        // the length 3, so the host is refused before anything past it is read.
        if (at + 2 >= length || !IsHexDigit(text[at + 1]) || !IsHexDigit(text[at + 2])) return false;
        at += 3;
        continue;
      }
      if (!IsAlpha(c) && !IsDigit(c) && std::strchr("-._~!$&'()*+,;=", c) == nullptr) return false;
      ++at;
    }
    // An empty host is refused, be it a blank value or a port alone such as ":80".
    if (at == start) return false;
  }
  if (at == length) return true;
  if (text[at] != ':') return false;
  // The port may be empty: "host:" passes because the loop runs zero times.
  for (++at; at < length; ++at) {
    if (!IsDigit(text[at])) return false;
  }
  return true;
}

HttpParse Refuse(HttpStatus status) { return HttpParse{HttpRefused, status}; }

// The bytes ran out at phase: wait for more, unless the head has already had all the
// room it may take.
HttpParse OutOfBytes(std::size_t size, std::size_t limit, ReadPhase phase) {
  // Below the limit more bytes may still come, whatever the phase. With a limit of 8192, a head
  // that breaks off inside a field after 5000 bytes is incomplete, while at 8192 bytes it gets
  // 431. The HttpOk of the incomplete result is only a filler.
  if (size < limit) return HttpParse{HttpIncomplete, HttpOk};
  switch (phase) {
    case PhaseMethod:
      return Refuse(HttpNotImplemented);
    case PhaseTarget:
      return Refuse(HttpUriTooLong);
    case PhaseVersion:
      return Refuse(HttpBadRequest);
    case PhaseFields:
    default:
      return Refuse(HttpHeaderFieldsTooLarge);
  }
}

// What the fields say that bears on the answer. NoteField only gathers it, and ParseHttpRequest
// judges it once the head has ended, so the status given does not depend on the order in which the
// client sent these fields.
struct FieldFacts {
  std::uint32_t host_count;
  HttpSpan host;
  bool has_length;
  bool bad_length;
  std::uint64_t length;
  bool has_transfer_coding;
  bool unmet_expectation;
};

void NoteField(const char* data, HttpSpan name, HttpSpan value, FieldFacts* facts) {
  const char* name_text = data + name.offset;
  const char* value_text = data + value.offset;
  if (EqualsIgnoringCase(name_text, name.length, "host")) {
    ++facts->host_count;
    facts->host = value;
  } else if (EqualsIgnoringCase(name_text, name.length, "content-length")) {
    // Digits only; several fields must agree, or the body's end is in doubt.
    std::uint64_t length = 0;
    // Eighteen digits stay below 10^18, which fits 64 bits, so the sum below cannot overflow. An
    // empty value or a longer one counts as bad without being read.
    bool digits = value.length > 0 && value.length <= 18;
    for (std::uint32_t i = 0; digits && i < value.length; ++i) {
      if (!IsDigit(value_text[i])) {
        digits = false;
        break;
      }
      length = length * 10 + static_cast<std::uint64_t>(value_text[i] - '0');
    }
    // Two fields of "5" agree and pass here, "5" and "6" do not. Once set, bad_length stays set,
    // whatever later fields hold.
    if (!digits || (facts->has_length && facts->length != length)) facts->bad_length = true;
    facts->has_length = true;
    facts->length = length;
  } else if (EqualsIgnoringCase(name_text, name.length, "transfer-encoding")) {
    facts->has_transfer_coding = true;
  } else if (EqualsIgnoringCase(name_text, name.length, "expect")) {
    // "100-continue" itself leaves no trace: it asks for leave to send a body, and a request that
    // announces one is refused anyway.
    if (!EqualsIgnoringCase(value_text, value.length, "100-continue")) facts->unmet_expectation = true;
  }
}

enum TargetForm : std::uint8_t {
  TargetOrigin,    // /path?query
  TargetAbsolute,  // http://authority/path?query
  TargetAsterisk,  // *
  TargetOther,     // an authority alone, or anything else
};

TargetForm ReadTarget(const char* data, HttpSpan target, HttpRequest* request, HttpSpan* authority) {
  // The first character is read without a length check, so the target must not be empty; the
  // caller refuses an empty one beforehand. authority is written only for the absolute form.
  const char* text = data + target.offset;
  std::size_t path_start = 0;
  TargetForm form = TargetOrigin;
  if (text[0] == '/') {
    path_start = 0;
  } else if (target.length == 1 && text[0] == '*') {
    request->path = target;
    return TargetAsterisk;
  } else if (target.length > kAbsolutePrefixLength &&
             EqualsFolded(text, kAbsolutePrefix, kAbsolutePrefixLength)) {
    std::size_t at = kAbsolutePrefixLength;
    while (at < target.length && text[at] != '/' && text[at] != '?') ++at;
    *authority = SpanOf(target.offset + kAbsolutePrefixLength, at - kAbsolutePrefixLength);
    path_start = at;
    form = TargetAbsolute;
  } else {
    request->path = target;
    return TargetOther;
  }
  std::size_t query_mark = path_start;
  while (query_mark < target.length && text[query_mark] != '?') ++query_mark;
  request->path = SpanOf(target.offset + path_start, query_mark - path_start);
  if (query_mark < target.length) {
    request->has_query = true;
    request->query = SpanOf(target.offset + query_mark + 1, target.length - query_mark - 1);
  }
  return form;
}

bool IsOtherKnownMethod(const char* text, std::size_t length) {
  // The comparison respects case, as methods do: "POST" is found here, "post" is not and gets 501.
  for (const char* method : kOtherKnownMethods) {
    if (std::strlen(method) == length && std::memcmp(text, method, length) == 0) return true;
  }
  return false;
}

}  // namespace

HttpParse ParseHttpRequest(const char* data, std::size_t size, std::size_t limit, HttpRequest* request) {
  *request = HttpRequest{};
  // Bytes past the limit are not looked at. Bytes after the head's end do no harm either: the
  // reader stops at the empty line, and head_length tells the caller where they begin.
  const std::size_t end = size < limit ? size : limit;
  std::size_t at = 0;

  while (at + 1 < end && data[at] == '\r' && data[at + 1] == '\n') at += 2;
  // A lone CR at the end may be the first half of an empty line, so it has to wait for its LF
  // instead of being refused as a bad method.
  if (at < end && data[at] == '\r' && at + 1 == end) return OutOfBytes(size, limit, PhaseMethod);

  // The request line: method, one blank, target, one blank, version, CR LF.
  const std::size_t method_start = at;
  while (at < end && IsTokenChar(data[at])) ++at;
  const std::size_t method_length = at - method_start;
  // This comes before the check for the end of the bytes, so an endless method is refused at 17
  // characters and not only when the limit is full.
  if (method_length > kHttpMethodLimit) return Refuse(HttpNotImplemented);
  if (at == end) return OutOfBytes(size, limit, PhaseMethod);
  if (method_length == 0 || data[at] != ' ') return Refuse(HttpBadRequest);
  ++at;

  const std::size_t target_start = at;
  while (at < end && data[at] != ' ') {
    // Refuses as soon as the target has used its room and still goes on, without waiting for the
    // blank that would end it.
    if (at - target_start >= kHttpTargetLimit) return Refuse(HttpUriTooLong);
    if (!IsTargetChar(data[at])) return Refuse(HttpBadRequest);
    if (data[at] == '%') {
      // An escape cut off by the end of the bytes is not yet wrong: "%4" may become "%41" with the
      // next ones.
      if (at + 2 >= end) return OutOfBytes(size, limit, PhaseTarget);
      if (!IsHexDigit(data[at + 1]) || !IsHexDigit(data[at + 2])) return Refuse(HttpBadRequest);
      at += 3;
      continue;
    }
    ++at;
  }
  if (at == end) return OutOfBytes(size, limit, PhaseTarget);
  const HttpSpan target = SpanOf(target_start, at - target_start);
  if (target.length == 0) return Refuse(HttpBadRequest);
  ++at;

  for (std::size_t i = 0; i < kVersionPrefixLength; ++i, ++at) {
    if (at == end) return OutOfBytes(size, limit, PhaseVersion);
    if (data[at] != kVersionPrefix[i]) return Refuse(HttpBadRequest);
  }
  // DIGIT "." DIGIT CR LF
  const char version_form[] = "0.0\r\n";
  char version[sizeof version_form - 1];
  // Compares with the form byte by byte, so a wrong byte is refused even if the rest has not
  // arrived. For "1.1" the digits end up at 0 and 2 of version.
  for (std::size_t i = 0; i < sizeof version; ++i, ++at) {
    if (at == end) return OutOfBytes(size, limit, PhaseVersion);
    version[i] = data[at];
    const bool fits = version_form[i] == '0' ? IsDigit(data[at]) : data[at] == version_form[i];
    if (!fits) return Refuse(HttpBadRequest);
  }
  const int major = version[0] - '0';
  const int minor = version[2] - '0';

  // Header fields: name ":" blanks value blanks CR LF, up to an empty line.
  FieldFacts facts{};
  std::size_t field_count = 0;
  for (;;) {
    if (at == end) return OutOfBytes(size, limit, PhaseFields);
    if (data[at] == '\r') {
      if (at + 1 == end) return OutOfBytes(size, limit, PhaseFields);
      if (data[at + 1] != '\n') return Refuse(HttpBadRequest);
      at += 2;
      break;
    }
    // A field may not start with a blank: no line folding, no blank before the first.
    const std::size_t name_start = at;
    while (at < end && IsTokenChar(data[at])) ++at;
    if (at == end) return OutOfBytes(size, limit, PhaseFields);
    // Nothing may stand between the name and the colon, not even a blank.
    if (at == name_start || data[at] != ':') return Refuse(HttpBadRequest);
    const HttpSpan name = SpanOf(name_start, at - name_start);
    ++at;
    while (at < end && IsBlank(data[at])) ++at;
    const std::size_t value_start = at;
    while (at < end && data[at] != '\r') {
      if (!IsFieldValueChar(data[at])) return Refuse(HttpBadRequest);
      ++at;
    }
    // Covers both ways to run out: no CR yet, or a CR as the last byte, whose LF must be seen
    // before the field counts as ended.
    if (at + 1 >= end) return OutOfBytes(size, limit, PhaseFields);
    if (data[at + 1] != '\n') return Refuse(HttpBadRequest);
    std::size_t value_end = at;
    while (value_end > value_start && IsBlank(data[value_end - 1])) --value_end;
    at += 2;
    // The 64th field still passes and the 65th is refused, before its content is noted.
    if (++field_count > kHttpFieldLimit) return Refuse(HttpHeaderFieldsTooLarge);
    NoteField(data, name, SpanOf(value_start, value_end - value_start), &facts);
  }
  request->head_length = static_cast<std::uint32_t>(at);

  // From here on the head is whole, and the first check that fails decides the status. An
  // unsupported version therefore hides a missing host, and a bad host hides an unserved method.
  if (major != 1) return Refuse(HttpVersionNotSupported);
  // Later minor versions are treated as 1.1, so "HTTP/1.2" gives 1 and must name its host too.
  request->minor_version = minor == 0 ? 0 : 1;

  HttpSpan authority{};
  const TargetForm form = ReadTarget(data, target, request, &authority);

  // An HTTP/1.1 request names its host once; a target with an authority names it
  // instead of the field.
  if (request->minor_version == 1 && facts.host_count == 0) return Refuse(HttpBadRequest);
  // Two Host fields are refused even if they are equal, and in HTTP/1.0 as well.
  if (facts.host_count > 1) return Refuse(HttpBadRequest);
  if (facts.host_count == 1) {
    if (!IsValidHost(data + facts.host.offset, facts.host.length)) return Refuse(HttpBadRequest);
    request->has_host = true;
    request->host = facts.host;
  }
  if (form == TargetAbsolute) {
    // An authority with user information fails here, since '@' is no character of a host. The Host
    // field had to be valid too, although it is now replaced.
    if (!IsValidHost(data + authority.offset, authority.length)) return Refuse(HttpBadRequest);
    request->has_host = true;
    request->host = authority;
  }

  const char* method = data + method_start;
  if (method_length == 3 && std::memcmp(method, "GET", 3) == 0) {
    request->method = HttpGet;
  } else if (method_length == 4 && std::memcmp(method, "HEAD", 4) == 0) {
    request->method = HttpHead;
  } else {
    request->method = HttpOtherMethod;
    return Refuse(IsOtherKnownMethod(method, method_length) ? HttpMethodNotAllowed : HttpNotImplemented);
  }
  if (form == TargetOther || form == TargetAsterisk) return Refuse(HttpBadRequest);

  // The server takes no body: a body of any length is refused, and so is a coding of
  // one, since its end could not be known without reading it.
  if (facts.has_transfer_coding) return Refuse(facts.has_length ? HttpBadRequest : HttpNotImplemented);
  // Must come before the test of the length, because a bad field leaves a partial or disputed
  // number in facts.length.
  if (facts.bad_length) return Refuse(HttpBadRequest);
  // "Content-Length: 0" announces no body and passes.
  if (facts.has_length && facts.length > 0) return Refuse(HttpContentTooLarge);
  if (facts.unmet_expectation) return Refuse(HttpExpectationFailed);
  return HttpParse{HttpComplete, HttpOk};
}

bool HttpSpanIs(const char* data, HttpSpan span, const char* text) {
  return std::strlen(text) == span.length && std::memcmp(data + span.offset, text, span.length) == 0;
}

HttpQueryResult HttpQueryValue(const char* data, HttpSpan query, const char* name, char* out,
                               std::size_t size) {
  // Without room for the terminating NUL not even an empty value could be returned.
  if (size == 0) return HttpQueryBad;
  const char* text = data + query.offset;
  const std::size_t name_length = std::strlen(name);
  std::size_t at = 0;
  // Each turn takes one pair, up to the next '&' or the end. The step past the separator takes the
  // index beyond the length after the last pair, which ends the loop.
  while (at <= query.length) {
    std::size_t pair_end = at;
    while (pair_end < query.length && text[pair_end] != '&') ++pair_end;
    // The length test comes first, so that the '=' read next lies inside the pair. "icao=" has 5
    // characters against a name of 4 and gives an empty value, while "icao" alone does not match.
    // Names are compared undecoded.
    const bool named = pair_end - at > name_length && text[at + name_length] == '=' &&
                       std::memcmp(text + at, name, name_length) == 0;
    if (named) {
      std::size_t used = 0;
      for (std::size_t i = at + name_length + 1; i < pair_end; ++i) {
        char c = text[i];
        if (c == '+') {
          c = ' ';
        } else if (c == '%') {
          // The digits must lie within the pair, so an escape cannot reach over the '&' into the
          // next one.
          if (i + 2 >= pair_end || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2])) return HttpQueryBad;
          c = static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
          i += 2;
        }
        // One byte is kept back for the NUL: a size of 5 takes 4 characters. When this fails, out
        // holds an unterminated part of the value and must not be used.
        if (c == '\0' || used + 1 >= size) return HttpQueryBad;
        out[used++] = c;
      }
      out[used] = '\0';
      return HttpQueryFound;
    }
    at = pair_end + 1;
  }
  return HttpQueryAbsent;
}

const char* HttpReasonPhrase(HttpStatus status) {
  switch (status) {
    case HttpOk:
      return "OK";
    case HttpBadRequest:
      return "Bad Request";
    case HttpForbidden:
      return "Forbidden";
    case HttpNotFound:
      return "Not Found";
    case HttpMethodNotAllowed:
      return "Method Not Allowed";
    case HttpRequestTimeout:
      return "Request Timeout";
    case HttpContentTooLarge:
      return "Content Too Large";
    case HttpUriTooLong:
      return "URI Too Long";
    case HttpExpectationFailed:
      return "Expectation Failed";
    case HttpHeaderFieldsTooLarge:
      return "Request Header Fields Too Large";
    case HttpInternalServerError:
      return "Internal Server Error";
    case HttpNotImplemented:
      return "Not Implemented";
    case HttpServiceUnavailable:
      return "Service Unavailable";
    case HttpVersionNotSupported:
      return "HTTP Version Not Supported";
  }
  // Reached only by a value that is none of the enumerators, as every one of them returns above.
  return "Error";
}

}  // namespace gantrel
