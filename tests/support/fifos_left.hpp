// What the request channel's tests check after every exchange: the reply and
// event FIFOs the library left behind.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "testbed/root.hpp"

namespace tests {

// The FIFOs (".emcp...") left under the root's /ramdisk.
inline std::vector<std::string> fifos_left(const testbed::Root& root) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(root.path("/ramdisk")))
    if (e.path().filename().string().rfind(".emcp", 0) == 0) out.push_back(e.path());
  return out;
}

}  // namespace tests
