// Host-side system calls on Windows, for the stand-in simulator built as gantrel-sim.exe:
// the module is loaded with LoadLibraryA and read through GetProcAddress, the offset
// server is a real hidden top-level window (on a desktop of the program's own), and the
// module's timers are real timers driven through the real message loop.
//
// Three of the module's imports are taken over by replacing their entries in the loaded
// module's import address table, after LoadLibraryA and before any gauge runs:
//  - SetTimer and KillTimer still create and kill the real timers, and the host learns
//    each timer's id, period and procedure. A tick is dispatched as a WM_TIMER message
//    when the script asks for it (tick, advance), by the simulator clock; the WM_TIMER
//    messages Windows itself makes every ten seconds of real time are dropped, so no
//    tick lands in a transcript at a moment of the machine's choosing.
//  - MessageBoxA is recorded instead of shown: nobody is there to close it.
//  - SetEvent and WaitForSingleObject still set and wait, and the host learns from
//    them when the module's worker thread has done what it was given: a thread other
//    than the host's own that waits without end on an event is a worker, and it is
//    idle while it waits there with every set of that event answered. A script then
//    sees the module's work done before its next command, as if it took no time.
// The module's other calls (GetModuleFileNameA, FindWindowExA, SendMessageA, CreateFileA)
// are left alone, which is why gantrel-sim.exe has to run from inside the simulator
// folder: the module takes that folder from the real program's path.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/host_platform.h"

