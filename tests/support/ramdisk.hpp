// What the tests check is left under the root's /ramdisk after a call: the
// library's reply and event FIFOs and its scratch files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testbed/root.hpp"

namespace tests {

// Names of the entries under the root's /ramdisk that begin with prefix.
inline std::vector<std::string> ramdisk_entries(const testbed::Root& root,
                                                std::string_view prefix) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(root.path("/ramdisk"))) {
    std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) out.push_back(name);
  }
  return out;
}

// The request channel's FIFOs (".emcp...") left behind.
inline std::vector<std::string> fifos_left(const testbed::Root& root) {
  return ramdisk_entries(root, ".emcp");
}

}  // namespace tests
