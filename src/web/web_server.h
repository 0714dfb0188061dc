// The browser display's server: a small event loop over non-blocking sockets that answers
// GET and HEAD of a few fixed routes (web_routes.cpp). In the module it runs on a thread
// of its own, so that no socket call is ever made on the simulator's thread; the boards
// it serves come from the board's work on that thread through web_board_exchange.h, at
// the display's timer. Without a thread the same timer polls it on the simulator's
// thread, each poll held to a short time. Everything it holds is fixed in size: a bounded number of
// connections, each with room for one request head, and two rooms for board JSON that
// the connections send from. Every poll does a bounded amount of work: a few accepts, one
// read of each connection, a bounded number of bytes written, at most one board turned
// into JSON. A client too slow to send its request or to take its answer is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "web/board_json.h"
#include "web/http_request.h"
#include "board/web_board.h"
#include "web/web_settings.h"

namespace gantrel {

constexpr std::size_t kWebConnectionCapacity = 32;
constexpr std::size_t kWebRequestLimit = 4096;  // a longer head is refused
constexpr std::size_t kWebHeadSize = 640;       // the response head the server writes
constexpr std::size_t kWebJsonRooms = 2;

// The poll timer's period while clients come and go, and while nobody has come for a
// while: a server nobody uses costs the simulator a poll a second, and the first
// client to come waits at most that second for its connection to be taken.
constexpr std::uint32_t kWebPollPeriodMs = 20;
constexpr std::uint32_t kWebIdlePollPeriodMs = 1000;
constexpr std::uint64_t kWebBusyForMs = 15000;  // after the last client came or went
// What one poll may do at most: accepts, socket calls of any kind (accepts, receives,
// sends, closes), bytes sent, and how long after its start it may begin a socket call.
constexpr std::size_t kWebAcceptsPerPoll = 4;
constexpr std::size_t kWebSocketCallsPerPoll = 16;
constexpr std::size_t kWebAcceptReserve = 4;  // of the calls, kept for taking a new client
constexpr std::uint64_t kWebPollWorkUs = 300;
// On the server's own thread: how long a round may work, and how long it waits for its
// sockets while some connection waits for a board or nobody is there. The stop of the
// display waits at most that long for the round in progress.
constexpr std::uint64_t kWebServeWorkUs = 20000;
constexpr std::uint32_t kWebServeWaitMs = 20;
constexpr std::uint32_t kWebServeIdleWaitMs = 50;
constexpr std::size_t kWebSendPerConnection = std::size_t{64} * 1024;
constexpr std::size_t kWebSendPerPoll = std::size_t{512} * 1024;

// How long a client may take: to send its whole request head from its connection on, to
// take any part of the answer, to take the whole of it, and to close its side once it
// has it; and how long a request waits for a first board of its airport.
constexpr std::uint64_t kWebRequestDeadlineMs = 5000;
constexpr std::uint64_t kWebStallDeadlineMs = 5000;
constexpr std::uint64_t kWebAnswerDeadlineMs = 30000;
constexpr std::uint64_t kWebLingerMs = 2000;
constexpr std::uint64_t kWebBoardWaitMs = 5000;

enum WebConnectionState : std::uint8_t {
  ConnectionFree,
  ConnectionReading,    // taking the request head
  ConnectionWaiting,    // for a first board of its airport
  ConnectionSending,    // the answer's head, then its body
  ConnectionLingering,  // the answer is out; waiting for the client to close first
};

struct WebConnection {
  WebConnectionState state;
  SocketHandle socket;
  std::uint64_t opened_ms;
  std::uint64_t progress_ms;  // when the answer last moved, or the lingering began
  std::uint32_t received;
  char request[kWebRequestLimit];
  // The answer: its head written here, its body elsewhere (the page or a JSON room).
  std::uint32_t head_length;
  std::uint32_t head_sent;
  char head[kWebHeadSize];
  const char* body;
  std::uint32_t body_length;
  std::uint32_t body_sent;
  std::int32_t json_room;  // the JSON room the body lies in, -1 for none
  bool head_only;          // a HEAD request
  char airport[4];         // the board a waiting request wants
};

struct WebJsonRoom {
  bool filled;
  char airport[4];
  std::uint32_t serial;
  std::uint32_t senders;      // connections sending from it; it is not written while any do
  std::uint64_t filled_poll;  // the poll it was filled in
  std::uint32_t length;
  char json[kBoardJsonCapacity];
};

// Counts of what the server has done since it started, for tests and the notes.
struct WebServerCounts {
  std::uint64_t polls;
  std::uint64_t accepted;
  std::uint64_t turned_away;  // accepted while every connection was taken: 503 and closed
  std::uint64_t answered;     // answers sent whole
  std::uint64_t refused;      // requests answered with a 4xx or 5xx status
  std::uint64_t dropped;      // connections closed for taking too long
  std::uint64_t json_built;
};

struct WebServer {
  bool open;
  bool sockets_started;
  WebSettings settings;
  std::uint16_t port;  // the port listened on
  SocketHandle listener;
  std::uintptr_t timer;
  PlatformService* service;       // the server's thread; null while the timer polls it
  bool threaded;                  // the thread polls it, the timer relays the boards
  std::uint32_t poll_period_ms;   // the timer's period now
  std::uint64_t last_activity_ms;  // when a client last came or a connection last closed
  std::size_t next_connection;    // where the next poll starts its round
  std::uint64_t json_built_poll;  // the last poll that turned a board into JSON
  WebConnection connections[kWebConnectionCapacity];
  WebJsonRoom json_rooms[kWebJsonRooms];
  WebServerCounts counts;
};

extern WebServer g_web_server;

// Where the server takes its boards from: the board pipeline's (board/web_board.h), unless a
// test puts its own in place; tests restore them.
struct WebBoardCalls {
  void (*request)(const char* icao, std::uint64_t now_ms);
  const WebBoard* (*current)(const char* icao);
};
extern WebBoardCalls g_web_board_calls;
extern const WebBoardCalls kWebBoardDefaultCalls;

// Listens as the settings say and starts the poll timer; false with the reason when the
// port cannot be had, and nothing is left open then. Does nothing while open.
bool StartWebServer(const WebSettings& settings, char* reason, std::size_t reason_size);
// Moves the open server's polls to a thread of its own, its boards then taken through
// the exchange at the timer; false (the timer polling it still) when no thread is had.
bool StartWebServerThread();
// Stops the server's thread, closes every connection and the listening socket, stops the
// timer and ends the sockets' start; nothing when the server is not open.
void StopWebServer();
// The same for a module file being unloaded without its deinit routine, from the
// system's unload of it: everything but the end of the sockets' start, which must not be
// asked for there.
void StopWebServerForUnload();
// One round of the event loop at now_ms.
void PollWebServer(std::uint64_t now_ms);
// The board calls the event loop uses: the exchange's on the server's thread, else
// g_web_board_calls.
const WebBoardCalls& ServerBoardCalls();

void GANTREL_STDCALL WebPollTimerProc(WindowHandle window, std::uint32_t message, std::uintptr_t timer_id,
                                      std::uint32_t time_ms);

// The answer to a whole request head (web_routes.cpp): sets the connection's answer, or
// leaves it waiting for a board.
void AnswerRequest(WebConnection* connection, const HttpRequest& request, std::uint64_t now_ms);
// A waiting request's board, once there is one, or 503 once it has waited too long.
void AnswerWaitingRequest(WebConnection* connection, std::uint64_t now_ms);
// An answer of a status alone, its reason phrase as the body.
void AnswerStatus(WebConnection* connection, HttpStatus status);

}  // namespace gantrel
