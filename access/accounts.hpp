// Readers of the seven-field account files (/etc/passwd, /etc/ldapgroup),
// for the library's own code that needs an account without the C entry's
// per-thread storage.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

// Single-sign-on sessions run under the ids of this range.
inline constexpr uid_t kFirstSsoId = 4000;
inline constexpr uid_t kLastSsoId = 4999;
inline bool is_sso_id(uid_t id) { return id >= kFirstSsoId && id <= kLastSsoId; }

// One line of an account file: name, password, uid, gid, details, home, shell.
// The views point into the line they were split from.
struct AccountFields {
  std::string_view name, password, details, home, shell;
  uid_t uid = 0;
  gid_t gid = 0;
};

// Splits a line; false when it is not a well-formed entry.
bool split_account_line(std::string_view line, AccountFields& out);

// The first line of the account file (logical path) that matches, read under
// a shared flock so a writer's half-written file is never seen.
std::optional<std::string> find_account_line(
    const char* logical_path, const std::function<bool(const AccountFields&)>& match);

// The /etc/passwd name of a uid.
std::optional<std::string> account_name_of_uid(uid_t uid);

}  // namespace zor
