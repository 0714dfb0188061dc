// Tests of the Windows host platform (host_platform_win32.cpp), run under Wine: a test
// module calls SetTimer, KillTimer, MessageBoxA, FindWindowExA and SendMessageA through
// its own import table, as Gantrel.gau does, and the host must answer as the stand-in
// system does: timers that tick only when asked, whatever real time passes; message
// boxes recorded, not shown; its own window found and reached; the program's folder as
// the only simulator folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/host_platform.h"

namespace gantrel {
namespace {

constexpr std::uint32_t kTimerMessage = 0x113;  // WM_TIMER
constexpr std::uint32_t kServerMessage = 0x47F;
constexpr std::uint32_t kNullMessage = 0;  // WM_NULL, a message of the system's own
constexpr std::uint32_t kMessageBoxErrorFlags = 0x10;
constexpr std::uint32_t kShortPeriodMs = 1;
constexpr std::uint32_t kRefreshPeriodMs = 10000;
constexpr std::size_t kPathSize = 1024;
// Long enough for a 1 ms real timer to come due many times over.
constexpr std::chrono::milliseconds kRealTimePassing{100};
constexpr char kTestClass[] = "GantrelHostPlatformTest";

// The test module's exports.
struct TestModule {
  std::uintptr_t (*start_timer)(std::uint32_t period_ms);
  std::uintptr_t (*start_killer_timer)(std::uint32_t period_ms);
  void (*set_victim)(std::uintptr_t id);
  void (*stop_timer)(std::uintptr_t id);
  std::uint32_t (*tick_count)();
  std::uintptr_t (*last_tick_id)();
  std::uint32_t (*last_tick_message)();
  void (*show_message)(const char* text, const char* caption, std::uint32_t flags);
  std::uint32_t (*program_path)(char* out, std::uint32_t size);
  bool (*find_window)(const char* class_name);
  std::intptr_t (*send_message)(const char* class_name, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam);
};

template <typename Function>
void Bind(host_platform::LoadedModule* module, const char* name, Function* out) {
  *out = reinterpret_cast<Function>(host_platform::FindModuleExport(module, name));
  ASSERT_NE(*out, nullptr) << name;
}

class HostPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_platform::EchoMessageBoxes(false);
    host_platform::ClearMessageBoxes();
    char error[256] = {};
    module_ = host_platform::LoadModule(GANTREL_TEST_MODULE, error, sizeof error);
    ASSERT_NE(module_, nullptr) << error;
    Bind(module_, "TestStartTimer", &test_.start_timer);
    Bind(module_, "TestStartKillerTimer", &test_.start_killer_timer);
    Bind(module_, "TestSetVictim", &test_.set_victim);
    Bind(module_, "TestStopTimer", &test_.stop_timer);
    Bind(module_, "TestTickCount", &test_.tick_count);
    Bind(module_, "TestLastTickId", &test_.last_tick_id);
    Bind(module_, "TestLastTickMessage", &test_.last_tick_message);
    Bind(module_, "TestShowMessage", &test_.show_message);
    Bind(module_, "TestProgramPath", &test_.program_path);
    Bind(module_, "TestFindWindow", &test_.find_window);
    Bind(module_, "TestSendMessage", &test_.send_message);
  }
  void TearDown() override {
    host_platform::KillModuleTimers();
    host_platform::UnloadModule(module_);
  }

  // The program's folder as the module reads it, ending in a backslash.
  std::string ProgramFolder() {
    char path[kPathSize] = {};
    test_.program_path(path, sizeof path);
    const std::string program = path;
    return program.substr(0, program.find_last_of('\\') + 1);
  }

  host_platform::LoadedModule* module_ = nullptr;
  TestModule test_{};
};

TEST_F(HostPlatformTest, ATimerTicksOnlyWhenAskedHoweverMuchRealTimePasses) {
  const std::uint64_t start_ms = host_platform::TimerClockMs();
  const std::uintptr_t id = test_.start_timer(kShortPeriodMs);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(host_platform::TimerCount(), 1u);

  // Windows has a hundred ticks of the real timer waiting by now; the loop that
  // carries the asked tick must let none of them through.
  std::this_thread::sleep_for(kRealTimePassing);
  EXPECT_EQ(host_platform::FireTimers(), 1u);
  EXPECT_EQ(test_.tick_count(), 1u);
  EXPECT_EQ(test_.last_tick_id(), id);
  EXPECT_EQ(test_.last_tick_message(), kTimerMessage);
  EXPECT_EQ(host_platform::TimerClockMs(), start_ms);

  std::this_thread::sleep_for(kRealTimePassing);
  EXPECT_EQ(host_platform::AdvanceTimerClock(5), 5u);
  EXPECT_EQ(test_.tick_count(), 6u);
  EXPECT_EQ(host_platform::TimerClockMs(), start_ms + 5);

  test_.stop_timer(id);
  EXPECT_EQ(host_platform::TimerCount(), 0u);
  std::this_thread::sleep_for(kRealTimePassing);
  EXPECT_EQ(host_platform::FireTimers(), 0u);
  EXPECT_EQ(test_.tick_count(), 6u);
}

