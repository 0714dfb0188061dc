// The Linux stand-in system: windows, timers, message boxes, the executable path and
// Windows path mapping, shared by every module of the process. Fixed tables only, so
// that opening a file or sending a message allocates nothing, as on Windows.
#include "platform/standin_os.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace gantrel::standin {
namespace {

// Keeps a simulated system in process-wide tables and hands out slot numbers or descriptors plus
// one as handles. The clock moves forward only in AdvanceClock, which steps it from one due timer
// to the next while Tick calls the procedure and records how long it took. File calls turn a
// Windows path into a host path through the folder maps and search again without regard to case
// when the exact name is missing. Workers run on request and services run in a loop, both on real
// threads, and each of those two tables has its own lock, while g_system has none.
struct Window {
  bool used;
  char class_name[64];
  WindowProcedure procedure;
  void* context;
};

// HostPathFor replaces the prefix with the host folder and keeps the rest of the path.
struct FolderMap {
  char windows_prefix[kPathCapacity];
  char host_folder[kPathCapacity];
};

// Reset puts these initial values back, apart from two switches. The arrays with a count are
// filled from the front without gaps; windows has no count, as its slots are taken and freed one
// by one.
struct System {
  Window windows[kMaxWindows];
  TimerRecord timers[kMaxTimers];
  std::size_t timer_count;
  // Starts at 1 because SetTimer answers 0 for failure. A number is not given out twice until
  // Reset, so a killed timer's id cannot name a newer timer.
  std::uintptr_t next_timer_id = 1;
  std::uint64_t clock_ms;
  MessageBoxRecord message_boxes[kMaxMessageBoxes];
  std::size_t message_box_count;
  bool echo_message_boxes = true;
  char executable_path[kPathCapacity] = "C:\\Sim\\sim.exe";
  FolderMap maps[kMaxFolderMaps];
  std::size_t map_count;
  bool network_enabled;
  // One record for each timer period, not for each timer: two timers of 50 ms share theirs.
  TimerTimingRecord timings[kMaxTimers];
  std::size_t timing_count;
};

System g_system;
// Files are opened and closed by the module's worker thread as well as by the thread
// that drives the module.
std::atomic<std::size_t> g_open_files{0};

// A worker thread of the module's. Its state changes under the lock of all workers, and
// every change is told to whoever waits for the workers to fall idle.
struct Worker {
  // Stays true until StopWorker has joined the thread, so that StartWorker cannot take the slot
  // while the old thread still uses it.
  bool used;
  std::thread thread;
  WorkerProcedure procedure;
  void* context;
  bool posted;   // work posted that no run has taken up yet
  bool running;  // a run is in progress
  bool stopping;
};

// One condition serves both the workers waiting for work and WaitForWorkers waiting for idleness.
// That is why changes go out with notify_all: notify_one could wake a thread the change does not
// concern.
struct Workers {
  std::mutex lock;
  std::condition_variable changed;
  Worker slots[kMaxWorkers];
};

// Never destroyed: a process that ends with a worker still running takes the thread
// with it, as on Windows, instead of having its exit stopped by the thread.
union WorkersRoom {
  // A union does not destroy its member by itself, so with the empty destructor below the thread
  // objects are left alone at exit. Destroying one that is still joinable would call
  // std::terminate.
  Workers workers;
  WorkersRoom() : workers() {}
  ~WorkersRoom() {}
};
WorkersRoom g_workers_room;
Workers& g_workers = g_workers_room.workers;

// The body of a worker's thread: sleeps until work is posted, runs the procedure once, and sleeps
// again. The lock is held except while the procedure runs, so that work can be posted in the
// meantime.
void RunWorker(Worker* worker) {
  std::unique_lock<std::mutex> hold(g_workers.lock);
  for (;;) {
    g_workers.changed.wait(hold, [worker] { return worker->posted || worker->stopping; });
    // Looked at before posted, so a stop wins over work that has not been taken up.
    if (worker->stopping) return;
    // Cleared before the run, not after it: work posted during the run sets it again and brings
    // another run. Three posts before a run is taken up bring just one.
    worker->posted = false;
    worker->running = true;
    hold.unlock();
    // As on Windows: the thread that posted the work, in the middle of its tick, goes
    // on first where both share a processor.
    std::this_thread::yield();
    worker->procedure(worker->context);
    hold.lock();
    worker->running = false;
    // Wakes WaitForWorkers, which may have been waiting for this run to end.
    g_workers.changed.notify_all();
  }
}

// Copies text with its terminator, cut to size - 1 characters; null becomes an empty string.
void CopyCut(char* out, std::size_t size, const char* text) {
  std::snprintf(out, size, "%s", text ? text : "");
}

// Handles are the window's slot number plus one, so that no handle is null.
Window* WindowFor(WindowHandle handle) {
  const auto slot = reinterpret_cast<std::uintptr_t>(handle);
  if (slot == 0 || slot > kMaxWindows) return nullptr;
  Window* window = &g_system.windows[slot - 1];
  // A destroyed window's slot can be taken again and then has the same handle, so a handle must
  // not be kept past DestroyWindow.
  return window->used ? window : nullptr;
}

// An open file is its descriptor plus one, so that no open file is null.
int DescriptorOf(PlatformFile* file) { return static_cast<int>(reinterpret_cast<std::intptr_t>(file) - 1); }

bool PrefixMatches(const char* path, const char* prefix) {
  const std::size_t length = std::strlen(prefix);
  // An empty prefix would otherwise match whatever path is asked for.
  if (length == 0 || strncasecmp(path, prefix, length) != 0) return false;
  // Only at a folder boundary: C:\Sim matches C:\Sim\x but not C:\Simulator.
  return prefix[length - 1] == '\\' || path[length] == '\0' || path[length] == '\\';
}

// Finds each missing component of path again without regard to case, in place.
bool ResolveWithoutCase(char* path) {
  // An absolute path starts after its leading slash, so that the first component is a name and not
  // an empty string.
  char* component = path[0] == '/' ? path + 1 : path;
  while (*component != '\0') {
    char* end = std::strchr(component, '/');
    const char saved = end ? '/' : '\0';
    // Ends the path after this component for now, so that access checks the path only this far;
    // the slash is put back before going on.
    if (end) *end = '\0';
    // An exact name is kept. Only a missing one is searched for, so an entry that differs in case
    // never replaces one that fits.
    if (access(path, F_OK) != 0) {
      // The first component of a relative path lies in the current folder.
      const char* parent = ".";
      char parent_buffer[kPathCapacity];
      if (path[0] == '/' && component == path + 1) {
        parent = "/";
      } else if (component != path) {
        // Leaves out the slash before the component: for data/Foo the component starts at 5, and
        // the parent is the first 4 characters, data.
        const std::size_t parent_length = static_cast<std::size_t>(component - path) - 1;
        std::memcpy(parent_buffer, path, parent_length);
        parent_buffer[parent_length] = '\0';
        parent = parent_buffer;
      }
      DIR* directory = opendir(parent);
      bool found = false;
      if (directory) {
        while (dirent* entry = readdir(directory)) {
          // The lengths must agree because the name found is written over the old one in place. Of
          // several names that differ only in case, the first one the directory lists is taken.
          if (strcasecmp(entry->d_name, component) == 0 &&
              std::strlen(entry->d_name) == std::strlen(component)) {
            std::memcpy(component, entry->d_name, std::strlen(component));
            found = true;
            break;
          }
        }
        closedir(directory);
      }
      if (!found) {
        // Components before this one may already have been corrected, so after a failure the path
        // can differ from the one passed in.
        if (end) *end = saved;
        return false;
      }
    }
    if (!end) break;
    *end = saved;
    component = end + 1;
  }
  return true;
}

// Reads a clock as milliseconds with fractions: 2 s and 500000000 ns give 2500.0. The default
// clock is not moved by changes to the time of day.
double NowMs(clockid_t clock = CLOCK_MONOTONIC) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Calls a timer's procedure, timing it under its period.
void Tick(const TimerRecord& timer) {
  const double start = NowMs();
  // Processor time of this thread alone, which leaves out the time the thread was waiting or put
  // aside for others.
  const double start_processor = NowMs(CLOCK_THREAD_CPUTIME_ID);
  // The caller passes a copy of the timer, because the procedure may kill timers and so move the
  // table's records. The clock is cut to 32 bits and starts again from 0 after 4294967296 ms.
  timer.procedure(nullptr, kTimerMessage, timer.id, static_cast<std::uint32_t>(g_system.clock_ms));
  const double taken = NowMs() - start;
  const double taken_processor = NowMs(CLOCK_THREAD_CPUTIME_ID) - start_processor;
  TimerTimingRecord* timing = nullptr;
  for (std::size_t i = 0; i < g_system.timing_count; ++i) {
    if (g_system.timings[i].period_ms == timer.period_ms) timing = &g_system.timings[i];
  }
  if (!timing && g_system.timing_count < kMaxTimers) {
    timing = &g_system.timings[g_system.timing_count++];
    *timing = TimerTimingRecord{timer.period_ms, 0, 0.0, 0.0, 0.0};
  }
  // With no room for another period the tick has still happened; it is just not recorded.
  if (!timing) return;
  ++timing->ticks;
  timing->total_ms += taken;
  if (taken > timing->longest_ms) timing->longest_ms = taken;
  // The two longest values are kept apart and may come from different ticks.
  if (taken_processor > timing->longest_processor_ms) timing->longest_processor_ms = taken_processor;
}

// Asks by id, as a timer's place in the table changes when an earlier one is killed.
bool TimerIsLive(std::uintptr_t timer_id) {
  for (std::size_t i = 0; i < g_system.timer_count; ++i) {
    if (g_system.timers[i].id == timer_id) return true;
  }
  return false;
}

}  // namespace

