// The browser display's server over a network of the test's own: what it answers, that
// it answers a client whatever way its bytes come, that it holds every poll to its
// bounds, and that it lets go of clients that are too slow or too many.
#include "web/web_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/standin_os.h"
#include "tests/support/fake_sockets.h"
#include "web/web_routes.h"

namespace gantrel {
namespace {

using testing::Client;
using testing::ConnectFakeClient;
using testing::g_fake_network;

constexpr std::uint64_t kStepMs = kWebPollPeriodMs;

// The boards the server is handed, by the test.
struct TestBoards {
  std::unique_ptr<WebBoard> board = std::make_unique<WebBoard>();
  bool ready = true;
  std::vector<std::string> requested;
};
TestBoards* g_boards = nullptr;

void RequestBoard(const char* icao, std::uint64_t) { g_boards->requested.emplace_back(icao, kWebIcaoSize); }

const WebBoard* CurrentBoard(const char*) { return g_boards->ready ? g_boards->board.get() : nullptr; }

std::string FileBody(const char* path) {
  for (std::size_t i = 0; i < kWebFileCount; ++i) {
    if (std::strcmp(kWebFiles[i].path, path) == 0) return std::string(kWebFiles[i].body, kWebFiles[i].length);
  }
  return std::string();
}

std::string Head(const char* status, const char* type, std::size_t length, const char* cache,
                 const char* extra = "") {
  return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
         "\r\nContent-Length: " + std::to_string(length) + "\r\nCache-Control: " + cache +
         "\r\nConnection: close\r\nX-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n" +
         extra + "\r\n";
}

const char kPagePolicy[] =
    "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\nX-Frame-Options: "
    "DENY\r\n";

std::string StatusAnswer(const char* status, const char* extra = "") {
  const std::string body = std::string(status) + "\n";
  return Head(status, "text/plain; charset=utf-8", body.size(), "no-store", extra) + body;
}

class WebServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    testing::InstallFakeSockets();
    g_boards = &boards_;
    g_web_board_calls = WebBoardCalls{RequestBoard, CurrentBoard};
    Start(WebSettings{true, kLoopbackAddress, kDefaultWebPort});
  }
  void TearDown() override {
    StopWebServer();
    testing::RestoreSockets();
    g_web_board_calls = kWebBoardDefaultCalls;
    g_boards = nullptr;
    standin::Reset();
  }

  void Start(const WebSettings& settings) {
    StopWebServer();
    char reason[kSocketReasonSize] = {};
    ASSERT_TRUE(StartWebServer(settings, reason, sizeof reason)) << reason;
  }

  void Poll(std::size_t polls = 1) {
    for (std::size_t i = 0; i < polls; ++i) {
      now_ms_ += kStepMs;
      PollWebServer(now_ms_);
    }
  }

  // Polls until the server has closed the client or the polls run out.
  void PollUntilClosed(std::size_t client, std::size_t polls = 200) {
    for (std::size_t i = 0; i < polls && !Client(client).closed; ++i) Poll();
  }

  // What the server answers a client that sends these bytes at once and closes its side
  // once it has the answer.
  std::string Exchange(const std::string& request) {
    const std::size_t client = ConnectFakeClient();
    Client(client).to_server = request;
    const bool head_only = request.rfind("HEAD ", 0) == 0;
    for (int i = 0; i < 100 && !Client(client).closed; ++i) {
      Poll();
      if (Answered(Client(client).from_server, head_only)) Client(client).hung_up = true;
    }
    EXPECT_TRUE(Client(client).closed) << "the server never closed the connection";
    return Client(client).from_server;
  }

  // Whether the bytes hold a whole answer: a head, and as much body as its length says
  // unless it answers a HEAD request.
  static bool Answered(const std::string& bytes, bool head_only = false) {
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    if (head_only) return true;
    const std::size_t at = bytes.find("Content-Length: ");
    if (at == std::string::npos) return false;
    const std::size_t length = std::stoul(bytes.substr(at + 16));
    return bytes.size() >= end + 4 + length;
  }

  // The period of the server's one timer.
  static std::uint32_t PollPeriod() {
    standin::TimerRecord timers[standin::kMaxTimers];
    return standin::ListTimers(timers, standin::kMaxTimers) == 1 ? timers[0].period_ms : 0;
  }

  TestBoards boards_;
  std::uint64_t now_ms_ = 100000;
};

struct AnswerCase {
  const char* name;
  std::string request;
  std::string answer;
};

