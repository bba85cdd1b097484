// Who the caller is: its display name, the single-sign-on identity of the
// session it resumed, the service-account tests, the login lock, the root
// escalation pair, the FQDN test and the user named on a process's command
// line.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "access/accounts.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_paths.hpp"
#include "core/text_copy.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"
#include "zor_network.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr int kNoUserName = 0xCCCC7;
constexpr uid_t kFirstDirectoryId = 5000;
constexpr const char* kSsoSessionName = "Velmor SSO Session";
constexpr size_t kCmdlineMax = 10240;

// A program that took root with acquire_root's pattern (real and effective
// 0) still acts for the user kept as its saved uid.
uid_t caller_uid() {
  uid_t real = getuid(), effective = geteuid(), saved = real;
  if (getresuid(&real, &effective, &saved) != 0) return getuid();
  return (real == 0 && effective == 0 && saved != 0) ? saved : real;
}

// Written once, then only read: the pointers handed out stay valid and keep
// naming the same identity for the life of the process.
struct SsoIdentity {
  char user[SSO_USER_NAME_SIZE] = {};
  char server[SSO_SERVER_NAME_SIZE] = {};
};
SsoIdentity sso;
std::once_flag sso_once;
std::atomic<bool> sso_set{false};

// The FQDN information goes to the management service and the event
// service only. Which program runs is told by the executable image, which
// the caller cannot choose, not by argv[0], which it can; the event service
// is found in the service folder or the system's program folders.
constexpr char kFqdnPrograms[][24] = {
    "/ramdisk/www/vekr", "/ramdisk/www/vekr_event", "/usr/sbin/vekr_event",
    "/usr/bin/vekr_event", "/sbin/vekr_event", "/bin/vekr_event",
};

