// Sockets of a network of the test's own, put in place of the platform's socket calls:
// the test plays every client, decides what each sends and when, how much the system
// takes of what the server sends, which calls fail, and reads back everything the
// server said. It counts the calls, so that a test can hold each poll of the server to
// its bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace gantrel::testing {

constexpr SocketHandle kFakeListener = 7000;
constexpr std::size_t kFakeTakesAll = static_cast<std::size_t>(-1);

struct FakeClient {
  bool accepted = false;  // the server has taken it
  bool closed = false;    // by the server
  bool hung_up = false;   // the client has closed its side: receive gives 0 once its bytes are read
  bool reset = false;     // every receive and send fails
  std::size_t take = kFakeTakesAll;  // bytes the system takes of the server's sends from now on
  std::string to_server;
  std::size_t to_server_read = 0;
  std::string from_server;
};

struct FakeCallCounts {
  std::size_t polls = 0;
  std::size_t accepts = 0;
  std::size_t receives = 0;
  std::size_t sends = 0;
  std::size_t sent_bytes = 0;
  std::size_t closes = 0;
  std::size_t starts = 0;
  std::size_t stops = 0;
  std::size_t listens = 0;
};

struct FakeNetwork {
  std::vector<FakeClient> clients;
  std::vector<std::size_t> waiting;  // clients not yet accepted, oldest first
  bool listen_fails = false;
  bool poll_fails = false;
  bool listening = false;
  std::uint16_t port = 0;
  FakeCallCounts counts;
  // The work clock the server reads, moved on by this much at each reading: standing
  // still by default, so that only the server's counts bound its polls.
  std::uint64_t work_clock_us = 0;
  std::uint64_t work_clock_step_us = 0;
};

extern FakeNetwork g_fake_network;

// Puts the fake calls in place, and a work clock of the test's own (and clears the
// network); RestoreSockets puts the platform's back.
void InstallFakeSockets();
void RestoreSockets();

// A new client connecting; returns its number.
std::size_t ConnectFakeClient();
inline FakeClient& Client(std::size_t client) { return g_fake_network.clients[client]; }

}  // namespace gantrel::testing
