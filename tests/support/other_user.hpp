// The other user of the shared folders, for tests that play one: a process
// of uid and gid 500 beside root's calls, with the folder shared both ways
// users share one.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "testbed/root.hpp"

namespace tests {

inline constexpr uid_t kOtherUser = 500;

// Runs fn as the other user in a forked child; its exit code.
inline int as_other_user(const std::function<int()>& fn) {
  return testbed::as_user(kOtherUser, kOtherUser, fn);
}

// Runs fn for every case (each with a name) with the folder writable by
// every user, then again with it sticky as well (0777, then 01777).
template <typename Cases, typename Fn>
void in_each_sharing(const testbed::Root& root, const char* logical_folder, const Cases& cases,
                     Fn fn) {
  for (mode_t mode : {0777, 01777}) {
    ASSERT_EQ(chmod(root.path(logical_folder).c_str(), mode), 0);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode == 0777 ? " in 0777" : " in 01777"));
      fn(c);
    }
  }
}

}  // namespace tests
