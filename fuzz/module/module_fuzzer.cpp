// The state-machine fuzzer: drives the module as the simulator would, through random
// sequences of clicks on every mouse area of Linkage, redraws of every gauge, refresh
// timer ticks, follow frames, service codes, the generic routines of every gauge
// header, and unloads and loads of the whole module, while the traffic changes under it
// (aircraft coming into range and leaving, reads failing, variables NaN, infinite or
// huge, traffic files missing or names too long) and the offset server refuses blocks
// or shows any date and time. After every step the board state must lie within its
// ranges, after every redraw every text must end within its element and every lamp
// show one of its pictures, every generic routine must hand the host the first element
// of the first gauge, and no timer, worker or open file may outlive the module. The
// traffic file and Gantrel.dat are served from memory through the platform's file
// calls, which also check that the module reads only files it holds open and writes
// neither, and what it writes stays in memory too. The sanitizers catch the rest.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "common/text.h"
#include "follow/follow.h"
#include "fuzz/module/module_fuzz_input.h"
#include "gauges/refresh_timer.h"
#include "host/host_services.h"
#include "host/module_lifecycle.h"
#include "host/offset_link.h"
#include "platform/platform.h"
#include "platform/standin_os.h"
#include "tests/support/fixed_host.h"
#include "tests/support/module_surface.h"
#include "tools/dat/directory_data.h"
#include "tools/traffic/traffic_plan.h"

