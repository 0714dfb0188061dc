// libFuzzer over the directory loader: the input is served as Gantrel.dat, then every
// loaded record is looked up by its own key and a few keys are cut from the input. A
// crash, a sanitizer report or a broken promise of the loader (a count beyond the whole
// records in the file, an unsorted table, a record its own key does not find) fails.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/text.h"
#include "directory/directory.h"
#include "platform/platform.h"

namespace {

using namespace gantrel;

const std::uint8_t* g_input = nullptr;
std::size_t g_input_size = 0;
int g_open_handle = 0;

PlatformFile* OpenInput(const char*) { return reinterpret_cast<PlatformFile*>(&g_open_handle); }

std::size_t ReadInput(PlatformFile*, std::uint64_t offset, void* out, std::size_t size) {
  if (offset >= g_input_size) return 0;
  const std::size_t available = g_input_size - static_cast<std::size_t>(offset);
  const std::size_t length = size < available ? size : available;
  std::memcpy(out, g_input + offset, length);
  return length;
}

void CloseInput(PlatformFile*) {}

std::uint64_t InputSize(PlatformFile*) { return g_input_size; }

void Require(bool promise) {
  if (!promise) __builtin_trap();
}

// The longest text a key is cut to from the input: more than any field holds.
constexpr std::size_t kMaxKeyLength = 40;
constexpr std::size_t kInputKeys = 8;
constexpr std::size_t kHitLabelMinimum = 24;  // "%.3s %-23.23s" with an empty code

void LookUpAirline(const Directory& directory, const char* atc_airline) {
  char code[kAirlineCodeSize];
  char name[kAirlineNameSize];
  AirlineCodeFor(directory, code, sizeof code, atc_airline);
  AirlineNameFor(directory, name, sizeof name, atc_airline);
}

void LookUpAirport(const Directory& directory, const char* icao, char* label, AirportRecord* record) {
  AirportLabelFor(directory, label, kAirportLabelSize, icao);
  AirportRecordFor(directory, record, icao);
  Require(BoundedLength(record->city, sizeof record->city) < sizeof record->city);
  Require(BoundedLength(record->airport_name, sizeof record->airport_name) < sizeof record->airport_name);
  Require(BoundedLength(record->extra_text, sizeof record->extra_text) < sizeof record->extra_text);
}

void CheckLoaded(const Directory& directory, const std::uint8_t* data, std::size_t size) {
  std::size_t announced_airlines = 0;
  std::size_t announced_airports = 0;
  if (size >= 4) {
    announced_airlines = static_cast<std::size_t>(data[0] | (data[1] << 8));
    announced_airports = static_cast<std::size_t>(data[2] | (data[3] << 8));
  }
  const std::size_t airlines_end = 4 + announced_airlines * sizeof(AirlineRecord);
  const std::size_t whole_airlines = size > 4 ? (size - 4) / sizeof(AirlineRecord) : 0;
  const std::size_t whole_airports = size > airlines_end ? (size - airlines_end) / sizeof(AirportRecord) : 0;
  const auto airline_count = static_cast<std::size_t>(directory.airline_count);
  const auto airport_count = static_cast<std::size_t>(directory.airport_count);
  Require(directory.airline_count >= 0 && directory.airport_count >= 0);
  Require(airline_count == (announced_airlines < whole_airlines ? announced_airlines : whole_airlines));
  Require(airport_count == (announced_airports < whole_airports ? announced_airports : whole_airports));
  Require((directory.airlines != nullptr) == (airline_count > 0));
  Require((directory.airports != nullptr) == (airport_count > 0));

  for (std::size_t i = 0; i < airline_count; ++i) {
    if (i > 0) Require(CompareAirlineByAtcName(&directory.airlines[i - 1], &directory.airlines[i]) <= 0);
    char key[sizeof(AirlineRecord::atc_name) + 1];
    CopyText(key, sizeof key, directory.airlines[i].atc_name, sizeof directory.airlines[i].atc_name);
    char name[kAirlineNameSize];
    AirlineNameFor(directory, name, sizeof name, key);
    Require(std::strlen(name) == kAirlineNameSize - 1);
    LookUpAirline(directory, key);
  }
  for (std::size_t i = 0; i < airport_count; ++i) {
    if (i > 0) Require(CompareAirportByIcao(&directory.airports[i - 1], &directory.airports[i]) <= 0);
    // A code of four characters without a terminator, as a schedule leg holds it.
    std::unique_ptr<char[]> key(new char[sizeof(AirportRecord::icao)]);
    std::memcpy(key.get(), directory.airports[i].icao, sizeof(AirportRecord::icao));
    char label[kAirportLabelSize];
    AirportRecord record;
    LookUpAirport(directory, key.get(), label, &record);
    Require(std::strlen(label) >= kHitLabelMinimum);
    Require(CompareAirportByIcao(&record, &directory.airports[i]) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  g_input = data;
  g_input_size = size;
  g_platform_calls.open_file = OpenInput;
  g_platform_calls.read_file = ReadInput;
  g_platform_calls.close_file = CloseInput;
  g_platform_calls.file_size = InputSize;

  Directory directory = {};
  LoadDirectoryFrom(&directory, "C:\\Sim\\Gauges\\Gantrel.dat");
  CheckLoaded(directory, data, size);

  for (std::size_t k = 0; k < kInputKeys && size > 0; ++k) {
    const std::size_t start = (k * 131) % size;
    const std::size_t length = size - start < kMaxKeyLength ? size - start : kMaxKeyLength;
    std::unique_ptr<char[]> key(new char[length + 1]);
    std::memcpy(key.get(), data + start, length);
    key[length] = '\0';
    LookUpAirline(directory, key.get());
    char label[kAirportLabelSize];
    AirportRecord record;
    LookUpAirport(directory, key.get(), label, &record);
  }

  FreeDirectory(&directory);
  g_platform_calls = kPlatformDefaultCalls;
  return 0;
}
