// The board's per-frame and per-refresh work allocates nothing: the refresh in every
// mode, the row builder, the status rules, the airport list and its title and pick.
// The traffic here is a fixed table that allocates nothing itself, so that every
// allocation counted would be the board's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "host/host_services.h"
#include "tests/board/board_fixture.h"
#include "tests/support/allocation_counter.h"

namespace gantrel::testing {
namespace {

struct FixedAircraft {
  ObjectId id;
  double numbers[kTrafficVariableCount];
  char flight_number[8];
  char airline[32];
  std::int32_t traffic_index;
};

struct FixedTraffic : ITrafficInfo {
  FixedAircraft aircraft[4];
  std::uint32_t count;

  const FixedAircraft* Find(ObjectId id) const {
    for (std::uint32_t i = 0; i < count; ++i) {
      if (aircraft[i].id == id) return &aircraft[i];
    }
    return nullptr;
  }

  static FixedTraffic* Of(ITrafficInfo* self) { return static_cast<FixedTraffic*>(self); }

  static std::uint32_t GANTREL_STDCALL Objects(ITrafficInfo* self, double, std::uint32_t capacity,
                                               ObjectId* ids) {
    const FixedTraffic* traffic = Of(self);
    std::uint32_t written = 0;
    for (; written < traffic->count && written < capacity; ++written)
      ids[written] = traffic->aircraft[written].id;
    return written;
  }
  static std::int32_t GANTREL_STDCALL Number(ITrafficInfo* self, ObjectId id, std::uint32_t variable,
                                             std::uint32_t, double* out, std::uint32_t) {
    const FixedAircraft* aircraft = Of(self)->Find(id);
    if (!aircraft || variable >= kTrafficVariableCount) return 0;
    *out = aircraft->numbers[variable];
    return 1;
  }
  static std::int32_t GANTREL_STDCALL Text(ITrafficInfo* self, ObjectId id, std::uint32_t variable, char* out,
                                           std::uint32_t size, std::uint32_t) {
    const FixedAircraft* aircraft = Of(self)->Find(id);
    if (!aircraft || size == 0) return 0;
    const char* text = variable == VariableAtcFlightNumber ? aircraft->flight_number
                       : variable == VariableAtcAirline    ? aircraft->airline
                                                           : "";
    std::snprintf(out, size, "%s", text);
    return 1;
  }
  static std::int32_t GANTREL_STDCALL File(ITrafficInfo* self, ObjectId id, char* out, std::uint32_t size,
                                           std::int32_t* index) {
    const FixedAircraft* aircraft = Of(self)->Find(id);
    if (!aircraft || size == 0) return 0;
    std::snprintf(out, size, "%s", kTrafficName);
    *index = aircraft->traffic_index;
    return 1;
  }
};

class BoardAllocationTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    UseDirectory(TestDirectory());
    traffic::TrafficPlan plan;
    plan.aircraft = {ShuttlePlan("EDDF", "EGLL"), ShuttlePlan("AAAA", "BBBB", false)};
    UseTraffic(plan);
    SetMondayClock(11, 50);

    static const TrafficInfoOperations operations = [] {
      TrafficInfoOperations table{};
      table.GetObjectsInRadius = &FixedTraffic::Objects;
      table.GetNumber = &FixedTraffic::Number;
      table.GetString = &FixedTraffic::Text;
      table.GetTrafficFile = &FixedTraffic::File;
      return table;
    }();
    std::memset(&fixed_, 0, sizeof fixed_);
    fixed_.operations = &operations;
    // Taxiing out, lit at the stand, high up, and dark at the stand.
    Put(0, 1, 1, 1.0, 0.0, 1.0, "102", "Lufthansa");
    Put(1, 2, 2, 0.0, 0.0, 1.0, "", "");
    Put(2, 3, 1, 1.0, 9000.0, 1.0, "102", "Speedbird");
    Put(3, 4, 2, 0.0, 0.0, 0.0, "", "Nobody");
    fixed_.count = 4;
    g_host.traffic = &fixed_;
    for (std::uint32_t i = 0; i < kTrafficVariableCount; ++i) g_host.variable_ids[i] = i;
  }

  void Put(std::uint32_t slot, ObjectId id, std::int32_t traffic_index, double engine, double height_m,
           double navlight, const char* flight_number, const char* airline) {
    FixedAircraft& aircraft = fixed_.aircraft[slot];
    aircraft.id = id;
    aircraft.traffic_index = traffic_index;
    aircraft.numbers[VariableEngCombustion] = engine;
    aircraft.numbers[VariablePlaneAltAboveGround] = height_m;
    aircraft.numbers[VariableLightNav] = navlight;
    aircraft.numbers[VariableSimOnGround] = height_m == 0.0 ? 1.0 : 0.0;
    aircraft.numbers[VariableIndicatedAltitude] = height_m * 3.28084;
    std::snprintf(aircraft.flight_number, sizeof aircraft.flight_number, "%s", flight_number);
    std::snprintf(aircraft.airline, sizeof aircraft.airline, "%s", airline);
  }

  FixedTraffic fixed_;
};

TEST_F(BoardAllocationTest, TheCounterSeesNewAndMalloc) {
  AllocationWatch watch;
  void* volatile block = std::malloc(24);
  std::free(block);
  int* volatile number = new int(5);
  delete number;
  std::string text(100, 'x');
  EXPECT_EQ(watch.allocations(), 3u);
}

TEST_F(BoardAllocationTest, RefreshRowsStatusRulesAndTheAirportListAllocateNothing) {
  std::uint32_t rows_seen = 0;
  char text[64];
  AllocationWatch watch;
  for (BoardMode mode : {ModeArrivals, ModeDepartures, ModeEnRoute, ModeParked}) {
    g_board_state.mode = mode;
    Refresh();
    rows_seen += g_board.row_count;
    for (std::uint32_t row = 0; row < g_board.row_count; ++row) {
      DepartureStatus(text, sizeof text, row);
      ArrivalStatus(text, sizeof text, row);
      EnRoutePhase(text, sizeof text, row);
    }
  }
  BuildAirportList();
  const std::int32_t airports = g_board.airport_count;
  ActiveAirportTitle(text, sizeof text);
  PickAirportListEntry(3, 1);
  ActiveAirportTitle(text, sizeof text);
  g_board_state.mode = ModeDepartures;
  Refresh();
  FormatScheduleTime(text, sizeof text, 47.9f, -3, 50.0f);
  const std::size_t allocations = watch.allocations();

  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(rows_seen, 4u);
  EXPECT_EQ(airports, 4);
  EXPECT_EQ(g_board.active_airport, 3);
}

}  // namespace
}  // namespace gantrel::testing
