// What a host of the module (the stand-in simulator, the module tests) needs of the
// operating system: loading a module file and finding its exports, a top-level window
// that answers messages, the executable path that the module will see, its timers and
// its message boxes. On Linux these are the stand-in system's (host_platform_standin.cpp);
// on Windows the real ones (host_platform_win32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace gantrel::host_platform {

struct LoadedModule;

// Loads the module file; null on failure with the reason in error.
LoadedModule* LoadModule(const char* path, char* error, std::size_t error_size);
// The address of an exported symbol, null when the module does not export it.
void* FindModuleExport(LoadedModule* module, const char* name);
void UnloadModule(LoadedModule* module);

using WindowProcedure = std::intptr_t (*)(void* context, std::uint32_t message,
                                          std::uintptr_t wparam, std::intptr_t lparam);
// A top-level window of the class that the module finds by FindWindowExA.
WindowHandle CreateHostWindow(const char* class_name, WindowProcedure procedure, void* context);
void DestroyHostWindow(WindowHandle window);

// The simulator folder as the module sees it (a Windows path ending in a backslash)
// and the host folder that stands for it. The module's executable name becomes
// windows_folder + executable_name. On Windows the module sees the real program's
// path, so the only folder that can stand for the simulator folder is the program's
// own: true when host_folder is that folder, false for any other.
bool SetSimulatorFolder(const char* windows_folder, const char* host_folder,
                        const char* executable_name);
// The executable's name as the module will read it, for tests of odd names. Does
// nothing on Windows, where the module reads the real one.
void SetExecutablePath(const char* windows_path);
// True where the simulator folder is fixed by where the program runs (Windows); false
// where any folder can be mapped onto it.
bool SimulatorFolderIsProgramFolder();
// The module file a host program loads when it is given none; false when the path
// does not fit.
bool DefaultModulePath(const char* program_path, char* out, std::size_t out_size);
// Standard input, output and error carry bytes unchanged (on Windows no CR is added
// before LF), so that a program's output compares byte for byte on every platform.
void UseBinaryStandardStreams();

// Calls each of the module's live timers once; returns how many there were.
std::size_t FireTimers();
// How long the module's timer procedure took at the last tick, in microseconds: the
// time the simulator's thread spent in the module, without the host's own dispatch.
double LastTimerCallUs();
// The number of timers the module has running.
std::size_t TimerCount();
// Stops every timer the module left running, before the module is unloaded: a timer
// that outlived its module would call into code that is gone.
void KillModuleTimers();
// The clock that the module's timers run by, in milliseconds.
std::uint64_t TimerClockMs();
// When the earliest live timer comes due on that clock; false when none is running.
bool NextTimerDueMs(std::uint64_t* due_ms);
// Moves that clock on by elapsed_ms and calls each timer whenever it comes due, in
// the order they come due; returns how many calls were made.
std::size_t AdvanceTimerClock(std::uint64_t elapsed_ms);
// Runs the thread's message loop for duration_ms of real time and returns how many
// timer messages the system delivered meanwhile, by whatever timer; none of them is
// dispatched, so a timer whose procedure is gone with its module can be counted
// safely. Other messages are dispatched as usual. For probes of what a module leaves
// running; the stand-in system has no real time and no real timers, and gives 0 at once.
std::size_t CountRealTimerMessages(std::uint32_t duration_ms);

// Waits until the module's worker threads have done all that was handed to them, so
// that what runs next sees the module's work finished, as if it had taken no time.
// False when that takes longer than timeout_ms.
bool WaitForModuleWork(std::uint32_t timeout_ms);

// How long the module's timer procedures held the thread, by the timer's period: each
// timer's ticks, and the longest and the total time of one, in milliseconds of real
// time, and the longest time the thread spent on the processor in one (negative where
// the system cannot tell it finely, as on Windows). Kept from the last clear, also for
// timers since stopped.
struct TimerTiming {
  std::uint32_t period_ms;
  std::uint64_t ticks;
  double longest_ms;
  double total_ms;
  double longest_processor_ms;
  // The longest of the timer procedure's call alone, without the turn of the message
  // loop around it; below 0 where the tick is the call (the stand-in system).
  double longest_call_ms;
};
constexpr std::size_t kMaxTimerTimings = 16;
// Copies the timings, in the order their periods first ticked; returns how many there are.
std::size_t TimerTimings(TimerTiming* out, std::size_t capacity);
void ClearTimerTimings();

// Lets the module reach the computer's network. The stand-in system has none until its
// host turns it on, so that no test or tool that loads the module opens a port by
// chance; on Windows the network is the system's, and this does nothing.
void EnableNetwork(bool enabled);

// Message boxes the module has shown since the last clear.
std::size_t MessageBoxCount();
bool MessageBoxAt(std::size_t index, char* text, std::size_t text_size, char* caption,
                  std::size_t caption_size, std::uint32_t* flags);
void ClearMessageBoxes();
// Whether each message box is also reported on standard error as it is shown.
void EchoMessageBoxes(bool echo);

}  // namespace gantrel::host_platform
