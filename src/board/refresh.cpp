// The refresh: which aircraft in range belong on the board in the current mode, read
// afresh from the traffic and their schedules, then the page clamp and the sort.
#include "board/aircraft_schedule.h"
#include "board/board.h"
#include "host/traffic_calls.h"

namespace gantrel {
namespace {

constexpr double kIfrThresholdM = 3048.0;  // 10 000 ft above ground
constexpr double kVfrThresholdM = 915.0;   // 3 000 ft above ground
constexpr std::uint32_t kLiveIndex = 1;
constexpr std::uint32_t kTextIndex = 0;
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

void Refresh() {
  if (!g_board_state.power) return;
  g_board.row_count = 0;
  const WeekTime now = ReadSimWeekTime();
  const std::int16_t offset = ReadLocalOffsetHours();

  ObjectId ids[kAircraftCapacity] = {};
  const std::uint32_t count = GetTrafficObjectsInRadius(g_board_state.range_m, kAircraftCapacity, ids);

  char flight_number_text[kAtcFlightNumberSize + 1] = {};
  double engine = 0.0;
  double height_m = 0.0;
  double navlight = 0.0;
  char traffic_file[kTrafficFileNameSize + 1];
  char path[kSchedulePathSize];
  // Each traffic file opened once for all its aircraft, and closed when the refresh
  // returns.
  ScheduleFiles files;
  RowContext rows;
  StartRows(&rows, offset, now);
  for (std::uint32_t i = 0; i < count; ++i) {
    const ObjectId id = ids[i];
    std::int32_t traffic_index = 0;
    if (!GetTrafficString(id, VariableAtcFlightNumber, flight_number_text, kAtcFlightNumberSize, kTextIndex))
      continue;
    if (!GetTrafficNumber(id, VariableEngCombustion, UnitsBool, kLiveIndex, &engine)) continue;
    if (!GetTrafficNumber(id, VariablePlaneAltAboveGround, UnitsMeters, kLiveIndex, &height_m)) continue;
    if (!GetTrafficNumber(id, VariableLightNav, UnitsBool, kLiveIndex, &navlight)) continue;
    if (!GetTrafficFileOf(id, traffic_file, kTrafficFileNameSize, &traffic_index)) continue;
    if (!BuildSchedulePath(path, sizeof path, traffic_file)) continue;

    const std::int32_t flight_number = RequestedFlightNumber(engine, flight_number_text);
    // A running engine counts as a lit aircraft, whatever its navigation light says.
    if (engine != 0.0) navlight = 1.0;
    ScheduleLeg without_step_back;
    ScheduleLeg leg =
        ReadScheduleLeg(&files, path, now, traffic_index, flight_number, kStepBack, &without_step_back);
    if (!Listed(g_board_state.mode, leg, engine, height_m, navlight, now)) continue;
    if (g_board_state.mode == ModeParked) {
      // A parked aircraft is shown with the leg its schedule gives for now, without the
      // step back to the leg it last flew that the first read may have taken, and with
      // no flight number. Its engine is off, so the first read was asked for none
      // either, and the records it read give that leg as a second read of them would.
      leg = flight_number == 0 ? without_step_back
                               : ReadScheduleLeg(&files, path, now, traffic_index, 0, kNoStepBack);
    }
    AddFlightRow(leg, id, &rows);
  }

  const std::uint32_t pages = PageCount();
  if (g_board_state.page > pages) g_board_state.page = pages;
  SortRows();
}

}  // namespace gantrel