TEST_F(WebServerTest, AnswersEachRouteAndEverythingElseWithItsStatus) {
  const std::string page = FileBody("/");
  const std::string style = FileBody("/display.css");
  const std::string script = FileBody("/display.js");
  ASSERT_FALSE(page.empty());
  const AnswerCase cases[] = {
      {"the page", "GET / HTTP/1.1\r\nHost: 127.0.0.1:8204\r\n\r\n",
       Head("200 OK", "text/html; charset=utf-8", page.size(), "no-cache", kPagePolicy) + page},
      {"the page's head alone", "HEAD / HTTP/1.1\r\nHost: localhost:8204\r\n\r\n",
       Head("200 OK", "text/html; charset=utf-8", page.size(), "no-cache", kPagePolicy)},
      {"the page with a query", "GET /?airport=EGLL HTTP/1.1\r\nHost: localhost\r\n\r\n",
       Head("200 OK", "text/html; charset=utf-8", page.size(), "no-cache", kPagePolicy) + page},
      {"the style", "GET /display.css HTTP/1.0\r\n\r\n",
       Head("200 OK", "text/css; charset=utf-8", style.size(), "no-cache") + style},
      {"the script", "GET /display.js HTTP/1.1\r\nHost: [::1]:8204\r\n\r\n",
       Head("200 OK", "text/javascript; charset=utf-8", script.size(), "no-cache") + script},
      {"a path it does not have", "GET /favicon.ico HTTP/1.1\r\nHost: localhost\r\n\r\n",
       StatusAnswer("404 Not Found")},
      {"a path it has, escaped", "GET /display%2Ejs HTTP/1.1\r\nHost: localhost\r\n\r\n",
       StatusAnswer("404 Not Found")},
      {"a file path", "GET /../../Gauges/Gantrel.ini HTTP/1.1\r\nHost: localhost\r\n\r\n",
       StatusAnswer("404 Not Found")},
      {"another method", "DELETE /board.json HTTP/1.1\r\nHost: localhost\r\n\r\n",
       StatusAnswer("405 Method Not Allowed", "Allow: GET, HEAD\r\n")},
      {"no request at all", "hello\r\n\r\n", StatusAnswer("400 Bad Request")},
      {"a page of another site pointing its own name at this computer",
       "GET /board.json HTTP/1.1\r\nHost: evil.example:8204\r\n\r\n", StatusAnswer("403 Forbidden")},
      {"an airport that is no code", "GET /board.json?airport=EG%2FL HTTP/1.1\r\nHost: localhost\r\n\r\n",
       StatusAnswer("400 Bad Request")},
      {"an airport code too long", "GET /board.json?airport=EDDFX HTTP/1.1\r\nHost: localhost\r\n\r\n",
       StatusAnswer("400 Bad Request")},
      {"a body", "GET / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 4\r\n\r\nbody",
       StatusAnswer("413 Content Too Large")},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Exchange(c.request), c.answer);
  }
  EXPECT_EQ(g_web_server.counts.answered, std::size(cases));
  EXPECT_EQ(g_web_server.counts.dropped, 0u);
}

// Open to the network, it answers to whatever name the computer is reached by.
TEST_F(WebServerTest, OpenToTheNetworkItAnswersAnyHostName) {
  Start(WebSettings{true, 0, kDefaultWebPort});
  const std::string answer = Exchange("GET /display.css HTTP/1.1\r\nHost: simulator-pc.local:8204\r\n\r\n");
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer.substr(0, 80);
}

TEST_F(WebServerTest, AnswersTheBoardAsJsonFromTheBoardItIsGiven) {
  WebBoard& board = *boards_.board;
  board.valid = true;
  board.serial = 3;
  std::memcpy(board.airport.icao, "EDDF", 4);
  std::unique_ptr<char[]> json(new char[kBoardJsonCapacity]);
  const std::size_t length = WriteBoardJson(board, json.get(), kBoardJsonCapacity);
  const std::string head = Head("200 OK", "application/json; charset=utf-8", length, "no-store");

  const std::string whole = head + std::string(json.get(), length);
  EXPECT_EQ(Exchange("GET /board.json HTTP/1.1\r\nHost: localhost\r\n\r\n"), whole);
  EXPECT_EQ(Exchange("GET /board.json?airport= HTTP/1.1\r\nHost: localhost\r\n\r\n"), whole);
  // One board of one airport and serial: turned into JSON once.
  EXPECT_EQ(g_web_server.counts.json_built, 1u);
  EXPECT_EQ(Exchange("HEAD /board.json?airport=eddf HTTP/1.1\r\nHost: localhost\r\n\r\n"), head);
  EXPECT_EQ(Exchange("GET /board.json?x=1&airport=K3&y=2 HTTP/1.1\r\nHost: localhost\r\n\r\n"), whole);
  EXPECT_EQ(g_web_server.counts.json_built, 3u);
  // The automatic airport is all NULs; an airport asked for is in capitals, NUL-padded.
  const std::vector<std::string> requested = {std::string(4, '\0'), std::string(4, '\0'), "EDDF",
                                              std::string("K3\0\0", 4)};
  EXPECT_EQ(boards_.requested, requested);
}

