// Fuzzes the schedule reader with arbitrary traffic files and arguments. The file is
// served from memory through the platform's file calls, which check that the reader
// reads only a file it holds open and closes every file it opens; the result must keep
// every field within its range, and reading through a table of open files must give
// the same legs as reading alone, from a single open, and the same leg without the
// step back as a read without it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/schedule/schedule_fuzz_input.h"
#include "platform/platform.h"
#include "schedule/schedule_files.h"
#include "schedule/schedule_reader.h"

namespace {

using namespace gantrel;

constexpr const char* kPath = "C:\\FS9\\Scenery\\World\\traffic_fuzz.bgl";

struct MemoryFile {
  const std::uint8_t* data;
  std::size_t size;
  bool open;
  std::size_t opens;
};

MemoryFile g_file;

PlatformFile* OpenMemory(const char* windows_path) {
  if (std::strcmp(windows_path, kPath) != 0) return nullptr;
  if (g_file.open) std::abort();
  g_file.open = true;
  ++g_file.opens;
  return reinterpret_cast<PlatformFile*>(&g_file);
}

std::size_t ReadMemory(PlatformFile* file, std::uint64_t offset, void* out, std::size_t size) {
  auto* memory = reinterpret_cast<MemoryFile*>(file);
  if (memory != &g_file || !memory->open) std::abort();
  if (offset >= memory->size) return 0;
  const std::size_t available = memory->size - static_cast<std::size_t>(offset);
  const std::size_t count = size < available ? size : available;
  std::memcpy(out, memory->data + offset, count);
  return count;
}

void CloseMemory(PlatformFile* file) {
  auto* memory = reinterpret_cast<MemoryFile*>(file);
  if (memory != &g_file || !memory->open) std::abort();
  memory->open = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < fuzz::kArgumentsSize) return 0;
  const fuzz::ReaderArguments arguments = fuzz::DecodeArguments(data);
  g_file = {data + fuzz::kArgumentsSize, size - fuzz::kArgumentsSize, false, 0};
  g_platform_calls.open_file = OpenMemory;
  g_platform_calls.read_file = ReadMemory;
  g_platform_calls.close_file = CloseMemory;

  const float step_back = arguments.step_back ? 1.0f : 0.0f;
  const float other_step_back = arguments.step_back ? 0.0f : 1.0f;
  const ScheduleLeg leg =
      ReadScheduleLeg(kPath, arguments.now, arguments.traffic_index, arguments.flight_number, step_back);
  if (g_file.open || g_file.opens != 1) std::abort();
  if (leg.leg_stage > LegStageArrived || leg.cruise_level > 1023 || leg.flight_number > 16383 ||
      leg.is_vfr > 1) {
    std::abort();
  }
  const ScheduleLeg other =
      ReadScheduleLeg(kPath, arguments.now, arguments.traffic_index, 0, other_step_back);
  const ScheduleLeg unstepped =
      ReadScheduleLeg(kPath, arguments.now, arguments.traffic_index, arguments.flight_number, 0.0f);
  const ScheduleLeg other_unstepped = ReadScheduleLeg(kPath, arguments.now, arguments.traffic_index, 0, 0.0f);

  // Read through a table of open files, as a refresh reads, the same file gives the same
  // legs, bit for bit, from one open that lasts until the table goes; the leg without
  // the step back that a read gives beside its own is the one a read without it gives.
  g_file.opens = 0;
  {
    ScheduleFiles files;
    ScheduleLeg without_step_back[3];
    const ScheduleLeg shared[] = {
        ReadScheduleLeg(&files, kPath, arguments.now, arguments.traffic_index, arguments.flight_number,
                        step_back, &without_step_back[0]),
        ReadScheduleLeg(&files, kPath, arguments.now, arguments.traffic_index, 0, other_step_back,
                        &without_step_back[1]),
        ReadScheduleLeg(&files, kPath, arguments.now, arguments.traffic_index, arguments.flight_number,
                        step_back, &without_step_back[2]),
    };
    if (std::memcmp(&shared[0], &leg, sizeof leg) != 0 ||
        std::memcmp(&shared[1], &other, sizeof other) != 0 ||
        std::memcmp(&shared[2], &leg, sizeof leg) != 0 ||
        std::memcmp(&without_step_back[0], &unstepped, sizeof unstepped) != 0 ||
        std::memcmp(&without_step_back[1], &other_unstepped, sizeof other_unstepped) != 0 ||
        std::memcmp(&without_step_back[2], &unstepped, sizeof unstepped) != 0) {
      std::abort();
    }
  }
  if (g_file.open || g_file.opens != 1) std::abort();
  return 0;
}
