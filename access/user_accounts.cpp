// The module's own user accounts in /etc/passwd: adding, deleting, enabling,
// disabling and changing them, listing them, and the two password-policy
// settings. Every change goes through the settings store's locked rewrite,
// is audited in the acting user's name and announced with an event.
#include <crypt.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/accounts.hpp"
#include "access/changes.hpp"
#include "core/fd.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/process.hpp"
#include "core/codes.hpp"
#include "core/conf_store.hpp"
#include "core/text_copy.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr int kUserExists = 0xCCC01;
constexpr int kAlreadyEnabled = 0xCCC0A;
constexpr int kAlreadyDisabled = 0xCCC0B;
constexpr int kNotYourself = 0xCCCB6;
constexpr int kBadLength = 0xCCD16;
constexpr int kNoLdapPasswords = 0xCCD9B;
constexpr int kFipsStrict = 0xCCDA0;

constexpr const char* kPasswd = "/etc/passwd";
constexpr uid_t kFirstUid = 500;
constexpr int kUidCount = 30;
constexpr size_t kDetailsMax = 43;
constexpr size_t kFieldMax = 20;
constexpr size_t kHashKept = 198;
constexpr uid_t kLastLocalUid = 3999;

struct Account {
  std::string line;
  AccountFields fields;  // views into line
};

std::optional<Account> find_account(const char* name) {
  if (name == nullptr || *name == '\0') return std::nullopt;
  std::string_view want(name);
  auto line = find_account_line(kPasswd, [want](const AccountFields& f) { return f.name == want; });
  if (!line) return std::nullopt;
  Account a;
  a.line = std::move(*line);
  if (!split_account_line(a.line, a.fields)) return std::nullopt;
  return a;
}

// Accounts that exist for the operations here: not hidden, in the file.
std::optional<Account> visible_account(const char* name) {
  if (name == nullptr || user_is_hidden(name)) return std::nullopt;
  return find_account(name);
}

bool is_service_name(const char* name) { return user_is_qnm(name) || user_is_zgm(name); }

