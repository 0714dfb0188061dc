// What the board takes from the traffic interface for one refresh or one build of the
// airport list, all of it on the simulator's thread in one go: the week time and local
// offset, the aircraft in range and, for each, the variables and the traffic file that
// decide its row. Everything after (the schedule files, the directory, the rows, the
// list) works from these readings alone, so it can run off the simulator's thread.
#pragma once

#include <cstdint>

#include "board/aircraft_schedule.h"
#include "board/board.h"
#include "host/traffic_interface.h"
#include "host/traffic_variables.h"
#include "schedule/week_clock.h"

namespace gantrel {

// What the readings are for. The rows need every variable below, read in the refresh's
// order and given up at the first that fails; the list needs the flight number, the
// engine and the traffic file.
enum ReadingUse : std::uint8_t {
  ReadingForRows = 1,
  ReadingForList = 2,
};

struct AircraftReading {
  ObjectId id;
  std::int32_t traffic_index;
  double engine;
  double height_m;
  double navlight;  // as read; a running engine counts as lit where the rows are decided
  char flight_number_text[kAtcFlightNumberSize + 1];
  char atc_airline[kAtcAirlineSize + 1];
  char traffic_file[kTrafficFileNameSize + 1];
  std::uint8_t uses;  // the ReadingUse bits that this aircraft's reads serve
};

struct TrafficReadings {
  WeekTime now;
  std::int16_t local_offset_hours;
  std::uint32_t count;
  AircraftReading aircraft[kAircraftCapacity];
};

// The room for the readings of the board's own refresh and list build at once, which
// run on the simulator's thread one at a time (the board's work has rooms of its own).
TrafficReadings* ReadingsAtOnce();

// The boards whose rows readings are for, as a set of their modes.
using RowModes = std::uint8_t;
constexpr RowModes RowModeOf(BoardMode mode) { return static_cast<RowModes>(1u << mode); }

// Reads the aircraft within range_m for the given uses (ReadingUse bits). The local
// offset is read only for the rows. For both uses an aircraft whose height or light
// cannot be read still serves the list. The callsign, which only a row shows, is read
// of the aircraft that a board of `row_modes` can list by their readings.
void ReadTraffic(TrafficReadings* out, double range_m, std::uint8_t uses, RowModes row_modes);

}  // namespace gantrel
