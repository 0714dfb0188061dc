// Fuzzes the request head reader with arbitrary bytes. Whatever comes, it reads nothing
// past the bytes it is given or past its limit, and its answer holds together: a whole
// head ends in its empty line within the limit, its spans lie inside the head, every
// beginning of that head only waits for more, and bytes after it change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "web/http_request.h"

namespace {

using namespace gantrel;

constexpr std::size_t kLimit = 4096;

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckSpan(HttpSpan span, std::uint32_t head_length) {
  Check(span.offset <= head_length && span.length <= head_length - span.offset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size, so that a read past it is caught.
  std::unique_ptr<char[]> bytes(new char[size]);
  std::memcpy(bytes.get(), data, size);
  HttpRequest request;
  const HttpParse parse = ParseHttpRequest(bytes.get(), size, kLimit, &request);
  if (parse.state == HttpRefused) Check(parse.status >= HttpBadRequest);
  if (parse.state == HttpIncomplete) Check(size < kLimit);
  if (parse.state != HttpComplete) return 0;

  const std::uint32_t head = request.head_length;
  Check(head >= 4 && head <= size && head <= kLimit);
  Check(std::memcmp(bytes.get() + head - 4, "\r\n\r\n", 4) == 0);
  Check(request.method == HttpGet || request.method == HttpHead);
  CheckSpan(request.path, head);
  if (request.has_query) CheckSpan(request.query, head);
  if (request.has_host) CheckSpan(request.host, head);
  if (request.minor_version == 1) Check(request.has_host);

  // Every cut of the head short of its end waits: a request is never refused for what
  // its client has not sent yet.
  const std::size_t cuts[] = {0, 1, head / 3, head / 2, head - 2, head - 1};
  for (std::size_t cut : cuts) {
    if (cut >= head) continue;
    HttpRequest partial;
    Check(ParseHttpRequest(bytes.get(), cut, kLimit, &partial).state == HttpIncomplete);
  }
  // The head alone reads as the head with what followed it.
  HttpRequest alone;
  const HttpParse again = ParseHttpRequest(bytes.get(), head, kLimit, &alone);
  Check(again.state == HttpComplete && alone.head_length == head &&
        alone.path.offset == request.path.offset && alone.path.length == request.path.length);

  if (request.has_query) {
    char value[16];
    HttpQueryValue(bytes.get(), request.query, "airport", value, sizeof value);
    HttpQueryValue(bytes.get(), request.query, "a", value, 1);
  }
  return 0;
}
