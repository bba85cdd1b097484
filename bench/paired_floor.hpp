// A benchmark that runs its floor inside its own iterations, pair by pair,
// hands the floor's time to the table through one counter: the table shows
// it as the floor's figure of the same repetition.
#pragma once

#include <benchmark/benchmark.h>

namespace zor::bench {

inline constexpr char kPairedFloor[] = "paired floor ns";

// total_seconds: the floor's time summed over the benchmark's iterations.
inline void set_paired_floor(benchmark::State& state, double total_seconds) {
  state.counters[kPairedFloor] = benchmark::Counter(total_seconds * 1e9, benchmark::Counter::kAvgIterations);
}

}  // namespace zor::bench
