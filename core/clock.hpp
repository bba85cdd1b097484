// The one clock behind every wait the library makes (pauses of seconds to
// minutes between steps, timers of children) and the time they are measured
// against. A test root can make it instant: see clock.cpp.
#pragma once

#include <chrono>
#include <ctime>

namespace zor {

// Waits the whole duration, through interrupting signals.
void pause_for(std::chrono::milliseconds duration);
inline void pause_seconds(unsigned seconds) { pause_for(std::chrono::seconds(seconds)); }

// Seconds since the epoch on the same clock (advanced by instant pauses).
time_t clock_now();

// True when the clock is instant: a timed wait for a descriptor then looks
// once and takes a wait that finds nothing as a pause of its length.
bool clock_is_instant();

}  // namespace zor
