// Process endings for the library's own code.
#pragma once

#include <sys/types.h>

namespace zor {

// kill_by_uid_range that spares the calling process: an operation ending a
// user's processes on that user's behalf still returns its answer.
int kill_others_by_uid_range(uid_t first, uid_t last);

}  // namespace zor
