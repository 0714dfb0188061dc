// The check of an installation's liveries and traffic against the directory.
#include "tools/dat/installation_check.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>

#include "directory/directory.h"
#include "tools/common/message_text.h"
#include "tools/dat/aircraft_cfg.h"
#include "tools/dat/directory_data.h"
#include "tools/dat/windows1252.h"
#include "tools/files/folder_listing.h"
#include "tools/files/shown_text.h"
#include "tools/files/whole_file.h"
#include "tools/traffic/traffic_listing.h"

namespace gantrel::dat {
namespace {

constexpr char kAircraftFolder[] = "Aircraft";
constexpr char kSceneryFolder[] = "Scenery";
constexpr char kAddonSceneryFolder[] = "Addon Scenery";
constexpr char kGaugesFolder[] = "Gauges";
constexpr char kDirectoryFileName[] = "Gantrel.dat";
constexpr char kAircraftCfgName[] = "aircraft.cfg";
constexpr char kTrafficPrefix[] = "traffic";
constexpr char kTrafficExtension[] = ".bgl";
constexpr char kNotTrafficFile[] = "is not a traffic file";

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsAircraftCfg(const std::string& name) { return files::EqualsWithoutCase(name, kAircraftCfgName); }

bool IsTrafficFile(const std::string& name) {
  const std::string folded = LowerAscii(name);
  const std::size_t prefix = sizeof kTrafficPrefix - 1;
  const std::size_t extension = sizeof kTrafficExtension - 1;
  return folded.size() >= prefix + extension && folded.compare(0, prefix, kTrafficPrefix) == 0 &&
         folded.compare(folded.size() - extension, extension, kTrafficExtension) == 0;
}

// The folder named name in parent as Windows finds it, or the empty text.
std::string SubFolder(const std::string& parent, const char* name) {
  files::FolderEntry entry;
  if (!files::FindEntry(parent, name, &entry) || entry.kind != files::EntryKind::kFolder)
    return std::string();
  return files::JoinPath(parent, entry.name);
}

// The path below sim_folder of the directory file the gauge reads there: each part found
// as Windows finds it, or spelled as the gauge spells it where nothing is there.
std::string DefaultDirectoryPath(const std::string& sim_folder) {
  files::FolderEntry gauges;
  if (!files::FindEntry(sim_folder, kGaugesFolder, &gauges) || gauges.kind != files::EntryKind::kFolder)
    return files::JoinPath(kGaugesFolder, kDirectoryFileName);
  files::FolderEntry entry;
  const bool found = files::FindEntry(files::JoinPath(sim_folder, gauges.name), kDirectoryFileName, &entry);
  return files::JoinPath(gauges.name, found ? entry.name : kDirectoryFileName);
}

// One callsign's spellings (a callsign is the same in any case, as the gauge finds it)
// and the liveries of each.
struct CallsignSpellings {
  std::map<std::string, std::size_t> liveries_by_spelling;
  std::size_t liveries = 0;
};

class Checker {
 public:
  Checker(const Directory& directory, InstallationReport* report) : directory_(directory), report_(report) {}

  void ReadLiveries(const std::string& aircraft_folder) {
    if (aircraft_folder.empty()) return;
    files::WalkFilesBelow(
        {aircraft_folder}, IsAircraftCfg,
        [this](const files::FoundFile& file) { Guarded(file, [&] { ReadLiveriesOf(file); }); },
        &report_->problems);
  }

  void ReadTraffic(const std::vector<std::string>& scenery_folders) {
    files::WalkFilesBelow(
        scenery_folders, IsTrafficFile,
        [this](const files::FoundFile& file) { Guarded(file, [&] { ReadTrafficOf(file); }); },
        &report_->problems);
  }

  void Finish() {
    for (const auto& [key, spellings] : callsigns_) {
      // The spelling of the most liveries; of equal ones the first in byte order.
      const auto most =
          std::max_element(spellings.liveries_by_spelling.begin(), spellings.liveries_by_spelling.end(),
                           [](const auto& a, const auto& b) { return a.second < b.second; });
      report_->callsigns.push_back({most->first, spellings.liveries, KnowsAirline(most->first)});
    }
    std::stable_sort(report_->callsigns.begin(), report_->callsigns.end(),
                     [](const CallsignUse& a, const CallsignUse& b) { return a.liveries > b.liveries; });
    for (const auto& [icao, legs] : airport_legs_)
      report_->airports.push_back({icao, legs, KnowsAirport(icao)});
    std::stable_sort(report_->airports.begin(), report_->airports.end(),
                     [](const AirportUse& a, const AirportUse& b) { return a.legs > b.legs; });
  }

