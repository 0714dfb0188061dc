// A traffic file shown as text: the aircraft count, and for each traffic index its
// flight plan's rule, repeat period and legs, found the way the module's schedule
// reader finds them (entries counted from the end of the table, the leg count from
// the record length), so what is listed is what the board can read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tools/traffic/traffic_plan.h"

namespace gantrel::traffic {

// The listing, for example:
//   aircraft 1 (times UTC, each minute as the board shows it)
//   index 1: IFR, 24HR, 2 legs
//     leg 1: LFPG to EGLL, departs 06:00, arrives 09:00, flight 101, FL350
//     leg 2: EGLL to LFPG, departs 12:00, arrives 15:00, flight 102, FL310, TNG
// A leg flies from the airport of the leg before it (the first from that of the last).
// A time whose own period differs from the plan's carries it: "06:00(12HR)"; a time
// that no flight plan text gives (a file made otherwise) carries the time the file holds,
// to the second: "06:01 (stored 06:00:00)". An aircraft whose flight plan the reader
// cannot use gets a line saying why, as do, on one line, the indexes whose table entries
// lie past the end of the file, and, on one line, consecutive aircraft whose plans are
// unusable for the same reason ("index 1 to 4000000: the flight plan at 0x00000000 has
// no legs (record length 0)"). Each line, with its line end, is handed to emit as soon as
// it is made, so that what a file announces never takes more memory than a line. Returns
// false when anything could not be listed, with the first such problem in *error; what
// could be listed has been emitted by then: nothing when the file has no header or is no
// traffic file at all ("is not a traffic file: ...").
bool ListTraffic(std::span<const std::uint8_t> bytes,
                 const std::function<void(const std::string& line)>& emit, std::string* error);
// The same into *listing.
bool ListTraffic(std::span<const std::uint8_t> bytes, std::string* listing, std::string* error);

// Why the module's reader gives the default leg for the aircraft of traffic_index (its
// absolute value, as the reader takes it) in the file: the file is no traffic file, the
// file has no such aircraft, or its flight plan is unusable. False when none of that is
// so (the reader then finds a leg).
bool ExplainDefaultLeg(std::span<const std::uint8_t> bytes, std::int64_t traffic_index, std::string* problem);

// The airports one aircraft's legs fly to, leg 1 first: the four bytes of each leg's
// code as they stand, a shorter code padded with NULs.
struct AircraftLegs {
  std::uint32_t index = 0;
  std::vector<std::array<char, kMaxCodeLength>> destinations;
};

struct TrafficLegs {
  std::uint32_t aircraft_count = 0;  // as the file announces it
  std::uint64_t unusable = 0;        // the aircraft whose flight plans the reader cannot use
  std::string first_problem;         // the listing's line for the first of them, or empty
};

// Hands visit the legs of every aircraft whose flight plan the reader can use, lowest
// index first, found as ListTraffic finds them, and counts the others. False, with the
// problem ListTraffic gives, when the file has no header or is no traffic file at all.
bool ReadTrafficLegs(std::span<const std::uint8_t> bytes,
                     const std::function<void(const AircraftLegs&)>& visit, TrafficLegs* legs,
                     std::string* error);

// The bytes of a file as read whole, for the functions above.
inline std::span<const std::uint8_t> BytesOf(const std::string& contents) {
  return {reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()};
}

}  // namespace gantrel::traffic
