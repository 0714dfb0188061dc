// A small module for the tests of the Windows host platform: it reaches the system the
// way Gantrel.gau does, through the module's platform calls (SetTimer, KillTimer,
// MessageBoxA, GetModuleFileNameA, FindWindowExA, SendMessageA in its import table),
// and lets the test drive and watch those calls through its exports.
#include <cstdint>

#include "platform/platform.h"

namespace {

using gantrel::WindowHandle;

struct TickRecord {
  std::uint32_t count;
  std::uintptr_t last_id;
  std::uint32_t last_message;
};

TickRecord g_ticks;
std::uintptr_t g_victim_timer;

void GANTREL_STDCALL CountTick(WindowHandle, std::uint32_t message, std::uintptr_t id, std::uint32_t) {
  ++g_ticks.count;
  g_ticks.last_id = id;
  g_ticks.last_message = message;
}

// Kills the victim timer on its first tick, then counts as any other.
void GANTREL_STDCALL KillVictimTick(WindowHandle window, std::uint32_t message, std::uintptr_t id,
                                    std::uint32_t time_ms) {
  if (g_victim_timer) gantrel::PlatformKillTimer(g_victim_timer);
  g_victim_timer = 0;
  CountTick(window, message, id, time_ms);
}

}  // namespace

extern "C" {

GANTREL_EXPORT std::uintptr_t TestStartTimer(std::uint32_t period_ms) {
  return gantrel::PlatformSetTimer(period_ms, CountTick);
}

// A timer whose first tick kills the victim timer, once there is one.
GANTREL_EXPORT std::uintptr_t TestStartKillerTimer(std::uint32_t period_ms) {
  return gantrel::PlatformSetTimer(period_ms, KillVictimTick);
}

GANTREL_EXPORT void TestSetVictim(std::uintptr_t id) { g_victim_timer = id; }

GANTREL_EXPORT void TestStopTimer(std::uintptr_t id) { gantrel::PlatformKillTimer(id); }

GANTREL_EXPORT std::uint32_t TestTickCount() { return g_ticks.count; }
GANTREL_EXPORT std::uintptr_t TestLastTickId() { return g_ticks.last_id; }
GANTREL_EXPORT std::uint32_t TestLastTickMessage() { return g_ticks.last_message; }

GANTREL_EXPORT void TestShowMessage(const char* text, const char* caption, std::uint32_t flags) {
  gantrel::PlatformMessageBox(text, caption, flags);
}

GANTREL_EXPORT std::uint32_t TestProgramPath(char* out, std::uint32_t size) {
  return gantrel::PlatformModuleFileName(out, size);
}

GANTREL_EXPORT bool TestFindWindow(const char* class_name) {
  return gantrel::PlatformFindWindow(class_name) != nullptr;
}

// Sends the message to the window of the class; 0 when there is none.
GANTREL_EXPORT std::intptr_t TestSendMessage(const char* class_name, std::uint32_t message,
                                             std::uintptr_t wparam, std::intptr_t lparam) {
  WindowHandle window = gantrel::PlatformFindWindow(class_name);
  return window ? gantrel::PlatformSendMessage(window, message, wparam, lparam) : 0;
}
}
