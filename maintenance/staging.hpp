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

inline void stamp_with_uptime(const std::string& host) {
  double uptime = 0;
  if (FILE* f = std::fopen(host_path("/proc/uptime").c_str(), "re")) {
    if (std::fscanf(f, "%lf", &uptime) != 1) uptime = 0;
    std::fclose(f);
  }
  const struct timespec times[2] = {{static_cast<time_t>(uptime), 0},
                                    {static_cast<time_t>(uptime), 0}};
  utimensat(AT_FDCWD, host.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace zor
