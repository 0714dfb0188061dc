// The board's per-frame and per-refresh work allocates nothing: the refresh in every
// mode, the row builder, the status rules, the airport list and its title and pick.
// The traffic here is a fixed table that allocates nothing itself, so that every
// allocation counted would be the board's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "board/board.h"
#include "host/host_services.h"
#include "tests/board/board_fixture.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fixed_host.h"

namespace gantrel::testing {
namespace {

class BoardAllocationTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    UseDirectory(TestDirectory());
    traffic::TrafficPlan plan;
    plan.aircraft = {ShuttlePlan("EDDF", "EGLL"), ShuttlePlan("AAAA", "BBBB", false)};
    UseTraffic(plan);
    SetMondayClock(11, 50);

    // Taxiing out, lit at the stand, high up, and dark at the stand.
    fixed_ = std::make_unique<FixedTraffic>();
    Put(1, 1, 1.0, 0.0, 1.0, "102", "Lufthansa");
    Put(2, 2, 0.0, 0.0, 1.0, "", "");
    Put(3, 1, 1.0, 9000.0, 1.0, "102", "Speedbird");
    Put(4, 2, 0.0, 0.0, 0.0, "", "Nobody");
    InstallFixedTraffic(fixed_.get());
  }

  void Put(ObjectId id, std::int32_t traffic_index, double engine, double height_m, double navlight,
           const char* flight_number, const char* airline) {
    FixedAircraft& aircraft = *fixed_->Add(id);
    aircraft.traffic_index = traffic_index;
    std::snprintf(aircraft.traffic_file, sizeof aircraft.traffic_file, "%s", kTrafficName);
    aircraft.numbers[VariableEngCombustion] = engine;
    aircraft.numbers[VariablePlaneAltAboveGround] = height_m;
    aircraft.numbers[VariableLightNav] = navlight;
    aircraft.numbers[VariableSimOnGround] = height_m == 0.0 ? 1.0 : 0.0;
    aircraft.numbers[VariableIndicatedAltitude] = height_m * 3.28084;
    std::snprintf(aircraft.texts[VariableAtcFlightNumber], kFixedTextSize, "%s", flight_number);
    std::snprintf(aircraft.texts[VariableAtcAirline], kFixedTextSize, "%s", airline);
  }

  std::unique_ptr<FixedTraffic> fixed_;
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
