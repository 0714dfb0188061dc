// DllMain of Gantrel.gau: the module's load and unload, before the simulator reads
// Linkage and after it has let go of the gauges.
#include <windows.h>

#include "host/module_lifecycle.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) gantrel::ModuleLoaded();
  if (reason == DLL_PROCESS_DETACH) gantrel::ModuleUnloaded();
  return TRUE;
}
