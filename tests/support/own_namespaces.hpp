// For tests that signal processes or change names, addresses, routes or
// System V objects: they run only in namespaces of their own (tests/ns-run),
// and otherwise end at once, before they touch anything of this machine's.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace support {

inline void require_own_namespaces() {
  const char* host = std::getenv("ZOR_HOST_NS");
  std::string why;
  if (host == nullptr) {
    why = "not started through tests/ns-run";
  } else {
    std::istringstream in(host);
    int seen = 0;
    for (std::string entry; in >> entry;) {
      auto eq = entry.find('=');
      if (eq == std::string::npos) continue;
      std::string name = entry.substr(0, eq);
      char own[128] = {};
      std::string link = "/proc/self/ns/" + name;
      ssize_t n = readlink(link.c_str(), own, sizeof own - 1);
      if (n <= 0 || entry.substr(eq + 1) == own) why += " " + name;
      ++seen;
    }
    if (seen < 4) why = "the host's namespaces were not handed on";
    else if (!why.empty()) why = "still in the host's namespaces:" + why;
  }
  if (!why.empty()) {
    std::fprintf(stderr, "refusing to run: %s (this test signals or changes the host)\n", why.c_str());
    std::_Exit(2);
  }
}

}  // namespace support
