// The module's system calls on Windows: the real user32 and kernel32 calls, and the
// winsock calls of sockets_win32.cpp.
#include <windows.h>

#include "platform/platform.h"
#include "platform/socket_calls.h"

namespace gantrel {
namespace {

std::uintptr_t Win32SetTimer(std::uint32_t period_ms, TimerProcedure procedure) {
  return SetTimer(nullptr, 0, period_ms, reinterpret_cast<TIMERPROC>(procedure));
}

void Win32KillTimer(std::uintptr_t timer_id) { KillTimer(nullptr, timer_id); }

void Win32MessageBox(const char* text, const char* caption, std::uint32_t flags) {
  MessageBoxA(nullptr, text, caption, flags);
}

std::uint32_t Win32ModuleFileName(char* out, std::uint32_t size) {
  if (!out || size == 0) return 0;
  DWORD length = GetModuleFileNameA(nullptr, out, size);
  // Windows XP leaves a name that fills the buffer unterminated.
  if (length >= size) length = size - 1;
  out[length] = '\0';
  return length;
}

WindowHandle Win32FindWindow(const char* class_name) {
  return FindWindowExA(nullptr, nullptr, class_name, nullptr);
}

std::intptr_t Win32SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam) {
  return SendMessageA(static_cast<HWND>(window), message, wparam, lparam);
}

PlatformFile* Win32OpenFile(const char* windows_path) {
  HANDLE file = CreateFileA(windows_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return reinterpret_cast<PlatformFile*>(file);
}

// The handle's file pointer is set and the bytes read from there, rather than giving
// ReadFile the offset in an OVERLAPPED record: under Wine a read with an OVERLAPPED
// offset costs some 60 to 90 µs, as much as half an open, against about 1.5 µs for a
// seek and a read. Nothing else uses a handle's file pointer.
std::size_t Win32ReadFile(PlatformFile* file, std::uint64_t offset, void* out, std::size_t size) {
  HANDLE handle = reinterpret_cast<HANDLE>(file);
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return 0;
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(handle, position, nullptr, FILE_BEGIN)) return 0;
  std::size_t total = 0;
  while (total < size) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(size - total);
    if (!ReadFile(handle, static_cast<char*>(out) + total, want, &got, nullptr) || got == 0) break;
    total += got;
  }
  return total;
}

void Win32CloseFile(PlatformFile* file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

// The module's one worker thread, in static room: starting it allocates nothing of the
// module's. It sleeps on an auto-reset event, so posts that arrive while it runs fold
// into one more run.
struct Win32Worker {
  HANDLE thread;
  HANDLE wake;
  WorkerProcedure procedure;
  void* context;
  volatile LONG stopping;
  volatile LONG running;
  bool used;
};

Win32Worker g_worker;

// The worker's stack: the rows of a refresh are built on it, which takes some tens of
// kilobytes, far from the megabyte a thread reserves by default.
constexpr SIZE_T kWorkerStackBytes = 256 * 1024;
// How long the unload of the module file without its deinit routine waits for a run
// in progress before it ends the thread: a whole refresh over five hundred traffic
// files takes some 150 ms under Wine.
constexpr DWORD kAbandonWaitMs = 1000;

DWORD WINAPI Win32WorkerMain(void* argument) {
  auto* worker = static_cast<Win32Worker*>(argument);
  for (;;) {
    WaitForSingleObject(worker->wake, INFINITE);
    if (InterlockedCompareExchange(&worker->stopping, 0, 0) != 0) break;
    // Woken by the simulator's thread in the middle of its tick: where both share a
    // processor and the system does not keep to the threads' priorities (Wine), the
    // woken worker could take the processor before the tick ends and hold the frame
    // for its whole time slice. It lets the tick finish first.
    SwitchToThread();
    InterlockedExchange(&worker->running, 1);
    worker->procedure(worker->context);
    InterlockedExchange(&worker->running, 0);
  }
  return 0;
}

PlatformWorker* Win32StartWorker(WorkerProcedure procedure, void* context) {
  if (!procedure || g_worker.used) return nullptr;
  Win32Worker& worker = g_worker;
  worker.wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!worker.wake) return nullptr;
  worker.procedure = procedure;
  worker.context = context;
  worker.stopping = 0;
  worker.running = 0;
  worker.thread = CreateThread(nullptr, kWorkerStackBytes, Win32WorkerMain, &worker,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!worker.thread) {
    CloseHandle(worker.wake);
    return nullptr;
  }
  // The simulator's thread goes first: the worker only ever fills time it leaves.
  SetThreadPriority(worker.thread, THREAD_PRIORITY_BELOW_NORMAL);
  worker.used = true;
  return reinterpret_cast<PlatformWorker*>(&worker);
}

void Win32PostWork(PlatformWorker* handle) {
  auto* worker = reinterpret_cast<Win32Worker*>(handle);
  if (worker && worker->used) SetEvent(worker->wake);
}

void ReleaseWorker(Win32Worker* worker) {
  CloseHandle(worker->thread);
  CloseHandle(worker->wake);
  *worker = Win32Worker{};
}

void Win32StopWorker(PlatformWorker* handle) {
  auto* worker = reinterpret_cast<Win32Worker*>(handle);
  if (!worker || !worker->used) return;
  InterlockedExchange(&worker->stopping, 1);
  SetEvent(worker->wake);
  WaitForSingleObject(worker->thread, INFINITE);
  ReleaseWorker(worker);
}

