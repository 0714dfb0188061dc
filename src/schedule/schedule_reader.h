// The reader of the simulator's compiled traffic schedule files. For one AI aircraft
// (its file and its entry in that file) it finds the leg the aircraft is flying, is
// about to fly or has just flown at the current WeekTime.
#pragma once

#include <cstdint>

#include "schedule/schedule_files.h"
#include "schedule/week_clock.h"

namespace gantrel {

enum LegStage : std::uint16_t {
  LegStageNone = 0,
  LegStageDeparting = 1,
  LegStageArrived = 2,
};

// One leg of an aircraft's schedule. The codes are four characters without a
// terminator, a shorter code padded with NULs.
struct ScheduleLeg {
  char origin[4];
  WeekTime departure_time;
  char destination[4];
  WeekTime arrival_time;
  std::uint16_t flight_number;
  std::uint16_t leg_stage;
  std::uint32_t cruise_level;  // hundreds of feet, 0..1023
  std::uint32_t is_vfr;
};
static_assert(sizeof(ScheduleLeg) == 28);

// origin and destination "----", both times 0.0, everything else 0.
ScheduleLeg DefaultScheduleLeg();

// Reads the aircraft's current leg from the file at `path` (a Windows path). Opens,
// reads and closes the file on every call; any failure gives the default leg.
// flight_number 0 means none; step_back exactly 1.0 lets the reader step back to the
// leg last flown when the next departure is still more than 0.28 h away.
ScheduleLeg ReadScheduleLeg(const char* path, WeekTime now, std::int32_t traffic_index,
                            std::int32_t flight_number, float step_back);

// The same leg, read through the table of files of one refresh: the file is opened
// only the first time the table meets it (a file that would not open then gives the
// default leg for every aircraft in it), and its header area is read only once. A
// file the table has no slot for is opened and closed by the call as above. Null
// `files` reads as above. When `without_step_back` is not null it receives the leg
// that the same call with step_back off gives: the step back comes last, so the
// records read serve both and a caller that needs both reads once.
ScheduleLeg ReadScheduleLeg(ScheduleFiles* files, const char* path, WeekTime now, std::int32_t traffic_index,
                            std::int32_t flight_number, float step_back,
                            ScheduleLeg* without_step_back = nullptr);
// The same for a path whose length is known.
ScheduleLeg ReadScheduleLeg(ScheduleFiles* files, const char* path, std::size_t path_length, WeekTime now,
                            std::int32_t traffic_index, std::int32_t flight_number, float step_back,
                            ScheduleLeg* without_step_back = nullptr);

}  // namespace gantrel
