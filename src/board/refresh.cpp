// The refresh: which aircraft in range belong on the board in a mode, from their
// traffic readings and their schedules, then the sort; and the board's own refresh,
// all of it at once.
#include <atomic>

#include "board/aircraft_schedule.h"
#include "board/board.h"
#include "board/board_rows.h"

namespace gantrel {
namespace {

constexpr double kIfrThresholdM = 3048.0;  // 10 000 ft above ground
constexpr double kVfrThresholdM = 915.0;   // 3 000 ft above ground
constexpr float kStepBack = 1.0f;
constexpr float kNoStepBack = 0.0f;

// The light that decides a row: a running engine counts as a lit aircraft, whatever its
// navigation light says. Both tests are made, without a branch between them: which
// aircraft have their engines running follows no pattern.
bool RowsLit(const AircraftReading& aircraft) {
  return static_cast<int>(aircraft.engine != 0.0) | static_cast<int>(aircraft.navlight != 0.0);
}

bool Listed(BoardMode mode, const ScheduleLeg& leg, double engine, double height_m, bool lit, WeekTime now) {
  const double threshold_m = leg.is_vfr != 0 ? kVfrThresholdM : kIfrThresholdM;
  const bool low_and_lit = lit && height_m < threshold_m;
  switch (mode) {
    case ModeArrivals:
      return low_and_lit && ((engine == 0.0 && leg.leg_stage == LegStageArrived) ||
                             PastHalfway(leg.arrival_time, leg.departure_time, now) == 1);
    case ModeDepartures:
      return low_and_lit && ((engine == 0.0 && leg.leg_stage == LegStageDeparting) ||
                             PastHalfway(leg.arrival_time, leg.departure_time, now) == 0);
    case ModeEnRoute:
      return height_m >= threshold_m;
    case ModeParked:
      return !lit;
  }
  return false;
}

}  // namespace

bool CanBeListed(BoardMode mode, const AircraftReading& aircraft) {
  const bool lit = RowsLit(aircraft);
  switch (mode) {
    case ModeArrivals:
    case ModeDepartures:
      // Lit, and below the higher of the two heights.
      return lit && aircraft.height_m < kIfrThresholdM;
    case ModeEnRoute:
      // At the lower of the two heights or above.
      return aircraft.height_m >= kVfrThresholdM;
    case ModeParked:
      return !lit;
  }
  return false;
}

bool BuildRows(const TrafficReadings& readings, const RowsOrder& order, ScheduleFiles* files, RowTable table,
               const std::atomic<bool>* cancel) {
  *table.row_count = 0;
  const WeekTime now = readings.now;
  char path[kSchedulePathSize];
  const std::size_t folder_length = SimFolderLength();
  // The listed aircraft's legs first, with every file read they take; then their rows,
  // whose directory lookups run one after another without the reads between them.
  struct ListedLeg {
    ScheduleLeg leg;
    std::uint16_t aircraft;
  };
  ListedLeg listed[kAircraftCapacity];
  std::uint32_t listed_count = 0;
  static_assert(kAircraftCapacity <= UINT16_MAX + 1u);
  for (std::uint32_t i = 0; i < readings.count && listed_count < kAircraftCapacity; ++i) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return false;
    const AircraftReading& aircraft = readings.aircraft[i];
    if (!(aircraft.uses & ReadingForRows)) continue;
    // What the readings alone rule out needs no schedule.
    if (!CanBeListed(order.mode, aircraft)) continue;
    const std::size_t path_length = BuildSchedulePath(path, sizeof path, folder_length, aircraft.traffic_file);
    if (path_length == 0) continue;

    const bool lit = RowsLit(aircraft);
    // A parked aircraft is shown with the leg its schedule gives for now, without the
    // step back to the leg it last flew and with no flight number; whether it is listed
    // does not depend on its schedule.
    const bool parked = order.mode == ModeParked;
    const std::int32_t flight_number =
        parked ? 0 : RequestedFlightNumber(aircraft.engine, aircraft.flight_number_text);
    const ScheduleLeg leg =
        ReadScheduleLeg(files, path, path_length, now, aircraft.traffic_index, flight_number,
                        parked ? kNoStepBack : kStepBack);
    if (!Listed(order.mode, leg, aircraft.engine, aircraft.height_m, lit, now)) continue;
    listed[listed_count++] = {leg, static_cast<std::uint16_t>(i)};
  }
  RowContext rows;
  StartRows(&rows, readings.local_offset_hours, now, order, table);
  for (std::uint32_t i = 0; i < listed_count; ++i) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return false;
    const AircraftReading& aircraft = readings.aircraft[listed[i].aircraft];
    AddFlightRow(listed[i].leg, aircraft.id, aircraft.atc_airline, &rows);
  }
  SortRows(table.rows, *table.row_count, order.mode);
  return true;
}

void Refresh() {
  if (!g_board_state.power) return;
  g_board.row_count = 0;
  TrafficReadings* readings = ReadingsAtOnce();
  ReadTraffic(readings, g_board_state.range_m, ReadingForRows, RowModeOf(g_board_state.mode));
  // Each traffic file opened once for all its aircraft, and closed when the refresh
  // returns.
  ScheduleFiles files;
  BuildRows(*readings, CurrentRowsOrder(), &files, {g_board.rows, &g_board.row_count}, nullptr);
  ClampPage();
}

}  // namespace gantrel
