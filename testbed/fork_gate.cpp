#include "testbed/fork_gate.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Present where the sanitizers are linked in.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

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

[[noreturn]] void refuse(const char* why) {
  std::fprintf(stderr, "testbed: %s\n", why);
  if (__sanitizer_print_stack_trace != nullptr) __sanitizer_print_stack_trace();
  _exit(kForkBesideThreads);
}

// Held from here until the fork is done, so no gated thread leaves its wait.
void prepare() {
  if (on_gated_thread)
    refuse("a stand-in's thread forks while the test's own thread runs: the child could inherit "
           "a lock that one holds; start the child from the test (testbed::ChildOnCall)");
  pthread_mutex_lock(&lock);
  while (busy > 0) pthread_cond_wait(&quiet, &lock);
  // Counted where the sanitizers are linked in, the build whose children
  // hang; the emulator of the big-endian build adds threads of its own.
  if (__sanitizer_print_stack_trace != nullptr && thread_count() > 1 + gated)
    refuse("fork while a thread of the test's own runs: the child could inherit a lock that it "
           "holds; join it first, or start the child before it");
}

void parent() { pthread_mutex_unlock(&lock); }

// Only the forking thread, never a gated one, lives on in the child.
void child() {
  lock = PTHREAD_MUTEX_INITIALIZER;
  quiet = PTHREAD_COND_INITIALIZER;
  gated = 0;
  busy = 0;
}

void add(int threads, int busy_threads) {
  watch();
  pthread_mutex_lock(&lock);
  gated += threads;
  busy += busy_threads;
  pthread_cond_broadcast(&quiet);
  pthread_mutex_unlock(&lock);
}

}  // namespace

void watch() {
  static const bool registered = pthread_atfork(prepare, parent, child) == 0;
  (void)registered;
}

void starting() { add(1, 1); }

void joined() { add(-1, -1); }

void running() { on_gated_thread = true; }

Idle::Idle() { add(0, -1); }

Idle::~Idle() { add(0, 1); }

}  // namespace testbed::fork_gate
