// The browser display of the native module, reached only through its exports as the
// simulator reaches it: the board gauge's start-up opens it as Gantrel.ini says and
// writes Gantrel.log, its server's own thread answers a real client on the loopback
// address, and the gauge's shut-down, Linkage's deinit routine and the unload each leave
// no socket, no thread and no timer behind. A port that cannot be had costs no message
// box, no thread and no timer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/gauge_interface.h"
#include "host/panel_interface.h"
#include "platform/host_platform.h"
#include "platform/standin_os.h"
#include "sim/module_host.h"
#include "sim/panel_host.h"
#include "sim/traffic_standin.h"
#include "tests/support/loopback_port.h"
#include "tests/support/temp_folder.h"

namespace gantrel {
namespace {

constexpr char kWindowsFolder[] = "C:\\FS9\\";
constexpr std::uint64_t kPollStepMs = 20;
constexpr std::uint64_t kIdlePollMs = 1000;

// A connection of the test's own; -1 when the port refuses it.
int Connect(std::uint16_t port) {
  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(client, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
    ::close(client);
    return -1;
  }
  return client;
}

// A port nobody listens on now: one the system gave and took back.
std::uint16_t FreePort() {
  std::uint16_t port = 0;
  const int probe = testing::ListenOnLoopback(&port);
  if (probe >= 0) ::close(probe);
  return port;
}

class WebDisplayModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    standin::SetMessageBoxEcho(false);
    host_platform::EnableNetwork(true);
    sim::PanelHost::Instance().Reset();
    sim::PanelHost::Instance().Register("ITrafficInfo", traffic_.registered_callback());
    ASSERT_TRUE(host_platform::SetSimulatorFolder(kWindowsFolder, folder_.path().c_str(), "fs9.exe"));
    folder_.Write("Gauges/Gantrel.ini", "[web]\r\nport=0\r\n");
    std::string error;
    ASSERT_TRUE(host_.Load(GANTREL_NATIVE_MODULE, &error)) << error;
  }
  void TearDown() override {
    host_.Unload();
    host_platform::EnableNetwork(false);
    standin::Reset();
  }

  std::string Log() const { return testing::ReadFileBytes(folder_.path() + "/Gauges/Gantrel.log"); }

  // The port Gantrel.log names; 0 when it names none.
  std::uint16_t LoggedPort() const {
    const std::string log = Log();
    const std::string start = "http://127.0.0.1:";
    const std::size_t at = log.find(start);
    return at == std::string::npos ? 0
                                   : static_cast<std::uint16_t>(std::stoul(log.substr(at + start.size())));
  }

  // What the module answers the request, its timer (which hands it the boards) driven by
  // the host's clock.
  std::string Ask(std::uint16_t port, const std::string& request) {
    const int client = Connect(port);
    if (client < 0) return "refused";
    ::send(client, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    for (int i = 0; i < 300; ++i) {
      host_platform::AdvanceTimerClock(kPollStepMs);
      const ssize_t got = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) answer.append(buffer, static_cast<std::size_t>(got));
      if (got == 0 || answer.find("\r\n\r\n") != std::string::npos) break;
      usleep(1000);
    }
    ::close(client);
    return answer;
  }

  testing::TempFolder folder_;
  sim::TrafficStandIn traffic_;
  sim::ModuleHost host_;
};

TEST_F(WebDisplayModuleTest, StartsWithTheBoardGaugeAndAnswersOnItsOwnThread) {
  ASSERT_TRUE(host_.Service("Gantrel", 4));
  const std::uint16_t port = LoggedPort();
  ASSERT_NE(port, 0) << Log();
  EXPECT_EQ(Log(),
            "The flight display in a browser is at http://127.0.0.1:" + std::to_string(port) + "/\r\n");
  EXPECT_EQ(host_platform::TimerCount(), 1u);
  EXPECT_EQ(standin::ServiceCount(), 1u);
  const std::string answer = Ask(port, "GET /display.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\nContent-Type: text/css; charset=utf-8\r\n", 0), 0u) << answer;
  // The board comes from the board's work through the timer.
  const std::string board = Ask(port, "GET /board.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(board.rfind("HTTP/1.1 200 OK\r\nContent-Type: application/json", 0), 0u) << board;

  // A second start-up (the gauge on a second panel) leaves the display as it is.
  ASSERT_TRUE(host_.Service("Gantrel", 4));
  EXPECT_EQ(LoggedPort(), port);
  EXPECT_EQ(host_platform::TimerCount(), 1u);
  EXPECT_EQ(standin::ServiceCount(), 1u);
}

