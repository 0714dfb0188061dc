// A strict reader of HTTP/1.1 request heads (request line and header fields), for the
// browser display's server. It works on the bytes received so far, in place: nothing
// is copied or allocated, the request's parts are spans of the caller's buffer. What
// cannot be a request is refused as soon as it shows, with the status to answer; a
// head longer than the caller's limit is refused too, so a client can never make the
// server hold more than that.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gantrel {

enum HttpStatus : std::uint16_t {
  HttpOk = 200,
  HttpBadRequest = 400,
  HttpForbidden = 403,
  HttpNotFound = 404,
  HttpMethodNotAllowed = 405,
  HttpRequestTimeout = 408,
  HttpContentTooLarge = 413,
  HttpUriTooLong = 414,
  HttpExpectationFailed = 417,
  HttpHeaderFieldsTooLarge = 431,
  HttpInternalServerError = 500,
  HttpNotImplemented = 501,
  HttpServiceUnavailable = 503,
  HttpVersionNotSupported = 505,
};

enum HttpMethod : std::uint8_t {
  HttpGet,
  HttpHead,
  HttpOtherMethod,
};

// A span of the request's bytes: offset from the start of the buffer, and length.
struct HttpSpan {
  std::uint32_t offset;
  std::uint32_t length;
};

constexpr std::size_t kHttpTargetLimit = 2048;  // longer targets are refused with 414
constexpr std::size_t kHttpFieldLimit = 64;     // more header fields are refused with 431
constexpr std::size_t kHttpMethodLimit = 16;    // a longer method is no method the server knows

struct HttpRequest {
  HttpMethod method;
  std::uint8_t minor_version;  // 0 for HTTP/1.0, 1 for HTTP/1.1 (and later 1.x)
  HttpSpan path;               // from the first '/', without the query; "*" for that form
  bool has_query;
  HttpSpan query;  // after the '?'
  bool has_host;
  HttpSpan host;              // the Host field's value
  std::uint32_t head_length;  // bytes of the head, its ending empty line included
};

enum HttpParseState : std::uint8_t {
  HttpIncomplete,  // no fault so far, and the head has not ended yet
  HttpComplete,    // a whole head that the server can answer
  HttpRefused,     // not a request the server takes: answer status and close
};

struct HttpParse {
  HttpParseState state;
  HttpStatus status;  // of a refusal
};

// Reads the head at the start of data[0, size). limit is the most bytes a head may take;
// a head that has not ended within it is refused (431, or 414 while still in the target).
// Leading empty lines are passed over, as clients may send one after a previous request.
HttpParse ParseHttpRequest(const char* data, std::size_t size, std::size_t limit, HttpRequest* request);

// Whether the span equals the text exactly.
bool HttpSpanIs(const char* data, HttpSpan span, const char* text);

enum HttpQueryResult : std::uint8_t {
  HttpQueryAbsent,  // no pair of that name
  HttpQueryFound,   // its value is in out
  HttpQueryBad,     // its value has a broken escape, decodes to a NUL or does not fit
};

// The value of a query's name=value pair, percent escapes and '+' decoded, into out
// (size bytes, terminated). The first pair of that name counts.
HttpQueryResult HttpQueryValue(const char* data, HttpSpan query, const char* name, char* out,
                               std::size_t size);

// The reason phrase of a status: "Not Found" for 404.
const char* HttpReasonPhrase(HttpStatus status);

}  // namespace gantrel
