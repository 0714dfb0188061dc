// What happens when the host loads and unloads the module file, before any gauge
// routine runs and after the last one.
#pragma once

namespace gantrel {

void ModuleLoaded();
// Before the module's code goes away: a timer left running would call into code that
// is no longer loaded at its next tick, and so would the board's worker thread, and a
// socket left open would hold its port with nobody to answer, so the refresh timer is
// stopped, the power is left off (no key event is sent), the worker is stopped and
// waited for and the browser display's server is stopped. Linkage's deinit routine runs
// this, since the simulator calls that routine before it unloads a module.
void StopModuleTimers();
// The same at the unload of the module file from a process that goes on, when the
// deinit routine may not have run: there the worker cannot be waited for to end by
// itself (see PlatformAbandonWorker), nor the sockets' start be ended.
void LetGoOfModuleWork();
void ModuleUnloaded();

}  // namespace gantrel
