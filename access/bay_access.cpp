// Bay access lists: the grant of every local account and directory group in
// /etc/bayconf ("<id>=<A> <B>"), changed through the settings store and read
// as the caller may see it.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "access/bay_grants.hpp"
#include "access/changes.hpp"
#include "core/codes.hpp"
#include "core/conf_store.hpp"
#include "core/text_copy.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace zor {
namespace {

constexpr int kCannotRevoke = 0xCCD3C;  // "Bay privileges cannot be revoked for Administrators ..."
constexpr const char* kBayconf = "/etc/bayconf";

// The changing operations: an Administrator with module rights, or one who
// hands out or takes away only what lies within the own grant.
int authorize_change(const UserBayAccess& grant) {
  int rc = admin_gate();
  if (rc == 0 || grant.module) return rc;
  return gate(PRIVILEGE_ADMINISTRATOR, grant);
}

void widen(UserBayAccess& grant) {
  bitfillset(&grant.bays);
  grant.interconnects = 0xFF;
}

// Splits "key=value": false when either part is empty.
bool split_line(const char* line, std::string_view& key, std::string_view& value) {
  std::string_view text(line);
  size_t eq = text.find('=');
  if (eq == std::string_view::npos) return false;
  key = text.substr(0, eq);
  value = text.substr(eq + 1);
  return !key.empty() && !value.empty();
}

void write_line(char* out, std::string_view key, uint32_t a, uint32_t b) {
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "=%lu %lu", static_cast<unsigned long>(a),
                static_cast<unsigned long>(b));
  ConfLineWriter(out).put(key).put(numbers);
}

int edit_line(const BayAccessLine& line, conf_change_cb change, conf_add_cb add) {
  ConfUpdate entry{};
  entry.key = line.key;
  entry.change = change;
  entry.add = add;
  entry.value = &line;
  entry.post_commit = commit_user_group_changes;
  return update_conf(kBayconf, '=', 1, &entry);
}

void line_numbers(BayAccessLine& line, const UserBayAccess& grant) {
  line.a = bitgetlegacypartset(&grant.bays) | static_cast<uint32_t>(grant.interconnects) << 16 |
           (static_cast<uint32_t>(grant.module & 1) << 24);
  line.b = bitgetpellumpartset(&grant.bays);
}

// The stored grant of an id as the caller may see it.
void visible_grant(UserBayAccess* out, uid_t id) {
  UserBayAccess own;
  get_current_user_bay_access(&own);
  UserBayAccess stored;
  get_bay_access_id(&stored, id);
  // Root holds every right, as at the authorization gate.
  bool is_root = getuid() == 0 || geteuid() == 0;
  if (!own.module && !is_root) {
    bitandset(&stored.bays, &own.bays);
    stored.interconnects &= own.interconnects;
    stored.module &= own.module;
  }
  *out = stored;
}

struct Target {
  bool group;
  const char* name;
};

int level_of(const Target& t, PrivilegeLevel& level) {
  return t.group ? get_lgroup_privilege_level(t.name, &level)
                 : get_user_privilege_level(t.name, &level);
}

int has_module(const Target& t) {
  return t.group ? lgroup_has_bay_access(module_requirement(), t.name)
                 : user_has_bay_access(module_requirement(), t.name);
}

int change(UserBayAccess grant, const Target& t, bool adding) {
  if (int rc = authorize_change(grant)) return rc;
  if (t.name == nullptr) return t.group ? kNoSuchLdapGroup : kNoSuchUser;
  if (t.group) {
    if (!lgroup_exists(t.name)) return adding ? kNoSuchUser : kNoSuchLdapGroup;
  } else {
    if (!user_exists(t.name)) return kNoSuchUser;
    if (user_is_protected(t.name)) return kInsufficientPrivileges;
  }
  PrivilegeLevel level = PRIVILEGE_ANONYMOUS;
  int level_rc = level_of(t, level);
  if (adding && level_rc != 0 && t.group) return level_rc;
  bool admin = level_rc == 0 && level == PRIVILEGE_ADMINISTRATOR;
  if (adding && admin && grant.module) widen(grant);
  if (!adding && !grant.module && admin && has_module(t) == 1) return kCannotRevoke;
  BayAccessLine line{};
  int rc = t.group ? ldap_fill_data(&line, grant, t.name) : fill_data(&line, grant, t.name);
  if (rc != 0) return rc;
  rc = adding ? edit_line(line, merge_bay_access_line, add_bay_access_userid)
              : edit_line(line, clear_bay_access_line, remove_bay_access_userid);
  if (rc != 0) return rc;
  return t.group ? generate_lgroup_event(t.name, EVENT_LDAPGROUP_PERMISSION)
                 : generate_user_event(t.name, EVENT_USER_PERMISSION);
}

}  // namespace

