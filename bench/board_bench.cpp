// Benchmarks of the board engine: a refresh of 500 aircraft in range in each mode,
// against the file work it must do (each traffic file opened once, the records each
// schedule read needs, every file closed), and the airport list build, against the
// traffic reads alone (the traffic interface's reads and the traffic files' records,
// without the list's lookups, sorts and searches).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_world.h"
#include "bench/floor_reporter.h"
#include "bench/measure.h"
#include "board/board.h"
#include "host/host_services.h"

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

// The file work of a refresh at the least: each schedule read it makes (one for each
// aircraft in range, as every traffic read of this world succeeds; the leg a parked
// board shows comes from the records of the same read) through its file, opened once.
FileWork RefreshFileWork(World& world) {
  FileWork work;
  for (std::uint32_t slot = 0; slot < world.traffic().count(); ++slot)
    work.AddScheduleRead(world.traffic().at(slot));
  return work;
}

void RefreshFloor(benchmark::State& state, const char* name, const ModeCase* c) {
  World& world = TheWorld(*c->world);
  CaseTraffic traffic(world, *c);
  const FileWork work = RefreshFileWork(world);
  CheckSameFileWork("refresh", world.RecordFileWork([] { Refresh(); }), work);
  MeasureLoop(state, name, [&] { benchmark::DoNotOptimize(ReplayFileWork(work)); });
  state.counters["opens"] = static_cast<double>(work.paths.size());
  state.counters["reads"] = static_cast<double>(work.reads.size());
}

void AirportListModule(benchmark::State& state, const char* name) {
  TheWorld();
  MeasureLoop(state, name, [] {
    BuildAirportList();
    benchmark::DoNotOptimize(g_board.airport_count);
  });
  state.counters["airports"] = g_board.airport_count;
}

// What the list build reads from the traffic interface for each aircraft in range.
std::size_t ReadListTraffic() {
  ITrafficInfo* traffic = g_host.traffic;
  const TrafficInfoOperations& calls = *traffic->operations;
  ObjectId ids[MAX_ROWS];
  const std::uint32_t count = calls.GetObjectsInRadius(traffic, g_board_state.range_m, MAX_ROWS, ids);
  std::size_t answered = 0;
  char text[kAtcFlightNumberSize + 1];
  char file[kTrafficFileNameSize + 1];
  double engine = 0.0;
  std::int32_t index = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    answered += calls.GetString(traffic, ids[i], VariableAtcFlightNumber, text, kAtcFlightNumberSize, 0);
    answered += calls.GetNumber(traffic, ids[i], VariableEngCombustion, UnitsBool, &engine, 1);
    answered += calls.GetTrafficFile(traffic, ids[i], file, kTrafficFileNameSize, &index);
  }
  return answered;
}

void AirportListFloor(benchmark::State& state, const char* name) {
  World& world = TheWorld();
  const FileWork work = RefreshFileWork(world);
  CheckSameFileWork("airport list", world.RecordFileWork([] { BuildAirportList(); }), work);
  MeasureLoop(state, name, [&] {
    benchmark::DoNotOptimize(ReadListTraffic());
    benchmark::DoNotOptimize(ReplayFileWork(work));
  });
  state.counters["opens"] = static_cast<double>(work.paths.size());
  state.counters["reads"] = static_cast<double>(work.reads.size());
}

void RegisterRefreshBenchmarks(const WorldSize* world) {
  for (const ModeCase& c : kModes) {
    if (c.world != world) continue;
    const std::string stem = std::string("Refresh/") + c.name;
    Register(stem + "/module", RefreshModule, &c)->Unit(benchmark::kMicrosecond);
    Register(stem + "/floor", RefreshFloor, &c)->Unit(benchmark::kMicrosecond);
  }
}

void RegisterBoardBenchmarks() {
  RegisterRefreshBenchmarks(&kLargeFilesWorld);
  Register("AirportList/module", AirportListModule)->Unit(benchmark::kMicrosecond);
  Register("AirportList/floor", AirportListFloor)->Unit(benchmark::kMicrosecond);
  RegisterRefreshBenchmarks(&kPackagesWorld);
}

}  // namespace
}  // namespace gantrel::bench

int main(int argc, char** argv) {
  gantrel::bench::RegisterBoardBenchmarks();
  return gantrel::bench::RunBenchmarks(argc, argv);
}
