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

bool Listed(BoardMode mode, const ScheduleLeg& leg, double engine, double height_m, double navlight,
            WeekTime now) {
  const double threshold_m = leg.is_vfr != 0 ? kVfrThresholdM : kIfrThresholdM;
  const bool low_and_lit = navlight != 0.0 && height_m < threshold_m;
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
      return navlight == 0.0;
  }
  return false;
}

}  // namespace

bool BuildRows(const TrafficReadings& readings, const RowsOrder& order, ScheduleFiles* files, RowTable table,
               const std::atomic<bool>* cancel) {
  *table.row_count = 0;
  const WeekTime now = readings.now;
  char path[kSchedulePathSize];
  RowContext rows;
  StartRows(&rows, readings.local_offset_hours, now, order, table);
  for (std::uint32_t i = 0; i < readings.count; ++i) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return false;
    const AircraftReading& aircraft = readings.aircraft[i];
    if (!(aircraft.uses & ReadingForRows)) continue;
    if (!BuildSchedulePath(path, sizeof path, aircraft.traffic_file)) continue;

    const std::int32_t flight_number = RequestedFlightNumber(aircraft.engine, aircraft.flight_number_text);
    // A running engine counts as a lit aircraft, whatever its navigation light says.
    const double navlight = aircraft.engine != 0.0 ? 1.0 : aircraft.navlight;
    ScheduleLeg without_step_back;
    ScheduleLeg leg = ReadScheduleLeg(files, path, now, aircraft.traffic_index, flight_number, kStepBack,
                                      &without_step_back);
    if (!Listed(order.mode, leg, aircraft.engine, aircraft.height_m, navlight, now)) continue;
    if (order.mode == ModeParked) {
      // A parked aircraft is shown with the leg its schedule gives for now, without the
      // step back to the leg it last flew that the first read may have taken, and with
      // no flight number. Its engine is off, so the first read was asked for none
      // either, and the records it read give that leg as a second read of them would.
      leg = flight_number == 0 ? without_step_back
                               : ReadScheduleLeg(files, path, now, aircraft.traffic_index, 0, kNoStepBack);
    }
    AddFlightRow(leg, aircraft.id, aircraft.atc_airline, &rows);
  }
  SortRows(table.rows, *table.row_count, order.mode);
  return true;
}

void Refresh() {
  if (!g_board_state.power) return;
  g_board.row_count = 0;
  TrafficReadings* readings = ReadingsAtOnce();
  ReadTraffic(readings, g_board_state.range_m, ReadingForRows);
  // Each traffic file opened once for all its aircraft, and closed when the refresh
  // returns.
  ScheduleFiles files;
  BuildRows(*readings, CurrentRowsOrder(), &files, {g_board.rows, &g_board.row_count}, nullptr);
  ClampPage();
}

}  // namespace gantrel