// At the unload of the module file without its deinit routine the loader lock is held,
// and a thread cannot end without it, so a thread of the module's is not let end by
// itself: it is told to stop, its run in progress (which needs no lock of the loader's)
// is let return for a bounded time, and the thread, out of its run, is ended there.
void EndOutsideItsRun(HANDLE thread, volatile LONG* stopping, volatile LONG* running) {
  InterlockedExchange(stopping, 1);
  for (DWORD waited = 0; waited < kAbandonWaitMs && InterlockedCompareExchange(running, 0, 0) != 0; ++waited) {
    Sleep(1);
  }
  TerminateThread(thread, 0);
}

void Win32AbandonWorker(PlatformWorker* handle) {
  auto* worker = reinterpret_cast<Win32Worker*>(handle);
  if (!worker || !worker->used) return;
  // Not woken: back in its wait after the run, it is ended there.
  EndOutsideItsRun(worker->thread, &worker->stopping, &worker->running);
  ReleaseWorker(worker);
}

// The module's one service thread (the browser display's server), in static room as
// the worker is. Its runs follow each other until it is told to stop; it waits on no
// event, each run holding its own short wait.
struct Win32Service {
  HANDLE thread;
  WorkerProcedure procedure;
  void* context;
  volatile LONG stopping;
  volatile LONG running;
  bool used;
};

Win32Service g_service;

constexpr SIZE_T kServiceStackBytes = 128 * 1024;

DWORD WINAPI Win32ServiceMain(void* argument) {
  auto* service = static_cast<Win32Service*>(argument);
  for (;;) {
    InterlockedExchange(&service->running, 1);
    if (InterlockedCompareExchange(&service->stopping, 0, 0) != 0) break;
    service->procedure(service->context);
    InterlockedExchange(&service->running, 0);
  }
  InterlockedExchange(&service->running, 0);
  return 0;
}

PlatformService* Win32StartService(WorkerProcedure procedure, void* context) {
  if (!procedure || g_service.used) return nullptr;
  Win32Service& service = g_service;
  service.procedure = procedure;
  service.context = context;
  service.stopping = 0;
  service.running = 0;
  service.thread = CreateThread(nullptr, kServiceStackBytes, Win32ServiceMain, &service,
                                STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!service.thread) return nullptr;
  SetThreadPriority(service.thread, THREAD_PRIORITY_BELOW_NORMAL);
  service.used = true;
  return reinterpret_cast<PlatformService*>(&service);
}

void Win32StopService(PlatformService* handle) {
  auto* service = reinterpret_cast<Win32Service*>(handle);
  if (!service || !service->used) return;
  InterlockedExchange(&service->stopping, 1);
  WaitForSingleObject(service->thread, INFINITE);
  CloseHandle(service->thread);
  *service = Win32Service{};
}

void Win32AbandonService(PlatformService* handle) {
  auto* service = reinterpret_cast<Win32Service*>(handle);
  if (!service || !service->used) return;
  EndOutsideItsRun(service->thread, &service->stopping, &service->running);
  CloseHandle(service->thread);
  *service = Win32Service{};
}

std::uint64_t Win32FileSize(PlatformFile* file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(reinterpret_cast<HANDLE>(file), &size) || size.QuadPart < 0) return 0;
  return static_cast<std::uint64_t>(size.QuadPart);
}

bool Win32WriteFile(const char* windows_path, const void* data, std::size_t size) {
  if (size > MAXDWORD) return false;
  HANDLE file = CreateFileA(windows_path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL wrote = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  const BOOL closed = CloseHandle(file);
  return wrote && closed && written == size;
}

// GetTickCount runs round every 49.7 days (GetTickCount64 came after Windows XP); each
// time it is seen to have gone round, another 2^32 ms are counted. Only the simulator's
// thread asks, often enough that no round is missed.
std::uint64_t Win32ClockMs() {
  static DWORD last_tick = 0;
  static std::uint64_t rounds = 0;
  const DWORD tick = GetTickCount();
  if (tick < last_tick) ++rounds;
  last_tick = tick;
  return (rounds << 32) | tick;
}

// The performance counter, which every Windows from XP on has, in microseconds.
std::uint64_t Win32WorkClockUs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER now;
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0 || !QueryPerformanceCounter(&now)) {
    return static_cast<std::uint64_t>(GetTickCount()) * 1000;
  }
  const auto ticks = static_cast<std::uint64_t>(now.QuadPart);
  const auto per_second = static_cast<std::uint64_t>(frequency.QuadPart);
  return ticks / per_second * 1000000 + ticks % per_second * 1000000 / per_second;
}

// Constant-initialised, so the calls are in place before any code of the module runs.
constexpr PlatformCalls kDefaultCalls = {
    Win32SetTimer,
    Win32KillTimer,
    Win32MessageBox,
    Win32ModuleFileName,
    Win32FindWindow,
    Win32SendMessage,
    Win32OpenFile,
    Win32ReadFile,
    Win32CloseFile,
    Win32StartWorker,
    Win32PostWork,
    Win32StopWorker,
    Win32AbandonWorker,
    Win32FileSize,
    Win32WriteFile,
    Win32ClockMs,
    Win32WorkClockUs,
    platform_sockets::Start,
    platform_sockets::Stop,
    platform_sockets::Listen,
    platform_sockets::Accept,
    platform_sockets::Receive,
    platform_sockets::Send,
    platform_sockets::Close,
    platform_sockets::Poll,
    platform_sockets::Wait,
    Win32StartService,
    Win32StopService,
    Win32AbandonService,
};

}  // namespace

const PlatformCalls kPlatformDefaultCalls = kDefaultCalls;
PlatformCalls g_platform_calls = kDefaultCalls;

}  // namespace gantrel
