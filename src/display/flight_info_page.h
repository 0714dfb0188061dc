// The flight information page: the snapshot of one flight's texts, taken when the page
// opens, and the ten page lines, whose radio frequency, altitude, heading, speeds and
// position are read live for the snapshot's aircraft on every update.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gantrel {

constexpr double kHertzPerMegahertz = 1000000.0;
constexpr double kFlightLevelFromFeet = 10000.0;  // strictly above it the page shows a flight level
constexpr double kFeetPerFlightLevel = 100.0;
constexpr double kMinutesPerDegree = 60.0;
constexpr std::uint32_t kComFrequencyIndex = 1;
constexpr std::uint32_t kLiveValueIndex = 0;

// Takes the snapshot of row `row` (an existing row) into g_board.info, reading the
// aircraft's "ATC ID", "ATC TYPE" and "ATC MODEL"; a failed read leaves that text blank.
void TakeFlightSnapshot(std::uint32_t row);

// Page line 0..9 for the snapshot in g_board.info; lines 5, 8 and any other number
// are empty.
void FormatFlightInfoLine(char* out, std::size_t out_size, std::uint32_t line);

}  // namespace gantrel
