// The browser display's event loop.
#include "web/web_server.h"

#include <cstring>

#include "board/board_work.h"
#include "common/text.h"
#include "web/web_board_exchange.h"

namespace gantrel {

WebServer g_web_server;

namespace {

constexpr int kListenerEntry = 0;
// Said to a client that comes while every connection is taken, in one try.
constexpr char kBusyAnswer[] =
    "HTTP/1.1 503 Service Unavailable\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 20\r\n"
    "Retry-After: 2\r\n"
    "Connection: close\r\n"
    "\r\n"
    "Service Unavailable\n";
// Said to a client whose request head has not come whole in time, in one try.
constexpr char kTimeoutAnswer[] =
    "HTTP/1.1 408 Request Timeout\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 16\r\n"
    "Connection: close\r\n"
    "\r\n"
    "Request Timeout\n";

// What a poll may still do: socket calls, bytes to send, and until when it may begin a
// call. On loopback a send hands the bytes to the client on the spot and a close ends the
// connection on the spot, each some tens of microseconds: the count keeps a poll short
// on a fast system, the time on a slow one.
struct PollBudget {
  std::size_t socket_calls;
  std::size_t send_bytes;
  std::uint64_t until_us;
};

bool Spend(PollBudget* budget) {
  if (budget->socket_calls == 0) return false;
  if (PlatformWorkClockUs() >= budget->until_us) {
    budget->socket_calls = 0;
    return false;
  }
  --budget->socket_calls;
  return true;
}

void ReleaseJsonRoom(WebConnection* connection) {
  if (connection->json_room < 0) return;
  WebJsonRoom& room = g_web_server.json_rooms[connection->json_room];
  if (room.senders > 0) --room.senders;
  connection->json_room = -1;
}

void CloseConnection(WebConnection* connection) {
  ReleaseJsonRoom(connection);
  PlatformCloseSocket(connection->socket);
  connection->socket = kNoSocket;
  connection->state = ConnectionFree;
}

void Drop(WebConnection* connection) {
  ++g_web_server.counts.dropped;
  CloseConnection(connection);
}

// A free place for a new client. When every place is taken, the connection that has
// lingered longest after its answer went out gives its place up: it has had all it
// asked for, and a client waiting for its first answer should not be turned away for it.
WebConnection* FreeConnection() {
  WebConnection* lingering = nullptr;
  for (WebConnection& connection : g_web_server.connections) {
    if (connection.state == ConnectionFree) return &connection;
    if (connection.state == ConnectionLingering &&
        (!lingering || connection.progress_ms < lingering->progress_ms)) {
      lingering = &connection;
    }
  }
  if (lingering) CloseConnection(lingering);
  return lingering;
}

// The request head so far: answered when whole, refused when it cannot be a request.
void ReadRequest(WebConnection* connection, std::uint64_t now_ms) {
  HttpRequest request;
  const HttpParse parse =
      ParseHttpRequest(connection->request, connection->received, kWebRequestLimit, &request);
  if (parse.state == HttpIncomplete) return;
  connection->progress_ms = now_ms;
  if (parse.state == HttpRefused) {
    AnswerStatus(connection, parse.status);
    return;
  }
  AnswerRequest(connection, request, now_ms);
}

void Send(WebConnection* connection, std::uint64_t now_ms, PollBudget* budget);

void Receive(WebConnection* connection, std::uint64_t now_ms, PollBudget* budget) {
  if (!Spend(budget)) return;
  const std::size_t room = kWebRequestLimit - connection->received;
  const std::intptr_t got =
      PlatformReceiveSocket(connection->socket, connection->request + connection->received, room);
  if (got == kSocketWouldBlock) return;
  if (got <= 0) {
    // The client went before it had its answer.
    CloseConnection(connection);
    return;
  }
  connection->received += static_cast<std::uint32_t>(got);
  ReadRequest(connection, now_ms);
  // A socket just heard from can mostly take its answer at once.
  if (connection->state == ConnectionSending) Send(connection, now_ms, budget);
}

void FinishAnswer(WebConnection* connection, std::uint64_t now_ms) {
  ++g_web_server.counts.answered;
  ReleaseJsonRoom(connection);
  // The client closes first once it has the whole answer, which its length tells it: the
  // lingering close that follows lets the server's side of the connection end at once,
  // where closing first would leave it waiting minutes and would cut off any answer
  // still unread if the client sent more than its head.
  connection->state = ConnectionLingering;
  connection->progress_ms = now_ms;
}

void Send(WebConnection* connection, std::uint64_t now_ms, PollBudget* budget) {
  std::size_t sent_here = 0;
  while (sent_here < kWebSendPerConnection && budget->send_bytes > 0) {
    const char* data = nullptr;
    std::size_t left = 0;
    bool in_head = connection->head_sent < connection->head_length;
    if (in_head) {
      data = connection->head + connection->head_sent;
      left = connection->head_length - connection->head_sent;
    } else if (!connection->head_only && connection->body_sent < connection->body_length) {
      data = connection->body + connection->body_sent;
      left = connection->body_length - connection->body_sent;
    } else {
      FinishAnswer(connection, now_ms);
      return;
    }
    std::size_t want = left;
    if (want > kWebSendPerConnection - sent_here) want = kWebSendPerConnection - sent_here;
    if (want > budget->send_bytes) want = budget->send_bytes;
    if (!Spend(budget)) return;
    const std::intptr_t sent = PlatformSendSocket(connection->socket, data, want);
    if (sent == kSocketWouldBlock) return;
    if (sent < 0) {
      CloseConnection(connection);
      return;
    }
    const auto count = static_cast<std::uint32_t>(sent);
    if (in_head) {
      connection->head_sent += count;
    } else {
      connection->body_sent += count;
    }
    sent_here += count;
    budget->send_bytes -= count < budget->send_bytes ? count : budget->send_bytes;
    if (count > 0) connection->progress_ms = now_ms;
    if (static_cast<std::size_t>(sent) < want) return;
  }
  const bool head_done = connection->head_sent >= connection->head_length;
  const bool body_done = connection->head_only || connection->body_sent >= connection->body_length;
  if (head_done && body_done) FinishAnswer(connection, now_ms);
}

// Bytes a client sends after its head are read and let go, up to its closing.
void Linger(WebConnection* connection, PollBudget* budget) {
  if (!Spend(budget)) return;
  char discard[512];
  const std::intptr_t got = PlatformReceiveSocket(connection->socket, discard, sizeof discard);
  if (got == kSocketWouldBlock || got > 0) return;
  CloseConnection(connection);
}

// One try at a short fixed answer; a client that cannot take it at once goes without.
void SayAndClose(SocketHandle socket, const char* answer, std::size_t length) {
  PlatformSendSocket(socket, answer, length);
  PlatformCloseSocket(socket);
}

void Accept(std::uint64_t now_ms, PollBudget* budget) {
  for (std::size_t i = 0; i < kWebAcceptsPerPoll && Spend(budget); ++i) {
    const SocketHandle socket = PlatformAcceptSocket(g_web_server.listener);
    if (socket == kNoSocket) return;
    ++g_web_server.counts.accepted;
    WebConnection* connection = FreeConnection();
    if (!connection) {
      ++g_web_server.counts.turned_away;
      SayAndClose(socket, kBusyAnswer, sizeof kBusyAnswer - 1);
      continue;
    }
    connection->state = ConnectionReading;
    connection->socket = socket;
    connection->opened_ms = now_ms;
    connection->progress_ms = now_ms;
    connection->received = 0;
    connection->head_length = 0;
    connection->head_sent = 0;
    connection->body = nullptr;
    connection->body_length = 0;
    connection->body_sent = 0;
    connection->json_room = -1;
    connection->head_only = false;
    // A client usually sends its request with its connection: read it now rather than
    // a poll later.
    Receive(connection, now_ms, budget);
  }
}

// The timer at the period the server's use calls for: fast from the moment a client
// comes until kWebBusyForMs after the last connection has closed, slow otherwise. A
// timer the system will not give keeps the old one going.
void PacePolls(std::uint64_t now_ms, bool connections_open) {
  WebServer& server = g_web_server;
  if (connections_open) server.last_activity_ms = now_ms;
  const bool busy = connections_open || now_ms - server.last_activity_ms < kWebBusyForMs;
  const std::uint32_t period = busy ? kWebPollPeriodMs : kWebIdlePollPeriodMs;
  if (period == server.poll_period_ms) return;
  const std::uintptr_t timer = PlatformSetTimer(period, WebPollTimerProc);
  if (timer == 0) return;
  PlatformKillTimer(server.timer);
  server.timer = timer;
  server.poll_period_ms = period;
}

// Drops the connections that have taken too long, whatever their sockets say; those the
// budget leaves are dropped by the next poll.
void EnforceDeadlines(std::uint64_t now_ms, PollBudget* budget) {
  for (WebConnection& connection : g_web_server.connections) {
    const std::uint64_t age = now_ms - connection.opened_ms;
    const std::uint64_t quiet = now_ms - connection.progress_ms;
    const bool expired = (connection.state == ConnectionReading && age >= kWebRequestDeadlineMs) ||
                         (connection.state == ConnectionSending &&
                          (quiet >= kWebStallDeadlineMs || age >= kWebAnswerDeadlineMs)) ||
                         (connection.state == ConnectionLingering && quiet >= kWebLingerMs);
    if (!expired) continue;
    if (!Spend(budget)) return;
    switch (connection.state) {
      case ConnectionReading:
        ++g_web_server.counts.dropped;
        SayAndClose(connection.socket, kTimeoutAnswer, sizeof kTimeoutAnswer - 1);
        connection.socket = kNoSocket;
        connection.state = ConnectionFree;
        break;
      case ConnectionSending:
        Drop(&connection);
        break;
      case ConnectionLingering:
        // It has its answer; closing from this side now is no fault of the client's.
        CloseConnection(&connection);
        break;
      case ConnectionWaiting:
      case ConnectionFree:
        break;
    }
  }
}

}  // namespace

bool StartWebServer(const WebSettings& settings, char* reason, std::size_t reason_size) {
  if (g_web_server.open) return true;
  if (!PlatformStartSockets(reason, reason_size)) return false;
  std::uint16_t port = 0;
  const SocketHandle listener =
      PlatformListenSocket(settings.address, settings.port, &port, reason, reason_size);
  if (listener == kNoSocket) {
    PlatformStopSockets();
    return false;
  }
  const std::uintptr_t timer = PlatformSetTimer(kWebIdlePollPeriodMs, WebPollTimerProc);
  if (timer == 0) {
    FormatText(reason, reason_size, "the system gave no timer to poll the port with");
    PlatformCloseSocket(listener);
    PlatformStopSockets();
    return false;
  }
  WebServer& server = g_web_server;
  // Cleared in place: a whole new WebServer would be built on the simulator's stack, and
  // it is far larger than that stack.
  std::memset(&server, 0, sizeof server);
  server.open = true;
  server.sockets_started = true;
  server.settings = settings;
  server.port = port;
  server.listener = listener;
  server.timer = timer;
  server.poll_period_ms = kWebIdlePollPeriodMs;
  for (WebConnection& connection : server.connections) {
    connection.socket = kNoSocket;
    connection.json_room = -1;
  }
  return true;
}

namespace {

void Stop(bool end_sockets) {
  WebServer& server = g_web_server;
  if (!server.open) return;
  // The thread goes first: nothing of the server is touched while it could run.
  if (server.service) {
    if (end_sockets) {
      PlatformStopService(server.service);
    } else {
      PlatformAbandonService(server.service);
    }
    server.service = nullptr;
    server.threaded = false;
    ClearWebBoardExchange();
  }
  PlatformKillTimer(server.timer);
  server.timer = 0;
  for (WebConnection& connection : server.connections) {
    if (connection.state != ConnectionFree) CloseConnection(&connection);
  }
  PlatformCloseSocket(server.listener);
  server.listener = kNoSocket;
  if (server.sockets_started && end_sockets) PlatformStopSockets();
  server.sockets_started = false;
  server.open = false;
}

}  // namespace

void StopWebServer() { Stop(true); }

void StopWebServerForUnload() { Stop(false); }

namespace {

// The sockets a round looks at: the listener first, then each connection that waits for
// its socket, with the connection's place in owners.
std::size_t CollectPollEntries(SocketPoll* entries, std::size_t* owners) {
  const WebServer& server = g_web_server;
  std::size_t count = 0;
  entries[count++] = SocketPoll{server.listener, kSocketReadable, 0};
  for (std::size_t i = 0; i < kWebConnectionCapacity; ++i) {
    const WebConnection& connection = server.connections[i];
    std::uint8_t wanted = 0;
    if (connection.state == ConnectionReading || connection.state == ConnectionLingering)
      wanted = kSocketReadable;
    if (connection.state == ConnectionSending) wanted = kSocketWritable;
    if (!wanted) continue;
    owners[count] = i;
    entries[count++] = SocketPoll{connection.socket, wanted, 0};
  }
  return count;
}

// One turn of the server's thread: it waits for its sockets, shortly while a request
// waits for a board (which no socket tells of), then polls.
void ServeRound(void*) {
  const WebServer& server = g_web_server;
  bool waiting = false;
  for (const WebConnection& connection : server.connections) {
    waiting = waiting || connection.state == ConnectionWaiting;
  }
  SocketPoll entries[kWebConnectionCapacity + 1];
  std::size_t owners[kWebConnectionCapacity + 1];
  const std::size_t count = CollectPollEntries(entries, owners);
  PlatformWaitSockets(entries, count, waiting ? kWebServeWaitMs : kWebServeIdleWaitMs);
  // The simulator's clock is its thread's alone; the fine clock serves any thread.
  PollWebServer(PlatformWorkClockUs() / 1000);
}

}  // namespace

bool StartWebServerThread() {
  WebServer& server = g_web_server;
  if (!server.open) return false;
  if (server.threaded) return true;
  ClearWebBoardExchange();
  server.threaded = true;
  server.service = PlatformStartService(ServeRound, nullptr);
  if (!server.service) server.threaded = false;
  return server.threaded;
}

const WebBoardCalls& ServerBoardCalls() {
  return g_web_server.threaded ? kWebExchangeBoardCalls : g_web_board_calls;
}

void PollWebServer(std::uint64_t now_ms) {
  WebServer& server = g_web_server;
  if (!server.open) return;
  ++server.counts.polls;
  PollBudget budget{kWebSocketCallsPerPoll, kWebSendPerPoll,
                    PlatformWorkClockUs() + (server.threaded ? kWebServeWorkUs : kWebPollWorkUs)};
  EnforceDeadlines(now_ms, &budget);

  SocketPoll entries[kWebConnectionCapacity + 1];
  std::size_t owners[kWebConnectionCapacity + 1];
  const std::size_t count = CollectPollEntries(entries, owners);
  if (PlatformPollSockets(entries, count) < 0) {
    for (std::size_t i = 0; i < count; ++i) entries[i].ready = 0;
  }

  // The connections in a round that starts where the last poll's stopped, so that no
  // connection waits on others when the budget runs out.
  std::uint8_t ready[kWebConnectionCapacity] = {};
  for (std::size_t e = kListenerEntry + 1; e < count; ++e) ready[owners[e]] = entries[e].ready;
  std::size_t i = server.next_connection;
  std::size_t visited = 0;
  // The clients in the round leave room for a new one to be taken, and its request
  // read and answered: under a steady load new connections would otherwise wait in the
  // system's queue until the load lets up.
  for (; visited < kWebConnectionCapacity && budget.socket_calls > kWebAcceptReserve;
       ++visited, i = (i + 1) % kWebConnectionCapacity) {
    WebConnection* connection = &server.connections[i];
    switch (connection->state) {
      case ConnectionReading:
        if (ready[i] & kSocketReadable) Receive(connection, now_ms, &budget);
        break;
      case ConnectionWaiting:
        AnswerWaitingRequest(connection, now_ms);
        if (connection->state == ConnectionSending) Send(connection, now_ms, &budget);
        break;
      case ConnectionSending:
        if (ready[i] & kSocketWritable) Send(connection, now_ms, &budget);
        break;
      case ConnectionLingering:
        if (ready[i] & kSocketReadable) Linger(connection, &budget);
        break;
      case ConnectionFree:
        break;
    }
  }
  server.next_connection = i;

  if (entries[kListenerEntry].ready & kSocketReadable) Accept(now_ms, &budget);

  // The server's thread leaves the timer to the simulator's.
  if (server.threaded) return;
  bool connections_open = false;
  for (const WebConnection& connection : server.connections) {
    connections_open = connections_open || connection.state != ConnectionFree;
  }
  PacePolls(now_ms, connections_open);
}

void GANTREL_STDCALL WebPollTimerProc(WindowHandle, std::uint32_t, std::uintptr_t timer_id, std::uint32_t) {
  if (!g_web_server.open || timer_id != g_web_server.timer) return;
  // The boards the display waits for are finished and published here too, so that the
  // display goes on while the panel is not drawn.
  CollectBoardWork();
  const std::uint64_t now_ms = PlatformClockMs();
  if (!g_web_server.threaded) {
    PollWebServer(now_ms);
    return;
  }
  // With the server on its thread the timer only hands asks and boards over, fast
  // while browsers ask.
  PacePolls(now_ms, RelayWebBoards(g_web_board_calls, now_ms));
}

}  // namespace gantrel
