// Loading the module through its exports.
#include "sim/module_host.h"

#include "sim/panel_host.h"

namespace gantrel::sim {

ModuleHost::~ModuleHost() { Unload(); }

bool ModuleHost::Load(const std::string& path, std::string* error) {
  Unload();
  char reason[512] = {};
  module_ = host_platform::LoadModule(path.c_str(), reason, sizeof reason);
  if (!module_) {
    if (error) *error = "cannot load " + path + ": " + reason;
    return false;
  }
  import_table_ = static_cast<ModuleImportTable*>(host_platform::FindModuleExport(module_, kImportTableExport));
  linkage_ = static_cast<ModuleLinkage*>(host_platform::FindModuleExport(module_, kLinkageExport));
  if (!import_table_ || !linkage_) {
    if (error) *error = path + " does not export " + (import_table_ ? kLinkageExport : kImportTableExport);
    Unload();
    return false;
  }
  for (ImportEntry* entry = &import_table_->panels; entry->id != 0; ++entry) {
    if (entry->id == kImportPanels) entry->pointer = PanelHost::Instance().table();
  }
  return true;
}

void ModuleHost::Unload() {
  if (module_) host_platform::UnloadModule(module_);
  module_ = nullptr;
  import_table_ = nullptr;
  linkage_ = nullptr;
}

GaugeHeader* ModuleHost::FindGauge(const std::string& name) const {
  if (!linkage_) return nullptr;
  for (GaugeHeader* const* gauge = linkage_->gauge_table; *gauge; ++gauge) {
    if ((*gauge)->name && name == (*gauge)->name) return *gauge;
  }
  return nullptr;
}

bool ModuleHost::Service(const std::string& gauge, std::int32_t code, std::uint32_t extra) {
  GaugeHeader* header = FindGauge(gauge);
  if (!header || !header->gauge_callback) return false;
  header->gauge_callback(header, code, extra);
  return true;
}

}  // namespace gantrel::sim
