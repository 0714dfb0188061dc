// What happens when the host loads and unloads the module file, before any gauge
// routine runs and after the last one.
#pragma once

namespace gantrel {

void ModuleLoaded();
void ModuleUnloaded();

}  // namespace gantrel
