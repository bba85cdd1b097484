// Directory (LDAP) login: the users of known directory groups, as the
// directory login records them in /ramdisk/rtmp.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "access/accounts.hpp"
#include "core/fd.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/process.hpp"
#include "zor_access.h"
#include "zor_core.h"

namespace zor {
namespace {

constexpr gid_t kFirstDirectoryGroupBound = 5000;

// The uids of the directory users recorded with a group in the range.
std::vector<uid_t> users_in_groups(gid_t low, gid_t high) {
  std::vector<uid_t> out;
  Fd fd(open(host_path("/ramdisk/rtmp").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  // Only root's own record counts: users can create names under /ramdisk.
  struct stat st;
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0 ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || !lock_fd(fd.get(), LOCK_SH))
    return out;
  std::string text;
  if (!read_all(fd.get(), text)) return out;
  LineReader lines(text);
  for (std::string_view line; lines.next(line);) {
    AccountFields f;
    if (!split_account_line(line, f)) continue;
    if (f.gid >= low && (high < low || f.gid <= high)) out.push_back(f.uid);
  }
  return out;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int eradicate_lgroup_range(gid_t low, gid_t high) {
  if (low < kFirstDirectoryGroupBound) return -1;
  for (uid_t uid : users_in_groups(low, high)) {
    em_session_remove_uid(uid);
    kill_others_by_uid_range(uid, uid);
  }
  return 0;
}

int eradicate_lgroup(gid_t gid) { return eradicate_lgroup_range(gid, gid); }

}  // extern "C"
