// The table of traffic files open during one refresh.
#include "schedule/schedule_files.h"

#include <atomic>
#include <cstring>

namespace gantrel {
namespace {

constexpr std::uint64_t kEntryBytes = 8;
// Twice the slots, a power of two: a search meets few taken buckets before its own.
constexpr std::size_t kBucketCount = 1024;
static_assert(kBucketCount >= 2 * kScheduleFileSlots && (kBucketCount & (kBucketCount - 1)) == 0);
static_assert(kScheduleFileSlots < 0xFFFF);
constexpr std::size_t kHashedTail = 16;

}  // namespace

struct ScheduleFilesRoom {
  ScheduleFile slots[kScheduleFileSlots];
  // The slots by a hash of their paths: slot + 1, 0 when free; all 0 while the room is
  // free.
  std::uint16_t buckets[kBucketCount];
  unsigned char table_space[kScheduleTableSpaceBytes];
  // The board's worker and the simulator's thread may each make a table of files.
  std::atomic<bool> taken;
};

namespace {

ScheduleFilesRoom g_room;

// The paths of one refresh share the simulator folder and differ towards their ends,
// so the length and the last 16 bytes are hashed, taken as two words in the machine's
// own byte order.
std::size_t BucketOf(const char* path, std::size_t length) {
  std::uint64_t words[2] = {0, 0};
  if (length >= kHashedTail) {
    std::memcpy(words, path + length - kHashedTail, kHashedTail);
  } else {
    std::memcpy(words, path, length);
  }
  const std::uint64_t hash =
      (words[0] * 0x9E3779B97F4A7C15ull) ^ ((words[1] + length) * 0xC2B2AE3D27D4EB4Full);
  return static_cast<std::size_t>(hash >> 40) & (kBucketCount - 1);
}

}  // namespace

ScheduleFiles::ScheduleFiles() {
  if (g_room.taken.exchange(true, std::memory_order_acquire)) return;
  room = &g_room;
}

ScheduleFiles::~ScheduleFiles() {
  CloseScheduleFiles(this);
  if (room) room->taken.store(false, std::memory_order_release);
}

ScheduleFile* UseScheduleFile(ScheduleFiles* files, const char* path, std::size_t length) {
  ScheduleFilesRoom* room = files->room;
  if (!room) return nullptr;
  if (length >= kScheduleFilePathSize) return nullptr;
  std::size_t bucket = BucketOf(path, length);
  for (; room->buckets[bucket] != 0; bucket = (bucket + 1) & (kBucketCount - 1)) {
    ScheduleFile& slot = room->slots[room->buckets[bucket] - 1];
    if (slot.path_length == length && std::memcmp(slot.path, path, length) == 0) return &slot;
  }
  if (files->used == kScheduleFileSlots) return nullptr;
  ScheduleFile& slot = room->slots[files->used++];
  room->buckets[bucket] = static_cast<std::uint16_t>(files->used);
  std::memcpy(slot.path, path, length + 1);
  slot.path_length = length;
  slot.handle = PlatformOpenFile(path);
  slot.header = {ScheduleHeaderState::Unread, 0, 0, 0, false, nullptr};
  return &slot;
}

void CloseScheduleFiles(ScheduleFiles* files) {
  if (files->used != 0) {
    ScheduleFilesRoom* room = files->room;
    for (std::size_t i = 0; i < files->used; ++i) {
      if (room->slots[i].handle) PlatformCloseFile(room->slots[i].handle);
    }
    std::memset(room->buckets, 0, sizeof room->buckets);
  }
  files->used = 0;
  files->table_space_used = 0;
}

unsigned char* TableSpaceFor(ScheduleFiles* files, std::uint64_t entries) {
  if (!files || !files->room) return nullptr;
  if (entries > (kScheduleTableSpaceBytes - files->table_space_used) / kEntryBytes) return nullptr;
  return files->room->table_space + files->table_space_used;
}

void KeepTableSpace(ScheduleFiles* files, std::uint64_t entries) {
  files->table_space_used += static_cast<std::size_t>(entries * kEntryBytes);
}

}  // namespace gantrel
