// The seven generic gauge routines that every gauge header carries. Each hands the
// first element of the first gauge in Linkage to the matching element-list operation
// of the panel function table, whichever gauge the host calls it for.
#pragma once

#include <cstdint>

#include "platform/abi.h"

namespace gantrel {

void GANTREL_STDCALL GaugeQuery();
void GANTREL_STDCALL GaugeInstall(void* argument);
void GANTREL_STDCALL GaugeInitialize();
void GANTREL_STDCALL GaugeUpdate();
void GANTREL_STDCALL GaugeGenerate(std::uint32_t phase);
void GANTREL_STDCALL GaugeDraw();
void GANTREL_STDCALL GaugeKill();

// The module record's init routine, which has nothing to do, and its deinit routine,
// which the simulator calls before it unloads the module: it stops the module's timers.
void GANTREL_STDCALL ModuleInit();
void GANTREL_STDCALL ModuleDeinit();

}  // namespace gantrel
