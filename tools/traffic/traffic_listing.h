// A traffic file shown as text: the aircraft count, and for each traffic index its
// flight plan's rule, repeat period and legs, found the way the module's schedule
// reader finds them (entries counted from the end of the table, the leg count from
// the record length), so what is listed is what the board can read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gantrel::traffic {

// The listing, for example:
//   aircraft 1
//   index 1: IFR, 24HR, 2 legs
//     leg 1: EGLL departs 06:00 arrives 09:00 flight 101 FL350
//     leg 2: LFPG departs 12:00 arrives 15:00 flight 102 FL310 TNG
// A time whose own period differs from the plan's carries it: "06:00(12HR)". An
// aircraft whose flight plan the reader cannot use gets a line saying why, as do, on
// one line, the indexes whose table entries lie past the end of the file. Returns
// false when anything could not be listed, with the first such problem in *error;
// *listing then holds what could be listed (nothing when the file has no header).
bool ListTraffic(const std::vector<std::uint8_t>& bytes, std::string* listing, std::string* error);

}  // namespace gantrel::traffic
