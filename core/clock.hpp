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

}  // namespace zor
