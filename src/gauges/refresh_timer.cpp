// The refresh timer.
#include "gauges/refresh_timer.h"

#include "board/board.h"
#include "board/board_work.h"

namespace gantrel {

std::uintptr_t g_refresh_timer = 0;

void StartRefreshTimer() { g_refresh_timer = PlatformSetTimer(kRefreshPeriodMs, RefreshTimerProc); }

void StopRefreshTimer() { PlatformKillTimer(g_refresh_timer); }

void StopRefreshTimerIfRunning() {
  // The timer runs from power on to power off, when SetTimer gave one. The id is
  // forgotten once stopped here, so a second call stops nothing.
  if (!g_board_state.power || g_refresh_timer == 0) return;
  PlatformKillTimer(g_refresh_timer);
  g_refresh_timer = 0;
}

void GANTREL_STDCALL RefreshTimerProc(WindowHandle, std::uint32_t, std::uintptr_t timer_id, std::uint32_t) {
  CollectBoardWork();
  if (timer_id == g_refresh_timer && g_board_state.power && g_board_state.view == ViewBoard) RequestRefresh();
}

}  // namespace gantrel
