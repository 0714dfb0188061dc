// Module load and unload.
#include "host/module_lifecycle.h"

#include "board/board.h"
#include "board/board_work.h"
#include "gauges/refresh_timer.h"
#include "web/web_server.h"

namespace gantrel {

void ModuleLoaded() { ConstructBoard(); }

void StopModuleTimers() {
  StopRefreshTimerIfRunning();
  // The power goes off with its timer, as at a press of the switch but with no key
  // event: an init that follows without the module file being loaded again must find
  // the power off, as a fresh load does, or its lamp would show a power that no timer
  // refreshes until the switch were pressed twice.
  g_board_state.power = false;
  StopBoardWork();
  StopWebServer();
}

void LetGoOfModuleWork() {
  StopRefreshTimerIfRunning();
  g_board_state.power = false;
  AbandonBoardWork();
  StopWebServerForUnload();
}

void ModuleUnloaded() { DestroyBoard(); }

}  // namespace gantrel