namespace gantrel::host_platform {
namespace {

constexpr std::size_t kMaxModuleTimers = 16;
constexpr std::size_t kMaxMessageBoxes = 16;
constexpr std::size_t kMaxHostWindows = 16;
constexpr std::size_t kDesktopNameSize = 64;
constexpr std::size_t kMessageTextSize = 256;
constexpr std::size_t kMessageCaptionSize = 64;
constexpr DWORD kProgramPathSize = MAX_PATH;
// A thread message of the host's own range that asks the loop for one module tick.
constexpr UINT kTickRequestMessage = WM_APP + 0x47;
constexpr std::size_t kMaxMessagesAfterTick = 64;
constexpr char kDefaultModuleName[] = "Gauges\\Gantrel.gau";

struct ModuleTimer {
  HWND window;
  UINT_PTR id;
  UINT period_ms;
  std::uint64_t next_due_ms;
  TIMERPROC procedure;
};

struct MessageBoxRecord {
  char text[kMessageTextSize];
  char caption[kMessageCaptionSize];
  std::uint32_t flags;
};

struct HostSystem {
  TimerTiming timings[kMaxTimerTimings];
  std::size_t timing_count;
  ModuleTimer timers[kMaxModuleTimers];
  std::size_t timer_count;
  std::uint64_t clock_ms;
  MessageBoxRecord message_boxes[kMaxMessageBoxes];
  std::size_t message_box_count;
  bool echo_message_boxes = true;
  double last_timer_call_us;
};

HostSystem g_host_system;

ModuleTimer* FindTimer(HWND window, UINT_PTR id) {
  for (std::size_t i = 0; i < g_host_system.timer_count; ++i) {
    ModuleTimer& timer = g_host_system.timers[i];
    if (timer.window == window && timer.id == id) return &timer;
  }
  return nullptr;
}

void ForgetTimer(HWND window, UINT_PTR id) {
  for (std::size_t i = 0; i < g_host_system.timer_count; ++i) {
    if (g_host_system.timers[i].window != window || g_host_system.timers[i].id != id) continue;
    std::memmove(&g_host_system.timers[i], &g_host_system.timers[i + 1],
                 (g_host_system.timer_count - i - 1) * sizeof(ModuleTimer));
    --g_host_system.timer_count;
    return;
  }
}

UINT_PTR WINAPI ModuleSetTimer(HWND window, UINT_PTR id, UINT period_ms, TIMERPROC procedure) {
  const UINT_PTR created = SetTimer(window, id, period_ms, procedure);
  if (created == 0) return 0;
  // With a window the timer keeps the caller's id; without one Windows chooses it.
  const UINT_PTR timer_id = window ? id : created;
  ModuleTimer* timer = FindTimer(window, timer_id);
  if (!timer) {
    if (g_host_system.timer_count == kMaxModuleTimers) {
      // A timer the host cannot drive must not run on real time either.
      KillTimer(window, timer_id);
      return 0;
    }
    timer = &g_host_system.timers[g_host_system.timer_count++];
  }
  *timer = {window, timer_id, period_ms, g_host_system.clock_ms + period_ms, procedure};
  return created;
}

BOOL WINAPI ModuleKillTimer(HWND window, UINT_PTR id) {
  ForgetTimer(window, id);
  return KillTimer(window, id);
}

int WINAPI ModuleMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT flags) {
  if (g_host_system.echo_message_boxes) {
    std::fprintf(stderr, "message box [%s] %s (flags 0x%X)\n", caption ? caption : "", text ? text : "",
                 static_cast<unsigned>(flags));
  }
  if (g_host_system.message_box_count < kMaxMessageBoxes) {
    MessageBoxRecord& record = g_host_system.message_boxes[g_host_system.message_box_count++];
    std::snprintf(record.text, sizeof record.text, "%s", text ? text : "");
    std::snprintf(record.caption, sizeof record.caption, "%s", caption ? caption : "");
    record.flags = flags;
  }
  return IDOK;
}

// The events the module's threads set and wait on, how often each has been set, and
// whether the worker that waited on it has ended having answered every set.
struct WatchedEvent {
  HANDLE event;
  volatile LONG sets;
  volatile LONG ended;
};

// A worker thread of the module's: the event it waits on, whether it waits there now,
// and how many sets of the event it had seen when it last woke.
struct WatchedWorker {
  DWORD thread_id;
  HANDLE thread;  // opened for waiting on, to tell a worker that has ended
  WatchedEvent* event;
  volatile LONG waiting;
  volatile LONG answered;
};

constexpr std::size_t kMaxWatched = 8;

struct WorkWatch {
  CRITICAL_SECTION lock;  // taken to add or drop an event or a worker
  bool ready;
  DWORD host_thread;
  WatchedEvent events[kMaxWatched];
  WatchedWorker workers[kMaxWatched];
};

WorkWatch g_watch;

LONG Read(const volatile LONG* value) {
  return InterlockedCompareExchange(const_cast<volatile LONG*>(value), 0, 0);
}

void StartWatching() {
  if (g_watch.ready) return;
  InitializeCriticalSection(&g_watch.lock);
  g_watch.host_thread = GetCurrentThreadId();
  g_watch.ready = true;
}

WatchedEvent* WatchedEventFor(HANDLE event) {
  for (WatchedEvent& slot : g_watch.events) {
    if (slot.event == event) return &slot;
  }
  EnterCriticalSection(&g_watch.lock);
  WatchedEvent* found = nullptr;
  for (WatchedEvent& slot : g_watch.events) {
    if (slot.event == event) found = &slot;
  }
  for (WatchedEvent& slot : g_watch.events) {
    if (found) break;
    if (slot.event == nullptr) {
      slot.sets = 0;
      slot.ended = 0;
      slot.event = event;
      found = &slot;
    }
  }
  LeaveCriticalSection(&g_watch.lock);
  return found;
}

WatchedWorker* WatchedWorkerFor(DWORD thread_id, WatchedEvent* event) {
  for (WatchedWorker& slot : g_watch.workers) {
    if (slot.thread_id == thread_id && slot.event == event) return &slot;
  }
  EnterCriticalSection(&g_watch.lock);
  WatchedWorker* found = nullptr;
  for (WatchedWorker& slot : g_watch.workers) {
    if (slot.thread_id != 0) continue;
    slot.thread = OpenThread(SYNCHRONIZE, FALSE, thread_id);
    slot.event = event;
    slot.waiting = 0;
    slot.answered = 0;
    slot.thread_id = thread_id;
    found = &slot;
    break;
  }
  LeaveCriticalSection(&g_watch.lock);
  return found;
}

BOOL WINAPI ModuleSetEvent(HANDLE event) {
  if (WatchedEvent* watched = g_watch.ready ? WatchedEventFor(event) : nullptr) {
    // A set after its worker ended is for the next worker on a handle used again.
    InterlockedExchange(&watched->ended, 0);
    InterlockedIncrement(&watched->sets);
  }
  return SetEvent(event);
}

DWORD WINAPI ModuleWaitForSingleObject(HANDLE handle, DWORD timeout_ms) {
  const DWORD thread_id = GetCurrentThreadId();
  if (!g_watch.ready || timeout_ms != INFINITE || thread_id == g_watch.host_thread)
    return WaitForSingleObject(handle, timeout_ms);
  WatchedEvent* event = WatchedEventFor(handle);
  WatchedWorker* worker = event ? WatchedWorkerFor(thread_id, event) : nullptr;
  if (!worker) return WaitForSingleObject(handle, timeout_ms);
  InterlockedExchange(&worker->waiting, 1);
  const DWORD result = WaitForSingleObject(handle, timeout_ms);
  // Work is posted before its event is set, so the run that follows this wake sees
  // the work of every set counted here.
  InterlockedExchange(&worker->answered, Read(&event->sets));
  InterlockedExchange(&worker->waiting, 0);
  return result;
}

// A worker that has ended gives its place up, and its event counts as answered when
// the worker had answered every set of it.
void DropEndedWorkers() {
  for (WatchedWorker& worker : g_watch.workers) {
    if (worker.thread_id == 0 || !worker.thread || WaitForSingleObject(worker.thread, 0) != WAIT_OBJECT_0)
      continue;
    EnterCriticalSection(&g_watch.lock);
    if (Read(&worker.answered) == Read(&worker.event->sets)) InterlockedExchange(&worker.event->ended, 1);
    CloseHandle(worker.thread);
    worker = WatchedWorker{};
    LeaveCriticalSection(&g_watch.lock);
  }
}

// Idle when every event that was set is answered: by a worker waiting on it that has
// seen every set, or by the end of its worker. An event set before its thread first
// waited (a thread starts slowly) is not answered yet.
bool WorkersIdle() {
  DropEndedWorkers();
  for (const WatchedEvent& event : g_watch.events) {
    const LONG sets = Read(&event.sets);
    if (event.event == nullptr || sets == 0 || Read(&event.ended) != 0) continue;
    bool answered = false;
    for (WatchedWorker& worker : g_watch.workers) {
      if (worker.thread_id != 0 && worker.event == &event && Read(&worker.waiting) != 0 &&
          Read(&worker.answered) == sets) {
        answered = true;
      }
    }
    if (!answered) return false;
  }
  return true;
}

struct ImportReplacement {
  const char* library;
  const char* function;
  void* replacement;
};

const ImportReplacement kImportReplacements[] = {
    {"user32.dll", "SetTimer", reinterpret_cast<void*>(&ModuleSetTimer)},
    {"user32.dll", "KillTimer", reinterpret_cast<void*>(&ModuleKillTimer)},
    {"user32.dll", "MessageBoxA", reinterpret_cast<void*>(&ModuleMessageBox)},
    {"kernel32.dll", "SetEvent", reinterpret_cast<void*>(&ModuleSetEvent)},
    {"kernel32.dll", "WaitForSingleObject", reinterpret_cast<void*>(&ModuleWaitForSingleObject)},
};

// Points every import slot of the module that holds one of the replaced functions at
// the host's own. Slots are matched by the address the loader put there, so the
// module's hint and name tables are not needed.
void ReplaceModuleImports(HMODULE module) {
  StartWatching();
  void* originals[sizeof kImportReplacements / sizeof kImportReplacements[0]];
  for (std::size_t i = 0; i < sizeof originals / sizeof originals[0]; ++i) {
    HMODULE library = GetModuleHandleA(kImportReplacements[i].library);
    originals[i] =
        library ? reinterpret_cast<void*>(GetProcAddress(library, kImportReplacements[i].function)) : nullptr;
  }

  auto* base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return;
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;

  for (auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       descriptor->Name != 0; ++descriptor) {
    for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
         slot->u1.Function != 0; ++slot) {
      for (std::size_t i = 0; i < sizeof originals / sizeof originals[0]; ++i) {
        if (!originals[i] || reinterpret_cast<void*>(slot->u1.Function) != originals[i]) continue;
        DWORD protection = 0;
        if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection)) {
          continue;
        }
        slot->u1.Function = reinterpret_cast<decltype(slot->u1.Function)>(kImportReplacements[i].replacement);
        VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
      }
    }
  }
}

