// Loads the module file and meets it only through its exports, as the simulator does:
// fills ImportTable with the panel function table, reads Linkage, and drives the
// gauges it lists: installs them, updates them frame by frame, delivers clicks through
// their mouse tables, sends service codes and kills them again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/panel_interface.h"
#include "platform/host_platform.h"

namespace gantrel::sim {

// What a click found.
enum class ClickOutcome {
  Handled,      // an area took it and its handler ran
  NoArea,       // the point lies in the gauge but in no area
  NoSuchGauge,  // Linkage names no such gauge
};

class ModuleHost {
 public:
  ModuleHost() = default;
  ~ModuleHost();
  ModuleHost(const ModuleHost&) = delete;
  ModuleHost& operator=(const ModuleHost&) = delete;

  // Loads the module, hands it the panel function table and calls Linkage's init
  // routine. False with the reason in error when the file does not load or lacks
  // either export.
  bool Load(const std::string& path, std::string* error);
  // Kills the gauges if they are installed, calls Linkage's deinit routine, then lets
  // go of the module file. A timer the module still has running then is a fault of the
  // module (its next tick would call into code that is gone): the timer is stopped so
  // the host goes on safely, and Unload returns false with the fault in fault.
  bool Unload(std::string* fault = nullptr);
  // Lets go of the module file at once, as a host that never sends the gauges their
  // shut-down code nor calls the deinit routine: the module's own unload then has to
  // stop whatever it runs. For probes of that unload.
  void Drop();
  bool loaded() const { return module_ != nullptr; }
  bool installed() const { return installed_; }

  ModuleImportTable* import_table() { return import_table_; }
  ModuleLinkage* linkage() { return linkage_; }
  // An export beyond the two records, for tests of a module that offers one.
  void* FindExport(const char* name) const;

  // The gauges of Linkage in its order (at most kGaugeCount of them).
  std::vector<GaugeHeader*> Gauges() const;
  // A gauge of Linkage by name, null when there is none.
  GaugeHeader* FindGauge(const std::string& name) const;
  // Calls the named gauge's callback; false when the gauge or its callback is missing.
  bool Service(const std::string& gauge, std::int32_t code, std::uint32_t extra = 0);

  // Installs every gauge in Linkage order: its query and install routines, service
  // code 4 to its callback, then its initialize routine.
  void InstallGauges();
  // One drawn frame of every gauge in Linkage order: update routine, the value
  // callbacks of its icons and texts, generate routine, service code 10, draw routine.
  void Frame();
  // The value callbacks of one gauge's icons and texts, as its redraw calls them.
  static void UpdateElementValues(GaugeHeader* gauge);
  // Every gauge in Linkage order: service code 12 to its callback, then its kill routine.
  void KillGauges();

  // A single left click at point, relative to the named gauge.
  ClickOutcome Click(const std::string& gauge, PixelPoint point);

 private:
  static void SendToCallback(GaugeHeader* gauge, std::int32_t code);

  host_platform::LoadedModule* module_ = nullptr;
  ModuleImportTable* import_table_ = nullptr;
  ModuleLinkage* linkage_ = nullptr;
  bool installed_ = false;
};

}  // namespace gantrel::sim
