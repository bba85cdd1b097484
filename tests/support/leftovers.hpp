// What a call may leave behind in the test's process: open descriptors and
// children not yet reaped (zombies count). Compared before and after it.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace support {

// The process's open descriptors, not counting the one that lists them.
inline int open_descriptors() {
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) return -1;
  int n = 0;
  while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n - 1;
}

// Processes whose parent is this one, running or ended and unreaped.
inline int children() {
  DIR* d = opendir("/proc");
  if (d == nullptr) return -1;
  int n = 0;
  const long self = static_cast<long>(getpid());
  while (const dirent* e = readdir(d)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    FILE* f = std::fopen((std::string("/proc/") + e->d_name + "/stat").c_str(), "re");
    if (f == nullptr) continue;
    char line[512] = {};
    bool got = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    // The parent follows the name, which ends at the last ')'.
    const char* close = got ? std::strrchr(line, ')') : nullptr;
    char state = 0;
    long parent = 0;
    if (close != nullptr && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self) ++n;
  }
  closedir(d);
  return n;
}

}  // namespace support
