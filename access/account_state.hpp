// What the account files give a directory or single-sign-on user now, for
// the session resume: a session file records an identity, and only the
// account files may say that it still holds.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace zor {

// The stored single-sign-on trust mode (0-3), -1 when it cannot be read.
int32_t sso_trust_mode();

// Whether this process may read the uid map, which is root's alone: a false
// means the map's answer is not known here, not that the uid is unmapped.
bool umap_readable();

// The level a directory user holds through the groups the directory login
// recorded for it (the lowest of theirs); none when no group is recorded or
// a recorded group is no longer known here.
std::optional<uint32_t> directory_user_level(uid_t uid);

}  // namespace zor
