// Descriptor mechanics shared by the library: one owner that closes on every
// path, and the reads and writes that survive interruptions and short counts.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

namespace zor {

// Owns one descriptor (or none, -1) and closes it when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  // Hands the descriptor to the caller, who closes it.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Writes all size bytes; false on the first failed or empty write. Only
// write(2) is called, so a signal handler may use it too.
inline bool write_all(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// flock(2) that waits through interruptions; false when it fails otherwise.
inline bool lock_fd(int fd, int operation) {
  while (flock(fd, operation) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Reads until size bytes are in, the end, or a read error: the count read.
inline size_t read_at_most(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  size_t have = 0;
  while (have < size) {
    ssize_t n = read(fd, p + have, size - have);
    if (n > 0) {
      have += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return have;
}

// Appends everything left to read on fd to out; false on a read error.
inline bool read_all(int fd, std::string& out) {
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

// The whole file at a host path (one already under the root) into out;
// false when it cannot be opened or read.
inline bool read_host_file(const std::string& host, std::string& out) {
  out.clear();
  Fd fd(open(host.c_str(), O_RDONLY | O_CLOEXEC));
  return fd.get() >= 0 && read_all(fd.get(), out);
}

}  // namespace zor
