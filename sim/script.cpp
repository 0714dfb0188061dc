// The script's commands.
#include "sim/script.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>

#include "host/traffic_variables.h"
#include "platform/host_platform.h"
#include "sim/builtin_scenario.h"
#include "sim/panel_picture.h"
#include "sim/script_line.h"
#include "sim/traffic_model.h"

namespace gantrel::sim {
namespace {

// 366 days are 31,622,400 seconds, or 31,622,400,000 in milliseconds. That is beyond 32 bits, so
// RunAdvance widens to 64 bits before it multiplies.
constexpr std::int64_t kMaxAdvanceSeconds = 366LL * 24 * 3600;
constexpr std::int64_t kMaxFrames = 1000000;
constexpr std::int64_t kMaxClickCoordinate = 4095;
// ParseAircraft accepts ids from 1 up to this value, the largest that 32 bits hold; 0 is refused.
constexpr std::int64_t kMaxObjectId = 0xFFFFFFFFLL;
constexpr std::uint64_t kMsPerSecond = 1000;
constexpr char kTrafficFileWord[] = "traffic-file";

// What one command works with. RunScript builds a new one for each line, so an error or failure
// status cannot carry over to the next. It is filled by position there, up to `error`, which
// leaves failure_status at its default; moving a member means changing that initialiser too.
struct Context {
  Simulator& sim;
  const ScriptSource& source;
  std::ostream& out;
  ScenarioTraffic& live;
  const std::string& scratch_folder;
  std::vector<ScriptWord> args;
  std::string error;
  int failure_status = kScriptBad;

