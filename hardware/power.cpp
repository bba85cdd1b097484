// Power settings as the library keeps them for the enclosure daemon:
// redundancy, power savings and the static limit; the dynamic power cap,
// its opted-out bays and tuning constants; the power-on delays of trays and
// bays. Validated here, stored in /etc/wrexconf, sent to the daemon and
// announced with events.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/codes.hpp"
#include "hardware/enclosure_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

static_assert(sizeof(PowerDelayRecord) == 114);
static_assert(offsetof(PowerDelayRecord, interconnect_delay) == 2);
static_assert(offsetof(PowerDelayRecord, server_delay) == 18);

namespace zor {
namespace {

constexpr int kPowerSettingsFailed = 0xCCC6E;
constexpr int kBadWatts = 0xCCD30;
constexpr int kCapNotStored = 0xCCD31;
constexpr int kCapNeedsPartner = 0xCCD32;
constexpr int kTooManyOptedOut = 0xCCD34;
constexpr int kCapSetNoRedundancyChange = 0xCCD36;
constexpr int kTrayFirmwareUnconfirmed = 0xCCD37;
constexpr int kCapOutOfRange = 0xCCD39;
constexpr int kCapNotAllowed = 0xCCD3A;
constexpr int kDeratedOutOfRange = 0xCCD56;
constexpr int kRatedOutOfRange = 0xCCD57;

constexpr int kReqSetCap = 15;
constexpr int kReqTrayFirmwareCheck = 19;
constexpr int kReqPowerLine = 20;
constexpr int kReqCapBladeStatus = 21;
constexpr int kReqOptOut = 23;
constexpr int kReqCapConfig = 24;
constexpr int kReqLocalOverride = 25;
constexpr int kCmdPowerSettings = 354;
constexpr int kEventGroupCap = 22;
constexpr int kEventPowerInfo = 278;
constexpr int kEventPowerDelay = 4661;

constexpr size_t kDelayTextMax = 3072;
constexpr uint8_t kDelayRunning = 2;
constexpr uint64_t kWaitingForDelay = 1ull << 25;

const char kTunableKeys[POWER_CAP_TUNABLES][14] = {"groupInterval", "groupKi", "groupMaxKi",
                                                   "groupKp", "groupKd"};

// Set by every cap or bay change, cleared by the commit that announces them.
std::atomic<bool> cap_changed{false};

struct SetCapRequest {
  int32_t cap, derated, rated;
  int32_t active_cap, active_derated, active_rated;
  char url[128];
  uint32_t word40;
  uint32_t result;
};
static_assert(sizeof(SetCapRequest) == 160);

struct OptOutRequest {
  uint32_t mask;
  uint32_t word40;
  uint32_t result;
};
static_assert(sizeof(OptOutRequest) == 12);

struct CapTriple {
  int32_t cap, derated, rated;
};

int operator_check() { return authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE); }

// A stored number of the settings: 0, or -1 when absent or not decimal.
int read_number(const char* text, const char* key, long long& out) {
  char value[12] = {};
  if (dltem_find_tag(text, key, value, 11) <= 0) return -1;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(value, &end, 10);
  return (end == value || *end != '\0' || errno != 0) ? -1 : 0;
}

struct Settings {
  char text[CONF_FILE_SIZE];
  int rc;
  Settings() { rc = read_conf(kWrexconf, text, sizeof text); }
};

int store_number(const char* key, long long value, const std::string* audit = nullptr,
                 int priority = 0) {
  return store_setting(key, std::to_string(value), commit_enc_changes, priority, audit);
}

// The stored cap configuration once a change went through: committed to
// flash and announced. Nothing happens while nothing changed.
void commit_cap_changes() {
  if (!cap_changed.load()) return;
  GroupCapConfigRecord config;
  if (get_enc_groupcap_config(&config) != 0) return;
  cap_changed.store(false);
  commit_enc_changes();
  generate_event(kEventGroupCap, 0, &config, sizeof config);
}

int check_triple(const CapTriple& t, const PowerSupplyMeasurementRecord& m) {
  if (t.cap == 0) return 0;
  if (t.derated < 0) return kDeratedOutOfRange;
  if (t.rated < 0) return kRatedOutOfRange;
  if (gc_request_out_of_range(t.cap, &m)) return kCapOutOfRange;
  return 0;
}

int check_zero_triple(const CapTriple& t) {
  if (t.cap != 0) return 0;
  if (t.derated != 0) return kDeratedOutOfRange;
  if (t.rated != 0) return kRatedOutOfRange;
  return 0;
}

int store_power_info(const PowerInfo& wanted);

// Applies a dynamic power cap (and the daemon-only active triple).
int apply_cap(const CapTriple& cap, const CapTriple& active, uint32_t word40, const char* url) {
  if (cap.cap != 0 || active.cap != 0) {
    if (!is_redundant()) return kCapNeedsPartner;
    PowerInfo info;
    if (int rc = get_power_info_no_auth(&info)) return rc;
    PowerSupplyMeasurementRecord m;
    if (int rc = get_ps_measurements(&m)) return rc;
    if (m.word[17] != 0) return kCapNotAllowed;
    uint32_t check = 0;
    if (staged_request(kEncReqNode, kReqTrayFirmwareCheck, nullptr, 0, &check, sizeof check) != 0)
      return kTrayFirmwareUnconfirmed;
    if (check != 0) return static_cast<int>(check);
    if (int rc = check_triple(cap, m)) return rc;
    if (int rc = check_triple(active, m)) return rc;
  }
  if (int rc = check_zero_triple(cap)) return rc;
  if (int rc = check_zero_triple(active)) return rc;
  GroupCapConfigRecord stored;
  if (int rc = get_enc_groupcap_config(&stored)) return rc;

  SetCapRequest request{};
  request.cap = cap.cap;
  request.derated = cap.derated;
  request.rated = cap.rated;
  request.active_cap = active.cap;
  request.active_derated = active.derated;
  request.active_rated = active.rated;
  if (url != nullptr) std::strncpy(request.url, url, sizeof request.url - 1);
  request.word40 = word40;
  SetCapRequest reply{};
  if (staged_request(kEncReqNode, kReqSetCap, &request, sizeof request, &reply, sizeof reply) != 0)
    return kCapNotStored;
  if (reply.result != 0) return static_cast<int>(reply.result);

  bool active_set = active.cap != 0 || active.derated != 0 || active.rated != 0;
  if (active_set && stored.groupCap == cap.cap && stored.groupDeratedCircuit == cap.derated &&
      stored.groupRatedCircuit == cap.rated)
    return 0;
  if (store_number("groupCap", cap.cap) != 0 ||
      store_number("groupDeratedCircuit", cap.derated) != 0 ||
      store_number("groupRatedCircuit", cap.rated) != 0)
    return kCapNotStored;
  cap_changed.store(true);
  if (cap.cap != 0)
    log_acting_user("Enclosure Dynamic Power Cap set to: %d, derated circuit %d, rated circuit %d",
                    cap.cap, cap.derated, cap.rated);
  else
    log_acting_user("Enclosure Dynamic Power Cap set to: OFF");

  if (cap.cap != 0) {
    PowerInfo info;
    if (int rc = get_power_info_no_auth(&info)) return rc;
    if (info.ceiling != 0) {
      info.ceiling = 0;
      return store_power_info(info);
    }
  }
  return 0;
}

int store_opted_out_bays(uint32_t mask, uint32_t word40) {
  if (number_bits(static_cast<int32_t>(mask)) > get_num_blade_bays() / 4) return kTooManyOptedOut;
  OptOutRequest request{mask, word40, 0};
  OptOutRequest reply{};
  if (staged_request(kEncReqNode, kReqOptOut, &request, sizeof request, &reply, sizeof reply) != 0)
    return kCapNotStored;
  if (reply.result != 0) return static_cast<int>(reply.result);
  if (store_setting("groupCapBays", std::to_string(mask), commit_enc_changes) != 0)
    return kCapNotStored;
  cap_changed.store(true);
  return 0;
}

void log_opted_out_bays(uint32_t mask) {
  char list[256];
  fmt_opted_out_bays(list, sizeof list, mask, 0);
  log_acting_user("Enclosure Dynamic Power Cap bay opt out list set to %s", list);
}

const char* redundancy_name(uint8_t r) { return r == 2 ? "N+N" : r == 1 ? "N+1" : "N+0"; }

// The store step of the power settings, with its own Operator check.
int store_power_info(const PowerInfo& wanted) {
  if (int rc = operator_check()) return rc;
  PowerInfo info = wanted;
  if (info.redundancy == 3) info.powerSavings = 0;
  enc_command(kCmdPowerSettings, &info, sizeof info);
  if (store_number("powerUpFlag", info.powerUpFlag) != 0 ||
      store_number("pwrRedundancyConfig", info.redundancy) != 0 ||
      store_number("pwrMode", info.powerSavings) != 0 ||
      store_number("pwrCeiling", static_cast<int32_t>(info.ceiling)) != 0)
    return kPowerSettingsFailed;
  commit_enc_changes();
  generate_event(kEventPowerInfo, 0, &info, sizeof info);
  return 0;
}

std::string delays_text(const int16_t* delays, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(delays[i]) + ",";
  if (!text.empty()) text.pop_back();
  return text;
}

// Stores one delay list: the caller changes only the entries the filter
// shows it; the others keep their stored value.
int set_delays(const int16_t* given, int count, bool trays, int refused) {
  if (given == nullptr) return -1;
  if (authorize(no_access_needed(), PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE) != 0) return refused;
  std::string user = caller_name();
  PowerDelayRecord mask{};
  if (int rc = filter_auth_powerdelay_settings(&mask)) return rc;
  for (int i = 0; i < count; ++i)
    if (given[i] < -1) return -1;
  PowerDelayRecord current;
  if (int rc = get_powerdelay_settings(&current, 0)) return rc;
  const int16_t* visible = trays ? mask.interconnect_delay : mask.server_delay;
  int16_t* stored = trays ? current.interconnect_delay : current.server_delay;
  int16_t next[48];
  for (int i = 0; i < count; ++i) next[i] = visible[i] == POWERDELAY_HIDDEN ? stored[i] : given[i];
  char audit[128];
  std::snprintf(audit, sizeof audit, "PowerDelay %s settings have been changed by user %s.",
                trays ? "interconnect" : "server", user.empty() ? "Unknown" : user.c_str());
  std::string line = audit;
  if (int rc = store_setting(trays ? "interconnectDelays" : "serverDelays", delays_text(next, count),
                             commit_enc_changes, 5, &line))
    return rc;
  PowerDelayRecord after;
  if (get_powerdelay_settings(&after, 0) == 0)
    generate_event(kEventPowerDelay, 0, &after, sizeof after);
  return 0;
}

uint64_t flag_word(const void* record) {
  uint64_t flags;
  std::memcpy(&flags, static_cast<const uint8_t*>(record) + 24, sizeof flags);
  return flags;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int get_power_info_no_auth(PowerInfo* info) {
  if (info == nullptr) return -1;
  Settings s;
  if (s.rc != 0) return s.rc;
  auto value = [&](const char* key) {
    char text[9] = {};
    dltem_find_tag(s.text, key, text, 8);
    return std::strtol(text, nullptr, 10);
  };
  PowerInfo out{};
  out.powerUpFlag = static_cast<uint8_t>(value("powerUpFlag"));
  out.redundancy = static_cast<uint8_t>(value("pwrRedundancyConfig"));
  out.powerSavings = static_cast<uint8_t>(value("pwrMode"));
  out.ceiling = static_cast<uint32_t>(value("pwrCeiling"));
  *info = out;
  return 0;
}

int get_power_info(PowerInfo* info) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER, EM_ROLE_ACTIVE)) return rc;
  return get_power_info_no_auth(info);
}