// Takes the lowest free slot, or returns null when none is left. Two windows may have the same
// class name.
WindowHandle CreateWindow(const char* class_name, WindowProcedure procedure, void* context) {
  for (std::size_t slot = 0; slot < kMaxWindows; ++slot) {
    Window& window = g_system.windows[slot];
    if (window.used) continue;
    window.used = true;
    CopyCut(window.class_name, sizeof window.class_name, class_name);
    window.procedure = procedure;
    window.context = context;
    return reinterpret_cast<WindowHandle>(slot + 1);
  }
  return nullptr;
}

void DestroyWindow(WindowHandle handle) {
  // Clearing the whole slot also clears used, which frees it. An unknown handle is ignored.
  if (Window* window = WindowFor(handle)) *window = Window{};
}

// The name must match in case too. Of several windows with the same class the one in the lowest
// slot is found.
WindowHandle FindWindow(const char* class_name) {
  if (!class_name) return nullptr;
  for (std::size_t slot = 0; slot < kMaxWindows; ++slot) {
    const Window& window = g_system.windows[slot];
    if (window.used && std::strcmp(window.class_name, class_name) == 0) {
      return reinterpret_cast<WindowHandle>(slot + 1);
    }
  }
  return nullptr;
}

// Calls the window's procedure directly on the caller's thread and returns its answer. An unknown
// handle or a window without a procedure gives 0.
std::intptr_t SendMessage(WindowHandle handle, std::uint32_t message, std::uintptr_t wparam,
                          std::intptr_t lparam) {
  Window* window = WindowFor(handle);
  if (!window || !window->procedure) return 0;
  return window->procedure(window->context, message, wparam, lparam);
}

