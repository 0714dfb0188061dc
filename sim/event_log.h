// The record of what the module sends the simulator, in the order it happened: key
// events and offset writes, one line each, as the script's "events" prints them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gantrel::sim {

// "key 0x10208 0"; the radio event's BCD value in hex: "key 0x100AB 0x2345".
std::string FormatKeyEvent(std::uint32_t event_id, std::uint32_t value);
// "write 0x0830 4 00000000": offset, size, the bytes in hex in memory order.
std::string FormatOffsetWrite(std::uint32_t offset, const std::vector<std::uint8_t>& bytes);

class EventLog {
 public:
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  // The lines since the last take.
  std::vector<std::string> Take();

 private:
  std::vector<std::string> lines_;
};

}  // namespace gantrel::sim
