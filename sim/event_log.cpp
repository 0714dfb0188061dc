// Key events and offset writes as lines.
#include "sim/event_log.h"

#include <cstdio>

#include "host/panel_interface.h"

namespace gantrel::sim {

std::string FormatKeyEvent(std::uint32_t event_id, std::uint32_t value) {
  char line[64];
  // BCD keeps one decimal digit in each four bits, so four hex digits show the digits as dialled,
  // where 0x2345 in decimal would read 9029.
  if (event_id == kKeyComRadioSet) {
    std::snprintf(line, sizeof line, "key 0x%X 0x%04X", event_id, value);
  } else {
    std::snprintf(line, sizeof line, "key 0x%X %u", event_id, value);
  }
  return line;
}

std::string FormatOffsetWrite(std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
  char head[64];
  std::snprintf(head, sizeof head, "write 0x%04X %zu", offset, bytes.size());
  std::string line = head;
  if (!bytes.empty()) line += ' ';
  for (const std::uint8_t byte : bytes) {
    // Two digits and the terminating zero.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    line += hex;
  }
  return line;
}

std::vector<std::string> EventLog::Take() {
  std::vector<std::string> taken;
  // The swap leaves lines_ empty and moves the lines out without copying them, so no line is
  // handed out twice.
  taken.swap(lines_);
  return taken;
}

}  // namespace gantrel::sim
