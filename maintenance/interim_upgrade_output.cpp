// Stand-in for the sub-component upgrade's output redirection, whose own
// code is not in the tree yet; replaced whole by the real one.
#include <cstdio>

#include "maintenance/upgrade_output.hpp"

namespace zor {

// INTERIM(sub-component upgrade output buffer): no caller can set a buffer
// yet, so every text goes to standard output.
bool upgrade_output_redirected() { return false; }

void upgrade_output_write(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

}  // namespace zor
