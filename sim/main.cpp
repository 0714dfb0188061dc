// gantrel-sim: the stand-in simulator. This first form loads the module, starts it up
// against the stand-in host (traffic interface, offset server with its clock) and
// shows what the module found.
#include <cstdio>
#include <string>

#include "host/offset_link.h"
#include "platform/host_platform.h"
#include "platform/standin_os.h"
#include "sim/module_host.h"
#include "sim/offset_server.h"
#include "sim/panel_host.h"
#include "sim/traffic_standin.h"

int main(int argc, char** argv) {
  using namespace gantrel;
  const std::string self = argv[0];
  const std::string module_path =
      argc > 1 ? argv[1] : self.substr(0, self.find_last_of('/') + 1) + "../Gantrel.so";

  sim::OffsetServer server;
  server.Attach();
  server.StoreI16(0x240, 2004);
  server.StoreI16(0x23E, 1);
  server.StoreU8(0x23B, 10);
  server.StoreU8(0x23C, 30);

  sim::TrafficStandIn traffic;
  sim::PanelHost::Instance().Register("ITrafficInfo", traffic.registered_callback());
  host_platform::SetSimulatorFolder("C:\\Sim\\", ".", "gantrel-sim.exe");

  sim::ModuleHost host;
  std::string error;
  if (!host.Load(module_path, &error)) {
    std::fprintf(stderr, "gantrel-sim: %s\n", error.c_str());
    return 1;
  }
  host.Service("Gantrel", kServiceGaugeInitialised);
  std::printf("gantrel-sim: %s loaded, %zu traffic lookups at start-up, %zu message boxes\n",
              module_path.c_str(), traffic.calls().size(), host_platform::MessageBoxCount());
  host.Service("Gantrel", kServiceGaugeUnloaded);
  host.Unload();
  return 0;
}
