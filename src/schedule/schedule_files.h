// The traffic files that one refresh of the board, or one build of the airport list,
// reads. The aircraft in range share a handful of files, and opening a file costs far
// more than reading from one that is open (under Wine some 180 µs against under 1 µs,
// and on Windows more still behind a virus scanner), so each file is opened the first
// time an aircraft needs it and read through the same handle for every other aircraft
// in it. The table belongs to the refresh or the build, keeps its slots in static room
// and closes every handle when it goes: nothing is kept from one refresh to the next,
// and a file changed on disk is read afresh by the next refresh.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace gantrel {

// Distinct files held open at once: more than the aircraft one refresh or list build
// reads (500), so every file it meets has a slot even when each aircraft flies from a
// file of its own. AI traffic packages install a traffic file for each airline and
// type, and the aircraft at a busy airport come from a hundred of them or more. A file
// past the slots is opened and closed by each read.
constexpr std::size_t kScheduleFileSlots = 512;
// The longest path a slot holds, its terminator included; a longer path gets no slot.
constexpr std::size_t kScheduleFilePathSize = 260;
// Room for the aircraft tables that the table of files reads whole (static storage):
// a table of M aircraft is read in one go of 8 x M bytes and kept as read, its entries
// decoded as they are wanted. 16 384 aircraft in all, more than the files of a busy
// airport hold together; a table that no longer fits is read entry by entry.
constexpr std::size_t kScheduleTableSpaceBytes = 131072;

enum class ScheduleHeaderState : std::uint8_t { Unread, Read, Unreadable };

// The two words of a file's header area that lead to every aircraft in it, read once
// for all the aircraft of the file, and what is known of its aircraft table. Each
// aircraft needs one entry of the table. Under Wine a read costs as much whether it
// takes 4 bytes or 20 000, and natively a table read whole costs two reads of one
// entry, so a file that a second aircraft needs has its whole table read then, and
// every later aircraft of the file finds its entry without a read.
struct ScheduleFileHeader {
  ScheduleHeaderState state;
  std::uint32_t aircraft_count;
  std::uint32_t table_offset;
  std::uint32_t entry_reads;          // entries read one at a time
  bool table_tried;                   // the table was to be read whole once
  const unsigned char* table;         // the table read whole, first entry first; else null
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
// Closes every file of the table and empties it, its tables read whole included.
void CloseScheduleFiles(ScheduleFiles* files);

// The static room of a table of files: its slots, their hash buckets and the room for
// tables read whole.
struct ScheduleFilesRoom;

struct ScheduleFiles {
  // Takes the static room for the slots and the tables read whole, unless another table
  // of files holds it: the board's work builds one thing at a time, so one room serves,
  // and a table of files without it (a refresh at once on the simulator's thread while
  // the worker builds) has no slot, so that each of its reads opens and closes its file
  // as a read alone does.
  ScheduleFiles();
  ~ScheduleFiles();
  ScheduleFiles(const ScheduleFiles&) = delete;
  ScheduleFiles& operator=(const ScheduleFiles&) = delete;

  ScheduleFilesRoom* room = nullptr;  // null when another table of files holds it
  std::size_t used = 0;               // slots in use, the first ones
  std::size_t table_space_used = 0;   // bytes kept by tables read whole
};

// The slot of the file at `path`, of `length` characters, which is opened when the table
// first meets it. Null when the path is too long for a slot, every slot holds another
// file or the table has no room: the caller then opens the file for itself.
ScheduleFile* UseScheduleFile(ScheduleFiles* files, const char* path, std::size_t length);

// Room for reading a table of `entries` aircraft whole (8 bytes each) at the end of
// what the table of files keeps; null when it does not fit or there is no room at all.
// KeepTableSpace then keeps it.
unsigned char* TableSpaceFor(ScheduleFiles* files, std::uint64_t entries);
void KeepTableSpace(ScheduleFiles* files, std::uint64_t entries);

}  // namespace gantrel