int set_power_info(const PowerInfo* wanted) {
  if (int rc = operator_check()) return rc;
  if (wanted == nullptr) return -1;
  std::string user = caller_name();
  if (user.empty()) user = "Unknown";
  PowerInfo current;
  if (int rc = get_power_info_no_auth(&current)) return rc;
  GroupCapConfigRecord stored;
  if (int rc = get_enc_groupcap_config(&stored)) return rc;
  if (wanted->redundancy != current.redundancy && stored.groupCap != 0)
    return kCapSetNoRedundancyChange;
  if (wanted->ceiling != current.ceiling && wanted->ceiling != 0) {
    int rc = apply_cap({0, 0, 0}, {0, 0, 0}, 0, nullptr);
    commit_cap_changes();
    if (rc != 0) return rc;
  }
  if (int rc = store_power_info(*wanted)) return rc;
  // Audited once the change is stored.
  if (wanted->redundancy != current.redundancy)
    krel_syslog(6, "Power subsystem redundancy mode was set to %s by user %s",
                redundancy_name(wanted->redundancy), user.c_str());
  if (wanted->ceiling != current.ceiling) {
    if (wanted->ceiling == 0)
      krel_syslog(6, "Power limit was set to OFF by user %s", user.c_str());
    else
      krel_syslog(6, "Power limit was set to %d by user %s", static_cast<int>(wanted->ceiling),
                  user.c_str());
  }
  if ((wanted->powerSavings != 0) != (current.powerSavings != 0))
    krel_syslog(6, "Power savings mode was set to %s by user %s",
                wanted->powerSavings ? "ON" : "OFF", user.c_str());
  return 0;
}

