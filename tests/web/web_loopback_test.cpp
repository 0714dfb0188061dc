// The browser display's server on the computer's real loopback sockets: a client of the
// system's own gets its answer whole, the server's polls allocate nothing, on its own
// thread it serves boards while the simulator's thread makes no socket call and is gone
// at the stop, a port that another program holds is refused with its reason, and the
// stand-in system has no network until its host turns it on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/standin_os.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/loopback_port.h"
#include "web/web_routes.h"
#include "web/web_server.h"

namespace gantrel {
namespace {

class LoopbackClient {
 public:
  explicit LoopbackClient(std::uint16_t port) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(socket_, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
  }
  ~LoopbackClient() { Close(); }
  bool connected() const { return connected_; }
  void Send(const std::string& bytes) { ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // What has come so far; false once the server has closed.
  bool Take(std::string* into) {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) {
        into->append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      return got < 0;
    }
  }
  void Close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
  }

 private:
  int socket_ = -1;
  bool connected_ = false;
};

class WebLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    standin::SetNetworkEnabled(true);
    char reason[kSocketReasonSize] = {};
    ASSERT_TRUE(StartWebServer(WebSettings{true, kLoopbackAddress, 0}, reason, sizeof reason)) << reason;
    ASSERT_NE(g_web_server.port, 0);
  }
  void TearDown() override {
    StopWebServer();
    // A test may have put calls of its own in place.
    g_platform_calls = kPlatformDefaultCalls;
    g_web_board_calls = kWebBoardDefaultCalls;
    standin::SetNetworkEnabled(false);
    standin::Reset();
  }

  // Polls the server until the client has the whole answer or the polls run out.
  std::string Answer(LoopbackClient* client, std::size_t expected_length) {
    std::string answer;
    for (int i = 0; i < 500 && answer.size() < expected_length; ++i) {
      PollWebServer(now_ms_ += kWebPollPeriodMs);
      client->Take(&answer);
      if (answer.size() < expected_length) usleep(1000);
    }
    return answer;
  }

  std::uint64_t now_ms_ = 1000;
};

TEST_F(WebLoopbackTest, AClientOfTheSystemGetsItsAnswerWholeAndClosesFirst) {
  const WebFile& page = kWebFiles[0];
  LoopbackClient client(g_web_server.port);
  ASSERT_TRUE(client.connected());
  client.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  const std::string head_end = "\r\n\r\n";
  std::string answer = Answer(&client, page.length + 1);
  const std::size_t body_start = answer.find(head_end);
  ASSERT_NE(body_start, std::string::npos) << answer;
  answer = Answer(&client, 0) + answer;
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_EQ(answer.substr(body_start + head_end.size()), std::string(page.body, page.length));

  // The connection lingers for the client to close, then the server lets go of it.
  EXPECT_EQ(g_web_server.connections[0].state, ConnectionLingering);
  client.Close();
  for (int i = 0; i < 50 && g_web_server.connections[0].state != ConnectionFree; ++i) {
    PollWebServer(now_ms_ += kWebPollPeriodMs);
    usleep(1000);
  }
  EXPECT_EQ(g_web_server.connections[0].state, ConnectionFree);
  EXPECT_EQ(g_web_server.counts.answered, 1u);
}