TEST_F(WebServerTest, ARequestWaitsForAFirstBoardAndNoLonger) {
  boards_.ready = false;
  const std::size_t waiting = ConnectFakeClient();
  Client(waiting).to_server = "GET /board.json?airport=EGLL HTTP/1.1\r\nHost: localhost\r\n\r\n";
  Poll(10);
  EXPECT_TRUE(Client(waiting).from_server.empty());
  // Asked for again while it waits, so the board's pipeline keeps at it.
  EXPECT_GT(boards_.requested.size(), 5u);
  boards_.ready = true;
  boards_.board->valid = true;
  Poll();
  EXPECT_EQ(Client(waiting).from_server.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);

  boards_.ready = false;
  const std::size_t given_up = ConnectFakeClient();
  Client(given_up).to_server = "GET /board.json HTTP/1.1\r\nHost: localhost\r\n\r\n";
  Poll(kWebBoardWaitMs / kStepMs - 2);
  EXPECT_TRUE(Client(given_up).from_server.empty());
  Poll(3);
  EXPECT_EQ(Client(given_up).from_server, StatusAnswer("503 Service Unavailable", "Retry-After: 2\r\n"));
}

TEST_F(WebServerTest, TakesARequestHoweverItsBytesCome) {
  const std::string request = "GET /display.css HTTP/1.1\r\nHost: localhost\r\nAccept: text/css\r\n\r\n";
  const std::string expected = Exchange(request);
  const std::size_t client = ConnectFakeClient();
  for (char byte : request) {
    Client(client).to_server += byte;
    Poll();
  }
  Poll(5);
  EXPECT_EQ(Client(client).from_server, expected);
}

TEST_F(WebServerTest, RefusesAHeadLongerThanItsRoomAndTakesNoMore) {
  const std::size_t client = ConnectFakeClient();
  Client(client).to_server =
      "GET / HTTP/1.1\r\nHost: localhost\r\nCookie: " + std::string(3 * kWebRequestLimit, 'c');
  Poll(3);
  EXPECT_EQ(Client(client).from_server, StatusAnswer("431 Request Header Fields Too Large"));
  // It read the head's room and not a byte more: what follows is read only to be let go.
  const std::size_t read = Client(client).to_server_read;
  EXPECT_GE(read, kWebRequestLimit);
  Client(client).hung_up = true;
  PollUntilClosed(client);
  EXPECT_TRUE(Client(client).closed);
}

TEST_F(WebServerTest, DropsAClientTooSlowToSendItsRequest) {
  const std::size_t slow = ConnectFakeClient();
  Client(slow).to_server = "GET / HTTP/1.1\r\nHo";
  Poll(kWebRequestDeadlineMs / kStepMs - 2);
  EXPECT_FALSE(Client(slow).closed);
  // A byte now and then does not keep it: the whole head has its time from the start.
  Client(slow).to_server += "s";
  Poll(3);
  EXPECT_TRUE(Client(slow).closed);
  EXPECT_EQ(Client(slow).from_server.rfind("HTTP/1.1 408 Request Timeout\r\n", 0), 0u);
  EXPECT_EQ(g_web_server.counts.dropped, 1u);
}

