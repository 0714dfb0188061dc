// What happens when the host loads and unloads the module file, before any gauge
// routine runs and after the last one.
#pragma once

namespace gantrel {

void ModuleLoaded();
// Before the module's code goes away: a timer left running would call into code that
// is no longer loaded at its next tick, so the refresh timer is stopped, and the power
// is left off (no key event is sent). Linkage's deinit routine runs this, since the
// simulator calls that routine before it unloads a module, and so does the unload of
// the module file from a process that goes on.
void StopModuleTimers();
void ModuleUnloaded();

}  // namespace gantrel
