// The gauges of the module, in the order Linkage lists them.
#pragma once

#include "host/gauge_interface.h"

namespace gantrel {

extern GaugeHeader g_gantrel_gauge;

}  // namespace gantrel
