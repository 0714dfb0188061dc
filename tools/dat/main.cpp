// gantrel-dat: builds the directory file Gantrel.dat from its CSV sources, dumps it back
// to CSV, shows what the gauge shows for an airline or an airport, using the module's
// own loader and lookups, and checks what a simulator installation's traffic needs that
// the directory lacks.
#include <cstdio>
#include <string>
#include <vector>

#include "common/text.h"
#include "directory/directory.h"
#include "tools/common/command_line.h"
#include "tools/common/message_text.h"
#include "tools/dat/directory_data.h"
#include "tools/dat/installation_check.h"
#include "tools/dat/missing_lists.h"
#include "tools/dat/windows1252.h"
#include "tools/files/console.h"
#include "tools/files/shown_text.h"
#include "tools/files/tool_process.h"
#include "tools/files/whole_file.h"

namespace {

using namespace gantrel;
using namespace gantrel::dat;
using tools::CommandLine;
using tools::kExitOk;

constexpr char kUsage[] =
    "usage: gantrel-dat build --airports AIRPORTS.csv... --airlines AIRLINES.csv... -o Gantrel.dat [--cut]\n"
    "       gantrel-dat dump Gantrel.dat [--airports OUT.csv] [--airlines OUT.csv]\n"
    "       gantrel-dat airline Gantrel.dat \"ATC NAME\"\n"
    "       gantrel-dat airport Gantrel.dat ICAO\n"
    "       gantrel-dat check SIMFOLDER [--dat Gantrel.dat] [--missing-airlines OUT.csv]\n"
    "                                   [--missing-airports OUT.csv]\n";

constexpr char kHelp[] =
    "Commands:\n"
    "  build    the directory file from the airports and airlines CSV files (UTF-8),\n"
    "           each option given once for every file, the files read in order;\n"
    "           --cut cuts a text too long for its field instead of refusing it\n"
    "  dump     the records of a directory file back as CSV files\n"
    "  airline  the code and name the gauge shows for an airline's ATC name\n"
    "  airport  the label and record the gauge shows for an ICAO code\n"
    "  check    the callsigns of the liveries below SIMFOLDER\\Aircraft and the airports\n"
    "           of the traffic files below SIMFOLDER\\Scenery and Addon Scenery that the\n"
    "           directory (SIMFOLDER\\Gauges\\Gantrel.dat, or --dat) lacks, most used\n"
    "           first; --missing-airlines and --missing-airports write them as CSV files\n"
    "           for build, to be filled in (a list that holds records keeps them all,\n"
    "           and only what is newly missing is added); status 1 when anything is\n"
    "           missing\n"
    "An output of - is standard output; a device or a FIFO is written in place, and a\n"
    "file is replaced only once the whole new one is written.\n";

// The command line's values, after the command word.
struct Options {
  // --airports and --airlines name inputs for build, where each may be repeated, but single
  // outputs for dump, so each has a list here and a plain path below.
  std::vector<std::string> airport_sources, airline_sources;
  std::string airports, airlines, output;
  // An empty path means the option was not given, and the commands test for just that.
  std::string dat, missing_airlines, missing_airports;
  bool cut = false;
  std::vector<std::string> operands;
};

// Refuses every command-line mistake before a source is opened, then reads all sources into one
// DirectoryData and writes it out. When the sources are not sound it returns before
// WriteDirectoryFile, so an earlier output stays as it was.
int Build(const CommandLine& line, const Options& options) {
  if (options.airport_sources.empty() || options.airline_sources.empty() || options.output.empty()) {
    return line.Usage("build needs --airports, --airlines and -o");
  }
  if (!options.operands.empty()) return line.Usage("unexpected " + tools::Quoted(options.operands[0]));
  std::vector<tools::CommandFile> inputs;
  for (const std::string& path : options.airport_sources) inputs.push_back({"--airports", path});
  for (const std::string& path : options.airline_sources) inputs.push_back({"--airlines", path});
  // The output is compared with every source first, since writing over one of them would lose the
  // data it is built from.
  const std::string clash = tools::OutputClash(inputs, {{"-o", options.output}});
  if (!clash.empty()) return line.Usage(clash);
  DirectoryData data;
  std::vector<std::string> messages;
  const bool sound =
      ReadDirectoryCsv(options.airport_sources, options.airline_sources, &data, options.cut, &messages);
  // The messages are printed whether or not the reading succeeded; only sound decides if the build
  // goes on.
  for (const std::string& message : messages) line.Fail(message);
  if (!sound) return line.Fail(files::Shown(options.output) + " not written");
  std::string error;
  if (!WriteDirectoryFile(data, options.output, options.cut, &error)) return line.Fail(error);
  // Fail serves here to print a note on a successful build. The status it returns is dropped, and
  // the command returns kExitOk.
  line.Fail(files::Shown(options.output) + ": written with " + std::to_string(data.airports.size()) +
            " airports and " + std::to_string(data.airlines.size()) + " airlines");
  return kExitOk;
}

// Touches *status only on a failure, so a caller can write several outputs in a row: a later
// success does not hide an earlier failure, and one failed output does not stop the next.
void WriteText(const CommandLine& line, const std::string& path, const std::string& text, int* status) {
  std::string error;
  if (!files::WriteWholeFile(path, files::WithTextLineEnds(text), &error)) *status = line.Fail(error);
}

// Writes the list of what is missing of kind at path, keeping what a list there holds.
void WriteMissingList(const CommandLine& line, MissingKind kind, const InstallationReport& report,
                      const std::string& path, int* status) {
  // What stands at the path decides the rest: a file is read and merged, while anything else
  // LookAt accepts gets a new list. If LookAt itself fails, nothing is written.
  files::PathKind there = files::PathKind::kNothing;
  std::string error;
  if (!files::LookAt(path, &there, &error)) {
    *status = line.Fail(error);
    return;
  }
  std::string existing;
  // Only a file can be read back; a stream or a device takes a new list.
  if (there == files::PathKind::kFile && !files::ReadWholeFile(path, &existing, &error)) {
    *status = line.Fail(error + "; it is left as it stands");
    return;
  }
  MissingListUpdate update;
  // The null pointer tells UpdateMissingList that there is no old list. An empty file is passed as
  // a pointer to an empty text instead, and also ends up as a new list.
  if (!UpdateMissingList(kind, report, path, there == files::PathKind::kFile ? &existing : nullptr,
                         files::TextLineEnd(), &update, &error)) {
    *status = line.Fail(error);
    return;
  }
  // When a merged list gains no key, update.write is false and the file is not rewritten at all.
  if (update.write && !files::WriteWholeFile(path, update.text, &error)) {
    *status = line.Fail(error);
    return;
  }
  // Only a merge is worth a note, as a new list keeps nothing. As in Build, Fail just prints here,
  // and *status stays what the caller had.
  if (update.merged) line.Fail(files::Shown(path) + ": " + MissingListNote(kind, update));
}

// Reads the whole directory file once and writes one or both CSV files from the same data. At
// least one output must be asked for, as there is no default.
int Dump(const CommandLine& line, const Options& options) {
  if (options.operands.size() != 1) return line.Usage("dump needs one directory file");
  if (options.airports.empty() && options.airlines.empty())
    return line.Usage("dump needs --airports or --airlines");
  std::vector<tools::CommandFile> outputs;
  if (!options.airports.empty()) outputs.push_back({"--airports", options.airports});
  if (!options.airlines.empty()) outputs.push_back({"--airlines", options.airlines});
  // Checked before the directory file is read, so that a dump cannot end up written over its own
  // source.
  const std::string clash = tools::OutputClash({{"the directory file", options.operands[0]}}, outputs);
  if (!clash.empty()) return line.Usage(clash);
  line.WorkOn(options.operands[0]);
  DirectoryData data;
  std::string error;
  // There are three outcomes: false means nothing usable was read; true with an error text means a
  // short file whose whole records are in data; true with an empty text means a full read. The
  // second still dumps, but with a failure status.
  const bool read = ReadDirectoryFile(options.operands[0], &data, &error);
  if (!read) return line.Fail(error);
  // A short file is still dumped, so that its whole records can be rescued.
  int status = error.empty() ? kExitOk : line.Fail(error);
  // The second output is tried even if the first fails, and status keeps the failure of a short
  // file through both writes.
  if (!options.airports.empty()) WriteText(line, options.airports, AirportsCsv(data), &status);
  if (!options.airlines.empty()) WriteText(line, options.airlines, AirlinesCsv(data), &status);
  return status;
}

// What makes the file unusable to the gauge, or the empty text. The gauge itself cannot
// tell: it shows every lookup in a file it cannot read as a miss, and finds what it
// finds in a file that is none, so the file is read the tools' way as well.
std::string ProblemForGauge(const std::string& path) {
  // The records read here are thrown away; only the outcome and its message count.
  DirectoryData data;
  std::string error;
  bool unreadable = false;
  // The unreadable flag separates a file the gauge cannot read, where its lookups all miss, from
  // one that is read but is no directory file, for which the error is given unchanged.
  if (!ReadDirectoryFile(path, &data, &error, &unreadable))
    return unreadable ? error + ", so the gauge finds nothing in it" : error;
  // A successful read can still carry an error, for a short file: the gauge then finds the records
  // that are whole, so the message says so.
  if (!error.empty()) return error + ", so the gauge finds only those";
  return std::string();
}

// The status of a lookup once the gauge's answer is printed: a failure when the gauge
// cannot use the file, said on standard error.
int LookupStatus(const CommandLine& line, const std::string& path) {
  // This reads the file again, apart from the gauge's own loading, so it can run after the
  // Directory has been freed.
  const std::string problem = ProblemForGauge(path);
  return problem.empty() ? kExitOk : line.Fail(problem);
}

// Turns a command-line argument from UTF-8 into the Windows-1252 bytes that the lookups are given.
// On failure *status is set and the caller must return it without looking anything up; on success
// *status is left alone.
bool ToGaugeText(const CommandLine& line, const std::string& what, const std::string& utf8, std::string* text,
                 int* status) {
  std::string problem;
  // Below, the text is quoted in the message unless it is invalid UTF-8, which could not be shown
  // properly.
  if (Utf8ToWindows1252(utf8, text, &problem)) return true;
  *status = line.Fail(what + " " + (problem == kInvalidUtf8 ? "" : tools::Quoted(utf8) + " ") + problem);
  return false;
}

// Strips spaces only, at the end only: "ABC  " becomes "ABC", and a text of nothing but spaces
// becomes empty.
std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The gauge reads its directory file at places within it, so a lookup takes only a file:
// a pipe would be empty at its second read.
constexpr char kDirectoryReadAtPlaces[] = "the gauge reads a directory file at places within it";

// Runs the gauge's own loader and lookups, prints what they answer, and only then judges the file.
// A miss in a sound file is therefore a normal answer with status kExitOk.
int Airline(const CommandLine& line, const Options& options) {
  if (options.operands.size() != 2) return line.Usage("airline needs a directory file and an ATC name");
  line.WorkOn(options.operands[0]);
  std::string error;
  if (!files::RequirePlacedRead(options.operands[0], kDirectoryReadAtPlaces, &error)) return line.Fail(error);
  int status = kExitOk;
  std::string atc_name;
  if (!ToGaugeText(line, "ATC name", options.operands[1], &atc_name, &status)) return status;
  // The loader's outcome is not looked at here: the lookups run on whatever it left, as they would
  // in the gauge, and LookupStatus explains a bad file afterwards.
  Directory directory = {};
  LoadDirectoryFrom(&directory, options.operands[0].c_str());
  char code[kAirlineCodeSize];
  char name[kAirlineNameSize];
  AirlineCodeFor(directory, code, sizeof code, atc_name.c_str());
  AirlineNameFor(directory, name, sizeof name, atc_name.c_str());
  // Both answers are in the local arrays by now, so the directory can be freed before they are
  // printed.
  FreeDirectory(&directory);
  files::PrintText(stdout, "code=" + Windows1252ToUtf8(code) +
                               " name=" + Windows1252ToUtf8(WithoutTrailingBlanks(name)) + "\n");
  return LookupStatus(line, options.operands[0]);
}

// N is deduced from the array itself, so each record field is measured by its own size. The
// parameter must stay an array reference: a plain pointer would lose that size.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  // The length is passed to the string explicitly, so a field filled to its last byte needs no
  // terminating zero.
  return Windows1252ToUtf8(std::string(field, BoundedLength(field, N)));
}

