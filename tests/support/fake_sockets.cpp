// The test's own network.
#include "tests/support/fake_sockets.h"

#include <cstdio>
#include <cstring>

namespace gantrel::testing {

// Holds the whole state of the simulated network, which the test and the socket functions below
// share. Installing clears it and points the platform's call table at these functions; a test then
// connects clients and edits their fields while the server accepts, polls, receives and sends. A
// client's number is its index in the client list and its socket is that index plus a fixed base,
// so handles need no table. Nothing here blocks or locks, so test and server are expected to take
// turns.
FakeNetwork g_fake_network;

namespace {

// Client 3 gets socket 8003. The base lies above the listener's 7000, so the two kinds of handle
// cannot meet.
constexpr SocketHandle kFirstClientSocket = 8000;

// Gives null for the listener, an unknown handle, a client not yet accepted and one the server has
// closed, so using a socket after closing it fails. The lower bound is tested first so that the
// subtraction cannot wrap.
FakeClient* ClientOf(SocketHandle socket) {
  if (socket < kFirstClientSocket || socket - kFirstClientSocket >= g_fake_network.clients.size())
    return nullptr;
  FakeClient& client = g_fake_network.clients[socket - kFirstClientSocket];
  return client.accepted && !client.closed ? &client : nullptr;
}

bool Start(char*, std::size_t) {
  ++g_fake_network.counts.starts;
  return true;
}

void Stop() { ++g_fake_network.counts.stops; }

SocketHandle Listen(std::uint32_t, std::uint16_t port, std::uint16_t* bound_port, char* reason,
                    std::size_t reason_size) {
  ++g_fake_network.counts.listens;
  // The call is counted even when it fails, and bound_port is left unwritten.
  if (g_fake_network.listen_fails) {
    if (reason && reason_size > 0) {
      std::snprintf(reason, reason_size, "cannot bind: the port is in use by another program");
    }
    return kNoSocket;
  }
  g_fake_network.listening = true;
  // Port 0 asks the system to choose, and here the choice is fixed so that tests can rely on it.
  g_fake_network.port = port == 0 ? 49152 : port;
  if (bound_port) *bound_port = g_fake_network.port;
  return kFakeListener;
}

SocketHandle Accept(SocketHandle listener) {
  ++g_fake_network.counts.accepts;
  if (listener != kFakeListener || !g_fake_network.listening || g_fake_network.waiting.empty())
    return kNoSocket;
  const std::size_t client = g_fake_network.waiting.front();
  g_fake_network.waiting.erase(g_fake_network.waiting.begin());
  // From here on ClientOf finds the client; before this its handle is refused.
  g_fake_network.clients[client].accepted = true;
  return kFirstClientSocket + client;
}

std::intptr_t Receive(SocketHandle socket, void* out, std::size_t size) {
  ++g_fake_network.counts.receives;
  FakeClient* client = ClientOf(socket);
  // A reset comes before any bytes still unread, which are then lost to the server.
  if (!client || client->reset) return kSocketFailed;
  const std::size_t left = client->to_server.size() - client->to_server_read;
  // Unread bytes are delivered before the end of the stream is reported. With 10 bytes sent and a
  // buffer of 4, the calls give 4, 4 and 2, then 0 if the client has hung up and would-block if
  // not.
  if (left == 0) return client->hung_up ? 0 : kSocketWouldBlock;
  const std::size_t count = left < size ? left : size;
  std::memcpy(out, client->to_server.data() + client->to_server_read, count);
  client->to_server_read += count;
  return static_cast<std::intptr_t>(count);
}

std::intptr_t Send(SocketHandle socket, const void* data, std::size_t size) {
  ++g_fake_network.counts.sends;
  FakeClient* client = ClientOf(socket);
  if (!client || client->reset) return kSocketFailed;
  // With take at 5, a send of 8 stores 5 bytes and leaves take at 0, so the next send would block
  // until the test raises it.
  const std::size_t count = size < client->take ? size : client->take;
  if (count == 0) return kSocketWouldBlock;
  client->from_server.append(static_cast<const char*>(data), count);
  // The unlimited value must stay as it is; subtracting from it would turn it into an ordinary
  // count.
  if (client->take != kFakeTakesAll) client->take -= count;
  g_fake_network.counts.sent_bytes += count;
  return static_cast<std::intptr_t>(count);
}

void Close(SocketHandle socket) {
  ++g_fake_network.counts.closes;
  if (socket == kFakeListener) {
    g_fake_network.listening = false;
    return;
  }
  // The record stays in the list, so the test can still read what the server sent. A second close
  // changes nothing but the count.
  if (FakeClient* client = ClientOf(socket)) client->closed = true;
}

int Poll(SocketPoll* entries, std::size_t count) {
  ++g_fake_network.counts.polls;
  if (g_fake_network.poll_fails) return -1;
  int flagged = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t ready = 0;
    if (entries[i].socket == kFakeListener) {
      if (!g_fake_network.waiting.empty()) ready = kSocketReadable;
    } else if (FakeClient* client = ClientOf(entries[i].socket)) {
      // A reset or hung-up client shows as readable with no bytes left, so that the server calls
      // receive and learns of it.
      if (client->reset || client->hung_up || client->to_server_read < client->to_server.size()) {
        ready |= kSocketReadable;
      }
      if (client->reset || client->take > 0) ready |= kSocketWritable;
    }
    // Conditions the caller did not ask for are masked out, and a closed or unknown socket gets 0.
    // The result counts entries, not flags.
    entries[i].ready = static_cast<std::uint8_t>(ready & entries[i].wanted);
    if (entries[i].ready) ++flagged;
  }
  return flagged;
}

std::uint64_t WorkClock() {
  // Returns the time before the step: from 0 with a step of 50, the readings are 0, 50 and 100.
  const std::uint64_t now = g_fake_network.work_clock_us;
  g_fake_network.work_clock_us += g_fake_network.work_clock_step_us;
  return now;
}

}  // namespace

