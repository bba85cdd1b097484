// Directory (LDAP) login: the known directory groups of /etc/ldapgroup, and
// their users as the directory login records them in /ramdisk/rtmp.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "access/account_state.hpp"
#include "access/accounts.hpp"
#include "access/changes.hpp"
#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/conf_store.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/process.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "core/text_copy.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr gid_t kFirstDirectoryGroupBound = 5000;
constexpr uint32_t kAllRoles = EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE;
constexpr const char* kLdapGroup = "/etc/ldapgroup";

struct Group {
  std::string name;
  gid_t gid = 0;
  PrivilegeLevel level = PRIVILEGE_ANONYMOUS;
  std::string description;
};

// The group of that name, any letter case.
std::optional<Group> find_group(const char* name) {
  if (name == nullptr) return std::nullopt;
  std::string copy(name);
  struct passwd entry;
  char buf[LDAP_PW_BUFSIZE];
  if (ldap_getpwnam_r(copy.data(), &entry, buf, sizeof buf) == nullptr) return std::nullopt;
  return Group{entry.pw_name, entry.pw_uid, entry.pw_gid, entry.pw_gecos};
}

LgroupInfo info_of(const Group& g) {
  LgroupInfo info{};
  copy_text(info.description, sizeof info.description, g.description);
  copy_text(info.name, sizeof info.name, g.name);
  info.level = g.level;
  return info;
}

int group_level_at_most(const char* name, PrivilegeLevel most) {
  PrivilegeLevel level;
  if (int rc = get_lgroup_privilege_level(name, &level)) return rc;
  return level <= most ? 1 : 0;
}

std::optional<std::string> read_groups_file() {
  Fd fd(open(host_path(kLdapGroup).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0 || !lock_fd(fd.get(), LOCK_SH)) return std::nullopt;
  std::string text;
  if (!read_all(fd.get(), text)) return std::nullopt;
  return text;
}

constexpr int kGroupExists = 0xCCC7A;
constexpr int kTooManyGroups = 0xCCC7B;
constexpr int kNoGroups = 0xCCD55;
constexpr gid_t kFirstGid = 5001;
constexpr int kGidCount = 30;

int drop_group(const Group& group, const std::string& user, bool commit) {
  ConfUpdate entry{};
  entry.key = group.name.c_str();
  entry.post_commit = commit ? commit_user_group_changes : nullptr;
  taglog(&entry, 5, "LDAP group \"%s\" was deleted by user %s.", group.name.c_str(),
         user.c_str());
  return update_conf(kLdapGroup, ':', 1, &entry);
}

int edit_group_field(const Group& group, int field, const std::string& text,
                     const std::string& audit) {
  PasswdFieldChange change{field, text.c_str()};
  ConfUpdate entry{};
  entry.key = group.name.c_str();
  entry.change = change_pw_fld;
  entry.value = &change;
  entry.post_commit = commit_user_group_changes;
  taglog(&entry, 5, "%s", audit.c_str());
  return update_conf(kLdapGroup, ':', 1, &entry);
}

std::vector<Group> all_groups() {
  std::vector<Group> out;
  auto text = read_groups_file();
  if (!text) return out;
  LineReader lines(*text);
  for (std::string_view line; lines.next(line);) {
    AccountFields f;
    if (split_account_line(line, f))
      out.push_back(Group{std::string(f.name), f.uid, f.gid, std::string(f.details)});
  }
  return out;
}

int delete_group(const Group& group, const std::string& user, bool commit) {
  int rc = drop_group(group, user, commit);
  remote_kill_lgroup(group.gid);
  eradicate_lgroup(group.gid);
  int nvram = commit ? get_nvram("-g") : 0;
  if (rc == 0 && nvram == 0)
    return generate_name_event(EVENT_LDAPGROUP_DELETED, group.name.c_str());
  return first_failure(rc, nvram);
}

// Each pair of a directory user and one of its groups that the directory
// login recorded.
void for_each_recorded_group(const std::function<void(uid_t uid, gid_t gid)>& fn) {
  // Only root's own record counts: users can create names under /ramdisk.
  Fd fd(open_shared(host_path(shared_path(Shared::directory_record)), O_RDONLY, 0, SharedOwner::root_alone));
  if (fd.get() < 0 || !lock_fd(fd.get(), LOCK_SH)) return;
  std::string text;
  if (!read_all(fd.get(), text)) return;
  LineReader lines(text);
  for (std::string_view line; lines.next(line);) {
    AccountFields f;
    if (split_account_line(line, f)) fn(f.uid, f.gid);
  }
}

// The uids of the directory users recorded with a group in the range.
std::vector<uid_t> users_in_groups(gid_t low, gid_t high) {
  std::vector<uid_t> out;
  for_each_recorded_group([&](uid_t uid, gid_t gid) {
    if (gid >= low && (high < low || gid <= high)) out.push_back(uid);
  });
  return out;
}

}  // namespace

