// An hour of the built-in scenario on the real module: every status text of the three
// status rules comes up on the board, read from the transcript of the script that the
// scenario-hour transcript test compares.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/standin_os.h"
#include "sim/script.h"
#include "sim/simulator.h"

namespace gantrel {
namespace {

// With "All flights" active every mode prints its rows in the en-route layout, whose
// status column is characters 44 to 54 of the line.
constexpr std::size_t kStatusColumn = 44;
constexpr std::size_t kStatusWidth = 11;

std::string Trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

TEST(DefaultScenarioTest, AnHourOnTheBoardShowsEveryStatusText) {
  standin::Reset();
  ASSERT_EQ(setenv("GANTREL_BUILD_DIR", GANTREL_BUILD_DIR, 1), 0);
  const std::string script_path = GANTREL_SOURCE_DIR "/tests/transcripts/scenario-hour.script";
  std::ifstream script(script_path, std::ios::binary);
  ASSERT_TRUE(script) << script_path;
  std::ostringstream out, err;
  int status = 0;
  {
    sim::Simulator simulator(GANTREL_NATIVE_MODULE);
    status = sim::RunScript(script, {script_path, GANTREL_SOURCE_DIR "/tests/transcripts"}, simulator, out, err);
  }
  ASSERT_EQ(status, 0) << err.str();

  std::set<std::string> seen;
  std::istringstream lines(out.str());
  std::string line;
  while (std::getline(lines, line)) {
    // "lineN|TEXT|"
    if (line.rfind("line", 0) != 0 || line.size() < 6 || line[5] != '|') continue;
    const std::string text = line.substr(6, line.size() - 7);
    if (text.size() > kStatusColumn) seen.insert(Trimmed(text.substr(kStatusColumn, kStatusWidth)));
  }
  const char* const statuses[] = {"Departed",    "Take off", "Taxi out", "Gate closed", "Preparing", "Boarding",
                                  "On approach", "At parking", "At gate", "Landed",      "Short final", "Final",
                                  "Go around",   "Cruise",   "Climb",    "Descend"};
  for (const char* status_text : statuses) {
    SCOPED_TRACE(status_text);
    EXPECT_EQ(seen.count(status_text), 1u);
  }
}

}  // namespace
}  // namespace gantrel
