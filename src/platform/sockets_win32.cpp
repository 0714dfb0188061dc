// TCP sockets of Gantrel.gau: winsock 2.2 as Windows XP has it (ws2_32.dll), every
// socket switched to non-blocking mode, readiness asked of select with no wait.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>

#include "platform/socket_calls.h"

namespace gantrel::platform_sockets {
namespace {

// Room for clients that come at once while the server is between polls: a connection
// the queue has no room for is refused.
constexpr int kListenBacklog = 64;
constexpr WORD kWinsockVersion = MAKEWORD(2, 2);

void Reason(char* reason, std::size_t reason_size, const char* what, int error) {
  if (!reason || reason_size == 0) return;
  switch (error) {
    case WSAEADDRINUSE:
      std::snprintf(reason, reason_size, "%s: the port is in use by another program", what);
      break;
    case WSAEADDRNOTAVAIL:
      std::snprintf(reason, reason_size, "%s: the address is not one of this computer's", what);
      break;
    case WSAEACCES:
      // Also what Windows answers for a port it keeps for itself or that a program
      // holds for its own alone.
      std::snprintf(reason, reason_size, "%s: the system does not allow this port", what);
      break;
    default:
      std::snprintf(reason, reason_size, "%s: winsock error %d", what, error);
      break;
  }
}

bool MakeNonBlocking(SOCKET socket) {
  u_long yes = 1;
  return ioctlsocket(socket, FIONBIO, &yes) == 0;
}

}  // namespace

bool Start(char* reason, std::size_t reason_size) {
  WSADATA data;
  const int error = WSAStartup(kWinsockVersion, &data);
  if (error != 0) {
    Reason(reason, reason_size, "no sockets", error);
    return false;
  }
  return true;
}

void Stop() { WSACleanup(); }

SocketHandle Listen(std::uint32_t address, std::uint16_t port, std::uint16_t* bound_port, char* reason,
                    std::size_t reason_size) {
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) {
    Reason(reason, reason_size, "no socket", WSAGetLastError());
    return kNoSocket;
  }
  // No other program may take the port from under the module while it listens, as
  // Windows would otherwise allow a socket that asks to share it.
  BOOL yes = TRUE;
  setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
  // A socket handed to no child process the simulator starts.
  SetHandleInformation(reinterpret_cast<HANDLE>(listener), HANDLE_FLAG_INHERIT, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  where.sin_addr.s_addr = htonl(address);
  if (bind(listener, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
    Reason(reason, reason_size, "cannot bind", WSAGetLastError());
    closesocket(listener);
    return kNoSocket;
  }
  if (listen(listener, kListenBacklog) != 0 || !MakeNonBlocking(listener)) {
    Reason(reason, reason_size, "cannot listen", WSAGetLastError());
    closesocket(listener);
    return kNoSocket;
  }
  sockaddr_in bound{};
  int bound_size = sizeof bound;
  if (getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &bound_size) != 0) {
    Reason(reason, reason_size, "cannot read the port", WSAGetLastError());
    closesocket(listener);
    return kNoSocket;
  }
  if (bound_port) *bound_port = ntohs(bound.sin_port);
  return static_cast<SocketHandle>(listener);
}

SocketHandle Accept(SocketHandle listener) {
  const SOCKET accepted = accept(static_cast<SOCKET>(listener), nullptr, nullptr);
  if (accepted == INVALID_SOCKET) return kNoSocket;
  // An accepted socket takes the listener's mode, but its mode is set again rather
  // than trusted: a blocking socket would stall the simulator.
  if (!MakeNonBlocking(accepted)) {
    closesocket(accepted);
    return kNoSocket;
  }
  SetHandleInformation(reinterpret_cast<HANDLE>(accepted), HANDLE_FLAG_INHERIT, 0);
  // A response goes out as its head and then its body: without this the body's first
  // small piece would wait for the acknowledgement of the head.
  BOOL yes = TRUE;
  setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes);
  return static_cast<SocketHandle>(accepted);
}

std::intptr_t Receive(SocketHandle socket, void* out, std::size_t size) {
  const int want = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
  const int got = recv(static_cast<SOCKET>(socket), static_cast<char*>(out), want, 0);
  if (got >= 0) return got;
  return WSAGetLastError() == WSAEWOULDBLOCK ? kSocketWouldBlock : kSocketFailed;
}

std::intptr_t Send(SocketHandle socket, const void* data, std::size_t size) {
  const int want = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
  const int sent = send(static_cast<SOCKET>(socket), static_cast<const char*>(data), want, 0);
  if (sent >= 0) return sent;
  return WSAGetLastError() == WSAEWOULDBLOCK ? kSocketWouldBlock : kSocketFailed;
}

void Close(SocketHandle socket) {
  if (socket != kNoSocket) closesocket(static_cast<SOCKET>(socket));
}

int Wait(SocketPoll* entries, std::size_t count, std::uint32_t wait_ms) {
  if (count > FD_SETSIZE) return -1;
  fd_set readable;
  fd_set writable;
  fd_set failed;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  bool any = false;
  for (std::size_t i = 0; i < count; ++i) {
    entries[i].ready = 0;
    const SOCKET socket = static_cast<SOCKET>(entries[i].socket);
    if (entries[i].wanted & kSocketReadable) FD_SET(socket, &readable);
    if (entries[i].wanted & kSocketWritable) FD_SET(socket, &writable);
    if (entries[i].wanted) {
      FD_SET(socket, &failed);
      any = true;
    }
  }
  // select with three empty sets fails on Windows instead of answering 0.
  if (!any) {
    if (wait_ms > 0) Sleep(wait_ms);
    return 0;
  }
  timeval wait = {static_cast<long>(wait_ms / 1000), static_cast<long>(wait_ms % 1000 * 1000)};
  if (select(0, &readable, &writable, &failed, &wait) == SOCKET_ERROR) return -1;
  int flagged = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const SOCKET socket = static_cast<SOCKET>(entries[i].socket);
    std::uint8_t flags = 0;
    // An error shows to whichever call was asked for: it then reports it.
    const bool broken = FD_ISSET(socket, &failed) != 0;
    if (FD_ISSET(socket, &readable) || broken) flags |= kSocketReadable;
    if (FD_ISSET(socket, &writable) || broken) flags |= kSocketWritable;
    entries[i].ready = static_cast<std::uint8_t>(flags & entries[i].wanted);
    if (entries[i].ready) ++flagged;
  }
  return flagged;
}

int Poll(SocketPoll* entries, std::size_t count) { return Wait(entries, count, 0); }

}  // namespace gantrel::platform_sockets