bool IsModuleTimerMessage(const MSG& message) {
  return message.message == WM_TIMER && FindTimer(message.hwnd, message.wParam) != nullptr;
}

// One tick of a module timer through the thread's message loop. A request is posted
// and the loop runs until the queue is empty: what lies ahead of the request and what
// comes in behind it is dispatched as usual, the asked tick goes out as the WM_TIMER
// message Windows would have dispatched when the request comes round, and the WM_TIMER
// messages that Windows makes for the module's timers on real time (whenever the queue
// is otherwise empty and one is due) are dropped. Behind the tick the loop takes at most
// kMaxMessagesAfterTick messages, so that a timer due every millisecond cannot keep it
// going.
bool DispatchTick(const ModuleTimer& timer) {
  static WPARAM last_request = 0;
  const WPARAM request = ++last_request;
  MSG message;
  // Makes sure the thread has a message queue to post to.
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  if (!PostThreadMessageA(GetCurrentThreadId(), kTickRequestMessage, request, 0)) return false;
  bool dispatched = false;
  std::size_t after_tick = 0;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.hwnd == nullptr && message.message == kTickRequestMessage) {
      if (message.wParam == request) {
        MSG tick = message;
        tick.hwnd = timer.window;
        tick.message = WM_TIMER;
        tick.wParam = timer.id;
        tick.lParam = reinterpret_cast<LPARAM>(timer.procedure);
        tick.time = static_cast<DWORD>(g_host_system.clock_ms);
        LARGE_INTEGER before;
        LARGE_INTEGER after;
        LARGE_INTEGER frequency;
        QueryPerformanceCounter(&before);
        DispatchMessageA(&tick);
        QueryPerformanceCounter(&after);
        QueryPerformanceFrequency(&frequency);
        g_host_system.last_timer_call_us = static_cast<double>(after.QuadPart - before.QuadPart) * 1e6 /
                                           static_cast<double>(frequency.QuadPart);
        dispatched = true;
      }
      continue;
    }
    if (!IsModuleTimerMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (dispatched && ++after_tick == kMaxMessagesAfterTick) break;
  }
  return dispatched;
}

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// One tick, timed under its timer's period: the time from the request to the end of the
// round of the loop it went out in, the messages ahead of it included.
bool TimedTick(const ModuleTimer& timer) {
  const double start = NowMs();
  const bool dispatched = DispatchTick(timer);
  const double taken = NowMs() - start;
  TimerTiming* timing = nullptr;
  for (std::size_t i = 0; i < g_host_system.timing_count; ++i) {
    if (g_host_system.timings[i].period_ms == timer.period_ms) timing = &g_host_system.timings[i];
  }
  if (!timing && g_host_system.timing_count < kMaxTimerTimings) {
    timing = &g_host_system.timings[g_host_system.timing_count++];
    // Windows counts a thread's time on the processor in steps of some 16 ms.
    *timing = TimerTiming{timer.period_ms, 0, 0.0, 0.0, -1.0, 0.0};
  }
  if (timing && dispatched) {
    ++timing->ticks;
    timing->total_ms += taken;
    if (taken > timing->longest_ms) timing->longest_ms = taken;
    const double call_ms = g_host_system.last_timer_call_us / 1000.0;
    if (call_ms > timing->longest_call_ms) timing->longest_call_ms = call_ms;
  }
  return dispatched;
}

