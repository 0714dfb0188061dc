// The browser display's server on the computer's real loopback sockets: a client of the
// system's own gets its answer whole, the server's polls allocate nothing, a port that
// another program holds is refused with its reason, and the stand-in system has no
// network until its host turns it on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/standin_os.h"
#include "tests/support/allocation_counter.h"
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

TEST_F(WebLoopbackTest, APortAnotherProgramHoldsIsRefusedWithItsReason) {
  StopWebServer();
  const int other = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(other, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
  ASSERT_EQ(::listen(other, 1), 0);
  socklen_t size = sizeof where;
  ASSERT_EQ(::getsockname(other, reinterpret_cast<sockaddr*>(&where), &size), 0);

  char reason[kSocketReasonSize] = {};
  EXPECT_FALSE(
      StartWebServer(WebSettings{true, kLoopbackAddress, ntohs(where.sin_port)}, reason, sizeof reason));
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