TEST_F(WebServerTest, DropsAClientThatStopsTakingItsAnswer) {
  const std::size_t stalled = ConnectFakeClient();
  Client(stalled).take = 100;
  Client(stalled).to_server = "GET /display.js HTTP/1.1\r\nHost: localhost\r\n\r\n";
  Poll(kWebStallDeadlineMs / kStepMs - 2);
  EXPECT_FALSE(Client(stalled).closed);
  EXPECT_EQ(Client(stalled).from_server.size(), 100u);
  Poll(3);
  EXPECT_TRUE(Client(stalled).closed);
  EXPECT_EQ(g_web_server.counts.dropped, 1u);

  // One that takes a little now and then is dropped when the whole answer takes too long.
  const std::size_t trickle = ConnectFakeClient();
  Client(trickle).to_server = "GET /display.js HTTP/1.1\r\nHost: localhost\r\n\r\n";
  Client(trickle).take = 0;
  for (std::uint64_t waited = 0; waited < kWebAnswerDeadlineMs + 2 * kStepMs && !Client(trickle).closed;
       waited += kStepMs) {
    if (waited % 1000 == 0) Client(trickle).take = 10;
    Poll();
  }
  EXPECT_TRUE(Client(trickle).closed);
  EXPECT_LT(Client(trickle).from_server.size(), FileBody("/display.js").size());
  EXPECT_EQ(g_web_server.counts.dropped, 2u);
}

// The server lets the client close first, and waits for that only so long.
TEST_F(WebServerTest, ClosesOnlyOnceTheAnswerIsOut) {
  const std::size_t polite = ConnectFakeClient();
  Client(polite).to_server = "GET /display.css HTTP/1.1\r\nHost: localhost\r\n\r\n";
  Poll(5);
  ASSERT_TRUE(Answered(Client(polite).from_server));
  EXPECT_FALSE(Client(polite).closed);
  Client(polite).hung_up = true;
  Poll();
  EXPECT_TRUE(Client(polite).closed);

  const std::size_t lingering = ConnectFakeClient();
  Client(lingering).to_server = "GET /display.css HTTP/1.1\r\nHost: localhost\r\n\r\n";
  Poll(kWebLingerMs / kStepMs);
  EXPECT_FALSE(Client(lingering).closed);
  Poll(2);
  EXPECT_TRUE(Client(lingering).closed);
  EXPECT_EQ(g_web_server.counts.dropped, 0u);
}

TEST_F(WebServerTest, AClientThatGoesOrBreaksIsLetGo) {
  const std::size_t gone = ConnectFakeClient();
  Client(gone).to_server = "GET / HT";
  Client(gone).hung_up = true;
  const std::size_t broken = ConnectFakeClient();
  Client(broken).to_server = "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n";
  Client(broken).take = 10;
  Poll();
  Client(broken).reset = true;
  Poll(2);
  EXPECT_TRUE(Client(gone).closed);
  EXPECT_TRUE(Client(broken).closed);
  EXPECT_EQ(g_web_server.counts.answered, 0u);
}

// Every place held by a client that has its answer and lingers: a new client takes the
// place of the one that has lingered longest, and is answered.
TEST_F(WebServerTest, ANewClientTakesThePlaceOfTheLongestLingering) {
  std::vector<std::size_t> held;
  for (std::size_t i = 0; i < kWebConnectionCapacity; ++i) {
    held.push_back(ConnectFakeClient());
    Client(held.back()).to_server = "GET /display.css HTTP/1.1\r\nHost: localhost\r\n\r\n";
  }
  Poll(kWebConnectionCapacity / kWebAcceptsPerPoll + 10);
  for (std::size_t client : held) ASSERT_TRUE(Answered(Client(client).from_server)) << client;
  for (const WebConnection& connection : g_web_server.connections)
    ASSERT_EQ(connection.state, ConnectionLingering);
  const std::size_t late = ConnectFakeClient();
  Client(late).to_server = "GET /display.css HTTP/1.1\r\nHost: localhost\r\n\r\n";
  Poll(4);
  EXPECT_TRUE(Answered(Client(late).from_server));
  EXPECT_EQ(g_web_server.counts.turned_away, 0u);
  EXPECT_TRUE(Client(held.front()).closed) << "the first answered gave its place up";
}

TEST_F(WebServerTest, TurnsAwayClientsPastItsConnections) {
  std::vector<std::size_t> held;
  for (std::size_t i = 0; i < kWebConnectionCapacity; ++i) held.push_back(ConnectFakeClient());
  Poll(kWebConnectionCapacity / kWebAcceptsPerPoll + 1);
  const std::size_t late = ConnectFakeClient();
  Poll(2);
  EXPECT_TRUE(Client(late).closed);
  EXPECT_EQ(
      Client(late).from_server,
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 20\r\n"
      "Retry-After: 2\r\nConnection: close\r\n\r\nService Unavailable\n");
  EXPECT_EQ(g_web_server.counts.turned_away, 1u);
  // The clients it holds are served as if nobody else had come.
  for (std::size_t client : held)
    Client(client).to_server = "GET /display.css HTTP/1.1\r\nHost: localhost\r\n\r\n";
  Poll(10);
  for (std::size_t client : held) EXPECT_TRUE(Answered(Client(client).from_server)) << client;
}