  // The result is false so that a command can leave with `return c.Fail(...)`.
  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }
};

using CommandRun = bool (*)(Context& c);

// A row of the command table. RunScript checks the argument count and needs_module before it calls
// `run`, so a command may index its first min_args arguments unchecked, but must look at the size
// for an optional one.
struct Command {
  const char* name;
  const char* arguments;
  std::size_t min_args;
  std::size_t max_args;
  bool needs_module;
  CommandRun run;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Both bounds are inclusive and *value is written only on success. The callers narrow the result
// with a cast, so the range they pass must fit the type they cast to.
bool ParseWhole(Context& c, const ScriptWord& word, std::int64_t min, std::int64_t max, const char* what,
                std::int64_t* value) {
  const std::string& text = word.text;
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  // strtoll skips leading blanks, which this test refuses. It lets "1-2" and a lone "+" through,
  // but there strtoll stops before the end and the check of *end refuses them. ERANGE catches
  // numbers that strtoll clamped to its own limits.
  const bool digits_only = !text.empty() && text.find_first_not_of("+-0123456789") == std::string::npos;
  if (!digits_only || *end != '\0' || errno == ERANGE || parsed < min || parsed > max) {
    char range[96];
    std::snprintf(range, sizeof range, " is not a whole number from %" PRId64 " to %" PRId64, min, max);
    return c.Fail(std::string(what) + " " + Quoted(text) + range);
  }
  *value = parsed;
  return true;
}

// Takes whatever strtod reads to the end of the word, so 1e3, inf and nan pass as well. A caller
// that needs a range has to check it, as ParseDegrees does.
bool ParseNumber(Context& c, const ScriptWord& word, const char* what, double* value) {
  const std::string& text = word.text;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0')
    return c.Fail(std::string(what) + " " + Quoted(text) + " is not a number");
  *value = parsed;
  return true;
}

// *value is already written when the range check fails, so callers must not use it after a false
// result.
bool ParseDegrees(Context& c, const ScriptWord& word, double limit, const char* what, double* value) {
  if (!ParseNumber(c, word, what, value)) return false;
  // Written as a negated comparison because nan compares false with everything: `fabs > limit`
  // would let it through. The limit itself is allowed, so 90 passes as a latitude and 90.5 does
  // not.
  if (!(std::fabs(*value) <= limit)) {
    char range[64];
    std::snprintf(range, sizeof range, " is not from %g to %g", -limit, limit);
    return c.Fail(std::string(what) + " " + Quoted(word.text) + range);
  }
  return true;
}

// One digit is enough on either side, so 6:5 is five past six. With 06:40:10 the part after the
// first colon is "40:10", longer than two characters, and the word is refused, as is 24:00.
bool ParseTime(Context& c, const ScriptWord& word, std::int64_t* hour, std::int64_t* minute) {
  const std::string& text = word.text;
  const std::size_t colon = text.find(':');
  const auto is_digits = [](const std::string& part) {
    return !part.empty() && part.size() <= 2 && part.find_first_not_of("0123456789") == std::string::npos;
  };
  if (colon != std::string::npos && is_digits(text.substr(0, colon)) && is_digits(text.substr(colon + 1))) {
    *hour = std::atoi(text.substr(0, colon).c_str());
    *minute = std::atoi(text.substr(colon + 1).c_str());
    if (*hour <= 23 && *minute <= 59) return true;
  }
  return c.Fail("time " + Quoted(text) + " is not HH:MM from 00:00 to 23:59");
}

// Checks the number only, not whether such an aircraft exists, because RunAircraft needs an id
// that is still free.
bool ParseAircraft(Context& c, const ScriptWord& word, ObjectId* id) {
  std::int64_t value = 0;
  if (!ParseWhole(c, word, 1, kMaxObjectId, "aircraft id", &value)) return false;
  *id = static_cast<ObjectId>(value);
  return true;
}

// For the commands that act on an aircraft already there; an unknown id ends the script instead of
// being passed over.
bool ParseExistingAircraft(Context& c, const ScriptWord& word, ObjectId* id) {
  if (!ParseAircraft(c, word, id)) return false;
  if (!c.sim.traffic().Find(*id)) return c.Fail("no aircraft " + word.text + " in the simulation");
  return true;
}

// Gives nothing back but the verdict: the callers go on using the word's text as the variable's
// name.
bool ParseVariable(Context& c, const ScriptWord& word) {
  if (!c.sim.traffic().KnowsVariable(word.text)) return c.Fail("unknown variable " + Quoted(word.text));
  return true;
}

// Null means that c.error is already set, so the caller only has to return false.
GaugeHeader* ParseGauge(Context& c, const ScriptWord& word) {
  GaugeHeader* gauge = c.sim.host().FindGauge(word.text);
  if (!gauge) c.Fail("the module has no gauge " + Quoted(word.text));
  return gauge;
}

// Fixed decimals without a sign on a value that rounds to zero.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  // -0.00004 with four decimals prints as "-0.0000", which holds nothing but the characters "-0."
  // and loses its sign. -0.00006 prints as "-0.0001" and keeps it.
  if (result[0] == '-' && result.find_first_not_of("-0.") == std::string::npos) result.erase(0, 1);
  return result;
}

// An icon callback's value as the integer picture index it selects.
std::string LampValue(double value) {
  // Infinity and nan are spelled out here so that the text does not depend on how the C library
  // prints them.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // Truncates towards zero, so 1.9 gives 1. -0.5 becomes a negative zero, from which Fixed takes
  // the sign.
  return Fixed(std::trunc(value), 0);
}

bool RunFolder(Context& c) {
  std::filesystem::path folder = c.args[0].text;
  // A relative path counts from the script's base folder, so a script works from any current
  // directory. With no base folder it stays relative to the current one.
  if (folder.is_relative() && !c.source.base_folder.empty())
    folder = std::filesystem::path(c.source.base_folder) / folder;
  // With an error code is_directory does not throw; a path that cannot be examined is reported
  // like one that is missing.
  std::error_code failure;
  if (!std::filesystem::is_directory(folder, failure)) return c.Fail("no folder " + Quoted(c.args[0].text));
  if (!c.sim.SetFolder(folder.string())) {
    // SetFolder says only that it failed; the platform's rule tells which of the two messages
    // fits.
    if (host_platform::SimulatorFolderIsProgramFolder()) {
      return c.Fail("folder " + Quoted(c.args[0].text) +
                    " is not the folder gantrel-sim runs from; on Windows the program runs from "
                    "inside its simulator folder");
    }
    return c.Fail("the folder name " + Quoted(c.args[0].text) + " is too long");
  }
  return true;
}

// All four arguments are read before SetClock, so a bad one leaves the clock as it was.
bool RunClock(Context& c) {
  std::int64_t year = 0, day = 0, hour = 0, minute = 0, offset = 0;
  if (!ParseWhole(c, c.args[0], kMinYear, kMaxYear, "year", &year)) return false;
  // The upper limit depends on the year, which therefore has to be parsed first.
  if (!ParseWhole(c, c.args[1], 1, SimClock::DaysInYear(static_cast<std::int32_t>(year)), "day", &day))
    return false;
  if (!ParseTime(c, c.args[2], &hour, &minute)) return false;
  // UTC minus local time, so places ahead of UTC have negative offsets: 06:40 with -60 is 07:40
  // local.
  if (!ParseWhole(c, c.args[3], -kMaxUtcMinusLocalMinutes, kMaxUtcMinusLocalMinutes, "offset", &offset)) {
    return false;
  }
  c.sim.SetClock(static_cast<std::int32_t>(year), static_cast<std::int32_t>(day),
                 static_cast<std::int32_t>(hour), static_cast<std::int32_t>(minute),
                 static_cast<std::int32_t>(offset));
  return true;
}

bool RunUser(Context& c) {
  double latitude = 0.0, longitude = 0.0;
  if (!ParseDegrees(c, c.args[0], 90.0, "latitude", &latitude)) return false;
  if (!ParseDegrees(c, c.args[1], 180.0, "longitude", &longitude)) return false;
  c.sim.PlaceUser(latitude, longitude);
  return true;
}

// An id in use is refused, not replaced; `remove` has to come first.
bool RunAircraft(Context& c) {
  ObjectId id = 0;
  std::int64_t index = 0;
  if (!ParseAircraft(c, c.args[0], &id)) return false;
  if (c.sim.traffic().Find(id)) return c.Fail("aircraft " + c.args[0].text + " is already in the simulation");
  if (c.args[1].text.empty()) return c.Fail("the traffic file name is empty");
  if (!ParseWhole(c, c.args[2], INT32_MIN, INT32_MAX, "index", &index)) return false;
  c.sim.traffic().Add(id, c.args[1].text, static_cast<std::int32_t>(index));
  return true;
}

// The variable decides how its value must be written: texts in double quotes, numbers without. A 5
// in quotes is thus an error for a number variable. Nothing is changed until the value has passed.
bool RunSet(Context& c) {
  ObjectId id = 0;
  if (!ParseExistingAircraft(c, c.args[0], &id) || !ParseVariable(c, c.args[1])) return false;
  const std::string& variable = c.args[1].text;
  const ScriptWord& value = c.args[2];
  if (TrafficStandIn::IsTextVariable(variable)) {
    if (!value.quoted) return c.Fail(Quoted(variable) + " is a text; give its value in double quotes");
    c.sim.traffic().SetText(id, variable, value.text);
    // The traffic model is told of each value the script sets, here and in the number branch
    // below; another way of setting values would have to do the same.
    c.live.model().Pin(id, variable);
    return true;
  }
  if (value.quoted) return c.Fail(Quoted(variable) + " is a number, not a text");
  double number = 0.0;
  if (!ParseNumber(c, value, "value", &number)) return false;
  c.sim.traffic().SetNumber(id, variable, number);
  c.live.model().Pin(id, variable);
  return true;
}

bool RunFail(Context& c) {
  ObjectId id = 0;
  if (!ParseExistingAircraft(c, c.args[0], &id)) return false;
  // Only the bare word means the traffic file. In double quotes the same text is looked up as a
  // variable name.
  if (!c.args[1].quoted && c.args[1].text == kTrafficFileWord) {
    c.sim.traffic().FailTrafficFile(id);
    return true;
  }
  if (!ParseVariable(c, c.args[1])) return false;
  c.sim.traffic().Fail(id, c.args[1].text);
  return true;
}

bool RunRemove(Context& c) {
  ObjectId id = 0;
  if (!ParseExistingAircraft(c, c.args[0], &id)) return false;
  c.sim.traffic().Remove(id);
  return true;
}

bool RunScenario(Context& c) {
  std::string name = c.args[0].text;
  // The whole word is compared before any path is joined, so a file with the built-in name can be
  // reached only with a folder in front, as in ./NAME.
  if (name != kBuiltInScenarioName) {
    std::filesystem::path file = name;
    if (file.is_relative() && !c.source.base_folder.empty()) file = std::filesystem::path(c.source.base_folder) / file;
    name = file.string();
  }
  // Where the simulator folder is the program's own (Windows), the script names it with
  // `folder` first: the built-in scenario's folder as the build lays it out.
  const bool program_folder = host_platform::SimulatorFolderIsProgramFolder();
  if (program_folder && name != kBuiltInScenarioName)
    return c.Fail("a scenario of one's own needs a simulator folder of its own, which on Windows cannot be had");
  Scenario scenario;
  std::string folder;
  // Everything that can fail comes before the clock, the user and the traffic are touched. A
  // scenario that does not load leaves those three as they were.
  if (!OpenScenario(name, c.scratch_folder, &scenario, &folder, &c.error)) return false;
  if (!program_folder && !c.sim.SetFolder(folder)) return c.Fail("the folder name " + Quoted(folder) + " is too long");
  const ScenarioClock& clock = scenario.clock;
  c.sim.SetClock(clock.year, clock.day, clock.hour, clock.minute, clock.utc_minus_local_minutes);
  c.sim.PlaceUser(scenario.user.latitude_deg, scenario.user.longitude_deg);
  // Clears the traffic of the aircraft the model holds so far. It must run before Bring hands the
  // model the new scenario, while the list is still that of the previous one.
  for (const ModelAircraft& aircraft : c.live.model().aircraft()) c.sim.traffic().Remove(aircraft.id);
  c.live.Bring(scenario);
  return true;
}

bool RunTraffic(Context& c) {
  const std::string& how = c.args[0].text;
  if (how == "present") {
    c.sim.SetTrafficRegistration(TrafficRegistration::Present);
  } else if (how == "unregistered") {
    c.sim.SetTrafficRegistration(TrafficRegistration::Unregistered);
  } else if (how == "refused") {
    c.sim.SetTrafficRegistration(TrafficRegistration::Refused);
  } else {
    return c.Fail("traffic is present, unregistered or refused, not " + Quoted(how));
  }
  return true;
}

bool RunServer(Context& c) {
  const std::string& how = c.args[0].text;
  // Both words are checked here, so that the comparison below can take anything but "present" as
  // absent.
  if (how != "present" && how != "absent")
    return c.Fail("the server is present or absent, not " + Quoted(how));
  c.sim.SetServerPresent(how == "present");
  return true;
}

bool RunStart(Context& c) {
  // A second start is a mistake in the script and keeps the default status; only a failing Start
  // below counts as a failed run.
  if (c.sim.started()) return c.Fail("the module is already started");
  if (!c.sim.Start(&c.error)) {
    c.failure_status = kScriptRunFailed;
    return false;
  }
  return true;
}

bool RunStop(Context& c) {
  if (c.sim.Stop(&c.error)) return true;
  c.failure_status = kScriptRunFailed;
  return false;
}

bool RunClick(Context& c) {
  GaugeHeader* gauge = ParseGauge(c, c.args[0]);
  std::int64_t x = 0, y = 0;
  // The order matters for the message: a missing gauge stops the evaluation before a bad
  // coordinate could overwrite its error.
  if (!gauge || !ParseWhole(c, c.args[1], 0, kMaxClickCoordinate, "x", &x) ||
      !ParseWhole(c, c.args[2], 0, kMaxClickCoordinate, "y", &y)) {
    return false;
  }
  // A gauge 200 wide takes x from 0 to 199. A width of zero or less sets no limit, and y is held
  // only to the general maximum.
  if (gauge->design_width > 0 && x >= gauge->design_width) {
    return c.Fail("x " + c.args[1].text + " lies outside gauge " + c.args[0].text + ", which is " +
                  std::to_string(gauge->design_width) + " wide");
  }
  c.sim.Click(c.args[0].text, {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  return true;
}

bool RunTick(Context& c) {
  c.sim.Tick();
  return true;
}

bool RunFrame(Context& c) {
  // `frame` without a number runs one frame.
  std::int64_t count = 1;
  if (!c.args.empty() && !ParseWhole(c, c.args[0], 1, kMaxFrames, "frame count", &count)) return false;
  c.sim.Frames(static_cast<std::uint32_t>(count));
  return true;
}

bool RunService(Context& c) {
  GaugeHeader* gauge = ParseGauge(c, c.args[0]);
  std::int64_t code = 0;
  if (!gauge || !ParseWhole(c, c.args[1], INT32_MIN, INT32_MAX, "service code", &code)) return false;
  // Checked here so that a gauge without a callback gives an error with its name before Service is
  // called.
  if (!gauge->gauge_callback) return c.Fail("gauge " + c.args[0].text + " has no gauge callback");
  c.sim.host().Service(c.args[0].text, static_cast<std::int32_t>(code));
  return true;
}

// Works without the module too, so a script can move the clock on before `start`. Zero seconds are
// allowed.
bool RunAdvance(Context& c) {
  std::int64_t seconds = 0;
  if (!ParseWhole(c, c.args[0], 0, kMaxAdvanceSeconds, "seconds", &seconds)) return false;
  c.sim.Advance(static_cast<std::uint64_t>(seconds) * kMsPerSecond);
  return true;
}

// 86,400 seconds, far less than `advance` allows.
constexpr std::int64_t kMaxServeSeconds = 24LL * 3600;

bool RunServe(Context& c) {
  std::int64_t seconds = 0;
  if (!ParseWhole(c, c.args[0], 0, kMaxServeSeconds, "seconds", &seconds)) return false;
  bool paused = false;
  if (c.args.size() == 2) {
    if (c.args[1].text != "paused")
      return c.Fail("serve SECONDS or serve SECONDS paused, not " + Quoted(c.args[1].text));
    paused = true;
  }
  // Where to point the browser, on standard error: what the script prints stays the same
  // from run to run.
  const std::string line = DisplayLogLine(c.sim.folder());
  std::fprintf(stderr, "gantrel-sim: serving for %lld s%s: %s\n", static_cast<long long>(seconds),
               paused ? ", paused" : "",
               line.empty() ? "the module wrote no Gauges\\Gantrel.log" : line.c_str());
  // The line has to be out before Serve begins, since it is of use only while the serving lasts.
  std::fflush(stderr);
  c.sim.Serve(static_cast<std::uint64_t>(seconds) * kMsPerSecond, paused);
  return true;
}

bool RunPng(Context& c) {
  std::filesystem::path file = c.args[0].text;
  if (file.is_relative() && !c.source.base_folder.empty()) file = std::filesystem::path(c.source.base_folder) / file;
  PanelPicture picture;
  // A panel that cannot be drawn leaves the file unwritten, and the error is that of the first
  // step that failed.
  return DrawPanel(c.sim, &picture, &c.error) && WritePng(picture, file.string(), &c.error);
}

bool RunTexts(Context& c) {
  std::vector<BoardText> texts;
  if (!c.sim.BoardTexts(&texts, &c.error)) return false;
  // The closing bar makes blanks at the end of a text visible.
  for (const BoardText& text : texts) c.out << text.name << '|' << text.text << "|\n";
  return true;
}

bool RunLamps(Context& c) {
  LampValues lamps{};
  if (!c.sim.Lamps(&lamps, &c.error)) return false;
  c.out << "power=" << LampValue(lamps.power) << " mode=" << LampValue(lamps.mode)
        << " follow=" << LampValue(lamps.follow) << " title=" << LampValue(lamps.title) << '\n';
  return true;
}

// Taken lines are not meant to come again at the next `events`. The "end" line is printed even
// when there were none, so a reader can tell an empty list from missing output. The module need
// not be running, so events can still be read after `stop`.
bool RunEvents(Context& c) {
  for (const std::string& line : c.sim.TakeEvents()) c.out << line << '\n';
  c.out << "end\n";
  return true;
}

// One aircraft of the traffic as the module can read it.
std::string TrafficLine(const TrafficStandIn::Aircraft& aircraft) {
  // A variable the aircraft lacks reads as 0, and as an empty text below, so each line has the
  // same fields whatever has been set.
  const auto number = [&](TrafficVariable variable) {
    const auto found = aircraft.numbers.find(kTrafficVariableNames[variable]);
    return found == aircraft.numbers.end() ? 0.0 : found->second;
  };
  const auto text = [&](TrafficVariable variable) {
    const auto found = aircraft.texts.find(kTrafficVariableNames[variable]);
    return found == aircraft.texts.end() ? std::string() : found->second;
  };
  const auto flag = [&](TrafficVariable variable) { return number(variable) != 0.0 ? "1" : "0"; };
  char frequency[32];
  // From hertz to megahertz: 121800000 prints as 121.800.
  std::snprintf(frequency, sizeof frequency, "%.3f", number(VariableComActiveFrequency) / 1e6);
  // No units are converted here. The two heights carry theirs because they differ: feet for the
  // altitude, metres for the height above ground.
  return "aircraft " + std::to_string(aircraft.id) + " " + Quoted(text(VariableAtcId)) + " " +
         Quoted(text(VariableAtcAirline)) + " " + Quoted(text(VariableAtcFlightNumber)) +
         " lat=" + Fixed(number(VariablePlaneLatitude), 4) + " lon=" + Fixed(number(VariablePlaneLongitude), 4) +
         " alt=" + Fixed(number(VariableIndicatedAltitude), 0) + "ft agl=" +
         Fixed(number(VariablePlaneAltAboveGround), 0) + "m hdg=" + Fixed(number(VariablePlaneHeadingTrue), 0) +
         " ias=" + Fixed(number(VariableAirspeedIndicated), 0) + " ground=" + flag(VariableSimOnGround) +
         " engine=" + flag(VariableEngCombustion) + " nav=" + flag(VariableLightNav) +
         " strobe=" + flag(VariableLightStrobe) + " gear=" + flag(VariableGearHandlePosition) +
         " pushback=" + Fixed(number(VariablePushbackState), 0) + " com=" + frequency;
}

bool RunShow(Context& c) {
  const std::string& what = c.args[0].text;
  char line[256];
  if (what == "user") {
    const UserAircraftState user = c.sim.user();
    c.out << "user lat=" << Fixed(user.latitude_deg, 6) << " lon=" << Fixed(user.longitude_deg, 6)
          << " alt=" << Fixed(user.altitude_m, 3) << " pitch=" << Fixed(user.pitch_deg, 3)
          << " bank=" << Fixed(user.bank_deg, 3) << " heading=" << Fixed(user.heading_deg, 3);
    // The frequency is binary-coded decimal with its leading 1 left out, so hexadecimal output
    // gives the decimal digits: 0x2180 prints as 121.80.
    std::snprintf(line, sizeof line, " com=1%02X.%02X\n", (user.com_bcd >> 8) & 0xFFu, user.com_bcd & 0xFFu);
    c.out << line;
  } else if (what == "clock") {
    const SimClock& clock = c.sim.clock();
    std::snprintf(line, sizeof line, "clock %d %d %02d:%02d:%02d local %02d:%02d offset %d\n", clock.year(),
                  clock.day(), clock.utc_hour(), clock.utc_minute(), clock.utc_second(), clock.local_hour(),
                  clock.local_minute(), clock.utc_minus_local_minutes());
    c.out << line;
  } else if (what == "traffic") {
    // Without aircraft nothing is printed; there is no closing line as in `events`.
    for (const TrafficStandIn::Aircraft& aircraft : c.sim.traffic().aircraft())
      c.out << TrafficLine(aircraft) << '\n';
  } else if (what == "timing") {
    host_platform::TimerTiming timings[host_platform::kMaxTimerTimings];
    const std::size_t count = host_platform::TimerTimings(timings, host_platform::kMaxTimerTimings);
    // Bounded by the array as well as by the count, so a count above the array's size cannot lead
    // past its end.
    for (std::size_t i = 0; i < count && i < host_platform::kMaxTimerTimings; ++i) {
      const host_platform::TimerTiming& timing = timings[i];
      // A timer that has not ticked gets a mean of 0, which avoids a division by zero.
      std::snprintf(line, sizeof line, "timer %u ms: %llu ticks, longest %.3f ms, mean %.3f ms",
                    static_cast<unsigned>(timing.period_ms), static_cast<unsigned long long>(timing.ticks),
                    timing.longest_ms,
                    timing.ticks ? timing.total_ms / static_cast<double>(timing.ticks) : 0.0);
      c.out << line;
      // A negative time leaves this part out of the line, and likewise the next one; 0 is printed.
      if (timing.longest_processor_ms >= 0.0) {
        std::snprintf(line, sizeof line, ", longest on the processor %.3f ms", timing.longest_processor_ms);
        c.out << line;
      }
      if (timing.longest_call_ms >= 0.0) {
        std::snprintf(line, sizeof line, ", longest in the module's call %.3f ms", timing.longest_call_ms);
        c.out << line;
      }
      c.out << '\n';
    }
  } else {
    return c.Fail("show user, clock, traffic or timing, not " + Quoted(what));
  }
  return true;
}

// Each row gives the name, the arguments as the usage message prints them, the least and greatest
// count, whether the module must be running, and the function. The flag can only demand a running
// module, so RunStart tests for the opposite itself.
constexpr Command kCommands[] = {
    {"folder", "PATH", 1, 1, false, RunFolder},
    {"clock", "YEAR DAY HH:MM MINUTES", 4, 4, false, RunClock},
    {"user", "LAT LON", 2, 2, false, RunUser},
    {"aircraft", "ID FILE INDEX", 3, 3, false, RunAircraft},
    {"set", "ID \"VARIABLE\" VALUE", 3, 3, false, RunSet},
    {"fail", "ID \"VARIABLE\"|traffic-file", 2, 2, false, RunFail},
    {"remove", "ID", 1, 1, false, RunRemove},
    {"scenario", "default|FILE", 1, 1, false, RunScenario},
    {"traffic", "present|unregistered|refused", 1, 1, false, RunTraffic},
    {"server", "present|absent", 1, 1, false, RunServer},
    {"start", "", 0, 0, false, RunStart},
    {"click", "GAUGE X Y", 3, 3, true, RunClick},
    {"tick", "", 0, 0, true, RunTick},
    {"frame", "[N]", 0, 1, true, RunFrame},
    {"service", "GAUGE CODE", 2, 2, true, RunService},
    {"advance", "SECONDS", 1, 1, false, RunAdvance},
    {"serve", "SECONDS [paused]", 1, 2, true, RunServe},
    {"texts", "", 0, 0, true, RunTexts},
    {"lamps", "", 0, 0, true, RunLamps},
    {"png", "FILE", 1, 1, true, RunPng},
    {"events", "", 0, 0, false, RunEvents},
    {"show", "user|clock|traffic|timing", 1, 1, false, RunShow},
    {"stop", "", 0, 0, true, RunStop},
};

// A folder of the run's own for the simulator folders of scenarios that are not built
// in; it goes when the run ends.
class ScratchFolder {
 public:
  // Only makes up the name; no folder is created here. The clock's stamp tells processes apart,
  // and the counter tells runs within one process apart even if the stamp is the same.
  ScratchFolder() {
    static unsigned runs = 0;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::error_code failure;
    path_ = (std::filesystem::temp_directory_path(failure) /
             ("gantrel-sim-" + std::to_string(stamp) + "-" + std::to_string(++runs)))
                .string();
  }
  // With an error code a failed removal is ignored, where an exception leaving a destructor would
  // end the program. A folder that was never created is no error.
  ~ScratchFolder() {
    std::error_code failure;
    std::filesystem::remove_all(path_, failure);
  }
  // A copy would delete the folder at its own end while the original still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Names match exactly, capitals included. The pointer leads into the constant table and stays
// valid; null means no such command.
const Command* FindCommand(const std::string& name) {
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

void PrintMessageBoxes(Simulator& sim, std::ostream& out) {
  for (const std::string& line : sim.TakeMessageBoxes()) out << line << '\n';
}

}  // namespace

// Runs the lines in order and ends at the first that fails, with that command's status. Whichever
// way it ends, the module is stopped before returning.
int RunScript(std::istream& input, const ScriptSource& source, Simulator& simulator, std::ostream& out,
              std::ostream& err) {
  // Declared before the scenario traffic so that it is destroyed after it: the folder goes only
  // when the traffic is gone and the module has been stopped.
  const ScratchFolder scratch;
  ScenarioTraffic live(simulator);
  const std::string& scratch_folder = scratch.path();
  std::string line;
  std::size_t number = 0;
  while (std::getline(input, line)) {
    // Blank lines count too, so the number in an error is that of the line in the script.
    ++number;
    Context c{simulator, source, out, live, scratch_folder, {}, std::string()};
    std::vector<ScriptWord> words;
    bool ok = SplitScriptLine(line, &words, &c.error);
    // Nothing has run, so there is nothing to settle and no message box to print.
    if (ok && words.empty()) continue;
    if (ok) {
      const Command* command = FindCommand(words[0].text);
      c.args.assign(words.begin() + 1, words.end());
      if (!command) {
        ok = c.Fail("unknown command " + Quoted(words[0].text));
      } else if (c.args.size() < command->min_args || c.args.size() > command->max_args) {
        // Gives "usage: click GAUGE X Y"; for a command without arguments the blank is dropped, as
        // in "usage: tick".
        ok = c.Fail(std::string("usage: ") + command->name + (*command->arguments ? " " : "") +
                    command->arguments);
      } else if (command->needs_module && !simulator.started()) {
        ok = c.Fail(std::string(command->name) + " needs the module; start it first");
      } else {
        ok = command->run(c);
        // Lets the module finish its work after each command, so that the next one finds a settled
        // state and the output does not hang on timing.
        if (ok && simulator.started()) simulator.Settle();
        if (ok && !simulator.settled()) {
          c.failure_status = kScriptRunFailed;
          ok = c.Fail("the module's work did not finish within " +
                      std::to_string(Simulator::kSettleLimitMs / kMsPerSecond) + " s");
        }
      }
    }
    // Comes before the failure check so that boxes raised by a failing command are printed as
    // well.
    PrintMessageBoxes(simulator, out);
    if (!ok) {
      // Puts the script's output ahead of the error when both streams go to the same place.
      out.flush();
      err << "gantrel-sim: " << source.name << ':' << number << ": " << c.error << '\n';
      std::string fault;
      // A failure to stop is reported in addition, but the status returned stays that of the
      // command.
      if (!simulator.Stop(&fault)) err << "gantrel-sim: " << source.name << ": " << fault << '\n';
      // Boxes raised while stopping after a failure are taken and dropped; at the normal end below
      // they are printed.
      simulator.TakeMessageBoxes();
      return c.failure_status;
    }
  }
  std::string fault;
  // Reached also when the script has already stopped the module or did not start it.
  const bool clean = simulator.Stop(&fault);
  PrintMessageBoxes(simulator, out);
  if (!clean) {
    out.flush();
    err << "gantrel-sim: " << source.name << ": at the end of the script, " << fault << '\n';
    return kScriptRunFailed;
  }
  return kScriptOk;
}

}  // namespace gantrel::sim
