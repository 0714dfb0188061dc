// The gauge set as the panels interface sees it, written out one structure to a line:
// each gauge's header, its element tree in drawing order and its mouse table. Both the
// unit tests (which can name every callback and handler) and the module tests (which
// see only the exports) compare such a transcript with the expected layout.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/gauge_interface.h"

namespace gantrel::testing {

// Names a callback, handler or routine by its address; given null for a missing one.
using FunctionNamer = std::function<std::string(const void* function)>;

template <typename Function>
const void* FunctionAddress(Function function) {
  return reinterpret_cast<const void*>(function);
}

std::vector<std::string> DescribeGauge(const GaugeHeader& gauge, const FunctionNamer& name);

// Every function stands in braces in a transcript, "{none}" for a missing one.

// The expected transcript of the seven gauges in Linkage order, with function names.
std::vector<std::string> ExpectedLayout();
// The transcript with every named function as "{set}", for a reader that cannot
// resolve addresses and tells only set from missing.
std::vector<std::string> WithoutNames(const std::vector<std::string>& lines);

// Names only null ("none") and non-null ("set").
std::string PresenceOf(const void* function);

}  // namespace gantrel::testing
