// Writes the seeds of the state-machine fuzzer: a tour of every view and mode over
// ordinary traffic, the same over hostile traffic and a refusing server, and an empty
// sky. Usage: module_fuzz_seeds FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/module/module_fuzz_input.h"

namespace {

using namespace gantrel::fuzz;

// Mouse areas in the order Linkage lists them: the power switch, the four mode buttons,
// range up and down, the follow button, then the board screen's title line, ten lines
// and ten arrows, then the page keys.
constexpr std::uint8_t kPower = 0;
constexpr std::uint8_t kFirstMode = 1;
constexpr std::uint8_t kRangeUp = 5;
constexpr std::uint8_t kRangeDown = 6;
constexpr std::uint8_t kFollow = 7;
constexpr std::uint8_t kTitleLine = 8;
constexpr std::uint8_t kFirstLine = 9;
constexpr std::uint8_t kFirstArrow = 19;
constexpr std::uint8_t kPageUp = 29;
constexpr std::uint8_t kPageDown = 30;
constexpr std::uint8_t kVariables = 24;

// Palette indexes by value.
constexpr std::uint8_t kZero = 0, kOne = 1, kHigh = 13, kLow = 7, kNaN = 32, kInfinity = 30, kHuge = 28;

class Seed {
 public:
  void Aircraft(std::uint8_t flags, std::uint8_t index, std::uint8_t flight, std::uint8_t airline,
                std::uint8_t failing, std::vector<std::uint8_t> numbers) {
    bytes_.insert(bytes_.end(), {flags, index, flight, airline, failing});
    std::vector<std::uint8_t> values = std::move(numbers);
    values.resize(kVariables, kZero);
    bytes_.insert(bytes_.end(), values.begin(), values.end());
  }
  void Raw(std::initializer_list<std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes); }
  void Click(std::uint8_t area) { Raw({ActionClick, area}); }
  void Redraw() { Raw({ActionRedraw}); }
  void Clock() { Raw({0xD4, 0x07, 5, 0, 11, 50, 0xC4, 0xFF}); }  // 2004, day 5, 11:50, one hour east
  void Save(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Engine, latitude and the rest by variable number, as traffic_variables.h orders them:
// 7 engine, 10 on ground, 11 navigation light, 16 height above ground.
std::vector<std::uint8_t> AtTheGate() { return {19, 20, kZero, kZero, 0, 0, 0, kZero, 0, 0, kOne, kOne}; }
std::vector<std::uint8_t> Taxiing() { return {19, 20, kZero, kZero, 0, 0, 0, kOne, 0, 0, kOne, kOne}; }
std::vector<std::uint8_t> Climbing() {
  return {19, 20, kHigh, 22,    0,     0, 0, kOne, 1,  2,  kZero, kOne,
          0,  0,  kOne,  kHigh, kHigh, 0, 0, 23,   16, 15, 14,    17};
}
std::vector<std::uint8_t> OnFinal() {
  return {19, 20, kLow, 22, 0, 0, 0, kOne, 0, 0, kZero, kOne, 0, 0, kOne, kLow, kLow, 0, 0, 23, 5, 5, 5, 16};
}

void Tour(Seed& seed) {
  seed.Click(kPower);
  seed.Redraw();
  for (std::uint8_t mode = 0; mode < 4; ++mode) {
    seed.Click(static_cast<std::uint8_t>(kFirstMode + mode));
    seed.Redraw();
  }
  seed.Click(kFirstMode + 1);
  seed.Click(kTitleLine);
  seed.Redraw();
  seed.Click(kPageDown);
  seed.Click(kPageUp);
  seed.Click(kFirstLine + 1);
  seed.Redraw();
  seed.Click(kFirstArrow);
  seed.Redraw();
  seed.Click(kFirstLine + 9);
  seed.Redraw();
  for (int i = 0; i < 8; ++i) seed.Click(kRangeUp);
  seed.Redraw();
  for (int i = 0; i < 8; ++i) seed.Click(kRangeDown);
  seed.Click(kFirstLine);
  for (int i = 0; i < 3; ++i) {
    seed.Click(kFollow);
    seed.Raw({ActionFrame, ActionFrame});
  }
  seed.Raw({ActionTick});
  seed.Redraw();
  seed.Click(kPower);
  seed.Redraw();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: module_fuzz_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  Seed ordinary;
  ordinary.Raw({12});
  for (std::uint8_t a = 0; a < 12; ++a) {
    const std::uint8_t state = a % 4;
    ordinary.Aircraft(0, a, a, a, 0,
                      state == 0   ? AtTheGate()
                      : state == 1 ? Taxiing()
                      : state == 2 ? Climbing()
                                   : OnFinal());
  }
  ordinary.Clock();
  Tour(ordinary);
  ordinary.Save(folder / "tour");

  Seed hostile;
  hostile.Raw({6});
  hostile.Aircraft(0, 0x80, 2, 5, 0, {kNaN, kInfinity, kHuge, kNaN, 0, 0, 0, kNaN, kNaN, kNaN, kNaN, kNaN});
  hostile.Raw({0x00, 0x00, 0x00, 0x80});  // traffic index INT32_MIN
  hostile.Aircraft(4, 3, 9, 3, 0, Taxiing());
  hostile.Aircraft(8, 0x43, 5, 4, 16, Climbing());
  hostile.Aircraft(2, 7, 7, 0, 7, AtTheGate());
  hostile.Aircraft(1, 1, 1, 1, 11, OnFinal());
  hostile.Aircraft(0, 2, 6, 2, 0,
                   {31, 29, 27, 26, 0, 0, 0, kOne, 25, 24, kZero, kOne, 0, 0, 0, kHuge, kHuge});
  hostile.Raw({0xFF, 0x7F, 0x6F, 0x01, 0xFF, 0xFF, 0x00, 0x80});  // year 32767, day 367, 25:255
  Tour(hostile);
  hostile.Raw({ActionSetNumber,
               0,
               16,
               kNaN,
               ActionToggleInRange,
               1,
               ActionToggleFailure,
               2,
               24,
               ActionServerAnswer,
               0,
               ActionClick,
               kFirstMode,
               ActionRedraw,
               ActionServerAnswer,
               1,
               ActionCountSurplus,
               0,
               ActionClick,
               kFirstMode + 2,
               ActionRedraw,
               ActionOfferInterface,
               1,
               ActionServiceCode,
               4,
               2,
               0,
               0,
               0,
               0,
               ActionServiceCode,
               4,
               0,
               0,
               0,
               0,
               0,
               ActionRedraw,
               ActionReload,
               ActionClick,
               kTitleLine,
               ActionRedraw});
  hostile.Save(folder / "hostile");

  // A full board on its last page when the module is unloaded and loaded again, and
  // every generic routine of every gauge.
  Seed reload;
  reload.Raw({kMostAircraft});
  for (std::uint8_t a = 0; a < kMostAircraft; ++a) {
    reload.Aircraft(0, a, a, a, 0, a % 2 ? AtTheGate() : Climbing());
  }
  reload.Clock();
  reload.Click(kPower);
  for (std::uint8_t mode = 0; mode < 4; ++mode) {
    reload.Click(static_cast<std::uint8_t>(kFirstMode + mode));
    for (int i = 0; i < 3; ++i) reload.Click(kPageDown);
    reload.Redraw();
    reload.Raw({ActionReload});
    reload.Redraw();
    reload.Click(kPower);
  }
  for (std::uint8_t gauge = 0; gauge < 7; ++gauge) {
    for (std::uint8_t routine = 0; routine < kGaugeRoutineCount; ++routine) {
      reload.Raw({ActionGaugeRoutine, gauge, routine});
      if (routine == 4) reload.Raw({0, 0, 0, 0});
    }
  }
  reload.Redraw();
  // The deinit and init routines with the power on, the module file kept loaded: the
  // power is found off, and one press turns it on again.
  reload.Raw({ActionReinit});
  reload.Redraw();
  reload.Click(kPower);
  reload.Redraw();
  reload.Save(folder / "reload");

  Seed empty;
  empty.Raw({0});
  empty.Clock();
  Tour(empty);
  empty.Save(folder / "empty");
  return 0;
}
