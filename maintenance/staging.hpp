// Staged images handed to the module's tools carry the system uptime as
// their access and modification times, as the tools expect.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "core/platform.hpp"

namespace zor {

inline struct timespec uptime_stamp() {
  double uptime = 0;
  if (FILE* f = std::fopen(host_path("/proc/uptime").c_str(), "re")) {
    if (std::fscanf(f, "%lf", &uptime) != 1) uptime = 0;
    std::fclose(f);
  }
  return {static_cast<time_t>(uptime), 0};
}

inline void stamp_with_uptime(const std::string& host) {
  const struct timespec times[2] = {uptime_stamp(), uptime_stamp()};
  utimensat(AT_FDCWD, host.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

inline void stamp_with_uptime(int fd) {
  const struct timespec times[2] = {uptime_stamp(), uptime_stamp()};
  futimens(fd, times);
}

}  // namespace zor
