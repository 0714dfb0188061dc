// Conversions of outside values (doubles from the traffic interface, floats computed
// from them) to integers. A value that has no integer of the target type (NaN, an
// infinity, or one beyond the range) becomes the most negative value of that type,
// which is what the x86 conversion instructions give; every build and every caller
// therefore gets one defined answer and no conversion is undefined behaviour.
#pragma once

#include <cstdint>

namespace gantrel {

// Cuts toward zero. NaN, infinities and values outside [-2^63, 2^63) give INT64_MIN.
std::int64_t TruncateToInt64(double value);

// Cuts toward zero. NaN, infinities and values outside [-2^31, 2^31) give INT32_MIN.
std::int32_t TruncateToInt32(double value);

// The integer modulo 2^32: the low 32 bits of its two's complement form.
constexpr std::uint32_t Low32(std::int64_t value) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
}

}  // namespace gantrel
