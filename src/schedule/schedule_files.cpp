// The table of traffic files open during one refresh.
#include "schedule/schedule_files.h"

#include <cstring>

#include "common/text.h"

namespace gantrel {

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
  slot.header = {ScheduleHeaderState::Unread, 0, 0};
  return &slot;
}

void CloseScheduleFiles(ScheduleFiles* files) {
  for (std::size_t i = 0; i < files->used; ++i) {
    if (files->slots[i].handle) PlatformCloseFile(files->slots[i].handle);
  }
  files->used = 0;
}

}  // namespace gantrel
