// The live status of board lines: departures with their latch, arrivals and the
// en-route phase, each read afresh from the aircraft's variables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "tests/board/board_fixture.h"

namespace gantrel::testing {
namespace {

constexpr ObjectId kId = 7;

class StatusRulesTest : public BoardTest {
 protected:
  // One row on the board for aircraft kId.
  FlightRow& PutRow(const char* flight_text, std::int32_t phase = PhaseNone, std::uint32_t cruise_level = 0) {
    FlightRow& row = g_board.rows[0];
    // The same row serves each case of a table, so it is cleared first: a latch left by the case
    // before would turn "Boarding" into "Gate closed".
    std::memset(&row, 0, sizeof row);
    FormatText(row.flight_text, sizeof row.flight_text, "%s", flight_text);
    row.object_id = kId;
    row.phase = phase;
    row.cruise_level = cruise_level;
    g_board.row_count = 1;
    traffic_.Add(kId, kTrafficName, 1);
    return row;
  }

  void Set(const char* variable, double value) { traffic_.SetNumber(kId, variable, value); }

  // The buffer starts unfilled, so the rule has to write a text even when the status is empty.
  static std::string Departure() {
    char out[kStatusSize];
    DepartureStatus(out, sizeof out, 0);
    return out;
  }
  static std::string Arrival() {
    char out[kStatusSize];
    ArrivalStatus(out, sizeof out, 0);
    return out;
  }
  // The buffer is filled beforehand because this rule, unlike the other two, leaves the old text
  // in place when it cannot read the altitude.
  static std::string EnRoute(const char* before = "") {
    char out[kStatusSize];
    FormatText(out, sizeof out, "%s", before);
    EnRoutePhase(out, sizeof out, 0);
    return out;
  }
};

// The conditions rank in this order: off the ground, strobe on, then engine at exactly 1, pushback
// state 0 or an earlier latch, and last the stand. Only the third step sets the latch, so an
// airborne aircraft with its engine running and pushback state 0 keeps PhaseNone. A VFR row is
// known by the first five characters of its flight text, two blanks and VFR in upper or lower
// case, and reads "Taxi out" for "Gate closed" and "Preparing" for "Boarding".
TEST_F(StatusRulesTest, DepartureGoesByGroundStrobeEnginePushbackAndTheLatch) {
  const struct {
    const char* name;
    const char* flight_text;
    double on_ground, strobe, engine, pushback;
    std::int32_t phase_before;
    const char* status;
    std::int32_t phase_after;
  } cases[] = {
      {"airborne, whatever else", "LH  400", 0.0, 1.0, 1.0, 0.0, PhaseNone, "Departed", PhaseNone},
      {"strobe on", "LH  400", 1.0, 1.0, 1.0, 0.0, PhaseNone, "Take off", PhaseNone},
      {"engines running", "LH  400", 1.0, 0.0, 1.0, 1.0, PhaseNone, "Gate closed", PhaseDepartureLatched},
      {"engines running, VFR", "  VFR", 1.0, 0.0, 1.0, 1.0, PhaseNone, "Taxi out", PhaseDepartureLatched},
      {"pushback state 0", "LH  400", 1.0, 0.0, 0.0, 0.0, PhaseNone, "Gate closed", PhaseDepartureLatched},
      {"latched before", "LH  400", 1.0, 0.0, 0.0, 1.0, PhaseDepartureLatched, "Gate closed",
       PhaseDepartureLatched},
      {"at the stand", "LH  400", 1.0, 0.0, 0.0, 1.0, PhaseNone, "Boarding", PhaseNone},
      {"at the stand, VFR", "  VFR", 1.0, 0.0, 0.0, 1.0, PhaseNone, "Preparing", PhaseNone},
      {"engine not exactly 1", "LH  400", 1.0, 0.0, 0.5, 1.0, PhaseNone, "Boarding", PhaseNone},
      {"VFR in lower case", "  vfr", 1.0, 0.0, 0.0, 1.0, PhaseNone, "Preparing", PhaseNone},
      {"one blank before VFR is no VFR row", " VFR", 1.0, 0.0, 0.0, 1.0, PhaseNone, "Boarding", PhaseNone},
      {"only five characters count", "  VFR 12", 1.0, 0.0, 1.0, 1.0, PhaseNone, "Taxi out",
       PhaseDepartureLatched},
      {"a climb phase is no latch", "LH  400", 1.0, 0.0, 0.0, 1.0, PhaseClimb, "Boarding", PhaseClimb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FlightRow& row = PutRow(c.flight_text, c.phase_before);
    Set("SIM ON GROUND", c.on_ground);
    Set("LIGHT STROBE", c.strobe);
    Set("ENG COMBUSTION", c.engine);
    Set("PUSHBACK STATE", c.pushback);
    EXPECT_EQ(Departure(), c.status);
    EXPECT_EQ(row.phase, c.phase_after);
  }
}

// With the engine stopped again and pushback state 1, an unlatched row would read "Boarding"; the
// latch holds it at "Gate closed". Strobe and flight outrank the latch but do not clear it, so the
// text comes back when the strobe goes off.
TEST_F(StatusRulesTest, DepartureKeepsGateClosedOnLaterUpdatesUntilTheRowIsRebuilt) {
  FlightRow& row = PutRow("LH  400");
  Set("SIM ON GROUND", 1.0);
  Set("PUSHBACK STATE", 1.0);
  Set("ENG COMBUSTION", 1.0);
  EXPECT_EQ(Departure(), "Gate closed");
  Set("ENG COMBUSTION", 0.0);
  EXPECT_EQ(Departure(), "Gate closed");
  EXPECT_EQ(Departure(), "Gate closed");
  Set("LIGHT STROBE", 1.0);
  EXPECT_EQ(Departure(), "Take off");
  Set("LIGHT STROBE", 0.0);
  EXPECT_EQ(Departure(), "Gate closed");
  Set("SIM ON GROUND", 0.0);
  EXPECT_EQ(Departure(), "Departed");
  EXPECT_EQ(row.phase, PhaseDepartureLatched);
}

TEST_F(StatusRulesTest, EachRuleReadsItsVariablesInOrderAndStopsAtAFailedRead) {
  const std::string id = std::to_string(kId);
  const std::vector<std::string> departure_reads = {
      "GetNumber " + id + " SIM ON GROUND BOOL 1",
      "GetNumber " + id + " LIGHT STROBE BOOL 1",
      "GetNumber " + id + " ENG COMBUSTION BOOL 1",
      "GetNumber " + id + " PUSHBACK STATE BOOL 1",
  };
  const std::vector<std::string> arrival_reads = {
      "GetNumber " + id + " SIM ON GROUND BOOL 1",
      "GetNumber " + id + " PLANE ALT ABOVE GROUND METERS 1",
      "GetNumber " + id + " GEAR HANDLE POSITION BOOL 1",
      "GetNumber " + id + " ENG COMBUSTION BOOL 1",
  };
  const std::vector<std::string> en_route_reads = {"GetNumber " + id + " INDICATED ALTITUDE FEET 1"};
  // The names stand in the same order as the expected reads, so one index picks both the failing
  // variable and the length of the log.
  const char* departure_names[] = {"SIM ON GROUND", "LIGHT STROBE", "ENG COMBUSTION", "PUSHBACK STATE"};
  const char* arrival_names[] = {"SIM ON GROUND", "PLANE ALT ABOVE GROUND", "GEAR HANDLE POSITION",
                                 "ENG COMBUSTION"};

  // Airborne with every read answered: departed, on approach with the gear up high up.
  PutRow("LH  400");
  // The logs show that all four variables are read before the rule decides, although being
  // airborne alone settles a departure.
  Set("PLANE ALT ABOVE GROUND", 2000.0);
  traffic_.ClearCalls();
  EXPECT_EQ(Departure(), "Departed");
  EXPECT_EQ(traffic_.calls(), departure_reads);
  traffic_.ClearCalls();
  EXPECT_EQ(Arrival(), "On approach");
  EXPECT_EQ(traffic_.calls(), arrival_reads);

  // The failed read is itself logged, so a failure at index 2 leaves three calls and the fourth
  // variable is not asked for. PutRow adds the aircraft anew, which has to lift the failure of the
  // round before, or the reads would stop too early.
  for (std::size_t failing = 0; failing < 4; ++failing) {
    SCOPED_TRACE(departure_names[failing]);
    PutRow("LH  400");
    traffic_.Fail(kId, departure_names[failing]);
    traffic_.ClearCalls();
    EXPECT_EQ(Departure(), "");
    EXPECT_EQ(traffic_.calls(),
              std::vector<std::string>(departure_reads.begin(), departure_reads.begin() + failing + 1));
  }
  for (std::size_t failing = 0; failing < 4; ++failing) {
    SCOPED_TRACE(arrival_names[failing]);
    PutRow("LH  400");
    // An aircraft on the ground would read "Landed" or "At gate", so "On approach" can only come
    // from the failed read.
    Set("SIM ON GROUND", 1.0);
    traffic_.Fail(kId, arrival_names[failing]);
    traffic_.ClearCalls();
    EXPECT_EQ(Arrival(), "On approach");
    EXPECT_EQ(traffic_.calls(),
              std::vector<std::string>(arrival_reads.begin(), arrival_reads.begin() + failing + 1));
  }

  PutRow("LH  400", PhaseClimb, 350);
  Set("INDICATED ALTITUDE", 35000.0);
  traffic_.ClearCalls();
  EXPECT_EQ(EnRoute(), "Cruise");
  EXPECT_EQ(traffic_.calls(), en_route_reads);
  traffic_.Fail(kId, "INDICATED ALTITUDE");
  EXPECT_EQ(EnRoute(), "");
  EXPECT_EQ(EnRoute("as it was"), "as it was");
}

// On the ground the engine chooses between landed and parked, and VFR changes only the parked
// text. In the air the engine is ignored: below 608 m a raised gear means "Go around" and a
// lowered one "Final", or "Short final" below 100 m. Each limit belongs to the band above it, so
// 100.0 is still "Final" and 608.0 is "On approach".
TEST_F(StatusRulesTest, ArrivalGoesByGroundEngineGearAndHeight) {
  const struct {
    const char* name;
    const char* flight_text;
    double on_ground, height_m, gear, engine;
    const char* status;
  } cases[] = {
      {"on the ground, engines off", "BA  117", 1.0, 0.0, 1.0, 0.0, "At gate"},
      {"on the ground, engines off, VFR", "  VFR", 1.0, 0.0, 1.0, 0.0, "At parking"},
      {"on the ground, engines running", "BA  117", 1.0, 0.0, 1.0, 1.0, "Landed"},
      {"on the ground, engines running, VFR", "  VFR", 1.0, 0.0, 1.0, 1.0, "Landed"},
      {"gear down at 99.9 m", "BA  117", 0.0, 99.9, 1.0, 1.0, "Short final"},
      {"gear down at 100.0 m", "BA  117", 0.0, 100.0, 1.0, 1.0, "Final"},
      {"gear down at 607.9 m", "BA  117", 0.0, 607.9, 1.0, 1.0, "Final"},
      {"gear down at 608.0 m", "BA  117", 0.0, 608.0, 1.0, 1.0, "On approach"},
      {"gear up at 99.9 m", "BA  117", 0.0, 99.9, 0.0, 1.0, "Go around"},
      {"gear up at 607.9 m", "BA  117", 0.0, 607.9, 0.0, 1.0, "Go around"},
      {"gear up at 608.0 m", "BA  117", 0.0, 608.0, 0.0, 1.0, "On approach"},
      {"airborne with engines off", "BA  117", 0.0, 50.0, 1.0, 0.0, "Short final"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutRow(c.flight_text);
    Set("SIM ON GROUND", c.on_ground);
    Set("PLANE ALT ABOVE GROUND", c.height_m);
    Set("GEAR HANDLE POSITION", c.gear);
    Set("ENG COMBUSTION", c.engine);
    EXPECT_EQ(Arrival(), c.status);
  }
}

// The level counts hundreds of feet and the band excludes its edges: at level 350, 35499.9 is
// 499.9 ft off and gives "Cruise", while 34500 is 500 ft off and falls back to the phase. There
// only climb and descend have a text. The altitude of -20 at level 0 needs a signed difference.
TEST_F(StatusRulesTest, EnRouteIsCruiseWithin500FeetOfTheLevelElseThePhaseOfTheRow) {
  const struct {
    const char* name;
    std::uint32_t cruise_level;
    double altitude_ft;
    std::int32_t phase;
    const char* status;
  } cases[] = {
      {"100 ft below the level", 350, 34600.0, PhaseClimb, "Cruise"},
      {"just under 500 ft above", 350, 35499.9, PhaseDescend, "Cruise"},
      {"500 ft below, climbing", 350, 34500.0, PhaseClimb, "Climb"},
      {"500 ft below, descending", 350, 34500.0, PhaseDescend, "Descend"},
      {"500 ft below, no phase", 350, 34500.0, PhaseNone, ""},
      {"500 ft above, latched departure", 350, 35500.0, PhaseDepartureLatched, ""},
      {"level 0 below 500 ft", 0, 499.0, PhaseClimb, "Cruise"},
      {"level 0 at 500 ft", 0, 500.0, PhaseClimb, "Climb"},
      {"level 0 slightly below the ground", 0, -20.0, PhaseDescend, "Cruise"},
      {"the highest level", 1023, 102300.0, PhaseNone, "Cruise"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutRow("LH  400", c.phase, c.cruise_level);
    Set("INDICATED ALTITUDE", c.altitude_ft);
    EXPECT_EQ(EnRoute(), c.status);
  }
}

TEST_F(StatusRulesTest, ALinePastTheRowsOfThisRefreshReadsNothing) {
  PutRow("LH  400");
  Set("SIM ON GROUND", 1.0);
  traffic_.ClearCalls();
  char out[kStatusSize];
  DepartureStatus(out, sizeof out, 1);
  EXPECT_STREQ(out, "");
  ArrivalStatus(out, sizeof out, 1);
  EXPECT_STREQ(out, "On approach");
  FormatText(out, sizeof out, "%s", "as it was");
  EnRoutePhase(out, sizeof out, MAX_ROWS);
  EXPECT_STREQ(out, "as it was");
  EXPECT_TRUE(traffic_.calls().empty());
}

}  // namespace
}  // namespace gantrel::testing
