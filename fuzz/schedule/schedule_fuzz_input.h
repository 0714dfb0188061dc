// How the schedule reader's fuzz input is laid out: the reader's arguments first, then
// the bytes of the traffic file. The fuzz target reads it and the seed maker writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace gantrel::fuzz {

// Traffic index (4 bytes), flight number (4), now as float bits (4), step back (1:
// odd is 1.0, even 0.0), all little-endian.
constexpr std::size_t kArgumentsSize = 13;

struct ReaderArguments {
  std::int32_t traffic_index = 1;
  std::int32_t flight_number = 0;
  float now = 0.0f;
  bool step_back = true;
};

inline std::uint32_t Little32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

inline ReaderArguments DecodeArguments(const std::uint8_t* bytes) {
  ReaderArguments arguments;
  arguments.traffic_index = static_cast<std::int32_t>(Little32(bytes));
  arguments.flight_number = static_cast<std::int32_t>(Little32(bytes + 4));
  const std::uint32_t now_bits = Little32(bytes + 8);
  std::memcpy(&arguments.now, &now_bits, sizeof now_bits);
  arguments.step_back = (bytes[12] & 1) != 0;
  return arguments;
}

inline std::vector<std::uint8_t> EncodeInput(const ReaderArguments& arguments,
                                             const std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> input(kArgumentsSize, 0);
  std::uint32_t now_bits = 0;
  std::memcpy(&now_bits, &arguments.now, sizeof now_bits);
  const std::uint32_t words[3] = {static_cast<std::uint32_t>(arguments.traffic_index),
                                  static_cast<std::uint32_t>(arguments.flight_number), now_bits};
  for (int w = 0; w < 3; ++w) {
    for (int i = 0; i < 4; ++i) input[4 * w + i] = static_cast<std::uint8_t>(words[w] >> (8 * i));
  }
  input[12] = arguments.step_back ? 1 : 0;
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

}  // namespace gantrel::fuzz
