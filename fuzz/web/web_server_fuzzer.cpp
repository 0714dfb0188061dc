// Fuzzes the browser display's whole event loop over a network of the fuzzer's own: the
// input connects clients, has them send arbitrary bytes in arbitrary pieces, hang up,
// break, take their answers slowly or not at all, moves the clock, makes the system's
// readiness calls fail, and changes the board the server is given. Whatever happens the
// server holds no more connections than it has, sends each client nothing but whole
// answers' bytes in order, keeps the count of senders of each JSON room right, and
// closes every socket when it stops.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/standin_os.h"
#include "tests/support/fake_sockets.h"
#include "web/web_server.h"

namespace {

using namespace gantrel;
using testing::Client;
using testing::g_fake_network;

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
  bool more() const { return at < size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::uint16_t Short() { return static_cast<std::uint16_t>(Byte() << 8 | Byte()); }
};

WebBoard* g_fuzz_board = nullptr;
bool g_fuzz_board_ready = true;

void RequestBoard(const char*, std::uint64_t) {}
const WebBoard* CurrentBoard(const char*) { return g_fuzz_board_ready ? g_fuzz_board : nullptr; }

const char* const kPieces[] = {
    "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n",
    "GET /board.json?airport=EDDF HTTP/1.1\r\nHost: 127.0.0.1:8204\r\n\r\n",
    "HEAD /display.js HTTP/1.0\r\n\r\n",
    "GET /board.json HTTP/1.1\r\n",
    "Host: localhost\r\n",
    "\r\n",
    "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789",
};

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckServer() {
  std::size_t held = 0;
  std::uint32_t senders[kWebJsonRooms] = {};
  for (const WebConnection& connection : g_web_server.connections) {
    if (connection.state == ConnectionFree) continue;
    ++held;
    Check(connection.received <= kWebRequestLimit);
    Check(connection.head_sent <= connection.head_length && connection.head_length <= kWebHeadSize);
    Check(connection.body_sent <= connection.body_length);
    if (connection.json_room >= 0) {
      Check(connection.json_room < static_cast<std::int32_t>(kWebJsonRooms));
      ++senders[connection.json_room];
    }
  }
  Check(held <= kWebConnectionCapacity);
  for (std::size_t i = 0; i < kWebJsonRooms; ++i) Check(senders[i] == g_web_server.json_rooms[i].senders);
  // Every client hears answers from their first byte on: a status line starts them.
  static const std::string kStatusStart = "HTTP/1.1 ";
  for (const testing::FakeClient& client : g_fake_network.clients) {
    const std::size_t n =
        client.from_server.size() < kStatusStart.size() ? client.from_server.size() : kStatusStart.size();
    Check(client.from_server.compare(0, n, kStatusStart, 0, n) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<WebBoard> board(new WebBoard{});
  g_fuzz_board = board.get();
  std::memset(g_fuzz_board, 0, sizeof *g_fuzz_board);
  g_fuzz_board->valid = true;
  g_fuzz_board_ready = true;
  standin::Reset();
  testing::InstallFakeSockets();
  g_web_board_calls = WebBoardCalls{RequestBoard, CurrentBoard};
  char reason[kSocketReasonSize];
  if (!StartWebServer(WebSettings{true, kLoopbackAddress, kDefaultWebPort}, reason, sizeof reason))
    std::abort();

  Input input{data, size, 0};
  std::uint64_t now_ms = 1;
  std::size_t steps = 0;
  while (input.more() && steps++ < 4096) {
    const std::uint8_t op = input.Byte();
    const std::size_t clients = g_fake_network.clients.size();
    const std::size_t which = clients ? input.Byte() % clients : 0;
    switch (op % 10) {
      case 0:
        if (clients < 200) testing::ConnectFakeClient();
        break;
      case 1:
        if (clients) {
          const std::size_t length = input.Byte();
          for (std::size_t i = 0; i < length && input.more(); ++i)
            Client(which).to_server += static_cast<char>(input.Byte());
        }
        break;
      case 2:
        if (clients) Client(which).to_server += kPieces[input.Byte() % (sizeof kPieces / sizeof kPieces[0])];
        break;
      case 3:
        if (clients) Client(which).hung_up = true;
        break;
      case 4:
        if (clients) Client(which).reset = input.Byte() & 1;
        break;
      case 5:
        if (clients) Client(which).take = input.Byte() & 1 ? testing::kFakeTakesAll : input.Short();
        break;
      case 6:
        g_fuzz_board->serial += 1;
        g_fuzz_board->departure_count = input.Byte() % (MAX_ROWS + 1);
        g_fuzz_board->arrival_count = input.Byte() % (MAX_ROWS + 1);
        g_fuzz_board_ready = input.Byte() % 4 != 0;
        break;
      case 7:
        g_fake_network.poll_fails = input.Byte() % 8 == 0;
        break;
      default:
        now_ms += input.Short();
        PollWebServer(now_ms);
        CheckServer();
        break;
    }
  }
  for (int i = 0; i < 3; ++i) {
    now_ms += kWebPollPeriodMs;
    PollWebServer(now_ms);
    CheckServer();
  }
  StopWebServer();
  for (const testing::FakeClient& client : g_fake_network.clients) Check(!client.accepted || client.closed);
  Check(!g_fake_network.listening);
  Check(g_fake_network.counts.starts == g_fake_network.counts.stops);
  testing::RestoreSockets();
  g_web_board_calls = kWebBoardDefaultCalls;
  standin::Reset();
  return 0;
}
