// The liveries of an aircraft.cfg as users' files hold them: one [fltsim.N] section per
// livery, whose atc_airline= is the callsign the simulator reports as the aircraft's
// "ATC AIRLINE". Files are read as the simulator reads them, as Windows-1252 bytes:
// sections and keys in any case, blanks around names, "=" and values, a value in double
// quotes, whole-line comments (";" or "//") and "//" comments after a value, line ends
// of CR LF, LF or CR alone, and a UTF-8 byte order mark at the start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gantrel::dat {

struct Livery {
  int line = 0;             // the line of its section header, from 1
  std::string atc_airline;  // Windows-1252 bytes, quotes and blanks dropped; empty when it has none
};

struct AircraftCfg {
  // The problem of a file that is no text at all (UTF-16, binary), whose lines the
  // simulator cannot read either; empty for a text. Such a file has no liveries.
  std::string not_text;
  std::vector<Livery> liveries;
  // "LINE: problem" for every line that cannot be read as the simulator means it; such a
  // line is skipped and the rest of the file read on.
  std::vector<std::string> problems;
};

AircraftCfg ReadAircraftCfg(std::string_view text);

}  // namespace gantrel::dat
