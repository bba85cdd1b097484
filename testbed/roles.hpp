// The module role a test runs in. The library reads this module's role from
// the daemon's module snapshot and keeps it for the life of the process once
// it is active (a module leaves the active role only by restarting), so a
// test that publishes another role after an active read still runs active.
// These start the test's process, or a child of it, in the role it names, as
// a module restarting in that role, and say whether the library applies it.
#pragma once

#include <cstdint>
#include <functional>

#include "testbed/snapshots.hpp"

namespace testbed {

// The role the library applies to this process's calls: the one of
// EM_ROLE_STANDBY, EM_ROLE_TRANSITION and EM_ROLE_ACTIVE whose mask alone
// lets the calling root through; 0 when none does (no snapshot, or a role the
// daemon has not settled).
uint8_t library_role();

// Sets this module's role in the module snapshot (published), drops the role
// the library keeps for this process, and returns whether the library now
// applies `role` (none for a role the daemon has not settled). False also
// when the kept role cannot be found.
bool enter_role(Snapshots& snaps, uint8_t role);

// in_child's exit code when the child's library does not apply the role.
constexpr int kNotInRole = 96;

// Runs fn in a forked child (in_child) that entered `role` first, whatever
// this process's library keeps; kNotInRole when the child could not. This
// module's role in the snapshot is put back afterwards.
int in_role(Snapshots& snaps, uint8_t role, const std::function<int()>& fn);

}  // namespace testbed