bool ProgramFolder(char* out, std::size_t out_size) {
  char program[kProgramPathSize];
  const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
  if (length == 0 || length >= sizeof program) return false;
  const char* backslash = std::strrchr(program, '\\');
  const int folder_length = backslash ? static_cast<int>(backslash - program + 1) : 0;
  const int written = std::snprintf(out, out_size, "%.*s", folder_length, program);
  return written >= 0 && static_cast<std::size_t>(written) < out_size;
}

// Whether two paths name the same folder, by the file system's own identity of the
// folder: spellings differ (case, slashes, a trailing separator, a drive mapped onto
// the same place) where the folder does not.
bool SameFolder(const char* first, const char* second) {
  BY_HANDLE_FILE_INFORMATION identity[2] = {};
  const char* paths[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    HANDLE folder = CreateFileA(paths[i], 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    const BOOL known = GetFileInformationByHandle(folder, &identity[i]);
    CloseHandle(folder);
    if (!known || !(identity[i].dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  }
  return identity[0].dwVolumeSerialNumber == identity[1].dwVolumeSerialNumber &&
         identity[0].nFileIndexHigh == identity[1].nFileIndexHigh &&
         identity[0].nFileIndexLow == identity[1].nFileIndexLow;
}

// Each host window and the procedure and context its messages go to.
struct HostWindow {
  HWND window;
  WindowProcedure procedure;
  void* context;
};

HostWindow g_host_windows[kMaxHostWindows];

HostWindow* FindHostWindow(HWND window) {
  for (HostWindow& slot : g_host_windows) {
    if (window && slot.window == window) return &slot;
  }
  return nullptr;
}

// Messages of the program's own range go to the host's procedure; the system's own
// (creation, painting, closing) get their default handling, which a window needs.
LRESULT CALLBACK HostWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= WM_USER) {
    const HostWindow* target = FindHostWindow(window);
    if (target && target->procedure) return target->procedure(target->context, message, wparam, lparam);
    return 0;
  }
  if (message == WM_NCDESTROY) {
    if (HostWindow* slot = FindHostWindow(window)) *slot = HostWindow{};
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// Gives the thread a desktop of its own before its first window. FindWindowExA looks
// among the top-level windows of the caller's desktop, so the module then finds the
// offset server of its own process, as inside the simulator, and never the window of
// another gantrel-sim running at the same time (the Wine tests run many at once).
void UsePrivateDesktop() {
  static bool done = false;
  if (done) return;
  done = true;
  char name[kDesktopNameSize];
  std::snprintf(name, sizeof name, "gantrel-sim-%lu", static_cast<unsigned long>(GetCurrentProcessId()));
  HDESK desktop = CreateDesktopA(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (desktop) SetThreadDesktop(desktop);
}

bool RegisterHostClass(const char* class_name) {
  WNDCLASSA existing;
  if (GetClassInfoA(GetModuleHandleA(nullptr), class_name, &existing)) return true;
  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = HostWindowProcedure;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = class_name;
  return RegisterClassA(&window_class) != 0;
}

}  // namespace

LoadedModule* LoadModule(const char* path, char* error, std::size_t error_size) {
  // A module that fails to load is reported here, not in a dialog nobody can close.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  char full_path[kProgramPathSize];
  const DWORD length = GetFullPathNameA(path, sizeof full_path, full_path, nullptr);
  const char* load_path = length > 0 && length < sizeof full_path ? full_path : path;
  HMODULE module = LoadLibraryExA(load_path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    const DWORD code = GetLastError();
    if (error && error_size > 0) {
      char reason[256] = {};
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, reason,
                     sizeof reason, nullptr);
      std::size_t end = std::strlen(reason);
      while (end > 0 && (reason[end - 1] == '\n' || reason[end - 1] == '\r' || reason[end - 1] == ' '))
        reason[--end] = '\0';
      const char* text = end ? reason : "the module does not load";
      // Some system texts name the file as an insert, "%1".
      const char* insert = std::strstr(text, "%1");
      const int before =
          static_cast<int>(insert ? insert - text : static_cast<std::ptrdiff_t>(std::strlen(text)));
      std::snprintf(error, error_size, "%.*s%s%s (error %lu)", before, text, insert ? "the file" : "",
                    insert ? insert + 2 : "", static_cast<unsigned long>(code));
    }
    return nullptr;
  }
  ReplaceModuleImports(module);
  return reinterpret_cast<LoadedModule*>(module);
}

void* FindModuleExport(LoadedModule* module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}

void UnloadModule(LoadedModule* module) {
  if (module) FreeLibrary(reinterpret_cast<HMODULE>(module));
}

WindowHandle CreateHostWindow(const char* class_name, WindowProcedure procedure, void* context) {
  UsePrivateDesktop();
  if (!class_name || !RegisterHostClass(class_name)) return nullptr;
  HostWindow* slot = nullptr;
  for (HostWindow& free_slot : g_host_windows) {
    if (!free_slot.window) {
      slot = &free_slot;
      break;
    }
  }
  if (!slot) return nullptr;
  // An ordinary top-level window that is never shown: a message-only window would not
  // be found by FindWindowExA without a parent.
  HWND window = CreateWindowExA(0, class_name, "", WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window) *slot = {window, procedure, context};
  return window;
}

void DestroyHostWindow(WindowHandle window) {
  if (window) DestroyWindow(static_cast<HWND>(window));
}

bool SetSimulatorFolder(const char*, const char* host_folder, const char*) {
  char program_folder[kProgramPathSize];
  return host_folder && ProgramFolder(program_folder, sizeof program_folder) &&
         SameFolder(host_folder, program_folder);
}

void SetExecutablePath(const char*) {}

bool SimulatorFolderIsProgramFolder() { return true; }

// Gauges\Gantrel.gau in the program's folder, where the simulator itself loads it from:
// on Windows gantrel-sim.exe runs from inside the simulator folder.
bool DefaultModulePath(const char*, char* out, std::size_t out_size) {
  char program_folder[kProgramPathSize];
  if (!ProgramFolder(program_folder, sizeof program_folder)) return false;
  const int written = std::snprintf(out, out_size, "%s%s", program_folder, kDefaultModuleName);
  return written >= 0 && static_cast<std::size_t>(written) < out_size;
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

std::size_t FireTimers() {
  // A procedure may kill or start timers, so work from a copy and skip any timer that
  // an earlier one killed.
  ModuleTimer due[kMaxModuleTimers];
  const std::size_t count = g_host_system.timer_count;
  std::memcpy(due, g_host_system.timers, count * sizeof(ModuleTimer));
  std::size_t fired = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!FindTimer(due[i].window, due[i].id)) continue;
    fired += TimedTick(due[i]);
  }
  return fired;
}

std::size_t TimerCount() { return g_host_system.timer_count; }

double LastTimerCallUs() { return g_host_system.last_timer_call_us; }

void KillModuleTimers() {
  for (std::size_t i = 0; i < g_host_system.timer_count; ++i) {
    KillTimer(g_host_system.timers[i].window, g_host_system.timers[i].id);
  }
  g_host_system.timer_count = 0;
}

std::uint64_t TimerClockMs() { return g_host_system.clock_ms; }

bool NextTimerDueMs(std::uint64_t* due_ms) {
  if (g_host_system.timer_count == 0) return false;
  std::uint64_t earliest = g_host_system.timers[0].next_due_ms;
  for (std::size_t i = 1; i < g_host_system.timer_count; ++i) {
    if (g_host_system.timers[i].next_due_ms < earliest) earliest = g_host_system.timers[i].next_due_ms;
  }
  if (due_ms) *due_ms = earliest;
  return true;
}

std::size_t AdvanceTimerClock(std::uint64_t elapsed_ms) {
  const std::uint64_t end = g_host_system.clock_ms + elapsed_ms;
  std::size_t fired = 0;
  for (;;) {
    ModuleTimer* earliest = nullptr;
    for (std::size_t i = 0; i < g_host_system.timer_count; ++i) {
      ModuleTimer& timer = g_host_system.timers[i];
      if (timer.next_due_ms > end) continue;
      if (!earliest || timer.next_due_ms < earliest->next_due_ms) earliest = &timer;
    }
    if (!earliest) break;
    const ModuleTimer timer = *earliest;
    g_host_system.clock_ms = timer.next_due_ms;
    // Windows does not pile up the ticks of a period of 0; one tick per step here.
    earliest->next_due_ms += timer.period_ms ? timer.period_ms : end + 1;
    fired += TimedTick(timer);
  }
  g_host_system.clock_ms = end;
  return fired;
}

std::size_t CountRealTimerMessages(std::uint32_t duration_ms) {
  // Short naps between looks at the queue; a timer message waits there until taken.
  constexpr DWORD kNapMs = 10;
  const DWORD start = GetTickCount();
  std::size_t count = 0;
  MSG message;
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  for (;;) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_TIMER) {
        ++count;
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (GetTickCount() - start >= duration_ms) return count;
    Sleep(kNapMs);
  }
}

