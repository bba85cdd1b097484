// The stand-ins' threads and the test's forks. A child forked while another
// thread holds a lock inherits it held, with nobody left to release it; the
// sanitizer's allocator keeps locks that allocations take, so such a child
// can hang in its first allocation. Every thread the testbed starts passes
// through this gate: a fork (by the test, the library or a stand-in) waits
// until each of them blocks where it holds nothing, and they stay there
// until the fork is done. A fork while a thread outside the gate runs ends
// the process with a message: that thread may hold a lock at any moment.
#pragma once

namespace testbed::fork_gate {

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
