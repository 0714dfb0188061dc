// The module's system calls on Linux: each one is answered by the stand-in system
// library, which the stand-in simulator drives.
#include "platform/platform.h"
#include "platform/standin_os.h"

namespace gantrel {
namespace {

std::uintptr_t StandInSetTimer(std::uint32_t period_ms, TimerProcedure procedure) {
  return standin::SetTimer(period_ms, procedure);
}
void StandInKillTimer(std::uintptr_t timer_id) { standin::KillTimer(timer_id); }

// Constant-initialised, so the calls are in place before any code of the module runs.
constexpr PlatformCalls kDefaultCalls = {
    StandInSetTimer,          StandInKillTimer,
    standin::MessageBox,      standin::ModuleFileName,
    standin::FindWindow,      standin::SendMessage,
    standin::OpenFile,        standin::ReadFile,
    standin::CloseFile,       standin::StartWorker,
    standin::PostWork,        standin::StopWorker,
    // A shared library's unload may wait for a thread, so the worker is stopped as
    // the deinit routine would.
    standin::StopWorker,
    standin::FileSize,
};

}  // namespace

const PlatformCalls kPlatformDefaultCalls = kDefaultCalls;
PlatformCalls g_platform_calls = kDefaultCalls;

}  // namespace gantrel
