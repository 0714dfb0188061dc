// Writing and keeping the lists of missing callsigns and airports.
#include "tools/dat/missing_lists.h"

#include <set>
#include <vector>

#include "tools/common/message_text.h"
#include "tools/common/text_lines.h"
#include "tools/dat/csv.h"
#include "tools/dat/windows1252.h"
#include "tools/files/shown_text.h"

namespace gantrel::dat {
namespace {

struct ListForm {
  const char* header;  // of a new list
  // columns and key_column describe a new list only and must agree with header. A list that
  // already exists is read by its own header, which may have other columns or another order.
  std::size_t columns;
  std::size_t key_column;
  // Must be in lower case, since the header fields are lowered before they are compared with it.
  const char* key_name;
  const char* one;  // what a record is, one and many
  const char* many;
};

// With three columns and the key in column 1, a callsign ABC is listed as ",ABC,", leaving the
// code and the name to be filled in.
constexpr ListForm kCallsignList = {"code,atc_name,name", 3, 1, "atc_name", "callsign", "callsigns"};
// The header line of data/airports.csv, whose columns build reads.
constexpr ListForm kAirportList = {
    "icao,iata,city,name,extra,latitude,longitude,elevation_ft", 8, 0, "icao", "airport", "airports"};

const ListForm& FormOf(MissingKind kind) {
  return kind == MissingKind::kCallsigns ? kCallsignList : kAirportList;
}

// Changes A to Z only, whatever the locale. The bytes of other UTF-8 characters pass unchanged, so
// accented letters still differ by case.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // A text of blanks alone must return here, because substr would throw if given npos as its
  // start.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The keys the report misses, in its order (most used first), in UTF-8 as a list holds them.
std::vector<std::string> MissingKeys(MissingKind kind, const InstallationReport& report) {
  std::vector<std::string> keys;
  if (kind == MissingKind::kCallsigns) {
    for (const CallsignUse& use : report.callsigns) {
      // Callsigns are held in Windows-1252 and need converting; the ICAO codes below are copied as
      // they are.
      if (!use.known) keys.push_back(Windows1252ToUtf8(use.atc_name));
    }
  } else {
    for (const AirportUse& use : report.airports) {
      if (!use.known) keys.push_back(use.icao);
    }
  }
  return keys;
}

// One record of the key alone, in a list of `columns` columns.
std::string KeyLine(std::size_t columns, std::size_t key_column, const std::string& key,
                    const std::string& line_end) {
  std::vector<std::string> fields(columns);
  fields[key_column] = key;
  std::string line = FormatCsvLine(fields);
  // Drops the line end FormatCsvLine puts on, so that the caller's can take its place.
  line.pop_back();
  return line + line_end;
}

// The line end a text uses: that of its first line, or none when it has no line end.
std::string LineEndOf(const std::string& text) {
  const std::size_t end = text.find_first_of("\r\n");
  if (end == std::string::npos) return std::string();
  // A CR counts as half of a CR LF pair only when an LF follows directly; otherwise it is a line
  // end of its own.
  if (text[end] == '\r') return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
  return "\n";
}

}  // namespace

// Only computes the new text in *update and writes no file, so each return of false leaves the
// list on disk untouched. A null existing means there is no list yet.
bool UpdateMissingList(MissingKind kind, const InstallationReport& report, const std::string& path,
                       const std::string* existing, const std::string& line_end, MissingListUpdate* update,
                       std::string* problem) {
  const ListForm& form = FormOf(kind);
  const std::vector<std::string> missing = MissingKeys(kind, report);
  *update = MissingListUpdate();
  std::vector<CsvRecord> records;
  if (existing != nullptr) {
    const std::string not_text = tools::NotTextProblem(*existing);
    if (!not_text.empty()) {
      *problem = files::Shown(path) + ": " + not_text + ", so it is no list of missing " + form.many +
                 " check can keep up to date; it is left as it stands";
      return false;
    }
    int error_line = 0;
    std::string parse_problem;
    if (!ParseCsv(*existing, &records, &error_line, &parse_problem)) {
      *problem = files::Shown(path) + ":" + std::to_string(error_line) + ": " + parse_problem +
                 ", so it is no list of missing " + form.many + "; it is left as it stands";
      return false;
    }
  }
  if (records.empty()) {
    // Nothing there, or nothing but blank lines: a new list.
    update->text = form.header + line_end;
    for (const std::string& key : missing)
      update->text += KeyLine(form.columns, form.key_column, key, line_end);
    // write and merged are not set on this path and keep the values of a fresh MissingListUpdate.
    update->added = missing.size();
    return true;
  }

  const std::vector<std::string>& header = records[0].fields;
  // header.size() stands for "not found", as no real column has that index.
  std::size_t key_column = header.size();
  for (std::size_t f = 0; f < header.size(); ++f) {
    if (LowerAscii(Trimmed(header[f])) == form.key_name) key_column = f;
  }
  if (key_column == header.size()) {
    *problem = files::Shown(path) + ": is no list of missing " + form.many +
               ": its first line has no column " + tools::Quoted(form.key_name) + "; it is left as it stands";
    return false;
  }
  std::set<std::string> listed;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    // Equal field counts also guarantee that key_column is a valid index into the record below.
    if (record.fields.size() != header.size()) {
      *problem = files::Shown(path) + ":" + std::to_string(record.line) + ": " +
                 std::to_string(record.fields.size()) + " fields where the header has " +
                 std::to_string(header.size()) +
                 ", so the list cannot be kept up to date; it is left as it stands";
      return false;
    }
    listed.insert(LowerAscii(record.fields[key_column]));
  }

  update->merged = true;
  // The header is a record too, but does not count as kept.
  update->kept = records.size() - 1;
  std::string own_end = LineEndOf(*existing);
  if (own_end.empty()) own_end = line_end;
  std::string added;
  for (const std::string& key : missing) {
    // The insert both tests and records the key, so a key already listed, or one missing twice in
    // different case, is not added again.
    if (!listed.insert(LowerAscii(key)).second) continue;
    // The width comes from the list's own header, so columns a user has added get empty fields and
    // the next run still accepts the record.
    added += KeyLine(header.size(), key_column, key, own_end);
    ++update->added;
  }
  update->write = update->added > 0;
  update->text = *existing;
  // back() needs a text that is not empty, which holds because records were parsed from it.
  const char last = update->text.back();
  // Without this, the first new record would run on from an unfinished last line.
  if (update->write && last != '\n' && last != '\r') update->text += own_end;
  update->text += added;
  return true;
}

// For one callsign kept and two added this gives "1 callsign kept as it stands, 2 newly missing
// added".
std::string MissingListNote(MissingKind kind, const MissingListUpdate& update) {
  const ListForm& form = FormOf(kind);
  const auto counted = [&form](std::size_t count) {
    return std::to_string(count) + " " + (count == 1 ? form.one : form.many);
  };
  return counted(update.kept) + " kept as " + (update.kept == 1 ? "it stands" : "they stand") + ", " +
         (update.added == 0 ? std::string("none newly missing")
                            : std::to_string(update.added) + " newly missing added");
}

}  // namespace gantrel::dat
