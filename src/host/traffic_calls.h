// The module's calls into ITrafficInfo. Each checks that start-up found the interface,
// uses the ids looked up then, and keeps what comes back within the caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host_services.h"

namespace gantrel {

// The aircraft within radius_m. A count beyond the capacity (a host that broke its
// promise) counts as none.
std::uint32_t GetTrafficObjectsInRadius(double radius_m, std::uint32_t capacity, ObjectId* ids);

// A numeric variable; false when the read fails. *out is left alone on failure. Inline:
// the status column alone makes forty of these reads on every redraw.
inline bool GetTrafficNumber(ObjectId id, TrafficVariable variable, TrafficUnit units, std::uint32_t index,
                             double* out) {
  ITrafficInfo* traffic = g_host.traffic;
  if (!traffic) return false;
  return traffic->operations->GetNumber(traffic, id, g_host.variable_ids[variable], g_host.unit_ids[units], out,
                                        index) != 0;
}

// A text variable into out, which holds size + 1 bytes: the host is offered size bytes
// and the last byte stays NUL, so a text the host leaves unterminated is still read
// within the buffer. out is cleared first; false when the read fails.
bool GetTrafficString(ObjectId id, TrafficVariable variable, char* out, std::uint32_t size,
                      std::uint32_t index);

// The traffic file name (size + 1 bytes, as for GetTrafficString) and the entry index.
bool GetTrafficFileOf(ObjectId id, char* out, std::uint32_t size, std::int32_t* index);

}  // namespace gantrel
