#include "bench/counted_calls.hpp"

#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace bench {

thread_local bool count_polls = false;
thread_local uint64_t polls = 0;

namespace {
FlockCounter* flock_counter = nullptr;
}

FlockCounter* share_flock_counter() {
  if (flock_counter == nullptr) {
    void* p = mmap(nullptr, sizeof(FlockCounter), PROT_READ | PROT_WRITE,
                   MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    flock_counter = new (p) FlockCounter;
  }
  return flock_counter;
}

}  // namespace bench

extern "C" __attribute__((visibility("default"))) int poll(struct pollfd* fds, nfds_t n, int timeout) {
  if (bench::count_polls) ++bench::polls;
  if (timeout < 0) return static_cast<int>(syscall(SYS_ppoll, fds, n, nullptr, nullptr, 8));
  struct timespec ts = {timeout / 1000, (timeout % 1000) * 1000000L};
  return static_cast<int>(syscall(SYS_ppoll, fds, n, &ts, nullptr, 8));
}

extern "C" __attribute__((visibility("default"))) int flock(int fd, int operation) {
  bench::FlockCounter* c = bench::flock_counter;
  if (c != nullptr && c->watched[0] != '\0' && (operation & LOCK_EX)) {
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n > 0) {
      target[n] = '\0';
      if (std::strstr(target, c->watched) != nullptr) c->calls.fetch_add(1);
    }
  }
  return static_cast<int>(syscall(SYS_flock, fd, operation));
}
