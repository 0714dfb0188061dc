// A test fixture with the stand-in simulator around the fake gauge module, and the
// module's journal of every call the host made into it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/standin_os.h"
#include "sim/simulator.h"

namespace gantrel::testing {

class FakeModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    simulator_ = std::make_unique<sim::Simulator>(GANTREL_FAKE_MODULE);
  }
  void TearDown() override { simulator_.reset(); }

  void Start() {
    std::string error;
    ASSERT_TRUE(simulator_->Start(&error)) << error;
  }

  // The journal since the last call, cleared.
  std::vector<std::string> Journal() {
    using Size = std::size_t (*)();
    using Line = const char* (*)(std::size_t);
    using Clear = void (*)();
    auto size = reinterpret_cast<Size>(simulator_->host().FindExport("FakeModuleJournalSize"));
    auto line = reinterpret_cast<Line>(simulator_->host().FindExport("FakeModuleJournalLine"));
    auto clear = reinterpret_cast<Clear>(simulator_->host().FindExport("FakeModuleClearJournal"));
    std::vector<std::string> lines;
    if (!size || !line || !clear) {
      ADD_FAILURE() << "the fake module is not loaded";
      return lines;
    }
    for (std::size_t i = 0; i < size(); ++i) lines.emplace_back(line(i));
    clear();
    return lines;
  }

  std::unique_ptr<sim::Simulator> simulator_;
};

}  // namespace gantrel::testing
