// gantrel-dat: builds the directory file Gantrel.dat from its CSV sources, dumps it back
// to CSV, and shows what the gauge shows for an airline or an airport, using the
// module's own loader and lookups.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "common/text.h"
#include "directory/directory.h"
#include "tools/dat/directory_data.h"
#include "tools/dat/windows1252.h"

namespace {

using namespace gantrel;
using namespace gantrel::dat;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr char kUsage[] =
    "usage: gantrel-dat build --airports AIRPORTS.csv --airlines AIRLINES.csv -o Gantrel.dat [--cut]\n"
    "       gantrel-dat dump Gantrel.dat [--airports OUT.csv] [--airlines OUT.csv]\n"
    "       gantrel-dat airline Gantrel.dat \"ATC NAME\"\n"
    "       gantrel-dat airport Gantrel.dat ICAO\n";

int Usage(const std::string& problem) {
  std::cerr << "gantrel-dat: " << problem << "\n" << kUsage;
  return kExitUsage;
}

int Report(const std::string& message) {
  std::cerr << "gantrel-dat: " << message << "\n";
  return kExitFailure;
}

// Options of the form --name VALUE and flags, after the command word.
struct Options {
  std::string airports, airlines, output;
  bool cut = false;
  std::vector<std::string> operands;
};

bool ParseOptions(int argc, char** argv, bool allow_cut, bool allow_output, Options* options,
                  std::string* problem) {
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    std::string* value = nullptr;
    if (word == "--airports") value = &options->airports;
    if (word == "--airlines") value = &options->airlines;
    if (allow_output && (word == "-o" || word == "--output")) value = &options->output;
    if (value) {
      if (i + 1 == argc) {
        *problem = word + " needs a value";
        return false;
      }
      *value = argv[++i];
    } else if (allow_cut && word == "--cut") {
      options->cut = true;
    } else if (word.size() > 1 && word[0] == '-') {
      *problem = "unknown option " + word;
      return false;
    } else {
      options->operands.push_back(word);
    }
  }
  return true;
}

int Build(const Options& options) {
  if (options.airports.empty() || options.airlines.empty() || options.output.empty()) {
    return Usage("build needs --airports, --airlines and -o");
  }
  if (!options.operands.empty()) return Usage("unexpected " + options.operands[0]);
  DirectoryData data;
  std::vector<std::string> messages;
  const bool sound = ReadDirectoryCsv(options.airports, options.airlines, &data, options.cut, &messages);
  for (const std::string& message : messages) std::cerr << "gantrel-dat: " << message << "\n";
  if (!sound) return Report(options.output + " not written");
  std::string error;
  if (!WriteDirectoryFile(data, options.output, options.cut, &error)) return Report(error);
  return 0;
}

bool WriteText(const std::string& path, const std::string& text, int* status) {
  std::string error;
  if (WriteFileAtomically(path, text, &error)) return true;
  *status = Report(error);
  return false;
}

int Dump(const Options& options) {
  if (options.operands.size() != 1) return Usage("dump needs one directory file");
  if (options.airports.empty() && options.airlines.empty())
    return Usage("dump needs --airports or --airlines");
  DirectoryData data;
  std::string error;
  const bool read = ReadDirectoryFile(options.operands[0], &data, &error);
  if (!read) return Report(error);
  // A short file is still dumped, so that its whole records can be rescued.
  int status = error.empty() ? 0 : Report(error);
  if (!options.airports.empty()) WriteText(options.airports, AirportsCsv(data), &status);
  if (!options.airlines.empty()) WriteText(options.airlines, AirlinesCsv(data), &status);
  return status;
}

// Loads the file the way the gauge does; false, reported, when it cannot be opened at all
// (the gauge would quietly show every lookup as a miss).
bool LoadForLookup(const std::string& path, Directory* directory, int* status) {
  if (!std::ifstream(path, std::ios::binary)) {
    *status = Report(path + ": cannot open");
    return false;
  }
  LoadDirectoryFrom(directory, path.c_str());
  return true;
}

bool ToGaugeText(const std::string& what, const std::string& utf8, std::string* text, int* status) {
  std::string problem;
  if (Utf8ToWindows1252(utf8, text, &problem)) return true;
  *status = Report(what + " " + problem);
  return false;
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int Airline(const Options& options) {
  if (options.operands.size() != 2) return Usage("airline needs a directory file and an ATC name");
  int status = 0;
  std::string atc_name;
  if (!ToGaugeText("ATC name", options.operands[1], &atc_name, &status)) return status;
  Directory directory = {};
  if (!LoadForLookup(options.operands[0], &directory, &status)) return status;
  char code[kAirlineCodeSize];
  char name[kAirlineNameSize];
  AirlineCodeFor(directory, code, sizeof code, atc_name.c_str());
  AirlineNameFor(directory, name, sizeof name, atc_name.c_str());
  FreeDirectory(&directory);
  std::cout << "code=" << Windows1252ToUtf8(code)
            << " name=" << Windows1252ToUtf8(WithoutTrailingBlanks(name)) << "\n";
  return 0;
}

template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return Windows1252ToUtf8(std::string(field, BoundedLength(field, N)));
}

int Airport(const Options& options) {
  if (options.operands.size() != 2) return Usage("airport needs a directory file and an ICAO code");
  int status = 0;
  std::string icao;
  if (!ToGaugeText("ICAO code", options.operands[1], &icao, &status)) return status;
  Directory directory = {};
  if (!LoadForLookup(options.operands[0], &directory, &status)) return status;
  char label[kAirportLabelSize];
  AirportRecord record;
  AirportLabelFor(directory, label, sizeof label, icao.c_str());
  AirportRecordFor(directory, &record, icao.c_str());
  FreeDirectory(&directory);
  std::cout << "label=" << Windows1252ToUtf8(label) << " record=" << FieldText(record.icao) << "|"
            << FieldText(record.iata) << "|" << FieldText(record.city) << "|"
            << FieldText(record.airport_name) << "|" << FieldText(record.extra_text) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("no command");
  const std::string command = argv[1];
  const bool is_build = command == "build";
  Options options;
  std::string problem;
  if (!ParseOptions(argc, argv, is_build, is_build, &options, &problem)) return Usage(problem);
  if (is_build) return Build(options);
  if (command == "dump") return Dump(options);
  if (command == "airline") return Airline(options);
  if (command == "airport") return Airport(options);
  return Usage("unknown command " + command);
}
