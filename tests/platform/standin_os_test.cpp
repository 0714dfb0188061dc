// The Linux stand-in system: Windows paths onto host folders, files found without
// regard to case, windows and timers.
#include "platform/standin_os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace gantrel {
namespace {

class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::Reset(); }
  void TearDown() override { standin::Reset(); }
};

TEST_F(StandInTest, MapsWindowsPathsOntoHostFoldersAtFolderBoundaries) {
  standin::MapFolder("C:\\Sim", "/host/sim");
  standin::MapFolder("C:\\Sim\\Gauges\\", "/host/gauges");
  // A path that no map covers still succeeds, with its backslashes turned. "C:\Simulator" begins
  // with the letters of "C:\Sim", but a "u" follows where a separator would have to.
  const struct {
    const char* windows;
    const char* host;
  } cases[] = {
      {"C:\\Sim\\Scenery\\traffic.bgl", "/host/sim/Scenery/traffic.bgl"},
      {"c:\\sim\\x.bgl", "/host/sim/x.bgl"},              // drive and folders without regard to case
      {"C:\\Sim\\Gauges\\Gantrel.dat", "/host/gauges/Gantrel.dat"},  // the later map first
      {"C:\\Simulator\\x.bgl", "C:/Simulator/x.bgl"},     // not at a folder boundary
      {"relative\\name", "relative/name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windows);
    char out[256];
    ASSERT_TRUE(standin::HostPathFor(c.windows, out, sizeof out));
    EXPECT_STREQ(out, c.host);
  }
  // The host path needs 30 bytes with its NUL; a buffer too small must give false, not a path cut
  // short.
  char small[8];
  EXPECT_FALSE(standin::HostPathFor("C:\\Sim\\Scenery\\traffic.bgl", small, sizeof small));
}

TEST_F(StandInTest, FindsFilesWithoutRegardToCaseAsWindowsDoes) {
  testing::TempFolder folder;
  folder.Write("Scenery/World/Traffic_ABC.bgl", "abc");
  standin::MapFolder("C:\\Sim\\", folder.path().c_str());
  const char* const found[] = {
      "C:\\Sim\\Scenery\\World\\Traffic_ABC.bgl",
      "C:\\Sim\\scenery\\world\\traffic_abc.bgl",
      "C:\\Sim\\SCENERY\\WORLD\\TRAFFIC_ABC.BGL",
  };
  for (const char* path : found) {
    SCOPED_TRACE(path);
    PlatformFile* file = standin::OpenFile(path);
    ASSERT_NE(file, nullptr);
    // Zeroed, so that the two bytes read are followed by a NUL for the string comparison.
    char bytes[4] = {};
    EXPECT_EQ(standin::ReadFile(file, 1, bytes, 3), 2u);  // short at the end of the file
    EXPECT_STREQ(bytes, "bc");
    EXPECT_EQ(standin::FileSize(file), 3u);
    standin::CloseFile(file);
  }
  EXPECT_EQ(standin::FileSize(nullptr), 0u);
  // Another file name, a folder left out, and a path that goes on below a file as if it were a
  // folder.
  const char* const missing[] = {
      "C:\\Sim\\Scenery\\World\\Traffic_ABD.bgl",
      "C:\\Sim\\Scenery\\Traffic_ABC.bgl",
      "C:\\Sim\\Scenery\\World\\Traffic_ABC.bgl\\more",
  };
  for (const char* path : missing) {
    SCOPED_TRACE(path);
    EXPECT_EQ(standin::OpenFile(path), nullptr);
  }
  EXPECT_EQ(standin::OpenFileCount(), 0u);
}

TEST_F(StandInTest, MessagesReachOnlyLiveWindows) {
  int calls = 0;
  // The lambda captures nothing, so the counter reaches it through the context pointer given to
  // CreateWindow.
  auto procedure = [](void* context, std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
    ++*static_cast<int*>(context);
    return message == 0x47F ? 1 : 0;
  };
  WindowHandle window = standin::CreateWindow("UIPCMAIN", procedure, &calls);
  EXPECT_EQ(standin::FindWindow("UIPCMAIN"), window);
  EXPECT_EQ(standin::FindWindow("uipcmain"), nullptr);  // class names match exactly
  EXPECT_EQ(standin::SendMessage(window, 0x47F, 0, 0), 1);
  standin::DestroyWindow(window);
  EXPECT_EQ(standin::FindWindow("UIPCMAIN"), nullptr);
  EXPECT_EQ(standin::SendMessage(window, 0x47F, 0, 0), 0);
  EXPECT_EQ(calls, 1);
}

// Global because a timer procedure is handed no context pointer.
std::vector<std::uintptr_t> g_fired;

void GANTREL_STDCALL RecordTick(WindowHandle, std::uint32_t message, std::uintptr_t id, std::uint32_t) {
  if (message == standin::kTimerMessage) g_fired.push_back(id);
}

TEST_F(StandInTest, TimersComeDueInOrderAsTheClockAdvances) {
  g_fired.clear();
  const std::uintptr_t slow = standin::SetTimer(10000, RecordTick);
  const std::uintptr_t fast = standin::SetTimer(4000, RecordTick);
  // The result counts the ticks of this advance alone. The clock keeps its 9999, so one more
  // millisecond reaches 10000, while fast is next due at 12000.
  EXPECT_EQ(standin::AdvanceClock(9999), 2u);  // fast at 4000 and 8000
  EXPECT_EQ(standin::AdvanceClock(1), 1u);     // slow at 10000
  EXPECT_EQ(g_fired, (std::vector<std::uintptr_t>{fast, fast, slow}));
  EXPECT_TRUE(standin::KillTimer(fast));
  EXPECT_FALSE(standin::KillTimer(fast));
  g_fired.clear();
  // Fires without regard to the clock: slow, at 10000 now, would not be due again before 20000.
  EXPECT_EQ(standin::FireAllTimers(), 1u);
  EXPECT_EQ(g_fired, (std::vector<std::uintptr_t>{slow}));
}

std::uintptr_t g_victim = 0;

// Reads g_victim when it ticks, not when its timer is set, so the victim's timer can be made after
// this one.
void GANTREL_STDCALL KillTheOther(WindowHandle, std::uint32_t, std::uintptr_t id, std::uint32_t) {
  g_fired.push_back(id);
  standin::KillTimer(g_victim);
}

TEST_F(StandInTest, ATimerKilledByAnEarlierTickOfTheRoundDoesNotTick) {
  g_fired.clear();
  // Has to be set before the victim: the test relies on the round going in order of creation, and
  // a victim that came first would already have ticked.
  const std::uintptr_t killer = standin::SetTimer(1000, KillTheOther);
  g_victim = standin::SetTimer(1000, RecordTick);
  EXPECT_EQ(standin::FireAllTimers(), 1u);
  EXPECT_EQ(g_fired, (std::vector<std::uintptr_t>{killer}));
}

}  // namespace
}  // namespace gantrel
