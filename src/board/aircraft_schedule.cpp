// The schedule path and the requested flight number of an aircraft in range.
#include "board/aircraft_schedule.h"

#include <cstring>

#include "common/text.h"
#include "host/host_services.h"
#include "host/traffic_variables.h"
#include "schedule/schedule_files.h"

namespace gantrel {
namespace {

constexpr char kScheduleExtension[] = ".bgl";
// Every path the refresh or the list build makes, for every aircraft they read, finds a
// slot in their table of open files.
static_assert(kSchedulePathSize <= kScheduleFilePathSize);
static_assert(kAircraftCapacity <= kScheduleFileSlots);
constexpr int kDecimal = 10;

}  // namespace

std::size_t SimFolderLength() { return BoundedLength(g_host.sim_folder, kSimFolderSize); }

std::size_t BuildSchedulePath(char* out, std::size_t out_size, std::size_t folder_length,
                              const char* traffic_file_name) {
  if (out_size == 0) return 0;
  out[0] = '\0';
  const std::size_t name = BoundedLength(traffic_file_name, kTrafficFileNameSize);
  const std::size_t length = folder_length + name + (sizeof kScheduleExtension - 1);
  if (length >= out_size) return 0;
  // The whole path fits, so its three parts are copied as they are.
  std::memcpy(out, g_host.sim_folder, folder_length);
  std::memcpy(out + folder_length, traffic_file_name, name);
  std::memcpy(out + folder_length + name, kScheduleExtension, sizeof kScheduleExtension);
  return length;
}

std::int32_t RequestedFlightNumber(double engine_combustion, const char* flight_number_text) {
  if (engine_combustion == 0.0) return 0;
  // As strtol reads it in the C locale: white space, a sign, the digits. The text has at
  // most five characters, so the number always fits.
  const char* c = flight_number_text;
  while (*c == ' ' || (*c >= '\t' && *c <= '\r')) ++c;
  const bool negative = *c == '-';
  if (*c == '-' || *c == '+') ++c;
  std::int32_t number = 0;
  for (; *c >= '0' && *c <= '9'; ++c) number = number * kDecimal + (*c - '0');
  return negative ? -number : number;
}

}  // namespace gantrel
