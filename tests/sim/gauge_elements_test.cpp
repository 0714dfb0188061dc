// Mouse tables read by the host: parent boxes, areas that take no single left click,
// and tables without their end record.
#include "sim/gauge_elements.h"

#include <gtest/gtest.h>

namespace gantrel {
namespace {

MouseRecord Parent(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  return {MouseParent, x, y, w, h, kCursorNone, 0, 0, 0, nullptr};
}
MouseRecord Child(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t flags,
                  std::uint32_t event_id) {
  return {MouseChild, x, y, w, h, kCursorHand, 0, flags, event_id, nullptr};
}
MouseRecord Record(MouseRecordKind kind) { return {kind, 0, 0, 0, 0, 0, 0, 0, 0, nullptr}; }

TEST(GaugeElementsTest, AClickLandsOnTheFirstChildInsideItsParentThatTakesALeftClick) {
  const MouseRecord table[] = {
      Parent(0, 0, 0, 0),
      Child(0, 0, 10, 10, 0x1, 1),  // another mouse button only
      Child(0, 0, 10, 10, kMouseLeftSingle, 2),
      Child(5, 5, 10, 10, kMouseLeftSingle | 0x1, 3),
      Record(MouseEndOfParent),
      Parent(100, 0, 20, 20),
      Child(90, 0, 40, 40, kMouseLeftSingle, 4),  // larger than its parent
      Record(MouseEndOfParent),
      Child(200, 0, 10, 10, kMouseLeftSingle, 5),  // outside any parent
      Record(MouseEndOfList),
      Child(300, 0, 10, 10, kMouseLeftSingle, 6),  // past the end
  };
  const struct {
    std::int32_t x, y;
    std::uint32_t area;  // event id of the area, 0 for none
  } cases[] = {
      {0, 0, 2},   {9, 9, 2},    {10, 10, 3}, {14, 14, 3},  {15, 15, 0}, {95, 5, 0},
      {100, 5, 4}, {119, 19, 4}, {120, 5, 0}, {100, 25, 0}, {205, 5, 0}, {305, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const MouseRecord* area = sim::FindMouseArea(table, {c.x, c.y});
    EXPECT_EQ(area ? area->event_id : 0u, c.area);
  }
  EXPECT_EQ(sim::FindMouseArea(nullptr, {0, 0}), nullptr);
}

TEST(GaugeElementsTest, ATableWithoutItsEndIsReadNoFurtherThanTheLimit) {
  std::vector<MouseRecord> table(sim::kMaxMouseRecords + 2, Child(0, 0, 1, 1, kMouseLeftSingle, 0));
  table[0] = Parent(0, 0, 0, 0);
  table[sim::kMaxMouseRecords + 1] = Child(50, 50, 10, 10, kMouseLeftSingle, 9);
  EXPECT_EQ(sim::FindMouseArea(table.data(), {55, 55}), nullptr);
}

}  // namespace
}  // namespace gantrel
