/*
 * Pins how doubles become integers at the edges of the 64-bit and 32-bit ranges, where a plain C++
 * cast would be undefined, and how a 64-bit value is cut to its low half.
 */
#include "common/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gantrel {
namespace {

TEST(TruncateToInt64, CutsTowardZeroAndGivesTheMostNegativeValueWithoutAnInteger) {
  // The same value marks a failure and is the true result for -2^63, so a caller cannot tell the
  // two apart.
  constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
  const struct {
    double value;
    std::int64_t expected;
  } cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {0.0, 0},
      {-0.0, 0},
      {9223372036854774784.0, 9223372036854774784LL},  // the largest double below 2^63
      {9223372036854775808.0, kIndefinite},             // 2^63 itself
      {-9223372036854775808.0, kIndefinite},            // -2^63 fits exactly
      {1e300, kIndefinite},
      {-1e300, kIndefinite},
      {std::numeric_limits<double>::infinity(), kIndefinite},
      {-std::numeric_limits<double>::infinity(), kIndefinite},
      {std::numeric_limits<double>::quiet_NaN(), kIndefinite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TruncateToInt64(c.value), c.expected);
  }
}

// The range applies after the fraction is cut: 2147483647.9 and -2147483648.9 still fit, while the
// next whole numbers outward do not.
TEST(TruncateToInt32, CutsTowardZeroAndGivesTheMostNegativeValueWithoutAnInteger) {
  constexpr std::int32_t kIndefinite = std::numeric_limits<std::int32_t>::min();
  const struct {
    double value;
    std::int32_t expected;
  } cases[] = {
      {5.9, 5},
      {-330.0 / -60.0, 5},
      {330.0 / -60.0, -5},
      {2147483647.9, 2147483647},
      {2147483648.0, kIndefinite},
      {-2147483648.9, -2147483647 - 1},
      {-2147483649.0, kIndefinite},
      {std::numeric_limits<double>::quiet_NaN(), kIndefinite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TruncateToInt32(c.value), c.expected);
  }
}

// Negative values wrap, so -3 becomes 2^32 - 3. The most negative 64-bit value has only its top
// bit set and gives 0, which is therefore what a failed TruncateToInt64 turns into here.
TEST(Low32, IsTheValueModulo2To32) {
  EXPECT_EQ(Low32(-3), 0xFFFFFFFDu);
  EXPECT_EQ(Low32(std::numeric_limits<std::int64_t>::min()), 0u);
  EXPECT_EQ(Low32(0x1234567890LL), 0x34567890u);
}

}  // namespace
}  // namespace gantrel
