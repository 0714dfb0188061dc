// The directory's CSV sources: reading them into entries with every problem named by
// file, line and field, and writing entries back as CSV.
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>

#include "tools/common/message_text.h"
#include "tools/common/text_lines.h"
#include "tools/dat/csv.h"
#include "tools/dat/directory_data.h"
#include "tools/dat/windows1252.h"
#include "tools/files/shown_text.h"
#include "tools/files/whole_file.h"

namespace gantrel::dat {
namespace {

enum class FieldKind {
  kText,      // any text that converts
  kKey,       // a search key: must not be empty
  kLabel,     // the text the board shows in place of a code: must not be empty
  kCode,      // letters and digits only, not empty
  kIataCode,  // letters and digits, or empty or "-" for a missing code
};

struct ColumnRule {
  const char* name;
  std::size_t max;
  FieldKind kind;
  bool required;  // a header without it is an error; an optional column reads as empty
};

constexpr char kMissingIata[] = "-";

constexpr ColumnRule kAirportColumns[] = {
    {"icao", kMaxIcao, FieldKind::kCode, true},    {"iata", kMaxIata, FieldKind::kIataCode, true},
    {"city", kMaxCity, FieldKind::kLabel, true},   {"name", kMaxAirportName, FieldKind::kText, true},
    {"extra", kMaxExtra, FieldKind::kText, false},
};
constexpr ColumnRule kAirlineColumns[] = {
    {"code", kMaxAirlineCode, FieldKind::kCode, true},
    {"atc_name", kMaxAtcName, FieldKind::kKey, true},
    {"name", kMaxAirlineName, FieldKind::kText, true},
};
constexpr std::size_t kAirportColumnCount = std::size(kAirportColumns);
constexpr std::size_t kAirlineColumnCount = std::size(kAirlineColumns);
constexpr std::size_t kMaxColumns = kAirportColumnCount;
constexpr std::size_t kAirportKeyColumn = 0;  // icao
constexpr std::size_t kAirlineKeyColumn = 1;  // atc_name

using tools::Quoted;

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The first field cut in one column, and how many were cut there.
struct CutNote {
  int line = 0;
  std::string original;
  std::string kept;
  std::size_t count = 0;
};

// Where a key was first seen, among the files of one kind.
struct KeyPlace {
  std::size_t source = 0;  // which of the files, counted in the order given
  std::string path;
  int line = 0;
};
using KeyPlaces = std::map<std::string, KeyPlace>;  // by the key in lower case

// One CSV file read against its column rules.
class SourceReader {
 public:
  SourceReader(std::size_t source, const std::string& path, const ColumnRule* rules, std::size_t rule_count,
               std::size_t key_column, bool cut, KeyPlaces* keys, std::vector<std::string>* messages)
      : source_(source),
        path_(path),
        rules_(rules),
        rule_count_(rule_count),
        key_column_(key_column),
        cut_(cut),
        keys_(keys),
        messages_(messages) {}

  // Reads the file's records into rows of texts in the order of the rules. False when
  // anything in the file is wrong; every problem is in the messages.
  bool Read(std::vector<std::vector<std::string>>* rows) {
    std::string contents;
    std::string error;
    if (!files::ReadWholeFile(path_, &contents, &error)) return Fail(error);
    const std::string not_text = tools::NotTextProblem(contents);
    if (!not_text.empty()) return Fail(files::Shown(path_) + ": " + not_text);

    std::vector<CsvRecord> records;
    int error_line = 0;
    std::string problem;
    if (!ParseCsv(contents, &records, &error_line, &problem)) {
      // The records before a malformed one are still checked, so one run reports them too.
      if (!records.empty()) ReadRecords(records, rows);
      return Fail(At(error_line) + problem);
    }
    if (records.empty()) return Fail(files::Shown(path_) + ": no header line");
    ReadRecords(records, rows);
    return sound_;
  }

  // The records after the header line, and those of them left out as check wrote them.
  std::size_t records() const { return records_; }
  std::size_t unfilled() const { return unfilled_; }

 private:
  std::string At(int line) const { return files::Shown(path_) + ":" + std::to_string(line) + ": "; }

  bool Fail(const std::string& message) {
    messages_->push_back(message);
    sound_ = false;
    return false;
  }

  void ReadRecords(const std::vector<CsvRecord>& records, std::vector<std::vector<std::string>>* rows) {
    if (!ReadHeader(records[0])) return;
    records_ = records.size() - 1;
    for (std::size_t r = 1; r < records.size(); ++r) {
      std::vector<std::string> row;
      if (ReadRow(records[r], &row)) rows->push_back(std::move(row));
    }
    ReportCuts();
  }