int get_power_cap_config(GroupCapConfigRecord* config) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER, EM_ROLE_ACTIVE)) return rc;
  if (config == nullptr) return -1;
  return staged_request(kEncReqNode, kReqCapConfig, nullptr, 0, config, sizeof *config) == 0 ? 0
                                                                                              : -1;
}

int get_power_cap_blade_status(void* status) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER, EM_ROLE_ACTIVE)) return rc;
  if (status == nullptr) return -1;
  return staged_request(kEncReqNode, kReqCapBladeStatus, nullptr, 0, status,
                        POWER_CAP_BLADE_STATUS_SIZE) == 0
             ? 0
             : -1;
}

int get_power_line_info(void* info) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER, EM_ROLE_ACTIVE)) return rc;
  if (info == nullptr) return -1;
  return staged_request(kEncReqNode, kReqPowerLine, nullptr, 0, info, POWER_LINE_INFO_SIZE) == 0
             ? 0
             : -1;
}

int get_enc_groupcap_config(GroupCapConfigRecord* config) {
  if (config == nullptr) return -1;
  Settings s;
  if (s.rc != 0) return -1;
  long long cap, derated, rated;
  if (read_number(s.text, "groupCap", cap) || read_number(s.text, "groupDeratedCircuit", derated) ||
      read_number(s.text, "groupRatedCircuit", rated))
    return -1;
  GroupCapConfigRecord out{};
  out.groupCap = static_cast<int32_t>(cap);
  out.groupDeratedCircuit = static_cast<int32_t>(derated);
  out.groupRatedCircuit = static_cast<int32_t>(rated);
  out.activeCap = out.activeDeratedCircuit = out.activeRatedCircuit = out.word6 = -1;
  get_enc_groupcap_bays(&out.groupCapBays);
  *config = out;
  return 0;
}

