// Enclosure firmware management settings: /etc/firmwaremgmt.conf and its
// 332-byte record, the feature switch and lock, the policies and manual
// bays, the schedule, the image URL, the bays in progress and the hardware
// tests.
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "access/changes.hpp"
#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/platform.hpp"
#include "core/shared_paths.hpp"
#include "maintenance/firmware_mgmt.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace zor::fwmgmt {
namespace {

constexpr const char* kProgressLock = shared_path(Shared::fw_progress_lock);
constexpr int kPastDate = 0xCCD62;
constexpr int kUrlInUse = 0xCCD99;
constexpr int kUnsupportedHardware = 0xCCD9D;
constexpr int kEnabledNow = 0xCCE16;
constexpr int kBladeMaintenanceCommand = 308;
constexpr int kEnclosureInfoChanged = 4;

int change_whole_line(const char*, char* new_line, const void* value) {
  std::snprintf(new_line, CONF_LINE_SIZE, "%s", static_cast<const char*>(value));
  return 1;
}

int add_whole_line(char* new_line, const void* value) {
  std::snprintf(new_line, CONF_LINE_SIZE, "%s", static_cast<const char*>(value));
  return 1;
}

void put_set(uint8_t (&out)[8], uint32_t word0, uint32_t word1) {
  put_be32(out, word0);
  put_be32(out + 4, word1);
}

void put_field(uint8_t (&out)[4], long value) { put_be32(out, static_cast<uint32_t>(value)); }

template <size_t N>
void text_of(const char* conf, const char* key, char (&out)[N]) {
  dltem_find_tag(conf, key, out, N - 1);
}

const char* on_off(bool on) { return on ? "enabled" : "disabled"; }

bool board_is_refused(int32_t type) { return type == 0 || type == 1; }

int write_one(const Entry& e, bool commit) { return write({e}, commit); }

// A policy digit as "%d" keeps only the first digit of a larger number.
std::string first_digit(int32_t policy) { return std::to_string(policy).substr(0, 1); }

// http:// or https://: the host before the first "/" is a domain name, an
// IPv4 address or a bracketed IPv6 address of at most 43 characters.
bool image_host_ok(const char* url) {
  const char* p = std::strstr(url, "://") + 3;
  std::string host(p, std::strcspn(p, "/"));
  if (host.empty()) return false;
  if (host[0] == '[') {
    size_t close = host.find(']');
    if (close == std::string::npos || close - 1 > 43) return false;
    std::string inner = host.substr(1, close - 1);
    std::string rest = host.substr(close + 1);
    if (!rest.empty() && (rest[0] != ':' || rest.size() < 2 ||
                          rest.find_first_not_of("0123456789", 1) != std::string::npos))
      return false;
    return is_ipv6_address_no_prefix(inner.c_str()) != 0;
  }
  // A port after the name or address is kept with it.
  size_t colon = host.find(':');
  if (colon != std::string::npos) {
    std::string port = host.substr(colon + 1);
    if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos) return false;
    host.resize(colon);
  }
  return is_ip_address(host.c_str()) || is_domainName(host.c_str()) == 0;
}

int announce_enclosure() {
  EnclosureInfoRecord info;
  std::memset(&info, 0, sizeof info);
  get_enc_info_no_auth(&info);
  return generate_event(kEnclosureInfoChanged, 0, &info, sizeof info);
}

}  // namespace

Entry text(const char* key, std::string value) { return {key, std::move(value), false}; }

Entry line_int(const char* key, long value) {
  return {key, std::string(key) + "=" + std::to_string(value), true};
}

Entry line_hex(const char* key, uint32_t value) {
  char line[64];
  std::snprintf(line, sizeof line, "%s=0x%X", key, value);
  return {key, line, true};
}

Entry line_text(const char* key, const std::string& value) {
  return {key, std::string(key) + "=\"" + value + "\"", true};
}

