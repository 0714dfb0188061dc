// What the display tests share: a started-up module (traffic stand-in registered,
// offset server attached, link open), a board with the power on and no rows, rows and
// list entries built in the forms the row builder and the directory give them, and
// text elements with a guard area behind their text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "common/text.h"
#include "host/host_services.h"
#include "host/offset_link.h"
#include "platform/standin_os.h"
#include "sim/offset_server.h"
#include "sim/panel_host.h"
#include "sim/traffic_standin.h"

namespace gantrel::testing {

// A row as the row builder writes it: airport labels "%.3s %-23.23s" (or a bare ICAO
// code), 8-character time texts, the airline name padded to 32.
struct RowTexts {
  const char* origin;       // "LHR London" or "EGLL"
  const char* destination;  // "JFK New York"
  const char* departure;    // "08:05   "
  const char* arrival;      // "16:35 Mo"
  const char* flight;       // "BA  175" or "  VFR"
  const char* airline;      // "British Airways"
  const char* callsign;     // "SPEEDBIRD"
};

inline void FormatAirportLabel(char* out, std::size_t size, const char* label) {
  const char* blank = std::strchr(label, ' ');
  if (!blank) {
    FormatText(out, size, "%.4s", label);
    return;
  }
  FormatText(out, size, "%.3s %-23.23s", label, blank + 1);
}

inline FlightRow MakeRow(const RowTexts& texts, ObjectId id, std::uint32_t cruise_level = 0,
                         std::int32_t phase = PhaseNone) {
  FlightRow row{};
  FormatAirportLabel(row.origin_text, sizeof row.origin_text, texts.origin);
  FormatAirportLabel(row.destination_text, sizeof row.destination_text, texts.destination);
  FormatText(row.departure_time_text, sizeof row.departure_time_text, "%-8.8s", texts.departure);
  FormatText(row.arrival_time_text, sizeof row.arrival_time_text, "%-8.8s", texts.arrival);
  FormatText(row.flight_text, sizeof row.flight_text, "%s", texts.flight);
  FormatText(row.airline_code, sizeof row.airline_code, "%.2s", texts.flight);
  FormatText(row.airline_name, sizeof row.airline_name, "%-32.32s", texts.airline);
  FormatText(row.callsign, sizeof row.callsign, "%.32s", texts.callsign);
  row.object_id = id;
  row.phase = phase;
  row.cruise_level = cruise_level;
  return row;
}

inline AirportRecord MakeListEntry(const char* icao, const char* iata, const char* city, const char* name) {
  AirportRecord entry{};
  CopyCode(entry.icao, sizeof entry.icao, icao, std::strlen(icao));
  CopyCode(entry.iata, sizeof entry.iata, iata, std::strlen(iata));
  CopyText(entry.city, sizeof entry.city, city, std::strlen(city));
  CopyText(entry.airport_name, sizeof entry.airport_name, name, std::strlen(name));
  return entry;
}

inline const RowTexts kLondonNewYork = {"LHR London", "JFK New York",    "08:05   ", "16:35 Mo",
                                        "BA  175",    "British Airways", "SPEEDBIRD"};

// A text element whose text buffer (characters + 1 bytes) is followed by a guard area
// that no callback may touch.
class ElementUnderTest {
 public:
  static constexpr std::size_t kGuardSize = 64;
  static constexpr char kGuardByte = '\x5A';
  static constexpr char kStaleByte = '#';

  explicit ElementUnderTest(std::uint32_t characters, double value = 3.25)
      : storage_(std::size_t{characters} + 1 + kGuardSize, kGuardByte) {
    std::memset(storage_.data(), kStaleByte, std::size_t{characters});
    storage_[characters] = '\0';
    element_.characters = characters;
    element_.text = storage_.data();
    element_.value = value;
  }

  TextElement* get() { return &element_; }
  std::string text() const {
    const std::size_t size = std::size_t{element_.characters} + 1;
    return std::string(storage_.data(), BoundedLength(storage_.data(), size));
  }
  bool terminated() const {
    return BoundedLength(storage_.data(), element_.characters + 1u) <= element_.characters;
  }
  bool guard_intact() const {
    for (std::size_t i = std::size_t{element_.characters} + 1; i < storage_.size(); ++i) {
      if (storage_[i] != kGuardByte) return false;
    }
    return true;
  }

 private:
  std::vector<char> storage_;
  TextElement element_{};
};

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseLink();
    standin::Reset();
    standin::SetMessageBoxEcho(false);
    sim::PanelHost::Instance().Reset();
    ImportTable.panels.pointer = sim::PanelHost::Instance().table();
    ASSERT_TRUE(server_.Attach());
    sim::PanelHost::Instance().Register("ITrafficInfo", traffic_.registered_callback());
    StartUp();
    ASSERT_TRUE(LinkIsOpen());
    traffic_.set_ignore_radius(true);
    traffic_.ClearCalls();

    g_board.row_count = 0;
    g_board.airport_count = 0;
    g_board.active_airport = -1;
    std::memset(g_board.rows, 0, sizeof g_board.rows);
    std::memset(g_board.airports, 0, sizeof g_board.airports);
    g_board.info = FlightInfo{};
    g_board_state = BoardState{};
    g_board_state.power = true;
  }

  void TearDown() override {
    CloseLink();
    server_.Detach();
    ImportTable.panels.pointer = nullptr;
    g_host = HostHandles{};
    g_board_state = BoardState{};
    g_board.row_count = 0;
    g_board.airport_count = 0;
    g_board.active_airport = -1;
  }

  void AddRow(const FlightRow& row) { g_board.rows[g_board.row_count++] = row; }

  // An aircraft whose variables give the statuses by name.
  sim::TrafficStandIn::Aircraft& AddAircraft(ObjectId id) { return traffic_.Add(id, "scenery\\traffic", 0); }

  std::string Line(std::uint32_t line, std::uint32_t page) {
    char text[kBoardLineSize];
    FormatBoardLine(text, sizeof text, line, page);
    return text;
  }

  sim::OffsetServer server_;
  sim::TrafficStandIn traffic_;
};

}  // namespace gantrel::testing