int set_power_cap_config(const GroupCapConfigRecord* config, uint32_t with_bays) {
  if (int rc = operator_check()) return rc;
  if (config == nullptr) return -1;
  if (with_bays) {
    int rc = store_opted_out_bays(config->groupCapBays, config->word40);
    if (rc != 0) {
      commit_cap_changes();
      return rc;
    }
  }
  char url[sizeof config->activeManagerUrl];
  std::memcpy(url, config->activeManagerUrl, sizeof url);
  url[sizeof url - 1] = '\0';
  int rc = apply_cap({config->groupCap, config->groupDeratedCircuit, config->groupRatedCircuit},
                     {config->activeCap, config->activeDeratedCircuit, config->activeRatedCircuit},
                     config->word40, url);
  commit_cap_changes();
  if (with_bays) log_opted_out_bays(config->groupCapBays);
  return rc;
}

int set_enc_groupcap(int32_t cap, int32_t derated, int32_t rated) {
  if (int rc = operator_check()) return rc;
  return set_enc_groupcap_no_check(cap, derated, rated);
}

int set_enc_groupcap_no_check(int32_t cap, int32_t derated, int32_t rated) {
  if (cap < 0) return kBadWatts;
  int rc = apply_cap({cap, derated, rated}, {0, 0, 0}, 0, nullptr);
  commit_cap_changes();
  return rc;
}

int get_enc_groupcap_bays(uint32_t* bays) {
  if (bays == nullptr) return -1;
  char value[12] = {};
  if (find_tag_in_file(kWrexconf, "groupCapBays", value, 11) <= 0) return 0;
  *bays = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
  return 0;
}

int set_enc_groupcap_bays(uint32_t bays) {
  if (int rc = operator_check()) return rc;
  int rc = store_opted_out_bays(bays, 0);
  commit_cap_changes();
  if (rc != 0) return rc;  // a list that was not stored is not reported as set
  log_opted_out_bays(bays);
  return 0;
}

int set_enc_groupcap_local_override(void) {
  if (int rc = operator_check()) return rc;
  if (int rc = em_get_ex(kEncReqNode, kReqLocalOverride, nullptr, 0, nullptr, 0,
                         kRequestTimeoutMs))
    return rc;
  cap_changed.store(true);
  commit_cap_changes();
  return 0;
}

