// Screen lines to entries of the rows and of the airport list.
#include "display/screen_lines.h"

#include "board/board.h"

namespace gantrel {

std::int64_t ScreenEntryIndex(std::uint32_t line, std::uint32_t page) {
  return (std::int64_t{page} - 1) * std::int64_t{LINES_PER_PAGE} + std::int64_t{line};
}

bool BoardRowExists(std::int64_t index) {
  const std::uint32_t count = g_board.row_count < MAX_ROWS ? g_board.row_count : MAX_ROWS;
  return index >= 0 && index < std::int64_t{count};
}

bool AirportListEntryExists(std::int64_t index) {
  const std::int64_t last = g_board.airport_count;
  return last > 0 && index >= 0 && index <= last && index < std::int64_t{MAX_ROWS};
}

}  // namespace gantrel
