#include "testbed/fork_gate.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testbed::fork_gate {

namespace {

// Plain POSIX objects, set up before any constructor runs and never torn
// down, so a fork during a static destructor still finds them; a child
// starts them afresh.
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t quiet = PTHREAD_COND_INITIALIZER;
int gated = 0;  // gated threads started and not yet joined
int busy = 0;   // of those, the ones not waiting in an Idle

thread_local bool on_gated_thread = false;
thread_local bool own_busy = false;

// The process's threads as the kernel counts them; 0 when unknown.
int thread_count() {
  int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[4096];
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return 0;
  text[n] = '\0';
  const char* at = std::strstr(text, "\nThreads:");
  return at != nullptr ? std::atoi(at + 9) : 0;
}

// Held from here until the fork is done, so no gated thread leaves its wait.
void prepare() {
  pthread_mutex_lock(&lock);
  while (busy > (own_busy ? 1 : 0)) pthread_cond_wait(&quiet, &lock);
  int expected = 1 + gated - (on_gated_thread ? 1 : 0);
  int running = thread_count();
  if (running > expected) {
    std::fprintf(stderr,
                 "testbed: fork while %d thread(s) outside the fork gate run: the child could "
                 "inherit a lock one of them holds; join them first, or start the child before "
                 "them\n",
                 running - expected);
    std::abort();
  }
}

void parent() { pthread_mutex_unlock(&lock); }

// Only the forking thread lives on in the child.
void child() {
  lock = PTHREAD_MUTEX_INITIALIZER;
  quiet = PTHREAD_COND_INITIALIZER;
  gated = on_gated_thread ? 1 : 0;
  busy = own_busy ? 1 : 0;
}

void add(int threads, int busy_threads) {
  static const bool registered = pthread_atfork(prepare, parent, child) == 0;
  (void)registered;
  pthread_mutex_lock(&lock);
  gated += threads;
  busy += busy_threads;
  pthread_cond_broadcast(&quiet);
  pthread_mutex_unlock(&lock);
}

}  // namespace

void starting() { add(1, 1); }

void joined() { add(-1, -1); }

void running() {
  on_gated_thread = true;
  own_busy = true;
}

Idle::Idle() {
  own_busy = false;
  add(0, -1);
}

Idle::~Idle() {
  add(0, 1);
  own_busy = true;
}

}  // namespace testbed::fork_gate
