// The board's rows and airport list built from traffic readings alone: the schedule
// files, the directory and the rules, with no call to the traffic interface or the
// offset server and nothing of the board's touched but the table given. The board's
// work runs them on its worker thread, the board's own refresh and list build on the
// simulator's thread; both give the same rows and list from the same readings.
#pragma once

#include <atomic>

#include "board/board.h"
#include "board/traffic_readings.h"
#include "schedule/schedule_files.h"

namespace gantrel {

// Whether an aircraft with these readings can be a row of the board in `mode`, whatever
// its schedule gives: the rows' rules of light and height, taken at their widest. The
// rows read the schedule, and the readings the callsign, of such aircraft alone.
bool CanBeListed(BoardMode mode, const AircraftReading& aircraft);

// The rows of the order's board from the readings, sorted. False, with the table in no
// useful state, when `cancel` (if given) was set before the rows were whole.
bool BuildRows(const TrafficReadings& readings, const RowsOrder& order, ScheduleFiles* files, RowTable table,
               const std::atomic<bool>* cancel);

// An airport selection list being built, the board's own or one of the pipeline's.
struct AirportTable {
  AirportRecord* airports;  // MAX_ROWS entries
  std::int32_t* airport_count;
};

// The airport list from the readings: "All flights" first, then every airport the
// aircraft fly from or to, in list order. `carried` (or null) is an airport that stays
// in the list whether or not any aircraft names it. False when cancelled.
bool BuildAirportTable(const TrafficReadings& readings, const AirportRecord* carried, ScheduleFiles* files,
                       AirportTable table, const std::atomic<bool>* cancel);

// The index of the airport with this ICAO code in the list, or kAllFlights.
std::int32_t FindListEntry(const AirportRecord* airports, std::int32_t airport_count, const char* icao);

}  // namespace gantrel
