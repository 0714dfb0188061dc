// The mouse handlers of the gauges: the power switch, the four board mode buttons, the
// range buttons, the follow button, the page keys, and the title line, the ten line
// areas and the ten arrows of the board screen. Every handler takes the point relative
// to its gauge and the mouse flags, ignores both and returns 1 (handled). Every control
// but the power switch does nothing while the power is off.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "host/gauge_interface.h"
#include "host/offset_table.h"

namespace gantrel {

constexpr std::int32_t kMouseHandled = 1;
// 123.45 MHz in the radio's four BCD digits, set when radio tuning starts.
constexpr std::uint16_t kRadioTuningStartBcd = 0x2345;
// The screen line that reads " <-- Back to Gantrel" on the flight information page.
constexpr std::uint32_t kBackLine = 9;

// Power on: writes 0 at 0x830, starts the refresh timer, refreshes the board and sends
// key events 0x10208 and 0x10173. Power off: stops the timer and sends 0x10209; rows
// and settings stay as they are.
std::int32_t GANTREL_STDCALL OnPowerButton(PixelPoint* point, std::uint32_t mouse_flags);
// Doubles the range up to 128 nm, or halves it down to 1 nm, and refreshes the board
// even when the range stays.
std::int32_t GANTREL_STDCALL OnRangeUp(PixelPoint* point, std::uint32_t mouse_flags);
std::int32_t GANTREL_STDCALL OnRangeDown(PixelPoint* point, std::uint32_t mouse_flags);
// Follow off, then follow on, then radio tuning on as well (which sets the radio to
// 123.45 MHz at 0x34E), then both off again.
std::int32_t GANTREL_STDCALL OnFollowButton(PixelPoint* point, std::uint32_t mouse_flags);
// The airport selection on and off: from the board to the list (built afresh), from
// the list or the flight information page back to the board; page 1 either way.
std::int32_t GANTREL_STDCALL OnTitleLine(PixelPoint* point, std::uint32_t mouse_flags);
// One page back, not before page 1.
std::int32_t GANTREL_STDCALL OnPageUp(PixelPoint* point, std::uint32_t mouse_flags);
// One page on, not past the last page of the current view.
std::int32_t GANTREL_STDCALL OnPageDown(PixelPoint* point, std::uint32_t mouse_flags);

// A mode button: that mode on the board view, page 1, the board refreshed.
void PressModeButton(BoardMode mode);
// A line area: picks the line in every view but the flight information page, where
// only the back line acts and returns to the board.
void PressLineArea(std::uint32_t line);
// An arrow area, on the board view only: opens the flight information page for the line.
void PressArrowArea(std::uint32_t line);

template <BoardMode kMode>
std::int32_t GANTREL_STDCALL OnModeButton(PixelPoint*, std::uint32_t) {
  PressModeButton(kMode);
  return kMouseHandled;
}

template <std::uint32_t kLine>
std::int32_t GANTREL_STDCALL OnLineArea(PixelPoint*, std::uint32_t) {
  PressLineArea(kLine);
  return kMouseHandled;
}

template <std::uint32_t kLine>
std::int32_t GANTREL_STDCALL OnArrowArea(PixelPoint*, std::uint32_t) {
  PressArrowArea(kLine);
  return kMouseHandled;
}

// The handlers by mode (arrivals first) and by screen line.
inline constexpr MouseHandler kModeButtonHandlers[4] = {OnModeButton<ModeArrivals>,
                                                        OnModeButton<ModeDepartures>,
                                                        OnModeButton<ModeEnRoute>, OnModeButton<ModeParked>};
inline constexpr MouseHandler kLineAreaHandlers[LINES_PER_PAGE] = {
    OnLineArea<0>, OnLineArea<1>, OnLineArea<2>, OnLineArea<3>, OnLineArea<4>,
    OnLineArea<5>, OnLineArea<6>, OnLineArea<7>, OnLineArea<8>, OnLineArea<9>};
inline constexpr MouseHandler kArrowAreaHandlers[LINES_PER_PAGE] = {
    OnArrowArea<0>, OnArrowArea<1>, OnArrowArea<2>, OnArrowArea<3>, OnArrowArea<4>,
    OnArrowArea<5>, OnArrowArea<6>, OnArrowArea<7>, OnArrowArea<8>, OnArrowArea<9>};

}  // namespace gantrel
