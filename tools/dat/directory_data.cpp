// The directory file's bytes: encoding entries into records, decoding records back into
// entries, and writing the file so that a failed write never leaves a broken one.
#include "tools/dat/directory_data.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "directory/directory.h"
#include "tools/common/message_text.h"
#include "tools/dat/windows1252.h"
#include "tools/files/shown_text.h"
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

// True for a byte no text of the gauge holds: a control character, or one of the five
// bytes Windows-1252 leaves without a character.
bool IsNoCharacter(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
         byte == 0x9D;
}

// What makes a record's field no text of a directory file the builder writes, or the
// empty text: a text that must end within its field and does not, one that must not be
// empty, or a byte that is no character (which the dump's CSV could not carry).
enum class FieldEnd { kTerminated, kFixedWidth };
template <std::size_t N>
std::string FieldProblem(const char (&field)[N], FieldEnd end, bool key, const char* name) {
  const std::size_t length = FieldText(field).size();
  if (end == FieldEnd::kTerminated && length == N)
    return std::string("its ") + name + " does not end within its " + std::to_string(N) + " bytes";
  if (key && length == 0) return std::string("its ") + name + " is empty";
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    if (IsNoCharacter(byte)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", byte);
      return std::string("its ") + name + " holds the byte " + hex + ", which is no character";
    }
  }
  return std::string();
}

// True when the start of the bytes is text (a CSV source given for the directory file):
// the records of a directory file have NULs at the ends of their texts, and its counts a
// NUL but for more than 256 records of both kinds.
bool LooksLikeText(const std::string& bytes) {
  constexpr std::size_t kLookedAt = 512;
  const std::size_t end = std::min(bytes.size(), kLookedAt);
  for (std::size_t i = 0; i < end; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (IsNoCharacter(byte) && byte != '\r' && byte != '\n' && byte != '\t') return false;
  }
  return true;
}

std::string AirlineProblem(const AirlineRecord& record) {
  for (std::string problem : {FieldProblem(record.code, FieldEnd::kTerminated, true, "code"),
                              FieldProblem(record.atc_name, FieldEnd::kTerminated, true, "atc_name"),
                              FieldProblem(record.airline_name, FieldEnd::kTerminated, false, "name")}) {
    if (!problem.empty()) return problem;
  }
  return std::string();
}

std::string AirportProblem(const AirportRecord& record) {
  for (std::string problem : {FieldProblem(record.icao, FieldEnd::kFixedWidth, true, "icao"),
                              FieldProblem(record.iata, FieldEnd::kFixedWidth, false, "iata"),
                              FieldProblem(record.city, FieldEnd::kTerminated, false, "city"),
                              FieldProblem(record.airport_name, FieldEnd::kTerminated, false, "name"),
                              FieldProblem(record.extra_text, FieldEnd::kTerminated, false, "extra")}) {
    if (!problem.empty()) return problem;
  }
  return std::string();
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
    *error = files::Shown(path) + ": " + problem;
    return false;
  }
  return files::WriteWholeFile(path, bytes, error);
}

bool DecodeDirectory(const std::string& bytes, DirectoryData* data, std::string* problem) {
  data->airlines.clear();
  data->airports.clear();
  problem->clear();
  constexpr char kNotDirectory[] = "is not a directory file: ";
  if (bytes.size() < kCountsSize) {
    *problem = kNotDirectory + std::to_string(bytes.size()) + " bytes, too short for its two counts";
    return false;
  }
  if (LooksLikeText(bytes)) {
    *problem = kNotDirectory + std::string(
                                   "it is a text file; gantrel-dat build makes a directory file from the "
                                   "CSV files");
    return false;
  }
  const std::size_t airline_count = ReadU16(bytes, 0);
  const std::size_t airport_count = ReadU16(bytes, 2);
  const std::size_t airports_at = kCountsSize + airline_count * sizeof(AirlineRecord);
  const std::size_t size = airports_at + airport_count * sizeof(AirportRecord);
  // The file ends with its last record: bytes after them are none of a directory's (4 KB
  // of zeros announce no records at all, a traffic file's header no more than a few).
  if (bytes.size() > size) {
    *problem = kNotDirectory + std::to_string(bytes.size()) + " bytes, where its counts of " +
               std::to_string(airline_count) + (airline_count == 1 ? " airline and " : " airlines and ") +
               std::to_string(airport_count) + (airport_count == 1 ? " airport" : " airports") + " make " +
               std::to_string(size);
    return false;
  }
  DirectoryData read;
  std::size_t at = kCountsSize;
  for (std::size_t i = 0; i < airline_count && at + sizeof(AirlineRecord) <= bytes.size(); ++i) {
    AirlineRecord record;
    std::memcpy(&record, bytes.data() + at, sizeof record);
    const std::string record_problem = AirlineProblem(record);
    if (!record_problem.empty()) {
      *problem = kNotDirectory + std::string("airline ") + std::to_string(i + 1) + ": " + record_problem;
      return false;
    }
    read.airlines.push_back(
        {FieldText(record.code), FieldText(record.atc_name), FieldText(record.airline_name)});
    at += sizeof record;
  }
  at = airports_at;
  for (std::size_t i = 0; i < airport_count && at + sizeof(AirportRecord) <= bytes.size(); ++i) {
    AirportRecord record;
    std::memcpy(&record, bytes.data() + at, sizeof record);
    const std::string record_problem = AirportProblem(record);
    if (!record_problem.empty()) {
      *problem = kNotDirectory + std::string("airport ") + std::to_string(i + 1) + ": " + record_problem;
      return false;
    }
    read.airports.push_back({FieldText(record.icao), FieldText(record.iata), FieldText(record.city),
                             FieldText(record.airport_name), FieldText(record.extra_text)});
    at += sizeof record;
  }
  if (read.airlines.size() < airline_count || read.airports.size() < airport_count) {
    *problem = "ends inside its records: " + std::to_string(read.airlines.size()) + " of " +
               std::to_string(airline_count) + " airlines and " + std::to_string(read.airports.size()) +
               " of " + std::to_string(airport_count) + " airports are whole";
  }
  *data = std::move(read);
  return true;
}

bool ReadDirectoryFile(const std::string& path, DirectoryData* data, std::string* error, bool* unreadable) {
  error->clear();
  std::string bytes;
  const bool read = files::ReadWholeFile(path, &bytes, error);
  if (unreadable != nullptr) *unreadable = !read;
  if (!read) return false;
  std::string problem;
  const bool decoded = DecodeDirectory(bytes, data, &problem);
  if (!problem.empty()) *error = files::Shown(path) + ": " + problem;
  return decoded;
}

}  // namespace gantrel::dat
