// Module load and unload.
#include "host/module_lifecycle.h"

#include "board/board.h"

namespace gantrel {

void ModuleLoaded() { ConstructBoard(); }

void ModuleUnloaded() { DestroyBoard(); }

}  // namespace gantrel