// Follows the same order as Airline, but shows two things: the label, and the raw fields of the
// record behind it. The code is passed on as typed, with no change of case here.
int Airport(const CommandLine& line, const Options& options) {
  if (options.operands.size() != 2) return line.Usage("airport needs a directory file and an ICAO code");
  line.WorkOn(options.operands[0]);
  std::string error;
  if (!files::RequirePlacedRead(options.operands[0], kDirectoryReadAtPlaces, &error)) return line.Fail(error);
  int status = kExitOk;
  std::string icao;
  if (!ToGaugeText(line, "ICAO code", options.operands[1], &icao, &status)) return status;
  Directory directory = {};
  LoadDirectoryFrom(&directory, options.operands[0].c_str());
  char label[kAirportLabelSize];
  AirportRecord record;
  AirportLabelFor(directory, label, sizeof label, icao.c_str());
  AirportRecordFor(directory, &record, icao.c_str());
  FreeDirectory(&directory);
  // The label is a terminated text and is converted directly, while the record's fields go through
  // FieldText. Bars separate the five fields, so an empty one still shows as a gap, as in "A||B".
  files::PrintText(stdout, "label=" + Windows1252ToUtf8(label) + " record=" + FieldText(record.icao) + "|" +
                               FieldText(record.iata) + "|" + FieldText(record.city) + "|" +
                               FieldText(record.airport_name) + "|" + FieldText(record.extra_text) + "\n");
  return LookupStatus(line, options.operands[0]);
}

