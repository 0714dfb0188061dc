// The directory file's bytes: encoding entries into records, decoding records back into
// entries, and writing the file so that a failed write never leaves a broken one.
#include "tools/dat/directory_data.h"

#include <cstdint>
#include <cstring>

#include "directory/directory.h"
#include "tools/common/message_text.h"
#include "tools/dat/windows1252.h"
#include "tools/files/whole_file.h"

namespace gantrel::dat {
namespace {

constexpr std::size_t kCountsSize = 4;

void AppendU16(std::string* bytes, std::size_t value) {
  bytes->push_back(static_cast<char>(value & 0xFF));
  bytes->push_back(static_cast<char>((value >> 8) & 0xFF));
}

std::size_t ReadU16(const std::string& bytes, std::size_t at) {
  const auto low = static_cast<unsigned char>(bytes[at]);
  const auto high = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<std::size_t>(low) | (static_cast<std::size_t>(high) << 8);
}

// Puts text into a record field of `max` characters (the rest of the field stays NUL).
bool PlaceText(const std::string& text, char* field, std::size_t max, bool cut, const std::string& owner,
               const char* name, std::string* problem) {
  if (text.size() > max && !cut) {
    *problem = owner + ": " + name + " " + tools::Quoted(Windows1252ToUtf8(text)) + " is longer than " +
               std::to_string(max) + " characters";
    return false;
  }
  std::memcpy(field, text.data(), text.size() < max ? text.size() : max);
  return true;
}

// A record field's text: up to its NUL, or the whole field when it has none.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  std::size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  return std::string(field, length);
}

}  // namespace

bool EncodeDirectory(const DirectoryData& data, bool cut, std::string* bytes, std::string* problem) {
  if (data.airlines.size() > kMaxDirectoryRecords || data.airports.size() > kMaxDirectoryRecords) {
    *problem = std::to_string(data.airlines.size()) + " airlines and " +
               std::to_string(data.airports.size()) + " airports, more than the " +
               std::to_string(kMaxDirectoryRecords) + " of each a directory holds";
    return false;
  }
  std::string out;
  out.reserve(kCountsSize + data.airlines.size() * sizeof(AirlineRecord) +
              data.airports.size() * sizeof(AirportRecord));
  AppendU16(&out, data.airlines.size());
  AppendU16(&out, data.airports.size());
  for (std::size_t i = 0; i < data.airlines.size(); ++i) {
    const AirlineEntry& entry = data.airlines[i];
    const std::string owner =
        "airline " + std::to_string(i + 1) + " (" + Windows1252ToUtf8(entry.atc_name) + ")";
    AirlineRecord record = {};
    if (!PlaceText(entry.code, record.code, kMaxAirlineCode, cut, owner, "code", problem) ||
        !PlaceText(entry.atc_name, record.atc_name, kMaxAtcName, cut, owner, "atc_name", problem) ||
        !PlaceText(entry.name, record.airline_name, kMaxAirlineName, cut, owner, "name", problem)) {
      return false;
    }
    out.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  for (std::size_t i = 0; i < data.airports.size(); ++i) {
    const AirportEntry& entry = data.airports[i];
    const std::string owner = "airport " + std::to_string(i + 1) + " (" + Windows1252ToUtf8(entry.icao) + ")";
    AirportRecord record = {};
    if (!PlaceText(entry.icao, record.icao, kMaxIcao, cut, owner, "icao", problem) ||
        !PlaceText(entry.iata, record.iata, kMaxIata, cut, owner, "iata", problem) ||
        !PlaceText(entry.city, record.city, kMaxCity, cut, owner, "city", problem) ||
        !PlaceText(entry.name, record.airport_name, kMaxAirportName, cut, owner, "name", problem) ||
        !PlaceText(entry.extra, record.extra_text, kMaxExtra, cut, owner, "extra", problem)) {
      return false;
    }
    out.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  *bytes = std::move(out);
  return true;
}

bool WriteDirectoryFile(const DirectoryData& data, const std::string& path, bool cut, std::string* error) {
  std::string bytes;
  std::string problem;
  if (!EncodeDirectory(data, cut, &bytes, &problem)) {
    *error = path + ": " + problem;
    return false;
  }
  return files::WriteWholeFile(path, bytes, error);
}

bool DecodeDirectory(const std::string& bytes, DirectoryData* data, std::string* problem) {
  data->airlines.clear();
  data->airports.clear();
  problem->clear();
  if (bytes.size() < kCountsSize) {
    *problem =
        "is not a directory file: " + std::to_string(bytes.size()) + " bytes, too short for its two counts";
    return false;
  }
  const std::size_t airline_count = ReadU16(bytes, 0);
  const std::size_t airport_count = ReadU16(bytes, 2);
  const std::size_t airports_at = kCountsSize + airline_count * sizeof(AirlineRecord);
  std::size_t at = kCountsSize;
  for (std::size_t i = 0; i < airline_count && at + sizeof(AirlineRecord) <= bytes.size(); ++i) {
    AirlineRecord record;
    std::memcpy(&record, bytes.data() + at, sizeof record);
    data->airlines.push_back(
        {FieldText(record.code), FieldText(record.atc_name), FieldText(record.airline_name)});
    at += sizeof record;
  }
  at = airports_at;
  for (std::size_t i = 0; i < airport_count && at + sizeof(AirportRecord) <= bytes.size(); ++i) {
    AirportRecord record;
    std::memcpy(&record, bytes.data() + at, sizeof record);
    data->airports.push_back({FieldText(record.icao), FieldText(record.iata), FieldText(record.city),
                              FieldText(record.airport_name), FieldText(record.extra_text)});
    at += sizeof record;
  }
  if (data->airlines.size() < airline_count || data->airports.size() < airport_count) {
    *problem = "ends inside its records: " + std::to_string(data->airlines.size()) + " of " +
               std::to_string(airline_count) + " airlines and " + std::to_string(data->airports.size()) +
               " of " + std::to_string(airport_count) + " airports are whole";
  }
  return true;
}

bool ReadDirectoryFile(const std::string& path, DirectoryData* data, std::string* error) {
  error->clear();
  std::string bytes;
  if (!files::ReadWholeFile(path, &bytes, error)) return false;
  std::string problem;
  const bool decoded = DecodeDirectory(bytes, data, &problem);
  if (!problem.empty()) *error = path + ": " + problem;
  return decoded;
}

}  // namespace gantrel::dat
