// Two-factor authentication: its three flags, the revocation daemon, the
// certificate mappings in /ramdisk/thumbprints (one file per fingerprint,
// owned by the account's uid, its group the account's level) and the web
// server restart.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "access/accounts.hpp"
#include "access/changes.hpp"
#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "hardware/enclosure_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"
#include "zor_network.h"

namespace zor {
namespace {

constexpr int kNotPermittedWithTfa = 0xCCD02;
constexpr int kNeedAdminMapping = 0xCCD07;
constexpr int kNotChanged = 0xCCD0B;
constexpr int kNoCaCerts = 0xCCCFC;
constexpr int kEventTfaChanged = 4647;
constexpr int kEventCertLevelChanged = 4658;

constexpr const char* kNetconf = "/etc/netconf";
constexpr const char* kLdapconf = "/etc/ldapconf";
constexpr const char* kThumbprints = shared_path(Shared::thumbprints);
constexpr const char* kCaDir = shared_path(Shared::ca_folder);
constexpr size_t kSha1Digits = 40, kSha256Digits = 64;
constexpr unsigned kApacheDelay = 10;
constexpr int kRebootDelay = 10;

enum Field { kTwoFactor = 16, kCrl = 32, kOwner = 48 };

const char* on_off(uint8_t v) { return v ? "enabled" : "disabled"; }

int read_flag(const char* file, const char* key, uint8_t& out) {
  auto text = std::make_unique<char[]>(CONF_FILE_SIZE);
  if (read_conf(file, text.get(), CONF_FILE_SIZE) != 0) return -1;
  char value[2] = {};
  if (dltem_find_tag(text.get(), key, value, 1) <= 0) return -1;
  out = value[0] == '1' ? 1 : 0;
  return 0;
}

const char* flag_text(uint8_t v) { return v ? "1" : "0"; }

int write_tfa_conf(const TfaConf& c) {
  if (int rc = store_setting_in(kNetconf, "twofactor", flag_text(c.twoFactor), nullptr)) return rc;
  if (int rc = store_setting_in(kNetconf, "crl", flag_text(c.crl), nullptr)) return rc;
  return store_setting_in(kLdapconf, "subjectAltName", flag_text(c.subjectAltName),
                          commit_user_group_changes);
}

void log_tfa_changes(const TfaConf& before, const TfaConf& after, const std::string& user) {
  if (before.twoFactor != after.twoFactor)
    krel_syslog(2, "Two Factor Authentication %s on Krel by user %s.\n", on_off(after.twoFactor),
                user.c_str());
  if (before.crl != after.crl)
    krel_syslog(2, "Certificate Revocation check %s on Krel by user %s.\n", on_off(after.crl),
                user.c_str());
  if (before.subjectAltName != after.subjectAltName)
    krel_syslog(2, "Certificate owner field set to (%s) on Krel by user %s.\n",
                after.subjectAltName ? "SAN" : "SUBJECT", user.c_str());
}

int store_and_announce(const TfaConf& after) {
  if (int rc = write_tfa_conf(after)) return rc;
  commit_nvram("-n");
  generate_event(kEventTfaChanged, 0, nullptr, 0);
  return 0;
}

void start_crl_daemon() {
  pid_t pid = fork();
  if (pid != 0) return;
  signal(SIGHUP, SIG_IGN);
  setsid();
  close(STDIN_FILENO);
  close(STDOUT_FILENO);
  close(STDERR_FILENO);
  char program[] = "/usr/sbin/crld";
  char* argv[] = {program, nullptr};
  exec_child(program, argv);
}

int set_tfa_field(Field field, uint8_t value) {
  if (int rc = gate(PRIVILEGE_ADMINISTRATOR, module_requirement())) return rc;
  const std::string user = acting_user();
  TfaConf before;
  if (get_tfa_conf(&before) != 0) return kNotChanged;
  TfaConf after = before;
  uint8_t& flag = field == kTwoFactor ? after.twoFactor : field == kCrl ? after.crl
                                                                        : after.subjectAltName;
  if (flag == value) return kNotChanged;
  flag = value;
  if (int rc = store_and_announce(after)) return rc;
  log_tfa_changes(before, after, user);
  return 0;
}

// Mapping files: regular files of the folder, never a link.
struct Mapping {
  std::string name;
  uid_t uid;
  gid_t gid;
};

// Only a folder no other user can write maps certificates to accounts:
// a mapping is a file's owner and group, which anyone could give a file of
// their own.
std::vector<Mapping> mappings() {
  std::vector<Mapping> out;
  Fd dir(open_kept_folder(host_path(kThumbprints)));
  if (dir.get() < 0) return out;
  std::vector<std::string> names = folder_names(dir.get());
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    struct stat st;
    if (fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_nlink == 1)
      out.push_back({name, st.st_uid, st.st_gid});
  }
  return out;
}

bool kind_matches(const std::string& name, int kind) {
  const size_t n = name.size();
  if (kind == 1) return n == kSha1Digits;
  if (kind == 2) return n == kSha256Digits;
  return n == kSha1Digits || n == kSha256Digits;
}

std::optional<std::string> mapping_of(uid_t uid, int kind) {
  for (const auto& m : mappings())
    if (m.uid == uid && kind_matches(m.name, kind)) return m.name;
  return std::nullopt;
}

std::optional<uid_t> account_uid(const char* name) {
  if (name == nullptr || *name == '\0') return std::nullopt;
  auto line = find_account_line("/etc/passwd", [&](const AccountFields& f) {
    return f.name == name;
  });
  AccountFields f;
  if (!line || !split_account_line(*line, f)) return std::nullopt;
  return f.uid;
}

bool any_admin_certificate_mapped() {
  for (const auto& m : mappings())
    if (m.gid == 0) return true;
  return false;
}

bool any_admin_lgroup() {
  LdapInfo info;
  if (get_ldap_info(&info) != 0 || info.enableFlag == 0) return false;
  auto list = std::make_unique<LgroupList>();
  std::memset(list.get(), 0, sizeof *list);
  if (get_lgroups(list.get()) != 0) return false;
  for (uint32_t i = 0; i < list->count && i < MAX_EM_LGROUPS; ++i)
    if (list->groups[i].level == PRIVILEGE_ADMINISTRATOR) return true;
  return false;
}

void restart_modules() {
  krel_syslog(2, "Resetting the Krel because two-factor authentication configuration has changed.");
  const int own = get_em_id();
  bool failed = false;
  if (is_redundant() == 1) failed = em_reboot(3 - own, kRebootDelay) != 0;
  failed = em_reboot(own, kRebootDelay) != 0 || failed;
  if (failed) krel_syslog(2, "Failed to reset the Krel.");
}

int save_certs() {
  return run_quietly({"/etc/genkeys", "-save-certs"});
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int authorize_twofactor(void) {
  return authorize_user(module_requirement(), PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE);
}

int get_tfa_conf(TfaConf* conf) {
  if (conf == nullptr) return -1;
  TfaConf c{};
  if (read_flag(kNetconf, "twofactor", c.twoFactor) != 0 ||
      read_flag(kNetconf, "crl", c.crl) != 0 ||
      read_flag(kLdapconf, "subjectAltName", c.subjectAltName) != 0)
    return -1;
  *conf = c;
  return 0;
}

int get_num_CA_certs(const char* folder) {
  if (folder == nullptr) return -1;
  // Trust anchors count only in a folder no other user could have filled.
  Fd d(open_kept_folder(host_path(folder)));
  if (d.get() < 0) return -1;
  int count = 0;
  for (const auto& name : folder_names(d.get())) count += name.find(".crt") != std::string::npos;
  return count;
}

int enable_two_factor_authentication(const TfaConf* conf) {
  if (int rc = gate(PRIVILEGE_ADMINISTRATOR, module_requirement())) return rc;
  if (conf == nullptr) return -1;
  if (get_num_CA_certs(kCaDir) <= 0) return kNoCaCerts;
  const std::string user = acting_user();
  TfaConf before;
  if (get_tfa_conf(&before) != 0) return -1;
  TfaConf after{static_cast<uint8_t>(conf->twoFactor != 0), static_cast<uint8_t>(conf->crl != 0),
                static_cast<uint8_t>(conf->subjectAltName != 0)};
  if (std::memcmp(&before, &after, sizeof before) == 0) return kNotChanged;
  if (after.twoFactor && !before.twoFactor && !any_admin_certificate_mapped() &&
      !any_admin_lgroup())
    return kNeedAdminMapping;
  if (int rc = store_and_announce(after)) return rc;
  if (after.crl && !before.crl) start_crl_daemon();
  if (!after.crl && before.crl) kill_by_name("crld");
  if (after.twoFactor && !before.twoFactor) {
    disable_telnet();
    disable_ssh();
  }
  log_tfa_changes(before, after, user);
  if (after.twoFactor != before.twoFactor) restart_modules();
  return 0;
}

int disable_tfa(void) { return set_tfa_field(kTwoFactor, 0); }

int disable_crl(void) {
  int rc = set_tfa_field(kCrl, 0);
  if (rc == 0) kill_by_name("crld");
  return rc;
}

int set_certificate_owner_field(int san) { return set_tfa_field(kOwner, san != 0 ? 1 : 0); }

int get_user_cert_fingerprint_file_by_uid(uid_t uid, char* name, size_t size, int kind) {
  auto found = mapping_of(uid, kind);
  if (!found) return kCertNotMapped;
  if (name != nullptr && size > 0) {
    std::memset(name, 0, size);
    std::memcpy(name, found->data(), std::min(found->size(), size - 1));
  }
  return 0;
}

int get_user_certificate_info(const char* name, char text[USER_CERT_TEXT_SIZE]) {
  if (int rc = gate(PRIVILEGE_USER, UserBayAccess{})) return rc;
  auto uid = account_uid(name);
  if (!uid) return kInvalidUserName;
  auto found = mapping_of(*uid, 1);
  if (!found) return kCertNotMapped;
  if (text == nullptr) return -1;
  std::string shown;
  for (size_t i = 0; i < found->size(); i += 2) {
    if (i > 0) shown += ':';
    shown += found->substr(i, 2);
  }
  put_field(text, USER_CERT_TEXT_SIZE, shown);
  return 0;
}

int trim_fingerprint(const char* text, char* out, size_t size) {
  if (text == nullptr || out == nullptr || size < 1) return -1;
  size_t n = 0;
  for (size_t i = 0; i < size && text[i] != '\0'; ++i)
    if (text[i] != ':' && n + 1 < size) out[n++] = text[i];
  out[n] = '\0';
  return 0;
}

int delete_user_certificate(const char* name, int kind) {
  if (int rc = gate(PRIVILEGE_ADMINISTRATOR, module_requirement())) return rc;
  auto uid = account_uid(name);
  if (!uid) return kInvalidUserName;
  TfaConf conf;
  if (get_tfa_conf(&conf) != 0) return -1;
  if (*uid == 1 && conf.twoFactor) return kNotPermittedWithTfa;
  const std::string user = acting_user();
  std::vector<int> kinds = kind == 0 ? std::vector<int>{1, 2} : std::vector<int>{kind};
  bool removed = false;
  for (int k : kinds) {
    auto found = mapping_of(*uid, k);
    if (!found) continue;
    if (unlink(host_path(std::string(kThumbprints) + "/" + *found).c_str()) != 0) return -1;
    removed = true;
  }
  if (!removed) return kCertNotMapped;
  save_certs();
  generate_event(EVENT_USER_CERT_REMOVED, 0, nullptr, 0);
  if (conf.twoFactor) {
    krel_syslog(2,
                "Certificate for user %s removed by user %s. All web sessions (if any) were "
                "ended.\n",
                name, user.c_str());
    // Sessions that could not be ended are not passed over in silence.
    return em_session_remove_uid(*uid);
  }
  krel_syslog(2, "Certificate for user %s removed by user %s.\n", name, user.c_str());
  return 0;
}

int set_user_fingerprint_file_ownership(const char* name, PrivilegeLevel level) {
  char shown[USER_CERT_TEXT_SIZE] = {};
  if (int rc = get_user_certificate_info(name, shown)) return rc;
  char digits[USER_CERT_TEXT_SIZE] = {};
  trim_fingerprint(shown, digits, sizeof digits);
  auto uid = account_uid(name);
  if (!uid) return kInvalidUserName;
  int rc = run_quietly({"/usr/bin/thumbprint", std::to_string(*uid),
                        std::to_string(static_cast<int>(level)), digits});
  if (rc != 0) return -1;
  save_certs();
  generate_event(kEventCertLevelChanged, 0, nullptr, 0);
  return 0;
}

int get_current_user_certificate(char buffer[CLIENT_CERT_SIZE]) {
  if (int rc = gate(PRIVILEGE_ANONYMOUS, UserBayAccess{},
                    EM_ROLE_ACTIVE | EM_ROLE_STANDBY | EM_ROLE_TRANSITION))
    return rc;
  const char* cert = std::getenv("SSL_CLIENT_CERT");
  if (cert == nullptr || buffer == nullptr) return -1;
  put_field(buffer, CLIENT_CERT_SIZE, cert);
  return 0;
}

int remove_subject_hash_fingerprints(void) {
  int rc = -1;
  for (const auto& m : mappings())
    if (m.name.size() == kSha256Digits &&
        unlink(host_path(std::string(kThumbprints) + "/" + m.name).c_str()) == 0)
      rc = 0;
  return rc;
}

int restart_apache(void) {
  sigset_t old;
  signalblock(&old, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, 0);
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGHUP, SIG_IGN);
    setsid();
    signalrestore(&old);
    pause_seconds(kApacheDelay);
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
    em_session_remove_uid_range(3, 1);
    char program[] = "/etc/start_apache";
    char* argv[] = {program, nullptr};
    exec_child(program, argv);
  }
  signalrestore(&old);
  return pid < 0 ? kSystemError : 0;
}

int ca_filter(const struct dirent* entry) {
  return entry != nullptr && std::strstr(entry->d_name, ".crt") != nullptr ? 1 : 0;
}

int user_filter(const struct dirent* entry) {
  if (entry == nullptr) return 0;
  return std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 ? 1 : 0;
}

int filter(const struct dirent* entry) { return user_filter(entry); }

}  // extern "C"
