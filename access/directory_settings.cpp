// Directory (LDAP) login settings in /etc/ldapconf: reading them, switching
// directory and local login, the server, ports, search contexts and name
// mapping, and the check of the directory server's certificate.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "access/changes.hpp"
#include "core/clock.hpp"
#include "core/conf_store.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/process.hpp"
#include "core/runner.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "core/text_copy.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr int kConfigureFirst = 0xCCC90;
constexpr int kBadPort = 0xCCCF8;
constexpr int kBadContextNumber = 0xCCD52;
constexpr int kCannotClear = 0xCCD64;
constexpr int kBadServer = 0xCCD77;
constexpr int kBadGcPort = 0xCCE01;

constexpr const char* kLdapConf = "/etc/ldapconf";
constexpr const char* kCertDir = "/etc/ldapcerts";
constexpr const char* kServerCert = shared_path(Shared::server_cert);
constexpr size_t kMinCertSize = 128;
constexpr unsigned kRefetchPause = 10;
constexpr uid_t kFirstLocal = 500, kLastLocal = 3999, kFirstDirectory = 5000;

const char* on_off(bool on) { return on ? "Enabled" : "Disabled"; }

// One key of /etc/ldapconf: its line replaced, or appended when missing.
struct Setting {
  const char* key;
  std::string value;
  mutable bool seen = false;
};

int change_setting(const char* old_line, char* new_line, const void* value) {
  const auto* s = static_cast<const Setting*>(value);
  s->seen = true;
  return do_change_string(old_line, new_line, s->value.c_str());
}

int add_setting(char* new_line, const void* value) {
  const auto* s = static_cast<const Setting*>(value);
  if (s->seen) return 0;
  ConfLineWriter(new_line).put(s->key).put('=').put(s->value);
  return 1;
}

void fill_entry(ConfUpdate& entry, const Setting& setting) {
  entry = ConfUpdate{};
  entry.key = setting.key;
  entry.change = change_setting;
  entry.add = add_setting;
  entry.value = &setting;
}

int store(const char* key, const std::string& value, const std::string& audit,
          conf_post_commit_cb commit = commit_user_group_changes) {
  Setting setting{key, value};
  ConfUpdate entry;
  fill_entry(entry, setting);
  entry.post_commit = commit;
  if (!audit.empty()) taglog(&entry, 5, "%s", audit.c_str());
  return update_conf(kLdapConf, '=', 1, &entry);
}

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  char text[512];
  va_list args;
  va_start(args, f);
  std::vsnprintf(text, sizeof text, f, args);
  va_end(args);
  return text;
}

int announce() { return generate_event(EVENT_LDAP_INFO_CHANGED, 0, nullptr, 0); }

bool valid_server(const char* address, bool dns) {
  if (dns) return std::strlen(address) <= 64 && is_domainName(address) == 0;
  return is_ip_address(address) || is_ipv6_address(address);
}

bool any_server(const char* address) {
  return valid_server(address, true) || valid_server(address, false);
}

int check_context(const char* context) {
  return is_valid_string(context, 0, LDAP_CONTEXT_SIZE - 1, nullptr, isnot_newline_quote);
}

std::string context_key(int number) { return "searchContext" + std::to_string(number); }

