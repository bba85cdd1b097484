// Session files as the login programs leave them in a test root's
// /ramdisk/sessions, and the names found there.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testbed/root.hpp"

namespace tests {

// A session of the uid (its group a level, 0 to 3) made by root.
inline void session_file(const testbed::Root& root, const std::string& id, uid_t uid,
                         gid_t level) {
  const std::string p = "/ramdisk/sessions/" + id;
  root.write(p, "UIPAddress;192.0.2.1;", 0600);
  chown(root.path(p).c_str(), uid, level);
}

inline std::vector<std::string> session_names(const testbed::Root& root) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(root.path("/ramdisk/sessions")))
    out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tests