std::uintptr_t SetTimer(std::uint32_t period_ms, TimerProcedure procedure) {
  if (!procedure || g_system.timer_count == kMaxTimers) return 0;
  TimerRecord& timer = g_system.timers[g_system.timer_count++];
  timer.id = g_system.next_timer_id++;
  timer.period_ms = period_ms;
  // The first tick comes a full period from now: started at clock 250 with a period of 100, the
  // timer is due at 350.
  timer.next_due_ms = g_system.clock_ms + period_ms;
  timer.procedure = procedure;
  return timer.id;
}

bool KillTimer(std::uintptr_t timer_id) {
  for (std::size_t i = 0; i < g_system.timer_count; ++i) {
    if (g_system.timers[i].id != timer_id) continue;
    // Closes the gap and keeps the order in which the timers were started; AdvanceClock relies on
    // it for timers due at the same time. Of 5 timers, killing the one at index 2 moves 2 records.
    std::memmove(&g_system.timers[i], &g_system.timers[i + 1],
                 (g_system.timer_count - i - 1) * sizeof(TimerRecord));
    --g_system.timer_count;
    return true;
  }
  return false;
}

// Returns how many timers there are even when capacity holds fewer, so a result above capacity
// tells the caller that the list was cut.
std::size_t ListTimers(TimerRecord* out, std::size_t capacity) {
  for (std::size_t i = 0; i < g_system.timer_count && i < capacity; ++i) out[i] = g_system.timers[i];
  return g_system.timer_count;
}

