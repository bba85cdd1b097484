// The management modules: information, status and uptime records, the
// system log and remote logging, the UID light, forced failover, restart,
// e-fuse reset and the firmware-update test. An operation on a module bay
// works here for this module's bay and through the partner otherwise.
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/local_or_partner.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "core/text_copy.hpp"
#include "hardware/enclosure_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_network.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr int kSyslogWriteFailed = 0xCCC0F;   // "An error occurred while writing to the enclosure System Log."
constexpr int kSyslogReadFailed = 0xCCC11;    // "... restart Krel.(System Error 17)"
constexpr int kSyslogOpenFailed = 0xCCC23;    // "An error occurred opening the enclosure System Log."
constexpr int kGetKrelInfoFailed = 0xCCC37;   // "Getting Krel Information failed."
constexpr int kFailoverFailed = 0xCCCA4;      // "The Krel did not fail over."
constexpr int kRemoteLogOff = 0xCCD1A;
constexpr int kBadRemotePort = 0xCCD1B;
constexpr int kNoRemoteAddress = 0xCCD1C;
constexpr int kBadRemoteAddress = 0xCCD1D;
constexpr int kDuringFirmwareUpdate = 0xCCDB9;
constexpr int kNoResetWithoutPartner = 0xCCDBA;

constexpr int kReqModuleInfo = 100;
constexpr int kReqKvmInfo = 113;
constexpr int kReqModuleSysInfo = 116;
constexpr int kReqUpdateInProgress = 122;
constexpr int kCmdModuleUid = 101;
constexpr int kCmdTakeover = 104;
constexpr int kCmdEfuseReset = 120;
constexpr int kCmdEfuseResetAll = 121;
constexpr int kCmdOtherUpdateStatus = 123;
constexpr unsigned long kSyslogClear = 1;  // the log driver's clear request

constexpr int kEventSyslogCleared = 4099;
constexpr int kEventSyslogSettingsChanged = 4660;

constexpr uint32_t kAllRoles = EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE;
constexpr size_t kUpstatSize = 56;
constexpr size_t kSettingsBuffer = 4096;
constexpr size_t kAddressMax = 64;
constexpr uint32_t kFailoverWindow = 360;
constexpr uint8_t kPartnerPresent = 3;  // the redundant byte while a partner is there

const char* const kFailoverTime = shared_path(Shared::failover_time);
const char* const kSyslogDevice = "/dev/syslog";
const char* const kUpstatDevice = "/dev/wrex_upstat";

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

int authorize_module(uint32_t level, uint32_t roles) {
  return authorize(module_access(), level, roles);
}

// get_em_info and get_em_sysinfo answer the second bay of an enclosure with
// one module bay with an empty record.
int check_info_bay(int bay, void* record, size_t size) {
  if (is_bay_number(bay, 'M')) return 0;
  if (bay == 2) {
    std::memset(record, 0, size);
    return 1;
  }
  return kBadBayNumber;
}

std::string acting_name() {
  std::string name = caller_name();
  return name.empty() ? "Unknown" : name;
}

// The settings file into a buffer of the size the readers use.
struct WrexSettings {
  char text[kSettingsBuffer];
  int rc;
  WrexSettings() { rc = read_conf(kWrexconf, text, sizeof text); }
};

int read_number_key(const char* key, uint32_t* out) {
  if (out == nullptr) return -1;
  WrexSettings s;
  if (s.rc != 0) return s.rc;
  char value[16] = {};
  if (dltem_find_tag(s.text, key, value, sizeof value - 1) <= 0) return -1;
  *out = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
  return 0;
}

// One key of /etc/wrexconf replaced (never added), then the settings event,
// the logger's reread and the audit line.
int store_syslog_key(const char* key, const char* value, const std::function<void()>& audit) {
  ConfUpdate entry;
  std::memset(&entry, 0, sizeof entry);
  entry.key = key;
  entry.change = do_change_string;
  entry.value = value;
  entry.post_commit = commit_enc_changes;
  if (int rc = update_conf(kWrexconf, '=', 1, &entry)) return rc;
  SyslogSettings settings;
  get_syslog_settings(&settings);
  generate_event(kEventSyslogSettingsChanged, 0, &settings, sizeof settings);
  run_quietly({"/usr/bin/killall", "-1", "syslogd"});
  audit();
  return 0;
}