  bool ReadHeader(const CsvRecord& header) {
    header_size_ = header.fields.size();
    bool sound = true;
    for (std::size_t c = 0; c < rule_count_; ++c) column_of_[c] = std::nullopt;
    for (std::size_t f = 0; f < header.fields.size(); ++f) {
      const std::string name = LowerAscii(header.fields[f]);
      for (std::size_t c = 0; c < rule_count_; ++c) {
        if (name != rules_[c].name) continue;
        if (column_of_[c]) {
          sound = Fail(At(header.line) + "column " + Quoted(rules_[c].name) + " appears twice");
        }
        column_of_[c] = f;
      }
    }
    for (std::size_t c = 0; c < rule_count_; ++c) {
      if (rules_[c].required && !column_of_[c])
        sound = Fail(At(header.line) + "no column " + Quoted(rules_[c].name));
    }
    return sound;
  }

  // A record of the key alone, every other field empty, as check lists what is missing
  // for the user to fill in: one the user could not fill in stays in the list, and the
  // directory is built without it.
  bool IsUnfilled(const CsvRecord& record) const {
    const std::size_t key_field = *column_of_[key_column_];
    for (std::size_t f = 0; f < record.fields.size(); ++f) {
      if (f != key_field && !record.fields[f].empty()) return false;
    }
    return !record.fields[key_field].empty();
  }

  // False when the record does not match the header, or is left out unfilled. A field
  // with a problem is reported and left empty, so that the other fields (the key among
  // them) are still checked.
  bool ReadRow(const CsvRecord& record, std::vector<std::string>* row) {
    if (record.fields.size() != header_size_) {
      return Fail(At(record.line) + std::to_string(record.fields.size()) + " fields where the header has " +
                  std::to_string(header_size_));
    }
    for (const std::string& field : record.fields) {
      if (tools::HoldsByteOrderMark(field)) return Fail(At(record.line) + tools::kByteOrderMarkInside);
    }
    if (IsUnfilled(record)) {
      ++unfilled_;
      messages_->push_back(At(record.line) + rules_[key_column_].name + " " +
                           Quoted(record.fields[*column_of_[key_column_]]) +
                           " has nothing filled in beside it; left out");
      return false;
    }
    for (std::size_t c = 0; c < rule_count_; ++c) {
      std::string text;
      if (column_of_[c] && !ReadField(record.line, c, record.fields[*column_of_[c]], &text)) text.clear();
      row->push_back(std::move(text));
    }
    CheckKey((*row)[key_column_], record.line);
    return true;
  }

  // Reports a key seen on an earlier line, of this file or of one read before it. Keys
  // compare as the module compares them, without regard to case; an empty key has been
  // reported already.
  void CheckKey(const std::string& key, int line) {
    if (key.empty()) return;
    const auto [place, added] = keys_->emplace(LowerAscii(key), KeyPlace{source_, path_, line});
    if (added) return;
    const KeyPlace& first = place->second;
    Fail(At(line) + rules_[key_column_].name + " " + Quoted(Windows1252ToUtf8(key)) + " is already on line " +
         std::to_string(first.line) + (first.source == source_ ? "" : " of " + files::Shown(first.path)));
  }

  bool ReadField(int line, std::size_t column, const std::string& utf8, std::string* text) {
    const ColumnRule& rule = rules_[column];
    const std::string field = At(line) + rule.name + " ";
    std::string problem;
    if (!Utf8ToWindows1252(utf8, text, &problem)) return Fail(field + Quoted(utf8) + " " + problem);
    if (rule.kind == FieldKind::kIataCode && (text->empty() || *text == kMissingIata)) {
      *text = kMissingIata;
      return true;
    }
    if (rule.kind != FieldKind::kText && text->empty()) return Fail(field + "is empty");
    if (rule.kind == FieldKind::kCode || rule.kind == FieldKind::kIataCode) {
      for (const char c : *text) {
        if (!IsLetterOrDigit(c))
          return Fail(field + Quoted(utf8) + " has a character other than a letter or a digit");
      }
    }
    if (text->size() > rule.max) {
      if (!cut_)
        return Fail(field + Quoted(utf8) + " is longer than " + std::to_string(rule.max) + " characters");
      CutNote& note = cuts_[column];
      if (note.count++ == 0) {
        note.line = line;
        note.original = utf8;
        note.kept = Windows1252ToUtf8(text->substr(0, rule.max));
      }
      text->resize(rule.max);
    }
    return true;
  }

  void ReportCuts() {
    for (std::size_t c = 0; c < rule_count_; ++c) {
      const CutNote& note = cuts_[c];
      if (note.count == 0) continue;
      std::string message = At(note.line) + rules_[c].name + " " + Quoted(note.original) + " cut to " +
                            std::to_string(rules_[c].max) + " characters: " + Quoted(note.kept);
      if (note.count > 1) message += " (and " + std::to_string(note.count - 1) + " more on later lines)";
      messages_->push_back(message);
    }
  }

