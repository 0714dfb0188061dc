// The board's ten-second refresh timer, started when the power goes on and stopped
// when it goes off.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace gantrel {

constexpr std::uint32_t kRefreshPeriodMs = 10000;

// The id SetTimer gave when the power last went on; kept after the power goes off.
extern std::uintptr_t g_refresh_timer;

// Starts the timer; without a timer from the system the board is refreshed only by
// the controls.
void StartRefreshTimer();
// Stops the timer that StartRefreshTimer started.
void StopRefreshTimer();
// Stops the timer if one runs, and does nothing otherwise: the id of a timer stopped
// earlier may since name another timer of the simulator's. The power stays as it was.
void StopRefreshTimerIfRunning();

// Each tick of the refresh timer refreshes the board while the power is on and the
// board view is shown; the airport selection and the flight information page stay put.
void GANTREL_STDCALL RefreshTimerProc(WindowHandle window, std::uint32_t message, std::uintptr_t timer_id,
                                      std::uint32_t time_ms);

}  // namespace gantrel
