// A redraw of the board gauge and a line pick allocate nothing, in any view, mode or
// page and with any live value. The traffic here is a fixed table that allocates
// nothing itself, so that every allocation counted would be the display's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "display/board_text.h"
#include "display_fixture.h"
#include "tests/support/allocation_counter.h"

namespace gantrel::testing {
namespace {

// Checks that drawing and line picks leave the heap untouched, by redrawing a full board under an
// allocation count. The fixture starts the module as the other display tests do, then points the
// host at a table of constant answers for 25 aircraft. The main test sweeps 6 values, 3 views, 4
// modes, 2 active airports and 3 pages, 432 passes in total. Its text elements, whose buffers come
// from the heap, are built before the count starts.
constexpr std::uint32_t kAircraftCount = 25;

struct FixedTraffic : ITrafficInfo {
  double value;  // every numeric variable of every aircraft

  static std::int32_t GANTREL_STDCALL Number(ITrafficInfo* self, ObjectId id, std::uint32_t, std::uint32_t,
                                             double* out, std::uint32_t) {
    if (id == 0 || id > kAircraftCount) return 0;
    *out = static_cast<FixedTraffic*>(self)->value;
    return 1;
  }
  static std::int32_t GANTREL_STDCALL Text(ITrafficInfo*, ObjectId id, std::uint32_t, char* out,
                                           std::uint32_t size, std::uint32_t) {
    if (id == 0 || id > kAircraftCount || size == 0) return 0;
    // snprintf cuts at size and ends the text within it: a 10-byte buffer gets "Boeing 73".
    std::snprintf(out, size, "%s", "Boeing 737-800 with a long model name that is cut");
    return 1;
  }
};

class DisplayAllocationTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    static const TrafficInfoOperations operations = [] {
      TrafficInfoOperations table{};
      table.GetNumber = &FixedTraffic::Number;
      table.GetString = &FixedTraffic::Text;
      return table;
    }();
    std::memset(&fixed_, 0, sizeof fixed_);
    fixed_.operations = &operations;
    // Replaces what the base SetUp connected, so it has to come after it; the base TearDown resets
    // g_host while fixed_ still exists.
    g_host.traffic = &fixed_;
    for (std::uint32_t i = 0; i < kTrafficVariableCount; ++i) g_host.variable_ids[i] = i;
    for (std::uint32_t i = 0; i < kAircraftCount; ++i)
      AddRow(MakeRow(kLondonNewYork, i + 1, 350, PhaseClimb));
    // Thirteen entries for a count of 12, because entry 0, which stands for all flights, is not
    // counted.
    for (std::int32_t i = 0; i <= 12; ++i)
      g_board.airports[i] = MakeListEntry("EGLL", "LHR", "London", "Heathrow");
    g_board.airport_count = 12;
    server_.StoreI16(0x240, 2004);
    server_.StoreI16(0x23E, 5);
  }

  FixedTraffic fixed_;
};

TEST_F(DisplayAllocationTest, TheCounterSeesNewAndMalloc) {
  AllocationWatch watch;
  // The volatile pointers keep the compiler from dropping an allocation whose block is never used,
  // which would lower the count of 2.
  void* volatile block = std::malloc(24);
  std::free(block);
  int* volatile number = new int(5);
  delete number;
  EXPECT_EQ(watch.allocations(), 2u);
}

TEST_F(DisplayAllocationTest, RedrawsAndLinePicksAllocateNothing) {
  const double values[] = {35000.0,
                           0.0,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max()};
  ElementUnderTest clock(19);
  ElementUnderTest range(13);
  ElementUnderTest title(43);
  ElementUnderTest header(62);
  ElementUnderTest lines[10] = {ElementUnderTest(62), ElementUnderTest(62), ElementUnderTest(62),
                                ElementUnderTest(62), ElementUnderTest(62), ElementUnderTest(62),
                                ElementUnderTest(62), ElementUnderTest(62), ElementUnderTest(62),
                                ElementUnderTest(62)};
  std::uint32_t texts_shown = 0;

  AllocationWatch watch;
  for (const double value : values) {
    fixed_.value = value;
    for (const View view : {ViewBoard, ViewAirportSelect, ViewFlightInfo}) {
      for (const BoardMode mode : {ModeArrivals, ModeDepartures, ModeEnRoute, ModeParked}) {
        for (const std::int32_t active : {-1, 1}) {
          for (std::uint32_t page = 1; page <= 3; ++page) {
            g_board_state.view = view;
            g_board_state.mode = mode;
            g_board.active_airport = active;
            g_board_state.page = page;
            if (view == ViewBoard) SelectLine(page, page);
            if (view == ViewFlightInfo) SelectLine(page, 1);
            // A pick can switch the view, so it is set again to draw the one under test.
            g_board_state.view = view;
            UpdateClockText(clock.get());
            UpdateRangePageText(range.get());
            UpdateTitleText(title.get());
            UpdateHeaderText(header.get());
            for (std::uint32_t line = 0; line < 10; ++line) kUpdateLineText[line](lines[line].get());
            for (ElementUnderTest& line : lines) texts_shown += line.get()->text[0] != '\0' ? 1 : 0;
          }
        }
      }
    }
  }
  // Read before the checks, since text() builds a std::string that could allocate.
  const std::size_t allocations = watch.allocations();

  EXPECT_EQ(allocations, 0u);
  EXPECT_GT(texts_shown, 0u);
  EXPECT_EQ(clock.text(), "Mon 00:00 GMT+0");
  EXPECT_EQ(g_board_state.selected_id, 24u);
}

}  // namespace
}  // namespace gantrel::testing
