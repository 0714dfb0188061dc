// Generic gauge routines.
#include "host/gauge_routines.h"

#include "host/host_services.h"
#include "host/module_lifecycle.h"

namespace gantrel {
namespace {

// Passes each gauge callback on to the matching slot of the host's panel table, looking the table
// up anew on every call. A null table or an empty slot makes the call do nothing. The element is
// null when the gauge table starts with its end entry or the gauge has no element list, and that
// null still goes to the host.
ElementHeader* FirstElement() {
  GaugeHeader* first = Linkage.gauge_table[0];
  return (first && first->element_list) ? first->element_list[0] : nullptr;
}

}  // namespace

void GANTREL_STDCALL GaugeQuery() {
  if (PanelFunctionTable* panels = Panels(); panels && panels->ElementListQuery) {
    panels->ElementListQuery(FirstElement());
  }
}

// The argument goes through untouched; nothing here reads or keeps it.
void GANTREL_STDCALL GaugeInstall(void* argument) {
  if (PanelFunctionTable* panels = Panels(); panels && panels->ElementListInstall) {
    panels->ElementListInstall(FirstElement(), argument);
  }
}

void GANTREL_STDCALL GaugeInitialize() {
  if (PanelFunctionTable* panels = Panels(); panels && panels->ElementListInitialize) {
    panels->ElementListInitialize(FirstElement());
  }
}

void GANTREL_STDCALL GaugeUpdate() {
  if (PanelFunctionTable* panels = Panels(); panels && panels->ElementListUpdate) {
    panels->ElementListUpdate(FirstElement());
  }
}

void GANTREL_STDCALL GaugeGenerate(std::uint32_t phase) {
  if (PanelFunctionTable* panels = Panels(); panels && panels->ElementListGenerate) {
    panels->ElementListGenerate(FirstElement(), phase);
  }
}

void GANTREL_STDCALL GaugeDraw() {
  if (PanelFunctionTable* panels = Panels(); panels && panels->ElementListDraw) {
    panels->ElementListDraw(FirstElement());
  }
}

void GANTREL_STDCALL GaugeKill() {
  if (PanelFunctionTable* panels = Panels(); panels && panels->ElementListKill) {
    panels->ElementListKill(FirstElement());
  }
}

void GANTREL_STDCALL ModuleInit() {}

// The board gauge's unload callback also calls StopBoardWork, so the worker may already have been
// stopped when this runs.
void GANTREL_STDCALL ModuleDeinit() { StopModuleTimers(); }

}  // namespace gantrel
