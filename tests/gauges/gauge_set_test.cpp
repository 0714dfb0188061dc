// The gauge set as the module hands it to the simulator: Linkage's gauge table, every
// header, element and mouse record with the callback or handler it names, the text
// buffers, and the lamp pictures chosen from the board state.
#include "gauges/gauge_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board/board.h"
#include "display/board_text.h"
#include "follow/follow.h"
#include "gauges/controls.h"
#include "gauges/lamps.h"
#include "host/gauge_routines.h"
#include "host/host_services.h"
#include "tests/gauges/gauge_layout.h"

namespace gantrel {
namespace {

using testing::FunctionAddress;

// Turns an address into the name used in the expected transcript. This works because the test is
// linked with the functions themselves. An address that is not in the map gives "unknown", which
// then fails the comparison of that line.
std::string NameOf(const void* function) {
  static const std::map<const void*, std::string> names = [] {
    std::map<const void*, std::string> m = {
        {FunctionAddress(GaugeQuery), "GaugeQuery"},
        {FunctionAddress(GaugeInstall), "GaugeInstall"},
        {FunctionAddress(GaugeInitialize), "GaugeInitialize"},
        {FunctionAddress(GaugeUpdate), "GaugeUpdate"},
        {FunctionAddress(GaugeGenerate), "GaugeGenerate"},
        {FunctionAddress(GaugeDraw), "GaugeDraw"},
        {FunctionAddress(GaugeKill), "GaugeKill"},
        {FunctionAddress(BoardGaugeCallback), "BoardGaugeCallback"},
        {FunctionAddress(FollowGaugeCallback), "FollowGaugeCallback"},
        {FunctionAddress(PowerLampValue), "PowerLampValue"},
        {FunctionAddress(ModeLampValue), "ModeLampValue"},
        {FunctionAddress(FollowLampValue), "FollowLampValue"},
        {FunctionAddress(ModeTitleValue), "ModeTitleValue"},
        {FunctionAddress(UpdateClockTextAfterWork), "UpdateClockTextAfterWork"},
        {FunctionAddress(UpdateRangePageText), "UpdateRangePageText"},
        {FunctionAddress(UpdateTitleText), "UpdateTitleText"},
        {FunctionAddress(UpdateHeaderText), "UpdateHeaderText"},
        {FunctionAddress(OnPowerButton), "OnPowerButton"},
        {FunctionAddress(OnRangeUp), "OnRangeUp"},
        {FunctionAddress(OnRangeDown), "OnRangeDown"},
        {FunctionAddress(OnFollowButton), "OnFollowButton"},
        {FunctionAddress(OnTitleLine), "OnTitleLine"},
        {FunctionAddress(OnPageUp), "OnPageUp"},
        {FunctionAddress(OnPageDown), "OnPageDown"},
    };
    // The ten line callbacks are separate functions, so they are gathered in an array to be
    // numbered in the same loop as the two handler tables.
    const TextValueCallback lines[] = {UpdateLine0Text, UpdateLine1Text, UpdateLine2Text, UpdateLine3Text,
                                       UpdateLine4Text, UpdateLine5Text, UpdateLine6Text, UpdateLine7Text,
                                       UpdateLine8Text, UpdateLine9Text};
    for (int k = 0; k < 10; ++k) {
      m[FunctionAddress(lines[k])] = "UpdateLineText " + std::to_string(k);
      m[FunctionAddress(kLineAreaHandlers[k])] = "OnLineArea " + std::to_string(k);
      m[FunctionAddress(kArrowAreaHandlers[k])] = "OnArrowArea " + std::to_string(k);
    }
    // Modes count from 1 but the handler table from 0, so kModeButtonHandlers[0] is named
    // "OnModeButton 1".
    for (int mode = 1; mode <= 4; ++mode) {
      m[FunctionAddress(kModeButtonHandlers[mode - 1])] = "OnModeButton " + std::to_string(mode);
    }
    return m;
  }();
  // Null is answered before the lookup, so that a missing function reads "{none}" and not
  // "{unknown}".
  if (!function) return "none";
  const auto found = names.find(function);
  return found == names.end() ? "unknown" : found->second;
}

// Collects the entries before the first null. The range-based loop also ends at the table's own
// bound, so a table without a null entry is not overrun.
std::vector<GaugeHeader*> LinkageGauges() {
  std::vector<GaugeHeader*> gauges;
  for (GaugeHeader* gauge : Linkage.gauge_table) {
    if (!gauge) break;
    gauges.push_back(gauge);
  }
  return gauges;
}

// Searches only the direct children of the gauge's first element and passes over other kinds. The
// gauge must have an element list whose first element has a null-terminated child list. Null means
// that no icon was found, which the caller has to check.
IconElement* FirstIcon(const GaugeHeader& gauge) {
  for (ElementHeader** child = gauge.element_list[0]->children; *child; ++child) {
    if ((*child)->kind == ElementIcon) return reinterpret_cast<IconElement*>(*child);
  }
  return nullptr;
}

TEST(GaugeSetTest, LinkageListsTheSevenGaugesInOrderThenANullEntry) {
  const std::vector<GaugeHeader*> expected = {
      &g_power_button_gauge, &g_board_buttons_gauge,   &g_range_buttons_gauge,   &g_follow_button_gauge,
      &g_gantrel_gauge,      &g_up_down_buttons_gauge, &g_follow_function_gauge,
  };
  EXPECT_EQ(LinkageGauges(), expected);
  // The comparison above would also hold for a table that simply ended after the last gauge, so
  // the closing null is checked on its own.
  EXPECT_EQ(Linkage.gauge_table[kGaugeCount], nullptr);
}

TEST(GaugeSetTest, EveryHeaderElementAndMouseRecordIsAsDesigned) {
  std::vector<std::string> actual;
  for (GaugeHeader* gauge : LinkageGauges()) {
    const std::vector<std::string> lines = testing::DescribeGauge(*gauge, NameOf);
    actual.insert(actual.end(), lines.begin(), lines.end());
  }
  const std::vector<std::string> expected = testing::ExpectedLayout();
  // A different count does not end the test: the lines both sides have are still compared. After a
  // missing or extra line all later ones are shifted, so the first reported index is the one to
  // look at.
  EXPECT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "line " << i;
  }
}

TEST(GaugeSetTest, EachTextHasItsOwnBufferOfItsCharactersAndATerminator) {
  // A half-open span of bytes: end points one past the terminator, so a text of 10 characters
  // takes 11 bytes.
  struct Range {
    const char* begin;
    const char* end;
  };
  std::vector<Range> buffers;
  for (ElementHeader** child = g_gantrel_gauge.element_list[0]->children; *child; ++child) {
    if ((*child)->kind != ElementText) continue;
    const auto* text = reinterpret_cast<const TextElement*>(*child);
    // Must stop the test here, because the next line does arithmetic on the pointer.
    ASSERT_NE(text->text, nullptr);
    buffers.push_back({text->text, text->text + text->characters + 1});
  }
  // Fixes how many texts were found. Without it, a loop that skipped every child would leave
  // nothing to compare and the test would pass.
  ASSERT_EQ(buffers.size(), 14u);
  for (std::size_t i = 0; i < buffers.size(); ++i) {
    // Starting at i + 1 visits each pair once and never compares a buffer with itself, which makes
    // 91 pairs for 14 texts.
    for (std::size_t j = i + 1; j < buffers.size(); ++j) {
      SCOPED_TRACE("texts " + std::to_string(i) + " and " + std::to_string(j));
      // Two spans are apart when one ends at or before the start of the other, so buffers that
      // touch are accepted.
      EXPECT_TRUE(buffers[i].end <= buffers[j].begin || buffers[j].end <= buffers[i].begin);
    }
  }
}

TEST(GaugeSetTest, LampsAndTheModeTitleFollowTheBoardState) {
  // Each row holds a board state and the four values the icons must return for it. With the power
  // off all four are 0, whatever mode and flags are stored. With it on, the mode lamps and the
  // title give the mode's number, and the follow lamp gives 1 when not following, 2 when following
  // and 3 when following with radio tuning.
  const struct {
    const char* name;
    bool power;
    BoardMode mode;
    bool follow, radio_tuning;
    double power_lamp, mode_lamps, follow_lamp, mode_title;
  } cases[] = {
      {"power off with mode and follow flags stored", false, ModeEnRoute, true, true, 0, 0, 0, 0},
      {"power off with follow alone", false, ModeArrivals, true, false, 0, 0, 0, 0},
      {"power on in mode 3", true, ModeEnRoute, false, false, 1, 3, 1, 3},
      {"following without radio tuning", true, ModeArrivals, true, false, 1, 1, 2, 1},
      {"following with radio tuning", true, ModeParked, true, true, 1, 4, 3, 4},
      {"departures", true, ModeDepartures, false, false, 1, 2, 1, 2},
  };
  IconElement* power_lamp = FirstIcon(g_power_button_gauge);
  IconElement* mode_lamps = FirstIcon(g_board_buttons_gauge);
  IconElement* follow_lamp = FirstIcon(g_follow_button_gauge);
  IconElement* mode_title = FirstIcon(g_gantrel_gauge);
  // The callbacks below are reached through these pointers, so a gauge without an icon has to end
  // the test here.
  ASSERT_TRUE(power_lamp && mode_lamps && follow_lamp && mode_title);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from a fresh state keeps the fields of one case from leaking into the next.
    g_board_state = BoardState{};
    g_board_state.power = c.power;
    g_board_state.mode = c.mode;
    g_board_state.follow = c.follow;
    g_board_state.radio_tuning = c.radio_tuning;
    // The icon is passed to its own callback. The results are small whole numbers, which a double
    // holds exactly, so plain equality is enough.
    EXPECT_EQ(power_lamp->callback(power_lamp), c.power_lamp);
    EXPECT_EQ(mode_lamps->callback(mode_lamps), c.mode_lamps);
    EXPECT_EQ(follow_lamp->callback(follow_lamp), c.follow_lamp);
    EXPECT_EQ(mode_title->callback(mode_title), c.mode_title);
  }
  // The board state is a global that other tests in the same program share, so it is left at its
  // defaults.
  g_board_state = BoardState{};
}

}  // namespace
}  // namespace gantrel
