// Process endings for the library's own code.
#pragma once

#include <sys/types.h>

namespace zor {

// kill_by_uid_range that spares the calling process: an operation ending a
// user's processes on that user's behalf still returns its answer.
int kill_others_by_uid_range(uid_t first, uid_t last);

// When a process started (clock ticks after boot, as /proc/<pid>/stat gives
// it): with its pid, what tells it from a later process given the same pid.
// 0 when there is no such process.
unsigned long long process_start_time(pid_t pid);

// Sends sig only to the process of that pid that started at start, pinned
// while it is checked: a pid taken over since by another process is left
// alone. Whether the signal went.
bool signal_if_started(pid_t pid, unsigned long long start, int sig);

}  // namespace zor