std::vector<Account> all_accounts() {
  std::vector<Account> out;
  int fd = open(host_path(kPasswd).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  Fd owner(fd);
  if (!lock_fd(fd, LOCK_SH)) return out;
  std::string text;
  if (!read_all(fd, text)) return out;
  LineReader lines(text);
  for (std::string_view line; lines.next(line);) {
    Account a;
    a.line = std::string(line);
    if (split_account_line(a.line, a.fields)) out.push_back(std::move(a));
  }
  // The views point into each line's own string, which moved with it.
  for (auto& a : out) split_account_line(a.line, a.fields);
  return out;
}

UserInfo info_of(const AccountFields& f) {
  UserInfo info{};
  copy_text(info.name, sizeof info.name, f.name.substr(0, 40));
  std::string_view details = f.details.substr(0, kDetailsMax + 1);
  size_t first = details.find(',');
  if (first != std::string_view::npos) {
    std::string_view rest = details.substr(first + 1);
    size_t second = rest.find(',');
    copy_text(info.fullName, sizeof info.fullName, rest.substr(0, second));
    if (second != std::string_view::npos)
      copy_text(info.contact, sizeof info.contact, rest.substr(second + 1, kFieldMax));
  }
  info.enabled = f.password.empty() || f.password[0] != '!' ? 1 : 0;
  info.level = f.gid;
  return info;
}

// Replaces one field of the account's line: the store's result, and
// whether the line really changed.
int edit_field(const char* name, int field, const std::string& text, const std::string* audit,
               int priority, bool* changed = nullptr, conf_post_commit_cb commit =
                                                          commit_user_group_changes) {
  PasswdFieldChange change{field, text.c_str()};
  ConfUpdate entry{};
  entry.key = name;
  entry.change = change_pw_fld;
  entry.value = &change;
  entry.post_commit = commit;
  if (audit != nullptr) taglog(&entry, priority, "%s", audit->c_str());
  int rc = update_conf(kPasswd, ':', 1, &entry);
  if (changed != nullptr) *changed = rc == 0 && entry.changed;
  return rc;
}

void end_sessions_and_processes(uid_t uid) {
  remote_kill_user(uid);
  em_session_remove_uid(uid);
  // Never the calling process: it still owes its caller the answer.
  kill_others_by_uid_range(uid, uid);
}

// Hash with a fresh MD5-crypt salt; empty on failure.
std::string md5_hash(const char* password) {
  char salt[16] = {};
  if (em_openssl_make_salt(salt, sizeof salt) != 0) return {};
  auto data = std::make_unique<crypt_data>();
  const char* hash = crypt_r(password, salt, data.get());
  std::string out = hash != nullptr && std::strncmp(hash, "$1$", 3) == 0 ? hash : "";
  em_safe_memset(data.get(), 0, sizeof *data);
  em_safe_memset(salt, 0, sizeof salt);
  return out;
}

// The hash field of a new password, keeping a disabled account's "!".
struct NewHash {
  std::string hash;
};

int replace_hash_keeping_mark(const char* old_line, char* new_line, const void* value) {
  const auto* h = static_cast<const NewHash*>(value);
  AccountFields f;
  if (!split_account_line(old_line, f)) {
    ConfLineWriter(new_line).put(old_line);
    return 0;
  }
  bool disabled = !f.password.empty() && f.password[0] == '!';
  std::string text = (disabled ? "!" : "") + h->hash;
  PasswdFieldChange change{2, text.c_str()};
  int rc = change_pw_fld(old_line, new_line, &change);
  em_safe_memset(text.data(), 0, text.size());
  return rc;
}

int store_policy(const char* key, const std::string& value) {
  ConfUpdate entry{};
  entry.key = key;
  entry.change = do_change_string;
  entry.value = value.c_str();
  entry.post_commit = commit_enc_changes;
  int rc = update_conf("/etc/wrexconf", '=', 1, &entry);
  PasswordSettings settings{};
  get_strict_passwords_enabled_no_auth(&settings.strictEnabled);
  get_min_password_length_no_auth(&settings.minLength);
  generate_event(EVENT_PW_SETTINGS_CHANGED, 0, &settings, sizeof settings);
  return rc;
}

// Details field with one of its two texts replaced (1 full name, 2
// contact), at most 43 characters.
std::string new_details(std::string_view old, int which, std::string_view value) {
  std::string_view prefix = old, full, contact;
  size_t first = old.find(',');
  if (first != std::string_view::npos) {
    prefix = old.substr(0, first);
    std::string_view rest = old.substr(first + 1);
    size_t second = rest.find(',');
    full = rest.substr(0, second);
    if (second != std::string_view::npos) contact = rest.substr(second + 1);
  }
  std::string out(prefix);
  out += ',';
  out += which == 1 ? value.substr(0, kFieldMax) : full;
  out += ',';
  out += which == 2 ? value.substr(0, kFieldMax) : contact;
  if (out.size() > kDetailsMax) out.resize(kDetailsMax);
  return out;
}

int set_detail(const char* name, const char* value, int which) {
  if (name == nullptr || value == nullptr) return -1;
  int rc = is_me(name) ? gate(PRIVILEGE_USER, UserBayAccess{}) : admin_gate();
  if (rc != 0) return rc;
  std::string user = acting_user();
  UserInfo info;
  if (int r = get_user_info(name, &info)) return r;
  if (std::strcmp(which == 1 ? info.fullName : info.contact, value) == 0) return 0;
  auto account = visible_account(name);
  if (!account) return kNoSuchUser;
  if (int r = which == 1 ? is_full_name(value, kFieldMax) : is_contact_info(value)) return r;
  const char* what = which == 1 ? "full name" : "contact";
  char audit[256];
  if (*value != '\0')
    std::snprintf(audit, sizeof audit, "User %s's %s was set to %s by user %s.", name, what, value,
                  user.c_str());
  else
    std::snprintf(audit, sizeof audit, "User %s's %s was %s by user %s.", name, what,
                  which == 1 ? "removed" : "set removed", user.c_str());
  std::string line = audit;
  rc = edit_field(name, 5, new_details(account->fields.details, which, value), &line, 5);
  if (rc == 0) generate_user_event(name, EVENT_USER_INFO_CHANGED);
  return rc;
}

int set_enabled(const char* name, bool enable) {
  if (int rc = admin_gate()) return rc;
  std::string user = acting_user();
  if (name == nullptr) return kNoSuchUser;
  if (user_is_protected(name)) return kInsufficientPrivileges;
  auto account = visible_account(name);
  if (!account) return kNoSuchUser;
  if (!enable && is_me(name)) return kNotYourself;
  std::string_view hash = account->fields.password;
  bool disabled = !hash.empty() && hash[0] == '!';
  uid_t uid = account->fields.uid;
  int rc = 0;
  if (enable == !disabled) {
    rc = enable ? kAlreadyEnabled : kAlreadyDisabled;
  } else {
    std::string text = enable ? std::string(hash.substr(1))
                              : "!" + std::string(hash.substr(0, kHashKept));
    char audit[256];
    std::snprintf(audit, sizeof audit,
                  enable ? "User %s was enabled by user %s."
                         : "User %s was disabled by user %s. All web and CLI sessions (if any) "
                           "were ended.",
                  name, user.c_str());
    std::string line = audit;
    rc = edit_field(name, 2, text, &line, 5);
  }
  if (!enable) end_sessions_and_processes(uid);
  if (rc == 0) generate_user_event(name, enable ? EVENT_USER_ENABLED : EVENT_USER_DISABLED);
  return rc;
}

int level_at_most(const char* name, PrivilegeLevel most) {
  PrivilegeLevel level;
  if (int rc = get_user_privilege_level(name, &level)) return rc;
  return level <= most ? 1 : 0;
}

int delete_one(const Account& account, const std::string& user, bool commit, bool& edited) {
  std::string name(account.fields.name);
  delete_user_certificate(name.c_str(), 0);
  ConfUpdate entry{};
  entry.key = name.c_str();
  entry.post_commit = commit ? commit_user_group_changes : nullptr;
  taglog(&entry, 5, "User %s was deleted by user %s.", name.c_str(), user.c_str());
  int rc = update_conf(kPasswd, ':', 1, &entry);
  edited = rc == 0 && entry.changed;
  return rc;
}

int delete_all(const char* keep, const std::string& user) {
  remote_kill_users(kFirstUid, kLastLocalUid);
  int last = 0;
  for (const auto& account : all_accounts()) {
    std::string name(account.fields.name);
    uid_t uid = account.fields.uid;
    // Only the accounts this module's users made: never the system's own.
    if (uid < kFirstUid || uid > kLastLocalUid) continue;
    if (user_is_protected(name.c_str()) || user_is_hidden(name.c_str())) continue;
    if ((keep != nullptr && name == keep) || is_me(name.c_str())) continue;
    bool edited = false;
    last = delete_one(account, user, false, edited);
    em_session_remove_uid(uid);
    kill_others_by_uid_range(uid, uid);
    if (last == 0 && edited) last = generate_name_event(EVENT_USER_DELETED, name.c_str());
  }
  commit_user_group_changes();
  get_nvram("-g");
  return last;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int fill_user_info(const struct passwd* entry, UserInfo* info) {
  if (entry == nullptr || info == nullptr || entry->pw_name == nullptr) return -1;
  AccountFields f;
  f.name = entry->pw_name;
  f.password = entry->pw_passwd ? entry->pw_passwd : "";
  f.details = entry->pw_gecos ? entry->pw_gecos : "";
  f.uid = entry->pw_uid;
  f.gid = entry->pw_gid;
  *info = info_of(f);
  return 0;
}

int create_passwd_entry(const char* name, const char* password, uid_t uid, PasswdEntry* entry) {
  if (name == nullptr || entry == nullptr) return -1;
  PasswdEntry e{};
  copy_text(e.name, sizeof e.name, name);
  if (password != nullptr && *password != '\0') {
    std::string hash = md5_hash(password);
    if (hash.empty()) return -1;
    copy_text(e.hash, sizeof e.hash, hash);
    em_safe_memset(hash.data(), 0, hash.size());
  } else {
    copy_text(e.hash, sizeof e.hash, "x");
  }
  e.uid = uid;
  e.level = PRIVILEGE_USER;
  copy_text(e.details, sizeof e.details, "A,,");
  copy_text(e.home, sizeof e.home, "/");
  copy_text(e.shell, sizeof e.shell, "/usr/bin/cli");
  *entry = e;
  em_safe_memset(&e, 0, sizeof e);
  return 0;
}

uid_t find_avail_uid(const char* path, uid_t start, int count) {
  if (count <= 0) return start;
  std::vector<bool> taken(static_cast<size_t>(count), false);
  // Read without a lock: the add step that asks runs under the store's
  // exclusive lock of this very file.
  std::string text;
  if (path != nullptr) read_host_file(host_path(path), text);
  LineReader lines(text);
  for (std::string_view line; lines.next(line);) {
    AccountFields f;
    if (split_account_line(line, f) && f.uid >= start && f.uid < start + static_cast<uid_t>(count))
      taken[f.uid - start] = true;
  }
  for (int i = 0; i < count; ++i)
    if (!taken[static_cast<size_t>(i)]) return start + static_cast<uid_t>(i);
  return start + static_cast<uid_t>(count);
}

int format_user_passwd_line(char* line, const void* value) {
  if (line == nullptr || value == nullptr) return 0;
  const auto* e = static_cast<const PasswdEntry*>(value);
  uid_t uid = find_avail_uid(kPasswd, kFirstUid, kUidCount);
  if (uid >= kFirstUid + kUidCount) return 0;
  char text[CONF_LINE_SIZE];
  std::snprintf(text, sizeof text, "%s:%s:%d:%d:%s:%s:%s", e->name, e->hash, static_cast<int>(uid),
                static_cast<int>(e->level), e->details, e->home, e->shell);
  ConfLineWriter(line).put(text);
  em_safe_memset(text, 0, sizeof text);
  return 1;
}

int change_pw_fld(const char* old_line, char* new_line, const void* value) {
  ConfLineWriter out(new_line);
  if (old_line == nullptr) return 0;
  const auto* change = static_cast<const PasswdFieldChange*>(value);
  // A ':' in the text would move every later field of the line.
  if (change == nullptr || change->text == nullptr || change->field < 1 ||
      std::strchr(change->text, ':') != nullptr) {
    out.put(old_line);
    return 0;
  }
  std::string_view rest(old_line);
  for (int field = 1;; ++field) {
    size_t colon = rest.find(':');
    std::string_view part = rest.substr(0, colon);
    if (field > 1) out.put(':');
    out.put(field == change->field ? std::string_view(change->text) : part);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return 1;
}

int generate_user_event(const char* name, int code) {
  auto account = visible_account(name);
  if (!account) return kNoSuchUser;
  if (code == EVENT_USER_DELETED)
    return generate_name_event(code, name);
  UserInfo info = info_of(account->fields);
  return generate_event(code, 0, &info, sizeof info);
}

void sort_users(UserList* list) {
  if (list == nullptr) return;
  uint32_t n = std::min<uint32_t>(list->count, MAX_EM_USERS);
  std::stable_sort(list->users, list->users + n, [](const UserInfo& a, const UserInfo& b) {
    return strcasecmp(a.name, b.name) < 0;
  });
}

int count_users(void) {
  int count = 0;
  for (const auto& a : all_accounts()) {
    uid_t uid = a.fields.uid;
    if (uid == 1 || (uid >= kFirstUid && uid <= kFirstUid + kUidCount)) ++count;
  }
  return count;
}

int count_users_with_auth(void) {
  if (int rc = gate(PRIVILEGE_USER, UserBayAccess{})) return -rc;
  return count_users();
}

int max_em_users(void) { return MAX_EM_USERS; }

int user_exists_with_auth(const char* name) {
  if (int rc = gate(PRIVILEGE_USER, UserBayAccess{})) return -rc;
  return user_exists(name);
}

int add_user_name_chk(const char* name) {
  if (int rc = admin_gate()) return rc;
  if (count_users() >= MAX_EM_USERS) return kTooManyUsers;
  if (int rc = is_user_name(name)) return rc;
  if (user_exists(name)) return kUserExists;
  return 0;
}

int add_user_ex2(const char* name, const char* password) {
  if (int rc = admin_gate()) return rc;
  std::string user = acting_user();
  // The name becomes the first field of a password-file line.
  if (int rc = is_user_name(name)) return rc;
  if (password != nullptr && *password != '\0')
    if (int rc = is_password(password)) return rc;
  PasswdEntry fields;
  if (create_passwd_entry(name, password, 0, &fields) != 0) return -1;
  NewLine account{format_user_passwd_line, &fields};
  ConfUpdate entry{};
  entry.key = name;
  entry.change = keep_existing_line;
  entry.add = add_if_missing;
  entry.value = &account;
  entry.post_commit = commit_user_group_changes;
  taglog(&entry, 5, "User %s was added by user %s.", name, user.c_str());
  int rc = update_conf(kPasswd, ':', 1, &entry);
  em_safe_memset(&fields, 0, sizeof fields);
  if (rc != 0) return rc;
  // Nothing was written: the name exists, or no uid was free.
  if (!entry.changed) return account.seen ? kUserExists : kTooManyUsers;
  int nvram = get_nvram("-g");
  remove_user_bay_access(every_right(), name);
  if (nvram == 0) generate_user_event(name, EVENT_USER_ADDED);
  return nvram;
}

int add_user(const char* name, const char* password) {
  if (int rc = add_user_name_chk(name)) return rc;
  return add_user_ex2(name, password);
}

int delete_user(const char* name) {
  if (int rc = admin_gate()) return rc;
  if (name == nullptr) return kNoSuchUser;
  std::string user = acting_user();
  if (std::strcmp(name, "ALL") == 0) return delete_all(nullptr, user);
  if (name[0] == '!') return delete_all(name + 1, user);
  if (user_is_protected(name)) return kInsufficientPrivileges;
  if (!user_exists(name)) return kNoSuchUser;
  if (is_me(name)) return kNotYourself;
  auto account = find_account(name);
  if (!account) return 0;
  bool edited = false;
  int rc = delete_one(*account, user, true, edited);
  int nvram = get_nvram("-g");
  end_sessions_and_processes(account->fields.uid);
  if (rc == 0 && nvram == 0)
    return generate_name_event(EVENT_USER_DELETED, name);
  return first_failure(rc, nvram);
}

int assign_user_privilege_level(const char* name, PrivilegeLevel level) {
  if (int rc = admin_gate()) return rc;
  std::string user = acting_user();
  if (level > PRIVILEGE_ANONYMOUS) return kInvalidPrivilegeLevel;
  if (name == nullptr) return kNoSuchUser;
  if (user_is_protected(name)) return kInsufficientPrivileges;
  auto account = visible_account(name);
  if (!account) return kNoSuchUser;
  PrivilegeLevel current;
  if (int rc = get_user_privilege_level(name, &current)) return rc;
  if (current == level) return 0;
  if (level == PRIVILEGE_ADMINISTRATOR && user_has_bay_access(module_requirement(), name) == 1)
    add_user_bay_access(every_right(), name);
  char audit[256];
  std::snprintf(audit, sizeof audit,
                "User %s privilege level was changed from %s to %s by user %s. All web and CLI "
                "sessions (if any) were ended.",
                name, privilege_level_name(current), privilege_level_name(level), user.c_str());
  int cert = set_user_fingerprint_file_ownership(name, level);
  if (cert != 0 && cert != kCertNotMapped) return cert;
  std::string line = audit;
  int rc = edit_field(name, 4, std::to_string(level), &line, 5);
  int nvram = get_nvram("-g");
  uid_t uid = account->fields.uid;
  remote_kill_user(uid);
  if (rc == 0 && nvram == 0) generate_user_event(name, EVENT_ADMIN_RIGHTS_CHANGED);
  em_session_remove_uid(uid);
  kill_others_by_uid_range(uid, uid);
  return first_failure(rc, nvram);
}

int enable_user(const char* name) { return set_enabled(name, true); }

int disable_user(const char* name) { return set_enabled(name, false); }

int set_user_fullname(const char* name, const char* full_name) {
  return set_detail(name, full_name, 1);
}

int set_user_contact(const char* name, const char* contact) { return set_detail(name, contact, 2); }

int set_user_password(const char* name, const char* password) {
  if (name == nullptr || password == nullptr) return -1;
  bool own = is_me(name);
  if (own) {
    if (int rc = gate(PRIVILEGE_USER, UserBayAccess{})) return rc;
    uint32_t kind = USER_KIND_LOCAL;
    char caller[64];
    get_username_ex(0, static_cast<uid_t>(-1), caller, sizeof caller, nullptr, 0, &kind);
    if (kind == USER_KIND_DIRECTORY || kind == USER_KIND_SSO) return kNoLdapPasswords;
  } else if (int rc = admin_gate()) {
    return rc;
  }
  if (user_is_hidden(name) || is_service_name(name) || std::strcmp(name, "qnmuser") == 0)
    return kNoSuchUser;
  auto account = find_account(name);
  if (!account) return kNoSuchUser;
  bool disabled = !account->fields.password.empty() && account->fields.password[0] == '!';
  if (own && disabled) return kAlreadyDisabled;
  if (int rc = is_password(password)) return rc;
  NewHash hash{md5_hash(password)};
  if (hash.hash.empty()) return -1;
  // One edit: a disabled account's mark stays on the new hash.
  ConfUpdate entry{};
  entry.key = name;
  entry.change = replace_hash_keeping_mark;
  entry.value = &hash;
  entry.post_commit = commit_user_group_changes;
  int rc = update_conf(kPasswd, ':', 1, &entry);
  em_safe_memset(hash.hash.data(), 0, hash.hash.size());
  if (rc == 0 && !entry.changed) rc = -1;
  if (rc == 0) generate_user_event(name, EVENT_USER_INFO_CHANGED);
  return rc;
}

int get_user_info(const char* name, UserInfo* info) {
  if (info == nullptr) return -1;
  if (name == nullptr || *name == '\0' || user_is_hidden(name) ||
      std::strcmp(name, "qnmuser_") == 0 || user_is_zgm(name))
    return kNoSuchUser;
  if (!is_me(name) && !current_has_admin_rights()) return kInsufficientPrivileges;
  auto account = find_account(name);
  if (!account) return kNoSuchUser;
  *info = info_of(account->fields);
  return 0;
}

int get_users(UserList* list) {
  if (int rc = gate(PRIVILEGE_USER, UserBayAccess{})) return rc;
  if (list == nullptr) return -1;
  bool all = current_has_admin_rights() != 0;
  uid_t uid = getuid();
  if (!all && uid > kLastLocalUid) return kInsufficientPrivileges;
  std::memset(list, 0, sizeof *list);
  for (const auto& account : all_accounts()) {
    if (list->count >= MAX_EM_USERS) break;
    std::string name(account.fields.name);
    if (user_is_hidden(name.c_str()) || is_service_name(name.c_str())) continue;
    if (!all && account.fields.uid != geteuid()) continue;
    list->users[list->count++] = info_of(account.fields);
  }
  sort_users(list);
  return 0;
}

int get_user_privilege_level(const char* name, PrivilegeLevel* level) {
  if (level == nullptr) return -1;
  auto account = visible_account(name);
  if (!account) return kNoSuchUser;
  *level = account->fields.gid;
  return 0;
}

int user_has_admin_rights(const char* name) { return level_at_most(name, PRIVILEGE_ADMINISTRATOR); }
int user_has_operator_rights(const char* name) { return level_at_most(name, PRIVILEGE_OPERATOR); }
int user_has_user_rights(const char* name) { return level_at_most(name, PRIVILEGE_USER); }

int user_has_bay_access(UserBayAccess requirement, const char* name) {
  auto account = visible_account(name);
  if (!account) return kNoSuchUser;
  return has_bay_access_id(requirement, account->fields.uid);
}

int set_strict_passwords_enabled(uint32_t enabled) {
  if (int rc = admin_gate()) return rc;
  uint32_t mode = 0;
  get_encryption_mode_no_auth(&mode);
  if (!enabled && (mode == 1 || mode == 2)) return kFipsStrict;
  uint32_t current = 0;
  get_strict_passwords_enabled_no_auth(&current);
  if ((current != 0) == (enabled != 0))
    return enabled ? kSettingAlreadyEnabled : kSettingAlreadyDisabled;
  return store_policy("strictPasswordsEnabled", enabled ? "1" : "0");
}

int set_min_password_length(uint32_t length) {
  if (int rc = admin_gate()) return rc;
  uint32_t mode = 0;
  get_encryption_mode_no_auth(&mode);
  if (mode != 0 && (length < 8 || length > 40)) return kFipsPasswordLength;
  if (mode == 0 && (length < 3 || length > 40)) return kBadLength;
  char value[16];
  std::snprintf(value, sizeof value, "%i", static_cast<int>(length));
  return store_policy("minPasswordLength", value);
}

int get_pw_settings(PasswordSettings* settings) {
  if (int rc = gate(PRIVILEGE_USER, UserBayAccess{})) return rc;
  if (settings == nullptr) return -1;
  int strict = get_strict_passwords_enabled_no_auth(&settings->strictEnabled);
  int length = get_min_password_length_no_auth(&settings->minLength);
  return first_failure(strict, length);
}

int set_user_info(const char* name, const UserInfo* info) { return 0; }

int set_user_access(const char* name, const UserBayAccess* access) { return 0; }

}  // extern "C"
