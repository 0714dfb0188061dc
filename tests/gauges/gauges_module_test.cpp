// The gauge set of the native module, read only through its exports as the simulator
// reads it: the layout of every gauge, and lamps and key events answering the handlers
// that the mouse tables name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/standin_os.h"
#include "sim/module_host.h"
#include "sim/offset_server.h"
#include "sim/panel_host.h"
#include "tests/gauges/gauge_layout.h"
#include "tests/support/temp_folder.h"

namespace gantrel {
namespace {

class GaugesModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    standin::SetMessageBoxEcho(false);
    sim::PanelHost::Instance().Reset();
    // The simulator folder lies in a folder of our own, where the module finds no files.
    standin::MapFolder("C:\\Sim", sim_folder_.path().c_str());
    server_.Attach();
    std::string error;
    ASSERT_TRUE(host_.Load(GANTREL_NATIVE_MODULE, &error)) << error;
  }

  GaugeHeader* Gauge(const char* name) {
    GaugeHeader* gauge = host_.FindGauge(name);
    EXPECT_NE(gauge, nullptr) << name;
    return gauge;
  }

  // The handler of the n-th child area of a gauge's mouse table.
  void Press(const char* gauge_name, int area) {
    GaugeHeader* gauge = Gauge(gauge_name);
    ASSERT_TRUE(gauge && gauge->mouse_table);
    const MouseRecord& record = gauge->mouse_table[1 + area];
    ASSERT_EQ(record.kind, MouseChild);
    PixelPoint point = {record.x, record.y};
    EXPECT_EQ(record.handler(&point, record.mouse_flags), 1);
  }

  double Lamp(const char* gauge_name) {
    GaugeHeader* gauge = Gauge(gauge_name);
    if (!gauge) return -1.0;
    for (ElementHeader** child = gauge->element_list[0]->children; *child; ++child) {
      if ((*child)->kind != ElementIcon) continue;
      auto* icon = reinterpret_cast<IconElement*>(*child);
      return icon->callback(icon);
    }
    ADD_FAILURE() << gauge_name << " has no icon";
    return -1.0;
  }

  std::vector<std::string> Lamps() {
    char text[80];
    std::snprintf(text, sizeof text, "power %g mode %g follow %g title %g", Lamp("PowerButton"),
                  Lamp("BoardButtons"), Lamp("FollowButton"), Lamp("Gantrel"));
    return {text};
  }

  std::vector<std::string> KeyEvents() {
    std::vector<std::string> events;
    char text[40];
    for (const sim::KeyEvent& event : sim::PanelHost::Instance().key_events()) {
      std::snprintf(text, sizeof text, "0x%X 0x%X", event.id, event.value);
      events.push_back(text);
    }
    sim::PanelHost::Instance().ClearKeyEvents();
    return events;
  }

  testing::TempFolder sim_folder_;
  sim::OffsetServer server_;
  sim::ModuleHost host_;
};

TEST_F(GaugesModuleTest, TheExportedGaugesHaveTheDesignedLayout) {
  std::vector<std::string> actual;
  for (GaugeHeader* const* gauge = host_.linkage()->gauge_table; *gauge; ++gauge) {
    const std::vector<std::string> lines = testing::DescribeGauge(**gauge, testing::PresenceOf);
    actual.insert(actual.end(), lines.begin(), lines.end());
  }
  const std::vector<std::string> expected = testing::WithoutNames(testing::ExpectedLayout());
  EXPECT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "line " << i;
  }
}

TEST_F(GaugesModuleTest, TheMouseTablesDriveTheLampsKeyEventsAndTimer) {
  const struct {
    const char* name;
    const char* gauge;
    int area;
    const char* lamps;
    std::vector<std::string> keys;
    std::size_t timers;
  } steps[] = {
      {"mode button while the power is off", "BoardButtons", 2, "power 0 mode 0 follow 0 title 0", {}, 0},
      {"follow button while the power is off", "FollowButton", 0, "power 0 mode 0 follow 0 title 0", {}, 0},
      {"power on", "PowerButton", 0, "power 1 mode 2 follow 1 title 2", {"0x10208 0x0", "0x10173 0x0"}, 1},
      {"en route", "BoardButtons", 2, "power 1 mode 3 follow 1 title 3", {}, 1},
      {"parked", "BoardButtons", 3, "power 1 mode 4 follow 1 title 4", {}, 1},
      {"arrivals", "BoardButtons", 0, "power 1 mode 1 follow 1 title 1", {}, 1},
      {"follow", "FollowButton", 0, "power 1 mode 1 follow 2 title 1", {}, 1},
      {"radio tuning", "FollowButton", 0, "power 1 mode 1 follow 3 title 1", {}, 1},
      {"power off with both flags set",
       "PowerButton",
       0,
       "power 0 mode 0 follow 0 title 0",
       {"0x10209 0x0"},
       0},
      {"power on again",
       "PowerButton",
       0,
       "power 1 mode 1 follow 3 title 1",
       {"0x10208 0x0", "0x10173 0x0"},
       1},
      {"third follow press", "FollowButton", 0, "power 1 mode 1 follow 1 title 1", {}, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    Press(step.gauge, step.area);
    EXPECT_EQ(Lamps(), std::vector<std::string>{step.lamps});
    EXPECT_EQ(KeyEvents(), step.keys);
    EXPECT_EQ(standin::ListTimers(nullptr, 0), step.timers);
  }
}

TEST_F(GaugesModuleTest, TheFollowGaugeAnswersServiceSeventeenWithItsKeyEvent) {
  ASSERT_TRUE(host_.Service("FollowFunction", 17));
  EXPECT_EQ(KeyEvents(), std::vector<std::string>{"0x10173 0x0"});
  ASSERT_TRUE(host_.Service("FollowFunction", 10));
  ASSERT_TRUE(host_.Service("FollowFunction", 4));
  EXPECT_EQ(KeyEvents(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gantrel
