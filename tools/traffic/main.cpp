// gantrel-traffic: writes traffic schedule files from flight plan texts, lists what a
// traffic file holds, and shows the leg the module's reader finds in one.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "schedule/schedule_reader.h"
#include "tools/traffic/traffic_listing.h"
#include "tools/traffic/traffic_plan.h"
#include "tools/traffic/traffic_text.h"

namespace {

namespace traffic = gantrel::traffic;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr const char* kProgram = "gantrel-traffic";

constexpr const char* kUsage =
    "usage: gantrel-traffic list FILE.bgl\n"
    "       gantrel-traffic leg FILE.bgl --index N --now H [--flight F] [--step-back 0|1]\n"
    "       gantrel-traffic write DESCRIPTION OUT.bgl\n"
    "       gantrel-traffic compile Flightplans_NAME.txt [--aircraft Aircraft_NAME.txt] -o OUT.bgl\n";

int Usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

// Prints each line of a (possibly multi-line) message after the program's name.
int Fail(const std::string& message) {
  std::istringstream lines(message);
  std::string line;
  while (std::getline(lines, line)) std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str());
  return kExitFailure;
}

bool ReadWholeFile(const std::string& path, std::string* contents, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  contents->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *error = path + ": cannot read";
    return false;
  }
  return true;
}

bool ParseInt32(const char* text, std::int32_t* value) {
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<std::int32_t>(parsed);
  return true;
}

bool ParseHours(const char* text, float* value) {
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(parsed)) return false;
  *value = static_cast<float>(parsed);
  return std::isfinite(*value);
}

int List(int argc, char** argv) {
  if (argc != 3) return Usage("list takes one traffic file");
  const std::string path = argv[2];
  std::string contents;
  std::string error;
  if (!ReadWholeFile(path, &contents, &error)) return Fail(error);
  const std::vector<std::uint8_t> bytes(contents.begin(), contents.end());
  std::string listing;
  const bool complete = traffic::ListTraffic(bytes, &listing, &error);
  std::fputs(listing.c_str(), stdout);
  if (!complete) return Fail(path + ": " + error);
  return kExitOk;
}

int Leg(int argc, char** argv) {
  if (argc < 3) return Usage("leg takes a traffic file");
  const char* path = argv[2];
  std::int32_t index = 0;
  float now = 0.0f;
  std::int32_t flight = 0;
  float step_back = 1.0f;
  bool have_index = false;
  bool have_now = false;
  for (int i = 3; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage(option + " needs a value");
    const char* value = argv[i + 1];
    if (option == "--index") {
      if (!ParseInt32(value, &index))
        return Usage(std::string("--index \"") + value + "\" is not a whole number");
      have_index = true;
    } else if (option == "--now") {
      if (!ParseHours(value, &now))
        return Usage(std::string("--now \"") + value + "\" is not a number of hours");
      have_now = true;
    } else if (option == "--flight") {
      if (!ParseInt32(value, &flight))
        return Usage(std::string("--flight \"") + value + "\" is not a whole number");
    } else if (option == "--step-back") {
      if (std::strcmp(value, "0") == 0) {
        step_back = 0.0f;
      } else if (std::strcmp(value, "1") == 0) {
        step_back = 1.0f;
      } else {
        return Usage(std::string("--step-back \"") + value + "\" is not 0 or 1");
      }
    } else {
      return Usage("unknown option " + option);
    }
  }
  if (!have_index || !have_now) return Usage("leg needs --index and --now");

  const gantrel::ScheduleLeg leg = gantrel::ReadScheduleLeg(path, now, index, flight, step_back);
  const int origin_length = static_cast<int>(gantrel::BoundedLength(leg.origin, sizeof leg.origin));
  const int destination_length =
      static_cast<int>(gantrel::BoundedLength(leg.destination, sizeof leg.destination));
  std::printf(
      "origin=%.*s destination=%.*s departure=%.4f arrival=%.4f flight=%u stage=%u cruise=%u vfr=%u\n",
      origin_length, leg.origin, destination_length, leg.destination, static_cast<double>(leg.departure_time),
      static_cast<double>(leg.arrival_time), static_cast<unsigned>(leg.flight_number),
      static_cast<unsigned>(leg.leg_stage), static_cast<unsigned>(leg.cruise_level),
      static_cast<unsigned>(leg.is_vfr));
  return kExitOk;
}

// Reads the flight plans (and, when given, the aircraft titles) and writes the file.
int Compile(const std::string& plans_path, const std::string& aircraft_path, const std::string& out_path) {
  std::string text;
  std::string error;
  if (!ReadWholeFile(plans_path, &text, &error)) return Fail(error);
  traffic::TrafficPlan plan;
  if (!traffic::ParseFlightPlans(text, plans_path, &plan, &error)) return Fail(error);
  if (!aircraft_path.empty()) {
    std::string aircraft_text;
    if (!ReadWholeFile(aircraft_path, &aircraft_text, &error)) return Fail(error);
    std::vector<traffic::AircraftType> types;
    if (!traffic::ParseAircraftFile(aircraft_text, aircraft_path, &types, &error)) return Fail(error);
    if (!traffic::AttachAircraftTypes(types, aircraft_path, plans_path, &plan, &error)) return Fail(error);
  }
  if (!traffic::WriteTrafficFile(plan, out_path, &error)) return Fail(error);
  return kExitOk;
}

int Write(int argc, char** argv) {
  if (argc != 4) return Usage("write takes a description and an output file");
  return Compile(argv[2], "", argv[3]);
}

int CompileCommand(int argc, char** argv) {
  std::string plans;
  std::string aircraft;
  std::string out;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--aircraft" || argument == "-o") {
      if (i + 1 >= argc) return Usage(argument + " needs a file");
      (argument == "-o" ? out : aircraft) = argv[++i];
    } else if (!argument.empty() && argument[0] == '-') {
      return Usage("unknown option " + argument);
    } else if (plans.empty()) {
      plans = argument;
    } else {
      return Usage("compile takes one flight plan file");
    }
  }
  if (plans.empty() || out.empty()) return Usage("compile needs a flight plan file and -o OUT.bgl");
  return Compile(plans, aircraft, out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("");
  const std::string command = argv[1];
  if (command == "list") return List(argc, argv);
  if (command == "leg") return Leg(argc, argv);
  if (command == "write") return Write(argc, argv);
  if (command == "compile") return CompileCommand(argc, argv);
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  return Usage("unknown command " + command);
}
