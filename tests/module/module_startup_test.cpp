// Start-up and shut-down of the native module, reached only through its exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/traffic_variables.h"
#include "platform/host_platform.h"
#include "platform/standin_os.h"
#include "sim/gauge_elements.h"
#include "sim/module_host.h"
#include "sim/offset_server.h"
#include "sim/panel_host.h"
#include "sim/traffic_standin.h"

namespace gantrel {
namespace {

class ModuleStartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    standin::SetMessageBoxEcho(false);
    // Comes before the load, so registrations and lookups left by another test do not count in
    // this one.
    sim::PanelHost::Instance().Reset();
    server_.Attach();
    std::string error;
    ASSERT_TRUE(host_.Load(GANTREL_NATIVE_MODULE, &error)) << error;
  }

  // The client word at 0x330A is written once per opening, so the count tells how often the link
  // was opened.
  std::size_t ClientWordWrites() const {
    std::size_t count = 0;
    for (const auto& write : server_.writes()) count += write.offset == 0x330A;
    return count;
  }

  sim::OffsetServer server_;
  sim::TrafficStandIn traffic_;
  sim::ModuleHost host_;
};

TEST_F(ModuleStartUpTest, ExportsTheModuleRecordAndTheImportTable) {
  ModuleLinkage* linkage = host_.linkage();
  EXPECT_EQ(linkage->module_id, 0x13u);
  EXPECT_EQ(linkage->module_version, 0x900u);
  EXPECT_EQ(linkage->flags, 0u);
  EXPECT_EQ(linkage->module_status, 0u);
  EXPECT_EQ(host_.import_table()->panels.id, 0x0Fu);
  EXPECT_EQ(host_.import_table()->panels.pointer, sim::PanelHost::Instance().table());
  EXPECT_EQ(host_.import_table()->end.id, 0u);
  EXPECT_EQ(host_.import_table()->end.pointer, nullptr);
  ASSERT_NE(host_.FindGauge("Gantrel"), nullptr);
  EXPECT_EQ(host_.FindGauge("Gantrel")->header_version, 800u);
}

TEST_F(ModuleStartUpTest, ServiceFourStartsUpTwoDoesNothingTwelveShutsDown) {
  sim::PanelHost::Instance().Register("ITrafficInfo", traffic_.registered_callback());

  ASSERT_TRUE(host_.Service("Gantrel", 2));
  EXPECT_TRUE(traffic_.calls().empty());
  EXPECT_EQ(ClientWordWrites(), 0u);

  ASSERT_TRUE(host_.Service("Gantrel", 4));
  // The order is part of the check: the interface query, then the variables and after them the
  // units, both in the order of their name tables.
  std::vector<std::string> expected = {"QueryInterface ITrafficInfo"};
  for (const char* name : kTrafficVariableNames) expected.push_back(std::string("LookupVariable ") + name);
  for (const char* name : kTrafficUnitNames) expected.push_back(std::string("LookupUnits ") + name);
  EXPECT_EQ(traffic_.calls(), expected);
  EXPECT_EQ(ClientWordWrites(), 1u);
  EXPECT_EQ(standin::MessageBoxCount(), 0u);

  // While open, a second start-up finds the link open and does not exchange again.
  traffic_.ClearCalls();
  ASSERT_TRUE(host_.Service("Gantrel", 4));
  EXPECT_EQ(ClientWordWrites(), 1u);

  // After shut-down the link opens afresh.
  ASSERT_TRUE(host_.Service("Gantrel", 12));
  // A count of 2 shows that service 12 really closed the link; had it stayed open, this start-up
  // would have added no write.
  ASSERT_TRUE(host_.Service("Gantrel", 4));
  EXPECT_EQ(ClientWordWrites(), 2u);
}