TEST_F(HostPlatformTest, TheClockFiresEachTimerAsItComesDue) {
  struct Case {
    const char* name;
    std::uint64_t elapsed_ms;
    std::size_t ticks;
    std::uint64_t next_due_ms;
  };
  const Case cases[] = {
      {"just short of the first tick", kRefreshPeriodMs - 1, 0, kRefreshPeriodMs},
      {"onto the first tick", 1, 1, 2 * kRefreshPeriodMs},
      {"a minute on", 60000, 6, 8 * kRefreshPeriodMs},
  };
  // The clock runs on from earlier tests; the timer's ticks count from its start.
  const std::uint64_t start_ms = host_platform::TimerClockMs();
  ASSERT_NE(test_.start_timer(kRefreshPeriodMs), 0u);
  std::uint32_t ticks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host_platform::AdvanceTimerClock(c.elapsed_ms), c.ticks);
    ticks += static_cast<std::uint32_t>(c.ticks);
    EXPECT_EQ(test_.tick_count(), ticks);
    std::uint64_t due_ms = 0;
    ASSERT_TRUE(host_platform::NextTimerDueMs(&due_ms));
    EXPECT_EQ(due_ms, start_ms + c.next_due_ms);
  }
}

TEST_F(HostPlatformTest, ATimerKilledByAnEarlierTimersTickDoesNotTick) {
  const std::uintptr_t killer = test_.start_killer_timer(kRefreshPeriodMs);
  const std::uintptr_t victim = test_.start_timer(kRefreshPeriodMs);
  ASSERT_NE(killer, 0u);
  ASSERT_NE(victim, 0u);
  test_.set_victim(victim);
  // The killer is the older and ticks first.
  EXPECT_EQ(host_platform::FireTimers(), 1u);
  EXPECT_EQ(test_.tick_count(), 1u);
  EXPECT_EQ(test_.last_tick_id(), killer);
  EXPECT_EQ(host_platform::TimerCount(), 1u);
}

TEST_F(HostPlatformTest, TimersKilledAtUnloadStopOnRealTimeToo) {
  ASSERT_NE(test_.start_timer(kShortPeriodMs), 0u);
  host_platform::KillModuleTimers();
  EXPECT_EQ(host_platform::TimerCount(), 0u);
  // Were the real 1 ms timer still running, its ticks would now wait in the queue as a
  // timer the host no longer knows, and the loop below would deliver them.
  std::this_thread::sleep_for(kRealTimePassing);
  const std::uintptr_t later = test_.start_timer(kRefreshPeriodMs);
  ASSERT_NE(later, 0u);
  EXPECT_EQ(host_platform::FireTimers(), 1u);
  EXPECT_EQ(test_.tick_count(), 1u);
  EXPECT_EQ(test_.last_tick_id(), later);
}

// The probe of timers left behind by a module counts the ticks the system delivers on
// real time and dispatches none of them: their procedure may be gone.
TEST_F(HostPlatformTest, RealTimerMessagesAreCountedAndNotDispatched) {
  ASSERT_NE(test_.start_timer(kShortPeriodMs), 0u);
  EXPECT_GT(host_platform::CountRealTimerMessages(kRealTimePassing.count()), 0u);
  EXPECT_EQ(test_.tick_count(), 0u);
  host_platform::KillModuleTimers();
  EXPECT_EQ(host_platform::CountRealTimerMessages(kRealTimePassing.count()), 0u);
}

