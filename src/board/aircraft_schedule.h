// What the refresh and the airport list both work out for an aircraft in range before
// they read its schedule: the path of its traffic schedule file and the flight number
// that the schedule reader is asked for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gantrel {

constexpr std::size_t kSchedulePathSize = 260;
constexpr std::uint32_t kAircraftCapacity = 500;

// The length of the simulator folder, worked out once for the many paths of a refresh
// or a list build.
std::size_t SimFolderLength();
// "%s%s.bgl" of the simulator folder, of that length, and the traffic file name: the
// path's length, or 0, with out left empty, when the path would not fit in out_size
// bytes.
std::size_t BuildSchedulePath(char* out, std::size_t out_size, std::size_t folder_length,
                              const char* traffic_file_name);

// 0 when the engine is not running (the reader then finds the leg by time alone), else
// the number at the start of the "ATC FLIGHT NUMBER" text: leading blanks skipped, an
// optional sign, the digits up to the first other character, 0 when there are none.
std::int32_t RequestedFlightNumber(double engine_combustion, const char* flight_number_text);

}  // namespace gantrel
