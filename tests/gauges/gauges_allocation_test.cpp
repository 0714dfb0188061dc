// The controls and the follow gauge's frames allocate nothing. The traffic interface,
// the offset server window and the panel function table here are fixed tables that
// allocate nothing themselves, so every allocation counted would be the module's.
#include <gtest/gtest.h>

#include <cstring>

#include "board/board.h"
#include "follow/follow.h"
#include "gauges/controls.h"
#include "gauges/refresh_timer.h"
#include "host/host_services.h"
#include "host/offset_link.h"
#include "platform/standin_os.h"
#include "tests/support/allocation_counter.h"

namespace gantrel {
namespace {

constexpr ObjectId kFollowed = 7;

// A server window that carries each block out in place and keeps nothing: it answers
// the link's identity reads, gives zeros for every other read and counts the writes.
struct QuietServer {
  std::uint32_t blocks = 0;
  std::uint32_t writes = 0;

  static std::intptr_t Procedure(void* context, std::uint32_t message, std::uintptr_t, std::intptr_t lparam) {
    if (message != kServerMessage) return 0;
    auto* self = static_cast<QuietServer*>(context);
    auto* block = reinterpret_cast<std::uint8_t*>(lparam);
    ++self->blocks;
    std::uint32_t position = 0;
    for (;;) {
      std::uint32_t kind, offset, size;
      std::memcpy(&kind, block + position, 4);
      if (kind != kRecordRead && kind != kRecordWrite) break;
      std::memcpy(&offset, block + position + 4, 4);
      std::memcpy(&size, block + position + 8, 4);
      if (kind == kRecordWrite) {
        ++self->writes;
        position += kWriteHeaderSize + size;
        continue;
      }
      std::uint8_t* data = block + position + kReadHeaderSize;
      std::memset(data, 0, size);
      const std::uint32_t version = kServerMinVersion;
      const std::uint32_t simulator_word = kSimulatorMark << 16;
      if (offset == kOffsetServerVersion && size == 4) std::memcpy(data, &version, 4);
      if (offset == kOffsetSimulatorWord && size == 4) std::memcpy(data, &simulator_word, 4);
      position += kReadHeaderSize + size;
    }
    return 1;
  }
};

// One AI aircraft whose every number reads the same and whose texts cannot be read.
struct FixedTraffic : ITrafficInfo {
  static std::uint32_t GANTREL_STDCALL Objects(ITrafficInfo*, double, std::uint32_t capacity, ObjectId* ids) {
    if (capacity == 0) return 0;
    ids[0] = kFollowed;
    return 1;
  }
  static std::int32_t GANTREL_STDCALL Number(ITrafficInfo*, ObjectId id, std::uint32_t variable,
                                             std::uint32_t, double* out, std::uint32_t) {
    if (id != kFollowed) return 0;
    *out = variable == VariableComActiveFrequency ? 123450000.0 : 5.0;
    return 1;
  }
  static std::int32_t GANTREL_STDCALL Text(ITrafficInfo*, ObjectId, std::uint32_t, char*, std::uint32_t,
                                           std::uint32_t) {
    return 0;
  }
  static std::int32_t GANTREL_STDCALL File(ITrafficInfo*, ObjectId, char*, std::uint32_t, std::int32_t*) {
    return 0;
  }
};

std::uint32_t g_key_events = 0;

void GANTREL_STDCALL CountKeyEvent(std::uint32_t, std::uint32_t) { ++g_key_events; }

TEST(GaugesAllocationTest, HandlersTicksAndFollowFramesAllocateNothing) {
  standin::Reset();
  CloseLink();
  QuietServer server;
  WindowHandle window = standin::CreateWindow(kServerWindowClass, QuietServer::Procedure, &server);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(OpenLink(0, &g_link_result, g_request_block, kRequestBlockSize));

  static const TrafficInfoOperations operations = [] {
    TrafficInfoOperations table{};
    table.GetObjectsInRadius = &FixedTraffic::Objects;
    table.GetNumber = &FixedTraffic::Number;
    table.GetString = &FixedTraffic::Text;
    table.GetTrafficFile = &FixedTraffic::File;
    return table;
  }();
  FixedTraffic traffic;
  traffic.operations = &operations;
  g_host.traffic = &traffic;
  for (std::uint32_t i = 0; i < kTrafficVariableCount; ++i) g_host.variable_ids[i] = i;
  PanelFunctionTable panels{};
  panels.SendKeyEvent = CountKeyEvent;
  ImportTable.panels.pointer = &panels;
  g_board_state = BoardState{};
  g_last_com_bcd = 0;
  g_key_events = 0;
  const std::uint32_t writes_before = server.writes;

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
  EXPECT_EQ(server.writes - writes_before, 1u + 1u + 3u * 19u);
  EXPECT_EQ(g_key_events, 2u + 1u + 1u + 1u);
  EXPECT_FALSE(g_board_state.refresh_pending);

  g_board_state = BoardState{};
  g_board.row_count = 0;
  g_host = HostHandles{};
  ImportTable.panels.pointer = nullptr;
  CloseLink();
  standin::DestroyWindow(window);
}

}  // namespace
}  // namespace gantrel