TEST_F(WebLoopbackTest, ItsPollsAllocateNothing) {
  LoopbackClient first(g_web_server.port);
  LoopbackClient second(g_web_server.port);
  ASSERT_TRUE(first.connected() && second.connected());
  std::string answers[2];
  const std::string requests[2] = {"GET /display.js HTTP/1.1\r\nHost: localhost\r\n\r\n",
                                   "GET /nowhere HTTP/1.1\r\nHost: localhost\r\n\r\n"};
  testing::AllocationWatch watch;
  first.Send(requests[0]);
  second.Send(requests[1]);
  for (int i = 0; i < 200; ++i) {
    PollWebServer(now_ms_ += kWebPollPeriodMs);
    usleep(500);
  }
  EXPECT_EQ(watch.allocations(), 0u);
  first.Take(&answers[0]);
  second.Take(&answers[1]);
  EXPECT_EQ(answers[0].rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_EQ(answers[1].rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
}

// The simulator's thread, for the calls below: the test's own.
std::thread::id g_simulator_thread;
std::atomic<int> g_socket_calls_on_simulator{0};
std::atomic<int> g_board_calls_off_simulator{0};
std::unique_ptr<WebBoard> g_served_board;

void Count() {
  if (std::this_thread::get_id() == g_simulator_thread) ++g_socket_calls_on_simulator;
}
SocketHandle CountedAccept(SocketHandle listener) {
  Count();
  return kPlatformDefaultCalls.accept_socket(listener);
}
std::intptr_t CountedReceive(SocketHandle socket, void* out, std::size_t size) {
  Count();
  return kPlatformDefaultCalls.receive_socket(socket, out, size);
}
std::intptr_t CountedSend(SocketHandle socket, const void* data, std::size_t size) {
  Count();
  return kPlatformDefaultCalls.send_socket(socket, data, size);
}
int CountedPoll(SocketPoll* entries, std::size_t count) {
  Count();
  return kPlatformDefaultCalls.poll_sockets(entries, count);
}
int CountedWait(SocketPoll* entries, std::size_t count, std::uint32_t wait_ms) {
  Count();
  return kPlatformDefaultCalls.wait_sockets(entries, count, wait_ms);
}
void SimulatorRequest(const char*, std::uint64_t) {
  if (std::this_thread::get_id() != g_simulator_thread) ++g_board_calls_off_simulator;
}
const WebBoard* SimulatorCurrent(const char*) {
  if (std::this_thread::get_id() != g_simulator_thread) ++g_board_calls_off_simulator;
  return g_served_board.get();
}

TEST_F(WebLoopbackTest, OnItsOwnThreadItServesBoardsWhileTheSimulatorsThreadOnlyRelaysThem) {
  g_simulator_thread = std::this_thread::get_id();
  g_socket_calls_on_simulator = 0;
  g_board_calls_off_simulator = 0;
  g_served_board = std::make_unique<WebBoard>();
  g_served_board->serial = 1;
  g_served_board->valid = true;
  std::memcpy(g_served_board->airport.icao, "EDDF", 4);
  g_web_board_calls = WebBoardCalls{SimulatorRequest, SimulatorCurrent};
  g_platform_calls.accept_socket = CountedAccept;
  g_platform_calls.receive_socket = CountedReceive;
  g_platform_calls.send_socket = CountedSend;
  g_platform_calls.poll_sockets = CountedPoll;
  g_platform_calls.wait_sockets = CountedWait;

  ASSERT_TRUE(StartWebServerThread());
  EXPECT_EQ(standin::ServiceCount(), 1u);
  LoopbackClient client(g_web_server.port);
  ASSERT_TRUE(client.connected());
  client.Send("GET /board.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  // The simulator's thread does what its display timer does, and nothing else.
  std::string answer;
  for (int i = 0; i < 1000 && answer.find("\r\n\r\n") == std::string::npos; ++i) {
    WebPollTimerProc(nullptr, 0, g_web_server.timer, 0);
    client.Take(&answer);
    usleep(2000);
  }
  for (int i = 0; i < 200 && answer.find("\"icao\":\"EDDF\"") == std::string::npos; ++i) {
    client.Take(&answer);
    usleep(2000);
  }
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\nContent-Type: application/json", 0), 0u) << answer;
  EXPECT_NE(answer.find("\"icao\":\"EDDF\""), std::string::npos) << answer;
  EXPECT_EQ(g_socket_calls_on_simulator.load(), 0) << "a socket call on the simulator's thread";
  EXPECT_EQ(g_board_calls_off_simulator.load(), 0) << "the board's work called from the server's thread";

  // The stop ends the thread before anything of the server goes; the port is closed.
  const std::uint16_t port = g_web_server.port;
  StopWebServer();
  EXPECT_EQ(standin::ServiceCount(), 0u);
  EXPECT_FALSE(LoopbackClient(port).connected());
  g_served_board.reset();
}

TEST_F(WebLoopbackTest, APortAnotherProgramHoldsIsRefusedWithItsReason) {
  StopWebServer();
  std::uint16_t port = 0;
  const int other = testing::ListenOnLoopback(&port);
  ASSERT_GE(other, 0);

  char reason[kSocketReasonSize] = {};
  EXPECT_FALSE(StartWebServer(WebSettings{true, kLoopbackAddress, port}, reason, sizeof reason));
  EXPECT_STREQ(reason, "cannot bind: the port is in use by another program");
  EXPECT_FALSE(g_web_server.open);
  ::close(other);

  // 192.0.2.1, an address set aside for documentation that no computer has.
  EXPECT_FALSE(StartWebServer(WebSettings{true, 0xC0000201, 0}, reason, sizeof reason));
  EXPECT_STREQ(reason, "cannot bind: the address is not one of this computer's");
}

TEST_F(WebLoopbackTest, TheStandInSystemHasNoNetworkUntilItsHostTurnsItOn) {
  StopWebServer();
  standin::SetNetworkEnabled(false);
  char reason[kSocketReasonSize] = {};
  EXPECT_FALSE(StartWebServer(WebSettings{true, kLoopbackAddress, 0}, reason, sizeof reason));
  EXPECT_STREQ(reason, "the stand-in system has no network: its host has not turned it on");
}

}  // namespace
}  // namespace gantrel
