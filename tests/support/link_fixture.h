// A test fixture with the stand-in offset server attached and the module's link to it
// open, as after start-up.
#pragma once

#include <gtest/gtest.h>

#include "host/offset_link.h"
#include "platform/standin_os.h"
#include "sim/offset_server.h"

namespace gantrel::testing {

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseLink();
    standin::Reset();
    ASSERT_TRUE(server_.Attach());
    ASSERT_TRUE(OpenLink(0, &g_link_result, g_request_block, kRequestBlockSize));
    server_.ClearWrites();
  }
  void TearDown() override {
    CloseLink();
    server_.Detach();
  }

  // The simulator clock: date, UTC time and UTC minus local time in minutes.
  void SetClock(std::int16_t year, std::int16_t day, std::uint8_t hour, std::uint8_t minute,
                std::int16_t utc_minus_local_minutes = 0) {
    server_.StoreI16(0x240, year);
    server_.StoreI16(0x23E, day);
    server_.StoreU8(0x23B, hour);
    server_.StoreU8(0x23C, minute);
    server_.StoreI16(0x246, utc_minus_local_minutes);
  }

  sim::OffsetServer server_;
};

}  // namespace gantrel::testing
