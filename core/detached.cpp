#include "core/detached.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/fd.hpp"
#include "core/runner.hpp"
#include "zor_core.h"

namespace zor {

int start_detached(const std::function<int()>& work, pid_t* pid, bool keep_stdio) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  sigset_t old;
  signalblock(&old, SIGHUP, 0);
  fflush(nullptr);
  pid_t first = fork();
  if (first == 0) {
    close(report[0]);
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
