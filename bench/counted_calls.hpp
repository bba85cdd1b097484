// Calls the library makes, counted from outside: zor-bench defines poll and
// flock itself, so the library's calls to them come here first.
#pragma once

#include <atomic>
#include <cstdint>

namespace bench {

// Polls made by the calling thread while its counting is on.
extern thread_local bool count_polls;
extern thread_local uint64_t polls;

// Exclusive flocks on files whose path contains flock_watched, counted in
// memory shared with forked writers (set up by share_flock_counter).
struct FlockCounter {
  std::atomic<uint64_t> calls{0};
  char watched[64] = {};
};
FlockCounter* share_flock_counter();

}  // namespace bench
