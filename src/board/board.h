// The board: the flight rows that the board gauge shows, the airport selection list,
// the flight information snapshot and the directory, with the module-wide settings
// that the controls change. Both are single module-wide objects that live from the
// module's load to its unload.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/flight_info.h"
#include "directory/directory.h"
#include "host/traffic_interface.h"
#include "schedule/schedule_reader.h"

namespace gantrel {

enum BoardMode : std::uint32_t {
  ModeArrivals = 1,
  ModeDepartures = 2,
  ModeEnRoute = 3,
  ModeParked = 4,
};

enum View : std::uint32_t {
  ViewBoard = 0,
  ViewAirportSelect = 5,
  ViewFlightInfo = 6,
};

enum Phase : std::int32_t {
  PhaseNone = 0,
  PhaseDepartureLatched = 1,
  PhaseClimb = 10,
  PhaseDescend = 11,
};

constexpr std::uint32_t MAX_ROWS = 500;
constexpr std::uint32_t LINES_PER_PAGE = 10;
constexpr double kMetresPerNauticalMile = 1852.0;
constexpr std::uint32_t kMinRangeNm = 1;
constexpr std::uint32_t kMaxRangeNm = 128;
constexpr std::int32_t kAllFlights = -1;  // active_airport with no airport filter

struct BoardState {
  bool power = false;
  BoardMode mode = ModeDepartures;
  std::uint32_t range_nm = 4;
  double range_m = 7408.0;  // range_nm x 1852, recomputed whenever range_nm changes
  std::uint32_t page = 1;
  View view = ViewBoard;
  ObjectId selected_id = 0;
  bool follow = false;
  bool radio_tuning = false;
  bool refresh_pending = false;
};

constexpr std::size_t kTimeTextSize = 10;
constexpr std::size_t kTimeTextLength = 8;  // "HH:MM" and a blank, then the weekday or two blanks
constexpr std::size_t kFlightTextSize = 25;
constexpr std::size_t kStatusSize = 12;
constexpr std::size_t kCallsignSize = 33;
constexpr std::size_t kAirportTitleSize = 44;  // 43 characters and the terminator
constexpr char kVfrFlightText[] = "  VFR";
constexpr std::size_t kVfrFlightTextLength = 5;
constexpr char kAllFlightsCity[] = "All flights";

struct FlightRow {
  char origin_text[kAirportLabelSize];
  char destination_text[kAirportLabelSize];
  char departure_time_text[kTimeTextSize];
  char arrival_time_text[kTimeTextSize];
  float scheduled_departure;  // 168 added when more than 2 hours before now
  float scheduled_arrival;
  char flight_text[kFlightTextSize];  // "%.2s %4d" or "  VFR"
  char airline_code[kAirlineCodeSize];
  std::uint16_t flight_number;
  ObjectId object_id;
  std::int32_t phase;
  std::uint32_t cruise_level;
  char airline_name[kAirlineNameSize];
  char callsign[kCallsignSize];
};

struct Board {
  std::uint32_t row_count;
  // Airports in the selection list; it holds airport_count + 1 entries, the
  // "All flights" entry included.
  std::int32_t airport_count;
  FlightRow rows[MAX_ROWS];
  AirportRecord airports[MAX_ROWS];
  FlightInfo info;
  Directory directory;
  std::int32_t active_airport;  // index into airports; -1 for "All flights"
};

extern Board g_board;
extern BoardState g_board_state;

// Construction at module load: no rows, no list, the directory loaded, "All flights".
void ConstructBoard();
// Teardown at unload: no rows, the directory's tables released.
void DestroyBoard();

// Rebuilds the rows from live traffic in the current mode, all of it at once on the
// caller's thread; nothing while the power is off. The controls go through the board's
// work instead (board/board_work.h), which gives the same rows without holding the
// simulator's frame; this is the reference it is held to.
void Refresh();
// Sorts the board's rows by the current mode.
void SortRows();
// Sorts count rows by the mode's order (CompareRows); rows that compare equal keep
// their order.
void SortRows(FlightRow* rows, std::uint32_t count, BoardMode mode);
int CompareRows(const FlightRow& a, const FlightRow& b);
int CompareRows(const FlightRow& a, const FlightRow& b, BoardMode mode);
// After new rows: the page comes down to the last page, never up.
void ClampPage();
// Pages of ten lines in the current view, at least 1.
std::uint32_t PageCount();
std::int32_t ActiveAirport();
// The list entry of the active airport; null for "All flights".
const AirportRecord* ActiveAirportEntry();

// The local clock of the rows of one refresh: the offset, and the weekday of now in
// local time, worked out once for all their times.
struct ScheduleClock {
  float offset_hours;
  int today;
};
ScheduleClock MakeScheduleClock(std::int16_t local_offset_hours, WeekTime now);

// The clock texts made so far in one refresh, by time: the rows of a board share many
// of their times (a bank of departures, the arrivals of one hour), and a text met again
// is copied. A slot holds the text of the time that came to it last.
constexpr std::size_t kTimeTextMemoSlots = 128;
struct TimeTextMemo {
  std::uint32_t times[kTimeTextMemoSlots];  // the bits of the time
  bool used[kTimeTextMemoSlots];
  char texts[kTimeTextMemoSlots][kTimeTextSize];
};

// Which board a set of rows is for: the mode, and the airport whose flights it keeps
// (none for all flights).
struct RowsOrder {
  BoardMode mode;
  bool all_flights;
  char airport_icao[4];  // when not all_flights; four characters, NUL-padded
};
// The board's own order: the current mode and the active airport.
RowsOrder CurrentRowsOrder();
bool SameRowsOrder(const RowsOrder& a, const RowsOrder& b);

// A table of rows being built, the board's own or one of the pipeline's.
struct RowTable {
  FlightRow* rows;  // MAX_ROWS entries
  std::uint32_t* row_count;
};

// The airlines found so far in one refresh, by callsign: the rows of a busy airport
// share their callsigns (an airline's every flight), and each costs a search of the
// directory's airlines. A slot holds the airline of the callsign that came to it last,
// or none for a callsign the directory does not know.
constexpr std::size_t kAirlineMemoSlots = 64;
struct AirlineMemo {
  std::uint32_t hashes[kAirlineMemoSlots];
  bool used[kAirlineMemoSlots];
  char callsigns[kAirlineMemoSlots][kCallsignSize];
  const AirlineRecord* airlines[kAirlineMemoSlots];
};

// What the rows of one refresh share: now, its clock, the clock texts, airport labels
// and airlines made so far, the board the rows are for and the table they go into.
struct RowContext {
  WeekTime now;
  ScheduleClock clock;
  TimeTextMemo times;
  AirportLabelMemo labels;
  AirlineMemo airlines;
  RowsOrder order;
  RowTable table;
  const Directory* directory;
};
// Rows appended to the board's own, in the current mode and for the active airport.
void StartRows(RowContext* context, std::int16_t local_offset_hours, WeekTime now);
// Rows for `order`, appended to `table`.
void StartRows(RowContext* context, std::int16_t local_offset_hours, WeekTime now, const RowsOrder& order,
               RowTable table);

// Appends one row for the leg unless the active-airport filter drops it.
void AddFlightRow(const ScheduleLeg& leg, ObjectId id, std::int16_t local_offset_hours, WeekTime now);
// The same, one of the rows of a refresh; the callsign is read from the traffic.
void AddFlightRow(const ScheduleLeg& leg, ObjectId id, RowContext* context);
// The same with the aircraft's "ATC AIRLINE" text as already read.
void AddFlightRow(const ScheduleLeg& leg, ObjectId id, const char* atc_airline, RowContext* context);
// "HH:MM" and a blank, then the two-letter weekday or two blanks: 8 characters and a NUL.
void FormatScheduleTime(char* out, std::size_t out_size, WeekTime t, std::int16_t local_offset_hours,
                        WeekTime now);
void FormatScheduleTime(char* out, std::size_t out_size, WeekTime t, const ScheduleClock& clock);
// The same into a field of kTimeTextSize bytes, through the memo of the clock's refresh,
// which starts zeroed; the field's bytes after the text are zeros.
void FormatScheduleTime(char* field, WeekTime t, const ScheduleClock& clock, TimeTextMemo* memo);

// Live status of row `row`; out holds at least kStatusSize bytes.
void DepartureStatus(char* out, std::size_t out_size, std::uint32_t row);
void ArrivalStatus(char* out, std::size_t out_size, std::uint32_t row);
void EnRoutePhase(char* out, std::size_t out_size, std::uint32_t row);
// The same for a row of any table; the departure status may latch the row's phase.
void DepartureStatusOfRow(char* out, std::size_t out_size, FlightRow* row);
void ArrivalStatusOfRow(char* out, std::size_t out_size, const FlightRow* row);
void EnRoutePhaseOfRow(char* out, std::size_t out_size, const FlightRow* row);

// The airport selection list. Entry 0 after a build is the "All flights" entry.
void BuildAirportList();
// icao "----", iata "---", city "All flights", airport name "-------", no extra text.
void WriteAllFlightsEntry(AirportRecord* entry);
int CompareListEntries(const void* a, const void* b);
// The title of the active airport, at most 43 characters; out holds at least 44 bytes.
void ActiveAirportTitle(char* out, std::size_t out_size);
// A pick of line 0..9 of page `page` in the airport selection view, refresh included.
void PickAirportListEntry(std::uint32_t line, std::uint32_t page);

}  // namespace gantrel