// The logs the extended log gathers: every "krellog*" anywhere below the
// folder, as (path, text), reached one open folder at a time so no link on
// the way is followed. Users can make names under /ramdisk: only root's own
// plain files with one link are read, so a planted name never shows another
// file's text nor lines of a user's making.
void collect_logs(int dir, const std::string& path,
                  std::vector<std::pair<std::string, std::string>>& out, int depth) {
  if (depth > 16) return;
  for (const auto& name : folder_names(dir)) {
    struct stat st;
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (name.rfind("krellog", 0) == 0 && S_ISREG(st.st_mode)) {
      Fd fd(open_shared_at(dir, name.c_str(), O_RDONLY, 0, shared_row(Shared::krel_logs).owner));
      std::string text;
      if (fd.get() >= 0 && read_all(fd.get(), text)) out.emplace_back(path + "/" + name, text);
    }
    if (S_ISDIR(st.st_mode)) {
      Fd sub(openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.get() >= 0) collect_logs(sub.get(), path + "/" + name, out, depth + 1);
    }
  }
}

void remove_rotated_logs() {
  std::string dir = host_path(shared_path(Shared::ramdisk));
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(d))
    if (std::strncmp(e->d_name, "krellog", 7) == 0) names.emplace_back(e->d_name);
  closedir(d);
  for (const auto& name : names) unlink((dir + "/" + name).c_str());
}

int send_efuse_reset(int code, int bay, const std::string& user) {
  krel_syslog(LOG_WARNING, "The Krel in bay %d has been reset via e-fuse by user %s", bay,
              user.c_str());
  uint32_t payload = static_cast<uint32_t>(bay);
  return enc_command(code, &payload, sizeof payload);
}

// The uptime recorded at the last failover, from a file root wrote; 0 when
// there is none or another user planted it.
uint32_t last_failover_uptime() {
  Fd fd(open_shared(host_path(kFailoverTime), O_RDONLY, 0, SharedOwner::root_alone));
  if (fd.get() < 0) return 0;
  char text[32] = {};
  read_at_most(fd.get(), text, sizeof text - 1);
  return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int get_em_info(int bay, ModuleInfoRecord* info) {
  if (info == nullptr) return -1;
  if (int rc = check_info_bay(bay, info, sizeof *info)) return rc == 1 ? 0 : rc;
  std::memset(info, 0, sizeof *info);
  return local_or_partner(
      bay,
      [&] {
        ModuleInfoRecord reply{};
        if (device_request(kEncReqNode, static_cast<uint8_t>(bay), kReqModuleInfo, &reply,
                           sizeof reply) != 0)
          return kGetKrelInfoFailed;
        WrexSettings s;
        if (s.rc != 0) return s.rc;
        std::memset(reply.assetTag, 0, sizeof reply.assetTag);
        dltem_find_tag(s.text, "productAssetTag", reply.assetTag, sizeof reply.assetTag - 1);
        uint32_t baud = 9600;
        if (get_krel_baudrate_info(&baud) != 0) baud = 9600;
        put_be32(reply.baudRate, baud);
        *info = reply;
        return 0;
      },
      [&] { return remote_get_em_info(bay, info); });
}

int get_em_sysinfo(int bay, ModuleSysInfoRecord* info) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER, kAllRoles)) return rc;
  if (info == nullptr) return -1;
  if (int rc = check_info_bay(bay, info, sizeof *info)) return rc == 1 ? 0 : rc;
  return local_or_partner(
      bay,
      [&] {
        ModuleSysInfoRecord reply{};
        if (device_request(kEncReqNode, static_cast<uint8_t>(bay), kReqModuleSysInfo, &reply,
                           sizeof reply) != 0)
          return kGetKrelInfoFailed;
        *info = reply;
        return 0;
      },
      [&] { return remote_get_em_sysinfo(bay, info); });
}

