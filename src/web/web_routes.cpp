// What the server answers to each request.
#include "web/web_routes.h"

#include <cstring>

#include "common/text.h"
#include "board/web_board.h"
#include "web/web_server.h"

namespace gantrel {
namespace {

constexpr char kBoardPath[] = "/board.json";
constexpr char kAirportParameter[] = "airport";
constexpr std::size_t kAirportValueSize = 16;
constexpr char kJsonType[] = "application/json; charset=utf-8";
constexpr char kTextType[] = "text/plain; charset=utf-8";

// The page runs its own script and style and reaches nothing but this server.
constexpr char kPagePolicy[] =
    "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; "
    "connect-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n"
    "X-Frame-Options: DENY\r\n";

// Names a server listening on the computer's own loopback address answers to. A page of
// some other site cannot reach it through a name of its own that it points at 127.0.0.1.
const char* const kLoopbackNames[] = {"127.0.0.1", "localhost", "[::1]"};

bool IsLoopback(std::uint32_t address) { return (address >> 24) == 127; }

bool IsLoopbackHost(const char* host, std::size_t length) {
  for (const char* name : kLoopbackNames) {
    const std::size_t name_length = std::strlen(name);
    if (length < name_length || !EqualsFolded(host, name, name_length)) continue;
    if (length == name_length) return true;
    if (host[name_length] != ':') continue;
    bool digits = true;
    for (std::size_t i = name_length + 1; i < length; ++i)
      digits = digits && host[i] >= '0' && host[i] <= '9';
    if (digits) return true;
  }
  return false;
}

void WriteHead(WebConnection* connection, HttpStatus status, const char* content_type, std::size_t length,
               const char* cache, const char* extra) {
  connection->head_length =
      static_cast<std::uint32_t>(FormatText(connection->head, sizeof connection->head,
                                            "HTTP/1.1 %u %s\r\n"
                                            "Content-Type: %s\r\n"
                                            "Content-Length: %u\r\n"
                                            "Cache-Control: %s\r\n"
                                            "Connection: close\r\n"
                                            "X-Content-Type-Options: nosniff\r\n"
                                            "Referrer-Policy: no-referrer\r\n"
                                            "%s"
                                            "\r\n",
                                            static_cast<unsigned>(status), HttpReasonPhrase(status),
                                            content_type, static_cast<unsigned>(length), cache, extra));
  connection->head_sent = 0;
  connection->body_sent = 0;
  connection->state = ConnectionSending;
  if (status >= HttpBadRequest) ++g_web_server.counts.refused;
}

// The body of a status answer: its code and reason phrase and a line end.
struct StatusBody {
  HttpStatus status;
  char text[48];
};
StatusBody g_status_bodies[kWebConnectionCapacity];

const WebFile* FindFile(const char* data, HttpSpan path) {
  for (std::size_t i = 0; i < kWebFileCount; ++i) {
    if (HttpSpanIs(data, path, kWebFiles[i].path)) return &kWebFiles[i];
  }
  // A target of the absolute form without a path stands for "/".
  if (path.length == 0) return &kWebFiles[0];
  return nullptr;
}

void AnswerFile(WebConnection* connection, const WebFile& file) {
  connection->body = file.body;
  connection->body_length = static_cast<std::uint32_t>(file.length);
  // The page's own files change only with the module: the browser asks again each time
  // it shows the page, and keeps them otherwise.
  WriteHead(connection, HttpOk, file.content_type, file.length, "no-cache",
            std::strncmp(file.content_type, "text/html", 9) == 0 ? kPagePolicy : "");
}

// The airport of ?airport=: empty (or absent) for the automatic airport; otherwise one
// to four letters and digits, in capitals. False for anything else.
bool ReadAirport(const char* data, const HttpRequest& request, char* airport) {
  std::memset(airport, 0, kWebIcaoSize);
  if (!request.has_query) return true;
  char value[kAirportValueSize];
  const HttpQueryResult found = HttpQueryValue(data, request.query, kAirportParameter, value, sizeof value);
  if (found == HttpQueryAbsent) return true;
  if (found == HttpQueryBad) return false;
  const std::size_t length = std::strlen(value);
  if (length > kWebIcaoSize) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = value[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) return false;
    airport[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return true;
}

// The JSON room holding this board, turned into JSON now when no room holds it yet and
// one is free; null when it has to wait, since every room is being sent from or a board
// was turned into JSON already in this poll.
WebJsonRoom* RoomFor(const char* airport, const WebBoard& board) {
  WebServer& server = g_web_server;
  WebJsonRoom* free_room = nullptr;
  for (WebJsonRoom& room : server.json_rooms) {
    if (room.filled && room.serial == board.serial && std::memcmp(room.airport, airport, kWebIcaoSize) == 0) {
      return &room;
    }
    if (room.senders > 0) continue;
    if (!free_room || !room.filled || (free_room->filled && room.filled_poll < free_room->filled_poll))
      free_room = &room;
  }
  // One board a poll at most: turning a full board into JSON takes a good part of a
  // millisecond.
  if (!free_room || (server.counts.json_built > 0 && server.json_built_poll == server.counts.polls))
    return nullptr;
  server.json_built_poll = server.counts.polls;
  ++server.counts.json_built;
  free_room->length =
      static_cast<std::uint32_t>(WriteBoardJson(board, free_room->json, sizeof free_room->json));
  free_room->filled = free_room->length > 0;
  std::memcpy(free_room->airport, airport, kWebIcaoSize);
  free_room->serial = board.serial;
  free_room->filled_poll = server.counts.polls;
  return free_room;
}

// Constant-initialised, as the platform's calls are.
constexpr WebBoardCalls kDefaultBoardCalls = {RequestWebBoard, CurrentWebBoard};

}  // namespace

const WebBoardCalls kWebBoardDefaultCalls = kDefaultBoardCalls;
WebBoardCalls g_web_board_calls = kDefaultBoardCalls;

void AnswerStatus(WebConnection* connection, HttpStatus status) {
  StatusBody& body = g_status_bodies[connection - g_web_server.connections];
  body.status = status;
  const std::size_t length = FormatText(body.text, sizeof body.text, "%u %s\n", static_cast<unsigned>(status),
                                        HttpReasonPhrase(status));
  connection->body = body.text;
  connection->body_length = static_cast<std::uint32_t>(length);
  const char* extra = "";
  if (status == HttpMethodNotAllowed) extra = "Allow: GET, HEAD\r\n";
  if (status == HttpServiceUnavailable) extra = "Retry-After: 2\r\n";
  WriteHead(connection, status, kTextType, length, "no-store", extra);
}

void AnswerRequest(WebConnection* connection, const HttpRequest& request, std::uint64_t now_ms) {
  const char* data = connection->request;
  connection->head_only = request.method == HttpHead;
  if (IsLoopback(g_web_server.settings.address) && request.has_host &&
      !IsLoopbackHost(data + request.host.offset, request.host.length)) {
    AnswerStatus(connection, HttpForbidden);
    return;
  }
  if (HttpSpanIs(data, request.path, kBoardPath)) {
    char airport[kWebIcaoSize];
    if (!ReadAirport(data, request, airport)) {
      AnswerStatus(connection, HttpBadRequest);
      return;
    }
    std::memcpy(connection->airport, airport, kWebIcaoSize);
    ServerBoardCalls().request(airport, now_ms);
    connection->state = ConnectionWaiting;
    connection->progress_ms = now_ms;
    AnswerWaitingRequest(connection, now_ms);
    return;
  }
  const WebFile* file = FindFile(data, request.path);
  if (!file) {
    AnswerStatus(connection, HttpNotFound);
    return;
  }
  AnswerFile(connection, *file);
}

void AnswerWaitingRequest(WebConnection* connection, std::uint64_t now_ms) {
  const WebBoard* board = ServerBoardCalls().current(connection->airport);
  if (board && board->valid) {
    WebJsonRoom* room = RoomFor(connection->airport, *board);
    if (room && !room->filled) {
      AnswerStatus(connection, HttpInternalServerError);
      return;
    }
    if (room) {
      connection->json_room = static_cast<std::int32_t>(room - g_web_server.json_rooms);
      ++room->senders;
      connection->body = room->json;
      connection->body_length = room->length;
      WriteHead(connection, HttpOk, kJsonType, room->length, "no-store", "");
      return;
    }
  } else {
    ServerBoardCalls().request(connection->airport, now_ms);
  }
  if (now_ms - connection->progress_ms >= kWebBoardWaitMs) AnswerStatus(connection, HttpServiceUnavailable);
}

}  // namespace gantrel
