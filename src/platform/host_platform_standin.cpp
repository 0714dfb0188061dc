// Host-side system calls on Linux: dlopen for the module, the stand-in system for the
// rest.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/host_platform.h"
#include "platform/standin_os.h"

namespace gantrel::host_platform {

LoadedModule* LoadModule(const char* path, char* error, std::size_t error_size) {
  // RTLD_NOW resolves the module's functions at once, so a missing one fails here with a reason
  // and not at its first call. RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded
  // later.
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!handle && error && error_size > 0) std::snprintf(error, error_size, "%s", dlerror());
  return static_cast<LoadedModule*>(handle);
}

void* FindModuleExport(LoadedModule* module, const char* name) {
  // A null handle must not reach dlsym: glibc takes it as RTLD_DEFAULT and would search the whole
  // program.
  return module ? dlsym(module, name) : nullptr;
}

void UnloadModule(LoadedModule* module) {
  if (module) dlclose(module);
}

WindowHandle CreateHostWindow(const char* class_name, WindowProcedure procedure, void* context) {
  return standin::CreateWindow(class_name, procedure, context);
}

void DestroyHostWindow(WindowHandle window) { standin::DestroyWindow(window); }

bool SetSimulatorFolder(const char* windows_folder, const char* host_folder, const char* executable_name) {
  char executable[standin::kPathCapacity];
  const int written = std::snprintf(executable, sizeof executable, "%s%s", windows_folder, executable_name);
  // snprintf returns the length it needed without the terminator, so a result equal to the buffer
  // size is already cut. Returning here leaves the earlier path and maps as they were.
  if (written < 0 || static_cast<std::size_t>(written) >= sizeof executable) return false;
  standin::SetExecutablePath(executable);
  standin::ClearFolderMaps();
  return standin::MapFolder(windows_folder, host_folder);
}

void SetExecutablePath(const char* windows_path) { standin::SetExecutablePath(windows_path); }

bool SimulatorFolderIsProgramFolder() { return false; }

// Gantrel.so in the folder above the program's: build/native/Gantrel.so for
// build/native/sim/gantrel-sim.
bool DefaultModulePath(const char* program_path, char* out, std::size_t out_size) {
  const char* slash = std::strrchr(program_path, '/');
  // The slash is kept: in build/native/sim/gantrel-sim it is at index 16, so 17 characters are
  // copied before "../Gantrel.so". A bare program name gives 0 and a path relative to the current
  // folder.
  const int folder_length = slash ? static_cast<int>(slash - program_path + 1) : 0;
  const int written = std::snprintf(out, out_size, "%.*s../Gantrel.so", folder_length, program_path);
  return written >= 0 && static_cast<std::size_t>(written) < out_size;
}

void UseBinaryStandardStreams() {}

namespace {
// Written only by FireTimers, so ticks made through AdvanceTimerClock leave it unchanged.
double g_last_timer_call_us = 0.0;
}  // namespace

// The stand-in calls the procedures directly, so the whole round is the module's time.
std::size_t FireTimers() {
  const auto start = std::chrono::steady_clock::now();
  const std::size_t fired = standin::FireAllTimers();
  g_last_timer_call_us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  return fired;
}

double LastTimerCallUs() { return g_last_timer_call_us; }

std::size_t TimerCount() { return standin::ListTimers(nullptr, 0); }

void KillModuleTimers() {
  standin::TimerRecord timers[standin::kMaxTimers];
  const std::size_t count = standin::ListTimers(timers, standin::kMaxTimers);
  // The ids come from the copy, so removing a timer cannot disturb the walk.
  for (std::size_t i = 0; i < count && i < standin::kMaxTimers; ++i) standin::KillTimer(timers[i].id);
}

std::uint64_t TimerClockMs() { return standin::ClockMs(); }

bool NextTimerDueMs(std::uint64_t* due_ms) {
  standin::TimerRecord timers[standin::kMaxTimers];
  const std::size_t count = standin::ListTimers(timers, standin::kMaxTimers);
  // With no timers, timers[0] holds nothing to start from, and due_ms is left untouched.
  if (count == 0) return false;
  std::uint64_t earliest = timers[0].next_due_ms;
  for (std::size_t i = 1; i < count && i < standin::kMaxTimers; ++i) {
    if (timers[i].next_due_ms < earliest) earliest = timers[i].next_due_ms;
  }
  if (due_ms) *due_ms = earliest;
  return true;
}

std::size_t AdvanceTimerClock(std::uint64_t elapsed_ms) { return standin::AdvanceClock(elapsed_ms); }

std::size_t CountRealTimerMessages(std::uint32_t) { return 0; }

bool WaitForModuleWork(std::uint32_t timeout_ms) { return standin::WaitForWorkers(timeout_ms); }

std::size_t TimerTimings(TimerTiming* out, std::size_t capacity) {
  standin::TimerTimingRecord records[kMaxTimerTimings];
  const std::size_t count = standin::TimerTimings(records, kMaxTimerTimings);
  // The count may exceed what the caller has room for: 5 timings with a capacity of 3 fill out[0]
  // to out[2], and 5 is still returned.
  for (std::size_t i = 0; i < count && i < capacity && i < kMaxTimerTimings; ++i) {
    out[i] = TimerTiming{records[i].period_ms, records[i].ticks, records[i].longest_ms, records[i].total_ms,
                         records[i].longest_processor_ms, -1.0};
  }
  return count;
}

void ClearTimerTimings() { standin::ClearTimerTimings(); }

void EnableNetwork(bool enabled) { standin::SetNetworkEnabled(enabled); }

std::size_t MessageBoxCount() { return standin::MessageBoxCount(); }

bool MessageBoxAt(std::size_t index, char* text, std::size_t text_size, char* caption,
                  std::size_t caption_size, std::uint32_t* flags) {
  const standin::MessageBoxRecord* record = standin::MessageBoxAt(index);
  if (!record) return false;
  // Each output is optional, and text too long for its buffer is cut but still terminated.
  if (text && text_size) std::snprintf(text, text_size, "%s", record->text);
  if (caption && caption_size) std::snprintf(caption, caption_size, "%s", record->caption);
  if (flags) *flags = record->flags;
  return true;
}

void ClearMessageBoxes() { standin::ClearMessageBoxes(); }

void EchoMessageBoxes(bool echo) { standin::SetMessageBoxEcho(echo); }

}  // namespace gantrel::host_platform
