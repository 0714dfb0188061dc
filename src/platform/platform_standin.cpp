// The module's system calls on Linux: each one is answered by the stand-in system
// library, which the stand-in simulator drives, except the sockets, which are the real
// ones of sockets_posix.cpp once the stand-in system has the network.
#include <time.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/socket_calls.h"
#include "platform/standin_os.h"

namespace gantrel {
namespace {

std::uintptr_t StandInSetTimer(std::uint32_t period_ms, TimerProcedure procedure) {
  return standin::SetTimer(period_ms, procedure);
}
void StandInKillTimer(std::uintptr_t timer_id) { standin::KillTimer(timer_id); }

// Work is timed by the real clock, whatever the stand-in system's timers run by.
std::uint64_t StandInWorkClockUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

// A test or a tool that loads the module has no server listening on the computer's
// ports unless it asks for one: the stand-in system's network is off until its host
// turns it on.
SocketHandle StandInListen(std::uint32_t address, std::uint16_t port, std::uint16_t* bound_port, char* reason,
                           std::size_t reason_size) {
  if (!standin::NetworkEnabled()) {
    if (reason && reason_size > 0) {
      std::snprintf(reason, reason_size, "the stand-in system has no network: its host has not turned it on");
    }
    return kNoSocket;
  }
  return platform_sockets::Listen(address, port, bound_port, reason, reason_size);
}

// Constant-initialised, so the calls are in place before any code of the module runs.
constexpr PlatformCalls kDefaultCalls = {
    StandInSetTimer,          StandInKillTimer,
    standin::MessageBox,      standin::ModuleFileName,
    standin::FindWindow,      standin::SendMessage,
    standin::OpenFile,        standin::ReadFile,
    standin::CloseFile,       standin::StartWorker,
    standin::PostWork,        standin::StopWorker,
    // A shared library's unload may wait for a thread, so the worker is stopped as
    // the deinit routine would.
    standin::StopWorker,
    standin::FileSize,
    standin::WriteFile,
    standin::ClockMs,
    StandInWorkClockUs,
    platform_sockets::Start,
    platform_sockets::Stop,
    StandInListen,
    platform_sockets::Accept,
    platform_sockets::Receive,
    platform_sockets::Send,
    platform_sockets::Close,
    platform_sockets::Poll,
    platform_sockets::Wait,
    standin::StartService,
    standin::StopService,
    standin::StopService,
};

}  // namespace

const PlatformCalls kPlatformDefaultCalls = kDefaultCalls;
PlatformCalls g_platform_calls = kDefaultCalls;

}  // namespace gantrel