// Tests the outputs for clashes twice: against the command line before the slow walk of the
// installation, and against the files actually read once the report names them. Both tests come
// before any list is written.
int Check(const CommandLine& line, const Options& options) {
  if (options.operands.size() != 1) return line.Usage("check needs one simulator folder");
  std::vector<tools::CommandFile> outputs;
  if (!options.missing_airlines.empty()) outputs.push_back({"--missing-airlines", options.missing_airlines});
  if (!options.missing_airports.empty()) outputs.push_back({"--missing-airports", options.missing_airports});
  std::vector<tools::CommandFile> inputs;
  if (!options.dat.empty()) inputs.push_back({"--dat", options.dat});
  std::string clash = tools::OutputClash(inputs, outputs);
  if (!clash.empty()) return line.Usage(clash);
  line.WorkOn(options.operands[0]);
  InstallationReport report;
  std::string error;
  const bool checked = CheckInstallation(options.operands[0], options.dat, &report, &error);
  // The installation's own files are inputs too: a list written over one would destroy it.
  if (checked) {
    // This replaces the earlier inputs instead of adding to them. The report's path covers the
    // case without --dat too, when the directory file was not known until the check had run.
    inputs = {{"the directory file", report.directory_path}};
    for (const std::string& path : report.files_read) inputs.push_back({"the installation's file", path});
    clash = tools::OutputClash(inputs, outputs);
    if (!clash.empty()) return line.Usage(clash);
  }
  // What cannot be read is named before the summary, which counts without it.
  for (const std::string& problem : report.problems) line.Fail(problem);
  if (!checked) return line.Fail(error);
  files::PrintText(stdout, CheckSummaryText(report));
  // A missing callsign or airport gives the failure status even when all goes well.
  // WriteMissingList can only put another failure in its place, so writing the lists never turns
  // the status back to success.
  int status = AnythingMissing(report) ? tools::kExitFailure : kExitOk;
  if (!options.missing_airlines.empty())
    WriteMissingList(line, MissingKind::kCallsigns, report, options.missing_airlines, &status);
  if (!options.missing_airports.empty())
    WriteMissingList(line, MissingKind::kAirports, report, options.missing_airports, &status);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words = gantrel::files::StartTool(argc, argv);
  CommandLine line("gantrel-dat", kUsage, kHelp);
  Options options;
  CLI::App* build = line.AddCommand("build");
  // build takes no operands, but they are collected so that Build can refuse a stray one by name.
  line.AddOperands(build, &options.operands);
  line.AddValues(build, "--airports", &options.airport_sources, "a file");
  line.AddValues(build, "--airlines", &options.airline_sources, "a file");
  line.AddValue(build, "-o,--output", &options.output, "a file");
  line.AddFlag(build, "--cut", &options.cut);
  CLI::App* dump = line.AddCommand("dump");
  // All commands share the one operands vector, and each command function checks the count it
  // needs.
  line.AddOperands(dump, &options.operands);
  line.AddValue(dump, "--airports", &options.airports, "a file");
  line.AddValue(dump, "--airlines", &options.airlines, "a file");
  CLI::App* airline = line.AddCommand("airline");
  line.AddOperands(airline, &options.operands);
  CLI::App* airport = line.AddCommand("airport");
  line.AddOperands(airport, &options.operands);
  CLI::App* check = line.AddCommand("check");
  line.AddOperands(check, &options.operands);
  line.AddValue(check, "--dat", &options.dat, "a directory file");
  line.AddValue(check, "--missing-airlines", &options.missing_airlines, "a file");
  line.AddValue(check, "--missing-airports", &options.missing_airports, "a file");

  const int status = line.Run([&] {
    int parsed = kExitOk;
    // When Parse returns false there is no command to run, and parsed holds the status to leave
    // with.
    if (!line.Parse(words, &parsed)) return parsed;
    if (line.Is(build)) return Build(line, options);
    if (line.Is(dump)) return Dump(line, options);
    if (line.Is(airline)) return Airline(line, options);
    if (line.Is(airport)) return Airport(line, options);
    if (line.Is(check)) return Check(line, options);
    return kExitOk;
  });
  // The status passes through Finish last, after all output has been printed, and what Finish
  // returns is the exit status.
  return line.Finish(status);
}