  std::size_t source_;
  std::string path_;
  const ColumnRule* rules_;
  std::size_t rule_count_;
  std::size_t key_column_;
  bool cut_;
  KeyPlaces* keys_;
  std::vector<std::string>* messages_;
  bool sound_ = true;
  std::size_t header_size_ = 0;
  std::size_t records_ = 0;
  std::size_t unfilled_ = 0;
  std::optional<std::size_t> column_of_[kMaxColumns];
  CutNote cuts_[kMaxColumns];
};

bool CheckCount(const std::vector<std::string>& paths, std::size_t count, const char* what,
                std::vector<std::string>* messages) {
  if (count <= kMaxDirectoryRecords) return true;
  std::string names;
  for (const std::string& path : paths) names += (names.empty() ? "" : ", ") + files::Shown(path);
  messages->push_back(names + ": " + std::to_string(count) + " " + what + ", more than the " +
                      std::to_string(kMaxDirectoryRecords) + " a directory holds");
  return false;
}

// Reads the files of one kind, in order, into rows. A file of no records is no problem
// beside others (nothing was missing of its kind), but a kind of no records at all would
// build a directory in which the gauge finds nothing of that kind.
bool ReadSources(const std::vector<std::string>& paths, const ColumnRule* rules, std::size_t rule_count,
                 std::size_t key_column, bool cut, std::vector<std::vector<std::string>>* rows,
                 std::vector<std::string>* messages) {
  KeyPlaces keys;
  bool sound = true;
  std::vector<std::string> empty_files;
  for (std::size_t source = 0; source < paths.size(); ++source) {
    const std::string& path = paths[source];
    SourceReader reader(source, path, rules, rule_count, key_column, cut, &keys, messages);
    const bool read = reader.Read(rows);
    sound = read && sound;
    if (read && reader.records() == reader.unfilled()) {
      empty_files.push_back(files::Shown(path) + (reader.records() == 0 ? ": no records after the header line"
                                                                        : ": no record is filled in"));
    }
  }
  if (sound && rows->empty()) {
    messages->insert(messages->end(), empty_files.begin(), empty_files.end());
    return false;
  }
  return sound;
}

bool ReadAirports(const std::vector<std::string>& paths, bool cut, std::vector<AirportEntry>* airports,
                  std::vector<std::string>* messages) {
  std::vector<std::vector<std::string>> rows;
  const bool sound =
      ReadSources(paths, kAirportColumns, kAirportColumnCount, kAirportKeyColumn, cut, &rows, messages);
  for (std::vector<std::string>& row : rows) {
    airports->push_back(
        {std::move(row[0]), std::move(row[1]), std::move(row[2]), std::move(row[3]), std::move(row[4])});
  }
  return CheckCount(paths, airports->size(), "airports", messages) && sound;
}

bool ReadAirlines(const std::vector<std::string>& paths, bool cut, std::vector<AirlineEntry>* airlines,
                  std::vector<std::string>* messages) {
  std::vector<std::vector<std::string>> rows;
  const bool sound =
      ReadSources(paths, kAirlineColumns, kAirlineColumnCount, kAirlineKeyColumn, cut, &rows, messages);
  for (std::vector<std::string>& row : rows) {
    airlines->push_back({std::move(row[0]), std::move(row[1]), std::move(row[2])});
  }
  return CheckCount(paths, airlines->size(), "airlines", messages) && sound;
}

}  // namespace

bool ReadDirectoryCsv(const std::vector<std::string>& airports_csvs,
                      const std::vector<std::string>& airlines_csvs, DirectoryData* data, bool cut,
                      std::vector<std::string>* messages) {
  DirectoryData read;
  const bool airports_sound = ReadAirports(airports_csvs, cut, &read.airports, messages);
  const bool airlines_sound = ReadAirlines(airlines_csvs, cut, &read.airlines, messages);
  if (!airports_sound || !airlines_sound) return false;
  *data = std::move(read);
  return true;
}

std::string AirportsCsv(const DirectoryData& data) {
  std::string csv = FormatCsvLine({"icao", "iata", "city", "name", "extra"});
  for (const AirportEntry& airport : data.airports) {
    csv += FormatCsvLine({Windows1252ToUtf8(airport.icao), Windows1252ToUtf8(airport.iata),
                          Windows1252ToUtf8(airport.city), Windows1252ToUtf8(airport.name),
                          Windows1252ToUtf8(airport.extra)});
  }
  return csv;
}

std::string AirlinesCsv(const DirectoryData& data) {
  std::string csv = FormatCsvLine({"code", "atc_name", "name"});
  for (const AirlineEntry& airline : data.airlines) {
    csv += FormatCsvLine({Windows1252ToUtf8(airline.code), Windows1252ToUtf8(airline.atc_name),
                          Windows1252ToUtf8(airline.name)});
  }
  return csv;
}

}  // namespace gantrel::dat
