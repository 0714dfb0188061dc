// The seven gauges of the module, in the order Linkage lists them. Panels place them by
// these names: PowerButton, BoardButtons, RangeButtons, FollowButton, Gantrel,
// UpDownButtons, FollowFunction.
#pragma once

#include "host/gauge_interface.h"

namespace gantrel {

extern GaugeHeader g_power_button_gauge;
extern GaugeHeader g_board_buttons_gauge;
extern GaugeHeader g_range_buttons_gauge;
extern GaugeHeader g_follow_button_gauge;
// The board screen: fourteen texts, the mode title and the areas of the screen lines.
extern GaugeHeader g_gantrel_gauge;
extern GaugeHeader g_up_down_buttons_gauge;
// Shows nothing; its callback runs follow mode on every drawn frame.
extern GaugeHeader g_follow_function_gauge;

// The board gauge's clock text, the first text of every redraw, after the board's
// finished work has gone on the board, so that every text of the redraw shows the same
// rows.
double GANTREL_STDCALL UpdateClockTextAfterWork(TextElement* element);

}  // namespace gantrel
