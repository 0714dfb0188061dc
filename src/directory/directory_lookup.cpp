// The directory's comparators and its four lookups. Every lookup is a binary search with
// the comparator the table was sorted by, and every miss gives a fixed text so that the
// board shows something for codes the file lacks.
#include <cstdlib>
#include <cstring>

#include "common/text.h"
#include "directory/directory.h"

namespace gantrel {
namespace {

constexpr char kAirlineCodeMiss[] = "--";
constexpr char kAirportFieldMiss[] = "-";

const AirlineRecord* FindAirline(const Directory& directory, const char* atc_airline) {
  if (directory.airline_count <= 0) return nullptr;
  AirlineRecord key;
  // A name longer than the field is taken at the field's width, as a stored record holds it.
  CopyCode(key.atc_name, sizeof key.atc_name, atc_airline, sizeof key.atc_name);
  return static_cast<const AirlineRecord*>(std::bsearch(&key, directory.airlines,
                                                        static_cast<std::size_t>(directory.airline_count),
                                                        sizeof(AirlineRecord), CompareAirlineByAtcName));
}

const AirportRecord* FindAirport(const Directory& directory, const char* icao) {
  if (directory.airport_count <= 0) return nullptr;
  AirportRecord key;
  CopyCode(key.icao, sizeof key.icao, icao, sizeof key.icao);
  return static_cast<const AirportRecord*>(std::bsearch(&key, directory.airports,
                                                        static_cast<std::size_t>(directory.airport_count),
                                                        sizeof(AirportRecord), CompareAirportByIcao));
}

}  // namespace

int CompareAirlineByAtcName(const void* a, const void* b) {
  return CompareFolded(static_cast<const AirlineRecord*>(a)->atc_name,
                       static_cast<const AirlineRecord*>(b)->atc_name, sizeof(AirlineRecord::atc_name));
}

int CompareAirportByIcao(const void* a, const void* b) {
  return CompareFolded(static_cast<const AirportRecord*>(a)->icao, static_cast<const AirportRecord*>(b)->icao,
                       sizeof(AirportRecord::icao));
}

void AirlineCodeFor(const Directory& directory, char* out, std::size_t out_size, const char* atc_airline) {
  const AirlineRecord* found = FindAirline(directory, atc_airline);
  if (!found) {
    FormatText(out, out_size, "%s", kAirlineCodeMiss);
    return;
  }
  FormatText(out, out_size, "%.2s", found->code);
}

void AirlineNameFor(const Directory& directory, char* out, std::size_t out_size, const char* atc_airline) {
  const AirlineRecord* found = FindAirline(directory, atc_airline);
  if (!found) {
    FormatText(out, out_size, "%s", "");
    return;
  }
  FormatText(out, out_size, "%-32.32s", found->airline_name);
}

void AirportLabelFor(const Directory& directory, char* out, std::size_t out_size, const char* icao) {
  const AirportRecord* found = FindAirport(directory, icao);
  if (!found) {
    FormatText(out, out_size, "%.4s", icao);
    return;
  }
  FormatText(out, out_size, "%.3s %-23.23s", found->iata, found->city);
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
