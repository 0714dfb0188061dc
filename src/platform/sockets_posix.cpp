// TCP sockets of the native module: POSIX sockets, non-blocking and closed on exec, so
// that no call ever waits and no program the host starts inherits one.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/socket_calls.h"

namespace gantrel::platform_sockets {
namespace {

// Room for clients that come at once while the server is between polls: a connection
// the queue has no room for is dropped by the system and tried again a second later.
constexpr int kListenBacklog = 64;
constexpr std::size_t kMaxPolled = 64;

int DescriptorOf(SocketHandle socket) { return static_cast<int>(socket); }
SocketHandle HandleOf(int descriptor) { return static_cast<SocketHandle>(descriptor); }

void Reason(char* reason, std::size_t reason_size, const char* what, int error) {
  if (!reason || reason_size == 0) return;
  switch (error) {
    case EADDRINUSE:
      std::snprintf(reason, reason_size, "%s: the port is in use by another program", what);
      break;
    case EADDRNOTAVAIL:
      std::snprintf(reason, reason_size, "%s: the address is not one of this computer's", what);
      break;
    case EACCES:
    case EPERM:
      std::snprintf(reason, reason_size, "%s: the system does not allow this port", what);
      break;
    default:
      std::snprintf(reason, reason_size, "%s: %s (error %d)", what, std::strerror(error), error);
      break;
  }
}

}  // namespace

bool Start(char*, std::size_t) { return true; }

void Stop() {}

SocketHandle Listen(std::uint32_t address, std::uint16_t port, std::uint16_t* bound_port, char* reason,
                    std::size_t reason_size) {
  const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descriptor < 0) {
    Reason(reason, reason_size, "no socket", errno);
    return kNoSocket;
  }
  // Connections the module closed last time linger for a while; without this a module
  // loaded again soon after could not take its port back.
  const int yes = 1;
  setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  where.sin_addr.s_addr = htonl(address);
  if (bind(descriptor, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
    Reason(reason, reason_size, "cannot bind", errno);
    close(descriptor);
    return kNoSocket;
  }
  if (listen(descriptor, kListenBacklog) != 0) {
    Reason(reason, reason_size, "cannot listen", errno);
    close(descriptor);
    return kNoSocket;
  }
  sockaddr_in bound{};
  socklen_t bound_size = sizeof bound;
  if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&bound), &bound_size) != 0) {
    Reason(reason, reason_size, "cannot read the port", errno);
    close(descriptor);
    return kNoSocket;
  }
  if (bound_port) *bound_port = ntohs(bound.sin_port);
  return HandleOf(descriptor);
}

SocketHandle Accept(SocketHandle listener) {
  const int descriptor = accept4(DescriptorOf(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (descriptor < 0) return kNoSocket;
  // A response goes out as its head and then its body: without this the body's first
  // small piece would wait for the acknowledgement of the head.
  const int yes = 1;
  setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  return HandleOf(descriptor);
}

std::intptr_t Receive(SocketHandle socket, void* out, std::size_t size) {
  for (;;) {
    const ssize_t got = recv(DescriptorOf(socket), out, size, 0);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? kSocketWouldBlock : kSocketFailed;
  }
}

std::intptr_t Send(SocketHandle socket, const void* data, std::size_t size) {
  for (;;) {
    // A peer that has gone raises no SIGPIPE in the host's process; the send just fails.
    const ssize_t sent = send(DescriptorOf(socket), data, size, MSG_NOSIGNAL);
    if (sent >= 0) return sent;
    if (errno == EINTR) continue;
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? kSocketWouldBlock : kSocketFailed;
  }
}

void Close(SocketHandle socket) {
  if (socket != kNoSocket) close(DescriptorOf(socket));
}

int Wait(SocketPoll* entries, std::size_t count, std::uint32_t wait_ms) {
  if (count > kMaxPolled) return -1;
  pollfd polled[kMaxPolled];
  for (std::size_t i = 0; i < count; ++i) {
    polled[i].fd = DescriptorOf(entries[i].socket);
    polled[i].events = static_cast<short>(((entries[i].wanted & kSocketReadable) ? POLLIN : 0) |
                                          ((entries[i].wanted & kSocketWritable) ? POLLOUT : 0));
    polled[i].revents = 0;
  }
  int ready = 0;
  for (;;) {
    ready = poll(polled, static_cast<nfds_t>(count), static_cast<int>(wait_ms));
    if (ready >= 0 || errno != EINTR) break;
  }
  if (ready < 0) return -1;
  int flagged = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t flags = 0;
    const short seen = polled[i].revents;
    // An error or a hang-up shows to whichever call was asked for: it then reports it.
    const bool broken = (seen & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    if ((seen & POLLIN) || broken) flags |= kSocketReadable;
    if ((seen & POLLOUT) || broken) flags |= kSocketWritable;
    entries[i].ready = static_cast<std::uint8_t>(flags & entries[i].wanted);
    if (entries[i].ready) ++flagged;
  }
  return flagged;
}

int Poll(SocketPoll* entries, std::size_t count) { return Wait(entries, count, 0); }

}  // namespace gantrel::platform_sockets
