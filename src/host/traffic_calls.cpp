// Guarded calls into ITrafficInfo.
#include "host/traffic_calls.h"

#include <cstring>

namespace gantrel {

// Wraps the host's traffic calls so that a null g_host.traffic gives 0 or false instead of a
// crash.
std::uint32_t GetTrafficObjectsInRadius(double radius_m, std::uint32_t capacity, ObjectId* ids) {
  ITrafficInfo* traffic = g_host.traffic;
  if (!traffic) return 0;
  const std::uint32_t count = traffic->operations->GetObjectsInRadius(traffic, radius_m, capacity, ids);
  // With a capacity of 50, an answer of 50 passes but 51 gives 0, so a caller's loop cannot run
  // past ids.
  return count <= capacity ? count : 0;
}

bool GetTrafficString(ObjectId id, TrafficVariable variable, char* out, std::uint32_t size,
                      std::uint32_t index) {
  // Cleared before the interface check, so even that early return leaves an empty string.
  std::memset(out, 0, std::size_t{size} + 1);
  ITrafficInfo* traffic = g_host.traffic;
  if (!traffic) return false;
  const bool ok =
      traffic->operations->GetString(traffic, id, g_host.variable_ids[variable], out, size, index) != 0;
  out[size] = '\0';
  return ok;
}

bool GetTrafficFileOf(ObjectId id, char* out, std::uint32_t size, std::int32_t* index) {
  std::memset(out, 0, std::size_t{size} + 1);
  ITrafficInfo* traffic = g_host.traffic;
  if (!traffic) return false;
  const bool ok = traffic->operations->GetTrafficFile(traffic, id, out, size, index) != 0;
  // With size 8 the host may fill out[0] to out[7]; the NUL goes into out[8].
  out[size] = '\0';
  return ok;
}

}  // namespace gantrel
