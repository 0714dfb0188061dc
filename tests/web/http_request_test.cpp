// The request head reader: what it takes, what it refuses and with which status, and
// that it waits for more bytes exactly while the head could still become a request.
#include "web/http_request.h"

#include <gtest/gtest.h>

#include <string>

namespace gantrel {
namespace {

// A span is an offset and a length into the parsed bytes, not a copy, so it has to be read against
// the same data that was given to the parser.
std::string Text(const std::string& data, HttpSpan span) { return data.substr(span.offset, span.length); }

// A literal's bytes, the NULs inside it included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the NUL the compiler adds at the end, so that one is left off. Building the string
  // from the pointer alone would stop at the first NUL inside the literal and lose the very byte a
  // case is about.
  return std::string(literal, N - 1);
}

// What a complete parse should report. The texts are compared with the spans cut out of head, so
// they are the bytes as sent, with no unescaping.
struct TakenCase {
  const char* name;
  std::string head;
  HttpMethod method;
  int minor_version;
  const char* path;
  const char* query;  // null for none
  const char* host;   // null for none
};

TEST(HttpRequestTest, TakesTheRequestsItCanAnswer) {
  // Some results differ from what was sent: HTTP/1.7 is reported as minor version 1, a host in an
  // absolute target wins over the Host field ("other" is ignored), and an absolute target without
  // a path gives an empty path, not "/". A caller that looks up paths has to handle that empty
  // one.
  const TakenCase cases[] = {
      {"a browser's GET", "GET / HTTP/1.1\r\nHost: 127.0.0.1:8204\r\nUser-Agent: x\r\nAccept: */*\r\n\r\n",
       HttpGet, 1, "/", nullptr, "127.0.0.1:8204"},
      {"HEAD with a query", "HEAD /board.json?airport=EDDF HTTP/1.1\r\nHost: localhost\r\n\r\n", HttpHead, 1,
       "/board.json", "airport=EDDF", "localhost"},
      {"HTTP/1.0 without a host", "GET /display.js HTTP/1.0\r\n\r\n", HttpGet, 0, "/display.js", nullptr,
       nullptr},
      {"a later 1.x is answered as 1.1", "GET / HTTP/1.7\r\nHost: a\r\n\r\n", HttpGet, 1, "/", nullptr, "a"},
      {"an empty query", "GET /board.json? HTTP/1.1\r\nHost: a\r\n\r\n", HttpGet, 1, "/board.json", "", "a"},
      {"empty lines before the request", "\r\n\r\nGET / HTTP/1.1\r\nHost: a\r\n\r\n", HttpGet, 1, "/",
       nullptr, "a"},
      {"blanks around a value are not part of it", "GET / HTTP/1.1\r\nHost: \t a.b  \t\r\n\r\n", HttpGet, 1,
       "/", nullptr, "a.b"},
      {"field names in any case", "GET / HTTP/1.1\r\nhOsT: a\r\nCONTENT-LENGTH: 0\r\n\r\n", HttpGet, 1, "/",
       nullptr, "a"},
      {"the absolute form names the host itself",
       "GET http://127.0.0.1:8204/board.json?x=1 HTTP/1.1\r\nHost: other\r\n\r\n", HttpGet, 1, "/board.json",
       "x=1", "127.0.0.1:8204"},
      {"the absolute form without a path", "GET HTTP://localhost HTTP/1.1\r\nHost: localhost\r\n\r\n",
       HttpGet, 1, "", nullptr, "localhost"},
      {"an IPv6 literal host", "GET / HTTP/1.1\r\nHost: [::1]:8204\r\n\r\n", HttpGet, 1, "/", nullptr,
       "[::1]:8204"},
      {"percent escapes are left as they are", "GET /a%20b HTTP/1.1\r\nHost: a\r\n\r\n", HttpGet, 1, "/a%20b",
       nullptr, "a"},
      {"bytes above 0x7F in a field value", "GET / HTTP/1.1\r\nHost: a\r\nX-Name: Z\xC3\xBCrich\r\n\r\n",
       HttpGet, 1, "/", nullptr, "a"},
      {"Expect: 100-continue without a body", "GET / HTTP/1.1\r\nHost: a\r\nExpect: 100-Continue\r\n\r\n",
       HttpGet, 1, "/", nullptr, "a"},
  };
  for (const TakenCase& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request;
    const HttpParse parse = ParseHttpRequest(c.head.data(), c.head.size(), 4096, &request);
    // The spans mean something only after a complete parse, so a failure here ends the test before
    // they are read.
    ASSERT_EQ(parse.state, HttpComplete) << "status " << parse.status;
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.minor_version, c.minor_version);
    EXPECT_EQ(Text(c.head, request.path), c.path);
    // An empty query and no query both have zero length; only has_query tells "/board.json?" from
    // "/board.json".
    EXPECT_EQ(request.has_query, c.query != nullptr);
    if (c.query) {
      EXPECT_EQ(Text(c.head, request.query), c.query);
    }
    EXPECT_EQ(request.has_host, c.host != nullptr);
    if (c.host) {
      EXPECT_EQ(Text(c.head, request.host), c.host);
    }
    // Empty lines before the request count towards the head: for "\r\n\r\nGET ..." the length
    // includes those four bytes, so skipping head_length bytes lands right behind the head.
    EXPECT_EQ(request.head_length, c.head.size());
  }
}

