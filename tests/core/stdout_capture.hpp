// Captures what a function writes on standard output or error, in this
// process.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace testing_support {

// What fn writes on the descriptor (standard output or error), flushed.
inline std::string capture_fd(int fd, const std::function<void()>& fn) {
  fflush(nullptr);
  int sink = memfd_create("capture", 0);
  int saved = dup(fd);
  if (sink < 0 || saved < 0 || dup2(sink, fd) < 0) throw std::runtime_error("capture");
  fn();
  fflush(nullptr);
  dup2(saved, fd);
  close(saved);
  std::string out;
  char buf[4096];
  ssize_t n;
  off_t at = 0;
  while ((n = pread(sink, buf, sizeof buf, at)) > 0) {
    out.append(buf, static_cast<size_t>(n));
    at += n;
  }
  close(sink);
  return out;
}

inline std::string capture_stdout(const std::function<void()>& fn) {
  return capture_fd(STDOUT_FILENO, fn);
}

inline std::string capture_stderr(const std::function<void()>& fn) {
  return capture_fd(STDERR_FILENO, fn);
}

}  // namespace testing_support
