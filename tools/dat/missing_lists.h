// The lists of missing callsigns and airports that gantrel-dat check writes for the user
// to fill in, and keeps: a list that already holds records (filled in, or not yet) keeps
// every record and every byte of them, and only the entries newly missing are added
// after them. A file that is no such list is refused and left as it stands.
#pragma once

#include <cstddef>
#include <string>

#include "tools/dat/installation_check.h"

namespace gantrel::dat {

enum class MissingKind { kCallsigns, kAirports };

struct MissingListUpdate {
  std::string text;      // what the list holds after the update
  bool write = true;     // false when the file already holds every missing entry
  bool merged = false;   // true when records of the file were kept
  std::size_t kept = 0;  // the records of the file as it stood
  std::size_t added = 0;
};

// The list of kind at path, for the report. existing is the file's bytes, or null when
// nothing stands at path yet; a new list's lines end in line_end, an existing list's in
// its own. False with "PATH: problem" or "PATH:LINE: problem" in *problem when the file
// is no list of that kind.
bool UpdateMissingList(MissingKind kind, const InstallationReport& report, const std::string& path,
                       const std::string* existing, const std::string& line_end, MissingListUpdate* update,
                       std::string* problem);

// What the update did to a list that held records, for standard error ("3 callsigns kept
// as they stand, 1 newly missing added").
std::string MissingListNote(MissingKind kind, const MissingListUpdate& update);

}  // namespace gantrel::dat
