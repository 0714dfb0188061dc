// One board row from an aircraft's schedule leg: the active-airport filter, the route
// labels, the local clock texts, the flight text, the airline and the callsign.
#include <cstring>

#include "board/board.h"
#include "common/text.h"
#include "common/text_builder.h"
#include "host/traffic_calls.h"

namespace gantrel {
namespace {

constexpr std::size_t kIcaoWidth = 4;
constexpr float kDepartureLookBackHours = 2.0f;
constexpr std::size_t kAirlineCodeWorkSize = 5;
constexpr std::size_t kAirlineNameWorkSize = 34;
constexpr char kMissingAirlineCode[] = "--";
constexpr std::size_t kAirlineCodeLength = 2;
constexpr std::size_t kFlightNumberWidth = 4;
constexpr std::size_t kAirlineNameWidth = 32;

bool SameAirport(const char* a, const char* b) { return EqualsFolded(a, b, kIcaoWidth); }

// Whether the leg belongs to the active airport's board in the current mode.
bool PassesAirportFilter(const ScheduleLeg& leg) {
  const AirportRecord* active = ActiveAirportEntry();
  if (!active) return true;
  const char* airport = active->icao;
  switch (g_board_state.mode) {
    case ModeArrivals:
      return SameAirport(leg.destination, airport);
    case ModeDepartures:
    case ModeParked:
      return SameAirport(leg.origin, airport);
    case ModeEnRoute:
      return SameAirport(leg.origin, airport) || SameAirport(leg.destination, airport);
  }
  return false;
}

}  // namespace

void AddFlightRow(const ScheduleLeg& leg, ObjectId id, std::int16_t local_offset_hours, WeekTime now) {
  if (!PassesAirportFilter(leg)) return;
  if (g_board.row_count >= MAX_ROWS) return;
  FlightRow& row = g_board.rows[g_board.row_count];
  std::memset(&row, 0, sizeof row);

  FormatScheduleTime(row.departure_time_text, sizeof row.departure_time_text, leg.departure_time,
                     local_offset_hours, now);
  FormatScheduleTime(row.arrival_time_text, sizeof row.arrival_time_text, leg.arrival_time,
                     local_offset_hours, now);

  row.scheduled_arrival = leg.arrival_time;
  // A departure more than two hours past is taken as next week's, so that it sorts
  // after every departure still to come.
  row.scheduled_departure = leg.departure_time;
  if (leg.departure_time < now - kDepartureLookBackHours) row.scheduled_departure += kHoursPerWeek;

  char atc_airline[kAtcAirlineSize + 1];
  GetTrafficString(id, VariableAtcAirline, atc_airline, kAtcAirlineSize, 0);
  CopyText(row.callsign, sizeof row.callsign, atc_airline, kAtcAirlineSize);  // "%.32s"

  char code[kAirlineCodeWorkSize];
  CopyText(code, sizeof code, kMissingAirlineCode, sizeof kMissingAirlineCode);
  // One search of the directory gives both the code and the name.
  const AirlineRecord* airline = FindAirlineByAtcName(g_board.directory, atc_airline);
  AirlineCodeOf(airline, code, sizeof code);
  CopyText(row.airline_code, sizeof row.airline_code, code, kAirlineCodeLength);  // "%.2s"

  row.flight_number = leg.flight_number;
  if (leg.is_vfr != 0) {
    FormatText(row.flight_text, sizeof row.flight_text, "%s", kVfrFlightText);
  } else {
    // "%.2s %4u"
    TextBuilder flight = StartText(row.flight_text, sizeof row.flight_text);
    PutText(&flight, code, kAirlineCodeLength);
    PutChar(&flight, ' ');
    PutDecimal(&flight, row.flight_number, kFlightNumberWidth, 1);
    EndText(&flight);
  }

  char name[kAirlineNameWorkSize] = {};
  AirlineNameOf(airline, name, sizeof name);
  TextBuilder airline_name = StartText(row.airline_name, sizeof row.airline_name);
  PutPadded(&airline_name, name, kAirlineNameWidth);  // "%-32.32s"
  EndText(&airline_name);

  row.object_id = id;
  AirportLabelFor(g_board.directory, row.origin_text, sizeof row.origin_text, leg.origin);
  AirportLabelFor(g_board.directory, row.destination_text, sizeof row.destination_text, leg.destination);

  row.phase = PhaseNone;
  row.cruise_level = leg.cruise_level;
  if (g_board_state.mode == ModeEnRoute) {
    row.phase = PastHalfway(leg.arrival_time, leg.departure_time, now) == 1 ? PhaseDescend : PhaseClimb;
  }
  ++g_board.row_count;
}

}  // namespace gantrel