// Sign, base and width are the writer's own: "-1" or a third number is no
// grant, where a lenient scan would read every bay.
bool parse_bay_grant(std::string_view value, uint32_t& a, uint32_t& b) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  uint32_t n[2] = {};
  int count = 0;
  for (size_t at = 0;;) {
    while (at < value.size() && blank(value[at])) ++at;
    if (at == value.size()) break;
    if (count == 2) return false;
    uint64_t v = 0;
    const size_t start = at;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at)
      if ((v = v * 10 + static_cast<uint64_t>(value[at] - '0')) > 0xFFFFFFFFu) return false;
    if (at == start || (at < value.size() && !blank(value[at]))) return false;
    n[count++] = static_cast<uint32_t>(v);
  }
  if (count == 0) return false;
  a = n[0];
  b = count == 2 ? n[1] : (a & 0xFFFF) | ((a & 0xFFFF) << 16);
  return true;
}

}  // namespace zor

using namespace zor;

extern "C" {

int fill_data(BayAccessLine* line, UserBayAccess grant, const char* name) {
  if (line == nullptr || name == nullptr) return -1;
  struct passwd* entry = file_getpwnam(name);
  if (entry == nullptr) return kNoSuchUser;
  *line = BayAccessLine{};
  std::snprintf(line->key, sizeof line->key, "%d", static_cast<int>(entry->pw_uid));
  line_numbers(*line, grant);
  return 0;
}

int ldap_fill_data(BayAccessLine* line, UserBayAccess grant, const char* name) {
  if (line == nullptr || name == nullptr) return -1;
  std::string copy(name);
  struct passwd entry;
  char buf[LDAP_PW_BUFSIZE];
  if (ldap_getpwnam_r(copy.data(), &entry, buf, sizeof buf) == nullptr) return kNoSuchLdapGroup;
  *line = BayAccessLine{};
  std::snprintf(line->key, sizeof line->key, "%d", static_cast<int>(entry.pw_uid));
  line_numbers(*line, grant);
  return 0;
}

int add_bay_access_userid(char* new_line, const void* value) {
  const auto* line = static_cast<const BayAccessLine*>(value);
  write_line(new_line, line->key, line->a, line->b);
  return 1;
}

int remove_bay_access_userid(char* new_line, const void* value) {
  const auto* line = static_cast<const BayAccessLine*>(value);
  write_line(new_line, line->key, 0, 0);
  return 1;
}

int merge_bay_access_line(const char* old_line, char* new_line, const void* value) {
  const auto* line = static_cast<const BayAccessLine*>(value);
  std::string_view key, stored;
  uint32_t a = 0, b = 0;
  if (!split_line(old_line, key, stored)) return -1;
  // A stored value that grants nothing adds nothing.
  if (!parse_bay_grant(stored, a, b)) a = b = 0;
  write_line(new_line, key, a | line->a, b | line->b);
  return 1;
}

int clear_bay_access_line(const char* old_line, char* new_line, const void* value) {
  const auto* line = static_cast<const BayAccessLine*>(value);
  std::string_view key, stored;
  uint32_t a = 0, b = 0;
  if (!split_line(old_line, key, stored) || !parse_bay_grant(stored, a, b)) {
    ConfLineWriter(new_line).put(old_line);
    return 0;
  }
  write_line(new_line, key, a & ~line->a, b & ~line->b);
  return 1;
}

int add_user_bay_access(UserBayAccess grant, const char* name) {
  return change(grant, {false, name}, true);
}

int remove_user_bay_access(UserBayAccess grant, const char* name) {
  return change(grant, {false, name}, false);
}

int add_lgroup_bay_access(UserBayAccess grant, const char* name) {
  return change(grant, {true, name}, true);
}

int remove_lgroup_bay_access(UserBayAccess grant, const char* name) {
  return change(grant, {true, name}, false);
}

int get_user_bay_access(UserBayAccess* grant, const char* name) {
  if (grant == nullptr) return -1;
  if (!is_me(name) && !current_has_admin_rights()) return kInsufficientPrivileges;
  struct passwd* entry = name ? file_getpwnam(name) : nullptr;
  if (entry == nullptr) return kNoSuchUser;
  visible_grant(grant, entry->pw_uid);
  return 0;
}

int get_lgroup_bay_access(UserBayAccess* grant, const char* name) {
  if (grant == nullptr) return -1;
  if (name == nullptr) return kNoSuchLdapGroup;
  if (!is_my_lgroup(name) && !current_has_admin_rights()) return kInsufficientPrivileges;
  std::string copy(name);
  struct passwd entry;
  char buf[LDAP_PW_BUFSIZE];
  if (ldap_getpwnam_r(copy.data(), &entry, buf, sizeof buf) == nullptr) return kNoSuchLdapGroup;
  visible_grant(grant, entry.pw_uid);
  return 0;
}

}  // extern "C"
