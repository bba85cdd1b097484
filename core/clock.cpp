#include "core/clock.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/fd.hpp"
#include "core/platform.hpp"

namespace zor {

namespace {

// Under a root that holds this file the clock is instant: a pause sleeps not
// at all and is appended to the file (one line of milliseconds), and the
// clock's time runs ahead by what has been paused. Without a root (the
// module itself) the file is never looked at.
constexpr char kInstantClock[] = "/.testbed/clock";

bool instant_clock_path(std::string& host) {
  if (root().empty()) return false;
  host = host_path(kInstantClock);
  return access(host.c_str(), F_OK) == 0;
}

}  // namespace

void pause_for(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return;
  std::string host;
  if (instant_clock_path(host)) {
    Fd fd(open(host.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
    char line[32];
    int n = std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(duration.count()));
    if (fd.get() >= 0) write_all(fd.get(), line, static_cast<size_t>(n));
    return;
  }
  struct timespec left {
    static_cast<time_t>(duration.count() / 1000), static_cast<long>(duration.count() % 1000) * 1000000L
  };
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

bool clock_is_instant() {
  std::string host;
  return instant_clock_path(host);
}

time_t clock_now() {
  time_t now = time(nullptr);
  std::string host;
  if (!instant_clock_path(host)) return now;
  std::string text;
  if (!read_host_file(host, text)) return now;
  long long ms = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find('\n', i);
    if (end == std::string::npos) end = text.size();
    ms += std::strtoll(text.c_str() + i, nullptr, 10);
    i = end + 1;
  }
  return now + static_cast<time_t>(ms / 1000);
}

}  // namespace zor
