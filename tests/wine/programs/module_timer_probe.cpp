// A probe of what Gantrel.gau leaves behind when the simulator lets go of it, run under
// Wine: it loads the module, switches the power on through the PowerButton's mouse
// table, takes the thread's messages until the refresh timer has ticked on real time,
// sends every gauge its shut-down code and unloads the module, then takes the thread's
// messages for more than one period of the timer. A timer message then would be the
// tick of a timer whose procedure is no longer loaded, which in the simulator calls
// into nothing. Timer messages are counted, never dispatched.
//   module_timer_probe MODULE deinit   the deinit routine of Linkage, then the unload,
//                                      as the simulator does
//   module_timer_probe MODULE detach   the unload alone
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/gauge_interface.h"
#include "host/panel_interface.h"
#include "platform/host_platform.h"
#include "sim/gauge_elements.h"

namespace {

using namespace gantrel;

constexpr std::uint32_t kRefreshPeriodMs = 10000;
// Past one period of the timer, with room for a slow machine.
constexpr std::uint32_t kWaitMs = kRefreshPeriodMs + 1500;
constexpr PixelPoint kOnPowerButton = {5, 5};

int Fail(const char* what) {
  std::fprintf(stderr, "module_timer_probe: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "deinit") != 0 && std::strcmp(argv[2], "detach") != 0)) {
    return Fail("usage: module_timer_probe MODULE deinit|detach");
  }
  const bool deinit = std::strcmp(argv[2], "deinit") == 0;
  host_platform::EchoMessageBoxes(false);
  char error[512] = {};
  host_platform::LoadedModule* module = host_platform::LoadModule(argv[1], error, sizeof error);
  if (!module) return Fail(error);
  auto* linkage = static_cast<ModuleLinkage*>(host_platform::FindModuleExport(module, kLinkageExport));
  if (!linkage || !linkage->gauge_table[0]) return Fail("the module exports no Linkage with gauges");
  const MouseRecord* power = sim::FindMouseArea(linkage->gauge_table[0]->mouse_table, kOnPowerButton);
  if (!power || !power->handler) return Fail("the first gauge has no power button area");
  PixelPoint point = kOnPowerButton;
  power->handler(&point, kMouseLeftSingle);

  // The timer runs: its ticks reach this thread on real time.
  const std::size_t ticks_before = host_platform::CountRealTimerMessages(kWaitMs);
  std::printf("power on: %zu timer messages in %u ms\n", ticks_before, kWaitMs);
  if (ticks_before == 0) return Fail("the power went on but no timer ticked; the probe sees nothing");

  for (GaugeHeader* const* gauge = linkage->gauge_table; *gauge; ++gauge) {
    if ((*gauge)->gauge_callback) (*gauge)->gauge_callback(*gauge, kServiceGaugeUnloaded, 0);
  }
  if (deinit && linkage->module_deinit) linkage->module_deinit();
  host_platform::UnloadModule(module);

  const std::size_t ticks_after = host_platform::CountRealTimerMessages(kWaitMs);
  std::printf("unloaded (%s): %zu timer messages in %u ms\n",
              deinit ? "deinit routine first" : "unload alone", ticks_after, kWaitMs);
  if (ticks_after != 0) return Fail("a timer of the module outlived it");
  return 0;
}
