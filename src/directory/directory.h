// The module's directory file, Gauges\Gantrel.dat below the simulator folder: ICAO
// codes to IATA codes, cities and airport names, and the airline names the traffic
// interface reports under "ATC AIRLINE" to airline codes and display names. Loaded
// once into two sorted tables and searched by binary search.
//
// File layout, little-endian: u16 airline count, u16 airport count, the airline
// records (101 bytes each), then the airport records (111 bytes each).
#pragma once

#include <cstddef>
#include <cstdint>

namespace gantrel {

struct AirlineRecord {
  char code[5];           // its first two characters are the airline code
  char atc_name[32];      // NUL-terminated; the search key
  char airline_name[64];  // NUL-terminated; at most 32 characters are used
};
static_assert(sizeof(AirlineRecord) == 101);

// Also the entry type of the airport selection list.
struct AirportRecord {
  char icao[4];  // four characters, no terminator; the search key
  char iata[3];  // three characters, no terminator; "-" for a code missing from the directory
  char city[32];
  char airport_name[32];
  char extra_text[40];  // carried with the record, never shown
};
static_assert(sizeof(AirportRecord) == 111);

struct Directory {
  AirlineRecord* airlines;  // owned; null until loaded
  AirportRecord* airports;  // owned; null until loaded
  std::int32_t airline_count;
  std::int32_t airport_count;
};

constexpr char kDirectoryFileFormat[] = "%s\\Gauges\\Gantrel.dat";
constexpr std::size_t kAirlineCodeSize = 3;    // "%.2s" and its terminator
constexpr std::size_t kAirlineNameSize = 33;   // 32 characters and the terminator
constexpr std::size_t kAirportLabelSize = 28;  // "%.3s %-23.23s" and the terminator

// Loads Gauges\Gantrel.dat below the host executable's folder. A missing or unreadable
// file leaves both tables empty; every lookup then gives its miss text.
void LoadDirectory(Directory* directory);
// Loads the directory from a file given by its Windows path, releasing what the
// directory held before (it must be empty or loaded). A file shorter than its counts
// keeps the whole records it holds, and its tables take no more room than those; a
// file whose size cannot be told holds none. A failed allocation leaves both tables
// empty.
void LoadDirectoryFrom(Directory* directory, const char* path);
// Releases both tables and leaves the directory empty.
void FreeDirectory(Directory* directory);

// The atc_name texts compared without regard to case (folded to lower case), up to a NUL
// or the field's 32 characters. Takes two AirlineRecords, as qsort and bsearch pass them.
int CompareAirlineByAtcName(const void* a, const void* b);
// The first four characters of the icao codes compared the same way, stopping at a NUL.
int CompareAirportByIcao(const void* a, const void* b);

// The airline whose atc_name the text is, compared as CompareAirlineByAtcName
// compares; null when there is none.
const AirlineRecord* FindAirlineByAtcName(const Directory& directory, const char* atc_airline);

// "%.2s" of the airline's code, "--" on a miss. out holds at least 3 bytes.
void AirlineCodeFor(const Directory& directory, char* out, std::size_t out_size, const char* atc_airline);
// "%-32.32s" of the airline's display name, the empty text on a miss (33 bytes).
void AirlineNameFor(const Directory& directory, char* out, std::size_t out_size, const char* atc_airline);
// "%.3s %-23.23s" of the airport's IATA code and city, or "%.4s" of the code on a miss (28 bytes).
void AirportLabelFor(const Directory& directory, char* out, std::size_t out_size, const char* icao);

// The airport labels made so far in one refresh, by code. The rows of a refresh name
// few airports, most of them again and again (the active airport, a hub, the places
// flown to often), and each label costs a search of the table: a label met again is
// copied. A slot holds the label of the code that came to it last.
constexpr std::size_t kAirportLabelMemoSlots = 64;
struct AirportLabelMemo {
  std::uint32_t codes[kAirportLabelMemoSlots];  // the code's four bytes, NULs after its end
  bool used[kAirportLabelMemoSlots];
  char labels[kAirportLabelMemoSlots][kAirportLabelSize];
};
// AirportLabelFor into out (kAirportLabelSize bytes), through the memo, which starts
// zeroed and serves one directory. icao is a field of four bytes, read whole.
void AirportLabelFor(const Directory& directory, AirportLabelMemo* memo, char* out, const char* icao);
// The whole record; on a miss one of "-" texts with the given code.
void AirportRecordFor(const Directory& directory, AirportRecord* out, const char* icao);

}  // namespace gantrel