TEST_F(HostPlatformTest, MessageBoxesAreRecordedInOrderInsteadOfShown) {
  test_.show_message("Error: Unable to find registered callback", "Error", kMessageBoxErrorFlags);
  test_.show_message("Second", "Note", 0x40);
  ASSERT_EQ(host_platform::MessageBoxCount(), 2u);
  struct Expected {
    const char* text;
    const char* caption;
    std::uint32_t flags;
  };
  const Expected expected[] = {
      {"Error: Unable to find registered callback", "Error", kMessageBoxErrorFlags},
      {"Second", "Note", 0x40},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].text);
    char text[256] = {};
    char caption[64] = {};
    std::uint32_t flags = 0;
    ASSERT_TRUE(host_platform::MessageBoxAt(i, text, sizeof text, caption, sizeof caption, &flags));
    EXPECT_EQ(std::string(text), expected[i].text);
    EXPECT_EQ(std::string(caption), expected[i].caption);
    EXPECT_EQ(flags, expected[i].flags);
  }
  EXPECT_FALSE(host_platform::MessageBoxAt(2, nullptr, 0, nullptr, 0, nullptr));
  host_platform::ClearMessageBoxes();
  EXPECT_EQ(host_platform::MessageBoxCount(), 0u);
}

struct WindowCall {
  void* context;
  std::uint32_t message;
  std::uintptr_t wparam;
  std::intptr_t lparam;
  int calls;
};

std::intptr_t RecordWindowCall(void* context, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam) {
  auto* call = static_cast<WindowCall*>(context);
  *call = {context, message, wparam, lparam, call->calls + 1};
  return 1;
}

TEST_F(HostPlatformTest, TheModuleFindsTheHostWindowByClassAndReachesItsProcedure) {
  WindowCall call{};
  WindowHandle window = host_platform::CreateHostWindow(kTestClass, RecordWindowCall, &call);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(test_.find_window(kTestClass));
  EXPECT_FALSE(test_.find_window("GantrelNoSuchClass"));

  EXPECT_EQ(test_.send_message(kTestClass, kServerMessage, 12, 34), 1);
  EXPECT_EQ(call.calls, 1);
  EXPECT_EQ(call.context, &call);
  EXPECT_EQ(call.message, kServerMessage);
  EXPECT_EQ(call.wparam, 12u);
  EXPECT_EQ(call.lparam, 34);
  // The system's own messages get the default handling, not the host's procedure.
  EXPECT_EQ(test_.send_message(kTestClass, kNullMessage, 0, 0), 0);
  EXPECT_EQ(call.calls, 1);

  host_platform::DestroyHostWindow(window);
  EXPECT_FALSE(test_.find_window(kTestClass));
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

TEST_F(HostPlatformTest, OnlyTheProgramsOwnFolderStandsForTheSimulatorFolder) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  std::string slashes = folder;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  const std::string own_name = folder.substr(folder.find_last_of('\\', folder.size() - 2) + 1);
  struct Case {
    const char* name;
    std::string host_folder;
    bool accepted;
  };
  const Case cases[] = {
      {"as the module reads it", folder, true},
      {"without its trailing backslash", folder.substr(0, folder.size() - 1), true},
      {"in capitals", Upper(folder), true},
      {"with slashes", slashes, true},
      {"by way of its parent", folder + "..\\" + own_name, true},
      {"its parent", folder + "..", false},
      {"a folder that does not exist", folder + "no-such-folder", false},
      {"a file in it", folder + "host_platform_win32_test.exe", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (": " + c.host_folder));
    EXPECT_EQ(host_platform::SetSimulatorFolder("C:\\Sim\\", c.host_folder.c_str(), "sim.exe"), c.accepted);
  }
  EXPECT_TRUE(host_platform::SimulatorFolderIsProgramFolder());
}

TEST_F(HostPlatformTest, TheDefaultModuleIsGantrelGauInTheProgramsGaugesFolder) {
  char path[kPathSize] = {};
  ASSERT_TRUE(host_platform::DefaultModulePath("ignored", path, sizeof path));
  EXPECT_EQ(std::string(path), ProgramFolder() + "Gauges\\Gantrel.gau");
  EXPECT_FALSE(host_platform::DefaultModulePath("ignored", path, 8));
}

TEST(HostPlatformLoadTest, AFileThatIsNoModuleDoesNotLoadAndSaysWhyInWholeWords) {
  constexpr char kNotAModule[] = "not-a-module.gau";
  std::ofstream(kNotAModule) << "Gantrel\n";
  const char* const paths[] = {"no-such-module.gau", kNotAModule};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    char error[256] = {};
    EXPECT_EQ(host_platform::LoadModule(path, error, sizeof error), nullptr);
    const std::string reason = error;
    EXPECT_NE(reason.find(" (error "), std::string::npos) << reason;
    EXPECT_NE(reason.find_first_not_of(' '), reason.find(" (error ")) << reason;
    EXPECT_EQ(reason.find("%1"), std::string::npos) << reason;
  }
  std::remove(kNotAModule);
}

}  // namespace
}  // namespace gantrel
