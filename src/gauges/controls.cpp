// What each control does to the board state, and which board operation it runs. Each
// control first puts the board's finished work on the board, so that it acts on the
// newest rows and list, as a redraw would show them.
#include "gauges/controls.h"

#include "board/board_work.h"
#include "display/board_text.h"
#include "gauges/refresh_timer.h"
#include "host/host_services.h"
#include "host/offset_link.h"
#include "host/panel_interface.h"

namespace gantrel {
namespace {

void PowerOn() {
  const std::uint32_t zero = 0;
  QueueWrite(kOffsetPowerOn, sizeof zero, &zero, &g_link_result);
  ProcessRequests(&g_link_result);
  g_board_state.power = true;
  StartRefreshTimer();
  RequestRefresh();
  SendKeyEvent(kKeyPowerOn, 0);
  SendKeyEvent(kKeyAfterPowerOn, 0);
}

void PowerOff() {
  g_board_state.power = false;
  StopRefreshTimer();
  SendKeyEvent(kKeyPowerOff, 0);
}

// range_m follows range_nm even when the range stays at its limit, and the board is
// refreshed in either case.
void SetRange(std::uint32_t range_nm) {
  g_board_state.range_nm = range_nm;
  g_board_state.range_m = static_cast<double>(range_nm) * kMetresPerNauticalMile;
  RequestRefresh();
}

void StepFollowCycle() {
  BoardState& state = g_board_state;
  if (!state.follow) {
    state.follow = true;
  } else if (!state.radio_tuning) {
    state.radio_tuning = true;
    const std::uint16_t frequency = kRadioTuningStartBcd;
    QueueWrite(kOffsetComActive, sizeof frequency, &frequency, &g_link_result);
    ProcessRequests(&g_link_result);
  } else {
    // The user's aircraft simply stops being moved; nothing is written to restore it.
    state.follow = false;
    state.radio_tuning = false;
  }
}

void ToggleAirportSelection() {
  BoardState& state = g_board_state;
  state.page = 1;
  if (state.view == ViewBoard) {
    state.view = ViewAirportSelect;
    RequestAirportList();
  } else {
    // Back to the rows of the last refresh; nothing is refreshed.
    state.view = ViewBoard;
  }
}

}  // namespace

std::int32_t GANTREL_STDCALL OnPowerButton(PixelPoint*, std::uint32_t) {
  CollectBoardWork();
  if (g_board_state.power) {
    PowerOff();
  } else {
    PowerOn();
  }
  return kMouseHandled;
}

void PressModeButton(BoardMode mode) {
  CollectBoardWork();
  if (!g_board_state.power) return;
  g_board_state.mode = mode;
  g_board_state.view = ViewBoard;
  g_board_state.page = 1;
  RequestRefresh();
}

std::int32_t GANTREL_STDCALL OnRangeUp(PixelPoint*, std::uint32_t) {
  CollectBoardWork();
  if (!g_board_state.power) return kMouseHandled;
  const std::uint32_t range_nm = g_board_state.range_nm;
  SetRange(range_nm < kMaxRangeNm ? range_nm * 2 : range_nm);
  return kMouseHandled;
}

std::int32_t GANTREL_STDCALL OnRangeDown(PixelPoint*, std::uint32_t) {
  CollectBoardWork();
  if (!g_board_state.power) return kMouseHandled;
  const std::uint32_t range_nm = g_board_state.range_nm;
  SetRange(range_nm > kMinRangeNm ? range_nm / 2 : range_nm);
  return kMouseHandled;
}

std::int32_t GANTREL_STDCALL OnFollowButton(PixelPoint*, std::uint32_t) {
  CollectBoardWork();
  if (g_board_state.power) StepFollowCycle();
  return kMouseHandled;
}

std::int32_t GANTREL_STDCALL OnTitleLine(PixelPoint*, std::uint32_t) {
  CollectBoardWork();
  if (g_board_state.power) ToggleAirportSelection();
  return kMouseHandled;
}

void PressLineArea(std::uint32_t line) {
  CollectBoardWork();
  BoardState& state = g_board_state;
  if (!state.power) return;
  if (state.view == ViewFlightInfo) {
    if (line == kBackLine) state.view = ViewBoard;
    return;
  }
  SelectLine(line, state.page);
}

void PressArrowArea(std::uint32_t line) {
  CollectBoardWork();
  BoardState& state = g_board_state;
  if (!state.power || state.view != ViewBoard) return;
  // SelectLine takes the snapshot for the page, or falls back to the board when the
  // line has no row.
  state.view = ViewFlightInfo;
  SelectLine(line, state.page);
}

std::int32_t GANTREL_STDCALL OnPageUp(PixelPoint*, std::uint32_t) {
  CollectBoardWork();
  BoardState& state = g_board_state;
  if (state.power && state.page > 1) --state.page;
  return kMouseHandled;
}

std::int32_t GANTREL_STDCALL OnPageDown(PixelPoint*, std::uint32_t) {
  CollectBoardWork();
  const std::uint32_t page_count = PageCount();
  BoardState& state = g_board_state;
  if (state.power && state.page < page_count) ++state.page;
  return kMouseHandled;
}

}  // namespace gantrel
