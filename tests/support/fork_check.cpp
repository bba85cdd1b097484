// Linked into every test program: its forks are checked from its start, so a
// case that forks beside a thread of its own fails every time, not only on
// the day the child hangs.
#include "testbed/fork_gate.hpp"

namespace {

[[maybe_unused]] const bool watched = (testbed::fork_gate::watch(), true);

}  // namespace