namespace {

using namespace gantrel;
using namespace gantrel::fuzz;

constexpr char kSimFolder[] = "C:\\FS9\\";
constexpr char kTrafficName[] = "Scenery\\World\\scenery\\traffic";
constexpr char kMissingName[] = "Scenery\\World\\scenery\\no such traffic";
constexpr char kTrafficPath[] = "C:\\FS9\\Scenery\\World\\scenery\\traffic.bgl";
constexpr char kDirectoryPath[] = "C:\\FS9\\Gauges\\Gantrel.dat";
constexpr std::size_t kLongNameLength = 250;
constexpr std::uint16_t kDaily = 6;
constexpr std::uint16_t kWeekly = 7;
constexpr std::uint8_t kRawIndexFrom = 0x80;
constexpr std::uint8_t kRawServiceCodeFrom = 0xF0;

// A file the module may open, held in memory; Windows finds it by its path without
// regard to case. Opens and closes are counted atomically, as a worker of the module's
// may read files beside the simulator's thread. The traffic file and Gantrel.dat are
// the first two; the third holds what the module wrote last (its Gantrel.log), at the
// path it wrote it to, as a later open would find it.
struct MemoryFile {
  std::string windows_path;
  std::vector<std::uint8_t> bytes;
  std::atomic<int> open_count;
};
constexpr std::size_t kTrafficFile = 0;
constexpr std::size_t kDirectoryFile = 1;
constexpr std::size_t kWrittenFile = 2;

struct Harness {
  MemoryFile files[3];
  testing::FixedTraffic traffic;
  testing::FixedOffsetServer server;
  PanelFunctionTable panels;
  RegisteredCallbackOperations callback_operations;
  RegisteredCallback callback;
  testing::ModuleSurface surface;
  bool offer_interface;
};

Harness* g_harness = nullptr;

[[noreturn]] void Fail(const char* what, long long value) {
  std::fprintf(stderr, "module fuzzer: %s (%lld)\n", what, value);
  std::abort();
}

// The board's worker runs each piece of work at once on the thread that posts it, so
// that an input always runs the same way and the fuzzer keeps its pace; the hand-over
// between the simulator's thread and the worker is all there is to reach, and the
// worker's own thread is tested elsewhere.
struct InlineWorker {
  bool running;
  WorkerProcedure procedure;
  void* context;
};
InlineWorker g_inline_worker;

PlatformWorker* StartInlineWorker(WorkerProcedure procedure, void* context) {
  if (g_inline_worker.running) Fail("a second worker was started", 0);
  g_inline_worker = {true, procedure, context};
  return reinterpret_cast<PlatformWorker*>(&g_inline_worker);
}
void PostInlineWork(PlatformWorker* worker) {
  if (worker != reinterpret_cast<PlatformWorker*>(&g_inline_worker) || !g_inline_worker.running)
    Fail("work was posted to no worker", 0);
  g_inline_worker.procedure(g_inline_worker.context);
}
void StopInlineWorker(PlatformWorker*) { g_inline_worker.running = false; }

void GANTREL_STDCALL IgnoreKeyEvent(std::uint32_t, std::uint32_t) {}

MemoryFile* FileOf(PlatformFile* file) {
  for (MemoryFile& memory : g_harness->files) {
    if (file == reinterpret_cast<PlatformFile*>(&memory)) {
      if (memory.open_count.load() <= 0) Fail("a file was used after it was closed", 0);
      return &memory;
    }
  }
  Fail("a file was used that was never opened", 0);
}

bool SamePath(const std::string& path, const char* windows_path) {
  return !path.empty() && std::strlen(windows_path) == path.size() &&
         EqualsFolded(windows_path, path.c_str(), path.size());
}

PlatformFile* OpenMemoryFile(const char* windows_path) {
  for (MemoryFile& memory : g_harness->files) {
    if (SamePath(memory.windows_path, windows_path)) {
      memory.open_count.fetch_add(1);
      return reinterpret_cast<PlatformFile*>(&memory);
    }
  }
  return nullptr;
}

bool WriteMemoryFile(const char* windows_path, const void* data, std::size_t size) {
  if (SamePath(g_harness->files[kTrafficFile].windows_path, windows_path) ||
      SamePath(g_harness->files[kDirectoryFile].windows_path, windows_path))
    Fail("the module wrote over a file it reads", static_cast<long long>(size));
  MemoryFile& written = g_harness->files[kWrittenFile];
  if (written.open_count.load() != 0) Fail("the module wrote over a file it holds open", 0);
  written.windows_path = windows_path;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  written.bytes.assign(bytes, bytes + size);
  return true;
}

std::size_t ReadMemoryFile(PlatformFile* file, std::uint64_t offset, void* out, std::size_t size) {
  const MemoryFile* memory = FileOf(file);
  if (offset >= memory->bytes.size()) return 0;
  const std::size_t available = memory->bytes.size() - static_cast<std::size_t>(offset);
  const std::size_t count = size < available ? size : available;
  std::memcpy(out, memory->bytes.data() + offset, count);
  return count;
}

void CloseMemoryFile(PlatformFile* file) { FileOf(file)->open_count.fetch_sub(1); }

std::uint64_t MemoryFileSize(PlatformFile* file) { return FileOf(file)->bytes.size(); }

int OpenFiles() {
  int open = 0;
  for (const MemoryFile& memory : g_harness->files) open += memory.open_count.load();
  return open;
}

// Whichever gauge's routine calls it, an element-list operation gets the first element
// of the first gauge in Linkage.
void CheckElement(ElementHeader* element) {
  GaugeHeader* first = Linkage.gauge_table[0];
  if (!first || !first->element_list || element != first->element_list[0])
    Fail("a gauge routine handed the host another element", 0);
}
void GANTREL_STDCALL OnElementList(ElementHeader* element) { CheckElement(element); }
void GANTREL_STDCALL OnElementListInstall(ElementHeader* element, void*) { CheckElement(element); }
void GANTREL_STDCALL OnElementListGenerate(ElementHeader* element, std::uint32_t) { CheckElement(element); }

void* GANTREL_STDCALL QueryInterface(RegisteredCallback*, const char*) {
  return g_harness->offer_interface ? static_cast<ITrafficInfo*>(&g_harness->traffic) : nullptr;
}

RegisteredCallback* GANTREL_STDCALL FindRegisteredCallback(const char*) { return &g_harness->callback; }

traffic::LegPlan Leg(const char* to, std::uint16_t code, double departure, double arrival,
                     std::uint32_t flight, std::uint32_t level) {
  return {to, traffic::PackTimeWord(code, departure), traffic::PackTimeWord(code, arrival), flight, level};
}

// Sixteen aircraft on daily and weekly plans between the directory's airports, one with
// a single leg, one with its departures out of order, some flying VFR, as the traffic
// writer makes their file, and the directory as the directory builder makes it.
void BuildWorld(Harness& h) {
  traffic::TrafficPlan plan;
  const char* airports[] = {"EDDF", "EGLL", "EGKK", "LFPG", "AAAA", "ZZZZ"};
  for (std::uint32_t a = 0; a < kTrafficFileEntries; ++a) {
    traffic::AircraftPlan aircraft;
    aircraft.ifr = a % 4 != 3;
    const char* home = airports[a % 6];
    const char* away = airports[(a + 1 + a / 6) % 6];
    if (a == 5) {
      aircraft.legs = {Leg(home, kDaily, 3.0, 4.0, 7, 40)};
    } else if (a == 9) {
      aircraft.legs = {Leg(away, kDaily, 12.0, 15.0, 1, 10), Leg(home, kDaily, 6.0, 9.0, 2, 20),
                       Leg(away, kDaily, 18.0, 21.0, 3, 30)};
    } else if (a % 2 == 0) {
      aircraft.legs = {Leg(away, kDaily, 6.0, 9.0, 101, 350), Leg(home, kDaily, 12.0, 15.0, 102, 310)};
    } else {
      for (std::uint32_t day = 0; day < 7; ++day) {
        aircraft.legs.push_back(Leg(away, kWeekly, day * 24.0 + 7.0, day * 24.0 + 9.5, 200 + day, 280));
        aircraft.legs.push_back(Leg(home, kWeekly, day * 24.0 + 14.0, day * 24.0 + 16.5, 300 + day, 300));
      }
    }
    plan.aircraft.push_back(aircraft);
  }
  std::string error;
  if (!traffic::CheckTrafficPlan(plan, &error)) {
    std::fprintf(stderr, "module fuzzer: %s\n", error.c_str());
    std::exit(1);
  }
  h.files[kTrafficFile].windows_path = kTrafficPath;
  h.files[kTrafficFile].bytes = traffic::BuildTrafficBytes(plan);

  dat::DirectoryData directory;
  directory.airlines = {{"LH", "Lufthansa", "Lufthansa German Airlines"},
                        {"BA", "Speedbird", "British Airways"}};
  directory.airports = {{"EDDF", "FRA", "Frankfurt", "Frankfurt Main", ""},
                        {"EGLL", "LHR", "London", "Heathrow", ""},
                        {"EGKK", "LGW", "London", "Gatwick", ""},
                        {"LFPG", "CDG", "Paris", "Charles de Gaulle", "Roissy"},
                        {"AAAA", "AAA", "All flights", "A city that claims the first place", ""}};
  std::string bytes;
  if (!dat::EncodeDirectory(directory, true, &bytes, &error)) {
    std::fprintf(stderr, "module fuzzer: %s\n", error.c_str());
    std::exit(1);
  }
  h.files[kDirectoryFile].windows_path = kDirectoryPath;
  h.files[kDirectoryFile].bytes.assign(bytes.begin(), bytes.end());
}

void ReadAircraft(InputReader& in, Harness& h) {
  const std::uint32_t count = in.Byte() % (kMostAircraft + 1);
  for (std::uint32_t slot = 0; slot < count; ++slot) {
    testing::FixedAircraft* aircraft = h.traffic.Add(slot + 1);
    const std::uint8_t flags = in.Byte();
    aircraft->in_range = (flags & 1) == 0;
    aircraft->traffic_file_fails = (flags & 2) != 0;
    switch ((flags >> 2) & 3) {
      case 1:
        std::snprintf(aircraft->traffic_file, sizeof aircraft->traffic_file, "%s", kMissingName);
        break;
      case 2:
        static_assert(kLongNameLength < sizeof aircraft->traffic_file);
        std::memset(aircraft->traffic_file, 'x', kLongNameLength);
        aircraft->traffic_file[kLongNameLength] = '\0';
        break;
      default:
        std::snprintf(aircraft->traffic_file, sizeof aircraft->traffic_file, "%s", kTrafficName);
        break;
    }
    const std::uint8_t index = in.Byte();
    aircraft->traffic_index =
        index < kRawIndexFrom
            ? static_cast<std::int32_t>(1 + index % kTrafficFileEntries) * (index & 0x40 ? -1 : 1)
            : static_cast<std::int32_t>(in.Word32());
    std::snprintf(
        aircraft->texts[VariableAtcFlightNumber], testing::kFixedTextSize, "%s",
        kFlightNumberPalette[in.Byte() % (sizeof kFlightNumberPalette / sizeof kFlightNumberPalette[0])]);
    std::snprintf(aircraft->texts[VariableAtcAirline], testing::kFixedTextSize, "%s",
                  kAirlinePalette[in.Byte() % (sizeof kAirlinePalette / sizeof kAirlinePalette[0])]);
    std::snprintf(aircraft->texts[VariableAtcId], testing::kFixedTextSize, "D-A%03u", slot);
    std::snprintf(aircraft->texts[VariableAtcType], testing::kFixedTextSize, "%s", slot % 2 ? "Boeing" : "");
    std::snprintf(aircraft->texts[VariableAtcModel], testing::kFixedTextSize, "%s",
                  slot % 3 ? "B737" : "A model name longer than the page shows");
    const std::uint8_t failing = in.Byte();
    if (failing != 0) aircraft->failing_variables = 1u << (failing % kTrafficVariableCount);
    for (std::uint32_t v = 0; v < kTrafficVariableCount; ++v) {
      aircraft->numbers[v] = kNumberPalette[in.Byte() % kNumberPaletteSize];
    }
  }
}

void SetClock(InputReader& in, Harness& h) {
  const auto year = static_cast<std::int16_t>(in.Word16());
  const auto day = static_cast<std::int16_t>(in.Word16());
  const std::uint8_t hour = in.Byte();
  const std::uint8_t minute = in.Byte();
  const auto offset = static_cast<std::int16_t>(in.Word16());
  h.server.SetClock(year, day, hour, minute, offset);
}

bool IsRange(std::uint32_t range_nm) {
  for (std::uint32_t r = kMinRangeNm; r <= kMaxRangeNm; r *= 2) {
    if (range_nm == r) return true;
  }
  return false;
}

// The refresh timers running: the one that the power switch started, while the power
// is on, and none while it is off.
std::size_t RefreshTimers() {
  standin::TimerRecord timers[standin::kMaxTimers];
  const std::size_t count = standin::ListTimers(timers, standin::kMaxTimers);
  std::size_t refresh_timers = 0;
  for (std::size_t i = 0; i < count && i < standin::kMaxTimers; ++i) {
    if (timers[i].procedure == RefreshTimerProc) ++refresh_timers;
  }
  return refresh_timers;
}

void CheckState() {
  const BoardState& state = g_board_state;
  if (RefreshTimers() != (state.power ? 1u : 0u))
    Fail("the power and the refresh timers running disagree", static_cast<long long>(RefreshTimers()));
  if (state.view != ViewBoard && state.view != ViewAirportSelect && state.view != ViewFlightInfo)
    Fail("view out of its values", state.view);
  if (state.mode < ModeArrivals || state.mode > ModeParked) Fail("mode out of its values", state.mode);
  if (!IsRange(state.range_nm)) Fail("range_nm is not a power of two from 1 to 128", state.range_nm);
  if (state.range_m != state.range_nm * kMetresPerNauticalMile)
    Fail("range_m does not follow range_nm", state.range_nm);
  if (state.page < 1 || state.page > PageCount()) Fail("page outside 1 to PageCount", state.page);
  if (g_board.row_count > MAX_ROWS) Fail("row_count past the table", g_board.row_count);
  if (g_board.airport_count < 0 || g_board.airport_count >= static_cast<std::int32_t>(MAX_ROWS))
    Fail("airport_count past the list", g_board.airport_count);
}

void RedrawAndCheck(const testing::ModuleSurface& surface) {
  for (std::size_t i = 0; i < surface.text_count; ++i) {
    TextElement* text = surface.texts[i];
    text->value = text->callback(text);
    if (!std::memchr(text->text, '\0', std::size_t{text->characters} + 1))
      Fail("a text runs past its element", static_cast<long long>(i));
  }
  for (std::size_t i = 0; i < surface.icon_count; ++i) {
    IconElement* icon = surface.icons[i];
    const double picture = icon->callback(icon);
    if (!(picture >= 0.0 && picture < icon->picture_count))
      Fail("a lamp shows no picture of its own", static_cast<long long>(i));
  }
}

// What the simulator does before it lets go of the module file: every gauge gets
// service code 12 and its kill routine, then the module's deinit routine runs. A timer
// or a worker thread still running then would run code that is gone.
void UnloadModule() {
  for (std::size_t i = 0; i < g_harness->surface.gauge_count; ++i) {
    GaugeHeader* gauge = g_harness->surface.gauges[i];
    if (gauge->gauge_callback) gauge->gauge_callback(gauge, kServiceGaugeUnloaded, 0);
    if (gauge->kill) gauge->kill();
  }
  if (Linkage.module_deinit) Linkage.module_deinit();
  const std::size_t timers = standin::ListTimers(nullptr, 0);
  if (timers != 0) Fail("a timer outlived the module", static_cast<long long>(timers));
  if (g_inline_worker.running) Fail("the board's worker outlived the module", 0);
  ModuleUnloaded();
  if (OpenFiles() != 0) Fail("a file outlived the module", OpenFiles());
}

// A module file loaded afresh has every variable at its initial value; these are the
// module's variables that anything changes.
void ForgetModuleState() {
  static const Board kFreshBoard{};
  g_board = kFreshBoard;
  g_board_state = BoardState{};
  g_last_com_bcd = 0;
  g_refresh_timer = 0;
  g_host = HostHandles{};
  CloseLink();
  g_link_result = 0;
  ImportTable.panels.pointer = nullptr;
}

// Loading as the simulator does: the load hook, the panel function table, the module's
// init routine, then every gauge's query, install, service code 4 and initialize.
void LoadModule(Harness& h) {
  ModuleLoaded();
  ImportTable.panels.pointer = &h.panels;
  if (Linkage.module_init) Linkage.module_init();
  for (std::size_t i = 0; i < h.surface.gauge_count; ++i) {
    GaugeHeader* gauge = h.surface.gauges[i];
    if (gauge->query) gauge->query();
    if (gauge->install) gauge->install(gauge->parameters);
    if (gauge->gauge_callback) gauge->gauge_callback(gauge, kServiceGaugeInitialised, 0);
    if (gauge->initialize) gauge->initialize();
  }
}

void ReloadModule(Harness& h) {
  UnloadModule();
  ForgetModuleState();
  LoadModule(h);
}

void RunGaugeRoutine(InputReader& in, const testing::ModuleSurface& surface) {
  GaugeHeader* gauge = surface.gauges[in.Byte() % surface.gauge_count];
  switch (in.Byte() % kGaugeRoutineCount) {
    case 0:
      if (gauge->query) gauge->query();
      break;
    case 1:
      if (gauge->install) gauge->install(gauge->parameters);
      break;
    case 2:
      if (gauge->initialize) gauge->initialize();
      break;
    case 3:
      if (gauge->update) gauge->update();
      break;
    case 4:
      if (gauge->generate) gauge->generate(in.Word32());
      break;
    case 5:
      if (gauge->draw) gauge->draw();
      break;
    default:
      if (gauge->kill) gauge->kill();
      break;
  }
}

// Each input starts from a module just loaded, with the whole traffic in range, the
// server answering and ITrafficInfo on offer to its start-up.
void ResetModule(Harness& h) {
  standin::ClearMessageBoxes();
  h.traffic.Clear();
  h.traffic.set_count_surplus(0);
  h.server.set_answer(1);
  h.offer_interface = true;
  ReloadModule(h);
  if (!LinkIsOpen()) Fail("the link did not open", g_link_result);
  if (!g_host.traffic || std::strcmp(g_host.sim_folder, kSimFolder) != 0)
    Fail("start-up did not find the traffic and the simulator folder", 0);
}

void RunAction(InputReader& in, Harness& h) {
  const testing::ModuleSurface& surface = h.surface;
  switch (static_cast<Action>(in.Byte() % kActionCount)) {
    case ActionClick:
      testing::ClickMouseArea(surface.areas[in.Byte() % surface.area_count]);
      break;
    case ActionRedraw:
      RedrawAndCheck(surface);
      break;
    case ActionTick:
      RefreshTimerProc(nullptr, standin::kTimerMessage, g_refresh_timer, 0);
      break;
    case ActionFrame: {
      GaugeHeader* follow = testing::FindGauge(surface, "FollowFunction");
      follow->gauge_callback(follow, kServiceFrame, 0);
      break;
    }
    case ActionServiceCode: {
      GaugeHeader* gauge = surface.gauges[in.Byte() % surface.gauge_count];
      const std::uint8_t pick = in.Byte();
      const std::int32_t code = pick < kRawServiceCodeFrom ? kServiceCodes[pick % kServiceCodeCount]
                                                           : static_cast<std::int32_t>(in.Word32());
      if (gauge->gauge_callback) gauge->gauge_callback(gauge, code, in.Word32());
      break;
    }
    case ActionSetNumber: {
      const std::uint8_t slot = in.Byte();
      const std::uint8_t variable = in.Byte();
      const double value = kNumberPalette[in.Byte() % kNumberPaletteSize];
      if (h.traffic.count() > 0)
        h.traffic.at(slot % h.traffic.count()).numbers[variable % kTrafficVariableCount] = value;
      break;
    }
    case ActionToggleInRange: {
      const std::uint8_t slot = in.Byte();
      if (h.traffic.count() > 0) {
        testing::FixedAircraft& aircraft = h.traffic.at(slot % h.traffic.count());
        aircraft.in_range = !aircraft.in_range;
      }
      break;
    }
    case ActionToggleFailure: {
      const std::uint8_t slot = in.Byte();
      const std::uint8_t variable = in.Byte() % (kTrafficVariableCount + 1);
      if (h.traffic.count() == 0) break;
      testing::FixedAircraft& aircraft = h.traffic.at(slot % h.traffic.count());
      if (variable == kTrafficVariableCount) {
        aircraft.traffic_file_fails = !aircraft.traffic_file_fails;
      } else {
        aircraft.failing_variables ^= 1u << variable;
      }
      break;
    }
    case ActionServerAnswer:
      h.server.set_answer(in.Byte() % 4 == 0 ? 0 : 1);
      break;
    case ActionSetClock:
      SetClock(in, h);
      break;
    case ActionCountSurplus:
      h.traffic.set_count_surplus(in.Byte() % 3 == 0 ? 1 : 0);
      break;
    case ActionOfferInterface:
      h.offer_interface = in.Byte() % 2 == 0;
      break;
    case ActionReload:
      ReloadModule(h);
      break;
    case ActionGaugeRoutine:
      RunGaugeRoutine(in, surface);
      break;
    case ActionReinit:
      if (Linkage.module_deinit) Linkage.module_deinit();
      if (Linkage.module_init) Linkage.module_init();
      break;
    case kActionCount:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static Harness harness{};
  g_harness = &harness;
  BuildWorld(harness);
  g_platform_calls.open_file = OpenMemoryFile;
  g_platform_calls.read_file = ReadMemoryFile;
  g_platform_calls.close_file = CloseMemoryFile;
  g_platform_calls.file_size = MemoryFileSize;
  g_platform_calls.write_file = WriteMemoryFile;
  g_platform_calls.start_worker = StartInlineWorker;
  g_platform_calls.post_work = PostInlineWork;
  g_platform_calls.stop_worker = StopInlineWorker;
  g_platform_calls.abandon_worker = StopInlineWorker;
  standin::Reset();
  standin::SetMessageBoxEcho(false);
  standin::SetExecutablePath("C:\\FS9\\fs9.exe");
  if (!harness.server.Attach()) Fail("no offset server window", 0);
  harness.panels.ElementListQuery = OnElementList;
  harness.panels.ElementListInstall = OnElementListInstall;
  harness.panels.ElementListInitialize = OnElementList;
  harness.panels.ElementListUpdate = OnElementList;
  harness.panels.ElementListGenerate = OnElementListGenerate;
  harness.panels.ElementListDraw = OnElementList;
  harness.panels.ElementListKill = OnElementList;
  harness.panels.SendKeyEvent = IgnoreKeyEvent;
  harness.panels.FindRegisteredCallback = FindRegisteredCallback;
  harness.callback_operations.QueryInterface = QueryInterface;
  harness.callback.operations = &harness.callback_operations;
  ImportTable.panels.pointer = &harness.panels;
  if (!testing::GatherModuleSurface(&harness.surface) || harness.surface.area_count == 0 ||
      !testing::FindGauge(harness.surface, "FollowFunction"))
    Fail("Linkage could not be gathered", 0);
  LoadModule(harness);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Harness& h = *g_harness;
  InputReader in(data, size);
  ResetModule(h);
  ReadAircraft(in, h);
  SetClock(in, h);
  CheckState();
  for (std::size_t step = 0; step < kMostActions && !in.done(); ++step) {
    RunAction(in, h);
    CheckState();
  }
  RedrawAndCheck(h.surface);
  return 0;
}
