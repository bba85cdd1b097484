// For targets whose readers ask who calls: a scratch root whose daemon
// snapshots show this module active in bay 1 of a 16-bay enclosure, so
// that root (who runs the targets) passes the gate. The snapshots are
// System V segments: tools/fuzz starts every target in namespaces of its own
// (tests/ns-run), and the testbed refuses to make them anywhere else.
#pragma once

#include <cstdlib>
#include <string>

#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"

namespace fuzz {

// Made once per process, under TMPDIR (tools/fuzz removes it).
inline const testbed::Root& active_module() {
  // Never destroyed: inputs run until the process ends.
  static const testbed::Root* root = [] {
    const char* tmp = std::getenv("TMPDIR");
    return new testbed::Root(tmp && *tmp ? tmp : "/tmp");
  }();
  static testbed::Snapshots* snapshots = [] {
    auto* s = new testbed::Snapshots(*root);
    s->publish();
    return s;
  }();
  (void)snapshots;
  return *root;
}

}  // namespace fuzz
