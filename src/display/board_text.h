// The texts of the board gauge: the clock, the range and page indicator, the title,
// the column header and ten lines, formatted afresh from the board and live values on
// every update, and the pick of a board line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/gauge_interface.h"

namespace gantrel {

constexpr std::size_t kBoardLineSize = 63;  // 62 characters and the terminator

// The text of screen line 0..9 on page `page` (1 or more) in the current view; empty
// when the line has nothing to show.
void FormatBoardLine(char* out, std::size_t out_size, std::uint32_t line, std::uint32_t page);

// A pick of screen line 0..9 on page `page`: selects the line's aircraft on the board,
// chooses an airport in the selection list, or takes the snapshot of the flight
// information page.
void SelectLine(std::uint32_t line, std::uint32_t page);

// The text callbacks of the board gauge's fourteen text elements. Each writes its
// element's text (within characters + 1 bytes) and returns the element's value.
double GANTREL_STDCALL UpdateClockText(TextElement* element);
double GANTREL_STDCALL UpdateRangePageText(TextElement* element);
double GANTREL_STDCALL UpdateTitleText(TextElement* element);
double GANTREL_STDCALL UpdateHeaderText(TextElement* element);
double GANTREL_STDCALL UpdateLine0Text(TextElement* element);
double GANTREL_STDCALL UpdateLine1Text(TextElement* element);
double GANTREL_STDCALL UpdateLine2Text(TextElement* element);
double GANTREL_STDCALL UpdateLine3Text(TextElement* element);
double GANTREL_STDCALL UpdateLine4Text(TextElement* element);
double GANTREL_STDCALL UpdateLine5Text(TextElement* element);
double GANTREL_STDCALL UpdateLine6Text(TextElement* element);
double GANTREL_STDCALL UpdateLine7Text(TextElement* element);
double GANTREL_STDCALL UpdateLine8Text(TextElement* element);
double GANTREL_STDCALL UpdateLine9Text(TextElement* element);

// The ten line callbacks by line number.
extern const TextValueCallback kUpdateLineText[10];

}  // namespace gantrel
