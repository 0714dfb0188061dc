// Benchmarks of what the simulator calls while it draws: one update of the Gantrel
// gauge (its fourteen text callbacks) in each view, and on the board in each mode with
// ten rows shown, against what no update can skip: the traffic reads of the shown
// lines' statuses or of the page's live values, one exchange with the offset server for
// the clock, built by hand, and the fourteen texts formatted with the same formats from
// values gathered beforehand (no directory lookups); and one frame of the follow gauge,
// against its traffic reads and one exchange of the same nineteen writes with the
// offset server.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/bench_world.h"
#include "bench/floor_reporter.h"
#include "bench/measure.h"
#include "board/board.h"
#include "common/text.h"
#include "display/board_text.h"
#include "display/flight_info_page.h"
#include "follow/follow.h"
#include "host/host_services.h"
#include "host/offset_link.h"
#include "host/offset_table.h"
#include "platform/platform.h"
#include "tests/support/module_surface.h"

namespace gantrel::bench {
namespace {

// Sets up one simulated world and one loaded surface, then times the module's callbacks against
// hand-written equivalents in that same state. TheWorld and TheScreen are each built once and
// shared, while ShowScreen or StartFollowing puts the global board state in place at the start of
// each benchmark function. The timed body then goes to MeasureLoop, with lookups and checks kept
// outside it. GaugeFloor compares its texts with the module's, and FollowModule counts the writes,
// so that a figure for the wrong work ends the program.
constexpr std::size_t kScreenTexts = 14;
constexpr std::size_t kTextBufferSize = 64;
constexpr std::size_t kRangePageWork = 48;
// Must match both the table in FollowFloor and what one frame of the module writes, as
// FollowModule multiplies its frames by it.
constexpr std::uint32_t kFollowWrites = 19;
constexpr std::uint32_t kFollowedSlot = 0;

// The board's texts are kept in the surface's order, and GaugeFloor relies on it: 0 is the clock,
// 1 the range and page, 2 the title, 3 the header and 4 to 13 the ten lines.
struct Screen {
  testing::ModuleSurface surface;
  GaugeHeader* board = nullptr;
  GaugeHeader* follow = nullptr;
  TextElement* texts[kScreenTexts] = {};
  std::size_t text_count = 0;
};

std::uint32_t g_key_events = 0;
// Put into the panel table by TheScreen. A key event sent through it costs one increment, so it
// adds next to nothing to a timing.
void GANTREL_STDCALL CountKeyEvent(std::uint32_t, std::uint32_t) { ++g_key_events; }

// Leaves the process at once with status 1, so the closing table is not printed after a failed
// check.
void Fail(const std::string& problem) {
  std::fprintf(stderr, "gantrel-bench-gauges: %s\n", problem.c_str());
  std::exit(1);
}

World& TheWorld() {
  static const std::unique_ptr<World> world = std::make_unique<World>();
  return *world;
}

Screen& TheScreen() {
  // The lambda runs on the first call only; later calls return the same screen, so finding the
  // gauges and texts is done once, outside the timed loops.
  static Screen screen = [] {
    TheWorld();
    // Static because the import table keeps its address after the lambda has returned.
    static PanelFunctionTable panels{};
    panels.SendKeyEvent = CountKeyEvent;
    ImportTable.panels.pointer = &panels;
    Screen made;
    if (!testing::GatherModuleSurface(&made.surface)) Fail("Linkage does not fit the surface");
    made.board = testing::FindGauge(made.surface, "Gantrel");
    made.follow = testing::FindGauge(made.surface, "FollowFunction");
    if (!made.board || !made.follow) Fail("Linkage lacks the Gantrel or the FollowFunction gauge");
    for (std::size_t i = 0; i < made.surface.text_count; ++i) {
      // Texts of other gauges are passed over, and the bound keeps the array from being overrun. A
      // gauge with too few texts is caught by the check that follows.
      if (made.surface.texts[i]->header.gauge == made.board && made.text_count < kScreenTexts)
        made.texts[made.text_count++] = made.surface.texts[i];
    }
    if (made.text_count != kScreenTexts) Fail("the Gantrel gauge does not have fourteen texts");
    return made;
  }();
  return screen;
}

// The board in `mode` at the hub, page 1, refreshed; or the airport list, or the flight
// information page of the first row.
void ShowScreen(View view, BoardMode mode) {
  World& world = TheWorld();
  // Called for its effect: the import table and the surface must be in place before the board is
  // asked for anything.
  TheScreen();
  g_board_state.mode = mode;
  g_board_state.view = ViewBoard;
  g_board_state.page = 1;
  // Stands if the hub is not found in the list built below.
  g_board.active_airport = kAllFlights;
  BuildAirportList();
  for (std::int32_t i = 1; i <= g_board.airport_count; ++i) {
    // Only the four characters of the code are compared, so neither string has to end there.
    if (std::strncmp(g_board.airports[i].icao, world.hub().c_str(), 4) == 0) g_board.active_airport = i;
  }
  // The airport list shows no flights, so it needs neither the refresh nor the ten rows.
  if (view == ViewAirportSelect) {
    g_board_state.view = ViewAirportSelect;
    return;
  }
  Refresh();
  // FormatLinesFloor reads ten rows without looking at row_count, so this check is what keeps it
  // to rows that are filled.
  if (g_board.row_count < LINES_PER_PAGE) Fail("fewer than ten rows on the board at the hub");
  if (view == ViewFlightInfo) SelectLine(0, 1);
  if (view == ViewFlightInfo) {
    // The click has to land on the board, whatever the selection above did to the view.
    g_board_state.view = ViewBoard;
    // The arrow of the first line opens its flight information page.
    for (std::size_t i = 0; i < TheScreen().surface.area_count; ++i) {
      const testing::MouseArea& area = TheScreen().surface.areas[i];
      // The first area of the board's gauge right of x 400 is taken for the arrow. The check after
      // the loop tells whether it was.
      if (area.gauge == TheScreen().board && area.record->x > 400) {
        testing::ClickMouseArea(area);
        break;
      }
    }
    if (g_board_state.view != ViewFlightInfo) Fail("the arrow did not open the flight information page");
  }
}

// Puts the screen up afresh on every call, because the benchmarks share one board and the library
// may call a function several times while it settles the number of iterations. One iteration is
// all fourteen callbacks.
void GaugeModule(benchmark::State& state, const char* name, View view, BoardMode mode) {
  ShowScreen(view, mode);
  Screen& screen = TheScreen();
  MeasureLoop(state, name, [&] {
    for (TextElement* text : screen.texts) text->value = text->callback(text);
    // Makes the compiler treat the texts as read, so that no write to them can be dropped.
    benchmark::ClobberMemory();
  });
  // For a pair this runs after the floor's function too, which shows the same view and mode and so
  // leaves the same board.
  state.counters["rows"] = g_board.row_count;
}

// The values the fourteen texts show, gathered once by the module's own callbacks and
// lookups, and the formats they are shown with.
struct ScreenValues {
  char title[kTextBufferSize];
  // The active airport's title from its list entry: code and name, or code, city and
  // name (the choice made beforehand, as it needs no format); null for a fixed title.
  const AirportRecord* title_entry;
  bool title_names_city;
  char header[kTextBufferSize];
  char status[LINES_PER_PAGE][kStatusSize];
  int range_nm, page, pages;
  int hour, minute, offset_hours;
  const char* weekday;
  double frequency, heading, altitude, true_airspeed, indicated_airspeed, latitude, longitude;
};

ScreenValues GatherValues() {
  Screen& screen = TheScreen();
  // Run first so that texts 2 and 3, copied below, are those of the screen now shown.
  for (TextElement* text : screen.texts) text->callback(text);
  // Zeroed, so that what is not filled in below is an empty string, a null entry or 0. The
  // statuses stay empty in the parked mode.
  ScreenValues values{};
  FormatText(values.title, sizeof values.title, "%s", screen.texts[2]->text);
  const AirportRecord* active = ActiveAirportEntry();
  // Outside the board view, or with no active airport, the entry stays null and the floor copies
  // the finished title instead.
  if (g_board_state.view == ViewBoard && active) {
    values.title_entry = active;
    values.title_names_city =
        std::strncmp(active->airport_name, active->city, std::strlen(active->city)) != 0;
  }
  FormatText(values.header, sizeof values.header, "%s", screen.texts[3]->text);
  for (std::uint32_t line = 0; line < LINES_PER_PAGE && line < g_board.row_count; ++line) {
    if (g_board_state.mode == ModeDepartures) DepartureStatus(values.status[line], kStatusSize, line);
    if (g_board_state.mode == ModeArrivals) ArrivalStatus(values.status[line], kStatusSize, line);
    if (g_board_state.mode == ModeEnRoute) EnRoutePhase(values.status[line], kStatusSize, line);
  }
  values.range_nm = static_cast<int>(g_board_state.range_nm);
  values.page = static_cast<int>(g_board_state.page);
  values.pages = static_cast<int>(PageCount());
  // Constants, not read from the world: they give "Mon 12:50 GMT+1". If the world's clock shows
  // anything else, the comparison at the end of GaugeFloor fails on text 0.
  values.hour = 12;
  values.minute = 50;
  values.offset_hours = 1;
  values.weekday = "Mon";
  // Taken straight from the aircraft's record, not through the traffic interface. With no such
  // aircraft the figures stay 0; only the flight information page uses them.
  const testing::FixedAircraft* aircraft = TheWorld().traffic().Find(g_board.info.object_id);
  if (aircraft) {
    values.frequency = aircraft->numbers[VariableComActiveFrequency];
    values.heading = aircraft->numbers[VariablePlaneHeadingMagnetic];
    values.altitude = aircraft->numbers[VariableIndicatedAltitude];
    values.true_airspeed = aircraft->numbers[VariableAirspeedTrue];
    values.indicated_airspeed = aircraft->numbers[VariableAirspeedIndicated];
    values.latitude = aircraft->numbers[VariablePlaneLatitude];
    values.longitude = aircraft->numbers[VariablePlaneLongitude];
  }
  return values;
}

// Cuts the magnitude to whole degrees and turns the rest into minutes, the sign becoming a letter.
// For -33.75 with 'N' and 'S' the degrees are 33 and the rest 0.75 * 60 = 45, which gives "S33*
// 45.00'". Zero takes the positive letter.
void FormatCoordinateFloor(char* out, std::size_t size, double value, char positive, char negative) {
  const double magnitude = value < 0.0 ? -value : value;
  const double degrees = static_cast<double>(static_cast<long long>(magnitude));
  FormatText(out, size, "%c%.f* %.2f'", value >= 0.0 ? positive : negative, degrees,
             (magnitude - degrees) * kMinutesPerDegree);
}

// The ten lines of the screen with the module's formats.
void FormatLinesFloor(const ScreenValues& v, char (*lines)[kTextBufferSize]) {
  // Lines are cut at the board's line size and not at the array's, so kBoardLineSize must not
  // exceed kTextBufferSize.
  const std::size_t size = kBoardLineSize;
  if (g_board_state.view == ViewAirportSelect) {
    // Entries 0 to 9, the first page, which is the page ShowScreen sets.
    for (std::uint32_t line = 0; line < LINES_PER_PAGE; ++line) {
      const AirportRecord& entry = g_board.airports[line];
      FormatText(lines[line], size, " %-22.22s %-22.22s %-3.3s  %-4.4s", entry.city, entry.airport_name,
                 entry.iata, entry.icao);
    }
    return;
  }
  if (g_board_state.view == ViewFlightInfo) {
    const FlightInfo& info = g_board.info;
    FormatText(lines[0], size, " Airline:  %-32.32s Flight: %-7.7s", info.airline, info.flight);
    FormatText(lines[1], size, " Callsign: %-28.28s     Freq:   %3.2f  ", info.callsign,
               v.frequency / kHertzPerMegahertz);
    FormatText(lines[2], size, " Aircraft: %-32.32s Reg.no: %-7.7s", info.aircraft, info.registration);
    FormatText(lines[3], size, " From:     %-28.28s     Dep:    %-8.8s", info.from, info.departure);
    FormatText(lines[4], size, " To:       %-28.28s     Arr:    %-8.8s", info.to, info.arrival);
    lines[5][0] = '\0';
    // Above the threshold the altitude is shown as a flight level, in hundreds of feet: 35,000 ft
    // prints as FL350. At the threshold or below it is shown in feet.
    if (v.altitude > kFlightLevelFromFeet) {
      FormatText(lines[6], size, " ALT: FL%3.f   HDG: %03.f   IAS: %-3.f   TAS: %-3.f",
                 v.altitude / kFeetPerFlightLevel, v.heading, v.indicated_airspeed, v.true_airspeed);
    } else {
      FormatText(lines[6], size, " ALT: %-5.f   HDG: %03.f   IAS: %-3.f   TAS: %-3.f", v.altitude, v.heading,
                 v.indicated_airspeed, v.true_airspeed);
    }
    // Thirteen characters and the terminator, the width that the line below gives each coordinate.
    char latitude[14];
    char longitude[14];
    FormatCoordinateFloor(latitude, sizeof latitude, v.latitude, 'N', 'S');
    FormatCoordinateFloor(longitude, sizeof longitude, v.longitude, 'E', 'W');
    FormatText(lines[7], size, " LAT: %-13.13s      LON: %-13.13s", latitude, longitude);
    lines[8][0] = '\0';
    FormatText(lines[9], size, "%s", " <-- Back to Gantrel");
    return;
  }
  for (std::uint32_t line = 0; line < LINES_PER_PAGE; ++line) {
    const FlightRow& row = g_board.rows[line];
    const char marker = row.object_id == g_board_state.selected_id ? '*' : ' ';
    switch (g_board_state.mode) {
      case ModeEnRoute:
        FormatText(lines[line], size, "%c%.4s   %.4s   %-8.8s %-8.8s %-7.7s    %-11.11s     ->", marker,
                   row.origin_text, row.destination_text, row.departure_time_text, row.arrival_time_text,
                   row.flight_text, v.status[line]);
        break;
      case ModeArrivals:
        FormatText(lines[line], size, "%c%-26.26s %-7.7s   %-5.5s    %-11.11s  ->", marker, row.origin_text,
                   row.flight_text, row.arrival_time_text, v.status[line]);
        break;
      // Departures and parked aircraft share this format; for the parked the status is empty and
      // only its padding is printed.
      default:
        FormatText(lines[line], size, "%c%-26.26s %-7.7s   %-8.8s %-11.11s  ->", marker, row.destination_text,
                   row.flight_text, row.departure_time_text, v.status[line]);
        break;
    }
  }
}

// The exchange of the clock's five reads, built by hand.
std::intptr_t ReadClockByHand(WindowHandle server, std::uint8_t* block) {
  const struct {
    std::uint32_t offset, size;
  } reads[] = {{kOffsetLocalHour, 1},
               {kOffsetLocalMinute, 1},
               {kOffsetUtcMinusLocal, 2},
               {kOffsetYear, 2},
               {kOffsetDayOfYear, 2}};
  // Each record is a header of four words followed by room for the value. The five come to 5 * 16
  // + 8 = 88 bytes, and the end word is put after them without being counted in the length sent.
  std::uint32_t used = 0;
  for (const auto& read : reads) {
    const std::uint32_t header[4] = {kRecordRead, read.offset, read.size, 0};
    // Copied rather than assigned, because a value of one byte leaves the next header unaligned:
    // the second one starts at byte 17.
    std::memcpy(block + used, header, sizeof header);
    used += static_cast<std::uint32_t>(sizeof header) + read.size;
  }
  std::memset(block + used, 0, kEndWordSize);
  return PlatformSendMessage(server, kServerMessage, used, reinterpret_cast<std::intptr_t>(block));
}

// The traffic reads an update must make: each shown row's status variables in the
// mode, or the flight information page's live values.
double ReadLiveTraffic() {
  ITrafficInfo* traffic = g_host.traffic;
  const TrafficInfoOperations& calls = *traffic->operations;
  double sum = 0.0;
  double value = 0.0;
  // Adds every value to the sum that is returned, so that each read has a result the caller uses.
  const auto read = [&](ObjectId id, TrafficVariable variable, TrafficUnit units) {
    calls.GetNumber(traffic, id, g_host.variable_ids[variable], g_host.unit_ids[units], &value, 1);
    sum += value;
  };
  if (g_board_state.view == ViewFlightInfo) {
    // Seven reads of one aircraft, whatever the mode.
    const ObjectId id = g_board.info.object_id;
    for (const TrafficVariable variable :
         {VariablePlaneHeadingMagnetic, VariableIndicatedAltitude, VariableAirspeedTrue,
          VariableAirspeedIndicated, VariablePlaneLatitude, VariablePlaneLongitude,
          VariableComActiveFrequency}) {
      read(id, variable, UnitsNumber);
    }
    return sum;
  }
  // The airport list shows nothing live, so its floor makes no traffic reads.
  if (g_board_state.view != ViewBoard) return sum;
  for (std::uint32_t line = 0; line < LINES_PER_PAGE && line < g_board.row_count; ++line) {
    const ObjectId id = g_board.rows[line].object_id;
    // With ten rows this makes 40 reads for departures, 40 for arrivals, 10 en route and none for
    // the parked.
    switch (g_board_state.mode) {
      case ModeDepartures:
        for (const TrafficVariable variable :
             {VariableSimOnGround, VariableLightStrobe, VariableEngCombustion, VariablePushbackState})
          read(id, variable, UnitsBool);
        break;
      case ModeArrivals:
        read(id, VariableSimOnGround, UnitsBool);
        read(id, VariablePlaneAltAboveGround, UnitsMeters);
        read(id, VariableGearHandlePosition, UnitsBool);
        read(id, VariableEngCombustion, UnitsBool);
        break;
      case ModeEnRoute:
        read(id, VariableIndicatedAltitude, UnitsFeet);
        break;
      case ModeParked:
        break;
    }
  }
  return sum;
}

// Repeats the module's set-up itself, so it works alone as well as inside a pair. The values are
// gathered before the loop, which leaves the reads, the exchange and the formatting as the timed
// work.
void GaugeFloor(benchmark::State& state, const char* name, View view, BoardMode mode) {
  ShowScreen(view, mode);
  const ScreenValues values = GatherValues();
  // The module's own texts, to check the floor against.
  Screen& screen = TheScreen();
  // Copied before the loop, as the module's callbacks must not run inside the floor's timing.
  char expected[kScreenTexts][kTextBufferSize];
  for (std::size_t i = 0; i < kScreenTexts; ++i) {
    screen.texts[i]->callback(screen.texts[i]);
    FormatText(expected[i], sizeof expected[i], "%s", screen.texts[i]->text);
  }
  char texts[kScreenTexts][kTextBufferSize];
  // Found once, so the floor is charged for the exchange and not for finding the window.
  WindowHandle server = PlatformFindWindow(kServerWindowClass);
  alignas(4) std::uint8_t block[kRequestBlockSize];
  MeasureLoop(state, name, [&] {
    // The reads and the exchange are made for their cost alone; the texts below are formatted from
    // the gathered values.
    benchmark::DoNotOptimize(ReadLiveTraffic());
    benchmark::DoNotOptimize(ReadClockByHand(server, block));
    FormatText(texts[0], 20, "%s %02d:%02d GMT%+d", values.weekday, values.hour, values.minute,
               values.offset_hours);
    char range_page[kRangePageWork];
    // Formatted whole first and then set to the right in thirteen places: "4 nm  1/3" has nine
    // characters and gets four spaces before it.
    FormatText(range_page, sizeof range_page, "%i nm  %d/%d", values.range_nm, values.page, values.pages);
    FormatText(texts[1], 14, "%13s", range_page);
    if (!values.title_entry) {
      FormatText(texts[2], 44, "%s", values.title);
    } else if (values.title_names_city) {
      FormatText(texts[2], 44, "%.3s %.18s, %.18s", values.title_entry->iata, values.title_entry->city,
                 values.title_entry->airport_name);
    } else {
      FormatText(texts[2], 44, "%.3s %-38.38s", values.title_entry->iata, values.title_entry->airport_name);
    }
    FormatText(texts[3], kBoardLineSize, "%s", values.header);
    FormatLinesFloor(values, texts + 4);
    benchmark::ClobberMemory();
  });
  // Has to follow the loop, since only its body fills the texts. One differing text ends the
  // program, so a floor that formats something else is not reported.
  for (std::size_t i = 0; i < kScreenTexts; ++i) {
    if (std::strcmp(texts[i], expected[i]) != 0)
      Fail("the floor's text " + std::to_string(i) + " \"" + texts[i] + "\" is not the module's \"" +
           expected[i] + "\"");
  }
}

// The followed aircraft: the first in range, with follow and radio tuning on.
void StartFollowing() {
  TheScreen();
  // The aircraft's id is looked up here and kept in the board's state, from which FollowFloor
  // takes it again.
  const ObjectId id = TheWorld().traffic().at(kFollowedSlot).id;
  g_board_state.selected_id = id;
  g_board_state.follow = true;
  g_board_state.radio_tuning = true;
  // The board's state is shared, so a refresh left pending by an earlier benchmark is taken back
  // here.
  g_board_state.refresh_pending = false;
}

void FollowModule(benchmark::State& state, const char* name) {
  StartFollowing();
  Screen& screen = TheScreen();
  // Noted just before the loop so that only its frames are counted: 1000 frames must add 19,000
  // writes.
  const std::uint64_t writes = TheWorld().server().writes_served();
  std::uint64_t frames = 0;
  MeasureLoop(state, name, [&] {
    // One iteration is one frame, asked for through the gauge's own callback.
    screen.follow->gauge_callback(screen.follow, kServiceFrame, 0);
    ++frames;
  });
  // Timed in turn with the floor, the server also counts the floor's writes.
  if (!Paired() && TheWorld().server().writes_served() - writes != frames * kFollowWrites)
    Fail("a follow frame did not write");
}

// The eight reads of a frame and one block of nineteen writes, built by hand.
void FollowFloor(benchmark::State& state, const char* name) {
  StartFollowing();
  ITrafficInfo* traffic = g_host.traffic;
  const TrafficInfoOperations& calls = *traffic->operations;
  const ObjectId id = g_board_state.selected_id;
  const TrafficVariable variables[] = {
      VariableComActiveFrequency, VariablePlaneLatitude, VariablePlaneLongitude, VariablePlaneAltitude,
      VariablePlaneHeadingTrue,   VariablePlaneBank,     VariablePlanePitch,     VariableVelocityBodyZ};
  const struct {
    std::uint32_t offset, size;
  } writes[kFollowWrites] = {{0x560, 8},  {0x568, 8},  {0x570, 4},  {0x574, 4},  {0x578, 4},
                             {0x57C, 4},  {0x580, 4},  {0x3060, 8}, {0x3068, 8}, {0x3070, 8},
                             {0x3078, 8}, {0x3080, 8}, {0x3088, 8}, {0x3090, 8}, {0x3098, 8},
                             {0x30A0, 8}, {0x30A8, 8}, {0x30B0, 8}, {0x30B8, 8}};
  WindowHandle server = PlatformFindWindow(kServerWindowClass);
  alignas(4) std::uint8_t block[kRequestBlockSize];
  double values[8];
  MeasureLoop(state, name, [&] {
    for (std::size_t i = 0; i < 8; ++i) calls.GetNumber(traffic, id, variables[i], 0, &values[i], 0);
    std::uint32_t used = 0;
    for (const auto& write : writes) {
      // A write's header has three words, one fewer than a read's, and the data follows it. The
      // block comes to 19 * 12 + 132 = 360 bytes before the end word, and has to fit in
      // kRequestBlockSize.
      const std::uint32_t header[3] = {kRecordWrite, write.offset, write.size};
      std::memcpy(block + used, header, sizeof header);
      // Every record carries the leading bytes of the values just read, whatever its offset. The
      // floor matches the number and sizes of the writes, not their contents, and so leaves out
      // the cost of converting them.
      std::memcpy(block + used + sizeof header, values, write.size);
      used += static_cast<std::uint32_t>(sizeof header) + write.size;
    }
    std::memset(block + used, 0, kEndWordSize);
    benchmark::DoNotOptimize(
        PlatformSendMessage(server, kServerMessage, used, reinterpret_cast<std::intptr_t>(block)));
  });
}

void RegisterGaugeBenchmarks() {
  // The airport list does not depend on the mode. The flight information page is opened from a
  // departures board, so it needs one that can be refreshed.
  const struct {
    const char* name;
    View view;
    BoardMode mode;
  } screens[] = {
      {"Board/Arrivals", ViewBoard, ModeArrivals},
      {"Board/Departures", ViewBoard, ModeDepartures},
      {"Board/EnRoute", ViewBoard, ModeEnRoute},
      {"Board/Parked", ViewBoard, ModeParked},
      {"AirportSelect", ViewAirportSelect, ModeDepartures},
      {"FlightInfo", ViewFlightInfo, ModeDepartures},
  };
  for (const auto& s : screens) {
    // The view and mode are copied into the registered functions, so this table need not outlive
    // the call. The names come out as "GaugeUpdate/Board/Arrivals/module" and so on, and the part
    // before the last slash labels the row in the table.
    RegisterPair(std::string("GaugeUpdate/") + s.name, GaugeModule, GaugeFloor, s.view, s.mode);
  }
  RegisterPair("FollowFrame", FollowModule, FollowFloor);
}

}  // namespace
}  // namespace gantrel::bench

// Builds the world before anything is registered, so its cost does not fall within the first
// benchmark. The exit status is 1 when an argument is not recognized.
int main(int argc, char** argv) {
  gantrel::bench::TheWorld();
  gantrel::bench::RegisterGaugeBenchmarks();
  return gantrel::bench::RunBenchmarks(argc, argv);
}