int get_em_uptime(int bay, ModuleUptimeRecord* uptime) {
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  if (uptime == nullptr) return -1;
  std::memset(uptime, 0, sizeof *uptime);
  return local_or_partner(
      bay,
      [&] {
        Fd fd(open(host_path(kUpstatDevice).c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) return -1;
        uint8_t raw[kUpstatSize];
        ssize_t n;
        do {
          n = read(fd.get(), raw, sizeof raw);
        } while (n < 0 && errno == EINTR);
        if (n != static_cast<ssize_t>(sizeof raw)) return -1;
        std::memcpy(uptime->currUptime, raw + 8, 4);
        std::memcpy(uptime->currDowntime, raw + 12, 4);
        std::memcpy(uptime->mgmtCnt, raw + 20, 2);
        std::memcpy(uptime->rebootCnt, raw + 28, 2);
        std::memcpy(uptime->startupCnt, raw + 30, 2);
        std::memcpy(uptime->shelftime, raw + 32, 4);
        std::memcpy(uptime->krelShelftime, raw + 36, 4);
        std::memcpy(uptime->krelUptime, raw + 44, 4);
        std::memcpy(uptime->krelDowntime, raw + 48, 4);
        return 0;
      },
      [&] { return remote_get_em_uptime(bay, uptime); });
}

int get_kvm_info(int bay, KvmInfoRecord* info) {
  if (bay != 1) return kBadBayNumber;
  if (info == nullptr) return -1;
  return staged_request_byte(kReqKvmInfo, 1, info, sizeof *info) == 0 ? 0 : kGetKrelInfoFailed;
}

char* fix_syslog(char* text) {
  if (text == nullptr || *text == '\0') return text;
  struct tm stamp {};
  if (strptime(text, "%b%n%d%n%T", &stamp) != nullptr) return text;
  char* lf = std::strchr(text + 1, '\n');
  if (lf != nullptr && lf[1] != '\0') std::memmove(text, lf + 1, std::strlen(lf + 1) + 1);
  return text;
}

int get_em_syslog(int bay, char* buffer, size_t size) {
  if (int rc = authorize_module(PRIVILEGE_USER, kAllRoles)) return rc;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  if (buffer == nullptr || size == 0) return -1;
  return local_or_partner(
      bay,
      [&] {
        std::memset(buffer, 0, size);
        Fd fd(open(host_path(kSyslogDevice).c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) return kSyslogOpenFailed;
        ssize_t n;
        do {
          n = read(fd.get(), buffer, size - 1);
        } while (n < 0 && errno == EINTR);
        if (n < 0) return kSyslogReadFailed;
        for (ssize_t i = 0; i < n; ++i) {
          unsigned char c = static_cast<unsigned char>(buffer[i]);
          if (!std::isprint(c) && !std::isspace(c)) buffer[i] = '*';
        }
        buffer[n] = '\0';
        fix_syslog(buffer);
        return 0;
      },
      [&] { return remote_get_em_syslog(bay, buffer, size); });
}

int get_extended_syslog(int bay, char** text) {
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  if (int rc = authorize_module(PRIVILEGE_USER, kAllRoles)) return rc;
  if (text == nullptr) return -1;
  *text = nullptr;
  return local_or_partner(
      bay,
      [&] {
        std::vector<std::pair<std::string, std::string>> logs;
        if (Fd top(open(shared_host(Shared::ramdisk).c_str(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            top.get() >= 0)
          collect_logs(top.get(), shared_path(Shared::ramdisk), logs, 0);
        std::sort(logs.rbegin(), logs.rend());
        std::string all;
        for (const auto& log : logs) all += log.second;
        char* out = static_cast<char*>(std::calloc(all.size() + 1, 1));
        if (out == nullptr) return -1;
        std::memcpy(out, all.data(), all.size());
        *text = out;
        return 0;
      },
      [&] { return remote_get_extended_syslog(bay, text); });
}

int authorize_clear_em_syslog(int bay) {
  int rc = authorize_module(PRIVILEGE_OPERATOR, kAllRoles);
  return rc == 0 ? 1 : rc;
}

int clear_em_syslog(int bay, const char* user) {
  if (int rc = authorize_clear_em_syslog(bay); rc != 1) return rc;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  return local_or_partner(
      bay,
      [&] {
        std::string name = user != nullptr ? user : acting_name();
        Fd fd(open(host_path(kSyslogDevice).c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
        if (fd.get() < 0) return kSyslogOpenFailed;
        if (ioctl(fd.get(), kSyslogClear, 0) != 0) return kSyslogWriteFailed;
        remove_rotated_logs();
        krel_syslog(LOG_CRIT, "Log cleared by %s.\n", name.c_str());
        uint32_t payload = static_cast<uint32_t>(bay);
        generate_event(kEventSyslogCleared, 0, &payload, sizeof payload);
        return 0;
      },
      [&] { return remote_clear_em_syslog(bay); });
}

int get_remote_syslog_address(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return -1;
  std::memset(buffer, 0, size);
  WrexSettings s;
  if (s.rc == 0) dltem_find_tag(s.text, "syslogServerAddress", buffer, size - 1);
  return 0;
}

int get_remote_syslog_port(uint32_t* port) { return read_number_key("syslogServerPort", port); }

int get_remote_syslog_enabled(uint32_t* enabled) {
  return read_number_key("remoteLogEnabled", enabled);
}

int get_syslog_enabled(const char* key, uint32_t* enabled) {
  if (key == nullptr) return -1;
  return read_number_key(key, enabled);
}

int get_syslog_settings(SyslogSettings* settings) {
  if (int rc = authorize_module(PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  if (settings == nullptr) return -1;
  std::memset(settings, 0, sizeof *settings);
  int rc = get_remote_syslog_address(settings->syslogServer, sizeof settings->syslogServer);
  uint32_t port = 0, enabled = 0;
  int port_rc = get_remote_syslog_port(&port);
  int enabled_rc = get_remote_syslog_enabled(&enabled);
  put_be32(settings->syslogPort, port);
  put_be32(settings->remoteEnabled, enabled);
  if (rc == 0) rc = port_rc;
  if (rc == 0) rc = enabled_rc;
  return rc;
}

int set_remote_syslog_address(const char* address) {
  if (int rc = authorize_module(PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  if (address == nullptr || *address == '\0') return kBadRemoteAddress;
  bool name_ok = std::strlen(address) <= kAddressMax && is_domain_name(address, kAddressMax) == 0;
  if (!name_ok && !is_ip_address(address) && !is_ipv6_address(address)) return kBadRemoteAddress;
  return store_syslog_key("syslogServerAddress", address, [&] {
    krel_syslog(LOG_NOTICE, "Remote system log address set to %s", address);
  });
}

int set_remote_syslog_port(int port) {
  if (int rc = authorize_module(PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  if (port < 1 || port > 65535) return kBadRemotePort;
  char value[16];
  std::snprintf(value, sizeof value, "%i", port);
  return store_syslog_key("syslogServerPort", value, [&] {
    krel_syslog(LOG_NOTICE, "Remote system log port set to %i", port);
  });
}

int set_syslog_enabled(const char* key, int enabled) {
  if (int rc = authorize_module(PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  if (key == nullptr || *key == '\0') return -1;
  return store_syslog_key(key, enabled ? "1" : "0", [&] {
    if (enabled) {
      char address[kAddressMax + 1];
      uint32_t port = 0;
      get_remote_syslog_address(address, sizeof address);
      get_remote_syslog_port(&port);
      krel_syslog(LOG_NOTICE, "Remote system logging enabled to server %s, port %i", address,
                  static_cast<int>(port));
    } else {
      krel_syslog(LOG_NOTICE, "Remote system logging was disabled.");
    }
  });
}

int set_remote_syslog_enabled(int enabled) {
  if (int rc = authorize_module(PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  if (enabled) {
    char address[kAddressMax + 1];
    get_remote_syslog_address(address, sizeof address);
    if (address[0] == '\0') return kNoRemoteAddress;
  }
  return set_syslog_enabled("remoteLogEnabled", enabled);
}

int test_syslog(void) {
  if (int rc = authorize_module(PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  uint32_t enabled = 0;
  if (get_remote_syslog_enabled(&enabled) != 0 || enabled == 0) return kRemoteLogOff;
  char address[kAddressMax + 1];
  get_remote_syslog_address(address, sizeof address);
  if (address[0] == '\0') return kNoRemoteAddress;
  int v4 = ping_test(4, address);
  int v6 = ping6_test(4, address, "eth1");
  if (v4 == 0 || v6 == 0) {
    krel_syslog(LOG_NOTICE, "Remote syslog test message.");
    return 0;
  }
  krel_syslog(LOG_WARNING, "Warning: Unable to ping the remote krel_syslog server %s", address);
  return v4;
}

int set_em_uid(int bay, uint32_t command) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER, kAllRoles)) return rc;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  return local_or_partner(
      bay, [&] { return enc_command(kCmdModuleUid, &command, sizeof command); },
      [&] { return remote_set_em_uid(bay, static_cast<int>(command)); });
}

int authorize_em_failover(void) {
  int rc = authorize_module(PRIVILEGE_ADMINISTRATOR, kAllRoles);
  return rc == 0 ? 1 : rc;
}

int em_failover(int force) {
  if (int rc = authorize_em_failover(); rc != 1) return rc;
  ModuleStatusRecord status;
  if (get_em_status(get_em_id(), &status) != 0 || status.redundant == EM_NOT_REDUNDANT)
    return kNoRedundantKrel;
  std::string user = acting_name();
  if (force == 0 && getUpTime(nullptr) <= static_cast<long>(last_failover_uptime()) + kFailoverWindow)
    return kStillInitializing;
  krel_syslog(LOG_CRIT, "Forced takeover requested by user %s.\n", user.c_str());
  uint8_t payload[4] = {};
  return enc_command(kCmdTakeover, payload, sizeof payload) == 0 ? 0 : kFailoverFailed;
}

// Root's record of a failover, readable by all and written by root alone.
int em_failover_save(uint32_t uptime) {
  Fd fd(create_fresh(host_path(kFailoverTime), O_WRONLY, 0644));
  if (fd.get() < 0) return -1;
  char line[24];
  int n = std::snprintf(line, sizeof line, "%lu\n", static_cast<unsigned long>(uptime));
  return write_all(fd.get(), line, static_cast<size_t>(n)) ? 0 : -1;
}

int authorize_em_reboot(int bay) {
  if (getuid() == 0 || geteuid() == 0) return 1;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  int rc = authorize_module(PRIVILEGE_OPERATOR, kAllRoles);
  return rc == 0 ? 1 : rc;
}

int em_reboot(int bay, int delay_seconds) {
  std::string user = acting_name();
  if (int rc = authorize_em_reboot(bay); rc != 1) return rc;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  krel_syslog(LOG_INFO, "Krel in bay %d was restarted by user %s.", bay, user.c_str());
  return local_or_partner(
      bay, [&] { return enc_reboot(delay_seconds); },
      [&] { return remote_em_reboot(bay, delay_seconds); });
}

int get_module_presence(uint8_t presence[2]) {
  if (presence == nullptr) return -1;
  int own = get_em_id();
  ModuleStatusRecord status;
  if (int rc = get_em_status(own, &status)) return rc;
  int other = own == 1 ? 2 : 1;
  uint8_t other_presence = EM_PRESENCE_ABSENT;
  if (status.redundant == kPartnerPresent) {
    ModuleStatusRecord partner;
    if (int rc = get_em_status(other, &partner)) return rc;
    other_presence = partner.status == 1 ? 1 : partner.presence;
  }
  presence[own - 1] = status.presence;
  presence[other - 1] = other_presence;
  return 0;
}

int reset_krel_efuse(int bay) {
  std::string user = acting_name();
  if (int rc = authorize_module(PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE)) return rc;
  if (is_vantle()) return kNotOnQb500;
  if (fw_update_in_progress()) return kDuringFirmwareUpdate;
  int own = get_em_id();
  bool reset_all = is_enclosure_reset_all_capable() != 0;
  if (!is_redundant() && (bay == -1 || bay == own) && !reset_all) return kNoResetWithoutPartner;
  if (bay != -1) {
    if (!is_bay_number(bay, 'M')) return kBadBayNumber;
    uint8_t presence[2];
    if (get_module_presence(presence) == 0 && presence[bay - 1] == EM_PRESENCE_ABSENT)
      return kOtherKrelAbsent;
    return send_efuse_reset(kCmdEfuseReset, bay, user);
  }
  int code = reset_all ? kCmdEfuseResetAll : kCmdEfuseReset;
  int other = own == 1 ? 2 : 1;
  if (int rc = send_efuse_reset(code, other, user)) return rc;
  return send_efuse_reset(code, own, user);
}

int fw_update_in_progress(void) {
  uint8_t flashing = 1;
  // A question the daemon cannot answer counts as a flash under way.
  if (em_get(kEncReqNode, kReqUpdateInProgress, &flashing, sizeof flashing) != 0 || flashing != 0)
    return 1;
  return isProcessRunning("em_flash") ? 1 : 0;
}

int set_other_em_update_status(int value) {
  if (value != 0 && value != 1) return -1;
  uint8_t payload = static_cast<uint8_t>(value);
  return enc_command(kCmdOtherUpdateStatus, &payload, sizeof payload);
}

int authorize_set_factory(void) { return authorize_module(PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE); }

int authorize_set_fips_mode(void) {
  return authorize_module(PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE);
}

int TranslateCimStatus(int op_status) {
  switch (op_status) {
    case 2: return 2;
    case 3: return 3;
    case 7: return 4;
    default: return 1;
  }
}

int Stat2OpStat(int status) {
  switch (status) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 7;
    default: return 0;
  }
}

void print_emRsp_get_em_info(const ModuleInfoRecord* info) {
  if (info == nullptr) return;
  auto text = [](const char* field, size_t width) { return field_text(field, width); };
  std::printf("number = %d\n", info->bayNumber);
  std::printf("youarehere =%d\n", info->youarehere);
  std::printf("productName = %s\n", text(info->productName, sizeof info->productName).c_str());
  std::printf("productPartNumber = %s\n",
              text(info->productPartNumber, sizeof info->productPartNumber).c_str());
  std::printf("productSerialNumber = %s\n",
              text(info->productSerialNumber, sizeof info->productSerialNumber).c_str());
  std::printf("productManufacturer = %s\n",
              text(info->productManufacturer, sizeof info->productManufacturer).c_str());
}

void print_emRsp_get_em_status(const ModuleStatusRecord* status) {
  if (status == nullptr) return;
  auto be64 = [](const uint8_t* p) {
    return static_cast<unsigned long long>(be32(p)) << 32 | be32(p + 4);
  };
  std::printf("number = %d\n", status->number);
  std::printf("role = %d\n", status->role);
  std::printf("status = %d\n", status->status);
  std::printf("operationalStatus = %d\n", status->operationalStatus);
  std::printf("uid = %d\n", status->uid);
  std::printf("redundant = %d\n", status->redundant);
  std::printf("restartCause = %d\n", status->restartCause);
  std::printf("state = %llu\n", be64(status->state));
  std::printf("errors = %llu\n", be64(status->errors));
  std::printf("emName = %s\n", field_text(status->emName, sizeof status->emName).c_str());
}

}  // extern "C"