int get_power_cap_tunables(int32_t tunables[POWER_CAP_TUNABLES]) {
  if (tunables == nullptr) return -1;
  Settings s;
  if (s.rc != 0) return -1;
  int32_t out[POWER_CAP_TUNABLES];
  for (int i = 0; i < POWER_CAP_TUNABLES; ++i) {
    long long v;
    if (read_number(s.text, kTunableKeys[i], v)) return -1;
    out[i] = static_cast<int32_t>(v);
  }
  std::memcpy(tunables, out, sizeof out);
  return 0;
}

int set_power_cap_tunables(const int32_t tunables[POWER_CAP_TUNABLES]) {
  if (int rc = operator_check()) return rc;
  if (tunables == nullptr) return -1;
  int rc = 0;
  for (int i = 0; i < POWER_CAP_TUNABLES && rc == 0; ++i)
    rc = store_number(kTunableKeys[i], tunables[i]);
  if (rc == 0) cap_changed.store(true);
  commit_cap_changes();
  return rc;
}

void convert_enc_groupcap(GroupCapConfigRecord* config,
                          const PowerSupplyMeasurementRecord* measurements) {
  if (config == nullptr || measurements == nullptr) return;
  config->groupDeratedCircuit = config->groupCap;
  config->groupRatedCircuit = static_cast<int32_t>(config->groupCap * 0.8 + 0.5);
  int32_t highest = static_cast<int32_t>(measurements->word[16]);
  if (highest != 0 && highest < config->groupRatedCircuit) config->groupRatedCircuit = highest;
}

bool gc_is_redundant_ac_mode(const void* record) {
  if (record == nullptr) return false;
  uint8_t mode = static_cast<const uint8_t*>(record)[1];
  return mode == 2 || mode == 4 || mode == 7;
}

bool gc_request_out_of_range(int32_t watts, const PowerSupplyMeasurementRecord* measurements) {
  if (measurements == nullptr) return true;
  return watts < static_cast<int32_t>(measurements->word[12]) ||
         watts > static_cast<int32_t>(measurements->word[16]);
}

int number_bits(int32_t value) { return __builtin_popcount(static_cast<uint32_t>(value)); }

char* snprintf_append(char* buffer, uint32_t* room, const char* format, ...) {
  if (buffer == nullptr || room == nullptr || *room == 0 || format == nullptr) {
    if (room != nullptr && format == nullptr) *room = 0;
    return buffer;
  }
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, *room, format, args);
  va_end(args);
  if (n < 0) {
    *room = 0;
    return buffer;
  }
  if (static_cast<uint32_t>(n) >= *room) {
    char* end = buffer + *room - 1;
    *room = 0;
    return end;
  }
  *room -= static_cast<uint32_t>(n);
  return buffer + n;
}

char* fmt_opted_out_bays(char* buffer, uint32_t size, uint32_t mask, int32_t report_invalid) {
  if (buffer == nullptr || size == 0) return buffer;
  buffer[0] = '\0';
  uint32_t room = size;
  if (mask == 0xFFFFFFFFu) return snprintf_append(buffer, &room, "All");
  if (mask == 0) return snprintf_append(buffer, &room, "None");
  char* at = buffer;
  bool first = true;
  for (int bay = 1; bay <= 32 && (mask >> (bay - 1)) != 0; ++bay) {
    if (((mask >> (bay - 1)) & 1) == 0) continue;
    if (is_bay_number(bay, 'B')) {
      at = snprintf_append(at, &room, first ? "%d" : ",%d", (bay - 1) % 16 + 1);
      first = false;
    } else if (report_invalid) {
      at = snprintf_append(at, &room, first ? "Invalid bay number %d; contact Velmor support"
                                            : ",Invalid bay number %d; contact Velmor support",
                           bay);
      first = false;
    }
  }
  return at;
}

int parse_powerdelay_csv(const char* text, int16_t* out, int count) {
  if (text == nullptr || out == nullptr) return 0;
  const char* at = text;
  for (int i = 0; i < count && *at != '\0'; ++i) {
    char* end = nullptr;
    long value = std::strtol(at, &end, 10);
    if (end == at) break;
    out[i] = static_cast<int16_t>(value & 0xFFFF);
    const char* comma = std::strchr(end, ',');
    if (comma == nullptr) break;
    at = comma + 1;
  }
  return 0;
}