// Bytes after the head (a second request, a body) are no part of it.
TEST(HttpRequestTest, TheHeadEndsAtItsEmptyLine) {
  const std::string data = "GET / HTTP/1.1\r\nHost: a\r\n\r\nGET /x HTTP/1.1\r\n";
  HttpRequest request;
  ASSERT_EQ(ParseHttpRequest(data.data(), data.size(), 4096, &request).state, HttpComplete);
  // The first head takes 27 bytes: 16 for the request line, 9 for the Host line and 2 for the
  // empty line. The search finds the second request, since the first has a blank after its slash.
  EXPECT_EQ(request.head_length, data.find("GET /x"));
}

// Shared by the two refusal tests. The head is a std::string because some cases hold NULs and
// others are built to a length.
struct RefusedCase {
  const char* name;
  std::string head;
  HttpStatus status;
};

TEST(HttpRequestTest, RefusesWhatItCannotAnswerWithTheStatusThatFits) {
  // The order of the checks shows in the statuses. The method is judged before the target and the
  // body: OPTIONS * and a POST with a length get HttpMethodNotAllowed, while GET * is a bad
  // request. A method that is known but not served differs from an unknown one, which gets
  // HttpNotImplemented. A well-formed version outside 1.x is unsupported, a malformed one is a bad
  // request. Transfer-Encoding alone is not implemented, but together with Content-Length it is a
  // bad request, as the two disagree on where the body ends.
  const RefusedCase cases[] = {
      {"a method it does not serve", "POST /board.json HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\n",
       HttpMethodNotAllowed},
      {"OPTIONS *", "OPTIONS * HTTP/1.1\r\nHost: a\r\n\r\n", HttpMethodNotAllowed},
      {"CONNECT to an authority", "CONNECT example.com:443 HTTP/1.1\r\nHost: example.com\r\n\r\n",
       HttpMethodNotAllowed},
      {"a method nobody knows", "BREW /pot HTTP/1.1\r\nHost: a\r\n\r\n", HttpNotImplemented},
      {"methods are case-sensitive", "get / HTTP/1.1\r\nHost: a\r\n\r\n", HttpNotImplemented},
      {"a method longer than any", "AVERYLONGMETHODNAME / HTTP/1.1\r\n", HttpNotImplemented},
      {"HTTP/2 as text", "GET / HTTP/2.0\r\nHost: a\r\n\r\n", HttpVersionNotSupported},
      {"HTTP/0.9", "GET / HTTP/0.9\r\nHost: a\r\n\r\n", HttpVersionNotSupported},
      {"no version", "GET /\r\n\r\n", HttpBadRequest},
      {"a version in lower case", "GET / http/1.1\r\nHost: a\r\n\r\n", HttpBadRequest},
      {"two blanks in the request line", "GET  / HTTP/1.1\r\nHost: a\r\n\r\n", HttpBadRequest},
      {"a blank before the line end", "GET / HTTP/1.1 \r\nHost: a\r\n\r\n", HttpBadRequest},
      {"a bare LF ending the request line", "GET / HTTP/1.1\nHost: a\r\n\r\n", HttpBadRequest},
      {"a bare LF ending a field", "GET / HTTP/1.1\r\nHost: a\n\r\n", HttpBadRequest},
      {"a bare CR in a field", "GET / HTTP/1.1\r\nHost: a\rb\r\n\r\n", HttpBadRequest},
      {"a NUL in a field value", Bytes("GET / HTTP/1.1\r\nHost: a\r\nX: a\0b\r\n\r\n"),
       HttpBadRequest},
      {"a NUL in the target", Bytes("GET /\0 HTTP/1.1\r\nHost: a\r\n\r\n"), HttpBadRequest},
      {"a fragment in the target", "GET /#top HTTP/1.1\r\nHost: a\r\n\r\n", HttpBadRequest},
      {"a byte above 0x7F in the target", "GET /\xC3\xA4 HTTP/1.1\r\nHost: a\r\n\r\n", HttpBadRequest},
      {"a broken percent escape", "GET /a%2x HTTP/1.1\r\nHost: a\r\n\r\n", HttpBadRequest},
      {"a target of another form", "GET board.json HTTP/1.1\r\nHost: a\r\n\r\n", HttpBadRequest},
      {"the asterisk form for GET", "GET * HTTP/1.1\r\nHost: a\r\n\r\n", HttpBadRequest},
      {"a blank before the colon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", HttpBadRequest},
      {"a folded field", "GET / HTTP/1.1\r\nHost: a\r\nX-A: b\r\n c\r\n\r\n", HttpBadRequest},
      {"a blank before the first field", "GET / HTTP/1.1\r\n Host: a\r\n\r\n", HttpBadRequest},
      {"a field without a colon", "GET / HTTP/1.1\r\nHost a\r\n\r\n", HttpBadRequest},
      {"an HTTP/1.1 request without a host", "GET / HTTP/1.1\r\nAccept: */*\r\n\r\n", HttpBadRequest},
      {"two hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", HttpBadRequest},
      {"an empty host", "GET / HTTP/1.1\r\nHost: \r\n\r\n", HttpBadRequest},
      {"a host with a path", "GET / HTTP/1.1\r\nHost: a/b\r\n\r\n", HttpBadRequest},
      {"a host with a port that is no number", "GET / HTTP/1.1\r\nHost: a:80x\r\n\r\n", HttpBadRequest},
      {"a body", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello", HttpContentTooLarge},
      {"a length that is no number", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: -1\r\n\r\n",
       HttpBadRequest},
      {"lengths that disagree", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nContent-Length: 1\r\n\r\n",
       HttpBadRequest},
      {"a coded body", "GET / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n", HttpNotImplemented},
      {"a coded body with a length",
       "GET / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\nContent-Length: 0\r\n\r\n",
       HttpBadRequest},
      {"an expectation it cannot meet", "GET / HTTP/1.1\r\nHost: a\r\nExpect: gold\r\n\r\n",
       HttpExpectationFailed},
      {"a TLS hello on the plain port", Bytes("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03"),
       HttpBadRequest},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request;
    // The limit is far above the size of these heads, so each refusal comes from the content and
    // not from the size.
    const HttpParse parse = ParseHttpRequest(c.head.data(), c.head.size(), 4096, &request);
    EXPECT_EQ(parse.state, HttpRefused);
    EXPECT_EQ(parse.status, c.status);
  }
}

// Gives complete field lines with distinct names, "X-0: y", "X-1: y" and so on, without the empty
// line that ends a head; the caller adds that.
std::string Fields(std::size_t count) {
  std::string fields;
  for (std::size_t i = 0; i < count; ++i) fields += "X-" + std::to_string(i) + ": y\r\n";
  return fields;
}

TEST(HttpRequestTest, RefusesWhatIsTooLarge) {
  // The status tells which part was being read when the room ran out: the target, the fields, or
  // still the method. The slash makes the first target one byte longer than kHttpTargetLimit, and
  // the Host line makes the field count one more than kHttpFieldLimit.
  const RefusedCase cases[] = {
      {"a target longer than the target limit",
       "GET /" + std::string(kHttpTargetLimit, 'a') + " HTTP/1.1\r\n", HttpUriTooLong},
      {"a head that reaches the limit within its target", "GET /" + std::string(300, 'a'), HttpUriTooLong},
      {"a head that reaches the limit within its fields",
       "GET / HTTP/1.1\r\nHost: a\r\nCookie: " + std::string(300, 'c'), HttpHeaderFieldsTooLarge},
      {"more fields than the field limit", "GET / HTTP/1.1\r\nHost: a\r\n" + Fields(kHttpFieldLimit) + "\r\n",
       HttpHeaderFieldsTooLarge},
      {"a method that reaches the limit", std::string(300, 'G'), HttpNotImplemented},
      {"empty lines up to the limit",
       [] {
         // 150 empty lines make 300 bytes. Skipped lines use up the limit too, so a client can't
         // send them for ever; with no method read yet, the status is the same as for an endless
         // method.
         std::string lines;
         while (lines.size() < 300) lines += "\r\n";
         return lines;
       }(),
       HttpNotImplemented},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request;
    // Heads of a little over 300 bytes get a limit of 256 and so run into it partway. One longer
    // than 3000 bytes gets 4096.
    const std::size_t limit = c.head.size() > 3000 ? 4096 : 256;
    const HttpParse parse = ParseHttpRequest(c.head.data(), c.head.size(), limit, &request);
    EXPECT_EQ(parse.state, HttpRefused);
    EXPECT_EQ(parse.status, c.status);
  }
  // A head of exactly the limit is still taken.
  const std::string head = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";
  HttpRequest request;
  // The limit is inclusive: 27 bytes with a limit of 27 are complete.
  EXPECT_EQ(ParseHttpRequest(head.data(), head.size(), head.size(), &request).state, HttpComplete);
}

// Every beginning of a request that can still grow into one waits for more; every one
// that cannot is refused at once, without waiting for the client to say more.
TEST(HttpRequestTest, WaitsExactlyWhileTheHeadCanStillBecomeARequest) {
  const std::string whole[] = {
      "GET /board.json?airport=EDDF HTTP/1.1\r\nHost: 127.0.0.1:8204\r\nAccept: */*\r\n\r\n",
      "\r\nHEAD / HTTP/1.0\r\n\r\n",
      "GET http://localhost/ HTTP/1.1\r\nHost: localhost\r\n\r\n",
  };
  for (const std::string& head : whole) {
    // Starts with no bytes at all and ends with only the last LF absent, so it also cuts between a
    // CR and its LF, where a CR at the end of the data must not be taken for a bare one.
    for (std::size_t cut = 0; cut < head.size(); ++cut) {
      SCOPED_TRACE(head.substr(0, cut));
      HttpRequest request;
      EXPECT_EQ(ParseHttpRequest(head.data(), cut, 4096, &request).state, HttpIncomplete);
    }
  }
  // Each fails at a byte that nothing later can mend: 0x16 can't begin a method, a control
  // character can't be in a target, a tab can't be in a method, a blank can't come before the
  // colon of a field name, and "HTTPS" has an S where the slash of "HTTP/" belongs.
  const std::string early[] = {"\x16\x03", "GET /\x01", "G\tT", "GET / HTTP/1.1\r\nHost a", "GET / HTTPS"};
  for (const std::string& start : early) {
    SCOPED_TRACE(start);
    HttpRequest request;
    EXPECT_EQ(ParseHttpRequest(start.data(), start.size(), 4096, &request).state, HttpRefused);
  }
}

// The value is compared only when the result is HttpQueryFound; for the other results it is just a
// placeholder.
struct QueryCase {
  const char* name;
  const char* query;
  HttpQueryResult result;
  const char* value;
};

TEST(HttpRequestTest, FindsAQueryValue) {
  // Names match whole, so neither "airports" nor "port" is taken for "airport", and the first
  // match wins. Escapes are decoded here, unlike in the path: %45%44dF gives "EDdF", with the case
  // kept. An escaped NUL is bad because it would end the C string early, and a value too long for
  // the room is refused rather than cut.
  const QueryCase cases[] = {
      {"alone", "airport=EDDF", HttpQueryFound, "EDDF"},
      {"among others", "a=1&airport=egll&b=2", HttpQueryFound, "egll"},
      {"the first of two", "airport=EDDF&airport=EGLL", HttpQueryFound, "EDDF"},
      {"escaped", "airport=%45%44dF", HttpQueryFound, "EDdF"},
      {"a plus for a blank", "airport=a+b", HttpQueryFound, "a b"},
      {"empty", "airport=", HttpQueryFound, ""},
      {"absent", "airports=EDDF&port=1", HttpQueryAbsent, ""},
      {"a name without a value", "airport", HttpQueryAbsent, ""},
      {"an empty query", "", HttpQueryAbsent, ""},
      {"a broken escape", "airport=%4", HttpQueryBad, ""},
      {"an escaped NUL", "airport=%00", HttpQueryBad, ""},
      {"longer than the room", "airport=ABCDEFGHIJKLMNOPQRSTUVWXYZ", HttpQueryBad, ""},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = c.query;
    // Filled beforehand so that the empty value of "airport=" has to be written by the call: if it
    // left the buffer alone, the comparison would see "unchanged". The 16 bytes include the
    // terminator.
    char value[16] = "unchanged";
    EXPECT_EQ(HttpQueryValue(data.data(), HttpSpan{0, static_cast<std::uint32_t>(data.size())}, "airport",
                             value, sizeof value),
              c.result);
    if (c.result == HttpQueryFound) {
      EXPECT_STREQ(value, c.value);
    }
  }
}

}  // namespace
}  // namespace gantrel
