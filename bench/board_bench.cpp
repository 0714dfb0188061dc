// Benchmarks of the board engine: a refresh of 500 aircraft in range in each mode and
// the airport list build, each against the work that no way of doing it can skip: the
// traffic interface's reads that decide the rows or the list, the file work (each
// traffic file opened once, the records each schedule read needs, every file closed),
// and one directory search for each distinct callsign and airport code it shows.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_world.h"
#include "bench/floor_reporter.h"
#include "bench/measure.h"
#include "board/aircraft_schedule.h"
#include "board/board.h"
#include "board/board_rows.h"
#include "common/text.h"
#include "host/host_services.h"
#include "host/traffic_calls.h"

namespace gantrel::bench {
namespace {

constexpr WorldSize kLargeFilesWorld{};

// The world of the given size. One world stands at a time, as each sets the module's
// host up; the benchmarks run in the order they are registered, so each world is built
// once.
World& TheWorld(const WorldSize& size = kLargeFilesWorld) {
  static std::unique_ptr<World> world;
  static const WorldSize* built = nullptr;
  if (built != &size) {
    world.reset();
    world = std::make_unique<World>(size);
    built = &size;
  }
  return *world;
}

struct ModeCase {
  const char* name;
  BoardMode mode;
  // Every aircraft in range is listed: all of them high in the air for the en-route
  // board, all of them dark at the stand for the parked one. The worst case of a
  // refresh: 500 rows built.
  bool every_aircraft;
  const WorldSize* world;
};
constexpr ModeCase kModes[] = {
    {"Arrivals", ModeArrivals, false, &kLargeFilesWorld},
    {"Departures", ModeDepartures, false, &kLargeFilesWorld},
    {"EnRoute", ModeEnRoute, false, &kLargeFilesWorld},
    {"Parked", ModeParked, false, &kLargeFilesWorld},
    {"EveryAircraft/EnRoute", ModeEnRoute, true, &kLargeFilesWorld},
    {"EveryAircraft/Parked", ModeParked, true, &kLargeFilesWorld},
    // The aircraft in range come from some 125 traffic files of AI traffic packages.
    {"Packages/Departures", ModeDepartures, false, &kPackagesWorld},
    {"Packages/EveryAircraft/Parked", ModeParked, true, &kPackagesWorld},
};

// The world's aircraft as a case wants them while it runs; the world as it was after.
class CaseTraffic {
 public:
  CaseTraffic(World& world, const ModeCase& c) : traffic_(world.traffic()) {
    g_board_state.mode = c.mode;
    for (std::uint32_t slot = 0; slot < traffic_.count(); ++slot) {
      testing::FixedAircraft& aircraft = traffic_.at(slot);
      saved_.push_back(aircraft);
      if (!c.every_aircraft) continue;
      double* numbers = aircraft.numbers;
      if (c.mode == ModeEnRoute) numbers[VariablePlaneAltAboveGround] = kHighAboveGroundM;
      if (c.mode == ModeParked) numbers[VariableEngCombustion] = numbers[VariableLightNav] = 0.0;
    }
  }
  ~CaseTraffic() {
    for (std::uint32_t slot = 0; slot < traffic_.count(); ++slot) traffic_.at(slot) = saved_[slot];
  }
  CaseTraffic(const CaseTraffic&) = delete;
  CaseTraffic& operator=(const CaseTraffic&) = delete;

