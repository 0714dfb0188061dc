// Which entry of the rows or of the airport list a screen line stands for. The texts
// and the line picks share these, so a line always picks what it shows.
#pragma once

#include <cstdint>

namespace gantrel {

// Entry (page - 1) x 10 + line; negative for page 0, which shows nothing.
std::int64_t ScreenEntryIndex(std::uint32_t line, std::uint32_t page);

// Whether the board has a row at index; never beyond the row table, whatever
// row_count says.
bool BoardRowExists(std::int64_t index);

// Whether the airport list shows entry index: only while it holds an airport besides
// "All flights", and never beyond the list's storage.
bool AirportListEntryExists(std::int64_t index);

}  // namespace gantrel
