// Module load and unload.
#include "host/module_lifecycle.h"

#include "board/board.h"
#include "gauges/refresh_timer.h"

namespace gantrel {

void ModuleLoaded() { ConstructBoard(); }

void StopModuleTimers() { StopRefreshTimerIfRunning(); }

void ModuleUnloaded() { DestroyBoard(); }

}  // namespace gantrel