// Ticks the timers once whether due or not, and leaves the clock and their due times as they were.
// A timer started during the round waits for the next one.
std::size_t FireAllTimers() {
  // A procedure may kill or start timers, so work from a copy.
  TimerRecord due[kMaxTimers];
  const std::size_t count = ListTimers(due, kMaxTimers);
  std::size_t fired = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // A timer that an earlier procedure of this round killed does not tick, as on Windows.
    if (!TimerIsLive(due[i].id)) continue;
    Tick(due[i]);
    ++fired;
  }
  return fired;
}

// Ticks timers in the order they come due. From clock 0, with a 50 ms timer started first and a 20
// ms one after it, a step of 100 ticks at 20, 40, 50, 60, 80 and twice at 100, and returns 7.
std::size_t AdvanceClock(std::uint64_t elapsed_ms) {
  const std::uint64_t end = g_system.clock_ms + elapsed_ms;
  std::size_t fired = 0;
  for (;;) {
    // The earliest timer that comes due by the end of this step.
    std::size_t earliest = kMaxTimers;
    for (std::size_t i = 0; i < g_system.timer_count; ++i) {
      if (g_system.timers[i].next_due_ms > end) continue;
      // Strictly less, so of timers due at the same time the one started first ticks first.
      if (earliest == kMaxTimers || g_system.timers[i].next_due_ms < g_system.timers[earliest].next_due_ms) {
        earliest = i;
      }
    }
    if (earliest == kMaxTimers) break;
    // Copied, and its due time moved on, before the procedure runs: the procedure may kill a
    // timer, after which this index could name another one.
    TimerRecord timer = g_system.timers[earliest];
    // Set before the tick, so that the procedure sees the time it was due, and a timer it starts
    // counts from there.
    g_system.clock_ms = timer.next_due_ms;
    // Windows drops ticks that a period of 0 would pile up; one tick per step here.
    g_system.timers[earliest].next_due_ms += timer.period_ms ? timer.period_ms : end + 1;
    Tick(timer);
    ++fired;
  }
  // The last tick may lie before the end of the step: a 30 ms timer stepped from 0 to 100 last
  // ticks at 90, and the clock still ends at 100.
  g_system.clock_ms = end;
  return fired;
}

std::uint64_t ClockMs() { return g_system.clock_ms; }

// Returns the number of records held, which can be above capacity, as ListTimers does.
std::size_t TimerTimings(TimerTimingRecord* out, std::size_t capacity) {
  for (std::size_t i = 0; i < g_system.timing_count && i < capacity; ++i) out[i] = g_system.timings[i];
  return g_system.timing_count;
}

void ClearTimerTimings() { g_system.timing_count = 0; }

// Records the box and returns at once; nothing waits for an answer.
void MessageBox(const char* text, const char* caption, std::uint32_t flags) {
  if (g_system.echo_message_boxes) {
    std::fprintf(stderr, "message box [%s] %s (flags 0x%X)\n", caption ? caption : "", text ? text : "",
                 flags);
  }
  // When the table is full the box is dropped from the record, though it has already been echoed.
  // The earliest boxes are the ones kept.
  if (g_system.message_box_count == kMaxMessageBoxes) return;
  MessageBoxRecord& record = g_system.message_boxes[g_system.message_box_count++];
  CopyCut(record.text, sizeof record.text, text);
  CopyCut(record.caption, sizeof record.caption, caption);
  record.flags = flags;
}

std::size_t MessageBoxCount() { return g_system.message_box_count; }

// Points into the table itself: after ClearMessageBoxes or Reset the next box recorded may
// overwrite what it shows.
const MessageBoxRecord* MessageBoxAt(std::size_t index) {
  return index < g_system.message_box_count ? &g_system.message_boxes[index] : nullptr;
}

void ClearMessageBoxes() { g_system.message_box_count = 0; }

void SetMessageBoxEcho(bool echo) { g_system.echo_message_boxes = echo; }

