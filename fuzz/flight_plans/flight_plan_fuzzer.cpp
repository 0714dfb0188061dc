// libFuzzer over the reader of flight plan texts (Flightplans_NAME.txt) that
// gantrel-traffic compile takes: any bytes as the text. Beside the sanitizers and an
// uncaught exception, it fails when the reader breaks a promise. A text with a wrong
// line fills nothing and names each wrong line, "FILE:LINE: problem", at a line the text
// has, in the order of the lines. A text read whole gives a plan the traffic writer
// takes as it stands, its aircraft in the order of their lines, each with its legs,
// every time of which reads back as the word it was read into.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/common/text_lines.h"
#include "tools/traffic/traffic_plan.h"
#include "tools/traffic/traffic_text.h"

namespace {

using namespace gantrel::traffic;

constexpr char kFileName[] = "Flightplans_Fuzz.txt";

void Require(bool promise) {
  if (!promise) std::abort();
}

// The number after "FILE:" of a message line; 0 for a message about the whole file.
unsigned long MessageLine(const std::string& message) {
  const std::string prefix = std::string(kFileName) + ":";
  Require(message.compare(0, prefix.size(), prefix) == 0);
  unsigned long line = 0;
  std::size_t at = prefix.size();
  for (; at < message.size() && message[at] >= '0' && message[at] <= '9'; ++at) {
    line = line * 10 + static_cast<unsigned long>(message[at] - '0');
  }
  return line;
}

void CheckRefused(const std::string& error, const std::string& text, const TrafficPlan& plan) {
  Require(!error.empty());
  Require(plan.aircraft.size() == 1 && plan.aircraft[0].aircraft_number == 999);
  const unsigned long lines = gantrel::tools::TextLines(text).size();
  unsigned long previous = 0;
  std::size_t start = 0;
  while (start <= error.size()) {
    std::size_t end = error.find('\n', start);
    if (end == std::string::npos) end = error.size();
    const unsigned long line = MessageLine(error.substr(start, end - start));
    Require(line <= lines && (line == 0 || line > previous));
    if (line != 0) previous = line;
    start = end + 1;
  }
}

void CheckRead(const TrafficPlan& plan, const std::string& text) {
  std::string problem;
  Require(CheckTrafficPlan(plan, &problem));
  Require(!plan.aircraft.empty());
  const unsigned long lines = gantrel::tools::TextLines(text).size();
  unsigned long previous = 0;
  for (const AircraftPlan& aircraft : plan.aircraft) {
    Require(aircraft.line > previous && aircraft.line <= lines);
    previous = aircraft.line;
    Require(!aircraft.legs.empty());
    for (const LegPlan& leg : aircraft.legs) {
      const std::uint16_t period = PeriodCodeOf(leg.departure_word);
      Require(PeriodCodeOf(leg.arrival_word) == period);
      for (const std::uint16_t word : {leg.departure_word, leg.arrival_word}) {
        std::uint16_t again = 0;
        Require(ParseTimeText(FormatTimeWord(word), period, &again, &problem));
        Require(again == word);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // A plan that only a refusal leaves as it was.
  TrafficPlan plan;
  plan.aircraft.resize(1);
  plan.aircraft[0].aircraft_number = 999;
  std::string error;
  if (ParseFlightPlans(text, kFileName, &plan, &error)) {
    CheckRead(plan, text);
  } else {
    CheckRefused(error, text, plan);
  }
  return 0;
}
