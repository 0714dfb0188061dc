// The module's handles on the host: the panel function table, the traffic interface
// with the ids of its variables and units, the simulator folder, and the start-up and
// shut-down that the board gauge's callback runs.
#pragma once

#include <cstdint>

#include "host/gauge_interface.h"
#include "host/panel_interface.h"
#include "host/traffic_interface.h"
#include "host/traffic_variables.h"

namespace gantrel {

constexpr std::uint32_t kSimFolderSize = 256;
constexpr char kTrafficInterfaceName[] = "ITrafficInfo";
constexpr char kNoCallbackText[] = "Error: Unable to find registered callback";
constexpr char kNoInterfaceText[] = "Error: Unable to query interface ITrafficInfo";
constexpr char kErrorCaption[] = "Error";

// Module-wide, set by StartUp and never released.
struct HostHandles {
  RegisteredCallback* registered_callback;
  ITrafficInfo* traffic;
  std::uint32_t variable_ids[kTrafficVariableCount];
  std::uint32_t unit_ids[kTrafficUnitCount];
  char sim_folder[kSimFolderSize];  // SimFolder: ends in a backslash
};

extern HostHandles g_host;

// The exported records, defined in module_exports.cpp.
extern "C" {
extern GANTREL_EXPORT ModuleImportTable ImportTable;
extern GANTREL_EXPORT ModuleLinkage Linkage;
}

// The host's panel function table, null until the host has filled ImportTable.
PanelFunctionTable* Panels();

// SendKeyEvent through the panel function table; nothing when there is none.
void SendKeyEvent(std::uint32_t event_id, std::uint32_t value);

// Finds ITrafficInfo, looks up every variable and unit, opens the offset-server link,
// works out SimFolder and starts the browser display. A missing registered callback or
// interface is reported in a message box and leaves the traffic interface unset, so
// every traffic read fails quietly; a later start-up tries again.
void StartUp();

// Closes the offset-server link and stops the browser display.
void ShutDown();

// The board gauge's callback: service code 4 starts up, 12 shuts down, others nothing.
void GANTREL_STDCALL BoardGaugeCallback(GaugeHeader* gauge, std::int32_t service_code,
                                        std::uint32_t extra);

}  // namespace gantrel
