// The directory file's contents as the tools handle them, and the builder's operations:
// writing Gantrel.dat from entries, reading it back, and reading and writing the CSV
// sources it is built from. Test fixtures build their directories with these.
#pragma once

#include <string>
#include <vector>

namespace gantrel::dat {

// Texts are Windows-1252 bytes.
struct AirlineEntry {
  std::string code, atc_name, name;
  bool operator==(const AirlineEntry&) const = default;
};
struct AirportEntry {
  std::string icao, iata, city, name, extra;
  bool operator==(const AirportEntry&) const = default;
};
struct DirectoryData {
  std::vector<AirlineEntry> airlines;
  std::vector<AirportEntry> airports;
  bool operator==(const DirectoryData&) const = default;
};

// The most records of either kind a directory file holds (its counts are 16-bit).
constexpr std::size_t kMaxDirectoryRecords = 65535;

// The most characters each text holds in its record: the codes of an airport fill their
// fields without a terminator, every other text keeps room for one.
constexpr std::size_t kMaxAirlineCode = 4;
constexpr std::size_t kMaxAtcName = 31;
constexpr std::size_t kMaxAirlineName = 63;
constexpr std::size_t kMaxIcao = 4;
constexpr std::size_t kMaxIata = 3;
constexpr std::size_t kMaxCity = 31;
constexpr std::size_t kMaxAirportName = 31;
constexpr std::size_t kMaxExtra = 39;

// The bytes of a directory file for data, records in the order given. False with the
// problem in *problem when a field does not fit (unless cut is set, which cuts it) or a
// count exceeds 65535.
bool EncodeDirectory(const DirectoryData& data, bool cut, std::string* bytes, std::string* problem);

// Writes a directory file; texts are taken as Windows-1252 bytes as they are. False with
// "PATH: problem" in *error when a field does not fit (unless cut is set) or a count
// exceeds 65535. Written as every output is (tools/files/whole_file.h).
bool WriteDirectoryFile(const DirectoryData& data, const std::string& path, bool cut, std::string* error);

// The records of a directory file's bytes, each text read up to its NUL or its field's
// end. False with "is not a directory file: ..." in *problem, and data empty, when the
// bytes are none: too short for both counts, longer than the records the counts
// announce, or with a record the builder could not have written (a text that does not end
// within its field, an empty code, ATC name or ICAO code, a byte that is no character).
// A file shorter than its counts gives the whole records it holds and says so in
// *problem ("ends inside its records: ...") while still returning true.
bool DecodeDirectory(const std::string& bytes, DirectoryData* data, std::string* problem);

// Reads a directory file. False with "PATH: problem" in *error when it cannot be read or
// is not a directory file (*unreadable then tells which); a short file gives its whole
// records and "PATH: problem".
bool ReadDirectoryFile(const std::string& path, DirectoryData* data, std::string* error,
                       bool* unreadable = nullptr);

// Reads the CSV files (UTF-8) of each kind, in order, into data, converting text to
// Windows-1252. A key found twice, in one file or in two, is a problem naming both
// places. A record of its key alone (as check lists what is missing, not yet filled in)
// is left out. Every problem and every note (a field cut, once per column; a record left
// out) goes into *messages as "FILE:LINE: text". False, with data untouched, unless every
// file is sound and each kind has a record.
bool ReadDirectoryCsv(const std::vector<std::string>& airports_csvs,
                      const std::vector<std::string>& airlines_csvs, DirectoryData* data, bool cut,
                      std::vector<std::string>* messages);
inline bool ReadDirectoryCsv(const std::string& airports_csv, const std::string& airlines_csv,
                             DirectoryData* data, bool cut, std::vector<std::string>* messages) {
  return ReadDirectoryCsv(std::vector<std::string>{airports_csv}, std::vector<std::string>{airlines_csv},
                          data, cut, messages);
}

// The airports and the airlines as CSV text in UTF-8, header line first, in the columns
// ReadDirectoryCsv reads.
std::string AirportsCsv(const DirectoryData& data);
std::string AirlinesCsv(const DirectoryData& data);

}  // namespace gantrel::dat
