// Saturating-to-indefinite truncation of doubles, the one place outside values become
// integers.
#include "common/numeric.h"

#include <cmath>
#include <limits>

namespace gantrel {

std::int64_t TruncateToInt64(double value) {
  // 2^63 is exactly representable; every double below it and at or above -2^63 fits.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (!(value >= -kTwoTo63 && value < kTwoTo63)) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::int32_t TruncateToInt32(double value) {
  constexpr double kTwoTo31 = 2147483648.0;
  // -2^31 - 0.5 still truncates to -2^31, so the lower bound is exclusive of -2^31 - 1.
  if (!(value > -kTwoTo31 - 1.0 && value < kTwoTo31)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace gantrel
