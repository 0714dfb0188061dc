// libFuzzer over the reader of aircraft.cfg files that gantrel-dat check walks: any
// bytes as the file. Beside the sanitizers and an uncaught exception, it fails when the
// reader breaks a promise: a file that is no text with liveries; a livery or a problem
// at a line the file does not have, or out of the order of the lines; a callsign with a
// line end or blanks around it; and when the same text reads otherwise with its lines
// ended in CR LF instead of LF and a byte order mark at its start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/common/text_lines.h"
#include "tools/dat/aircraft_cfg.h"

namespace {

using gantrel::dat::AircraftCfg;
using gantrel::dat::Livery;
using gantrel::dat::ReadAircraftCfg;

void Require(bool promise) {
  if (!promise) std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line number a problem starts with ("12: ...").
long ProblemLine(const std::string& problem) {
  const std::size_t colon = problem.find(": ");
  Require(colon != std::string::npos && colon > 0);
  long line = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    Require(problem[i] >= '0' && problem[i] <= '9');
    line = line * 10 + (problem[i] - '0');
  }
  return line;
}

void CheckPromises(const AircraftCfg& cfg, std::string_view text) {
  if (!cfg.not_text.empty()) {
    Require(cfg.liveries.empty());
    return;
  }
  const long lines = static_cast<long>(gantrel::tools::TextLines(text).size());
  long previous = 0;
  for (const Livery& livery : cfg.liveries) {
    Require(livery.line > previous && livery.line <= lines);
    previous = livery.line;
    const std::string& callsign = livery.atc_airline;
    Require(callsign.find_first_of("\r\n") == std::string::npos);
    Require(callsign.empty() || (!IsBlank(callsign.front()) && !IsBlank(callsign.back())));
  }
  previous = 0;
  for (const std::string& problem : cfg.problems) {
    const long line = ProblemLine(problem);
    Require(line > previous && line <= lines);
    previous = line;
  }
}

bool SameReading(const AircraftCfg& a, const AircraftCfg& b) {
  if (a.not_text != b.not_text || a.problems != b.problems || a.liveries.size() != b.liveries.size())
    return false;
  for (std::size_t i = 0; i < a.liveries.size(); ++i) {
    if (a.liveries[i].line != b.liveries[i].line || a.liveries[i].atc_airline != b.liveries[i].atc_airline)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const AircraftCfg cfg = ReadAircraftCfg(text);
  CheckPromises(cfg, text);
  // Only a text is read the same however its lines end and whether a byte order mark
  // starts it: the same text once more, with its lines ended in CR LF instead of LF
  // (unless it has a CR of its own) and the mark before it (unless it has one).
  if (!cfg.not_text.empty() || text.find('\0') != std::string_view::npos) return 0;
  const bool has_mark =
      text.substr(0, gantrel::tools::kByteOrderMark.size()) == gantrel::tools::kByteOrderMark;
  const bool has_cr = text.find('\r') != std::string_view::npos;
  if (has_mark && has_cr) return 0;
  std::string other = has_mark ? "" : std::string(gantrel::tools::kByteOrderMark);
  for (const char c : text) {
    if (c == '\n' && !has_cr) other += '\r';
    other += c;
  }
  Require(SameReading(ReadAircraftCfg(other), cfg));
  return 0;
}
