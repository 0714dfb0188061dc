#include "host/host_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/offset_link.h"
#include "platform/standin_os.h"
#include "sim/offset_server.h"
#include "sim/panel_host.h"
#include "sim/traffic_standin.h"

namespace gantrel {
namespace {

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseLink();
    standin::Reset();
    standin::SetMessageBoxEcho(false);
    sim::PanelHost::Instance().Reset();
    ImportTable.panels.pointer = sim::PanelHost::Instance().table();
    server_.Attach();
  }
  void TearDown() override {
    CloseLink();
    ImportTable.panels.pointer = nullptr;
    g_host = HostHandles{};
  }

  sim::OffsetServer server_;
  sim::TrafficStandIn traffic_;
};

// The folder is the path up to its last backslash. A path without one is kept whole and gets a
// backslash added, so "sim.exe" gives "sim.exe\".
TEST_F(StartUpTest, SimFolderIsTheExecutablesFolderWithOneBackslash) {
  const struct {
    const char* executable;
    const char* folder;
  } cases[] = {
      {"D:\\Games\\Sim\\sim.exe", "D:\\Games\\Sim\\"},
      {"sim.exe", "sim.exe\\"},
      {"C:\\fs9.exe", "C:\\"},
  };
  sim::PanelHost::Instance().Register("ITrafficInfo", traffic_.registered_callback());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.executable);
    // The previous round's StartUp left the link open, so each round closes it to begin from the
    // same state.
    CloseLink();
    standin::SetExecutablePath(c.executable);
    StartUp();
    EXPECT_STREQ(g_host.sim_folder, c.folder);
  }
}

TEST_F(StartUpTest, LooksUpEveryVariableThenEveryUnitInOrderAndOpensTheLink) {
  sim::PanelHost::Instance().Register("ITrafficInfo", traffic_.registered_callback());
  StartUp();
  // The order matters as much as the names: the interface is queried once, then come all variables
  // in table order, then all units.
  std::vector<std::string> expected = {"QueryInterface ITrafficInfo"};
  for (const char* name : kTrafficVariableNames) expected.push_back(std::string("LookupVariable ") + name);
  for (const char* name : kTrafficUnitNames) expected.push_back(std::string("LookupUnits ") + name);
  EXPECT_EQ(traffic_.calls(), expected);
  EXPECT_EQ(g_host.traffic, traffic_.traffic_interface());
  EXPECT_EQ(g_host.variable_ids[VariableComActiveFrequency], traffic_.VariableIdFor("COM ACTIVE FREQUENCY"));
  EXPECT_EQ(g_host.unit_ids[UnitsNumber], traffic_.UnitIdFor("NUMBER"));
  EXPECT_TRUE(LinkIsOpen());
  EXPECT_EQ(standin::MessageBoxCount(), 0u);
  EXPECT_EQ(sim::PanelHost::Instance().lookups(), std::vector<std::string>{"ITrafficInfo"});
}

// The two cases fail at different points: in the first no object is registered, in the second an
// object is found but returns null for the interface. Each has its own message.
TEST_F(StartUpTest, WithoutTheInterfaceShowsTheMessageAndStaysInert) {
  const struct {
    const char* name;
    bool registered;
    const char* text;
  } cases[] = {
      {"nothing registered", false, "Error: Unable to find registered callback"},
      {"interface refused", true, "Error: Unable to query interface ITrafficInfo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseLink();
    standin::ClearMessageBoxes();
    sim::PanelHost::Instance().Reset();
    sim::TrafficStandIn refusing;
    // A registered object that does not hand out ITrafficInfo under that name.
    struct Refusing : RegisteredCallback {
    } refusing_object;
    // The last entry answers a query for any name with null. The lambda captures nothing, so it
    // converts to the plain function pointer the table holds.
    static const RegisteredCallbackOperations refuse = {
        {nullptr, nullptr}, [](RegisteredCallback*, const char*) -> void* { return nullptr; }};
    refusing_object.operations = &refuse;
    if (c.registered) sim::PanelHost::Instance().Register("ITrafficInfo", &refusing_object);
    StartUp();
    ASSERT_EQ(standin::MessageBoxCount(), 1u);
    EXPECT_STREQ(standin::MessageBoxAt(0)->text, c.text);
    EXPECT_STREQ(standin::MessageBoxAt(0)->caption, "Error");
    EXPECT_EQ(standin::MessageBoxAt(0)->flags, 0x10u);
    EXPECT_EQ(g_host.traffic, nullptr);
    // The offset link does not depend on the traffic interface and opens even when that is
    // missing.
    EXPECT_TRUE(LinkIsOpen());
  }
}

TEST_F(StartUpTest, ServiceCodesOtherThanFourAndTwelveChangeNothing) {
  sim::PanelHost::Instance().Register("ITrafficInfo", traffic_.registered_callback());
  // Both neighbours of 4 and of 12 are in the list, as is a negative code. Neither a traffic call
  // nor an open link may result from any of them.
  for (std::int32_t code : {0, 1, 2, 3, 5, 10, 11, 13, 17, -1}) {
    SCOPED_TRACE(code);
    BoardGaugeCallback(nullptr, code, 0);
    EXPECT_TRUE(traffic_.calls().empty());
    EXPECT_FALSE(LinkIsOpen());
  }
  BoardGaugeCallback(nullptr, 4, 0);
  EXPECT_TRUE(LinkIsOpen());
  // With the link now open, code 2 must leave it so; the loop above could only show that it does
  // not open one.
  BoardGaugeCallback(nullptr, 2, 0);
  EXPECT_TRUE(LinkIsOpen());
  BoardGaugeCallback(nullptr, 12, 0);
  EXPECT_FALSE(LinkIsOpen());
}

}  // namespace
}  // namespace gantrel
