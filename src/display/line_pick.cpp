// A pick of one of the ten board lines, in each view.
#include "board/board.h"
#include "display/board_text.h"
#include "display/flight_info_page.h"
#include "display/screen_lines.h"

namespace gantrel {

void SelectLine(std::uint32_t line, std::uint32_t page) {
  const std::int64_t index = ScreenEntryIndex(line, page);
  switch (g_board_state.view) {
    case ViewBoard:
      // Picking the selected row again keeps it selected: there is no deselection.
      if (!BoardRowExists(index)) return;
      g_board_state.selected_id = g_board.rows[index].object_id;
      g_board_state.refresh_pending = true;
      return;
    case ViewAirportSelect:
      PickAirportListEntry(line, page);
      return;
    case ViewFlightInfo:
      // The arrow of a line without a row has already switched to the page; with no
      // flight to show, the board comes back and the last snapshot stays.
      if (!BoardRowExists(index)) {
        g_board_state.view = ViewBoard;
        return;
      }
      TakeFlightSnapshot(static_cast<std::uint32_t>(index));
      return;
    default:
      return;
  }
}

}  // namespace gantrel
