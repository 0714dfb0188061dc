// Writes the seed corpus of the schedule reader's fuzzer: traffic files made by the
// traffic writer, whole and broken, each with arguments that reach a different part of
// the reader. Usage: schedule_fuzz_seeds FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/schedule/schedule_fuzz_input.h"
#include "tools/traffic/traffic_plan.h"

namespace {

using namespace gantrel;
using traffic::PackTimeWord;

// One code goes into both time words, so a leg can't depart under one code and arrive under
// another.
traffic::LegPlan Leg(const std::string& destination, std::uint16_t code, double departure, double arrival,
                     std::uint32_t flight_number, std::uint32_t cruise_level) {
  traffic::LegPlan leg;
  leg.destination = destination;
  leg.departure_word = PackTimeWord(code, departure);
  leg.arrival_word = PackTimeWord(code, arrival);
  leg.flight_number = flight_number;
  leg.cruise_level = cruise_level;
  return leg;
}

// The aircraft order matters because the argument rows in main pick traffic indexes by number. The
// legs cover uneven cases: flight 202 has an arrival value of 0.0, below its departure of 147.0,
// and the last aircraft lists departures as 12, 6, 18 rather than ascending.
traffic::TrafficPlan Plans() {
  traffic::TrafficPlan plan;
  traffic::AircraftPlan daily;
  daily.legs = {Leg("BBBB", 6, 6.0, 9.0, 101, 350), Leg("AAAA", 6, 12.0, 15.0, 102, 310)};
  traffic::AircraftPlan weekly;
  weekly.ifr = false;
  weekly.legs = {Leg("EGLL", 7, 21.0, 42.0, 201, 90), Leg("LFPG", 7, 147.0, 0.0, 202, 80),
                 Leg("EDDM", 7, 160.0, 166.0, 203, 70)};
  traffic::AircraftPlan single;
  single.legs = {Leg("K1", 0, 0.25, 0.5, 7, 20)};
  traffic::AircraftPlan unordered;
  unordered.legs = {Leg("CCC1", 6, 12.0, 15.0, 1, 10), Leg("CCC2", 6, 6.0, 9.0, 2, 20),
                    Leg("CCC3", 6, 18.0, 21.0, 3, 30)};
  plan.aircraft = {daily, weekly, single, unordered};
  return plan;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: schedule_fuzz_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  // An existing folder is accepted and missing parents are made; a failure throws and ends the run
  // before any seed is written.
  std::filesystem::create_directories(folder);
  const traffic::TrafficPlan plan = Plans();
  traffic::TrafficLayout layout;
  // This build must come first, since it fills the layout whose size the far_plan override is
  // computed from.
  const std::vector<std::uint8_t> whole = traffic::BuildTrafficBytes(plan, {}, &layout);

  std::vector<std::vector<std::uint8_t>> files = {whole};
  traffic::RawOverrides long_record;
  long_record.record_length[1] = 22 + 12 * 50;
  traffic::RawOverrides far_plan;
  far_plan.plan_offset[2] = static_cast<std::uint32_t>(layout.size) - 8;
  traffic::RawOverrides large_count;
  // The plan's real count of four with one high bit added; times 8 in 32 bits it wraps to 32, the
  // same as 4 times 8.
  large_count.aircraft_count = 0x20000004u;
  traffic::RawOverrides cut;
  cut.size = 0xE6;
  // Each override is applied alone to the same plan, so a broken file differs from the whole one
  // in one respect.
  for (const traffic::RawOverrides* overrides : {&long_record, &far_plan, &large_count, &cut}) {
    files.push_back(traffic::BuildTrafficBytes(plan, *overrides));
  }

  // Row order counts: the first three rows are paired with every file, the rest with the whole
  // file only. Indexes 0 and 5 fall on either side of the four aircraft.
  const fuzz::ReaderArguments arguments[] = {
      {1, 0, 34.5f, true},  {1, 0, 35.8333f, true}, {1, 102, 34.5f, true}, {-1, 999, 34.5f, false},
      {2, 0, 160.0f, true}, {-2, 0, 0.5f, true},    {3, 0, 10.1f, true},   {4, 0, 38.0f, false},
      {4, 3, 167.9f, true}, {0, 0, 12.0f, true},    {5, 0, 12.0f, true},
  };
  int written = 0;
  for (std::size_t f = 0; f < files.size(); ++f) {
    for (std::size_t a = 0; a < std::size(arguments); ++a) {
      // Gives 11 seeds for the whole file and 3 for each of the four broken ones, 23 in all.
      if (f > 0 && a > 2) break;
      const std::vector<std::uint8_t> input = fuzz::EncodeInput(arguments[a], files[f]);
      const std::filesystem::path path = folder / ("seed-" + std::to_string(f) + "-" + std::to_string(a));
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
      if (!out) {
        std::fprintf(stderr, "schedule_fuzz_seeds: %s: cannot write\n", path.c_str());
        return 1;
      }
      ++written;
    }
  }
  return written > 0 ? 0 : 1;
}
