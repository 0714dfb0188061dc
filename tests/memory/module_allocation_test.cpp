// The module allocates nothing after its load: not in a refresh in any mode, not in an
// update of any gauge in any view and mode, not in a follow frame, not in any mouse
// handler that Linkage carries, nor in the refresh timer's tick. The host here is made
// of doubles that allocate nothing themselves (a fixed traffic table, an offset server
// over an image, a panel table that counts key events), so every allocation the counter
// sees would be the module's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "follow/follow.h"
#include "gauges/refresh_timer.h"
#include "host/host_services.h"
#include "host/offset_link.h"
#include "platform/standin_os.h"
#include "tests/board/board_fixture.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fixed_host.h"
#include "tests/support/module_surface.h"

namespace gantrel::testing {
namespace {

constexpr std::uint32_t kAircraft = 40;

std::uint32_t g_key_events = 0;
void GANTREL_STDCALL CountKeyEvent(std::uint32_t, std::uint32_t) { ++g_key_events; }

class ModuleAllocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    CloseLink();
    ASSERT_TRUE(server_.Attach());
    server_.SetClock(2004, 5, 11, 50, -60);
    ASSERT_TRUE(OpenLink(0, &g_link_result, g_request_block, kRequestBlockSize));

    // Shuttles between the test directory's airports; aircraft 1 to 40 fly them.
    const char* airports[] = {"EDDF", "EGLL", "EGKK", "LFPG", "AAAA", "BBBB"};
    traffic::TrafficPlan plan;
    for (std::uint32_t a = 0; a < kAircraft; ++a) {
      plan.aircraft.push_back(ShuttlePlan(airports[a % 6], airports[(a + 1 + a / 6) % 6], a % 5 != 0));
    }
    std::string error;
    ASSERT_TRUE(traffic::WriteTrafficFile(plan, folder_.File("Scenery/World/scenery/traffic.bgl"), &error))
        << error;
    ASSERT_TRUE(dat::WriteDirectoryFile(TestDirectory(), folder_.File("Gauges/Gantrel.dat"), false, &error))
        << error;
    standin::SetExecutablePath("C:\\FS9\\fs9.exe");
    standin::MapFolder("C:\\FS9", folder_.path().c_str());

    // At the gate, taxiing, climbing, on final and dark at the stand, in turn.
    for (std::uint32_t a = 0; a < kAircraft; ++a) {
      FixedAircraft* aircraft = traffic_.Add(a + 1);
      ASSERT_NE(aircraft, nullptr);
      FormatText(aircraft->traffic_file, sizeof aircraft->traffic_file, "%s", kTrafficName);
      aircraft->traffic_index = static_cast<std::int32_t>(a + 1);
      double* numbers = aircraft->numbers;
      const std::uint32_t kind = a % 5;
      numbers[VariableEngCombustion] = kind == 1 || kind == 2 || kind == 3 ? 1.0 : 0.0;
      numbers[VariableLightNav] = kind == 4 ? 0.0 : 1.0;
      numbers[VariablePlaneAltAboveGround] = kind == 2 ? 6000.0 : kind == 3 ? 400.0 : 0.0;
      numbers[VariableSimOnGround] = kind == 2 || kind == 3 ? 0.0 : 1.0;
      numbers[VariableGearHandlePosition] = kind == 3 ? 1.0 : 0.0;
      numbers[VariableIndicatedAltitude] = numbers[VariablePlaneAltAboveGround] * 3.28084;
      numbers[VariablePushbackState] = 1.0;
      numbers[VariableComActiveFrequency] = 118.1 + 0.025 * a;
      numbers[VariablePlaneLatitude] = 50.03;
      numbers[VariablePlaneLongitude] = 8.57;
      FormatText(aircraft->texts[VariableAtcFlightNumber], kFixedTextSize, "%s", a % 2 ? "101" : "102");
      FormatText(aircraft->texts[VariableAtcAirline], kFixedTextSize, "%s",
                 a % 3 ? "Lufthansa" : "Speedbird");
      FormatText(aircraft->texts[VariableAtcId], kFixedTextSize, "D-A%03u", a);
      FormatText(aircraft->texts[VariableAtcType], kFixedTextSize, "%s", "Boeing");
      FormatText(aircraft->texts[VariableAtcModel], kFixedTextSize, "%s", "B737");
    }
    g_host = HostHandles{};
    InstallFixedTraffic(&traffic_);
    FormatText(g_host.sim_folder, sizeof g_host.sim_folder, "%s", kSimFolder);
    panels_.SendKeyEvent = CountKeyEvent;
    ImportTable.panels.pointer = &panels_;
    g_board_state = BoardState{};
    g_last_com_bcd = 0;
    g_key_events = 0;
    ConstructBoard();
    ASSERT_TRUE(GatherModuleSurface(&surface_));
    board_gauge_ = FindGauge(surface_, "Gantrel");
    follow_gauge_ = FindGauge(surface_, "FollowFunction");
    ASSERT_NE(board_gauge_, nullptr);
    ASSERT_NE(follow_gauge_, nullptr);
  }

