#include "core/detached.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/close_range.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "core/fd.hpp"
#include "core/runner.hpp"
#include "zor_core.h"

namespace zor {

namespace {

// Closes every descriptor from 3 up but the sorted ones kept; no memory is
// taken, as the caller may have had other threads at the fork.
void close_all_but(const std::vector<int>& keep) {
  unsigned first = 3;
  for (int fd : keep) {
    if (fd < static_cast<int>(first)) continue;
    if (static_cast<unsigned>(fd) > first) syscall(SYS_close_range, first, fd - 1u, 0u);
    first = static_cast<unsigned>(fd) + 1;
  }
  syscall(SYS_close_range, first, UINT_MAX, 0u);
}

}  // namespace

int start_detached(const std::function<int()>& work, pid_t* pid, bool keep_stdio,
                   std::vector<int> keep) {
  std::sort(keep.begin(), keep.end());
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  // The middle child closes the caller's descriptors before the grandchild
  // exists, so the grandchild never holds the caller's locks, not even in
  // the moment after the caller has been told it started.
  std::vector<int> middle_keeps = keep;
  middle_keeps.insert(std::upper_bound(middle_keeps.begin(), middle_keeps.end(), report[1]),
                      report[1]);
  sigset_t old;
  signalblock(&old, SIGHUP, 0);
  fflush(nullptr);
  pid_t first = fork();
  if (first == 0) {
    close(report[0]);
    close_all_but(middle_keeps);
    pid_t second = fork();
    if (second != 0) {
      // The middle child only hands on the grandchild's pid and goes, so
      // the caller reaps it at once and init adopts the grandchild.
      write_all(report[1], &second, sizeof second);
      _exit(second > 0 ? 0 : 1);
    }
    close(report[1]);
    signal(SIGHUP, SIG_IGN);
    setsid();
    signalrestore(&old);
    if (!keep_stdio) {
      int null_fd = open_null(O_RDWR);
      if (null_fd >= 0) {
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        if (null_fd > STDERR_FILENO) close(null_fd);
      }
    }
    int rc = 1;
    try {
      rc = work();
    } catch (...) {
    }
    _exit(rc);
  }
  close(report[1]);
  signalrestore(&old);
  if (first < 0) {
    close(report[0]);
    return -1;
  }
  pid_t grandchild = -1;
  bool got = read_at_most(report[0], &grandchild, sizeof grandchild) == sizeof grandchild;
  close(report[0]);
  int status = 0;
  while (waitpid(first, &status, 0) < 0 && errno == EINTR) {
  }
  if (!got || grandchild <= 0) return -1;
  if (pid != nullptr) *pid = grandchild;
  return 0;
}

}  // namespace zor
