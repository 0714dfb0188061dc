// Start-up and shut-down of the module's links to the host.
#include "host/host_services.h"

#include <cstring>

#include "board/board_work.h"
#include "common/text.h"
#include "host/offset_link.h"
#include "platform/platform.h"
#include "web/web_display.h"

namespace gantrel {

HostHandles g_host;

PanelFunctionTable* Panels() {
  return static_cast<PanelFunctionTable*>(ImportTable.panels.pointer);
}

void SendKeyEvent(std::uint32_t event_id, std::uint32_t value) {
  PanelFunctionTable* panels = Panels();
  if (panels && panels->SendKeyEvent) panels->SendKeyEvent(event_id, value);
}

namespace {

void LookUpTrafficIds() {
  ITrafficInfo* traffic = g_host.traffic;
  for (std::uint32_t v = 0; v < kTrafficVariableCount; ++v) {
    g_host.variable_ids[v] = traffic->operations->LookupVariable(traffic, kTrafficVariableNames[v]);
  }
  for (std::uint32_t u = 0; u < kTrafficUnitCount; ++u) {
    g_host.unit_ids[u] = traffic->operations->LookupUnits(traffic, kTrafficUnitNames[u]);
  }
}

// The host executable's folder with one trailing backslash: D:\Games\Sim\sim.exe gives
// D:\Games\Sim\, a name without any backslash is kept whole.
void BuildSimFolder() {
  char executable[kSimFolderSize] = {};
  PlatformModuleFileName(executable, sizeof executable);
  if (char* last = std::strrchr(executable, '\\')) *last = '\0';
  FormatText(g_host.sim_folder, sizeof g_host.sim_folder, "%s\\", executable);
}

}  // namespace

void StartUp() {
  g_host.registered_callback = nullptr;
  g_host.traffic = nullptr;
  PanelFunctionTable* panels = Panels();
  if (panels && panels->FindRegisteredCallback) {
    g_host.registered_callback = panels->FindRegisteredCallback(kTrafficInterfaceName);
  }
  if (!g_host.registered_callback) {
    PlatformMessageBox(kNoCallbackText, kErrorCaption, kMessageBoxErrorOk);
  } else {
    RegisteredCallback* callback = g_host.registered_callback;
    g_host.traffic =
        static_cast<ITrafficInfo*>(callback->operations->QueryInterface(callback, kTrafficInterfaceName));
    if (!g_host.traffic) PlatformMessageBox(kNoInterfaceText, kErrorCaption, kMessageBoxErrorOk);
  }
  if (g_host.traffic) LookUpTrafficIds();
  OpenLink(0, &g_link_result, g_request_block, kRequestBlockSize);
  BuildSimFolder();
  StartWebDisplay();
}

void ShutDown() {
  CloseLink();
  StopWebDisplay();
}

void GANTREL_STDCALL BoardGaugeCallback(GaugeHeader*, std::int32_t service_code, std::uint32_t) {
  if (service_code == kServiceGaugeInitialised) {
    StartUp();
    StartBoardWork();
    return;
  }
  if (service_code == kServiceGaugeUnloaded) {
    // The worker goes before the links it read for: nothing of the module's runs
    // once the gauge is gone.
    StopBoardWork();
    ShutDown();
    return;
  }
  CollectBoardWork();
}

}  // namespace gantrel