std::optional<uint32_t> directory_user_level(uid_t uid) {
  std::vector<gid_t> gids;
  for_each_recorded_group([&](uid_t user, gid_t gid) {
    if (user == uid) gids.push_back(gid);
  });
  std::optional<uint32_t> lowest;
  for (gid_t gid : gids) {
    struct passwd group;
    char buf[LDAP_PW_BUFSIZE];
    if (ldap_getpwuid_r(gid, &group, buf, sizeof buf) == nullptr) return std::nullopt;
    if (!lowest || group.pw_gid < *lowest) lowest = group.pw_gid;
  }
  return lowest;
}

}  // namespace zor

using namespace zor;

extern "C" {

int eradicate_lgroup_range(gid_t low, gid_t high) {
  if (low < kFirstDirectoryGroupBound) return -1;
  // A removal that could not be made is reported: the sessions go on.
  int failed = 0;
  for (uid_t uid : users_in_groups(low, high)) {
    failed = first_failure(failed, em_session_remove_uid(uid));
    kill_others_by_uid_range(uid, uid);
  }
  return failed;
}

int eradicate_lgroup(gid_t gid) { return eradicate_lgroup_range(gid, gid); }

int get_lgroup_privilege_level(const char* name, PrivilegeLevel* level) {
  if (level == nullptr) return -1;
  auto group = find_group(name);
  if (!group) return kNoSuchLdapGroup;
  *level = group->level;
  return 0;
}

int lgroup_has_admin_rights(const char* name) {
  return group_level_at_most(name, PRIVILEGE_ADMINISTRATOR);
}
int lgroup_has_operator_rights(const char* name) {
  return group_level_at_most(name, PRIVILEGE_OPERATOR);
}
int lgroup_has_user_rights(const char* name) { return group_level_at_most(name, PRIVILEGE_USER); }

int lgroup_has_bay_access(UserBayAccess requirement, const char* name) {
  auto group = find_group(name);
  if (!group) return kNoSuchLdapGroup;
  return has_bay_access_id(requirement, group->gid);
}

int get_lgroup_info(char* name, LgroupInfo* info) {
  if (int rc = gate(PRIVILEGE_USER, module_requirement(), kAllRoles)) return rc;
  if (name == nullptr || info == nullptr) return -1;
  auto group = find_group(name);
  if (!group) return kNoSuchLdapGroup;
  // The caller's buffer gets the stored spelling (the same length).
  std::memcpy(name, group->name.data(), group->name.size());
  *info = info_of(*group);
  return 0;
}

int get_lgroups(LgroupList* list) {
  if (int rc = gate(PRIVILEGE_USER, module_requirement(), kAllRoles)) return rc;
  if (list == nullptr) return -1;
  auto text = read_groups_file();
  if (!text) {
    std::fprintf(stderr, "Opening ldap group file\n");
    return -1;
  }
  std::memset(list, 0, sizeof *list);
  LineReader lines(*text);
  for (std::string_view line; lines.next(line) && list->count < MAX_EM_LGROUPS;) {
    AccountFields f;
    if (!split_account_line(line, f)) continue;
    list->groups[list->count++] =
        info_of(Group{std::string(f.name), f.uid, f.gid, std::string(f.details)});
  }
  sort_lgroups(list);
  return 0;
}

int lgroup_exists_with_auth(const char* name) {
  int rc = authorize_user(UserBayAccess{}, PRIVILEGE_USER, EM_ROLE_ACTIVE);
  if (rc != 1) return -rc;
  return lgroup_exists(name);
}

int count_lgroups(void) {
  auto text = read_groups_file();
  if (!text) return 0;
  int count = 0;
  LineReader lines(*text);
  for (std::string_view line; lines.next(line);) ++count;
  return count;
}

int count_lgroups_with_auth(void) {
  int rc = authorize_user(UserBayAccess{}, PRIVILEGE_USER, EM_ROLE_ACTIVE);
  if (rc != 1) return -rc;
  return count_lgroups();
}

int max_em_lgroups(void) { return MAX_EM_LGROUPS; }

void sort_lgroups(LgroupList* list) {
  if (list == nullptr) return;
  uint32_t n = std::min<uint32_t>(list->count, MAX_EM_LGROUPS);
  std::stable_sort(list->groups, list->groups + n, [](const LgroupInfo& a, const LgroupInfo& b) {
    return strcasecmp(a.name, b.name) < 0;
  });
}

int is_my_lgroup(const char* name) {
  auto group = find_group(name);
  if (!group) return 0;
  uid_t me = getuid();
  for (uid_t uid : users_in_groups(group->gid, group->gid))
    if (uid == me) return 1;
  return 0;
}

int generate_lgroup_event(const char* name, int code) {
  auto group = find_group(name);
  if (!group) return kNoSuchLdapGroup;
  if (code == EVENT_LDAPGROUP_DELETED)
    return generate_name_event(code, name);
  LgroupInfo info = info_of(*group);
  return generate_event(code, 0, &info, sizeof info);
}

int format_lgroup_passwd_line(char* line, const void* value) {
  const char* name = static_cast<const char*>(value);
  if (line == nullptr || name == nullptr) return 0;
  uid_t gid = find_avail_uid(kLdapGroup, kFirstGid, kGidCount);
  if (gid >= kFirstGid + kGidCount) return 0;
  char text[CONF_LINE_SIZE];
  std::snprintf(text, sizeof text, "%s:%s:%d:%d:%s:%s:%s", name, "x", static_cast<int>(gid),
                PRIVILEGE_USER, "", "/", "/usr/bin/cli");
  ConfLineWriter(line).put(text);
  return 1;
}

int add_lgroup(const char* name) {
  if (int rc = admin_gate()) return rc;
  std::string user = acting_user();
  if (count_lgroups() >= MAX_EM_LGROUPS) return kTooManyGroups;
  if (int rc = is_lgroup_name(name)) return rc;
  if (lgroup_exists(name)) return kGroupExists;
  NewLine group{format_lgroup_passwd_line, name};
  ConfUpdate entry{};
  entry.key = name;
  entry.change = keep_existing_line;
  entry.add = add_if_missing;
  entry.value = &group;
  entry.post_commit = commit_user_group_changes;
  taglog(&entry, 5, "LDAP group \"%s\" was added by user %s.", name, user.c_str());
  int rc = update_conf(kLdapGroup, ':', 1, &entry);
  if (rc != 0) return rc;
  // Nothing was written: the name exists, or no gid was free.
  if (!entry.changed) return group.seen ? kGroupExists : kTooManyGroups;
  int nvram = get_nvram("-g");
  remove_lgroup_bay_access(every_right(), name);
  if (nvram == 0) generate_lgroup_event(name, EVENT_LDAPGROUP_ADDED);
  return nvram;
}

int delete_lgroup(const char* name) {
  if (int rc = admin_gate()) return rc;
  if (name == nullptr) return kNoSuchLdapGroup;
  std::string user = acting_user();
  if (std::strcmp(name, "ALL") == 0) {
    // Exactly the groups listed when the deletion starts.
    std::vector<Group> groups = all_groups();
    if (groups.empty()) return kNoGroups;
    int last = 0;
    for (const auto& group : groups) last = delete_group(group, user, false);
    commit_user_group_changes();
    get_nvram("-g");
    return last;
  }
  auto group = find_group(name);
  if (!group) return kNoSuchLdapGroup;
  return delete_group(*group, user, true);
}

int assign_lgroup_privilege_level(const char* name, PrivilegeLevel level) {
  if (int rc = admin_gate()) return rc;
  std::string user = acting_user();
  if (level > PRIVILEGE_ANONYMOUS) return kInvalidPrivilegeLevel;
  auto group = find_group(name);
  if (!group) return kNoSuchLdapGroup;
  PrivilegeLevel current = group->level;
  if (current == level) return 0;
  if (level == PRIVILEGE_ADMINISTRATOR && lgroup_has_bay_access(module_requirement(), name) == 1)
    add_lgroup_bay_access(every_right(), name);
  char audit[512];
  std::snprintf(audit, sizeof audit, "LDAP group %s privilege level was changed from %s to %s by user %s.",
                group->name.c_str(), privilege_level_name(current), privilege_level_name(level),
                user.c_str());
  int rc = edit_group_field(*group, 4, std::to_string(level), audit);
  remote_kill_lgroup(group->gid);
  eradicate_lgroup(group->gid);
  int nvram = get_nvram("-g");
  if (rc == 0 && nvram == 0) generate_lgroup_event(name, EVENT_LDAPGROUP_ADMIN_RIGHTS_CHANGED);
  return first_failure(rc, nvram);
}

int set_lgroup_desc(const char* name, const char* description) {
  if (int rc = admin_gate(kAllRoles)) return rc;
  std::string user = acting_user();
  auto group = find_group(name);
  if (!group) return kNoSuchLdapGroup;
  if (description == nullptr) return -1;
  if (int rc = is_lgroup_desc(description)) return rc;
  char audit[512];
  std::snprintf(audit, sizeof audit, "LDAP group %s's description changed to %s by user %s.",
                group->name.c_str(), description, user.c_str());
  int rc = edit_group_field(*group, 5, description, audit);
  if (rc == 0) generate_lgroup_event(name, EVENT_LDAPGROUP_INFO_CHANGED);
  return rc;
}

void print_ldap_group(const LgroupInfo* info) {
  if (info == nullptr) return;
  std::printf("match = %s\n", info->name);
  std::printf("desc = %s\n", info->description);
  std::printf("user_id = %d\n", 0);
  std::printf("priv_level = %d\n", static_cast<int>(info->level));
}

}  // extern "C"
