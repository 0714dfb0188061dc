// Loading the module through its exports and driving its gauges.
#include "sim/module_host.h"

#include "sim/gauge_elements.h"
#include "sim/panel_host.h"

namespace gantrel::sim {
namespace {

// The generate routine's phase; the module passes it on unread.
constexpr std::uint32_t kGeneratePhase = 0;

}  // namespace

// Unload does nothing when no module is held, so destruction after Drop or a failed Load is fine.
ModuleHost::~ModuleHost() { Unload(); }

// A module already held is unloaded first, with its gauges killed, so one host never holds two.
bool ModuleHost::Load(const std::string& path, std::string* error) {
  Unload();
  char reason[512] = {};
  module_ = host_platform::LoadModule(path.c_str(), reason, sizeof reason);
  if (!module_) {
    if (error) *error = "cannot load " + path + ": " + reason;
    return false;
  }
  import_table_ =
      static_cast<ModuleImportTable*>(host_platform::FindModuleExport(module_, kImportTableExport));
  linkage_ = static_cast<ModuleLinkage*>(host_platform::FindModuleExport(module_, kLinkageExport));
  if (!import_table_ || !linkage_) {
    // Built before Unload clears import_table_, which decides the name reported. When both exports
    // are missing, the import table is the one named.
    if (error) *error = path + " does not export " + (import_table_ ? kLinkageExport : kImportTableExport);
    Unload();
    return false;
  }
  // The entries are walked from panels onwards until an id of 0. Only the panels entry is filled,
  // and this comes before module_init so that the routine can already use the function table.
  for (ImportEntry* entry = &import_table_->panels; entry->id != 0; ++entry) {
    if (entry->id == kImportPanels) entry->pointer = PanelHost::Instance().table();
  }
  if (linkage_->module_init) linkage_->module_init();
  return true;
}

// The order matters: gauges are killed while linkage_ still lists them, and the timers are counted
// only after the deinit routine has had its chance to stop them. With nothing loaded it returns
// true.
bool ModuleHost::Unload(std::string* fault) {
  if (installed_) KillGauges();
  bool clean = true;
  if (module_) {
    if (linkage_ && linkage_->module_deinit) linkage_->module_deinit();
    const std::size_t timers = host_platform::TimerCount();
    if (timers > 0) {
      clean = false;
      if (fault) {
        *fault = "the module left " + std::to_string(timers) + (timers == 1 ? " timer" : " timers") +
                 " running when it was unloaded";
      }
      // Must come before UnloadModule, since a later tick would enter code that is no longer
      // mapped.
      host_platform::KillModuleTimers();
    }
    host_platform::UnloadModule(module_);
  }
  // The two record pointers lead into the module's own memory, so they are cleared along with the
  // handle.
  module_ = nullptr;
  import_table_ = nullptr;
  linkage_ = nullptr;
  return clean;
}

void ModuleHost::Drop() {
  if (module_) host_platform::UnloadModule(module_);
  module_ = nullptr;
  import_table_ = nullptr;
  linkage_ = nullptr;
  // Cleared by hand because KillGauges, which otherwise does it, is skipped here.
  installed_ = false;
}

void* ModuleHost::FindExport(const char* name) const {
  return module_ ? host_platform::FindModuleExport(module_, name) : nullptr;
}

std::vector<GaugeHeader*> ModuleHost::Gauges() const {
  std::vector<GaugeHeader*> gauges;
  if (!linkage_) return gauges;
  // The table ends at its first null entry or at kGaugeCount, whichever comes first.
  for (std::size_t i = 0; i < kGaugeCount && linkage_->gauge_table[i]; ++i) {
    gauges.push_back(linkage_->gauge_table[i]);
  }
  return gauges;
}

GaugeHeader* ModuleHost::FindGauge(const std::string& name) const {
  for (GaugeHeader* gauge : Gauges()) {
    // A gauge without a name can't be found, and of two with the same name the first wins.
    if (gauge->name && name == gauge->name) return gauge;
  }
  return nullptr;
}

bool ModuleHost::Service(const std::string& gauge, std::int32_t code, std::uint32_t extra) {
  GaugeHeader* header = FindGauge(gauge);
  if (!header || !header->gauge_callback) return false;
  header->gauge_callback(header, code, extra);
  return true;
}

void ModuleHost::SendToCallback(GaugeHeader* gauge, std::int32_t code) {
  if (gauge->gauge_callback) gauge->gauge_callback(gauge, code, 0);
}

// Each gauge goes through all its steps before the next one starts. Setting installed_ at the end
// is what makes Unload kill the gauges later.
void ModuleHost::InstallGauges() {
  for (GaugeHeader* gauge : Gauges()) {
    if (gauge->query) gauge->query();
    if (gauge->install) gauge->install(gauge->parameters);
    SendToCallback(gauge, kServiceGaugeInitialised);
    if (gauge->initialize) gauge->initialize();
  }
  installed_ = true;
}

void ModuleHost::UpdateElementValues(GaugeHeader* gauge) {
  // The list holds roots and overlays alike, so nested icons and texts are refreshed too. The kind
  // decides which record the header is cast to; other kinds are passed over.
  for (ElementHeader* element : GaugeElements(gauge)) {
    if (element->kind == ElementIcon) {
      auto* icon = reinterpret_cast<IconElement*>(element);
      if (icon->callback) icon->callback(icon);
    } else if (element->kind == ElementText) {
      auto* text = reinterpret_cast<TextElement*>(element);
      if (text->callback) text->callback(text);
    }
  }
}

void ModuleHost::Frame() {
  for (GaugeHeader* gauge : Gauges()) {
    if (gauge->update) gauge->update();
    // Values are refreshed before the generate and draw routines, so both can work from this
    // frame's values.
    UpdateElementValues(gauge);
    if (gauge->generate) gauge->generate(kGeneratePhase);
    SendToCallback(gauge, kServiceFrame);
    if (gauge->draw) gauge->draw();
  }
}

void ModuleHost::KillGauges() {
  for (GaugeHeader* gauge : Gauges()) {
    SendToCallback(gauge, kServiceGaugeUnloaded);
    if (gauge->kill) gauge->kill();
  }
  installed_ = false;
}

// A gauge without a mouse table gives NoArea, as FindMouseArea returns null for it.
ClickOutcome ModuleHost::Click(const std::string& gauge, PixelPoint point) {
  GaugeHeader* header = FindGauge(gauge);
  if (!header) return ClickOutcome::NoSuchGauge;
  const MouseRecord* area = FindMouseArea(header->mouse_table, point);
  if (!area) return ClickOutcome::NoArea;
  PixelPoint relative = point;
  // The handler gets the point relative to the gauge, not to the area that was hit.
  if (area->handler) area->handler(&relative, kMouseLeftSingle);
  return ClickOutcome::Handled;
}

}  // namespace gantrel::sim
