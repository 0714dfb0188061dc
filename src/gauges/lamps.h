// The value callbacks of the four icon elements: which picture of a lamp strip or of
// the board's mode title is shown. Each reads the board state alone; with the power
// off every lamp shows its first picture, whatever mode and follow flags are stored.
#pragma once

#include "host/gauge_interface.h"

namespace gantrel {

// 1 when the power is on (green lamp), else 0 (red).
double GANTREL_STDCALL PowerLampValue(IconElement* element);
// The mode, 1 to 4, when the power is on; else 0, all four lamps grey.
double GANTREL_STDCALL ModeLampValue(IconElement* element);
// 3 with power, follow and radio tuning on ("COM"), 2 with power and follow, 1 with
// the power alone, else 0.
double GANTREL_STDCALL FollowLampValue(IconElement* element);
// The mode, 1 to 4, when the power is on; else 0, the black picture.
double GANTREL_STDCALL ModeTitleValue(IconElement* element);

}  // namespace gantrel