// The missing interface is looked up once and reported once, and start-up still goes on to open
// the link, as the one client word shows.
TEST_F(ModuleStartUpTest, WithoutITrafficInfoTheFirstMessageBoxIsShown) {
  ASSERT_TRUE(host_.Service("Gantrel", 4));
  ASSERT_EQ(host_platform::MessageBoxCount(), 1u);
  char text[256];
  char caption[64];
  std::uint32_t flags = 0;
  ASSERT_TRUE(host_platform::MessageBoxAt(0, text, sizeof text, caption, sizeof caption, &flags));
  EXPECT_STREQ(text, "Error: Unable to find registered callback");
  EXPECT_STREQ(caption, "Error");
  EXPECT_EQ(flags, 0x10u);
  EXPECT_EQ(sim::PanelHost::Instance().lookups(), std::vector<std::string>{"ITrafficInfo"});
  EXPECT_TRUE(traffic_.calls().empty());
  EXPECT_EQ(ClientWordWrites(), 1u);
}

TEST_F(ModuleStartUpTest, GenericRoutinesPassTheFirstGaugesFirstElement) {
  GaugeHeader* first = host_.linkage()->gauge_table[0];
  ASSERT_NE(first, nullptr);
  // The gauge table ends with a null entry. The expected element stays that of the first gauge in
  // every round, even when another gauge's routine is called.
  for (GaugeHeader* const* gauge = host_.linkage()->gauge_table; *gauge; ++gauge) {
    SCOPED_TRACE((*gauge)->name);
    // Cleared per gauge, so the seven calls below belong to this one alone.
    sim::PanelHost::Instance().ClearElementListCalls();
    (*gauge)->query();
    (*gauge)->install(nullptr);
    (*gauge)->initialize();
    (*gauge)->update();
    (*gauge)->generate(0);
    (*gauge)->draw();
    (*gauge)->kill();
    const auto& calls = sim::PanelHost::Instance().element_list_calls();
    const char* order[] = {"query", "install", "initialize", "update", "generate", "draw", "kill"};
    ASSERT_EQ(calls.size(), 7u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].operation, order[i]);
      EXPECT_EQ(calls[i].element, first->element_list[0]);
    }
  }
}

// A timer left running when the module goes would tick into code that is no longer
// loaded. The simulator calls the deinit routine of Linkage before it unloads a module;
// a module file unloaded without it stops its timer as it goes.
TEST_F(ModuleStartUpTest, TheRefreshTimerStopsBeforeTheModuleGoes) {
  // The same point serves the click through the host and the search in the mouse table, so it must
  // lie inside an area of the first gauge.
  constexpr PixelPoint kOnPowerButton = {5, 5};
  ASSERT_EQ(host_.Click("PowerButton", kOnPowerButton), sim::ClickOutcome::Handled);
  ASSERT_EQ(host_platform::TimerCount(), 1u);
  std::string fault;
  EXPECT_TRUE(host_.Unload(&fault)) << fault;
  EXPECT_EQ(host_platform::TimerCount(), 0u);

  // Loaded again by hand, switched on through its mouse table and let go of without the
  // deinit routine.
  char error[256] = {};
  // Loading past the module host means nobody calls the deinit routine, which leaves stopping the
  // timer to the unloading itself.
  host_platform::LoadedModule* module = host_platform::LoadModule(GANTREL_NATIVE_MODULE, error, sizeof error);
  ASSERT_NE(module, nullptr) << error;
  auto* linkage = static_cast<ModuleLinkage*>(host_platform::FindModuleExport(module, kLinkageExport));
  ASSERT_NE(linkage, nullptr);
  const MouseRecord* area = sim::FindMouseArea(linkage->gauge_table[0]->mouse_table, kOnPowerButton);
  ASSERT_NE(area, nullptr);
  // The handler takes a pointer to a point it may change, so it gets a copy of the constant.
  PixelPoint point = kOnPowerButton;
  area->handler(&point, kMouseLeftSingle);
  // Without a running timer at this point, the zero after the unload would prove nothing.
  ASSERT_EQ(host_platform::TimerCount(), 1u);
  host_platform::UnloadModule(module);
  EXPECT_EQ(host_platform::TimerCount(), 0u);
}

}  // namespace
}  // namespace gantrel
