// The simulator's panel function table, the one import of the module, and the module
// record and import table that the module exports. The table's entries are named by
// their byte offsets in the 32-bit host; every slot is one pointer wide, so the native
// 64-bit build keeps the same slots at twice the offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/gauge_interface.h"
#include "host/traffic_interface.h"
#include "platform/abi.h"

namespace gantrel {

using ElementListRoutine = void(GANTREL_STDCALL*)(ElementHeader* element);
using ElementListInstallRoutine = void(GANTREL_STDCALL*)(ElementHeader* element, void* argument);
using ElementListGenerateRoutine = void(GANTREL_STDCALL*)(ElementHeader* element,
                                                          std::uint32_t phase);

struct PanelFunctionTable {
  void* unused_0x00[24];
  ElementListRoutine ElementListQuery;                // 0x60
  ElementListInstallRoutine ElementListInstall;       // 0x64
  ElementListRoutine ElementListInitialize;           // 0x68
  ElementListRoutine ElementListUpdate;               // 0x6C
  ElementListGenerateRoutine ElementListGenerate;     // 0x70
  ElementListRoutine ElementListDraw;                 // 0x74
  void* unused_0x78;
  ElementListRoutine ElementListKill;                 // 0x7C
  void* unused_0x80[4];
  // 0x90: hands a key event to the simulator.
  void(GANTREL_STDCALL* SendKeyEvent)(std::uint32_t event_id, std::uint32_t value);
  void* unused_0x94[40];
  // 0x134: the object registered under the name, or null.
  RegisteredCallback*(GANTREL_STDCALL* FindRegisteredCallback)(const char* name);
};

constexpr std::size_t SlotOffset(std::size_t offset_in_32_bit_host) {
  return offset_in_32_bit_host / 4 * sizeof(void*);
}
static_assert(offsetof(PanelFunctionTable, ElementListQuery) == SlotOffset(0x60));
static_assert(offsetof(PanelFunctionTable, ElementListInstall) == SlotOffset(0x64));
static_assert(offsetof(PanelFunctionTable, ElementListInitialize) == SlotOffset(0x68));
static_assert(offsetof(PanelFunctionTable, ElementListUpdate) == SlotOffset(0x6C));
static_assert(offsetof(PanelFunctionTable, ElementListGenerate) == SlotOffset(0x70));
static_assert(offsetof(PanelFunctionTable, ElementListDraw) == SlotOffset(0x74));
static_assert(offsetof(PanelFunctionTable, ElementListKill) == SlotOffset(0x7C));
static_assert(offsetof(PanelFunctionTable, SendKeyEvent) == SlotOffset(0x90));
static_assert(offsetof(PanelFunctionTable, FindRegisteredCallback) == SlotOffset(0x134));

// Key events the module sends.
constexpr std::uint32_t kKeyPowerOn = 0x10208;
constexpr std::uint32_t kKeyPowerOff = 0x10209;
constexpr std::uint32_t kKeyAfterPowerOn = 0x10173;
constexpr std::uint32_t kKeyComRadioSet = 0x100AB;

// ImportTable: (id, pointer) entries ended by a zero entry. The host writes its panel
// function table into the entry with id 0x0F before any gauge routine runs.
struct ImportEntry {
  std::uint32_t id;
  void* pointer;
};

struct ModuleImportTable {
  ImportEntry panels;
  ImportEntry end;
};

constexpr std::uint32_t kImportPanels = 0x0F;

// Linkage: the module record through which the host finds the gauges.
using ModuleRoutine = void(GANTREL_STDCALL*)();
constexpr std::size_t kGaugeCount = 7;
constexpr std::uint32_t kModuleId = 0x13;
constexpr std::uint32_t kModuleVersion = 0x900;

struct ModuleLinkage {
  std::uint32_t module_id;
  ModuleRoutine module_init;
  ModuleRoutine module_deinit;
  std::uint32_t flags;
  std::uint32_t module_status;
  std::uint32_t module_version;
  GaugeHeader* gauge_table[kGaugeCount + 1];  // ended by a null entry
};

#if defined(__i386__)
// The 32-bit host's layout, field for field.
static_assert(sizeof(ImportEntry) == 8 && sizeof(ModuleImportTable) == 16);
static_assert(offsetof(ModuleLinkage, module_version) == 20);
static_assert(offsetof(ModuleLinkage, gauge_table) == 24);
static_assert(offsetof(PanelFunctionTable, SendKeyEvent) == 0x90);
static_assert(offsetof(PanelFunctionTable, FindRegisteredCallback) == 0x134);
#endif

// The names under which the module exports its two records.
inline constexpr char kImportTableExport[] = "ImportTable";
inline constexpr char kLinkageExport[] = "Linkage";

}  // namespace gantrel