// However many clients want however much, one poll makes a bounded number of socket calls
// and sends a bounded number of bytes, and every client still gets its whole answer.
TEST_F(WebServerTest, EveryPollIsBounded) {
  WebBoard& board = *boards_.board;
  board.valid = true;
  board.departure_count = MAX_ROWS;
  board.arrival_count = MAX_ROWS;
  std::vector<std::size_t> clients;
  for (std::size_t i = 0; i < kWebConnectionCapacity; ++i) {
    clients.push_back(ConnectFakeClient());
    Client(clients.back()).to_server = i % 2 ? "GET /board.json HTTP/1.1\r\nHost: localhost\r\n\r\n"
                                             : "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n";
  }
  std::size_t polls = 0;
  std::size_t most_calls = 0;
  std::size_t most_bytes = 0;
  bool all_answered = false;
  while (!all_answered && polls < 1000) {
    const testing::FakeCallCounts before = g_fake_network.counts;
    Poll();
    ++polls;
    const testing::FakeCallCounts& after = g_fake_network.counts;
    const std::size_t calls =
        (after.accepts - before.accepts) + (after.receives - before.receives) + (after.sends - before.sends);
    most_calls = std::max(most_calls, calls);
    most_bytes = std::max(most_bytes, after.sent_bytes - before.sent_bytes);
    EXPECT_LE(after.accepts - before.accepts, kWebAcceptsPerPoll + 1);
    EXPECT_EQ(after.polls - before.polls, 1u);
    all_answered = true;
    for (std::size_t client : clients) all_answered = all_answered && Answered(Client(client).from_server);
  }
  EXPECT_TRUE(all_answered);
  EXPECT_LE(most_calls, kWebSocketCallsPerPoll);
  EXPECT_LE(most_bytes, kWebSendPerPoll);
  EXPECT_GT(polls, 3u);
  EXPECT_EQ(g_web_server.counts.json_built, 1u);
}

// A board goes into JSON once per serial, into one of two rooms; a room is never written
// while a client is still being sent from it.
TEST_F(WebServerTest, KeepsTheJsonAClientIsBeingSentWhileNewBoardsCome) {
  WebBoard& board = *boards_.board;
  board.valid = true;
  board.serial = 1;
  board.departure_count = 40;
  const std::string request = "GET /board.json HTTP/1.1\r\nHost: localhost\r\n\r\n";
  const std::size_t slow_one = ConnectFakeClient();
  Client(slow_one).to_server = request;
  Client(slow_one).take = 1000;
  Poll(2);
  board.serial = 2;
  const std::size_t slow_two = ConnectFakeClient();
  Client(slow_two).to_server = request;
  Client(slow_two).take = 1000;
  Poll(2);
  EXPECT_EQ(g_web_server.counts.json_built, 2u);
  // Both rooms are being sent from: a third board waits for one of them.
  board.serial = 3;
  const std::size_t third = ConnectFakeClient();
  Client(third).to_server = request;
  Poll(3);
  EXPECT_TRUE(Client(third).from_server.empty());
  EXPECT_EQ(g_web_server.counts.json_built, 2u);
  Client(slow_one).take = testing::kFakeTakesAll;
  Poll(3);
  EXPECT_EQ(g_web_server.counts.json_built, 3u);
  EXPECT_TRUE(Answered(Client(third).from_server));
  // What each was sent is the JSON of its own board, whole.
  Client(slow_two).take = testing::kFakeTakesAll;
  Poll(3);
  for (std::uint32_t serial = 1; serial <= 3; ++serial) {
    board.serial = serial;
    std::unique_ptr<char[]> json(new char[kBoardJsonCapacity]);
    const std::size_t length = WriteBoardJson(board, json.get(), kBoardJsonCapacity);
    const std::string& got = Client(serial == 1 ? slow_one : serial == 2 ? slow_two : third).from_server;
    SCOPED_TRACE(serial);
    ASSERT_GE(got.size(), length);
    EXPECT_EQ(got.substr(got.size() - length), std::string(json.get(), length));
  }
}

