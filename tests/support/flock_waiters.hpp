// Whether some process waits for a flock on a file, as /proc/locks shows
// it: for tests that must act while a writer queues on a lock they hold.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

namespace support {

// True once some process waits for a flock on the file with this inode.
inline bool flock_waiter_present(ino_t ino) {
  std::ifstream locks("/proc/locks");
  std::string line, inode = ":" + std::to_string(ino) + " ";
  while (std::getline(locks, line))
    if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos)
      return true;
  return false;
}

}  // namespace support
