// Load and unload hooks of the native module: the dynamic loader runs them when the
// host opens and closes Gantrel.so, as Windows runs DllMain for Gantrel.gau.
#include "host/module_lifecycle.h"

namespace {

__attribute__((constructor)) void OnModuleLoad() { gantrel::ModuleLoaded(); }
// As on Windows, a module unloaded without its deinit routine still stops its timers
// and closes its sockets.
__attribute__((destructor)) void OnModuleUnload() {
  gantrel::LetGoOfModuleWork();
  gantrel::ModuleUnloaded();
}

}  // namespace
