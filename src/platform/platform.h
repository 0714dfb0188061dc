// The module's only way to the operating system: timers, message boxes, the host's
// executable name, the offset server's window, files opened by Windows paths and the
// worker thread that reads the traffic files off the simulator's thread.
// platform_win32.cpp makes the real Windows calls; platform_standin.cpp hands them to
// the Linux stand-in system that the stand-in simulator drives. The calls go through
// the table `g_platform_calls` so a test can put a failing or short call in place of
// any of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/abi.h"

namespace gantrel {

using WindowHandle = void*;
// A timer procedure as Windows calls it: window, message, timer id, tick count.
using TimerProcedure = void(GANTREL_STDCALL*)(WindowHandle window, std::uint32_t message,
                                              std::uintptr_t timer_id, std::uint32_t time_ms);
struct PlatformFile;
struct PlatformWorker;
// What a worker thread runs each time work is posted to it.
using WorkerProcedure = void (*)(void* context);

constexpr std::uint32_t kMessageBoxErrorOk = 0x10;  // MB_ICONERROR | MB_OK

struct PlatformCalls {
  // SetTimer with no window and timer id 0. Returns the new timer's id, 0 when none.
  std::uintptr_t (*set_timer)(std::uint32_t period_ms, TimerProcedure procedure);
  // KillTimer with no window.
  void (*kill_timer)(std::uintptr_t timer_id);
  // MessageBoxA with no owner window; blocks until the user closes it.
  void (*message_box)(const char* text, const char* caption, std::uint32_t flags);
  // GetModuleFileNameA with no module: the host executable's full Windows path, cut
  // to fit and terminated. Returns the number of characters stored.
  std::uint32_t (*module_file_name)(char* out, std::uint32_t size);
  // FindWindowExA(no parent, no preceding child, class_name, no title); null when none.
  WindowHandle (*find_window)(const char* class_name);
  // SendMessageA: returns when the window has handled the message.
  std::intptr_t (*send_message)(WindowHandle window, std::uint32_t message,
                                std::uintptr_t wparam, std::intptr_t lparam);
  // Opens a file by its Windows path for reading; null when it cannot be opened.
  PlatformFile* (*open_file)(const char* windows_path);
  // Reads up to size bytes at offset; returns the number of bytes read (short at the end).
  std::size_t (*read_file)(PlatformFile* file, std::uint64_t offset, void* out, std::size_t size);
  void (*close_file)(PlatformFile* file);
  // Starts a thread of the module's own, below the simulator's priority, that waits
  // for work and runs procedure(context) once each time work is posted; work posted
  // while it runs makes it run once more after. Null when the system gives no thread.
  PlatformWorker* (*start_worker)(WorkerProcedure procedure, void* context);
  // Wakes the worker; never waits.
  void (*post_work)(PlatformWorker* worker);
  // Waits for a run in progress to return, then ends the thread, waits for it to be
  // gone and frees what it held; work posted and not yet taken up is dropped.
  void (*stop_worker)(PlatformWorker* worker);
  // The same when the module file is unloaded without its deinit routine (DLL detach,
  // where a thread cannot be waited for): waits a bounded time for a run in progress
  // to return, then ends the thread where it stands.
  void (*abandon_worker)(PlatformWorker* worker);
  // The size of an open file in bytes; 0 when it cannot be told.
  std::uint64_t (*file_size)(PlatformFile* file);
};

// The calls in use; tests may replace entries and must restore them.
extern PlatformCalls g_platform_calls;
// The real calls of this platform, for restoring.
extern const PlatformCalls kPlatformDefaultCalls;

inline std::uintptr_t PlatformSetTimer(std::uint32_t period_ms, TimerProcedure procedure) {
  return g_platform_calls.set_timer(period_ms, procedure);
}
inline void PlatformKillTimer(std::uintptr_t timer_id) { g_platform_calls.kill_timer(timer_id); }
inline void PlatformMessageBox(const char* text, const char* caption, std::uint32_t flags) {
  g_platform_calls.message_box(text, caption, flags);
}
inline std::uint32_t PlatformModuleFileName(char* out, std::uint32_t size) {
  return g_platform_calls.module_file_name(out, size);
}
inline WindowHandle PlatformFindWindow(const char* class_name) {
  return g_platform_calls.find_window(class_name);
}
inline std::intptr_t PlatformSendMessage(WindowHandle window, std::uint32_t message,
                                         std::uintptr_t wparam, std::intptr_t lparam) {
  return g_platform_calls.send_message(window, message, wparam, lparam);
}
inline PlatformFile* PlatformOpenFile(const char* windows_path) {
  return g_platform_calls.open_file(windows_path);
}
inline std::size_t PlatformReadFile(PlatformFile* file, std::uint64_t offset, void* out,
                                    std::size_t size) {
  return g_platform_calls.read_file(file, offset, out, size);
}
inline void PlatformCloseFile(PlatformFile* file) { g_platform_calls.close_file(file); }
inline PlatformWorker* PlatformStartWorker(WorkerProcedure procedure, void* context) {
  return g_platform_calls.start_worker(procedure, context);
}
inline void PlatformPostWork(PlatformWorker* worker) { g_platform_calls.post_work(worker); }
inline void PlatformStopWorker(PlatformWorker* worker) { g_platform_calls.stop_worker(worker); }
inline void PlatformAbandonWorker(PlatformWorker* worker) { g_platform_calls.abandon_worker(worker); }
inline std::uint64_t PlatformFileSize(PlatformFile* file) { return g_platform_calls.file_size(file); }

}  // namespace gantrel
