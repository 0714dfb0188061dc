// The follow gauge's frame: radio tuning, then one follow step through the offset
// server, then the refresh that a board line pick left for it.
#include "follow/follow.h"

#include "board/board.h"
#include "board/board_work.h"
#include "follow/follow_conversions.h"
#include "host/host_services.h"
#include "host/offset_link.h"
#include "host/offset_table.h"
#include "host/panel_interface.h"
#include "host/traffic_calls.h"

namespace gantrel {

std::uint32_t g_last_com_bcd = 0;

namespace {

constexpr std::uint32_t kComFrequencyIndex = 1;
constexpr std::uint32_t kFollowReadIndex = 0;

// The doubles around the velocity, cleared on every step: six before it, five after.
constexpr std::uint32_t kClearedBeforeCount = 6;
constexpr std::uint32_t kClearedAfterCount = 5;
constexpr std::uint32_t kDoubleSize = 8;

// The seven values of the followed aircraft, in the order they are read.
struct FollowedAircraft {
  double latitude_deg;
  double longitude_deg;
  double altitude_m;
  double heading_deg;
  double bank_deg;
  double pitch_deg;
  double velocity_fps;
};

// Sends the aircraft's frequency when it differs from the last one sent. False when the
// frequency cannot be read.
bool TuneRadio(ObjectId id) {
  double frequency_hz = 0.0;
  if (!GetTrafficNumber(id, VariableComActiveFrequency, UnitsNumber, kComFrequencyIndex, &frequency_hz)) {
    return false;
  }
  const std::uint32_t bcd = ComFrequencyBcd(frequency_hz);
  // 0 is no frequency of a COM radio (it would tune 100.00 MHz): a reading that gives
  // it is never sent, and the radio keeps the last frequency that was.
  if (bcd != 0 && bcd != g_last_com_bcd) {
    g_last_com_bcd = bcd;
    SendKeyEvent(kKeyComRadioSet, bcd);
  }
  return true;
}

bool ReadFollowedAircraft(ObjectId id, FollowedAircraft* out) {
  const struct {
    TrafficVariable variable;
    TrafficUnit units;
    double* value;
  } reads[] = {
      {VariablePlaneLatitude, UnitsDegrees, &out->latitude_deg},
      {VariablePlaneLongitude, UnitsDegrees, &out->longitude_deg},
      {VariablePlaneAltitude, UnitsMeters, &out->altitude_m},
      {VariablePlaneHeadingTrue, UnitsDegrees, &out->heading_deg},
      {VariablePlaneBank, UnitsDegrees, &out->bank_deg},
      {VariablePlanePitch, UnitsDegrees, &out->pitch_deg},
      {VariableVelocityBodyZ, UnitsFeetPerSecond, &out->velocity_fps},
  };
  for (const auto& read : reads) {
    *read.value = 0.0;
    if (!GetTrafficNumber(id, read.variable, read.units, kFollowReadIndex, read.value)) return false;
  }
  return true;
}

void QueueZeroDoubles(std::uint32_t first_offset, std::uint32_t count, const double* zero) {
  for (std::uint32_t i = 0; i < count; ++i) {
    QueueWrite(first_offset + i * kDoubleSize, kDoubleSize, zero, &g_link_result);
  }
}

// Nineteen writes in one exchange: position and attitude, then the velocity among the
// eleven cleared doubles.
void WriteFollowStep(const FollowedAircraft& aircraft) {
  const std::int64_t latitude = LatitudeUnits(aircraft.latitude_deg);
  const std::int64_t longitude = LongitudeUnits(aircraft.longitude_deg);
  const std::uint32_t altitude_fraction = AltitudeFraction(aircraft.altitude_m);
  const std::uint32_t altitude_whole = AltitudeWholeMetres(aircraft.altitude_m);
  const std::uint32_t pitch = AngleUnits(aircraft.pitch_deg);
  const std::uint32_t bank = AngleUnits(aircraft.bank_deg);
  const std::uint32_t heading = AngleUnits(aircraft.heading_deg);
  const double velocity = FollowVelocity(aircraft.velocity_fps);
  const double zero = 0.0;

  QueueWrite(kOffsetLatitude, sizeof latitude, &latitude, &g_link_result);
  QueueWrite(kOffsetLongitude, sizeof longitude, &longitude, &g_link_result);
  QueueWrite(kOffsetAltitudeFraction, sizeof altitude_fraction, &altitude_fraction, &g_link_result);
  QueueWrite(kOffsetAltitudeWhole, sizeof altitude_whole, &altitude_whole, &g_link_result);
  QueueWrite(kOffsetPitch, sizeof pitch, &pitch, &g_link_result);
  QueueWrite(kOffsetBank, sizeof bank, &bank, &g_link_result);
  QueueWrite(kOffsetHeadingTrue, sizeof heading, &heading, &g_link_result);
  QueueZeroDoubles(kOffsetClearedBefore, kClearedBeforeCount, &zero);
  QueueWrite(kOffsetBodyVelocity, sizeof velocity, &velocity, &g_link_result);
  QueueZeroDoubles(kOffsetClearedAfter, kClearedAfterCount, &zero);
  ProcessRequests(&g_link_result);
}

}  // namespace

void RunFollowFrame() {
  CollectBoardWork();
  const BoardState& state = g_board_state;
  if (state.power && state.radio_tuning && state.selected_id != 0) {
    // A frequency that cannot be read ends the whole frame, follow step included.
    if (!TuneRadio(state.selected_id)) return;
  }
  if (!(state.power && state.follow && state.selected_id != 0)) return;
  FollowedAircraft aircraft;
  if (!ReadFollowedAircraft(state.selected_id, &aircraft)) return;
  WriteFollowStep(aircraft);
  // A board line pick waits for a follow step that went through before the board is
  // refreshed.
  if (g_board_state.refresh_pending) {
    g_board_state.refresh_pending = false;
    RequestRefresh();
  }
}

void GANTREL_STDCALL FollowGaugeCallback(GaugeHeader*, std::int32_t service_code, std::uint32_t) {
  if (service_code == kServiceFrame) RunFollowFrame();
  if (service_code == kServiceKeyEventRequest) SendKeyEvent(kKeyAfterPowerOn, 0);
}

}  // namespace gantrel
