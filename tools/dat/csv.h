// Comma-separated text as the directory's sources use it: fields separated by commas,
// records by line ends (LF or CR LF), a field in double quotes may hold commas, line
// ends and doubled quotes. Blanks around a field are not part of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gantrel::dat {

struct CsvRecord {
  int line;  // the line on which the record starts, from 1
  std::vector<std::string> fields;
};

// Splits text into records, skipping blank lines and a leading UTF-8 byte order mark.
// False at the first malformed record, with its line in *error_line and the problem in
// *problem; the records before it are in *records.
bool ParseCsv(std::string_view text, std::vector<CsvRecord>* records, int* error_line, std::string* problem);

// One record as a line of CSV ending in a line feed, each field quoted when it would
// not read back the same unquoted.
std::string FormatCsvLine(const std::vector<std::string>& fields);

}  // namespace gantrel::dat