 private:
  static constexpr double kHighAboveGroundM = 5000.0;
  testing::FixedTraffic& traffic_;
  std::vector<testing::FixedAircraft> saved_;
};

void RefreshModule(benchmark::State& state, const char* name, const ModeCase* c) {
  CaseTraffic traffic(TheWorld(*c->world), *c);
  MeasureLoop(state, name, [] {
    Refresh();
    benchmark::DoNotOptimize(g_board.row_count);
  });
  state.counters["rows"] = g_board.row_count;
}

// The file work of a refresh at the least: each schedule read it makes, one for each
// aircraft in range that the mode's rules of light and height leave to its schedule (a
// parked board's leg comes from the same read), through its file, opened once.
FileWork RefreshFileWork(World& world, BoardMode mode) {
  FileWork work;
  for (std::uint32_t slot = 0; slot < world.traffic().count(); ++slot) {
    const testing::FixedAircraft& aircraft = world.traffic().at(slot);
    AircraftReading reading{};
    reading.engine = aircraft.numbers[VariableEngCombustion];
    reading.height_m = aircraft.numbers[VariablePlaneAltAboveGround];
    reading.navlight = aircraft.numbers[VariableLightNav];
    if (CanBeListed(mode, reading)) work.AddScheduleRead(aircraft);
  }
  return work;
}

// The list build's: a schedule read for every aircraft in range.
FileWork ListFileWork(World& world) {
  FileWork work;
  for (std::uint32_t slot = 0; slot < world.traffic().count(); ++slot)
    work.AddScheduleRead(world.traffic().at(slot));
  return work;
}

using Code = std::array<char, 4>;

// The directory searches an operation cannot skip: one for each distinct callsign of
// its rows and one for each distinct airport code it shows.
struct DirectoryWork {
  std::vector<std::string> callsigns;
  std::vector<Code> codes;
};

void AddCode(std::set<Code>* codes, const char* icao) {
  Code code{};
  for (std::size_t i = 0; i < code.size() && icao[i] != '\0'; ++i) code[i] = FoldToLower(icao[i]);
  codes->insert(code);
}

// The leg that the module's read of the aircraft's schedule gives, for the floor's
// lists of codes, read outside the timed loop.
ScheduleLeg LegOf(const testing::FixedAircraft& aircraft, bool parked) {
  char path[kSchedulePathSize];
  BuildSchedulePath(path, sizeof path, SimFolderLength(), aircraft.traffic_file);
  const double engine = aircraft.numbers[VariableEngCombustion];
  if (parked) return ReadScheduleLeg(nullptr, path, ReadSimWeekTime(), aircraft.traffic_index, 0, 0.0f);
  return ReadScheduleLeg(nullptr, path, ReadSimWeekTime(), aircraft.traffic_index,
                         RequestedFlightNumber(engine, aircraft.texts[VariableAtcFlightNumber]), 1.0f);
}

// The rows' callsigns and the codes of their legs, after a refresh of the module.
DirectoryWork RowsDirectoryWork(World& world, BoardMode mode, std::vector<ObjectId>* listed) {
  std::set<std::string> callsigns;
  std::set<Code> codes;
  for (std::uint32_t i = 0; i < g_board.row_count; ++i) {
    const FlightRow& row = g_board.rows[i];
    listed->push_back(row.object_id);
    callsigns.insert(row.callsign);
    const testing::FixedAircraft* aircraft = world.traffic().Find(row.object_id);
    const ScheduleLeg leg = LegOf(*aircraft, mode == ModeParked);
    AddCode(&codes, leg.origin);
    AddCode(&codes, leg.destination);
  }
  return {{callsigns.begin(), callsigns.end()}, {codes.begin(), codes.end()}};
}

// Every airport code the aircraft in range fly from or to.
DirectoryWork ListDirectoryWork(World& world) {
  std::set<Code> codes;
  for (std::uint32_t slot = 0; slot < world.traffic().count(); ++slot) {
    const ScheduleLeg leg = LegOf(world.traffic().at(slot), false);
    AddCode(&codes, leg.origin);
    AddCode(&codes, leg.destination);
  }
  return {{}, {codes.begin(), codes.end()}};
}

std::size_t SearchDirectory(const DirectoryWork& work) {
  std::size_t found = 0;
  for (const std::string& callsign : work.callsigns)
    found += FindAirlineByAtcName(g_board.directory, callsign.c_str()) != nullptr;
  AirportRecord record;
  for (const Code& code : work.codes) {
    AirportRecordFor(g_board.directory, &record, code.data());
    found += record.iata[0] != '-';
  }
  return found;
}

// What the refresh reads from the traffic interface: for each aircraft in range its
// flight number, engine, height, light and traffic file, and each row's callsign; and,
// without `rows`, what the list build reads: flight number, engine and traffic file.
std::size_t ReadBoardTraffic(bool rows, const std::vector<ObjectId>& listed) {
  ITrafficInfo* traffic = g_host.traffic;
  const TrafficInfoOperations& calls = *traffic->operations;
  ObjectId ids[MAX_ROWS];
  const std::uint32_t count = calls.GetObjectsInRadius(traffic, g_board_state.range_m, MAX_ROWS, ids);
  std::size_t answered = 0;
  char text[kAtcAirlineSize + 1];
  char file[kTrafficFileNameSize + 1];
  double value = 0.0;
  std::int32_t index = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    answered += calls.GetString(traffic, ids[i], VariableAtcFlightNumber, text, kAtcFlightNumberSize, 0);
    answered += calls.GetNumber(traffic, ids[i], VariableEngCombustion, UnitsBool, &value, 1);
    if (rows) {
      answered += calls.GetNumber(traffic, ids[i], VariablePlaneAltAboveGround, UnitsMeters, &value, 1);
      answered += calls.GetNumber(traffic, ids[i], VariableLightNav, UnitsBool, &value, 1);
    }
    answered += calls.GetTrafficFile(traffic, ids[i], file, kTrafficFileNameSize, &index);
  }
  for (const ObjectId id : listed)
    answered += calls.GetString(traffic, id, VariableAtcAirline, text, kAtcAirlineSize, 0);
  return answered;
}

void RefreshFloor(benchmark::State& state, const char* name, const ModeCase* c) {
  World& world = TheWorld(*c->world);
  CaseTraffic traffic(world, *c);
  const FileWork work = RefreshFileWork(world, c->mode);
  CheckSameFileWork("refresh", world.RecordFileWork([] { Refresh(); }), work);
  std::vector<ObjectId> listed;
  const DirectoryWork searches = RowsDirectoryWork(world, c->mode, &listed);
  MeasureLoop(state, name, [&] {
    benchmark::DoNotOptimize(ReadBoardTraffic(true, listed));
    benchmark::DoNotOptimize(ReplayFileWork(work));
    benchmark::DoNotOptimize(SearchDirectory(searches));
  });
  state.counters["opens"] = static_cast<double>(work.paths.size());
  state.counters["reads"] = static_cast<double>(work.reads.size());
  state.counters["searches"] = static_cast<double>(searches.callsigns.size() + searches.codes.size());
}

void AirportListModule(benchmark::State& state, const char* name) {
  TheWorld();
  MeasureLoop(state, name, [] {
    BuildAirportList();
    benchmark::DoNotOptimize(g_board.airport_count);
  });
  state.counters["airports"] = g_board.airport_count;
}

void AirportListFloor(benchmark::State& state, const char* name) {
  World& world = TheWorld();
  const FileWork work = ListFileWork(world);
  CheckSameFileWork("airport list", world.RecordFileWork([] { BuildAirportList(); }), work);
  const DirectoryWork searches = ListDirectoryWork(world);
  MeasureLoop(state, name, [&] {
    benchmark::DoNotOptimize(ReadBoardTraffic(false, {}));
    benchmark::DoNotOptimize(ReplayFileWork(work));
    benchmark::DoNotOptimize(SearchDirectory(searches));
  });
  state.counters["searches"] = static_cast<double>(searches.codes.size());
  state.counters["opens"] = static_cast<double>(work.paths.size());
  state.counters["reads"] = static_cast<double>(work.reads.size());
}

void RegisterRefreshBenchmarks(const WorldSize* world) {
  for (const ModeCase& c : kModes) {
    if (c.world != world) continue;
    RegisterPair(std::string("Refresh/") + c.name, RefreshModule, RefreshFloor, &c);
  }
}

void RegisterBoardBenchmarks() {
  RegisterRefreshBenchmarks(&kLargeFilesWorld);
  RegisterPair("AirportList", AirportListModule, AirportListFloor);
  RegisterRefreshBenchmarks(&kPackagesWorld);
}

}  // namespace
}  // namespace gantrel::bench

int main(int argc, char** argv) {
  gantrel::bench::RegisterBoardBenchmarks();
  return gantrel::bench::RunBenchmarks(argc, argv);
}
