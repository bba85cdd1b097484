// Captures what a function writes on standard output, in this process.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace testing_support {

inline std::string capture_stdout(const std::function<void()>& fn) {
  fflush(stdout);
  int sink = memfd_create("stdout", 0);
  int saved = dup(STDOUT_FILENO);
  if (sink < 0 || saved < 0 || dup2(sink, STDOUT_FILENO) < 0) throw std::runtime_error("capture");
  fn();
  fflush(stdout);
  dup2(saved, STDOUT_FILENO);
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

}  // namespace testing_support
