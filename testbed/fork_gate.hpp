// The stand-ins' threads and the test's forks. A child forked while another
// thread holds a lock inherits it held, with nobody left to release it; the
// sanitizer's allocator keeps locks that allocations take, so such a child
// can hang in its first allocation. Every thread the testbed starts passes
// through this gate: a fork (by the test or by the library) waits until each
// of them blocks where it holds nothing, and they stay there until the fork
// is done. Two forks cannot be made safe and end the process with a message
// and kForkBesideThreads: one from a stand-in's thread (the test's own thread
// runs meanwhile), and, in the sanitized builds, one while a thread of the
// test's own runs.
#pragma once

namespace testbed::fork_gate {

inline constexpr int kForkBesideThreads = 125;

// Checks every later fork of the process; the first gated thread's start
// does it too. Test programs call it before main (tests/support).
void watch();

// The owner of a gated thread, before starting it (from here it counts as
// busy, so its start is covered) and after joining it (so is its end).
void starting();
void joined();

// The thread itself, first thing.
void running();

// The thread, around a wait during which it holds no lock and takes no
// memory; the wait's end returns only once no fork is under way.
class Idle {
 public:
  Idle();
  ~Idle();
  Idle(const Idle&) = delete;
  Idle& operator=(const Idle&) = delete;
};

}  // namespace testbed::fork_gate
