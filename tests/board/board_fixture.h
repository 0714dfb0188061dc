// The board under test as start-up leaves it: the scripted traffic stand-in behind
// g_host with the ids of every variable and unit, the offset server for the clock, the
// simulator folder C:\FS9\ mapped onto a temporary folder, and a freshly constructed
// board with the power on. Traffic files are written there by the traffic writer and
// the directory by the directory builder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "common/text.h"
#include "host/host_services.h"
#include "sim/traffic_standin.h"
#include "tests/support/link_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/dat/directory_data.h"
#include "tools/traffic/traffic_plan.h"

namespace gantrel::testing {

constexpr char kSimFolder[] = "C:\\FS9\\";
constexpr char kTrafficName[] = "Scenery\\World\\scenery\\traffic";
constexpr std::uint16_t kDaily = 6;

// A daily plan of two legs: from `home` at 06:00 to `away`, arriving 09:00 (flight
// 101, level 350), and back at 12:00, arriving 15:00 (flight 102, level 310).
inline traffic::AircraftPlan ShuttlePlan(const std::string& home, const std::string& away, bool ifr = true) {
  traffic::AircraftPlan plan;
  plan.ifr = ifr;
  plan.legs = {
      {away, traffic::PackTimeWord(kDaily, 6.0), traffic::PackTimeWord(kDaily, 9.0), 101, 350},
      {home, traffic::PackTimeWord(kDaily, 12.0), traffic::PackTimeWord(kDaily, 15.0), 102, 310},
  };
  return plan;
}

// Two airlines and six airports; LFPG carries an extra text.
inline dat::DirectoryData TestDirectory() {
  dat::DirectoryData data;
  data.airlines = {
      {"LH", "Lufthansa", "Lufthansa German Airlines"},
      {"BA", "Speedbird", "British Airways"},
  };
  data.airports = {
      {"EDDF", "FRA", "Frankfurt", "Frankfurt Main", ""},
      {"EGLL", "LHR", "London", "Heathrow", ""},
      {"EGKK", "LGW", "London", "Gatwick", ""},
      {"LFPG", "CDG", "Paris", "Charles de Gaulle", "Roissy"},
      {"AAAA", "AAA", "Alpha", "Alpha Field", ""},
      {"BBBB", "BBB", "Bravo", "Bravo Field", ""},
  };
  return data;
}

class BoardTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    g_host = HostHandles{};
    g_host.traffic = traffic_.traffic_interface();
    for (std::uint32_t i = 0; i < kTrafficVariableCount; ++i)
      g_host.variable_ids[i] = traffic_.VariableIdFor(kTrafficVariableNames[i]);
    for (std::uint32_t i = 0; i < kTrafficUnitCount; ++i)
      g_host.unit_ids[i] = traffic_.UnitIdFor(kTrafficUnitNames[i]);
    FormatText(g_host.sim_folder, sizeof g_host.sim_folder, "%s", kSimFolder);
    standin::SetExecutablePath("C:\\FS9\\fs9.exe");
    standin::MapFolder("C:\\FS9", folder_.path().c_str());
    traffic_.set_ignore_radius(true);
    g_board_state = BoardState{};
    g_board_state.power = true;
    ConstructBoard();
  }
  void TearDown() override {
    DestroyBoard();
    g_board_state = BoardState{};
    g_host = HostHandles{};
    LinkTest::TearDown();
  }

  // The simulator clock on Monday 5 January 2004 at hour:minute UTC.
  void SetMondayClock(std::uint8_t hour, std::uint8_t minute, std::int16_t utc_minus_local_minutes = 0) {
    SetClock(2004, 5, hour, minute, utc_minus_local_minutes);
  }

  // Writes Gauges\Gantrel.dat and constructs the board afresh, which loads it.
  void UseDirectory(const dat::DirectoryData& data) {
    std::string error;
    ASSERT_TRUE(dat::WriteDirectoryFile(data, folder_.File("Gauges/Gantrel.dat"), false, &error)) << error;
    DestroyBoard();
    ConstructBoard();
  }

  // Writes the traffic file that every aircraft added by AddAircraft flies from.
  void UseTraffic(const traffic::TrafficPlan& plan) {
    std::string error;
    ASSERT_TRUE(traffic::WriteTrafficFile(plan, folder_.File("Scenery/World/scenery/traffic.bgl"), &error))
        << error;
  }

  // An aircraft in range, entry `traffic_index` of the traffic file, with its engine,
  // height and lights as the refresh reads them.
  sim::TrafficStandIn::Aircraft& AddAircraft(ObjectId id, std::int32_t traffic_index, double engine,
                                             double height_m, double navlight,
                                             const std::string& flight_number = "",
                                             const std::string& airline = "") {
    auto& aircraft = traffic_.Add(id, kTrafficName, traffic_index);
    aircraft.numbers["ENG COMBUSTION"] = engine;
    aircraft.numbers["PLANE ALT ABOVE GROUND"] = height_m;
    aircraft.numbers["LIGHT NAV"] = navlight;
    aircraft.texts["ATC FLIGHT NUMBER"] = flight_number;
    aircraft.texts["ATC AIRLINE"] = airline;
    return aircraft;
  }

  // The object ids of the rows, in row order.
  static std::vector<ObjectId> RowIds() {
    std::vector<ObjectId> ids;
    for (std::uint32_t i = 0; i < g_board.row_count; ++i) ids.push_back(g_board.rows[i].object_id);
    return ids;
  }

  sim::TrafficStandIn traffic_;
  TempFolder folder_;
};

}  // namespace gantrel::testing
