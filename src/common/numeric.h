// Conversions of outside values (doubles from the traffic interface, floats computed
// from them) to integers. A value that has no integer of the target type (NaN, an
// infinity, or one beyond the range) becomes the most negative value of that type,
// which is what the x86 conversion instructions give; every build and every caller
// therefore gets one defined answer and no conversion is undefined behaviour.
#pragma once

#include <cstdint>

namespace gantrel {

// Cuts toward zero. NaN, infinities and values outside [-2^63, 2^63) give INT64_MIN.
// Inline, as the clock texts of every row make several of these.
inline std::int64_t TruncateToInt64(double value) {
  // 2^63 is exactly representable; every double below it and at or above -2^63 fits.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (!(value >= -kTwoTo63 && value < kTwoTo63)) return INT64_MIN;
  return static_cast<std::int64_t>(value);
}

// Cuts toward zero. NaN, infinities and values outside [-2^31, 2^31) give INT32_MIN.
inline std::int32_t TruncateToInt32(double value) {
  constexpr double kTwoTo31 = 2147483648.0;
  // -2^31 - 0.5 still truncates to -2^31, so the lower bound is exclusive of -2^31 - 1.
  if (!(value > -kTwoTo31 - 1.0 && value < kTwoTo31)) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// The integer modulo 2^32: the low 32 bits of its two's complement form.
constexpr std::uint32_t Low32(std::int64_t value) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
}

}  // namespace gantrel
