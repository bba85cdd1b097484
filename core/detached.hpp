// Children that must outlive the caller (network commits and restarts, the
// NIC change, the VLAN undo timer): forked twice so that no zombie is left
// in a long-lived caller, in a session of their own with SIGHUP ignored.
#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

namespace zor {

// Runs work in a detached grandchild, which exits with work's result;
// standard input, output and error are pointed at the null device first
// unless keep_stdio, and every other descriptor but those in keep is closed,
// so the child holds no lock or file of its caller (a settings file's flock
// would otherwise last as long as the child). 0 with *pid (may be NULL) the
// grandchild's pid, or -1 when no child could be made. SIGHUP stays blocked
// across the forks until each side has set it up.
int start_detached(const std::function<int()>& work, pid_t* pid = nullptr,
                   bool keep_stdio = false, std::vector<int> keep = {});

}  // namespace zor
