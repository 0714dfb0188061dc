// A probe of Gantrel.gau unloaded while its board's worker reads the traffic files,
// run under Wine from a folder that holds a world of AI traffic packages (world.script
// and the module in Gauges\). Round after round it starts the module in the stand-in
// simulator, switches the power on, which sets the worker reading some 120 files, waits
// a few milliseconds more each round, and lets go of the module: as the simulator does
// (every gauge's shut-down code, then the deinit routine) or by the unload alone. Every
// round must end with no thread of the module's left; after the last, the thread's
// messages are taken for more than one period of the refresh timer, and a timer message
// then would be the tick of a timer whose module is gone. A crash ends the probe, and
// the test with it.
//   refresh_unload_probe deinit|detach ROUNDS
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host_platform.h"
#include "sim/script.h"
#include "sim/simulator.h"

namespace {

constexpr std::uint32_t kRefreshPeriodMs = 10000;
constexpr std::uint32_t kWaitMs = kRefreshPeriodMs + 1500;
constexpr DWORD kDelayStepMs = 4;
constexpr char kModule[] = "Gauges\\Gantrel.gau";
constexpr char kScript[] = "world.script";

int Fail(const char* what) {
  std::fprintf(stderr, "refresh_unload_probe: %s\n", what);
  return 1;
}

std::size_t ThreadsOfThisProcess() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  std::size_t count = 0;
  THREADENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gantrel;
  if (argc != 3 || (std::strcmp(argv[1], "deinit") != 0 && std::strcmp(argv[1], "detach") != 0)) {
    return Fail("usage: refresh_unload_probe deinit|detach ROUNDS");
  }
  const bool deinit = std::strcmp(argv[1], "deinit") == 0;
  const int rounds = std::atoi(argv[2]);
  if (rounds < 1) return Fail("ROUNDS must be 1 or more");
  std::ifstream file(kScript, std::ios::binary);
  std::stringstream script_text;
  script_text << file.rdbuf();
  if (!file) return Fail("no world.script in the current folder");

  int in_the_middle = 0;
  for (int round = 0; round < rounds; ++round) {
    sim::Simulator simulator(kModule);
    std::istringstream script(script_text.str());
    std::ostringstream printed;
    if (sim::RunScript(script, {kScript, "."}, simulator, printed, printed) != sim::kScriptOk) {
      std::fprintf(stderr, "%s", printed.str().c_str());
      return Fail("world.script does not run");
    }
    const std::size_t threads_before = ThreadsOfThisProcess();
    std::string error;
    if (!simulator.Start(&error)) return Fail(error.c_str());
    simulator.set_settle(false);
    if (simulator.Click("PowerButton", {5, 5}) != sim::ClickOutcome::Handled) return Fail("no power button");
    Sleep(kDelayStepMs * static_cast<DWORD>(round));
    const bool done = host_platform::WaitForModuleWork(0);
    if (!done) ++in_the_middle;
    if (deinit) {
      std::string fault;
      if (!simulator.Stop(&fault)) return Fail(fault.c_str());
    } else {
      simulator.host().Drop();
    }
    const std::size_t threads_after = ThreadsOfThisProcess();
    std::printf(
        "round %d: unloaded %s after %lu ms, %s; threads %zu before the start, %zu after the unload\n", round,
        deinit ? "with the deinit routine" : "alone",
        static_cast<unsigned long>(kDelayStepMs * static_cast<DWORD>(round)),
        done ? "the work done" : "in the middle of the work", threads_before, threads_after);
    if (threads_after > threads_before) return Fail("a thread of the module outlived it");
  }
  std::printf("%d of %d rounds unloaded the module in the middle of its work\n", in_the_middle, rounds);
  if (in_the_middle == 0) return Fail("no round caught the worker at its work; the probe saw nothing");
  const std::size_t ticks = host_platform::CountRealTimerMessages(kWaitMs);
  std::printf("after the last unload: %zu timer messages in %u ms\n", ticks, kWaitMs);
  if (ticks != 0) return Fail("a timer of the module outlived it");
  return 0;
}
