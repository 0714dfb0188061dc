// The traffic readings of one refresh or list build.
#include "board/traffic_readings.h"

#include "board/board_rows.h"
#include "host/traffic_calls.h"

namespace gantrel {
namespace {

constexpr std::uint32_t kLiveIndex = 1;
constexpr std::uint32_t kTextIndex = 0;

// Whether a board of one of the modes can list the aircraft by what has been read of it.
bool ListedByAny(RowModes row_modes, const AircraftReading& aircraft) {
  for (const BoardMode mode : {ModeArrivals, ModeDepartures, ModeEnRoute, ModeParked}) {
    if ((row_modes & RowModeOf(mode)) && CanBeListed(mode, aircraft)) return true;
  }
  return false;
}

// The aircraft's reads for the given uses; the uses they serve, 0 for none.
std::uint8_t ReadAircraft(AircraftReading* out, std::uint8_t uses, RowModes row_modes) {
  const ObjectId id = out->id;
  if (!GetTrafficString(id, VariableAtcFlightNumber, out->flight_number_text, kAtcFlightNumberSize,
                        kTextIndex))
    return 0;
  if (!GetTrafficNumber(id, VariableEngCombustion, UnitsBool, kLiveIndex, &out->engine)) return 0;
  std::uint8_t served = uses;
  if (uses & ReadingForRows) {
    const bool lit_and_high =
        GetTrafficNumber(id, VariablePlaneAltAboveGround, UnitsMeters, kLiveIndex, &out->height_m) &&
        GetTrafficNumber(id, VariableLightNav, UnitsBool, kLiveIndex, &out->navlight);
    if (!lit_and_high) {
      if (!(uses & ReadingForList)) return 0;
      served = ReadingForList;
    }
  }
  if (!GetTrafficFileOf(id, out->traffic_file, kTrafficFileNameSize, &out->traffic_index)) return 0;
  // The callsign belongs to the row; a failed read leaves it empty.
  if ((served & ReadingForRows) && ListedByAny(row_modes, *out))
    GetTrafficString(id, VariableAtcAirline, out->atc_airline, kAtcAirlineSize, kTextIndex);
  return served;
}

}  // namespace

TrafficReadings* ReadingsAtOnce() {
  static TrafficReadings readings;
  return &readings;
}

void ReadTraffic(TrafficReadings* out, double range_m, std::uint8_t uses, RowModes row_modes) {
  out->now = ReadSimWeekTime();
  out->local_offset_hours = (uses & ReadingForRows) ? ReadLocalOffsetHours() : 0;
  ObjectId ids[kAircraftCapacity] = {};
  out->count = GetTrafficObjectsInRadius(range_m, kAircraftCapacity, ids);
  for (std::uint32_t i = 0; i < out->count; ++i) {
    AircraftReading& aircraft = out->aircraft[i];
    aircraft.id = ids[i];
    aircraft.traffic_index = 0;
    // Each value starts as a failed read leaves it in the refresh: the texts empty,
    // the numbers 0.
    aircraft.engine = 0.0;
    aircraft.height_m = 0.0;
    aircraft.navlight = 0.0;
    aircraft.atc_airline[0] = '\0';
    aircraft.uses = ReadAircraft(&aircraft, uses, row_modes);
  }
}

}  // namespace gantrel
