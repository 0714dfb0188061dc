// The module's only way to the operating system: timers, message boxes, the host's
// executable name, the offset server's window, files opened by Windows paths, the
// worker thread that reads the traffic files off the simulator's thread, a clock, and
// the TCP sockets and the thread of the browser display's server.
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
struct PlatformService;
// What a worker thread runs each time work is posted to it.
using WorkerProcedure = void (*)(void* context);

constexpr std::uint32_t kMessageBoxErrorOk = 0x10;  // MB_ICONERROR | MB_OK

// A TCP socket: a winsock SOCKET on Windows, a descriptor elsewhere. Every socket the
// calls hand out is non-blocking: no call on one ever waits.
using SocketHandle = std::uintptr_t;
constexpr SocketHandle kNoSocket = ~SocketHandle{0};
// What receive and send give besides a count of bytes.
constexpr std::intptr_t kSocketWouldBlock = -1;  // nothing can be moved now; try again later
constexpr std::intptr_t kSocketFailed = -2;      // the connection is broken
// The flags of a SocketPoll.
constexpr std::uint8_t kSocketReadable = 1;  // receive (or accept) has something: bytes, the end, or an error
constexpr std::uint8_t kSocketWritable = 2;  // send can take bytes, or will report an error
// The reason text of a failed start or listen, written into the caller's buffer.
constexpr std::size_t kSocketReasonSize = 160;

struct SocketPoll {
  SocketHandle socket;
  std::uint8_t wanted;  // kSocketReadable and kSocketWritable, as asked
  std::uint8_t ready;   // the same flags, as the system found them
};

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
  std::intptr_t (*send_message)(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam);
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
  // Replaces the file at the Windows path with the bytes given; false when it cannot.
  bool (*write_file)(const char* windows_path, const void* data, std::size_t size);
  // Milliseconds on a clock that only runs forward, from an arbitrary start.
  std::uint64_t (*clock_ms)();
  // Microseconds of real time on a fine clock that only runs forward, for holding a piece
  // of work to a length.
  std::uint64_t (*work_clock_us)();

  // Makes the sockets usable (WSAStartup); false with the reason when they are not.
  // Each successful start is ended by one stop.
  bool (*start_sockets)(char* reason, std::size_t reason_size);
  void (*stop_sockets)();
  // A non-blocking socket listening on the IPv4 address (in host byte order, 0 for every
  // address of the computer) and port (0 for one the system chooses, stored in
  // *bound_port); kNoSocket with the reason when the port cannot be had.
  SocketHandle (*listen_socket)(std::uint32_t address, std::uint16_t port, std::uint16_t* bound_port,
                                char* reason, std::size_t reason_size);
  // A connection waiting on the listening socket, non-blocking; kNoSocket when none waits
  // or it cannot be taken.
  SocketHandle (*accept_socket)(SocketHandle listener);
  // Up to size bytes: the count received, 0 when the peer has closed its side,
  // kSocketWouldBlock or kSocketFailed.
  std::intptr_t (*receive_socket)(SocketHandle socket, void* out, std::size_t size);
  // Up to size bytes: the count the system took, kSocketWouldBlock or kSocketFailed.
  std::intptr_t (*send_socket)(SocketHandle socket, const void* data, std::size_t size);
  void (*close_socket)(SocketHandle socket);
  // Fills each entry's ready flags without waiting; the number of entries with any
  // flag, or -1 when the system could not tell.
  int (*poll_sockets)(SocketPoll* entries, std::size_t count);
  // The same, waiting up to wait_ms for any entry to be ready; for a thread of the
  // module's own, never the simulator's.
  int (*wait_sockets)(SocketPoll* entries, std::size_t count, std::uint32_t wait_ms);

  // Starts a thread of the module's own, below the simulator's priority, that runs
  // procedure(context) over and over until it is stopped; each run returns within a
  // short bounded time of its own (it may wait that long). Null when the system gives
  // no thread.
  PlatformService* (*start_service)(WorkerProcedure procedure, void* context);
  // Lets the run in progress return, then ends the thread, waits for it to be gone and
  // frees what it held.
  void (*stop_service)(PlatformService* service);
  // The same when the module file is unloaded without its deinit routine (DLL detach,
  // where a thread cannot be waited for): waits a bounded time for the run in progress
  // to return, then ends the thread where it stands.
  void (*abandon_service)(PlatformService* service);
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
inline std::intptr_t PlatformSendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                         std::intptr_t lparam) {
  return g_platform_calls.send_message(window, message, wparam, lparam);
}
inline PlatformFile* PlatformOpenFile(const char* windows_path) {
  return g_platform_calls.open_file(windows_path);
}
inline std::size_t PlatformReadFile(PlatformFile* file, std::uint64_t offset, void* out, std::size_t size) {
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
inline bool PlatformWriteFile(const char* windows_path, const void* data, std::size_t size) {
  return g_platform_calls.write_file(windows_path, data, size);
}
inline std::uint64_t PlatformClockMs() { return g_platform_calls.clock_ms(); }
inline std::uint64_t PlatformWorkClockUs() { return g_platform_calls.work_clock_us(); }
inline bool PlatformStartSockets(char* reason, std::size_t reason_size) {
  return g_platform_calls.start_sockets(reason, reason_size);
}
inline void PlatformStopSockets() { g_platform_calls.stop_sockets(); }
inline SocketHandle PlatformListenSocket(std::uint32_t address, std::uint16_t port, std::uint16_t* bound_port,
                                         char* reason, std::size_t reason_size) {
  return g_platform_calls.listen_socket(address, port, bound_port, reason, reason_size);
}
inline SocketHandle PlatformAcceptSocket(SocketHandle listener) {
  return g_platform_calls.accept_socket(listener);
}
inline std::intptr_t PlatformReceiveSocket(SocketHandle socket, void* out, std::size_t size) {
  return g_platform_calls.receive_socket(socket, out, size);
}
inline std::intptr_t PlatformSendSocket(SocketHandle socket, const void* data, std::size_t size) {
  return g_platform_calls.send_socket(socket, data, size);
}
inline void PlatformCloseSocket(SocketHandle socket) { g_platform_calls.close_socket(socket); }
inline int PlatformPollSockets(SocketPoll* entries, std::size_t count) {
  return g_platform_calls.poll_sockets(entries, count);
}
inline int PlatformWaitSockets(SocketPoll* entries, std::size_t count, std::uint32_t wait_ms) {
  return g_platform_calls.wait_sockets(entries, count, wait_ms);
}
inline PlatformService* PlatformStartService(WorkerProcedure procedure, void* context) {
  return g_platform_calls.start_service(procedure, context);
}
inline void PlatformStopService(PlatformService* service) { g_platform_calls.stop_service(service); }
inline void PlatformAbandonService(PlatformService* service) { g_platform_calls.abandon_service(service); }

}  // namespace gantrel
