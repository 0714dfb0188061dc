// Comma-separated text: reading the directory's sources and writing dumps of them.
#include "tools/dat/csv.h"

namespace gantrel::dat {
namespace {

// Turns comma-separated text into records and back. ParseCsv drives a CsvReader that walks the
// text once with a single position: ReadRecord has ReadField take a field, then consumes the
// separator where ReadField stopped, and EndLine finishes the line. The line count advances both
// there and inside quoted fields, so a record after a multi-line field still gets its true line.
// FormatCsvLine goes the other way, with NeedsQuotes deciding field by field.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) at_ = kByteOrderMark.size();
  }

  bool AtEnd() const { return at_ >= text_.size(); }
  int line() const { return line_; }

  // Reads one record; false with *problem set when it is malformed.
  bool ReadRecord(std::vector<std::string>* fields, std::string* problem) {
    fields->clear();
    for (;;) {
      std::string field;
      if (!ReadField(&field, problem)) return false;
      fields->push_back(std::move(field));
      // The end is tested before a separator is read, so "a," at the end of the text gives two
      // fields: the comma loops back and ReadField returns an empty one.
      if (AtEnd()) return true;
      const char separator = text_[at_++];
      if (separator == ',') continue;
      EndLine(separator);
      return true;
    }
  }

 private:
  // Leaves the reader at the comma or line end after the field, or at the end of the text.
  bool ReadField(std::string* field, std::string* problem) {
    std::size_t start = at_;
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    // Quotes enclose a field only when one is its first character after blanks; in 5"x the quote
    // is an ordinary character and is kept.
    if (at_ >= text_.size() || text_[at_] != '"') {
      at_ = start;
      while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
      *field = std::string(TrimBlanks(text_.substr(start, at_ - start)));
      return true;
    }
    ++at_;
    for (;;) {
      if (at_ >= text_.size()) {
        *problem = "a quoted field is not closed";
        return false;
      }
      const char c = text_[at_++];
      if (c == '"') {
        if (at_ < text_.size() && text_[at_] == '"') {
          field->push_back('"');
          ++at_;
          continue;
        }
        break;
      }
      if (c == '\n') ++line_;
      // A CR before an LF is left to the LF to count, so CR LF inside quotes adds one line, and so
      // does a CR alone.
      if (c == '\r' && (at_ >= text_.size() || text_[at_] != '\n')) ++line_;
      field->push_back(c);
    }
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' && text_[at_] != '\r') {
      *problem = "text after the closing quote of a field";
      return false;
    }
    return true;
  }

  void EndLine(char line_end) {
    if (line_end == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
    ++line_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// Blanks at either end call for quotes because ReadField trims an unquoted field.
bool NeedsQuotes(const std::string& field) {
  if (field.empty()) return false;
  if (IsBlank(field.front()) || IsBlank(field.back())) return true;
  return field.find_first_of(",\"\r\n") != std::string::npos;
}

}  // namespace

bool ParseCsv(std::string_view text, std::vector<CsvRecord>* records, int* error_line, std::string* problem) {
  records->clear();
  CsvReader reader(text);
  while (!reader.AtEnd()) {
    CsvRecord record;
    // Taken before reading, as a quoted field can run over several lines; a problem is reported at
    // the record's start.
    record.line = reader.line();
    if (!reader.ReadRecord(&record.fields, problem)) {
      *error_line = record.line;
      return false;
    }
    const bool blank = record.fields.size() == 1 && record.fields[0].empty();
    if (!blank) records->push_back(std::move(record));
  }
  return true;
}

std::string FormatCsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line.push_back(',');
    if (!NeedsQuotes(fields[i])) {
      line += fields[i];
      continue;
    }
    line.push_back('"');
    for (const char c : fields[i]) {
      if (c == '"') line.push_back('"');
      line.push_back(c);
    }
    line.push_back('"');
  }
  line.push_back('\n');
  return line;
}

}  // namespace gantrel::dat
