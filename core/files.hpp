// The library's own file copy, for callers that hold the source open.
#pragma once

#include <sys/types.h>

namespace zor {

// copy_file_ex from an open source: the copy of what the descriptor reads,
// so a name checked first cannot be swapped before the read. 0 or -1.
int copy_open_file(int in, const char* destination, mode_t mode, uid_t owner, gid_t group);

}  // namespace zor