bool running_fqdn_program() {
  struct stat self;
  if (stat("/proc/self/exe", &self) != 0) return false;
  for (const char* program : kFqdnPrograms) {
    struct stat st;
    // In the shared service folder the name counts only as root's own (a
    // link of root's, or the file's only name) naming root's program: any
    // user could otherwise name any program there.
    const std::string host = host_path(program);
    if (std::string_view(program).rfind(shared_path(Shared::www), 0) == 0 &&
        (lstat(host.c_str(), &st) != 0 || st.st_uid != 0 ||
         !(S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink == 1))))
      continue;
    if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_dev == self.st_dev && st.st_ino == self.st_ino && st.st_uid == 0 &&
        (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
      return true;
  }
  return false;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

void em_session_set_dravo_username(const char* user, const char* server) {
  if (user == nullptr) return;
  std::call_once(sso_once, [&] {
    copy_text(sso.user, sizeof sso.user, user);
    copy_text(sso.server, sizeof sso.server, server ? server : "");
    sso_set.store(true, std::memory_order_release);
  });
}

const char* em_session_get_dravo_un(void) {
  return sso_set.load(std::memory_order_acquire) ? sso.user : "";
}

const char* em_session_get_dravo_zo(void) {
  return sso_set.load(std::memory_order_acquire) ? sso.server : "";
}

int em_session_get_dravo_username(const char* user, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return -1;
  std::snprintf(buffer, size, "Velmor SSO %s", user ? user : "");
  return 0;
}

int get_username(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return -1;
  uid_t uid = caller_uid();
  if (is_sso_id(uid)) {
    em_session_get_dravo_username(em_session_get_dravo_un(), buffer, size);
    return 0;
  }
  if (uid == 0) {
    // The front display and the system's own programs.
    std::memset(buffer, 0, size);
    if (size > 22) {
      copy_text(buffer, size, "at the Pelora Display");
    } else if (size > 10) {
      copy_text(buffer, size, "at the LCD");
    } else {
      return -1;
    }
    return 0;
  }
  if (auto name = account_name_of_uid(uid)) {
    copy_text(buffer, size, *name);
    return 0;
  }
  // A session made on the partner module: only the partner knows the name.
  if (is_redundant()) return remote_get_username(buffer, size, nullptr, nullptr);
  buffer[0] = '\0';
  return kNoUserName;
}

int get_username_ex(gid_t gid, uid_t uid, char* name, size_t name_size, char* group,
                    size_t group_size, uint32_t* kind) {
  if (uid == static_cast<uid_t>(-1)) {
    uid = caller_uid();
    if (is_sso_id(uid)) {
      if (kind) *kind = USER_KIND_SSO;
      if (name != nullptr && name_size > 0) {
        em_session_get_dravo_username(em_session_get_dravo_un(), name, name_size);
        if (name[0] == '\0') copy_text(name, name_size, kSsoSessionName);
      }
      return 0;
    }
  }
  std::string account;
  std::optional<std::string> group_name;
  uint32_t found_kind;
  if (is_sso_id(uid)) {
    found_kind = USER_KIND_SSO;
    account = kSsoSessionName;
  } else {
    found_kind = uid < kFirstDirectoryId ? USER_KIND_LOCAL : USER_KIND_DIRECTORY;
    auto line = find_account_line("/etc/passwd",
                                  [uid](const AccountFields& f) { return f.uid == uid; });
    AccountFields entry;
    bool has_entry = line && split_account_line(*line, entry);
    if (has_entry) account = entry.name;
    if (found_kind == USER_KIND_DIRECTORY) {
      struct passwd group_entry;
      char buf[LDAP_PW_BUFSIZE];
      if (ldap_getpwuid_r(has_entry ? entry.gid : gid, &group_entry, buf, sizeof buf))
        group_name = group_entry.pw_name;
    }
  }
  if (kind) *kind = found_kind;
  copy_text(name, name_size, account);
  copy_text(group, group_size, group_name ? *group_name : "");
  return account.empty() ? kNoUserName : 0;
}

int user_is_qnmuser(void) {
  char name[16];
  return get_username(name, sizeof name) == 0 && username_is_qnmuser(name);
}

int user_is_zgmuser(void) {
  char name[16];
  return get_username(name, sizeof name) == 0 && username_is_zgmuser(name);
}

int is_me(const char* name) {
  if (name == nullptr) return 0;
  auto own = account_name_of_uid(getuid());
  return own && *own == name;
}

int is_login_allowed(void) {
  int fd = open(host_path("/etc/nologin").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? 0 : -1;
  char text[128] = {};
  read_at_most(fd, text, sizeof text - 1);
  close(fd);
  for (int code : {0xCCCD8, 0xCCCE7, 0xCCCEB}) {
    const char* reason = interpretError(code);
    if (reason != nullptr && *reason != '\0' && std::strstr(text, reason) != nullptr) return code;
  }
  return -1;
}

int acquire_root(uid_t saved[3]) {
  if (saved == nullptr) return -1;
  saved[0] = saved[1] = saved[2] = static_cast<uid_t>(-1);
  if (getresuid(&saved[0], &saved[1], &saved[2]) != 0) return -1;
  if (saved[0] != 0 && saved[1] != 0 && saved[2] != 0) return -1;
  int rc = setresuid(0, 0, 0);
  return rc < 0 ? rc : 0;
}

int relinquish_root(const uid_t saved[3]) {
  if (saved == nullptr) return -1;
  uid_t real, effective, kept;
  if (getresuid(&real, &effective, &kept) != 0) return -1;
  if (real != 0 || effective != 0 || kept != 0) return -1;
  int rc = setresuid(saved[0], saved[1], saved[2]);
  return rc < 0 ? rc : 0;
}

int authorize_for_fqdn_info(void) {
  NetworkInfo info;
  if (get_network_info_no_auth(&info) != 0 || !info.fqdnEnabled) return 0;
  uid_t uid = caller_uid();
  if (uid_is_qnmuser(uid) || uid_is_zgmuser(uid)) return 0;
  return running_fqdn_program() ? 1 : 0;
}

int get_connected_user(pid_t pid, char* buffer, size_t size) {
  if (buffer == nullptr && size > 0) return -1;
  if (size > 0) std::memset(buffer, 0, size);
  // The process table is the system's own, never under the root.
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/cmdline", static_cast<int>(pid));
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::string text(kCmdlineMax, '\0');
  size_t have = read_at_most(fd, text.data(), kCmdlineMax);
  close(fd);
  // The program and its first argument come before the user's words.
  size_t at = 0;
  for (int nuls = 0; at < have && nuls < 2; ++at)
    if (text[at] == '\0') ++nuls;
  // The last byte stays NUL, so the copy is always terminated.
  for (size_t copied = 0; at < have && copied + 1 < size; ++copied) buffer[copied] = text[at++];
  return 0;
}

}  // extern "C"
