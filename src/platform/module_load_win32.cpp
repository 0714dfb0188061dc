// DllMain of Gantrel.gau: the module's load and unload, before the simulator reads
// Linkage and after it has let go of the gauges.
#include <windows.h>

#include "host/module_lifecycle.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) gantrel::ModuleLoaded();
  if (reason == DLL_PROCESS_DETACH) {
    // Unloaded from a process that goes on (reserved is null), the module stops its
    // timer, its worker and its sockets even if the host never called the deinit
    // routine: the process would go on running code that is gone, and a port would stay
    // taken with nobody to answer. A process that exits takes its timers, threads and
    // sockets with it, and user32 and winsock are no longer to be called then.
    if (!reserved) gantrel::LetGoOfModuleWork();
    gantrel::ModuleUnloaded();
  }
  return TRUE;
}
