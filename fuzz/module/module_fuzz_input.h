// The input of the state-machine fuzzer, shared with the program that writes its seeds:
// the traffic in range first (a count, then each aircraft's flags, traffic entry, texts
// and numbers, the numbers as indexes into a table of values that sit on the module's
// boundaries or break arithmetic), the simulator clock, then a sequence of actions, each
// an opcode byte and its argument bytes. Bytes past the end read as 0.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace gantrel::fuzz {

constexpr std::uint32_t kMostAircraft = 32;
constexpr std::uint32_t kTrafficFileEntries = 16;
constexpr std::size_t kMostActions = 96;

// Values of the traffic variables: the thresholds of the refresh, the status rules and
// the flight information page on both sides, frequencies, angles, and NaN, the
// infinities, the largest and smallest doubles and values past every integer type.
inline constexpr double kNumberPalette[] = {
    0.0,
    1.0,
    0.5,
    -1.0,
    99.9,
    100.0,
    607.9,
    608.0,
    914.9,
    915.0,
    3047.9,
    3048.0,
    34500.0,
    34600.0,
    10000.0,
    10000.1,
    118.1e6,
    123.45e6,
    136.99e6,
    50.03,
    -33.94,
    179.99,
    -180.0,
    359.9,
    1e6,
    -1e6,
    1e19,
    -1e19,
    std::numeric_limits<double>::max(),
    std::numeric_limits<double>::lowest(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::denorm_min(),
    2147483648.0,
    -2147483649.0,
};
constexpr std::size_t kNumberPaletteSize = sizeof kNumberPalette / sizeof kNumberPalette[0];

inline constexpr const char* kFlightNumberPalette[] = {"101", "102", "",    "0",          "-5",  "99999",
                                                       "abc", " 7x", "+12", "4294967296", "201", "3"};
inline constexpr const char* kAirlinePalette[] = {
    "Lufthansa", "Speedbird", "",
    "Nobody",    "lufthansa", "An airline name that is far longer than any field it could be copied into"};

enum Action : std::uint8_t {
  ActionClick,           // area index
  ActionRedraw,          // every gauge's texts and icons, checked
  ActionTick,            // the refresh timer
  ActionFrame,           // the follow gauge's frame
  ActionServiceCode,     // gauge index, code index or raw code
  ActionSetNumber,       // aircraft, variable, palette index
  ActionToggleInRange,   // aircraft
  ActionToggleFailure,   // aircraft, variable (the traffic file past the variables)
  ActionServerAnswer,    // 1 answers, anything else refuses
  ActionSetClock,        // year, day, hour, minute, offset (words and bytes)
  ActionCountSurplus,    // how many ids the host claims beyond those it wrote
  ActionOfferInterface,  // whether start-up finds ITrafficInfo
  ActionReload,          // the module unloaded and loaded again, as the simulator does
  ActionGaugeRoutine,    // gauge index, routine index (query to kill), phase of generate
  ActionReinit,          // the module's deinit routine, then its init routine, the file kept
  kActionCount
};

constexpr std::uint32_t kGaugeRoutineCount = 7;

inline constexpr std::int32_t kServiceCodes[] = {4, 10, 12, 17, 0,  1,  2,  3,  5,
                                                 6, 7,  8,  9,  11, 13, 14, 15, 16};
constexpr std::size_t kServiceCodeCount = sizeof kServiceCodes / sizeof kServiceCodes[0];

class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t Word16() {
    const std::uint8_t low = Byte();
    return static_cast<std::uint16_t>(low | Byte() << 8);
  }
  std::uint32_t Word32() {
    const std::uint16_t low = Word16();
    return static_cast<std::uint32_t>(low) | static_cast<std::uint32_t>(Word16()) << 16;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace gantrel::fuzz
