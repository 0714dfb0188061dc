// The controls and the follow gauge's frames allocate nothing. The traffic interface,
// the offset server window and the panel function table here are fixed tables that
// allocate nothing themselves, so every allocation counted would be the module's.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "board/board.h"
#include "follow/follow.h"
#include "gauges/controls.h"
#include "gauges/refresh_timer.h"
#include "host/host_services.h"
#include "host/offset_link.h"
#include "platform/standin_os.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fixed_host.h"

namespace gantrel {
namespace {

constexpr ObjectId kFollowed = 7;

std::uint32_t g_key_events = 0;

void GANTREL_STDCALL CountKeyEvent(std::uint32_t, std::uint32_t) { ++g_key_events; }

TEST(GaugesAllocationTest, HandlersTicksAndFollowFramesAllocateNothing) {
  standin::Reset();
  CloseLink();
  testing::FixedOffsetServer server;
  ASSERT_TRUE(server.Attach());
  ASSERT_TRUE(OpenLink(0, &g_link_result, g_request_block, kRequestBlockSize));

  // One AI aircraft whose every number reads the same and whose texts cannot be read.
  auto traffic = std::make_unique<testing::FixedTraffic>();
  testing::FixedAircraft& followed = *traffic->Add(kFollowed);
  for (double& number : followed.numbers) number = 5.0;
  followed.numbers[VariableComActiveFrequency] = 123450000.0;
  for (TrafficVariable text : {VariableAtcId, VariableAtcAirline, VariableAtcFlightNumber, VariableAtcModel,
                               VariableAtcType}) {
    followed.failing_variables |= 1u << text;
  }
  followed.traffic_file_fails = true;
  testing::InstallFixedTraffic(traffic.get());
  PanelFunctionTable panels{};
  panels.SendKeyEvent = CountKeyEvent;
  ImportTable.panels.pointer = &panels;
  g_board_state = BoardState{};
  g_last_com_bcd = 0;
  g_key_events = 0;
  const std::uint64_t writes_before = server.writes_served();

  testing::AllocationWatch watch;
  OnPowerButton(nullptr, 0);
  for (MouseHandler mode : kModeButtonHandlers) mode(nullptr, 0);
  OnRangeUp(nullptr, 0);
  OnRangeDown(nullptr, 0);
  OnTitleLine(nullptr, 0);
  kLineAreaHandlers[0](nullptr, 0);
  OnTitleLine(nullptr, 0);
  g_board.row_count = 12;
  g_board.rows[0].object_id = kFollowed;
  kLineAreaHandlers[0](nullptr, 0);
  kArrowAreaHandlers[0](nullptr, 0);
  kLineAreaHandlers[9](nullptr, 0);
  OnPageDown(nullptr, 0);
  OnPageUp(nullptr, 0);
  RefreshTimerProc(nullptr, standin::kTimerMessage, g_refresh_timer, 0);
  OnFollowButton(nullptr, 0);
  OnFollowButton(nullptr, 0);
  g_board_state.selected_id = kFollowed;
  g_board_state.refresh_pending = true;
  for (int frame = 0; frame < 3; ++frame) FollowGaugeCallback(nullptr, kServiceFrame, 0);
  FollowGaugeCallback(nullptr, kServiceKeyEventRequest, 0);
  OnFollowButton(nullptr, 0);
  OnPowerButton(nullptr, 0);
  const std::size_t allocations = watch.allocations();

  EXPECT_EQ(allocations, 0u);
  // What ran: the power-on write, the radio's start and three follow steps; both power
  // key events, the radio's frequency, service 17 and power off.
  EXPECT_EQ(server.writes_served() - writes_before, 1u + 1u + 3u * 19u);
  EXPECT_EQ(g_key_events, 2u + 1u + 1u + 1u);
  EXPECT_FALSE(g_board_state.refresh_pending);

  g_board_state = BoardState{};
  g_board.row_count = 0;
  g_host = HostHandles{};
  ImportTable.panels.pointer = nullptr;
  CloseLink();
}

}  // namespace
}  // namespace gantrel
