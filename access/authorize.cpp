// The gate of every protected operation: the module's role, the caller's
// privilege level and the caller's bay rights. The caller is this process:
// its credentials, set by the login and session layer, are the identity.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/accounts.hpp"
#include "access/bay_grants.hpp"
#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

// This module's role, kept once it is active: a module never leaves the
// active role without restarting. Threads store the role they read; once one
// stores "active" no other store may take it back. Hidden (nothing exports
// it); the testbed finds it by this name to start a test in another role.
extern "C" {
__attribute__((visibility("hidden"))) std::atomic<uint8_t> zor_kept_module_role{0};
}

namespace zor {
namespace {

constexpr int kNotInActive = 0xCCC8D;
constexpr int kModuleStatusKind = 99;
constexpr size_t kMaxGroupsRead = 32;
constexpr size_t kRtmpMax = 1 << 20;

int refresh_role() {
  uint8_t role = zor_kept_module_role.load(std::memory_order_acquire);
  if (role == EM_ROLE_ACTIVE) return 0;
  ModuleStatusRecord rec;
  int rc = s_em_request(kModuleStatusKind, get_em_id(), &rec, sizeof rec);
  if (rc != 0) return rc;
  while (role != EM_ROLE_ACTIVE &&
         !zor_kept_module_role.compare_exchange_weak(role, rec.role, std::memory_order_acq_rel)) {
  }
  return 0;
}

// A role outside standby, transition and active (the daemon has not settled
// the module yet) allows nothing: the masks name only those three.
int role_allows(uint8_t role, uint32_t roles) {
  switch (role) {
    case EM_ROLE_STANDBY: return (roles & EM_ROLE_STANDBY) ? 1 : kNotInStandby;
    case EM_ROLE_TRANSITION: return (roles & EM_ROLE_TRANSITION) ? 1 : kNotInTransition;
    case EM_ROLE_ACTIVE: return (roles & EM_ROLE_ACTIVE) ? 1 : kNotInActive;
    default: return kStillInitializing;
  }
}

// The directory login's record of logged-in directory users and their
// groups grants bay rights, and /ramdisk is shared by every user's
// processes: only a regular root-owned file with one name that no one else
// may write counts; anything else reads as absent.
std::optional<std::string> read_trusted_rtmp() {
  Fd fd(open_shared(host_path(shared_path(Shared::directory_record)), O_RDONLY, 0, SharedOwner::root_alone));
  if (fd.get() < 0) return std::nullopt;
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd.get(), buf, sizeof buf);
    if (n > 0 && text.size() + n <= kRtmpMax) {
      text.append(buf, n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return text;
}

void add_grant(UserBayAccess& into, const UserBayAccess& grant) {
  bitorset(&into.bays, &grant.bays);
  into.interconnects |= grant.interconnects;
  into.module |= grant.module;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int authorize_user(UserBayAccess requirement, uint32_t level, uint32_t roles) {
  int rc = refresh_role();
  if (rc != 0) return rc;
  rc = role_allows(zor_kept_module_role.load(std::memory_order_acquire), roles);
  if (rc != 1) return rc;
  // Root is bound by the role and by nothing else.
  if (getuid() == 0 || geteuid() == 0) return 1;
  PrivilegeLevel current = PRIVILEGE_ANONYMOUS;
  get_current_privilege_level(&current);
  if (current > level) return kInsufficientPrivileges;
  if (level == PRIVILEGE_ANONYMOUS) return 1;
  UserBayAccess grant;
  rc = get_current_user_bay_access(&grant);
  if (rc != 0) return rc;
  return access_has_access(grant, requirement) ? 1 : kInsufficientPrivileges;
}

int get_current_privilege_level(PrivilegeLevel* level) {
  if (level == nullptr) return -1;
  PrivilegeLevel lowest = getgid();
  int count = getgroups(0, nullptr);
  std::vector<gid_t> groups(count > 0 ? count : 0);
  count = count > 0 ? getgroups(count, groups.data()) : 0;
  for (int i = 0; i < count && static_cast<size_t>(i) < kMaxGroupsRead; ++i)
    if (groups[i] < lowest) lowest = groups[i];
  *level = lowest;
  return 0;
}

int current_has_admin_rights(void) {
  PrivilegeLevel level;
  return get_current_privilege_level(&level) == 0 && level <= PRIVILEGE_ADMINISTRATOR;
}

int current_has_operator_rights(void) {
  PrivilegeLevel level;
  return get_current_privilege_level(&level) == 0 && level <= PRIVILEGE_OPERATOR;
}

int current_has_user_rights(void) {
  PrivilegeLevel level;
  return get_current_privilege_level(&level) == 0 && level <= PRIVILEGE_USER;
}

int get_uid_privilege_level(uid_t uid, PrivilegeLevel* level) {
  if (level == nullptr) return -1;
  *level = PRIVILEGE_ANONYMOUS;
  struct passwd* entry = file_getpwuid(uid);
  if (entry == nullptr) return 0;
  gid_t gid = entry->pw_gid;
  if (gid < kFirstSsoId) {
    *level = gid;
  } else if (gid > 5000) {
    struct passwd group;
    char buf[LDAP_PW_BUFSIZE];
    if (ldap_getpwuid_r(gid, &group, buf, sizeof buf) != nullptr) *level = group.pw_gid;
  }
  return 0;
}

int get_bay_access_id(UserBayAccess* grant, uid_t id) {
  if (grant == nullptr) return -1;
  *grant = UserBayAccess{};
  if (is_sso_id(id)) {
    bitfillset(&grant->bays);
    grant->interconnects = 0xFF;
    grant->module = 1;
    return 0;
  }
  char key[16];
  std::snprintf(key, sizeof key, "%d", static_cast<int>(id));
  char value[257] = {};
  if (find_tag_in_file("/etc/bayconf", key, value, 256) == 0) return 0;
  uint32_t a = 0, b = 0;
  if (!parse_bay_grant(value, a, b)) return 0;
  for (int i = 0; i < 16; ++i)
    if ((a >> i) & 1) bitaddset(&grant->bays, i);
  for (int i = 0; i < 32; ++i)
    if ((b >> i) & 1) bitaddset(&grant->bays, 16 + i);
  grant->interconnects = static_cast<uint8_t>((a >> 16) & 0xFF);
  grant->module = static_cast<uint8_t>((a >> 24) & 1);
  return 0;
}

int get_current_user_bay_access(UserBayAccess* grant) {
  if (grant == nullptr) return -1;
  *grant = UserBayAccess{};
  uid_t uid = getuid();
  if (uid <= kLastSsoId) return get_bay_access_id(grant, uid);
  // A directory user holds the union of the grants of every group the
  // directory login recorded for it.
  auto text = read_trusted_rtmp();
  if (!text) return 0;
  UserBayAccess total{};
  LineReader lines(*text);
  for (std::string_view line; lines.next(line);) {
    AccountFields fields;
    if (!split_account_line(line, fields) || fields.uid != uid) continue;
    UserBayAccess group;
    if (get_bay_access_id(&group, fields.gid) == 0) add_grant(total, group);
  }
  *grant = total;
  return 0;
}

int access_has_access(UserBayAccess grant, UserBayAccess requirement) {
  BaySet within = requirement.bays;
  bitandset(&within, &grant.bays);
  if (bitcompareset(&within, &requirement.bays) != 0) return 0;
  if ((requirement.interconnects & grant.interconnects) != requirement.interconnects) return 0;
  if ((requirement.module & grant.module) != requirement.module) return 0;
  return 1;
}

int current_user_has_bay_access(UserBayAccess requirement) {
  UserBayAccess grant;
  if (get_current_user_bay_access(&grant) != 0) return 0;
  return access_has_access(grant, requirement);
}

int has_bay_access_id(UserBayAccess requirement, uid_t id) {
  UserBayAccess grant;
  if (get_bay_access_id(&grant, id) != 0) return 0;
  return access_has_access(grant, requirement);
}

int current_user_is_KREL_administrator_on_Active(void) {
  UserBayAccess requirement{};
  requirement.module = 1;
  return authorize_user(requirement, PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE);
}

int isBuiltInAdministrator(void) { return getuid() == 1 ? 0 : kInsufficientPrivileges; }

int authorize_factory(void) { return getuid() == 0 ? 1 : kInsufficientPrivileges; }

const char* privilege_level_name(PrivilegeLevel level) {
  static const char kNames[][14] = {"Administrator", "Operator", "User", "Anonymous"};
  return level < 4 ? kNames[level] : "";
}

}  // extern "C"
