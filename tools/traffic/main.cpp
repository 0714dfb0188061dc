// gantrel-traffic: writes traffic schedule files from flight plan texts, lists what a
// traffic file holds, and shows the leg the module's reader finds in one.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "common/text.h"
#include "schedule/schedule_reader.h"
#include "tools/common/command_line.h"
#include "tools/common/message_text.h"
#include "tools/files/console.h"
#include "tools/files/shown_text.h"
#include "tools/files/tool_process.h"
#include "tools/files/whole_file.h"
#include "tools/traffic/traffic_listing.h"
#include "tools/traffic/traffic_plan.h"
#include "tools/traffic/traffic_text.h"

namespace {

namespace traffic = gantrel::traffic;
using gantrel::tools::CommandLine;
using gantrel::tools::kExitOk;
using gantrel::tools::Quoted;

// Bounds the moment in Leg as a half-open range: 0 belongs to the week, 168 does not, being 0 of
// the next.
constexpr float kHoursPerWeek = 168.0f;
// Compared over the four bytes of a leg's code only, so the NUL that ends this literal never takes
// part.
constexpr char kNoAirport[] = "----";

constexpr char kUsage[] =
    "usage: gantrel-traffic list FILE.bgl\n"
    "       gantrel-traffic leg FILE.bgl --index N (--at \"DAY HH:MM\" | --now H) [--flight F]\n"
    "                                            [--step-back 0|1]\n"
    "       gantrel-traffic write DESCRIPTION OUT.bgl\n"
    "       gantrel-traffic compile Flightplans_NAME.txt [--aircraft Aircraft_NAME.txt] -o OUT.bgl\n";

constexpr char kHelp[] =
    "What the gauge reads from traffic files, the simulator's compiled AI traffic schedules.\n"
    "Commands:\n"
    "  list     the aircraft of a traffic file by traffic index and each one's legs,\n"
    "           times in UTC with each minute as the board shows it; the index is the\n"
    "           number by which the simulator names an aircraft of the file to the\n"
    "           gauge, counted from the end of the file's table, not the AC# of its\n"
    "           flight plans\n"
    "  leg      the leg the gauge's reader finds for aircraft N at a moment of the\n"
    "           week, a day and a UTC time (--at \"Mon 08:30\") or hours since Sunday\n"
    "           00:00 UTC (--now 32.5), with a flight number F or without (0),\n"
    "           stepping back to the leg last flown (1, the default) or not (0), its\n"
    "           times as the board shows them; says why when there is none\n"
    "  compile  a traffic file from flight plans (and, with --aircraft, their titles),\n"
    "           each time stored so that the board shows the minute written; for\n"
    "           Gantrel's stand-in simulator and tests: the simulator itself needs more\n"
    "           than Gantrel reads, so it is no traffic compiler for the simulator\n"
    "  write    the same as compile without titles\n"
    "An output of - is standard output; a device or a FIFO is written in place, and a\n"
    "file is replaced only once the whole new one is written.\n";

// Holds every option as typed, shared by the four commands. An empty string means the option was
// not given, which is how Leg and CompileCommand tell a missing value from a zero; conversion
// waits until then so that a message can quote the user's own text.
struct Arguments {
  std::vector<std::string> operands;
  std::string index, now, at, flight, step_back, aircraft, output;
};

// Accepts what strtoll does, leading blanks and a sign included, but the number must reach the end
// of the text: "12" passes, "12x" and "" do not. On failure *value keeps what the caller put
// there.
bool ParseInt32(const std::string& text, std::int32_t* value) {
  // strtoll sets errno on overflow but never clears it, so a value left by an earlier call would
  // make a good number fail.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  // Parsing in long long lets 2147483648 be read and then refused by the range test, even where
  // long has only 32 bits.
  if (errno != 0 || end == text.c_str() || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
    return false;
  *value = static_cast<std::int32_t>(parsed);
  return true;
}

// Like ParseInt32 for a fraction. strtod also reads "nan" and "inf", which the isfinite test turns
// away.
bool ParseHours(const std::string& text, float* value) {
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(parsed)) return false;
  *value = static_cast<float>(parsed);
  // A double such as 1e39 is finite yet too large for a float, so the narrowed value is tested
  // again.
  return std::isfinite(*value);
}

int List(const CommandLine& line, const Arguments& arguments) {
  if (arguments.operands.size() != 1) return line.Usage("list takes one traffic file");
  const std::string& path = arguments.operands[0];
  line.WorkOn(path);
  std::string contents;
  std::string error;
  if (!gantrel::files::ReadWholeFile(path, &contents, &error)) return line.Fail(error);
  // Printed line by line: a file announcing millions of aircraft is never held as text.
  const bool complete = traffic::ListTraffic(
      traffic::BytesOf(contents), [](const std::string& text) { gantrel::files::PrintText(stdout, text); },
      &error);
  // False can also come after a full walk: ListTraffic goes on past unusable aircraft and returns
  // the first problem at the end. The lines already printed stand, and only the exit status and
  // this message tell of the damage.
  if (!complete) return line.Fail(gantrel::files::Shown(path) + ": " + error);
  return kExitOk;
}

// A code of the leg as its four bytes give it, up to a NUL, unprintable bytes as "?".
std::string CodeText(const char (&code)[4]) {
  std::string text;
  // A code may fill all four bytes with no NUL after it, so the length is bounded by the array and
  // not left to strlen.
  for (std::size_t i = 0; i < gantrel::BoundedLength(code, sizeof code); ++i) {
    const char c = code[i];
    // Bytes from 0x80 up become "?" whether char is signed or not: as negative values they fail
    // the first test, as positive ones the second.
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

// A time of the leg as the board shows it, in UTC, with its weekday whatever the day.
std::string BoardTime(gantrel::WeekTime t) {
  constexpr int kNoWeekday = -1;
  char text[16];
  gantrel::FormatScheduleTime(text, sizeof text, t, gantrel::ScheduleClock{0.0f, kNoWeekday});
  return text;
}

// The leg as the board would list it, on two lines that fit a Command Prompt.
std::string LegText(const gantrel::ScheduleLeg& leg) {
  // Both airports must be dashes; a leg with only one such code is printed in full. Leg makes the
  // same test to decide whether to explain, so the two must change together.
  const bool default_leg = std::memcmp(leg.origin, kNoAirport, sizeof leg.origin) == 0 &&
                           std::memcmp(leg.destination, kNoAirport, sizeof leg.destination) == 0;
  if (default_leg) return "---- to ---- (no leg found: the board shows ---- for both airports)\n";
  char level[16];
  // Pads to three digits, so 90 gives FL090; a larger number is not cut.
  std::snprintf(level, sizeof level, "FL%03u", static_cast<unsigned>(leg.cruise_level));
  const char* const stages[] = {"", ", departing", ", arrived"};
  // Stage 0 adds no words, and the bound keeps a value of 3 or more from indexing past the three
  // entries.
  const char* stage = leg.leg_stage < 3 ? stages[leg.leg_stage] : "";
  return CodeText(leg.origin) + " to " + CodeText(leg.destination) + ", flight " +
         std::to_string(leg.flight_number) + ", " + level + (leg.is_vfr != 0 ? ", VFR" : ", IFR") + stage +
         "\ndeparts " + BoardTime(leg.departure_time) + ", arrives " + BoardTime(leg.arrival_time) +
         " (times UTC)\n";
}

// Checks every argument before touching the file, prints the reader's leg, and only then looks for
// reasons to fail. A run can therefore print a leg and still end with a failing status.
int Leg(const CommandLine& line, const Arguments& arguments) {
  if (arguments.operands.size() != 1) return line.Usage("leg takes one traffic file");
  if (!arguments.now.empty() && !arguments.at.empty()) return line.Usage("leg takes --at or --now, not both");
  if (arguments.index.empty() || (arguments.now.empty() && arguments.at.empty()))
    return line.Usage("leg needs --index and --at or --now");
  std::int32_t index = 0;
  float now = 0.0f;
  std::int32_t flight = 0;
  float step_back = 1.0f;
  if (!ParseInt32(arguments.index, &index))
    return line.Usage("--index " + Quoted(arguments.index) + " is not a whole number");
  if (!arguments.at.empty()) {
    double hours = 0.0;
    std::string problem;
    if (!traffic::ParseWeekMoment(arguments.at, &hours, &problem)) return line.Usage("--at " + problem);
    // Both options end as hours since Sunday 00:00 UTC: "Mon 08:30" is 24 + 8.5 = 32.5, the same
    // moment as --now 32.5.
    now = static_cast<float>(hours);
  } else if (!ParseHours(arguments.now, &now)) {
    return line.Usage("--now " + Quoted(arguments.now) + " is not a number of hours");
  }
  // Without --flight the number stays 0, which asks for a leg of no particular flight.
  if (!arguments.flight.empty() && !ParseInt32(arguments.flight, &flight))
    return line.Usage("--flight " + Quoted(arguments.flight) + " is not a whole number");
  // Compared as text, so "1.0" or "00" is refused; an absent option leaves the default of 1.
  if (arguments.step_back == "0") {
    step_back = 0.0f;
  } else if (!arguments.step_back.empty() && arguments.step_back != "1") {
    return line.Usage("--step-back " + Quoted(arguments.step_back) + " is not 0 or 1");
  }

  const std::string& path = arguments.operands[0];
  line.WorkOn(path);
  std::string error;
  // Has to come before the read: ReadScheduleLeg returns nothing but a leg, so a file it could not
  // use would show up merely as the default leg.
  if (!gantrel::files::RequirePlacedRead(path, "the gauge reads a traffic file at places within it", &error))
    return line.Fail(error);
  const gantrel::ScheduleLeg leg = gantrel::ReadScheduleLeg(path.c_str(), now, index, flight, step_back);
  gantrel::files::PrintText(stdout, LegText(leg));

  // The gauge's answer stands; what made it the default leg, or a question the gauge
  // never asks, is said beside it.
  int status = kExitOk;
  // The test is on the float, after narrowing, and covers negative hours as well as 168 and above.
  if (!(now >= 0.0f && now < kHoursPerWeek)) {
    status = line.Fail("--now " + arguments.now +
                       " lies outside the week (0 to 168 hours), where the gauge never looks");
  }
  const bool default_leg = std::memcmp(leg.origin, kNoAirport, sizeof leg.origin) == 0 &&
                           std::memcmp(leg.destination, kNoAirport, sizeof leg.destination) == 0;
  // The reader gives no reason for a default leg, so the whole file is read again and its header,
  // table entry and plan are checked for this index.
  if (default_leg) {
    std::string contents;
    std::string problem;
    if (!gantrel::files::ReadWholeFile(path, &contents, &problem)) {
      // Replaces the status of an hour outside the week when both apply; each message has been
      // passed to Fail by then.
      status = line.Fail(problem + ", so the reader gives the default leg");
    } else if (traffic::ExplainDefaultLeg(traffic::BytesOf(contents), index, &problem)) {
      // Reached only when the file itself explains the result. If the aircraft's plan is readable
      // and has legs, ExplainDefaultLeg returns false and the status stays as it was.
      status =
          line.Fail(gantrel::files::Shown(path) + ": " + problem + ", so the reader gives the default leg");
    }
  }
  return status;
}

// Reads the flight plans (and, when given, the aircraft titles) and writes the file.
int Compile(const CommandLine& line, const std::string& plans_path, const std::string& aircraft_path,
            const std::string& out_path) {
  // The output path is used by the last step alone, so a fault in either input ends the run before
  // an existing output is touched.
  line.WorkOn(plans_path);
  std::string text;
  std::string error;
  if (!gantrel::files::ReadWholeFile(plans_path, &text, &error)) return line.Fail(error);
  traffic::TrafficPlan plan;
  if (!traffic::ParseFlightPlans(text, plans_path, &plan, &error)) return line.Fail(error);
  // An empty path means no titles, which is what Write passes.
  if (!aircraft_path.empty()) {
    std::string aircraft_text;
    if (!gantrel::files::ReadWholeFile(aircraft_path, &aircraft_text, &error)) return line.Fail(error);
    std::vector<traffic::AircraftType> types;
    if (!traffic::ParseAircraftFile(aircraft_text, aircraft_path, &types, &error)) return line.Fail(error);
    // Works on the plan already filled by ParseFlightPlans, so the order of the two parses
    // matters.
    if (!traffic::AttachAircraftTypes(types, aircraft_path, plans_path, &plan, &error))
      return line.Fail(error);
  }
  if (!traffic::WriteTrafficFile(plan, out_path, &error)) return line.Fail(error);
  return kExitOk;
}

int Write(const CommandLine& line, const Arguments& arguments) {
  if (arguments.operands.size() != 2) return line.Usage("write takes a description and an output file");
  // A clash is a usage error, found before Compile opens anything.
  const std::string clash = gantrel::tools::OutputClash({{"the description", arguments.operands[0]}},
                                                        {{"the output", arguments.operands[1]}});
  if (!clash.empty()) return line.Usage(clash);
  return Compile(line, arguments.operands[0], "", arguments.operands[1]);
}

int CompileCommand(const CommandLine& line, const Arguments& arguments) {
  if (arguments.operands.size() > 1) return line.Usage("compile takes one flight plan file");
  // Past this check operands holds exactly one path, which the lines below index without asking
  // again.
  if (arguments.operands.empty() || arguments.output.empty())
    return line.Usage("compile needs a flight plan file and -o OUT.bgl");
  std::vector<gantrel::tools::CommandFile> inputs = {{"the flight plans", arguments.operands[0]}};
  // Added only when given, so that an empty path is never compared with the output.
  if (!arguments.aircraft.empty()) inputs.push_back({"--aircraft", arguments.aircraft});
  const std::string clash = gantrel::tools::OutputClash(inputs, {{"-o", arguments.output}});
  if (!clash.empty()) return line.Usage(clash);
  return Compile(line, arguments.operands[0], arguments.aircraft, arguments.output);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words = gantrel::files::StartTool(argc, argv);
  CommandLine line("gantrel-traffic", kUsage, kHelp);
  // The options registered below write through pointers into this object, so it must outlive the
  // call to Parse.
  Arguments arguments;
  // The returned pointer is kept to ask, after parsing, which command was chosen. All four share
  // one operands vector, and each handler checks the count it needs.
  CLI::App* list = line.AddCommand("list");
  line.AddOperands(list, &arguments.operands);
  CLI::App* leg = line.AddCommand("leg");
  line.AddOperands(leg, &arguments.operands);
  line.AddValue(leg, "--index", &arguments.index, "a whole number");
  line.AddValue(leg, "--now", &arguments.now, "a number of hours");
  line.AddValue(leg, "--at", &arguments.at, "a day and a time (\"Mon 08:30\")");
  line.AddValue(leg, "--flight", &arguments.flight, "a whole number");
  line.AddValue(leg, "--step-back", &arguments.step_back, "0 or 1");
  CLI::App* write = line.AddCommand("write");
  line.AddOperands(write, &arguments.operands);
  CLI::App* compile = line.AddCommand("compile");
  line.AddOperands(compile, &arguments.operands);
  line.AddValue(compile, "--aircraft", &arguments.aircraft, "a file");
  line.AddValue(compile, "-o,--output", &arguments.output, "a file");

  const int status = line.Run([&] {
    int parsed = kExitOk;
    // When Parse returns false no command runs, and the status it left in parsed becomes the
    // result.
    if (!line.Parse(words, &parsed)) return parsed;
    if (line.Is(list)) return List(line, arguments);
    if (line.Is(leg)) return Leg(line, arguments);
    if (line.Is(write)) return Write(line, arguments);
    if (line.Is(compile)) return CompileCommand(line, arguments);
    return kExitOk;
  });
  // Finish receives the command's status and has the last word on the exit code.
  return line.Finish(status);
}
