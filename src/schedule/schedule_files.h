// The traffic files that one refresh of the board, or one build of the airport list,
// reads. The aircraft in range share a handful of files, and opening a file costs far
// more than reading from one that is open (under Wine some 180 µs against under 1 µs,
// and on Windows more still behind a virus scanner), so each file is opened the first
// time an aircraft needs it and read through the same handle for every other aircraft
// in it. The table lives on the stack of the refresh or the build and closes every
// handle when it goes: nothing is kept from one refresh to the next, and a file changed
// on disk is read afresh by the next refresh.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace gantrel {

// Distinct files held open at once; a file past them is opened and closed by each read.
constexpr std::size_t kScheduleFileSlots = 32;
// The longest path a slot holds, its terminator included; a longer path gets no slot.
constexpr std::size_t kScheduleFilePathSize = 260;

enum class ScheduleHeaderState : std::uint8_t { Unread, Read, Unreadable };

// The two words of a file's header area that lead to every aircraft in it, read once
// for all the aircraft of the file.
struct ScheduleFileHeader {
  ScheduleHeaderState state;
  std::uint32_t aircraft_count;
  std::uint32_t table_offset;
};

struct ScheduleFile {
  char path[kScheduleFilePathSize];
  std::size_t path_length;
  // Null when the file could not be opened when it was first needed: every aircraft of
  // the file then gets the default leg in this refresh, as the first one did.
  PlatformFile* handle;
  ScheduleFileHeader header;
};

struct ScheduleFiles;
// Closes every file of the table and empties it.
void CloseScheduleFiles(ScheduleFiles* files);

struct ScheduleFiles {
  ScheduleFiles() = default;
  ~ScheduleFiles() { CloseScheduleFiles(this); }
  ScheduleFiles(const ScheduleFiles&) = delete;
  ScheduleFiles& operator=(const ScheduleFiles&) = delete;

  ScheduleFile slots[kScheduleFileSlots];  // the first `used` are in use
  std::size_t used = 0;
};

// The slot of the file at `path`, which is opened when the table first meets it. Null
// when the path is too long for a slot or every slot holds another file: the caller
// then opens the file for itself.
ScheduleFile* UseScheduleFile(ScheduleFiles* files, const char* path);

}  // namespace gantrel
