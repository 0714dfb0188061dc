// The alternating loop of a benchmark of a pair.
#include "bench/measure.h"

#include <time.h>

#include <algorithm>
#include <cstdint>

namespace gantrel::bench {
namespace {

// Each side of a round runs for about this long, so that reading the clock is a small
// part of it and the two sides of a round see the machine alike.
constexpr double kBlockNs = 50'000.0;
constexpr std::int64_t kMostBlock = 100'000;

// The process's CPU time, as Google Benchmark counts a benchmark's: user and system.
double ProcessCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

double TimeBlock(const std::function<void()>& body, std::int64_t count) {
  const double start = ProcessCpuNs();
  for (std::int64_t i = 0; i < count; ++i) body();
  return ProcessCpuNs() - start;
}

}  // namespace

Pairing& ThePairing() {
  static Pairing pairing;
  return pairing;
}

bool Paired() { return ThePairing().stage != Pairing::Stage::None; }

bool RunningOnValgrind() {
#ifdef GANTREL_CALLGRIND
  return RUNNING_ON_VALGRIND != 0;
#else
  return false;
#endif
}

void TimePair(benchmark::State& state, const std::function<void()>& module_body,
              const std::function<void()>& floor_body) {
  // One run of each first, outside the figures: it warms both and sizes the blocks.
  const double longest = std::max({TimeBlock(module_body, 1), TimeBlock(floor_body, 1), 1.0});
  const std::int64_t block = std::clamp(static_cast<std::int64_t>(kBlockNs / longest), std::int64_t{1}, kMostBlock);
  double module_ns = 0.0;
  double floor_ns = 0.0;
  std::int64_t rounds = 0;
  for (auto _ : state) {
    // The two sides take turns at going first, so that neither always follows the other.
    if (rounds % 2 == 0) {
      module_ns += TimeBlock(module_body, block);
      floor_ns += TimeBlock(floor_body, block);
    } else {
      floor_ns += TimeBlock(floor_body, block);
      module_ns += TimeBlock(module_body, block);
    }
    ++rounds;
  }
  const double operations = static_cast<double>(rounds * block);
  state.counters["module_us"] = module_ns / operations / 1000.0;
  state.counters["floor_us"] = floor_ns / operations / 1000.0;
  state.counters["ratio"] = floor_ns > 0.0 ? module_ns / floor_ns : 0.0;
  state.counters["block"] = static_cast<double>(block);
}

}  // namespace gantrel::bench
