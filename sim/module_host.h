// Loads the module file and meets it only through its exports, as the simulator does:
// fills ImportTable with the panel function table, reads Linkage, finds gauges by name
// and sends them service codes.
#pragma once

#include <cstdint>
#include <string>

#include "host/panel_interface.h"
#include "platform/host_platform.h"

namespace gantrel::sim {

class ModuleHost {
 public:
  ModuleHost() = default;
  ~ModuleHost();
  ModuleHost(const ModuleHost&) = delete;
  ModuleHost& operator=(const ModuleHost&) = delete;

  // Loads the module and hands it the panel function table. False with the reason in
  // error when the file does not load or lacks either export.
  bool Load(const std::string& path, std::string* error);
  void Unload();
  bool loaded() const { return module_ != nullptr; }

  ModuleImportTable* import_table() { return import_table_; }
  ModuleLinkage* linkage() { return linkage_; }
  // A gauge of Linkage by name, null when there is none.
  GaugeHeader* FindGauge(const std::string& name) const;
  // Calls the named gauge's callback; false when the gauge or its callback is missing.
  bool Service(const std::string& gauge, std::int32_t code, std::uint32_t extra = 0);

 private:
  host_platform::LoadedModule* module_ = nullptr;
  ModuleImportTable* import_table_ = nullptr;
  ModuleLinkage* linkage_ = nullptr;
};

}  // namespace gantrel::sim