int write(const std::vector<Entry>& entries, bool commit) {
  std::vector<ConfUpdate> updates(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    std::memset(&updates[i], 0, sizeof updates[i]);
    updates[i].key = entries[i].key;
    updates[i].value = entries[i].value.c_str();
    if (entries[i].whole) {
      updates[i].change = change_whole_line;
      updates[i].add = add_whole_line;
    } else {
      updates[i].change = do_change_string;
    }
  }
  if (commit && !updates.empty()) updates[0].post_commit = commit_firmware_mgmt_changes;
  return update_conf(kConf, '=', static_cast<int>(updates.size()), updates.data());
}

int user_gate() { return gate(PRIVILEGE_USER, UserBayAccess{}, EM_ROLE_ACTIVE); }

bool any_in_progress(const FirmwareMgmtSettings& s) {
  return be32(s.serverBaysInProgress) != 0 || be32(s.serverBaysInProgress + 4) != 0;
}

void log_both(const char* text) {
  krel_syslog(6, "%s", text);
  fwmgmtlog(0, "%s", text);
}

}  // namespace zor::fwmgmt

using namespace zor;
using namespace zor::fwmgmt;

extern "C" {

int firmware_mgmt_get_settings_noauth(FirmwareMgmtSettings* s) {
  if (s == nullptr) return -1;
  std::memset(s, 0, sizeof *s);
  std::vector<char> buffer(CONF_FILE_SIZE);
  if (read_conf(kConf, buffer.data(), buffer.size()) != 0) return -1;
  const char* conf = buffer.data();
  auto num = [&](const char* key) { return dltem_find_tag_strtol(conf, key); };
  auto word = [&](const char* key) {
    return static_cast<uint32_t>(dltem_find_tag_strtoll(conf, key));
  };
  put_field(s->fwManagementEnabled, num("fwManagementEnabled"));
  text_of(conf, "isoUrl", s->isoUrl);
  put_field(s->updatePolicy, num("updatePolicy"));
  s->fwManualMode = static_cast<uint8_t>(num("fwManualMode"));
  put_set(s->manualPolicyFrontBays, word("manualPolicyFrontBays0"), word("manualPolicyFrontBays1"));
  s->manualPolicyIoBays = static_cast<uint8_t>(num("manualPolicyIoBays"));
  s->manualPolicyMisc = static_cast<uint8_t>(num("manualPolicyMisc"));
  put_field(s->updateDate, dltem_find_tag_strtoll(conf, "updateDate"));
  s->dvdStatus = static_cast<uint8_t>(num("dvdStatus"));
  put_set(s->serverBaysInProgress, word("serverBaysInProgress0"), word("serverBaysInProgress1"));
  put_field(s->powerPolicy, num("powerPolicy"));
  put_field(s->forceDowngrade, num("forceDowngrade"));
  put_field(s->efmLocked, num("efmLocked"));
  put_field(s->maxBladeBoot, num("maxBladeBoot"));
  put_field(s->efm_debug, num("efm_debug"));
  text_of(conf, "dvdName", s->dvdName);
  text_of(conf, "dvdVersion", s->dvdVersion);
  text_of(conf, "krelVersion", s->krelVersion);
  put_field(s->dvdLastMountedAt, num("dvdLastMountedAt"));
  return 0;
}

int firmware_mgmt_get_settings(FirmwareMgmtSettings* s) {
  if (s != nullptr) std::memset(s, 0, sizeof *s);
  if (int rc = user_gate()) return rc;
  return firmware_mgmt_get_settings_noauth(s);
}

int commit_firmware_mgmt_changes(void) {
  FirmwareMgmtSettings s;
  if (int rc = firmware_mgmt_get_settings_noauth(&s)) return rc;
  int status = run_template("/usr/sbin/envput -F > /dev/null 2>&1");
  generate_event(kSettingsChanged, 0, &s, sizeof s);
  return status;
}

int is_skyvane_or_megrath_present_active(void) {
  return board_is_refused(get_krel_board_type()) ? 1 : 0;
}

int is_skyvane_or_megrath_present_standby(void) {
  if (!is_redundant()) return 0;
  ModuleInfoRecord info;
  std::memset(&info, 0, sizeof info);
  if (get_em_info(get_em_id() == 1 ? 2 : 1, &info) != 0) return -1;
  return board_is_refused(static_cast<int32_t>(be32(info.boardType))) ? 1 : 0;
}

int hardware_supports_fw_mgmt(void) { return board_is_refused(get_krel_board_type()) ? 1 : 0; }

int bays_are_empty(const BaySet* set) {
  if (set == nullptr) return 1;
  int found = each_device_bay([&](int bay) {
    uint32_t present = 0;
    return bitismember(set, bay - 1) && blade_present(bay, &present) == 0 && present ? 1 : 0;
  });
  return found ? 0 : 1;
}

int firmware_mgmt_set_enabled(int32_t on) {
  if (int rc = user_gate()) return rc;
  return firmware_mgmt_set_enabled_no_auth(on);
}

int firmware_mgmt_set_enabled_no_auth(int32_t on) {
  if (int rc = admin_gate()) return rc;
  FirmwareMgmtSettings s;
  if (int rc = firmware_mgmt_get_settings(&s)) return rc;
  const bool turn_on = on != 0;
  if ((field(s.fwManagementEnabled) != 0) == turn_on)
    return turn_on ? kSettingAlreadyEnabled : kSettingAlreadyDisabled;
  if (turn_on) {
    if (is_skyvane_or_megrath_present_active() == 1) return kUnsupportedHardware;
    if (s.isoUrl[0] == '\0') return kNoIsoUrl;
  } else if (any_in_progress(s)) {
    return kRunning;
  }
  if (int rc = write_one(text("fwManagementEnabled", turn_on ? "1" : "0"), true)) return rc;
  char line[80];
  std::snprintf(line, sizeof line, "Enclosure Firmware Management is %s.\n", on_off(turn_on));
  log_both(line);
  return 0;
}

int firmware_mgmt_lock_efm(int32_t lock) {
  if (int rc = admin_gate()) return rc;
  FirmwareMgmtSettings s;
  if (int rc = firmware_mgmt_get_settings(&s)) return rc;
  int rc;
  if (lock) {
    if (each_device_bay([](int bay) {
          return firmware_mgmt_is_blade_in_maintenance(bay) == kRunning ? 1 : 0;
        }))
      return kRunning;
    rc = write({text("fwManagementEnabled", "0"), text("efmLocked", "1")}, true);
  } else {
    if (is_skyvane_or_megrath_present_active() == 1) return kUnsupportedHardware;
    rc = write_one(text("efmLocked", "0"), true);
  }
  announce_enclosure();
  if (rc != 0) return rc;
  if (lock) {
    log_both("Enclosure Firmware Management is disabled.\n");
    krel_syslog(6, "Enclosure Firmware Management is locked.\n");
  } else {
    krel_syslog(6, "Enclosure Firmware Management is unlocked.\n");
  }
  return 0;
}

int firmware_mgmt_set_policy(int32_t policy) {
  if (int rc = admin_gate()) return rc;
  static const char names[][14] = {"manual", "auto discover", "auto update"};
  int rc = write_one(text("updatePolicy", first_digit(policy)), true);
  fwmgmtlog(0, "Enclosure Firmware Management policy set to %s.\n",
            policy >= 0 && policy <= 2 ? names[policy] : "");
  return rc;
}

int firmware_mgmt_set_poweroff_policy(int32_t policy) {
  if (int rc = admin_gate()) return rc;
  static const char names[][9] = {"OFF", "POWEROFF", "FORCE"};
  fwmgmtlog(0, "Enclosure Firmware Management power off policy changed to %s.\n",
            policy >= 0 && policy <= 2 ? names[policy] : "");
  return write_one(text("powerPolicy", first_digit(policy)), true);
}

int firmware_mgmt_set_mode(int32_t mode) {
  if (int rc = admin_gate()) return rc;
  return write_one(line_int("fwManualMode", mode), false);
}

int firmware_mgmt_set_efm_debug(int32_t level) {
  if (int rc = admin_gate()) return rc;
  return write_one(line_int("efm_debug", level), false);
}

int firmware_mgmt_set_max_blade_boot(uint32_t count) {
  if (int rc = admin_gate()) return rc;
  int rc = write_one(line_int("maxBladeBoot", static_cast<int32_t>(count)), false);
  fwmgmtlog(0, "Setting maximum blades to boot at %d.\n", static_cast<int>(count));
  return rc;
}

int firmware_mgmt_set_force_downgrade(uint32_t on) {
  if (int rc = admin_gate()) return rc;
  int rc = write_one(line_int("forceDowngrade", static_cast<int32_t>(on)), true);
  fwmgmtlog(0, "Force downgrade option %s.\n", on_off(on != 0));
  return rc;
}

int firmware_mgmt_set_policy_manual(const FirmwareMgmtBays* bays) {
  if (int rc = admin_gate()) return rc;
  if (bays == nullptr) return -1;
  return write({line_hex("manualPolicyFrontBays0", bays->frontBays[0]),
                line_hex("manualPolicyFrontBays1", bays->frontBays[1]),
                line_hex("manualPolicyIoBays", bays->ioBays),
                line_hex("manualPolicyMisc", bays->misc)},
               true);
}

int firmware_mgmt_set_policy_manual_blade(const FirmwareMgmtBays* bays) {
  if (int rc = admin_gate()) return rc;
  if (bays == nullptr) return -1;
  fwmgmtlog(0, "Enclosure Firmware Management server bays to include have been changed.\n");
  return write({line_hex("manualPolicyFrontBays0", bays->frontBays[0]),
                line_hex("manualPolicyFrontBays1", bays->frontBays[1])},
               true);
}

int firmware_mgmt_set_policy_manual_interconnect(const FirmwareMgmtBays* bays) {
  if (int rc = admin_gate()) return rc;
  if (bays == nullptr) return -1;
  fwmgmtlog(0, "Enclosure Firmware Management interconnect bays to include have been changed.\n");
  return write_one(line_hex("manualPolicyIoBays", bays->ioBays), true);
}

int firmware_mgmt_set_policy_manual_krel(uint32_t mask) {
  if (int rc = admin_gate()) return rc;
  fwmgmtlog(0, "Enclosure Firmware Management Krel bays to include have been changed.\n");
  return write_one(line_hex("manualPolicyMisc", mask & 0xFFu), true);
}

int firmware_mgmt_set_blade_in_progress(int bay, int32_t on) {
  if (!is_bay_number(bay, 'B')) return kBadBayNumber;
  int fd = acquire_lock(kProgressLock, 30, 10);
  if (fd < 0) return -1;
  FirmwareMgmtSettings s;
  int rc = firmware_mgmt_get_settings(&s);
  if (rc == 0) {
    BaySet set{{be32(s.serverBaysInProgress), be32(s.serverBaysInProgress + 4)}};
    if (on) bitaddset(&set, bay - 1);
    else bitdelset(&set, bay - 1);
    rc = write({line_hex("serverBaysInProgress0", set.word[0]),
                line_hex("serverBaysInProgress1", set.word[1])},
               true);
  }
  release_lock(kProgressLock, fd);
  return rc;
}

int firmware_mgmt_set_blade_status(int bay, uint8_t status) {
  if (!is_bay_number(bay, 'B')) return kBadBayNumber;
  if (status == 1 && firmware_mgmt_is_blade_in_maintenance(bay) == kRunning) return kRunning;
  firmware_mgmt_set_blade_in_progress(bay, status != 0);
  return blade_command(bay, kBladeMaintenanceCommand, &status, 1);
}

int firmware_mgmt_is_blade_in_maintenance(int bay) {
  BladeStatusRecord status;
  if (int rc = get_blade_status(bay, &status)) return rc;
  uint64_t state = 0;
  std::memcpy(&state, reinterpret_cast<const uint8_t*>(&status) + 24, sizeof state);
  return (state >> 35) & 1u ? kRunning : 0;
}

int firmware_mgmt_check_date(const char* date, const char* time_text, char* out, size_t size,
                             uint32_t* disabled) {
  if (date == nullptr || time_text == nullptr || out == nullptr || disabled == nullptr ||
      size == 0)
    return kSystemError376;
  if (date[0] == '\0' && time_text[0] == '\0') {
    *disabled = 1;
    std::snprintf(out, size, "0");
    return 0;
  }
  if (std::strncmp(date, "0000", 4) == 0) {
    *disabled = 2;
    std::snprintf(out, size, "0");
    return 0;
  }
  *disabled = 0;
  std::string joined = std::string(date) + " " + time_text + ":00";
  struct tm tm {};
  const char* end = strptime(joined.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
  if (end == nullptr || *end != '\0') return kInvalidDateTime;
  tm.tm_sec = 0;
  tm.tm_isdst = -1;
  time_t when = mktime(&tm);
  if (when == static_cast<time_t>(-1) || when < clock_now() || tm.tm_year + 1900 > 2037)
    return kPastDate;
  std::snprintf(out, size, "%ld", static_cast<long>(when));
  return 0;
}

int firmware_mgmt_set_date(const char* date, const char* time_text) {
  if (int rc = admin_gate()) return rc;
  FirmwareMgmtSettings s;
  if (int rc = firmware_mgmt_get_settings(&s)) return rc;
  if (field(s.fwManagementEnabled) == 0) return kDisabled;
  char when[32];
  uint32_t disabled = 0;
  if (int rc = firmware_mgmt_check_date(date, time_text, when, sizeof when, &disabled)) return rc;
  if (disabled == 1) fwmgmtlog(0, "Firmware management scheduled update disabled.\n");
  if (disabled == 0)
    fwmgmtlog(0, "Firmware management scheduled update time set to %s %s\n", date, time_text);
  return write_one(text("updateDate", when), true);
}

int firmware_mgmt_set_iso_url(const char* url) {
  if (int rc = admin_gate()) return rc;
  if (url == nullptr) return kStringNull;
  FirmwareMgmtSettings s;
  if (int rc = firmware_mgmt_get_settings(&s)) return rc;
  const char* wanted = strcasecmp(url, "NONE") == 0 ? "" : url;
  if (std::strcmp(wanted, s.isoUrl) == 0) return 0;
  if (any_in_progress(s)) return kUrlInUse;
  if (int rc = is_valid_string_ex(wanted, 0, 128, 1, nullptr, nullptr, nullptr)) return rc;
  if (wanted[0] == '\0') {
    if (field(s.fwManagementEnabled) != 0) return kEnabledNow;
    int rc = write_one(text("isoUrl", ""), true);
    fwmgmtlog(0, "Enclosure Firmware Management URL cleared.\n");
    FirmwareMgmtSettings now;
    firmware_mgmt_get_settings(&now);
    generate_event(kIsoStatus, 0, &now, sizeof now);
    return rc;
  }
  char stored[256] = {};
  if (strncasecmp(wanted, "usb://", 6) == 0) {
    if (!check_usb_url(wanted)) return kBadUsbUrl;
    if (int rc = compute_virtual_media_url(0, stored, wanted, sizeof stored)) return rc;
    if (std::strlen(stored) > 128) return kStringTooLong;
  } else if (strncasecmp(wanted, "http://", 7) == 0 || strncasecmp(wanted, "https://", 8) == 0) {
    // https too: the mount tool is handed the module's CA path for it.
    if (!image_host_ok(wanted)) return kMountFailed;
    std::snprintf(stored, sizeof stored, "%s", wanted);
  } else {
    return kUnsupportedUrlProtocol;
  }
  if (int rc = write_one(text("isoUrl", stored), false)) return rc;
  int rc = firmware_mgmt_mount_iso(getpid(), 1);
  if (rc == 0) {
    commit_firmware_mgmt_changes();
    firmware_mgmt_umount_iso(getpid(), 0);
  } else {
    // A URL whose image did not mount is not kept in place of the old one.
    write_one(text("isoUrl", s.isoUrl), false);
  }
  fwmgmtlog(0, "Enclosure Firmware Management URL set to %s.\n", url);
  return rc;
}

}  // extern "C"
