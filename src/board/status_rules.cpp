// The live status of a board line, worked out from the aircraft's variables each time
// the line is drawn: departures, arrivals and the en-route phase. Parked aircraft have
// no status.
#include <cmath>

#include "board/board.h"
#include "common/numeric.h"
#include "common/text.h"
#include "host/traffic_calls.h"

namespace gantrel {
namespace {

// Turns an aircraft's live variables into the short status text of its board line. The functions
// taking an index find the row through RowAt and pass it to their OfRow counterparts, which also
// accept rows held outside g_board. Each OfRow function does its reads first, then walks an
// ordered chain of tests in which the first match wins. Only the departure rule writes to the row:
// it latches the phase, so its answer depends on earlier calls.
constexpr std::uint32_t kLiveIndex = 1;
constexpr double kShortFinalBelowM = 100.0;
constexpr double kFinalBelowM = 608.0;
constexpr double kCruiseBandFt = 500.0;
constexpr std::uint32_t kFeetPerFlightLevel = 100;

// The row a line shows, or null for an index past the rows of this refresh.
FlightRow* RowAt(std::uint32_t row) {
  // The MAX_ROWS test keeps the index inside the array even if row_count exceeds it.
  if (row >= g_board.row_count || row >= MAX_ROWS) return nullptr;
  return &g_board.rows[row];
}

bool IsVfrRow(const FlightRow& row) {
  return EqualsFolded(row.flight_text, kVfrFlightText, kVfrFlightTextLength);
}

// The flag arrives as a double, hence the callers' comparisons with 0.0; on false they give up and
// keep the text already set.
bool ReadBool(ObjectId id, TrafficVariable variable, double* out) {
  return GetTrafficNumber(id, variable, UnitsBool, kLiveIndex, out);
}

void SetStatus(char* out, std::size_t out_size, const char* text) {
  CopyText(out, out_size, text, kStatusSize);
}

}  // namespace

void DepartureStatus(char* out, std::size_t out_size, std::uint32_t row_index) {
  DepartureStatusOfRow(out, out_size, RowAt(row_index));
}

void ArrivalStatus(char* out, std::size_t out_size, std::uint32_t row_index) {
  ArrivalStatusOfRow(out, out_size, RowAt(row_index));
}

void EnRoutePhase(char* out, std::size_t out_size, std::uint32_t row_index) {
  EnRoutePhaseOfRow(out, out_size, RowAt(row_index));
}

void DepartureStatusOfRow(char* out, std::size_t out_size, FlightRow* row) {
  // Blank first, so a null row or a failed read leaves no stale text.
  SetStatus(out, out_size, "");
  if (!row) return;
  double on_ground = 0.0;
  double strobe = 0.0;
  double engine = 0.0;
  double pushback = 0.0;
  if (!ReadBool(row->object_id, VariableSimOnGround, &on_ground)) return;
  if (!ReadBool(row->object_id, VariableLightStrobe, &strobe)) return;
  if (!ReadBool(row->object_id, VariableEngCombustion, &engine)) return;
  if (!ReadBool(row->object_id, VariablePushbackState, &pushback)) return;

  const bool vfr = IsVfrRow(*row);
  if (on_ground == 0.0) {
    SetStatus(out, out_size, "Departed");
  } else if (strobe != 0.0) {
    // Tested before the latch, so an aircraft already taxiing can still move on to this status.
    SetStatus(out, out_size, "Take off");
  } else if (engine == 1.0 || pushback == 0.0 || row->phase == PhaseDepartureLatched) {
    // Once the aircraft has left its stand it keeps this status until the next
    // refresh, even when its engines or pushback state change again meanwhile.
    row->phase = PhaseDepartureLatched;
    SetStatus(out, out_size, vfr ? "Taxi out" : "Gate closed");
  } else {
    SetStatus(out, out_size, vfr ? "Preparing" : "Boarding");
  }
}

void ArrivalStatusOfRow(char* out, std::size_t out_size, const FlightRow* row) {
  // Stays for a null row, a failed read, or an airborne aircraft at 608 m or higher.
  SetStatus(out, out_size, "On approach");
  if (!row) return;
  const bool vfr = IsVfrRow(*row);
  double on_ground = 0.0;
  double height_m = 0.0;
  double gear_handle = 0.0;
  double engine = 0.0;
  if (!ReadBool(row->object_id, VariableSimOnGround, &on_ground)) return;
  if (!GetTrafficNumber(row->object_id, VariablePlaneAltAboveGround, UnitsMeters, kLiveIndex, &height_m))
    return;
  if (!ReadBool(row->object_id, VariableGearHandlePosition, &gear_handle)) return;
  if (!ReadBool(row->object_id, VariableEngCombustion, &engine)) return;

  if (on_ground != 0.0 && engine == 0.0) {
    SetStatus(out, out_size, vfr ? "At parking" : "At gate");
  } else if (on_ground != 0.0) {
    SetStatus(out, out_size, "Landed");
  } else if (gear_handle != 0.0 && height_m < kShortFinalBelowM) {
    // The lower limit must come first, since 80 m also passes the 608 m test. With gear down, 80 m
    // gives this text and 300 m gives "Final"; 300 m with gear up gives "Go around".
    SetStatus(out, out_size, "Short final");
  } else if (gear_handle != 0.0 && height_m < kFinalBelowM) {
    SetStatus(out, out_size, "Final");
  } else if (gear_handle == 0.0 && height_m < kFinalBelowM) {
    SetStatus(out, out_size, "Go around");
  }
}

void EnRoutePhaseOfRow(char* out, std::size_t out_size, const FlightRow* row) {
  // Unlike the other two, this leaves out untouched when nothing applies, so the caller must have
  // filled it.
  if (!row) return;
  double altitude_ft = 0.0;
  if (!GetTrafficNumber(row->object_id, VariableIndicatedAltitude, UnitsFeet, kLiveIndex, &altitude_ft))
    return;
  // Level 350 becomes 35000 ft. The product is made in 64 bits and cut to 32, so a huge level
  // wraps instead of overflowing.
  const auto cruise_ft =
      static_cast<std::int32_t>(Low32(std::int64_t{row->cruise_level} * kFeetPerFlightLevel));
  // Nearness to cruise level outranks the stored phase. The band is exclusive: for 35000 ft, 34501
  // is cruise but 34500 falls through to the phase.
  if (std::fabs(cruise_ft - altitude_ft) < kCruiseBandFt) {
    SetStatus(out, out_size, "Cruise");
  } else if (row->phase == PhaseClimb) {
    SetStatus(out, out_size, "Climb");
  } else if (row->phase == PhaseDescend) {
    SetStatus(out, out_size, "Descend");
  }
}

}  // namespace gantrel
