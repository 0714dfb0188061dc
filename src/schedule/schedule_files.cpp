// The table of traffic files open during one refresh.
#include "schedule/schedule_files.h"

#include <cstring>

#include "common/text.h"

namespace gantrel {
namespace {

constexpr std::size_t kTableSpaceWords = kScheduleTableSpaceBytes / sizeof(std::uint32_t);
constexpr std::uint64_t kEntryWords = 2;

std::uint32_t g_table_space[kTableSpaceWords];
bool g_table_space_taken = false;

}  // namespace

ScheduleFiles::ScheduleFiles() {
  if (g_table_space_taken) return;
  g_table_space_taken = true;
  table_space = g_table_space;
}

ScheduleFiles::~ScheduleFiles() {
  CloseScheduleFiles(this);
  if (table_space) g_table_space_taken = false;
}

ScheduleFile* UseScheduleFile(ScheduleFiles* files, const char* path) {
  const std::size_t length = BoundedLength(path, kScheduleFilePathSize);
  if (length >= kScheduleFilePathSize) return nullptr;
  for (std::size_t i = 0; i < files->used; ++i) {
    ScheduleFile& slot = files->slots[i];
    if (slot.path_length == length && std::memcmp(slot.path, path, length) == 0) return &slot;
  }
  if (files->used == kScheduleFileSlots) return nullptr;
  ScheduleFile& slot = files->slots[files->used++];
  std::memcpy(slot.path, path, length + 1);
  slot.path_length = length;
  slot.handle = PlatformOpenFile(path);
  slot.header = {ScheduleHeaderState::Unread, 0, 0, 0, false, nullptr};
  return &slot;
}

void CloseScheduleFiles(ScheduleFiles* files) {
  for (std::size_t i = 0; i < files->used; ++i) {
    if (files->slots[i].handle) PlatformCloseFile(files->slots[i].handle);
  }
  files->used = 0;
  files->table_space_used = 0;
}

std::uint32_t* TableSpaceFor(ScheduleFiles* files, std::uint64_t entries) {
  if (!files || !files->table_space) return nullptr;
  if (entries > (kTableSpaceWords - files->table_space_used) / kEntryWords) return nullptr;
  return files->table_space + files->table_space_used;
}

void KeepTableSpace(ScheduleFiles* files, std::uint64_t entries) {
  files->table_space_used += static_cast<std::size_t>(entries);
}

}  // namespace gantrel
