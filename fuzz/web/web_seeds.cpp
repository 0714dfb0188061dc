// Writes the seeds of the two web fuzzers into the folders given: request heads of the
// forms a browser and other clients send, and runs of the event loop's fuzzer in which
// clients come, send such heads whole and in pieces, and take their answers.
#include <fstream>
#include <iostream>
#include <string>

namespace {

bool Write(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

const char* const kRequests[] = {
    ("GET / HTTP/1.1\r\nHost: 127.0.0.1:8204\r\nUser-Agent: Mozilla/5.0\r\nAccept: text/html\r\n"
     "Accept-Language: en\r\nConnection: keep-alive\r\n\r\n"),
    "GET /board.json?airport=EDDF HTTP/1.1\r\nHost: localhost:8204\r\nAccept: */*\r\n\r\n",
    "HEAD /display.css HTTP/1.0\r\n\r\n",
    "GET http://127.0.0.1:8204/board.json?x=1&airport=%45GLL HTTP/1.1\r\nHost: a\r\n\r\n",
    "\r\nGET /display.js HTTP/1.1\r\nHost: [::1]:8204\r\nContent-Length: 0\r\nExpect: 100-continue\r\n\r\n",
    "POST /board.json HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: web_seeds REQUEST_FOLDER SERVER_FOLDER\n";
    return 2;
  }
  bool written = true;
  int n = 0;
  for (const char* request : kRequests)
    written = Write(argv[1], "request-" + std::to_string(n++), request) && written;

  // connect; client 0 sends a piece; poll a few times with steps of 20 ms.
  const std::string poll = std::string("\x09\x00\x00\x14", 4);
  std::string run;
  for (int piece = 0; piece < 7; ++piece) {
    run += std::string("\x00\x00", 2);
    run += std::string("\x02", 1) + static_cast<char>(piece) + static_cast<char>(piece);
    run += poll + poll;
  }
  run += std::string("\x03\x00", 2) + poll + poll + poll;
  written = Write(argv[2], "server-pieces", run) && written;
  std::string slow =
      std::string("\x00\x00", 2) + std::string("\x05\x00\x00\x00\x10", 5) + std::string("\x02\x00\x01", 3);
  for (int i = 0; i < 40; ++i) slow += std::string("\x09\x00\x03\xE8", 4);
  written = Write(argv[2], "server-slow", slow) && written;
  return written ? 0 : 1;
}