void SetExecutablePath(const char* windows_path) {
  CopyCut(g_system.executable_path, sizeof g_system.executable_path, windows_path);
}

std::uint32_t ModuleFileName(char* out, std::uint32_t size) {
  if (!out || size == 0) return 0;
  // With the initial path of 14 characters and a size of 8, out gets the first 7 characters and a
  // terminator, and 7 is returned.
  std::size_t length = std::strlen(g_system.executable_path);
  // As GetModuleFileNameA: a name that does not fit is cut and still terminated.
  if (length > size - 1) length = size - 1;
  std::memcpy(out, g_system.executable_path, length);
  out[length] = '\0';
  return static_cast<std::uint32_t>(length);
}

// Returns false when the table is full. HostPathFor reads the maps without a lock, so they must
// not change while another thread opens a file.
bool MapFolder(const char* windows_prefix, const char* host_folder) {
  if (g_system.map_count == kMaxFolderMaps) return false;
  FolderMap& map = g_system.maps[g_system.map_count++];
  CopyCut(map.windows_prefix, sizeof map.windows_prefix, windows_prefix);
  CopyCut(map.host_folder, sizeof map.host_folder, host_folder);
  return true;
}

void ClearFolderMaps() { g_system.map_count = 0; }

// With C:\Sim mapped to /srv/sim, C:\Sim\a\b.txt becomes /srv/sim/a/b.txt. A path no map matches
// only has its backslashes turned. When the result does not fit, false is returned and out must
// not be used.
bool HostPathFor(const char* windows_path, char* out, std::size_t size) {
  if (!windows_path || size == 0) return false;
  const char* rest = windows_path;
  std::size_t used = 0;
  // Runs from the newest map to the oldest, so a later map overrides an earlier one that also
  // matches, even if the earlier prefix is longer.
  for (std::size_t i = g_system.map_count; i-- > 0;) {
    const FolderMap& map = g_system.maps[i];
    if (!PrefixMatches(windows_path, map.windows_prefix)) continue;
    const int written = std::snprintf(out, size, "%s", map.host_folder);
    if (written < 0 || static_cast<std::size_t>(written) >= size) return false;
    used = static_cast<std::size_t>(written);
    rest = windows_path + std::strlen(map.windows_prefix);
    if (used > 0 && out[used - 1] != '/' && *rest != '\\' && *rest != '\0') {
      if (used + 1 >= size) return false;
      out[used++] = '/';
    }
    break;
  }
  for (; *rest != '\0'; ++rest) {
    // Keeps one byte free for the terminator.
    if (used + 1 >= size) return false;
    out[used++] = *rest == '\\' ? '/' : *rest;
  }
  out[used] = '\0';
  return true;
}

// Opens for reading only; null stands for failure. Each file opened must go to CloseFile once,
// which closes the descriptor and lowers the count.
PlatformFile* OpenFile(const char* windows_path) {
  char path[kPathCapacity];
  if (!HostPathFor(windows_path, path, sizeof path)) return nullptr;
  int descriptor = open(path, O_RDONLY | O_CLOEXEC);
  // The search reads directories, so it is left for names that do not exist as written; other
  // errors, such as a refused permission, fail at once.
  if (descriptor < 0 && errno == ENOENT && ResolveWithoutCase(path)) {
    descriptor = open(path, O_RDONLY | O_CLOEXEC);
  }
  if (descriptor < 0) return nullptr;
  ++g_open_files;
  return reinterpret_cast<PlatformFile*>(static_cast<std::intptr_t>(descriptor) + 1);
}

