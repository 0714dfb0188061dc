// The lines of key events and offset writes.
#include "sim/event_log.h"

#include <gtest/gtest.h>

#include <string>

namespace gantrel {
namespace {

TEST(EventLogTest, KeyEventsAndWritesPrintInTheirForms) {
  // Values 0 and 7 print without a prefix, while the two on key 0x100AB print as four hex digits,
  // so 0x810 gains a leading zero. Offset bytes print in the order given, so 0x45, 0x23 gives
  // 4523, and an empty list ends the line at the size 0.
  const struct {
    std::string line;
    const char* expected;
  } cases[] = {
      {sim::FormatKeyEvent(0x10208, 0), "key 0x10208 0"},
      {sim::FormatKeyEvent(0x10173, 7), "key 0x10173 7"},
      {sim::FormatKeyEvent(0x100AB, 0x2345), "key 0x100AB 0x2345"},
      {sim::FormatKeyEvent(0x100AB, 0x810), "key 0x100AB 0x0810"},
      {sim::FormatOffsetWrite(0x830, {0, 0, 0, 0}), "write 0x0830 4 00000000"},
      {sim::FormatOffsetWrite(0x34E, {0x45, 0x23}), "write 0x034E 2 4523"},
      {sim::FormatOffsetWrite(0x3090, {0, 0, 0, 0, 0, 0, 0x24, 0xC0}), "write 0x3090 8 00000000000024C0"},
      {sim::FormatOffsetWrite(0xFFFF, {0xAB}), "write 0xFFFF 1 AB"},
      {sim::FormatOffsetWrite(0x830, {}), "write 0x0830 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.line, c.expected);
  }
}

}  // namespace
}  // namespace gantrel