 private:
  // Runs the work on one file; a file too large for the memory there is is named and left
  // out, and the check goes on with the others.
  void Guarded(const files::FoundFile& file, const std::function<void()>& work) {
    try {
      work();
      return;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    report_->problems.push_back(files::Shown(file.Path()) +
                                ": not enough memory to read it and work on it; left out");
  }

  void ReadLiveriesOf(const files::FoundFile& file) {
    const std::string path = file.Path();
    std::string text;
    std::string error;
    report_->files_read.push_back(path);
    if (!file.Read(&text, &error)) {
      report_->problems.push_back(error);
      return;
    }
    const AircraftCfg cfg = ReadAircraftCfg(text);
    if (!cfg.not_text.empty()) {
      report_->problems.push_back(files::Shown(path) + ": " + cfg.not_text);
      return;
    }
    for (const std::string& problem : cfg.problems)
      report_->problems.push_back(files::Shown(path) + ":" + problem);
    ++report_->aircraft_cfg_files;
    for (const Livery& livery : cfg.liveries) {
      ++report_->liveries;
      if (livery.atc_airline.empty()) {
        ++report_->liveries_without_callsign;
        continue;
      }
      CallsignSpellings& callsign = callsigns_[LowerAscii(livery.atc_airline)];
      ++callsign.liveries_by_spelling[livery.atc_airline];
      ++callsign.liveries;
    }
  }

  void ReadTrafficOf(const files::FoundFile& file) {
    const std::string path = file.Path();
    std::string bytes;
    std::string error;
    report_->files_read.push_back(path);
    if (!file.Read(&bytes, &error)) {
      report_->problems.push_back(error);
      return;
    }
    traffic::TrafficLegs legs;
    std::size_t counted = 0;
    std::size_t skipped = 0;
    std::string first_skipped;
    const auto count = [&](const traffic::AircraftLegs& aircraft) {
      std::string problem;
      if (CountLegs(aircraft, &problem)) {
        ++counted;
      } else if (skipped++ == 0) {
        first_skipped = problem;
      }
    };
    if (!traffic::ReadTrafficLegs(traffic::BytesOf(bytes), count, &legs, &error)) {
      // A file too short for a header is no traffic file either; the reader's other
      // problems say so themselves.
      const bool says_so = error.rfind(kNotTrafficFile, 0) == 0;
      report_->problems.push_back(files::Shown(path) + ": " +
                                  (says_so ? "" : std::string(kNotTrafficFile) + ": ") + error);
      return;
    }
    ++report_->traffic_files;
    // One line a file, however many of its aircraft are left out: a file that only
    // looks like a traffic file would otherwise give a line for each of millions.
    if (legs.unusable + skipped > 0) {
      const std::string& first = legs.first_problem.empty() ? first_skipped : legs.first_problem;
      report_->problems.push_back(files::Shown(path) + ": " + std::to_string(legs.aircraft_count - counted) +
                                  " of " + std::to_string(legs.aircraft_count) + " aircraft skipped; " +
                                  first);
    }
  }

  // Counts an aircraft's legs by the airports they fly to. False with the problem when a
  // leg's code is no airport code at all, as in a file that only looks like a traffic
  // file: its aircraft is left out rather than counting codes that are not airports.
  bool CountLegs(const traffic::AircraftLegs& aircraft, std::string* problem) {
    std::vector<std::string> codes;
    for (std::size_t k = 0; k < aircraft.destinations.size(); ++k) {
      const auto& destination = aircraft.destinations[k];
      const std::string code(destination.data(),
                             std::find(destination.begin(), destination.end(), '\0') - destination.begin());
      const std::string head = "index " + std::to_string(aircraft.index) + ": leg " + std::to_string(k + 1);
      if (code.empty()) {
        *problem = head + " has no airport code";
        return false;
      }
      if (!std::all_of(code.begin(), code.end(), IsLetterOrDigit)) {
        *problem = head + " flies to " + tools::Quoted(code) + ", which is not an airport code";
        return false;
      }
      codes.push_back(UpperAscii(code));
    }
    ++report_->aircraft;
    report_->legs += codes.size();
    for (const std::string& code : codes) ++airport_legs_[code];
    return true;
  }

  // Known when the board would show the airline's name for the callsign, which it
  // shows for every callsign the gauge's lookup finds; on a miss the name is empty.
  bool KnowsAirline(const std::string& atc_name) const {
    char name[kAirlineNameSize];
    AirlineNameFor(directory_, name, sizeof name, atc_name.c_str());
    return name[0] != '\0';
  }

  // Known when the gauge's label lookup finds the code: a found airport's label is its
  // IATA code, a blank and 23 characters of city, where a miss gives back the code of
  // at most four characters.
  bool KnowsAirport(const std::string& icao) const {
    char label[kAirportLabelSize];
    AirportLabelFor(directory_, label, sizeof label, icao.c_str());
    return std::strlen(label) > kMaxIcao;
  }

  const Directory& directory_;
  InstallationReport* report_;
  std::map<std::string, CallsignSpellings> callsigns_;  // by the callsign in lower case
  std::map<std::string, std::size_t> airport_legs_;     // by the code in capitals
};

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

bool CheckInstallation(const std::string& sim_folder, const std::string& directory_path,
                       InstallationReport* report, std::string* error) {
  *report = InstallationReport();
  std::vector<files::FolderEntry> entries;
  std::vector<std::string> problems;
  if (!files::ListFolder(sim_folder, &entries, &problems)) {
    *error = problems.front();
    // Windows' command lines take a backslash before a quote as a quote inside the
    // word, so "C:\FS9\" --dat x gives the folder C:\FS9" --dat x.
    if (sim_folder.find('"') != std::string::npos) {
      *error +=
          "\na backslash just before a closing quote keeps the quote in the folder's name: leave the last "
          "backslash out";
    }
    return false;
  }
  const std::string aircraft_folder = SubFolder(sim_folder, kAircraftFolder);
  std::vector<std::string> scenery_folders;
  for (const char* name : {kSceneryFolder, kAddonSceneryFolder}) {
    const std::string folder = SubFolder(sim_folder, name);
    if (!folder.empty()) scenery_folders.push_back(folder);
  }
  if (aircraft_folder.empty() && scenery_folders.empty()) {
    *error = files::Shown(sim_folder) + ": is not a simulator folder: it has no " + kAircraftFolder + ", " +
             kSceneryFolder + " or " + kAddonSceneryFolder + " folder";
    return false;
  }

  report->directory_shown = directory_path.empty() ? DefaultDirectoryPath(sim_folder) : directory_path;
  report->directory_path =
      directory_path.empty() ? files::JoinPath(sim_folder, report->directory_shown) : directory_path;
  DirectoryData data;
  std::string problem;
  if (!files::RequirePlacedRead(report->directory_path,
                                "the gauge reads a directory file at places within it", &problem) ||
      !ReadDirectoryFile(report->directory_path, &data, &problem)) {
    *error = problem + "\n" + "copy Gantrel.dat into the simulator's " + kGaugesFolder +
             " folder, or name it with --dat";
    return false;
  }
  // A file cut short still serves the gauge with its whole records.
  if (!problem.empty()) report->problems.push_back(problem);
  Directory directory = {};
  LoadDirectoryFrom(&directory, report->directory_path.c_str());
  report->directory_airlines = static_cast<std::size_t>(directory.airline_count);
  report->directory_airports = static_cast<std::size_t>(directory.airport_count);

  Checker checker(directory, report);
  checker.ReadLiveries(aircraft_folder);
  checker.ReadTraffic(scenery_folders);
  checker.Finish();
  FreeDirectory(&directory);
  return true;
}

bool AnythingMissing(const InstallationReport& report) {
  const auto unknown = [](const auto& use) { return !use.known; };
  return std::any_of(report.callsigns.begin(), report.callsigns.end(), unknown) ||
         std::any_of(report.airports.begin(), report.airports.end(), unknown);
}

std::string CheckSummaryText(const InstallationReport& report) {
  const auto known = [](const auto& uses) {
    return std::count_if(uses.begin(), uses.end(), [](const auto& use) { return use.known; });
  };
  // Lines that fit a Command Prompt of 80 columns.
  std::string text;
  text += "directory: " + files::Shown(report.directory_shown) + ", " +
          Counted(report.directory_airlines, "airline", "airlines") + ", " +
          Counted(report.directory_airports, "airport", "airports") + "\n";
  text += "liveries:  " + std::to_string(report.liveries) + " in " +
          Counted(report.aircraft_cfg_files, "aircraft.cfg file", "aircraft.cfg files");
  if (report.liveries_without_callsign > 0)
    text += " (" + std::to_string(report.liveries_without_callsign) + " without atc_airline)";
  text += "\n           " + Counted(report.callsigns.size(), "callsign", "callsigns") + ", " +
          std::to_string(known(report.callsigns)) + " known to Gantrel.dat\n";
  text += "traffic:   " + Counted(report.traffic_files, "traffic file", "traffic files") + ", " +
          std::to_string(report.aircraft) + " aircraft, " + Counted(report.legs, "leg", "legs") + " to " +
          Counted(report.airports.size(), "airport", "airports") + "\n           " +
          std::to_string(known(report.airports)) + " known to Gantrel.dat\n";
  if (!AnythingMissing(report)) return text + "Gantrel.dat knows every callsign and every airport found.\n";

  std::size_t widest = 0;
  for (const CallsignUse& use : report.callsigns) widest = std::max(widest, use.liveries);
  for (const AirportUse& use : report.airports) widest = std::max(widest, use.legs);
  const std::size_t width = std::to_string(widest).size();
  const auto line = [width](std::size_t count, const std::string& what) {
    const std::string number = std::to_string(count);
    return "  " + std::string(width - number.size(), ' ') + number + "  " + what + "\n";
  };
  if (known(report.callsigns) < static_cast<std::ptrdiff_t>(report.callsigns.size())) {
    text += "\nmissing callsigns, by the liveries that use them:\n";
    for (const CallsignUse& use : report.callsigns) {
      if (!use.known) text += line(use.liveries, Windows1252ToUtf8(use.atc_name));
    }
  }
  if (known(report.airports) < static_cast<std::ptrdiff_t>(report.airports.size())) {
    text += "\nmissing airports, by the legs that fly to them:\n";
    for (const AirportUse& use : report.airports) {
      if (!use.known) text += line(use.legs, use.icao);
    }
  }
  return text;
}

}  // namespace gantrel::dat