void InstallFakeSockets() {
  // The reset must come before the reserve, since assigning a new network replaces the client list
  // together with its storage.
  g_fake_network = FakeNetwork{};
  // Room for every client a test makes, so that a reference to one stays good.
  g_fake_network.clients.reserve(1024);
  g_platform_calls.start_sockets = Start;
  g_platform_calls.stop_sockets = Stop;
  g_platform_calls.listen_socket = Listen;
  g_platform_calls.accept_socket = Accept;
  g_platform_calls.receive_socket = Receive;
  g_platform_calls.send_socket = Send;
  g_platform_calls.close_socket = Close;
  g_platform_calls.poll_sockets = Poll;
  g_platform_calls.work_clock_us = WorkClock;
}

void RestoreSockets() {
  // Puts back just the calls that installing replaced, so other entries of the table keep their
  // values. The network's state is left for the test to read.
  g_platform_calls.start_sockets = kPlatformDefaultCalls.start_sockets;
  g_platform_calls.stop_sockets = kPlatformDefaultCalls.stop_sockets;
  g_platform_calls.listen_socket = kPlatformDefaultCalls.listen_socket;
  g_platform_calls.accept_socket = kPlatformDefaultCalls.accept_socket;
  g_platform_calls.receive_socket = kPlatformDefaultCalls.receive_socket;
  g_platform_calls.send_socket = kPlatformDefaultCalls.send_socket;
  g_platform_calls.close_socket = kPlatformDefaultCalls.close_socket;
  g_platform_calls.poll_sockets = kPlatformDefaultCalls.poll_sockets;
  g_platform_calls.work_clock_us = kPlatformDefaultCalls.work_clock_us;
}

// Works whether or not the server is listening; the client waits in the queue until it is
// accepted.
std::size_t ConnectFakeClient() {
  g_fake_network.clients.emplace_back();
  const std::size_t client = g_fake_network.clients.size() - 1;
  g_fake_network.waiting.push_back(client);
  return client;
}

}  // namespace gantrel::testing
