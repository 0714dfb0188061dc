// One board row from an aircraft's schedule leg: the active-airport filter, the route
// labels, the local clock texts, the flight text, the airline and the callsign.
#include <cstring>

#include "board/board.h"
#include "common/text.h"
#include "host/traffic_calls.h"

namespace gantrel {
namespace {

constexpr std::size_t kIcaoWidth = 4;
constexpr float kDepartureLookBackHours = 2.0f;
constexpr char kMissingAirlineCode[] = "--";
constexpr std::size_t kAirlineCodeLength = 2;
constexpr std::uint32_t kFiveDigits = 10000;  // a number from here to 65535 takes five places
constexpr std::size_t kAirlineNameWidth = 32;

bool SameAirport(const char* a, const char* b) { return EqualsFolded(a, b, kIcaoWidth); }

// Whether the leg belongs on the board of the order: all flights, or those of its
// airport in its mode.
bool PassesAirportFilter(const ScheduleLeg& leg, const RowsOrder& order) {
  if (order.all_flights) return true;
  const char* airport = order.airport_icao;
  switch (order.mode) {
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

// FindAirlineByAtcName through the refresh's memo. The callsign is the row's own field:
// at most 32 characters, and zeros from its end to the field's, so that the field's
// words stand for the text and two fields are equal exactly when their texts are.
const AirlineRecord* FindAirline(const Directory& directory, AirlineMemo* memo,
                                 const char (&callsign)[kCallsignSize]) {
  static_assert(kCallsignSize == 4 * sizeof(std::uint64_t) + 1);
  std::uint64_t words[4];
  std::memcpy(words, callsign, sizeof words);
  // A multiply and shift of the words folded together: the slot from the top bits.
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15u;
  const std::uint64_t folded = ((words[0] * kOdd) ^ words[1]) * kOdd ^ ((words[2] * kOdd) ^ words[3]);
  const std::uint32_t hash = static_cast<std::uint32_t>((folded * kOdd) >> 32);
  const std::size_t slot = hash & (kAirlineMemoSlots - 1);
  if (memo->used[slot] && memo->hashes[slot] == hash &&
      std::memcmp(memo->callsigns[slot], callsign, kCallsignSize) == 0) {
    return memo->airlines[slot];
  }
  const AirlineRecord* airline = FindAirlineByAtcName(directory, callsign);
  memo->used[slot] = true;
  memo->hashes[slot] = hash;
  std::memcpy(memo->callsigns[slot], callsign, kCallsignSize);
  memo->airlines[slot] = airline;
  return airline;
}

}  // namespace

RowsOrder CurrentRowsOrder() {
  RowsOrder order{};
  order.mode = g_board_state.mode;
  const AirportRecord* active = ActiveAirportEntry();
  order.all_flights = active == nullptr;
  if (active) CopyCode(order.airport_icao, sizeof order.airport_icao, active->icao, sizeof active->icao);
  return order;
}

bool SameRowsOrder(const RowsOrder& a, const RowsOrder& b) {
  if (a.mode != b.mode || a.all_flights != b.all_flights) return false;
  return a.all_flights || std::memcmp(a.airport_icao, b.airport_icao, sizeof a.airport_icao) == 0;
}

void StartRows(RowContext* context, std::int16_t local_offset_hours, WeekTime now, const RowsOrder& order,
               RowTable table) {
  context->now = now;
  context->clock = MakeScheduleClock(local_offset_hours, now);
  context->times = TimeTextMemo{};
  context->labels = AirportLabelMemo{};
  std::memset(context->airlines.used, 0, sizeof context->airlines.used);
  context->order = order;
  context->table = table;
  context->directory = &g_board.directory;
}

void StartRows(RowContext* context, std::int16_t local_offset_hours, WeekTime now) {
  StartRows(context, local_offset_hours, now, CurrentRowsOrder(), {g_board.rows, &g_board.row_count});
}

void AddFlightRow(const ScheduleLeg& leg, ObjectId id, std::int16_t local_offset_hours, WeekTime now) {
  RowContext context;
  StartRows(&context, local_offset_hours, now);
  AddFlightRow(leg, id, &context);
}

void AddFlightRow(const ScheduleLeg& leg, ObjectId id, RowContext* context) {
  if (!PassesAirportFilter(leg, context->order)) return;
  char atc_airline[kAtcAirlineSize + 1];
  GetTrafficString(id, VariableAtcAirline, atc_airline, kAtcAirlineSize, 0);
  AddFlightRow(leg, id, atc_airline, context);
}

void AddFlightRow(const ScheduleLeg& leg, ObjectId id, const char* atc_airline, RowContext* context) {
  if (!PassesAirportFilter(leg, context->order)) return;
  std::uint32_t& row_count = *context->table.row_count;
  if (row_count >= MAX_ROWS) return;
  FlightRow& row = context->table.rows[row_count];
  std::memset(&row, 0, sizeof row);
  const WeekTime now = context->now;
  const Directory& directory = *context->directory;

  static_assert(sizeof row.departure_time_text == kTimeTextSize &&
                sizeof row.arrival_time_text == kTimeTextSize);
  FormatScheduleTime(row.departure_time_text, leg.departure_time, context->clock, &context->times);
  FormatScheduleTime(row.arrival_time_text, leg.arrival_time, context->clock, &context->times);

  row.scheduled_arrival = leg.arrival_time;
  // A departure more than two hours past is taken as next week's, so that it sorts
  // after every departure still to come.
  row.scheduled_departure = leg.departure_time;
  if (leg.departure_time < now - kDepartureLookBackHours) row.scheduled_departure += kHoursPerWeek;

  CopyText(row.callsign, sizeof row.callsign, atc_airline, kAtcAirlineSize);  // "%.32s"

  // One search of the directory gives both the code and the name. The row is cleared,
  // so each text below ends where its characters do.
  const AirlineRecord* airline = FindAirline(directory, &context->airlines, row.callsign);
  const char* code = airline ? airline->code : kMissingAirlineCode;  // as AirlineCodeFor gives it
  std::size_t code_length = 0;
  for (; code_length < kAirlineCodeLength && code[code_length] != '\0'; ++code_length) {
    row.airline_code[code_length] = code[code_length];  // "%.2s"
  }

  row.flight_number = leg.flight_number;
  if (leg.is_vfr != 0) {
    std::memcpy(row.flight_text, kVfrFlightText, kVfrFlightTextLength);
  } else {
    // "%.2s %4u": the code, a blank, and the number's digits right-aligned in four places
    char* text = row.flight_text;
    for (std::size_t i = 0; i < code_length; ++i) *text++ = code[i];
    *text++ = ' ';
    std::uint32_t number = row.flight_number;
    if (number >= kFiveDigits) {
      *text++ = static_cast<char>('0' + number / kFiveDigits);
      number %= kFiveDigits;
    }
    PutTwoDigits(text, number / 100);
    PutTwoDigits(text + 2, number % 100);
    // Blanks for the zeros ahead of a shorter number's first digit.
    if (row.flight_number < 1000) text[0] = ' ';
    if (row.flight_number < 100) text[1] = ' ';
    if (row.flight_number < 10) text[2] = ' ';
  }

  // "%-32.32s" of the airline's name as AirlineNameFor gives it: its display name cut
  // and padded to 32 characters, or the empty text, which pads to 32 blanks.
  static_assert(sizeof airline->airline_name >= kAirlineNameWidth);
  if (airline) {
    CopyPadded(row.airline_name, airline->airline_name, kAirlineNameWidth);
  } else {
    std::memset(row.airline_name, ' ', kAirlineNameWidth);
  }

  row.object_id = id;
  AirportLabelFor(directory, &context->labels, row.origin_text, leg.origin);
  AirportLabelFor(directory, &context->labels, row.destination_text, leg.destination);

  row.phase = PhaseNone;
  row.cruise_level = leg.cruise_level;
  if (context->order.mode == ModeEnRoute) {
    row.phase = PastHalfway(leg.arrival_time, leg.departure_time, now) == 1 ? PhaseDescend : PhaseClimb;
  }
  ++row_count;
}

}  // namespace gantrel