bool WaitForModuleWork(std::uint32_t timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (WorkersIdle()) return true;
    if (GetTickCount() - start >= timeout_ms) return false;
    Sleep(1);
  }
}

std::size_t TimerTimings(TimerTiming* out, std::size_t capacity) {
  for (std::size_t i = 0; i < g_host_system.timing_count && i < capacity; ++i)
    out[i] = g_host_system.timings[i];
  return g_host_system.timing_count;
}

void ClearTimerTimings() { g_host_system.timing_count = 0; }

void EnableNetwork(bool) {}

std::size_t MessageBoxCount() { return g_host_system.message_box_count; }

bool MessageBoxAt(std::size_t index, char* text, std::size_t text_size, char* caption,
                  std::size_t caption_size, std::uint32_t* flags) {
  if (index >= g_host_system.message_box_count) return false;
  const MessageBoxRecord& record = g_host_system.message_boxes[index];
  if (text && text_size) std::snprintf(text, text_size, "%s", record.text);
  if (caption && caption_size) std::snprintf(caption, caption_size, "%s", record.caption);
  if (flags) *flags = record.flags;
  return true;
}

void ClearMessageBoxes() { g_host_system.message_box_count = 0; }

void EchoMessageBoxes(bool echo) { g_host_system.echo_message_boxes = echo; }

}  // namespace gantrel::host_platform