// Nobody there, the server looks at its port once a second; from the moment a client
// comes until a while after the last one has gone, every poll period.
TEST_F(WebServerTest, PollsOftenOnlyWhileClientsComeAndGo) {
  EXPECT_EQ(PollPeriod(), kWebIdlePollPeriodMs);
  Poll(3);
  EXPECT_EQ(PollPeriod(), kWebIdlePollPeriodMs);
  const std::size_t client = ConnectFakeClient();
  Client(client).to_server = "GET /display.css HTTP/1.1\r\nHost: localhost\r\n\r\n";
  Poll();
  EXPECT_EQ(PollPeriod(), kWebPollPeriodMs);
  Client(client).hung_up = true;
  PollUntilClosed(client);
  ASSERT_TRUE(Client(client).closed);
  Poll(kWebBusyForMs / kStepMs - 2);
  EXPECT_EQ(PollPeriod(), kWebPollPeriodMs);
  Poll(3);
  EXPECT_EQ(PollPeriod(), kWebIdlePollPeriodMs);
  // Its ticks still reach the server after each change of the timer.
  const std::uint64_t polls = g_web_server.counts.polls;
  standin::FireAllTimers();
  EXPECT_EQ(g_web_server.counts.polls, polls + 1);
}

// On a system whose calls take long, a poll begins no socket call once its time is up,
// and what it leaves the next polls do.
TEST_F(WebServerTest, APollStopsWhenItsTimeIsUp) {
  constexpr std::uint64_t kCallUs = 100;
  g_fake_network.work_clock_step_us = kCallUs;
  std::vector<std::size_t> clients;
  for (std::size_t i = 0; i < 8; ++i) {
    clients.push_back(ConnectFakeClient());
    Client(clients.back()).to_server = "GET /display.css HTTP/1.1\r\nHost: localhost\r\n\r\n";
  }
  std::size_t most_calls = 0;
  bool all_answered = false;
  for (int polls = 0; polls < 200 && !all_answered; ++polls) {
    const testing::FakeCallCounts before = g_fake_network.counts;
    Poll();
    const testing::FakeCallCounts& after = g_fake_network.counts;
    most_calls = std::max(most_calls, (after.accepts - before.accepts) + (after.receives - before.receives) +
                                          (after.sends - before.sends));
    all_answered = true;
    for (std::size_t client : clients) all_answered = all_answered && Answered(Client(client).from_server);
  }
  EXPECT_TRUE(all_answered);
  EXPECT_LE(most_calls, kWebPollWorkUs / kCallUs);
  EXPECT_GE(most_calls, 1u);
}

TEST_F(WebServerTest, APollThatCannotAskTheSystemWaitsForTheNext) {
  const std::size_t client = ConnectFakeClient();
  Client(client).to_server = "GET /display.css HTTP/1.1\r\nHost: localhost\r\n\r\n";
  g_fake_network.poll_fails = true;
  Poll(5);
  EXPECT_FALSE(Client(client).accepted);
  g_fake_network.poll_fails = false;
  Poll(2);
  EXPECT_TRUE(Answered(Client(client).from_server));
}

TEST_F(WebServerTest, StartsOnceStopsEverythingAndSaysWhyItCannotStart) {
  // Started already: a second start changes nothing.
  char reason[kSocketReasonSize] = {};
  EXPECT_TRUE(StartWebServer(WebSettings{true, kLoopbackAddress, 9999}, reason, sizeof reason));
  EXPECT_EQ(g_web_server.port, kDefaultWebPort);
  EXPECT_EQ(g_fake_network.counts.listens, 1u);
  EXPECT_EQ(standin::ListTimers(nullptr, 0), 1u);

  const std::size_t open = ConnectFakeClient();
  Client(open).to_server = "GET / HT";
  Poll();
  StopWebServer();
  EXPECT_TRUE(Client(open).closed);
  EXPECT_FALSE(g_fake_network.listening);
  EXPECT_EQ(standin::ListTimers(nullptr, 0), 0u);
  EXPECT_EQ(g_fake_network.counts.stops, g_fake_network.counts.starts);
  StopWebServer();
  EXPECT_EQ(g_fake_network.counts.stops, g_fake_network.counts.starts);

  g_fake_network.listen_fails = true;
  EXPECT_FALSE(StartWebServer(WebSettings{true, kLoopbackAddress, kDefaultWebPort}, reason, sizeof reason));
  EXPECT_STREQ(reason, "cannot bind: the port is in use by another program");
  EXPECT_FALSE(g_web_server.open);
  EXPECT_EQ(standin::ListTimers(nullptr, 0), 0u);
  EXPECT_EQ(g_fake_network.counts.stops, g_fake_network.counts.starts);
}

}  // namespace
}  // namespace gantrel