int filter_auth_powerdelay_settings(PowerDelayRecord* record) {
  if (record == nullptr) return kInsufficientPrivileges;
  PrivilegeLevel level = PRIVILEGE_ANONYMOUS;
  get_current_privilege_level(&level);
  if (level > PRIVILEGE_USER) return kInsufficientPrivileges;
  UserBayAccess grant;
  if (get_current_user_bay_access(&grant) != 0) return kInsufficientPrivileges;
  if (bitisemptyset(&grant.bays) && grant.interconnects == 0) return kInsufficientPrivileges;
  for (int i = 0; i < 8; ++i)
    if (((grant.interconnects >> i) & 1) == 0) record->interconnect_delay[i] = POWERDELAY_HIDDEN;
  for (int i = 0; i < 48; ++i)
    if (!bitismember(&grant.bays, i)) record->server_delay[i] = POWERDELAY_HIDDEN;
  return 0;
}

int get_powerdelay_settings(PowerDelayRecord* record, int32_t filter) {
  if (record == nullptr) return -1;
  if (filter) {
    ModuleStatusRecord status;
    if (get_em_status(get_em_id(), &status) != 0 || status.role != EM_ROLE_ACTIVE)
      return kNotInStandby;
  }
  Settings s;
  if (s.rc != 0) return s.rc;
  PowerDelayRecord out{};
  char value[kDelayTextMax + 1] = {};
  if (dltem_find_tag(s.text, "powerdelayStatus", value, 3) > 0)
    out.status = static_cast<uint8_t>(std::strtoul(value, nullptr, 10));
  std::memset(value, 0, sizeof value);
  if (dltem_find_tag(s.text, "interconnectDelays", value, kDelayTextMax) > 0)
    parse_powerdelay_csv(value, out.interconnect_delay, 8);
  std::memset(value, 0, sizeof value);
  if (dltem_find_tag(s.text, "serverDelays", value, kDelayTextMax) > 0)
    parse_powerdelay_csv(value, out.server_delay, 48);
  *record = out;
  if (filter) return filter_auth_powerdelay_settings(record);
  return 0;
}

int get_powerdelay_delays_remaining(PowerDelayRecord* out, int32_t filter) {
  if (out == nullptr) return -1;
  std::memset(out, 0, sizeof *out);
  PowerDelayRecord settings;
  if (int rc = get_powerdelay_settings(&settings, filter)) return rc;
  out->status = settings.status;
  long uptime = getUpTime(nullptr);
  if ((settings.status & kDelayRunning) == 0 || uptime == 0) return 0;
  auto remaining = [uptime](int16_t delay, bool waiting) -> int16_t {
    if (delay == POWERDELAY_HIDDEN) return POWERDELAY_HIDDEN;
    if (!waiting) return 0;
    if (delay == -1) return -1;
    long left = delay - uptime;
    return static_cast<int16_t>(left > 0 ? left : 0);
  };
  for (int i = 0; i < 8; ++i) {
    bool waiting = false;
    if (settings.interconnect_delay[i] != POWERDELAY_HIDDEN) {
      NetTrayStatusRecord status;
      waiting = get_net_tray_status(static_cast<uint32_t>(i + 1), &status) == 0 &&
                (status.flags & kWaitingForDelay) != 0;
    }
    out->interconnect_delay[i] = remaining(settings.interconnect_delay[i], waiting);
  }
  for (int i = 0; i < 48; ++i) {
    bool waiting = false;
    if (settings.server_delay[i] != POWERDELAY_HIDDEN) {
      BladeStatusRecord status;
      waiting = get_blade_status(i + 1, &status) == 0 && (flag_word(&status) & kWaitingForDelay) != 0;
    }
    out->server_delay[i] = remaining(settings.server_delay[i], waiting);
  }
  return 0;
}

int set_powerdelay_status(uint32_t status) {
  if (int rc = operator_check()) return rc;
  if (status > 999) return -1;
  PowerDelayRecord old{};
  bool old_running = get_powerdelay_settings(&old, 0) == 0 && (old.status & kDelayRunning) != 0;
  bool running = (status & kDelayRunning) != 0;
  std::string audit;
  if (running) audit = "PowerDelay has been initiated for the selected devices.";
  else if (old_running) audit = "PowerDelay has completed for the selected devices.";
  return store_setting("powerdelayStatus", std::to_string(status), commit_enc_changes, 5,
                       audit.empty() ? nullptr : &audit);
}

int set_powerdelay_interconnect_delays(const int16_t delays[8]) {
  return set_delays(delays, 8, true, -1);
}

int set_powerdelay_server_delays(const int16_t delays[48]) {
  return set_delays(delays, 48, false, kInsufficientPrivileges);
}

}  // extern "C"