// Fetches the server's certificate into /ramdisk/server.crt afresh and
// reads it back from the file the tool wrote, never by its name again: true
// when a certificate of a plausible size arrived.
bool fetch_server_cert(const LdapInfo& info, std::string& cert) {
  cert.clear();
  Fd out(create_fresh(host_path(kServerCert), O_RDWR, 0600));
  if (out.get() < 0) return false;
  run_program({"/etc/get_cert", info.directoryServerIPAddress,
               std::to_string(info.directoryServerSSLPort)},
              -1, out.get(), -1);
  return lseek(out.get(), 0, SEEK_SET) == 0 && read_all(out.get(), cert) &&
         cert.size() >= kMinCertSize;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int get_ldap_info(LdapInfo* info) {
  if (info == nullptr) return -1;
  char text[CONF_FILE_SIZE];
  if (int rc = read_conf(kLdapConf, text, sizeof text)) return rc;
  LdapInfo out{};
  auto number = [&](const char* key, long fallback) {
    char value[16] = {};
    if (dltem_find_tag(text, key, value, sizeof value - 1) <= 0) return fallback;
    return std::strtol(value, nullptr, 10);
  };
  out.enableFlag = number("enable", 0) != 0;
  out.enableLocalUsers = number("enableLocalUsers", 0) != 0 || !out.enableFlag;
  out.ntNameMapping = number("ntNameMapping", 0) != 0;
  dltem_find_tag(text, "directoryServerIPAddress", out.directoryServerIPAddress,
                 sizeof out.directoryServerIPAddress - 1);
  out.directoryServerSSLPort = static_cast<uint16_t>(number("directoryServerSSLPort", 636));
  out.directoryServerGCPort = static_cast<uint16_t>(number("directoryServerGCPort", 0));
  for (int i = 0; i < 6; ++i)
    dltem_find_tag(text, context_key(i + 1).c_str(), out.searchContext[i], LDAP_CONTEXT_SIZE - 1);
  *info = out;
  return 0;
}

int enable_ldap(int enable, int local_users) {
  int rc = admin_gate();
  if (rc != 0 && geteuid() != 0) return rc;
  std::string user = acting_user();
  LdapInfo info;
  if (int r = get_ldap_info(&info)) return r;
  bool on = enable != 0;
  bool local = on ? local_users != 0 : true;
  if (on && (info.directoryServerIPAddress[0] == '\0' || info.directoryServerSSLPort == 0))
    return kConfigureFirst;
  Setting settings[2] = {{"enable", on ? "1" : "0"}, {"enableLocalUsers", local ? "1" : "0"}};
  ConfUpdate entries[2];
  for (int i = 0; i < 2; ++i) fill_entry(entries[i], settings[i]);
  entries[0].post_commit = commit_user_group_changes;
  if ((info.enableFlag != 0) != on)
    taglog(&entries[0], 5, "LDAP authentication was %s by user %s.", on_off(on), user.c_str());
  if ((info.enableLocalUsers != 0) != local)
    taglog(&entries[1], 5, "Local user authentication was %s by user %s.", on_off(local),
           user.c_str());
  if (int r = update_conf(kLdapConf, '=', 2, entries)) return r;
  announce();
  run_program({"/etc/setpam"});
  if (!local) {
    remote_kill_users(kFirstLocal, kLastLocal);
    em_session_remove_uid_range(kFirstLocal, kLastLocal);
    kill_others_by_uid_range(kFirstLocal, kLastLocal);
  }
  if (!on) {
    remote_kill_lgroups(kFirstDirectory, 0);
    em_session_remove_uid_range(kFirstDirectory, 0);
    kill_others_by_uid_range(kFirstDirectory, 0);
  }
  return 0;
}

int set_ldap_server(const char* address, int kind) {
  if (int rc = admin_gate()) return rc;
  std::string user = acting_user();
  if (address == nullptr) return kBadServer;
  LdapInfo info;
  if (int rc = get_ldap_info(&info)) return rc;
  if (*address == '\0') {
    if (info.enableFlag) return kCannotClear;
    std::printf("\nLDAP server updated to NONE.");
  } else if (!valid_server(address, kind == 1)) {
    return kBadServer;
  }
  int rc = store("directoryServerIPAddress", address,
                 format("LDAP server address was changed from %s to %s by user %s.",
                        info.directoryServerIPAddress, address, user.c_str()));
  if (rc == 0) announce();
  return rc;
}

int set_ldap_port(uint32_t port) {
  if (int rc = admin_gate()) return rc;
  std::string user = acting_user();
  LdapInfo info;
  if (int rc = get_ldap_info(&info)) return rc;
  if (port == 0 && info.enableFlag) return kCannotClear;
  if (port > 65535) return kBadPort;
  int rc = store("directoryServerSSLPort", std::to_string(port),
                 format("LDAP server SSL port was changed to %d by user %s.",
                        static_cast<int>(port), user.c_str()));
  if (rc == 0) announce();
  return rc;
}

int set_ldap_gcport(uint32_t port) {
  if (int rc = admin_gate()) return rc;
  std::string user = acting_user();
  if (port > 65535) return kBadGcPort;
  int rc = store("directoryServerGCPort", std::to_string(port),
                 format("LDAP server GC port was changed to %d by user %s.",
                        static_cast<int>(port), user.c_str()));
  if (rc == 0) announce();
  return rc;
}

int set_ldap_search_context(int number, const char* context) {
  if (int rc = admin_gate()) return rc;
  std::string user = acting_user();
  if (number < 1 || number > 6) return kBadContextNumber;
  if (context == nullptr) context = "";
  if (int rc = check_context(context)) return rc;
  std::string audit =
      *context ? format("LDAP search context %d was changed to %s by user %s.", number, context,
                        user.c_str())
               : format("LDAP search context %d was cleared by user %s.", number, user.c_str());
  int rc = store(context_key(number).c_str(), context, audit);
  if (rc == 0) announce();
  return rc;
}

int set_ldap_nt_name_mapping(int on) {
  if (int rc = admin_gate()) return rc;
  std::string user = acting_user();
  int rc = store("ntNameMapping", on ? "1" : "0",
                 format("LDAP NT name mapping was %s by user %s.", on_off(on != 0), user.c_str()));
  if (rc == 0) announce();
  return rc;
}

int set_ldap_info_ex(const char* address, uint32_t port,
                     const char contexts[6][LDAP_CONTEXT_SIZE], int nt_mapping) {
  if (int rc = admin_gate()) return rc;
  std::string user = acting_user();
  if (address == nullptr || contexts == nullptr) return -1;
  LdapInfo info;
  if (int rc = get_ldap_info(&info)) return rc;
  if (!any_server(address)) return kBadServer;
  if (port < 1 || port > 65535) return kBadPort;
  std::string wanted[6];
  for (int i = 0; i < 6; ++i) {
    wanted[i] = std::string(contexts[i], strnlen(contexts[i], LDAP_CONTEXT_SIZE - 1));
    if (int rc = check_context(wanted[i].c_str())) return rc;
  }
  bool written = false;
  auto write = [&](const char* key, const std::string& value, const std::string& audit) {
    int r = store(key, value, audit, nullptr);
    written |= r == 0;
    return r;
  };
  int rc = 0;
  if (std::strcmp(address, info.directoryServerIPAddress) != 0)
    rc = write("directoryServerIPAddress", address,
               format("LDAP server address was changed from '%s' to '%s' by user %s.",
                      info.directoryServerIPAddress, address, user.c_str()));
  if (rc == 0 && port != info.directoryServerSSLPort)
    rc = write("directoryServerSSLPort", std::to_string(port),
               format("LDAP server SSL port was changed to %d by user %s.", static_cast<int>(port),
                      user.c_str()));
  if (rc == 0 && (nt_mapping != 0) != (info.ntNameMapping != 0))
    rc = write("ntNameMapping", nt_mapping ? "1" : "0",
               format("LDAP NT name mapping was %s by user %s.", on_off(nt_mapping != 0),
                      user.c_str()));
  for (int i = 0; i < 6 && rc == 0; ++i) {
    if (wanted[i] == info.searchContext[i]) continue;
    rc = write(context_key(i + 1).c_str(), wanted[i],
               wanted[i].empty()
                   ? format("LDAP search context %d was cleared by user %s.", i + 1, user.c_str())
                   : format("LDAP search context %d was changed to '%s' by user %s.", i + 1,
                            wanted[i].c_str(), user.c_str()));
  }
  if (written) {
    announce();
    commit_user_group_changes();
  }
  return rc;
}

int set_ldap_info(const char* address, uint32_t port, const char contexts[3][LDAP_CONTEXT_SIZE],
                  int nt_mapping) {
  if (contexts == nullptr) return -1;
  char all[6][LDAP_CONTEXT_SIZE] = {};
  for (int i = 0; i < 3; ++i) std::memcpy(all[i], contexts[i], LDAP_CONTEXT_SIZE);
  return set_ldap_info_ex(address, port, all, nt_mapping);
}

void print_ldap_info(const LdapInfo* info) {
  if (info == nullptr) return;
  std::printf("enableFlag = %d\n", info->enableFlag);
  std::printf("enableLocalUsers = %d\n", info->enableLocalUsers);
  std::printf("ntNameMapping = %d\n", info->ntNameMapping);
  std::printf("directoryServerIPAddress = %s\n", info->directoryServerIPAddress);
  std::printf("directoryServerSSLPort = %d\n", info->directoryServerSSLPort);
  for (int i = 0; i < 6; ++i)
    std::printf("searchContext%d = %.*s\n", i, LDAP_CONTEXT_SIZE, info->searchContext[i]);
}

int chk_ldap_cert(void) {
  std::vector<std::string> stored;
  if (DIR* d = opendir(host_path(kCertDir).c_str())) {
    while (dirent* e = readdir(d))
      if (std::strstr(e->d_name, ".pem") != nullptr) stored.push_back(e->d_name);
    closedir(d);
  }
  if (stored.empty()) return 0;
  std::sort(stored.begin(), stored.end());
  LdapInfo info;
  if (get_ldap_info(&info) != 0) return 1;
  // A stale file from an earlier check must never stand in for the answer.
  std::string server;
  if (!fetch_server_cert(info, server)) {
    pause_seconds(kRefetchPause);
    if (!fetch_server_cert(info, server)) {
      unlink(host_path(kServerCert).c_str());
      return 2;
    }
  }
  unlink(host_path(kServerCert).c_str());
  for (const auto& name : stored) {
    std::string pin;
    if (read_host_file(host_path(kCertDir) + "/" + name, pin) && pin == server) return 0;
  }
  // A mismatch is reported; the stored certificates stay for the
  // administrator to judge.
  zor::log(6, "Warning: cert check failed against LDAP server %s port %d",
           info.directoryServerIPAddress, info.directoryServerSSLPort);
  return 3;
}

}  // extern "C"