// Reads until size bytes are there or no more come: 100 bytes asked at offset 4 of a 10-byte file
// give 6. A read error also ends it early, so a short count does not tell which of the two
// happened.
std::size_t ReadFile(PlatformFile* file, std::uint64_t offset, void* out, std::size_t size) {
  if (!file) return 0;
  std::size_t total = 0;
  while (total < size) {
    // pread takes the offset with the call and leaves the descriptor's position alone, so reads of
    // one file do not depend on each other's order.
    const ssize_t got = pread(DescriptorOf(file), static_cast<char*>(out) + total, size - total,
                              static_cast<off_t>(offset + total));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

void CloseFile(PlatformFile* file) {
  if (!file) return;
  close(DescriptorOf(file));
  --g_open_files;
}

// Gives 0 for a null file and when the size cannot be read, the same as for an empty file.
std::uint64_t FileSize(PlatformFile* file) {
  if (!file) return 0;
  struct stat status;
  if (fstat(DescriptorOf(file), &status) != 0 || status.st_size < 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

std::size_t OpenFileCount() { return g_open_files; }

// Returns null without a procedure or a free slot. The thread sleeps until the first PostWork.
PlatformWorker* StartWorker(WorkerProcedure procedure, void* context) {
  if (!procedure) return nullptr;
  std::lock_guard<std::mutex> hold(g_workers.lock);
  for (std::size_t slot = 0; slot < kMaxWorkers; ++slot) {
    Worker& worker = g_workers.slots[slot];
    if (worker.used) continue;
    worker.procedure = procedure;
    worker.context = context;
    worker.posted = false;
    worker.running = false;
    worker.stopping = false;
    // The new thread first waits for the lock held here, so it sees the slot complete. used is set
    // after this line, so a thread that cannot be started leaves the slot free.
    worker.thread = std::thread(RunWorker, &worker);
    worker.used = true;
    // A worker is its slot number plus one, so that no worker is null.
    return reinterpret_cast<PlatformWorker*>(slot + 1);
  }
  return nullptr;
}

namespace {

// The caller must hold the workers' lock, as used is read here.
Worker* WorkerFor(PlatformWorker* handle) {
  const auto slot = reinterpret_cast<std::uintptr_t>(handle);
  if (slot == 0 || slot > kMaxWorkers) return nullptr;
  Worker* worker = &g_workers.slots[slot - 1];
  return worker->used ? worker : nullptr;
}

}  // namespace

// Only marks the work and returns. Posts do not add up, so the procedure has to look for
// everything there is to do on each run.
void PostWork(PlatformWorker* handle) {
  std::lock_guard<std::mutex> hold(g_workers.lock);
  Worker* worker = WorkerFor(handle);
  if (!worker || worker->stopping) return;
  worker->posted = true;
  g_workers.changed.notify_all();
}

// Returns once the thread has ended, so the context may be freed afterwards. It must not be called
// from the worker's own procedure, as a thread cannot join itself.
void StopWorker(PlatformWorker* handle) {
  std::thread thread;
  {
    std::lock_guard<std::mutex> hold(g_workers.lock);
    Worker* worker = WorkerFor(handle);
    if (!worker) return;
    worker->stopping = true;
    g_workers.changed.notify_all();
    // Taken out of the slot to be joined without the lock, which the worker needs to finish its
    // run; joining under the lock would never return.
    thread = std::move(worker->thread);
  }
  // A run in progress ends first; work posted and not yet taken up is dropped.
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> hold(g_workers.lock);
  Worker* worker = WorkerFor(handle);
  if (worker) {
    worker->used = false;
    worker->posted = false;
    worker->running = false;
  }
  // Dropped work kept posted true until now, so a WaitForWorkers under way has to look again.
  g_workers.changed.notify_all();
}

std::size_t WorkerCount() {
  std::lock_guard<std::mutex> hold(g_workers.lock);
  std::size_t count = 0;
  for (const Worker& worker : g_workers.slots) count += worker.used ? 1 : 0;
  return count;
}

// True as soon as no worker has work posted or running, false if that does not happen within the
// timeout. The lock is released while waiting, so that the workers can go on.
bool WaitForWorkers(std::uint32_t timeout_ms) {
  std::unique_lock<std::mutex> hold(g_workers.lock);
  return g_workers.changed.wait_for(hold, std::chrono::milliseconds(timeout_ms), [] {
    for (const Worker& worker : g_workers.slots) {
      if (worker.used && (worker.posted || worker.running)) return false;
    }
    return true;
  });
}

namespace {

struct Service {
  std::thread thread;
  WorkerProcedure procedure;
  void* context;
  // Atomic because RunService reads it between calls without taking the lock.
  std::atomic<bool> stopping;
};

struct Services {
  std::mutex lock;
  bool used[kMaxServices];
  Service slots[kMaxServices];
};

// Never destroyed, as the workers.
union ServicesRoom {
  Services services;
  ServicesRoom() : services() {}
  ~ServicesRoom() {}
};
ServicesRoom g_services_room;
Services& g_services = g_services_room.services;

// Calls the procedure again and again with no pause between calls, so the procedure sets the pace
// itself. A stop is noticed only when it returns, so it must not block for good.
void RunService(Service* service) {
  while (!service->stopping.load(std::memory_order_acquire)) service->procedure(service->context);
}

}  // namespace

// Unlike a worker, a service starts calling its procedure at once, so the context must be ready
// before this call.
PlatformService* StartService(WorkerProcedure procedure, void* context) {
  if (!procedure) return nullptr;
  std::lock_guard<std::mutex> hold(g_services.lock);
  for (std::size_t slot = 0; slot < kMaxServices; ++slot) {
    if (g_services.used[slot]) continue;
    Service& service = g_services.slots[slot];
    service.procedure = procedure;
    service.context = context;
    // Cleared before the thread starts: the slot's last service left it true, and the new one
    // would end without a single call.
    service.stopping.store(false, std::memory_order_release);
    service.thread = std::thread(RunService, &service);
    g_services.used[slot] = true;
    // A service is its slot number plus one, so that none is null.
    return reinterpret_cast<PlatformService*>(slot + 1);
  }
  return nullptr;
}

void StopService(PlatformService* handle) {
  const auto slot = reinterpret_cast<std::uintptr_t>(handle);
  if (slot == 0 || slot > kMaxServices) return;
  std::thread thread;
  {
    std::lock_guard<std::mutex> hold(g_services.lock);
    if (!g_services.used[slot - 1]) return;
    Service& service = g_services.slots[slot - 1];
    service.stopping.store(true, std::memory_order_release);
    // Joined outside the lock, so other services can be started or stopped while this one finishes
    // its call. The slot stays used until then.
    thread = std::move(service.thread);
  }
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> hold(g_services.lock);
  g_services.used[slot - 1] = false;
}

std::size_t ServiceCount() {
  std::lock_guard<std::mutex> hold(g_services.lock);
  std::size_t count = 0;
  for (const bool used : g_services.used) count += used ? 1 : 0;
  return count;
}

// Replaces the whole file or creates it. A write that fails midway returns false and leaves what
// was written so far.
bool WriteFile(const char* windows_path, const void* data, std::size_t size) {
  char path[kPathCapacity];
  if (!HostPathFor(windows_path, path, sizeof path)) return false;
  // The name as it exists in another case, or else the folder as it does.
  char resolved[kPathCapacity];
  // The search works on a copy, because a failed one may leave the name partly changed.
  std::snprintf(resolved, sizeof resolved, "%s", path);
  if (ResolveWithoutCase(resolved)) {
    std::snprintf(path, sizeof path, "%s", resolved);
  } else if (char* slash = std::strrchr(resolved, '/')) {
    *slash = '\0';
    const std::size_t folder_length = std::strlen(resolved);
    // The file itself is new, so only its folder is searched for. The corrected folder has the
    // same length and goes over the start of path, while the new file's name keeps its case.
    if (folder_length > 0 && ResolveWithoutCase(resolved) && std::strlen(resolved) == folder_length) {
      std::copy(resolved, resolved + folder_length, path);
    }
  }
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  std::size_t total = 0;
  bool sound = true;
  while (total < size) {
    const ssize_t wrote = write(descriptor, static_cast<const char*>(data) + total, size - total);
    if (wrote < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure too, or the loop might never end.
    if (wrote <= 0) {
      sound = false;
      break;
    }
    total += static_cast<std::size_t>(wrote);
  }
  // close comes first so that it runs even after a failed write; its own result counts because
  // some file systems report a write error only then.
  return close(descriptor) == 0 && sound;
}

void SetNetworkEnabled(bool enabled) { g_system.network_enabled = enabled; }

bool NetworkEnabled() { return g_system.network_enabled; }

// Keeps the echo and network switches. Workers, services and the count of open files lie outside
// g_system and go on as they are, so they have to be stopped or closed on their own.
void Reset() {
  const bool echo = g_system.echo_message_boxes;
  const bool network_enabled = g_system.network_enabled;
  g_system = System{};
  g_system.echo_message_boxes = echo;
  g_system.network_enabled = network_enabled;
}

}  // namespace gantrel::standin
