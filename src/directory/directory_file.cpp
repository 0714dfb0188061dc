// Loading and releasing the directory file: the two tables are the module's only heap
// memory, allocated once here and sorted so that every lookup is a binary search.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/text.h"
#include "directory/directory.h"
#include "platform/platform.h"

namespace gantrel {
namespace {

// GetModuleFileNameA's buffer for the host executable's path.
constexpr std::uint32_t kExecutablePathSize = 256;
constexpr std::size_t kDirectoryPathSize = kExecutablePathSize + sizeof kDirectoryFileFormat;
constexpr std::size_t kCountsSize = 4;

std::uint16_t ReadU16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Reads up to `announced` records of `record_size` bytes at `offset` into a table of its
// own, sized by the whole records the file holds there, so that the counts of a damaged
// or hostile file (up to 65 535 of each, 13.9 MB) cost no memory beyond its own size. A
// file that ends early, or reads short of its size, keeps only the records that arrived
// whole, so no record holds bytes that were never read. Sets *table to null and *count
// to 0 when none did. Returns false only when the table could not be allocated.
bool ReadTable(PlatformFile* file, std::uint64_t file_size, std::uint64_t offset, std::size_t record_size,
               std::size_t announced, void** table, std::int32_t* count) {
  *table = nullptr;
  *count = 0;
  const std::uint64_t held = offset < file_size ? (file_size - offset) / record_size : 0;
  const std::size_t wanted = held < announced ? static_cast<std::size_t>(held) : announced;
  if (wanted == 0) return true;
  void* records = std::malloc(wanted * record_size);
  if (!records) return false;
  const std::size_t whole = PlatformReadFile(file, offset, records, wanted * record_size) / record_size;
  if (whole == 0) {
    std::free(records);
    return true;
  }
  *table = records;
  *count = static_cast<std::int32_t>(whole);
  return true;
}

}  // namespace

void LoadDirectory(Directory* directory) {
  char executable[kExecutablePathSize] = {};
  PlatformModuleFileName(executable, sizeof executable);
  // The simulator's folder without a trailing backslash; a name without any backslash is
  // taken whole, as the simulator folder of start-up takes it.
  if (char* last = std::strrchr(executable, '\\')) *last = '\0';
  char path[kDirectoryPathSize];
  FormatText(path, sizeof path, kDirectoryFileFormat, executable);
  LoadDirectoryFrom(directory, path);
}

void LoadDirectoryFrom(Directory* directory, const char* path) {
  FreeDirectory(directory);
  PlatformFile* file = PlatformOpenFile(path);
  if (!file) return;

  unsigned char counts[kCountsSize];
  if (PlatformReadFile(file, 0, counts, sizeof counts) != sizeof counts) {
    PlatformCloseFile(file);
    return;
  }
  const std::size_t airline_count = ReadU16(counts);
  const std::size_t airport_count = ReadU16(counts + 2);
  // The airport records start where the announced airline records end, whether or not
  // those arrived; a file that is short there holds no airports at all.
  const std::uint64_t airports_offset = kCountsSize + airline_count * sizeof(AirlineRecord);

  const std::uint64_t file_size = PlatformFileSize(file);
  void* airlines = nullptr;
  void* airports = nullptr;
  const bool allocated = ReadTable(file, file_size, kCountsSize, sizeof(AirlineRecord), airline_count,
                                   &airlines, &directory->airline_count) &&
                         ReadTable(file, file_size, airports_offset, sizeof(AirportRecord), airport_count,
                                   &airports, &directory->airport_count);
  PlatformCloseFile(file);
  directory->airlines = static_cast<AirlineRecord*>(airlines);
  directory->airports = static_cast<AirportRecord*>(airports);
  if (!allocated) {
    // Out of memory counts as no file: a directory with half its tables would look sound.
    FreeDirectory(directory);
    return;
  }

  if (directory->airline_count > 0) {
    std::qsort(directory->airlines, static_cast<std::size_t>(directory->airline_count), sizeof(AirlineRecord),
               CompareAirlineByAtcName);
  }
  if (directory->airport_count > 0) {
    std::qsort(directory->airports, static_cast<std::size_t>(directory->airport_count), sizeof(AirportRecord),
               CompareAirportByIcao);
  }
}

void FreeDirectory(Directory* directory) {
  std::free(directory->airlines);
  std::free(directory->airports);
  directory->airlines = nullptr;
  directory->airports = nullptr;
  directory->airline_count = 0;
  directory->airport_count = 0;
}

}  // namespace gantrel
