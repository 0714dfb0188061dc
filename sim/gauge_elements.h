// Reading a gauge as the panels system does: its elements (the root images and their
// overlays, in drawing order) and its mouse table, where a click lands on the first
// child area that contains the point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/gauge_interface.h"

namespace gantrel::sim {

// Guards against a list that lacks its terminator.
constexpr std::size_t kMaxElementsPerGauge = 256;
constexpr std::size_t kMaxElementDepth = 8;
constexpr std::size_t kMaxMouseRecords = 256;

// Every element of the gauge, each root before its overlays, in list order.
std::vector<ElementHeader*> GaugeElements(const GaugeHeader* gauge);
std::vector<TextElement*> TextElements(const GaugeHeader* gauge);
std::vector<IconElement*> IconElements(const GaugeHeader* gauge);

// The child area that takes a single left click at point (relative to the gauge): the
// first child, in table order, whose box contains the point inside its parent's box
// and that answers such a click. A parent box of zero size covers the whole gauge.
// Null when no area takes it, or for a gauge without a mouse table.
const MouseRecord* FindMouseArea(const MouseRecord* table, PixelPoint point);

}  // namespace gantrel::sim
