// The directory's comparators and its four lookups. Every lookup is a binary search with
// the comparator the table was sorted by, and every miss gives a fixed text so that the
// board shows something for codes the file lacks.
#include <bit>
#include <cstring>

#include "common/text.h"
#include "common/text_builder.h"
#include "directory/directory.h"

namespace gantrel {
namespace {

constexpr char kAirlineCodeMiss[] = "--";
constexpr char kAirportFieldMiss[] = "-";
constexpr std::size_t kAirlineCodeLength = 2;
constexpr std::size_t kAirlineNameWidth = 32;
constexpr std::size_t kIcaoLength = 4;
constexpr std::size_t kIataLength = 3;
constexpr std::size_t kLabelCityWidth = 23;

// The search of glibc's bsearch, probe for probe, with the comparison inline:
// the refresh makes four of these for every row, a dozen probes each. `order` gives the
// key's order against a record.
template <typename Record, typename Order>
const Record* Search(const Record* table, std::int32_t count, Order order) {
  std::size_t low = 0;
  std::size_t high = count > 0 ? static_cast<std::size_t>(count) : 0;
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    const int found = order(table[middle]);
    if (found < 0) {
      high = middle;
    } else if (found > 0) {
      low = middle + 1;
    } else {
      return &table[middle];
    }
  }
  return nullptr;
}

// The comparison reads the code no further than its first NUL or its fourth
// character, as a key record made of it would hold it.
const AirportRecord* FindAirport(const Directory& directory, const char* icao) {
  return Search(directory.airports, directory.airport_count, [icao](const AirportRecord& record) {
    return CompareFolded(icao, record.icao, sizeof record.icao);
  });
}

// "%.3s %-23.23s" of the record's IATA code and city into a buffer that holds it whole.
void WriteAirportLabel(char* out, const AirportRecord& record) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < kIataLength && record.iata[i] != '\0'; ++i) out[length++] = record.iata[i];
  out[length++] = ' ';
  static_assert(sizeof record.city >= kLabelCityWidth);
  CopyPadded(out + length, record.city, kLabelCityWidth);
  out[length + kLabelCityWidth] = '\0';
}

// AirlineCodeFor and AirlineNameFor of an airline found, or of none (null).
void AirlineCodeOf(const AirlineRecord* airline, char* out, std::size_t out_size) {
  if (!airline) {
    FormatText(out, out_size, "%s", kAirlineCodeMiss);
    return;
  }
  CopyText(out, out_size, airline->code, kAirlineCodeLength);  // "%.2s"
}

void AirlineNameOf(const AirlineRecord* airline, char* out, std::size_t out_size) {
  if (!airline) {
    FormatText(out, out_size, "%s", "");
    return;
  }
  TextBuilder name = StartText(out, out_size);
  PutPadded(&name, airline->airline_name, kAirlineNameWidth);  // "%-32.32s"
  EndText(&name);
}

}  // namespace

const AirlineRecord* FindAirlineByAtcName(const Directory& directory, const char* atc_airline) {
  // A name longer than the field is taken at the field's width, as a stored record
  // holds it: the comparison reads no further.
  return Search(directory.airlines, directory.airline_count, [atc_airline](const AirlineRecord& record) {
    return CompareFolded(atc_airline, record.atc_name, sizeof record.atc_name);
  });
}

int CompareAirlineByAtcName(const void* a, const void* b) {
  return CompareFolded(static_cast<const AirlineRecord*>(a)->atc_name,
                       static_cast<const AirlineRecord*>(b)->atc_name, sizeof(AirlineRecord::atc_name));
}

int CompareAirportByIcao(const void* a, const void* b) {
  return CompareFolded(static_cast<const AirportRecord*>(a)->icao, static_cast<const AirportRecord*>(b)->icao,
                       sizeof(AirportRecord::icao));
}

void AirlineCodeFor(const Directory& directory, char* out, std::size_t out_size, const char* atc_airline) {
  AirlineCodeOf(FindAirlineByAtcName(directory, atc_airline), out, out_size);
}

