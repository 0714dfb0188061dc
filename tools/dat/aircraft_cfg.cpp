// Reading the liveries of an aircraft.cfg.
#include "tools/dat/aircraft_cfg.h"

#include <algorithm>
#include <cstddef>

#include "tools/common/message_text.h"
#include "tools/common/text_lines.h"
#include "tools/files/folder_listing.h"

namespace gantrel::dat {
namespace {

constexpr std::string_view kLiverySectionPrefix = "fltsim.";
constexpr std::string_view kCallsignKey = "atc_airline";
constexpr std::string_view kLineComment = "//";
constexpr char kIniComment = ';';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A control character, or one of the five bytes Windows-1252 leaves without a character.
bool IsNoCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
         byte == 0x9D;
}

// "fltsim." and a number, in any case.
bool IsLiverySection(std::string_view name) {
  if (name.size() <= kLiverySectionPrefix.size()) return false;
  if (!files::EqualsWithoutCase(std::string(name.substr(0, kLiverySectionPrefix.size())),
                                std::string(kLiverySectionPrefix))) {
    return false;
  }
  for (const char c : name.substr(kLiverySectionPrefix.size())) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// The value after "=": a "//" outside quotes starts a comment, and double quotes around
// the value are not part of it. False with the problem when a quote is left open.
bool ReadValue(std::string_view raw, std::string* value, std::string* problem) {
  bool quoted = false;
  std::size_t end = raw.size();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '"') quoted = !quoted;
    if (!quoted && raw.substr(i, kLineComment.size()) == kLineComment) {
      end = i;
      break;
    }
  }
  if (quoted) {
    *problem = "atc_airline's value has an opening quote and no closing one";
    return false;
  }
  std::string_view text = Trimmed(raw.substr(0, end));
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = Trimmed(text.substr(1, text.size() - 2));
  *value = std::string(text);
  return true;
}

}  // namespace

AircraftCfg ReadAircraftCfg(std::string_view text) {
  AircraftCfg cfg;
  cfg.not_text = tools::NotTextProblem(text);
  if (!cfg.not_text.empty()) return cfg;
  auto problem = [&cfg](int line, const std::string& what) {
    cfg.problems.push_back(std::to_string(line) + ": " + what);
  };
  constexpr std::size_t kNoLivery = static_cast<std::size_t>(-1);
  std::size_t livery = kNoLivery;  // the section being read, when it is a livery's
  bool has_callsign = false;
  int line = 0;
  for (const std::string_view whole : tools::TextLines(text)) {
    ++line;
    const std::string_view content = Trimmed(whole);
    // The simulator reads the mark as part of the line, which then is no line it knows.
    if (tools::HoldsByteOrderMark(content)) {
      problem(line, tools::kByteOrderMarkInside);
      continue;
    }
    if (content.empty() || content.front() == kIniComment ||
        content.substr(0, kLineComment.size()) == kLineComment)
      continue;
    if (content.front() == '[') {
      livery = kNoLivery;
      const std::size_t close = content.find(']');
      if (close == std::string_view::npos) {
        problem(line, "the section name " + tools::Quoted(content) + " has no closing \"]\"");
        continue;
      }
      if (IsLiverySection(Trimmed(content.substr(1, close - 1)))) {
        livery = cfg.liveries.size();
        cfg.liveries.push_back({line, std::string()});
        has_callsign = false;
      }
      continue;
    }
    // Only a livery's lines matter here; a line of another section is the simulator's
    // business whatever it holds.
    if (livery == kNoLivery) continue;
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      problem(line, "the line " + tools::Quoted(content) + " has no \"=\"");
      continue;
    }
    const std::string_view key = Trimmed(content.substr(0, equals));
    if (!files::EqualsWithoutCase(std::string(key), std::string(kCallsignKey))) continue;
    std::string value;
    std::string what;
    if (!ReadValue(content.substr(equals + 1), &value, &what)) {
      problem(line, what);
      continue;
    }
    // Of two atc_airline lines in one section the first counts, as Windows' profile
    // reader takes the first.
    if (has_callsign) continue;
    // No callsign the simulator speaks holds one; a message or a list that showed it
    // would hand a terminal its escape sequences.
    if (std::any_of(value.begin(), value.end(), IsNoCharacter)) {
      problem(line, "atc_airline " + tools::Quoted(value) +
                        " holds a control character, which no callsign holds; the line is left out");
      continue;
    }
    cfg.liveries[livery].atc_airline = std::move(value);
    has_callsign = true;
  }
  return cfg;
}

}  // namespace gantrel::dat