enum StopWay { StopByShutDown, StopByDeinit, StopByUnloadAlone };

struct StopCase {
  const char* name;
  StopWay way;
};

TEST_F(WebDisplayModuleTest, EveryWayTheModuleGoesClosesItsPortAndStopsItsTimer) {
  const StopCase cases[] = {
      {"the gauge's shut-down", StopByShutDown},
      {"Linkage's deinit routine", StopByDeinit},
      {"the unload of the module file without the deinit routine", StopByUnloadAlone},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    host_.Unload();
    // Loaded by hand, so that it can go without its deinit routine.
    char error[256] = {};
    host_platform::LoadedModule* module =
        host_platform::LoadModule(GANTREL_NATIVE_MODULE, error, sizeof error);
    ASSERT_NE(module, nullptr) << error;
    auto* linkage = static_cast<ModuleLinkage*>(host_platform::FindModuleExport(module, kLinkageExport));
    ASSERT_NE(linkage, nullptr);
    GaugeHeader* board = nullptr;
    for (GaugeHeader* const* gauge = linkage->gauge_table; *gauge; ++gauge) {
      if (std::string((*gauge)->name) == "Gantrel") board = *gauge;
    }
    ASSERT_NE(board, nullptr);
    board->gauge_callback(board, 4, 0);
    const std::uint16_t port = LoggedPort();
    ASSERT_NE(port, 0) << Log();
    const int held = Connect(port);
    ASSERT_GE(held, 0);
    host_platform::AdvanceTimerClock(kIdlePollMs);
    if (c.way == StopByShutDown) board->gauge_callback(board, 12, 0);
    if (c.way == StopByDeinit) linkage->module_deinit();
    if (c.way != StopByUnloadAlone) {
      EXPECT_EQ(host_platform::TimerCount(), 0u);
      EXPECT_EQ(standin::ServiceCount(), 0u);
      EXPECT_EQ(Connect(port), -1) << "the port still takes connections";
    }
    host_platform::UnloadModule(module);
    EXPECT_EQ(host_platform::TimerCount(), 0u);
    EXPECT_EQ(standin::ServiceCount(), 0u);
    EXPECT_EQ(Connect(port), -1) << "the port still takes connections";
    // The connection it held is closed from its side: an end of the stream, or a reset
    // where the server had not yet taken the connection from the port's queue when the
    // port closed.
    char byte;
    const ssize_t got = ::recv(held, &byte, 1, 0);
    const int recv_error = errno;
    EXPECT_TRUE(got == 0 || (got < 0 && recv_error == ECONNRESET))
        << "recv gave " << got << " (" << std::strerror(recv_error) << ")";
    ::close(held);
  }
}

TEST_F(WebDisplayModuleTest, APortItCannotHaveLeavesTheDisplayOffAndSaysWhy) {
  std::uint16_t port = 0;
  const int other = testing::ListenOnLoopback(&port);
  ASSERT_GE(other, 0);
  const unsigned taken = port;
  folder_.Write("Gauges/Gantrel.ini", "[web]\r\nport=" + std::to_string(taken) + "\r\nport=x\r\n");

  ASSERT_TRUE(host_.Service("Gantrel", 4));
  EXPECT_EQ(
      Log(),
      "The flight display in a browser is off: port " + std::to_string(taken) +
          " of 127.0.0.1 cannot be had (cannot bind: the port is in use by another program).\r\n"
          "Gantrel.ini line 3: port \"x\" is not a number from 0 to 65535; that line is passed over.\r\n");
  EXPECT_EQ(host_platform::TimerCount(), 0u);
  EXPECT_EQ(standin::ServiceCount(), 0u);
  EXPECT_EQ(host_platform::MessageBoxCount(), 0u);
  ::close(other);
}

TEST_F(WebDisplayModuleTest, TurnedOffInGantrelIniItOpensNoPort) {
  const std::uint16_t port = FreePort();
  folder_.Write("Gauges/Gantrel.ini", "[web]\r\nenabled=0\r\nport=" + std::to_string(port) + "\r\n");
  ASSERT_TRUE(host_.Service("Gantrel", 4));
  EXPECT_EQ(Log(), "The flight display in a browser is off: Gantrel.ini sets enabled=0.\r\n");
  EXPECT_EQ(host_platform::TimerCount(), 0u);
  EXPECT_EQ(Connect(port), -1);
}

}  // namespace
}  // namespace gantrel