void AirlineNameFor(const Directory& directory, char* out, std::size_t out_size, const char* atc_airline) {
  AirlineNameOf(FindAirlineByAtcName(directory, atc_airline), out, out_size);
}

void AirportLabelFor(const Directory& directory, char* out, std::size_t out_size, const char* icao) {
  const AirportRecord* found = FindAirport(directory, icao);
  if (!found) {
    CopyText(out, out_size, icao, kIcaoLength);  // "%.4s"
    return;
  }
  if (out_size >= kAirportLabelSize) {
    WriteAirportLabel(out, *found);
    return;
  }
  // "%.3s %-23.23s", cut to the buffer
  TextBuilder label = StartText(out, out_size);
  PutText(&label, found->iata, kIataLength);
  PutChar(&label, ' ');
  PutPadded(&label, found->city, kLabelCityWidth);
  EndText(&label);
}

void AirportLabelFor(const Directory& directory, AirportLabelMemo* memo, char* out, const char* icao) {
  // The label depends on the code only as far as its first NUL, so the key ends there:
  // the four bytes, first one lowest, with zeros from the first NUL on. The test for a
  // NUL works on seven bits of each byte, so that no sum carries into the next.
  std::uint32_t code = 0;
  static_assert(sizeof code == kIcaoLength);
  std::memcpy(&code, icao, sizeof code);
  if constexpr (std::endian::native == std::endian::big) code = __builtin_bswap32(code);
  constexpr std::uint32_t kLow7 = 0x7F7F7F7Fu;
  const std::uint32_t nul = ~(((code & kLow7) + kLow7) | code | kLow7);
  if (nul != 0) code &= (std::uint32_t{1} << (std::countr_zero(nul) - 7)) - 1;
  constexpr std::uint32_t kGoldenRatio = 2654435761u;
  constexpr int kSlotBits = 6;
  static_assert(kAirportLabelMemoSlots == std::size_t{1} << kSlotBits);
  const std::size_t slot = (code * kGoldenRatio) >> (32 - kSlotBits);
  char* label = memo->labels[slot];
  if (!memo->used[slot] || memo->codes[slot] != code) {
    // Zeros after the label, as in a row cleared before its label is written.
    std::memset(label, 0, kAirportLabelSize);
    AirportLabelFor(directory, label, kAirportLabelSize, icao);
    memo->codes[slot] = code;
    memo->used[slot] = true;
  }
  std::memcpy(out, label, kAirportLabelSize);
}

void AirportRecordFor(const Directory& directory, AirportRecord* out, const char* icao) {
  const AirportRecord* found = FindAirport(directory, icao);
  std::memset(out, 0, sizeof *out);
  if (!found) {
    CopyCode(out->icao, sizeof out->icao, icao, sizeof out->icao);
    CopyText(out->iata, sizeof out->iata, kAirportFieldMiss, sizeof kAirportFieldMiss);
    CopyText(out->city, sizeof out->city, kAirportFieldMiss, sizeof kAirportFieldMiss);
    CopyText(out->airport_name, sizeof out->airport_name, kAirportFieldMiss, sizeof kAirportFieldMiss);
    CopyText(out->extra_text, sizeof out->extra_text, kAirportFieldMiss, sizeof kAirportFieldMiss);
    return;
  }
  CopyCode(out->icao, sizeof out->icao, found->icao, sizeof found->icao);
  CopyCode(out->iata, sizeof out->iata, found->iata, sizeof found->iata);
  // The copies are always terminated: a damaged field that fills its width is cut by one
  // character rather than handed on without an end.
  CopyText(out->city, sizeof out->city, found->city, sizeof found->city);
  CopyText(out->airport_name, sizeof out->airport_name, found->airport_name, sizeof found->airport_name);
  CopyText(out->extra_text, sizeof out->extra_text, found->extra_text, sizeof found->extra_text);
}

}  // namespace gantrel
