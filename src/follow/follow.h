// Follow mode and radio tuning: on every drawn frame of the follow gauge the user's
// aircraft takes the selected AI aircraft's position and attitude through the offset
// server, and its COM radio that aircraft's frequency.
#pragma once

#include <cstdint>

#include "host/gauge_interface.h"

namespace gantrel {

// The follow gauge's callback: service code 10 tunes the radio and then follows; 17
// sends key event 0x10173; every other code is ignored.
void GANTREL_STDCALL FollowGaugeCallback(GaugeHeader* gauge, std::int32_t service_code,
                                         std::uint32_t extra);

// The digits of value in from_base written as digits in to_base: (2345, 10, 16) gives 0x2345.
// A from_base below 2 has no digits to rewrite and gives value unchanged.
std::uint32_t RebaseDigits(std::uint32_t value, std::uint32_t from_base, std::uint32_t to_base);

// The last frequency sent with the radio key event, four BCD digits; 0 at load.
extern std::uint32_t g_last_com_bcd;

// One frame's radio tuning and follow step, as service code 10 runs them.
void RunFollowFrame();

}  // namespace gantrel
