// The module as the simulator meets it, gathered from Linkage: every gauge, every text
// and icon element with its callback, and every mouse area with its handler. Tests,
// benchmarks and the state-machine fuzzer drive the module through these, as the
// host would, without naming a handler themselves. Gathering allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/gauge_interface.h"

namespace gantrel::testing {

constexpr std::size_t kMostGauges = 16;
constexpr std::size_t kMostTexts = 32;
constexpr std::size_t kMostIcons = 32;
constexpr std::size_t kMostAreas = 64;

struct MouseArea {
  GaugeHeader* gauge;
  const MouseRecord* record;
};

struct ModuleSurface {
  GaugeHeader* gauges[kMostGauges];
  std::size_t gauge_count;
  TextElement* texts[kMostTexts];
  std::size_t text_count;
  IconElement* icons[kMostIcons];
  std::size_t icon_count;
  MouseArea areas[kMostAreas];
  std::size_t area_count;
};

// Everything Linkage reaches; false when something does not fit the fixed arrays.
bool GatherModuleSurface(ModuleSurface* surface);

// The gauge of this name; null when Linkage has none.
GaugeHeader* FindGauge(const ModuleSurface& surface, const char* name);

// One update of a gauge as the host draws it: every text callback, then every icon
// callback of its elements. Returns the number of callbacks made.
std::size_t UpdateGaugeElements(const ModuleSurface& surface, const GaugeHeader* gauge);

// A left click on an area: its handler with the area's top left corner.
std::int32_t ClickMouseArea(const MouseArea& area);

}  // namespace gantrel::testing