  void TearDown() override {
    StopRefreshTimer();
    DestroyBoard();
    g_board_state = BoardState{};
    g_host = HostHandles{};
    ImportTable.panels.pointer = nullptr;
    CloseLink();
    server_.Detach();
  }

  // The area whose handler is `handler`, of the gauge named `gauge`.
  const MouseArea& Area(const char* gauge, std::size_t nth) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < surface_.area_count; ++i) {
      if (std::strcmp(surface_.areas[i].gauge->name, gauge) == 0 && seen++ == nth) return surface_.areas[i];
    }
    ADD_FAILURE() << gauge << " has no area " << nth;
    return surface_.areas[0];
  }

  // Every gauge drawn once; counts the texts that came out non-empty.
  std::size_t UpdateEveryGauge() {
    for (std::size_t g = 0; g < surface_.gauge_count; ++g) UpdateGaugeElements(surface_, surface_.gauges[g]);
    std::size_t shown = 0;
    for (std::size_t t = 0; t < surface_.text_count; ++t) shown += surface_.texts[t]->text[0] != '\0';
    return shown;
  }

  FixedTraffic traffic_;
  FixedOffsetServer server_;
  PanelFunctionTable panels_{};
  TempFolder folder_;
  ModuleSurface surface_;
  GaugeHeader* board_gauge_ = nullptr;
  GaugeHeader* follow_gauge_ = nullptr;
};

TEST_F(ModuleAllocationTest, FramesClicksTicksAndRefreshesAllocateNothing) {
  std::size_t texts_shown = 0;
  std::size_t frames = 0;
  std::uint32_t rows_seen = 0;
  std::uint32_t views_seen = 0;
  const std::uint64_t writes_before = server_.writes_served();

  AllocationWatch watch;
  ClickMouseArea(Area("PowerButton", 0));
  for (std::size_t mode = 0; mode < 4; ++mode) {
    ClickMouseArea(Area("BoardButtons", mode));
    rows_seen += g_board.row_count;
    for (std::size_t click = 0; click < surface_.area_count; ++click) {
      const MouseArea& area = surface_.areas[click];
      if (std::strcmp(area.gauge->name, "PowerButton") == 0) continue;
      ClickMouseArea(area);
      views_seen |= 1u << g_board_state.view;
      texts_shown += UpdateEveryGauge();
      follow_gauge_->gauge_callback(follow_gauge_, kServiceFrame, 0);
      ++frames;
    }
    // The flight information page of the first line, then the airport list, drawn.
    ClickMouseArea(Area("BoardButtons", mode));
    ClickMouseArea(Area("Gantrel", 1 + LINES_PER_PAGE));
    views_seen |= 1u << g_board_state.view;
    texts_shown += UpdateEveryGauge();
    ClickMouseArea(Area("Gantrel", 0));
    ClickMouseArea(Area("Gantrel", 0));
    views_seen |= 1u << g_board_state.view;
    texts_shown += UpdateEveryGauge();
    RefreshTimerProc(nullptr, standin::kTimerMessage, g_refresh_timer, 0);
  }
  follow_gauge_->gauge_callback(follow_gauge_, kServiceKeyEventRequest, 0);
  ClickMouseArea(Area("PowerButton", 0));
  const std::size_t allocations = watch.allocations();

  EXPECT_EQ(allocations, 0u);
  // The work was done: rows in the modes, every view drawn with texts, follow steps
  // written, key events sent.
  EXPECT_GT(rows_seen, 0u);
  EXPECT_EQ(views_seen, (1u << ViewBoard) | (1u << ViewAirportSelect) | (1u << ViewFlightInfo));
  EXPECT_GT(texts_shown, 14u * 4u);
  EXPECT_GT(frames, 0u);
  EXPECT_GT(server_.writes_served() - writes_before, 19u);
  EXPECT_GT(g_key_events, 3u);
}

}  // namespace
}  // namespace gantrel::testing
