// The Linux stand-in for the parts of Windows that the module uses: top-level windows
// found by class name and reached by synchronous messages, timers without a window
// that the host fires from its own loop, message boxes recorded instead of shown, the
// host executable's Windows path, and Windows paths mapped onto host folders.
//
// It is one shared library, loaded once per process, so the native module and the
// stand-in simulator (or a test) that loads it see the same windows, timers and paths,
// as two modules of one Windows process see the same system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

#define GANTREL_STANDIN_API __attribute__((visibility("default")))

namespace gantrel::standin {

using WindowProcedure = std::intptr_t (*)(void* context, std::uint32_t message, std::uintptr_t wparam,
                                          std::intptr_t lparam);

constexpr std::size_t kMaxWindows = 16;
constexpr std::size_t kMaxTimers = 16;
constexpr std::size_t kMaxMessageBoxes = 16;
constexpr std::size_t kMaxFolderMaps = 8;
constexpr std::size_t kMaxWorkers = 4;
constexpr std::size_t kMaxServices = 2;
constexpr std::size_t kPathCapacity = 4096;
constexpr std::uint32_t kTimerMessage = 0x113;  // WM_TIMER

// Windows. A window's class name is matched exactly, as FindWindowExA does.
GANTREL_STANDIN_API WindowHandle CreateWindow(const char* class_name, WindowProcedure procedure,
                                              void* context);
GANTREL_STANDIN_API void DestroyWindow(WindowHandle window);
GANTREL_STANDIN_API WindowHandle FindWindow(const char* class_name);
// Calls the window's procedure and returns its answer; 0 for a window that does not exist.
GANTREL_STANDIN_API std::intptr_t SendMessage(WindowHandle window, std::uint32_t message,
                                              std::uintptr_t wparam, std::intptr_t lparam);

// Timers. Ids start at 1 and are never reused within a process run.
struct TimerRecord {
  std::uintptr_t id;
  std::uint32_t period_ms;
  std::uint64_t next_due_ms;
  TimerProcedure procedure;
};
GANTREL_STANDIN_API std::uintptr_t SetTimer(std::uint32_t period_ms, TimerProcedure procedure);
GANTREL_STANDIN_API bool KillTimer(std::uintptr_t timer_id);
// Copies the live timers, oldest first; returns how many there are.
GANTREL_STANDIN_API std::size_t ListTimers(TimerRecord* out, std::size_t capacity);
// Calls every live timer's procedure once, oldest first, as if each had just come due;
// a timer killed by an earlier procedure of the round is skipped. Returns how many ticked.
GANTREL_STANDIN_API std::size_t FireAllTimers();
// Moves the system clock on by elapsed_ms and calls each timer whenever it comes due.
GANTREL_STANDIN_API std::size_t AdvanceClock(std::uint64_t elapsed_ms);
GANTREL_STANDIN_API std::uint64_t ClockMs();
// How long the timers' procedures took, by period, since the last clear (real time).
struct TimerTimingRecord {
  std::uint32_t period_ms;
  std::uint64_t ticks;
  double longest_ms;
  double total_ms;
  double longest_processor_ms;  // of the calling thread's time on the processor
};
GANTREL_STANDIN_API std::size_t TimerTimings(TimerTimingRecord* out, std::size_t capacity);
GANTREL_STANDIN_API void ClearTimerTimings();

// Message boxes, recorded and printed on standard error instead of shown.
struct MessageBoxRecord {
  char text[256];
  char caption[64];
  std::uint32_t flags;
};
GANTREL_STANDIN_API void MessageBox(const char* text, const char* caption, std::uint32_t flags);
GANTREL_STANDIN_API std::size_t MessageBoxCount();
GANTREL_STANDIN_API const MessageBoxRecord* MessageBoxAt(std::size_t index);
GANTREL_STANDIN_API void ClearMessageBoxes();
// Whether message boxes are echoed on standard error (on by default).
GANTREL_STANDIN_API void SetMessageBoxEcho(bool echo);

// The host executable, in Windows form ("C:\FS9\fs9.exe").
GANTREL_STANDIN_API void SetExecutablePath(const char* windows_path);
GANTREL_STANDIN_API std::uint32_t ModuleFileName(char* out, std::uint32_t size);

// Windows paths that start with windows_prefix (compared without regard to case, at a
// backslash boundary) open below host_folder. Later maps are tried first.
GANTREL_STANDIN_API bool MapFolder(const char* windows_prefix, const char* host_folder);
GANTREL_STANDIN_API void ClearFolderMaps();
// The host path for a Windows path; false when it does not fit.
GANTREL_STANDIN_API bool HostPathFor(const char* windows_path, char* out, std::size_t size);

// Files by Windows path. A name that does not exist as given is looked for again
// without regard to case, folder by folder, as Windows would find it.
GANTREL_STANDIN_API PlatformFile* OpenFile(const char* windows_path);
GANTREL_STANDIN_API std::size_t ReadFile(PlatformFile* file, std::uint64_t offset, void* out,
                                         std::size_t size);
GANTREL_STANDIN_API void CloseFile(PlatformFile* file);
// The open file's size; 0 when it cannot be told.
GANTREL_STANDIN_API std::uint64_t FileSize(PlatformFile* file);
GANTREL_STANDIN_API std::size_t OpenFileCount();
// Replaces the file at a Windows path (mapped as OpenFile maps it; a name that exists in
// another case is written there) with the bytes given; false when it cannot.
GANTREL_STANDIN_API bool WriteFile(const char* windows_path, const void* data, std::size_t size);

// Worker threads, as the module's platform layer makes them on Windows: each waits for
// work to be posted, then runs its procedure once; work posted during a run makes it
// run once more after. Null when every slot is taken.
GANTREL_STANDIN_API PlatformWorker* StartWorker(WorkerProcedure procedure, void* context);
GANTREL_STANDIN_API void PostWork(PlatformWorker* worker);
// Waits for a run in progress to end, then ends and joins the thread; posted work that
// no run has taken up is dropped.
GANTREL_STANDIN_API void StopWorker(PlatformWorker* worker);
GANTREL_STANDIN_API std::size_t WorkerCount();
// Waits until no worker runs and none has work posted: what the module handed to its
// workers is done. False when that takes longer than timeout_ms.
GANTREL_STANDIN_API bool WaitForWorkers(std::uint32_t timeout_ms);

// Service threads, as the module's platform layer makes them on Windows: each runs its
// procedure over and over until stopped. They are no workers: WaitForWorkers does not
// wait for them. Null when every slot is taken.
GANTREL_STANDIN_API PlatformService* StartService(WorkerProcedure procedure, void* context);
// Lets the run in progress return, then joins the thread.
GANTREL_STANDIN_API void StopService(PlatformService* service);
GANTREL_STANDIN_API std::size_t ServiceCount();

// The network: off until the host turns it on, so that a program that loads the module
// opens no port of the computer without meaning to. While it is off every listen fails.
GANTREL_STANDIN_API void SetNetworkEnabled(bool enabled);
GANTREL_STANDIN_API bool NetworkEnabled();

// Forgets every window, timer, message box, path and map (between tests); workers, open
// files and the network stay, as they belong to the module that made them or the host.
GANTREL_STANDIN_API void Reset();

}  // namespace gantrel::standin
