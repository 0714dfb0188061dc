// Module load and unload.
#include "host/module_lifecycle.h"

namespace gantrel {

void ModuleLoaded() {}

void ModuleUnloaded() {}

}  // namespace gantrel
