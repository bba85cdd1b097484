// The network-service settings of /etc/netconf: the NetworkInfo reader that
// every other area reads them through, and the trusted hosts, NTP, AlertMail
// and Link Loss Failover setters.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/conf_store.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/text_copy.hpp"
#include "core/validators.hpp"
#include "network/be_fields.hpp"
#include "network/network_commit.hpp"
#include "access/changes.hpp"
#include "network/settings_update.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_network.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr int kHostExists = 0xCCC1E;         // "The IP manager already exists."
constexpr int kHostsFull = 0xCCC1D;          // "The maximum IP managers already exist."
constexpr int kHostUnknown = 0xCCCA7;        // "The IP manager does not exist."
constexpr int kBadNtpServer = 0xCCD45;       // "Invalid NTP server."
constexpr int kBadNtpPoll = 0xCCC9A;
constexpr int kAlertMailOn = 0xCCD6A;
constexpr int kAlertMailOff = 0xCCD04;
constexpr int kBadLlfInterval = 0xCCD12;
constexpr int kSnmpOff = 0xCCD06;
constexpr int kNoTrapReceivers = 0xCCCAD;   // "No trap receivers specified."

constexpr int kNtpSwitch = 4;
constexpr uint32_t kAnyRole = EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE;
constexpr char kFreeSlot[] = "0.0.0.0";

// Where each key of the file lands in the record. Texts inline, so the table
// needs no relocation at load.
enum class Kind { text, number, flag };
struct Field {
  char key[21];
  Kind kind;
  size_t offset;
  size_t size;
};

#define TEXT(key, member) {#key, Kind::text, offsetof(NetworkInfo, member), sizeof(NetworkInfo::member)}
#define NUMBER(key) {#key, Kind::number, offsetof(NetworkInfo, key), 4}
#define FLAG(key) {#key, Kind::flag, offsetof(NetworkInfo, key), 1}
constexpr Field kFields[] = {
    TEXT(ntpServer1, ntpServer1), TEXT(ntpServer2, ntpServer2), TEXT(emailRecv, emailRecv),
    TEXT(emailServer, emailServer), TEXT(emailDomain, emailDomain),
    TEXT(senderEmail, senderEmail), NUMBER(ntpPoll), NUMBER(llfInterval),
    FLAG(httpFlag), FLAG(snmpFlag), FLAG(sshFlag), FLAG(telnetFlag), FLAG(ntpFlag), FLAG(ipFlag),
    FLAG(emailFlag), FLAG(ebipaSvbFlag), FLAG(ebipaSwmFlag), FLAG(xmlReplyFlag), FLAG(llfFlag),
    FLAG(ipswapFlag), FLAG(guiLoginDetailFlag), FLAG(vitraceSystem), FLAG(ipv6Enabled),
    FLAG(ipv6DhcpEnabled), FLAG(ipv6RouterAdvEnabled), FLAG(MavoFederation), FLAG(sshKexDhg1),
    FLAG(fqdnEnabled),
};
#undef TEXT
#undef NUMBER
#undef FLAG

void store_field(NetworkInfo& info, const Field& f, std::string_view value) {
  auto* at = reinterpret_cast<uint8_t*>(&info) + f.offset;
  switch (f.kind) {
    case Kind::text: copy_text(reinterpret_cast<char*>(at), f.size, value); break;
    case Kind::number:
      set_be32(*reinterpret_cast<uint8_t(*)[4]>(at),
              static_cast<uint32_t>(std::atoi(std::string(value).c_str())));
      break;
    case Kind::flag: *at = !value.empty() && value[0] == '1'; break;
  }
}

// One trusted-host slot: IPv6 addresses as their compressed form.
void store_slot(NetworkInfo& info, int index, std::string_view value) {
  char* slot = info.ipAllow[index];
  std::string text(value);
  char compressed[IPV6_TEXT_SIZE];
  if (is_ipv6_address(text.c_str()) && compress_ipv6_address(compressed, sizeof compressed, text.c_str()))
    text = compressed;
  copy_text(slot, NETWORK_IP_ALLOW_SIZE, text);
}

// `held` marks the trusted-host slots whose last line holds a host: a slot
// on several lines is still one slot.
void read_line(NetworkInfo& info, std::string_view line, unsigned& held) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  std::string_view key = line.substr(0, std::min<size_t>(eq, 256));
  std::string_view value = line.substr(eq + 1, 256);
  if (key.find("ipAllow") != std::string_view::npos) {
    for (int i = 0; i < NETWORK_IP_ALLOW_COUNT; ++i)
      if (key == "ipAllow" + std::to_string(i + 1)) {
        store_slot(info, i, value);
        held = value != kFreeSlot ? held | 1u << i : held & ~(1u << i);
      }
    return;
  }
  for (const Field& f : kFields)
    if (key == f.key) store_field(info, f, value);
}

bool is_zero_or_empty(const char* s) { return s[0] == '\0' || std::strcmp(s, kFreeSlot) == 0; }

// The form a trusted host is compared in: the IPv4 text, or the compressed
// IPv6 text without prefix. Empty for anything that is not an address.
std::string comparable(const std::string& address) {
  if (is_ip_address(address.c_str())) return address.substr(0, 43);
  char out[IPV6_TEXT_SIZE];
  if (is_ipv6_address(address.c_str()) && compress_ipv6_address(out, sizeof out, address.c_str()))
    return out;
  return {};
}

// The form a trusted host is stored in: IPv4 as it is, IPv6 written out.
std::string stored_form(const std::string& address) {
  if (is_ip_address(address.c_str())) return address;
  char small[IPV6_TEXT_SIZE], out[IPV6_TEXT_SIZE];
  return compress_ipv6_address(small, sizeof small, address.c_str()) && expand_ipv6_address(out, small)
             ? std::string(out)
             : std::string();
}

std::string line_value(const char* line) {
  const char* eq = std::strchr(line, '=');
  return eq ? std::string(eq + 1) : std::string();
}

std::string line_key(const char* line) {
  const char* eq = std::strchr(line, '=');
  return eq ? std::string(line, eq) : std::string(line);
}

// The trusted-host slots as the locked file holds them. In one update the
// first five entries look at every slot and the last five change the slot
// chosen from what they saw, so the choice is made inside the lock: another
// process may have taken a free slot or the host meanwhile.
struct SlotChoice {
  std::string host;    // comparable form
  std::string stored;  // the value an add writes
  bool adding = false;
  int holding = -1;    // first slot holding the host
  int free = -1;       // first free slot
  int chosen() const { return adding ? (holding >= 0 ? -1 : free) : holding; }
};

struct Slot {
  SlotChoice* choice;
  int index;
};

int look_at_slot(const char* old_line, char*, const void* value) {
  const Slot& slot = *static_cast<const Slot*>(value);
  SlotChoice& c = *slot.choice;
  std::string held = line_value(old_line);
  if (c.holding < 0 && comparable(held) == c.host) c.holding = slot.index;
  if (c.free < 0 && held == kFreeSlot) c.free = slot.index;
  return 0;
}

int change_slot(const char* old_line, char* new_line, const void* value) {
  const Slot& slot = *static_cast<const Slot*>(value);
  const SlotChoice& c = *slot.choice;
  if (slot.index != c.chosen()) return 0;
  ConfLineWriter(new_line).put(line_key(old_line)).put('=').put(c.adding ? c.stored : kFreeSlot);
  return 1;
}

// Adds or frees the chosen slot with the audit text; the update's result.
int change_slots(SlotChoice& choice, const std::string& audit) {
  std::string keys[NETWORK_IP_ALLOW_COUNT];
  Slot slots[NETWORK_IP_ALLOW_COUNT];
  SettingsUpdate update;
  for (int i = 0; i < NETWORK_IP_ALLOW_COUNT; ++i) {
    keys[i] = "ipAllow" + std::to_string(i + 1);
    slots[i] = {&choice, i};
    update.call(keys[i].c_str(), look_at_slot, &slots[i]);
  }
  for (int i = 0; i < NETWORK_IP_ALLOW_COUNT; ++i)
    update.call(keys[i].c_str(), change_slot, &slots[i]).audit(audit);
  return update.after(commit_network_changes).apply(kNetconf);
}

int check_ntp_server(const char* server) {
  return is_valid_string(server, 0, 64, is_alnum, isalnum_dash_period_colon);
}

std::string ntp_audit(bool primary, const char* server, const std::string& user) {
  return std::string(primary ? "Primary" : "Secondary") + " NTP server was set to " + server +
         " by user " + user + ".";
}

int set_ntp_one(const char* key, const char* server) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  std::string user = acting_user();
  if (check_ntp_server(server) != 0) return kBadNtpServer;
  bool primary = std::strcmp(key, "ntpServer1") == 0;
  SettingsUpdate update;
  update.set(key, server).audit(ntp_audit(primary, server, user)).after(commit_network_changes);
  return update.apply(kNetconf);
}

// One AlertMail value; a successful update is announced with event 4109.
int set_alertmail_value(const char* key, const char* value, const char* what) {
  std::string user = acting_user();
  SettingsUpdate update;
  update.set(key, value)
      .audit(std::string("Alertmail ") + what + " changed to \"" + value + "\" by user " + user +
             "\n")
      .after(commit_network_changes);
  int rc = update.apply(kNetconf);
  if (rc == 0) generate_alertmail_event();
  return rc;
}

int get_info_checked(NetworkInfo& info) { return get_network_info(&info); }

}  // namespace

// Free slots stay in place in the record, so the held ones are gathered
// first: the count alone would send free slots and drop trusted hosts.
void end_untrusted_sessions(const NetworkInfo& info) {
  char held[NETWORK_IP_ALLOW_COUNT][NETWORK_IP_ALLOW_SIZE] = {};
  int count = 0;
  for (const auto& slot : info.ipAllow)
    if (std::strcmp(slot, kFreeSlot) != 0) std::memcpy(held[count++], slot, sizeof slot);
  remote_kill_ip_sessions(1, held[0], count);
  remote_kill_ip_sessions(0, held[0], count);
}

}  // namespace zor

using namespace zor;

extern "C" {

int get_network_info_no_auth(NetworkInfo* info) {
  if (info == nullptr) return -1;
  std::memset(info, 0, sizeof *info);
  char text[CONF_FILE_SIZE];
  if (int rc = read_conf(kNetconf, text, sizeof text)) return rc;
  LineReader lines(text);
  unsigned held = 0;
  for (std::string_view line; lines.next(line);) read_line(*info, line, held);
  for (int i = 0; i < NETWORK_IP_ALLOW_COUNT; ++i) info->ipAllowCount += held >> i & 1;
  // dltem_find_tag drops the single quotes a name with blanks is stored in.
  std::memset(info->senderName, 0, sizeof info->senderName);
  dltem_find_tag(text, "senderName", info->senderName, sizeof info->senderName - 1);
  uint32_t mode = 0;
  if (get_encryption_mode_no_auth(&mode) == 0) info->fipsMode = static_cast<uint8_t>(mode);
  return 0;
}

int get_network_info(NetworkInfo* info) {
  if (int rc = gate(PRIVILEGE_USER, module_requirement(), kAnyRole)) return rc;
  return get_network_info_no_auth(info);
}

int add_ip_manager(char* address) {
  if (int rc = gate(PRIVILEGE_ADMINISTRATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  std::string user = acting_user();
  if (address == nullptr || (!is_ip_address(address) && !is_ipv6_address(address)))
    return kInvalidIpAddress;
  if (is_ip_address(address) ? is_ipv4_address_zero(address) != 0
                             : (remove_prefix_length(address), is_ipv6_address_zero(address) != 0))
    return kInvalidIpAddress;
  NetworkInfo info;
  if (int rc = get_info_checked(info)) return rc;
  std::string text = comparable(address);
  int free_index = -1;
  for (int i = 0; i < NETWORK_IP_ALLOW_COUNT; ++i) {
    if (text == info.ipAllow[i]) return kHostExists;
    if (free_index < 0 && std::strcmp(info.ipAllow[i], kFreeSlot) == 0) free_index = i;
  }
  if (free_index < 0) return kHostsFull;
  SlotChoice choice;
  choice.host = text;
  choice.stored = stored_form(address);
  choice.adding = true;
  if (int rc = change_slots(choice, std::string("Trusted Host ") + address +
                                        " was added by user " + user + "."))
    return rc;
  // Decided again on the file as it was locked.
  if (choice.holding >= 0) return kHostExists;
  if (choice.free < 0) return kHostsFull;
  return 0;
}

int delete_ip_manager(const char* address) {
  if (int rc = gate(PRIVILEGE_ADMINISTRATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  std::string user = acting_user();
  if (address == nullptr || (!is_ip_address(address) && !is_ipv6_address(address)))
    return kInvalidIpAddress;
  std::string given = address;
  if (!is_ip_address(address)) given = given.substr(0, given.find('/'));
  NetworkInfo before;
  if (int rc = get_info_checked(before)) return rc;
  std::string text = comparable(given);
  int index = -1;
  for (int i = 0; i < NETWORK_IP_ALLOW_COUNT && index < 0; ++i)
    if (text == before.ipAllow[i]) index = i;
  if (index < 0) return kHostUnknown;
  SlotChoice choice;
  choice.host = text;
  if (int rc = change_slots(choice, "Trusted Host " + text + " was deleted by user " + user + "."))
    return rc;
  if (choice.holding < 0) return kHostUnknown;  // another process deleted it meanwhile
  NetworkInfo after;
  if (before.ipFlag && get_network_info(&after) == 0) end_untrusted_sessions(after);
  return 0;
}

int set_ntp_server(const char* primary, const char* secondary) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  std::string user = acting_user();
  if (check_ntp_server(primary) != 0 || check_ntp_server(secondary) != 0) return kInvalidIpAddress;
  SettingsUpdate update;
  update.set("ntpServer1", primary).audit(ntp_audit(true, primary, user));
  update.set("ntpServer2", secondary).audit(ntp_audit(false, secondary, user));
  int rc = update.apply(kNetconf);
  if (rc == 0) commit_network_changes();
  return rc;
}

int set_ntp_primary(const char* server) {
  ModuleStatusRecord status;
  if (int rc = get_em_status(get_em_id(), &status)) return rc;
  if (status.role == EM_ROLE_ACTIVE && server != nullptr &&
      (std::strcmp(server, "0.0.0.0") == 0 || std::strcmp(server, "::") == 0)) {
    int rc = network_protocol(kNtpSwitch, 0);
    if (rc != 0 && rc != kProtocolAlreadyDisabled) return rc;
  }
  return set_ntp_one("ntpServer1", server);
}

int set_ntp_secondary(const char* server) { return set_ntp_one("ntpServer2", server); }

int set_ntp_poll(unsigned int seconds) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  std::string user = acting_user();
  if (seconds < 60 || seconds > 86400) return kBadNtpPoll;
  SettingsUpdate update;
  update.set("ntpPoll", std::to_string(seconds))
      .audit("Polling Interval of NTP set to " + std::to_string(seconds) + " seconds by user " +
             user + ".")
      .after(commit_network_changes);
  return update.apply(kNetconf);
}

int configure_ntp(const char* primary, const char* secondary, unsigned int seconds) {
  NetworkInfo info;
  if (int rc = get_network_info(&info)) return rc;
  if (int rc = set_ntp_primary(primary)) return rc;
  if (int rc = set_ntp_secondary(secondary)) return rc;
  if (int rc = set_ntp_poll(seconds)) return rc;
  restart_ntp_polling();
  return 0;
}

int restart_ntp_polling(void) {
  NetworkInfo info;
  if (int rc = get_network_info(&info)) return rc;
  if (!info.ntpFlag) return 0;
  run_template("/usr/bin/killall -9 poll-ntp > /dev/null 2>&1");
  pause_seconds(2);
  return run_template("/etc/poll-ntp > /dev/null 2>&1 &");
}

int get_alertmail_info(AlertMailInfo* info) {
  if (int rc = gate(PRIVILEGE_USER, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  if (info == nullptr) return -1;
  // Cleared so a missing key reads empty rather than as the caller's bytes
  // (the record also travels as an event payload).
  std::memset(info, 0, sizeof *info);
  char text[CONF_FILE_SIZE];
  if (int rc = read_conf(kNetconf, text, sizeof text)) return rc;
  dltem_find_tag(text, "emailServer", info->emailServer, sizeof info->emailServer - 1);
  dltem_find_tag(text, "emailRecv", info->emailRecv, sizeof info->emailRecv - 1);
  dltem_find_tag(text, "emailDomain", info->emailDomain, sizeof info->emailDomain - 1);
  dltem_find_tag(text, "senderEmail", info->senderEmail, sizeof info->senderEmail - 1);
  dltem_find_tag(text, "senderName", info->senderName, sizeof info->senderName - 1);
  return 0;
}

int generate_alertmail_event(void) {
  AlertMailInfo info{};
  get_alertmail_info(&info);
  return generate_event(EVENT_ALERTMAIL_INFO_CHANGED, 0, &info, sizeof info);
}

int set_alertmail_server(const char* server) {
  if (!is_valid_smtp_server(server)) return kInvalidSmtpServer;
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  NetworkInfo info;
  if (int rc = get_network_info(&info)) return rc;
  if (info.emailFlag && is_zero_or_empty(server)) return kAlertMailOn;
  return set_alertmail_value("emailServer", server, "server");
}

int set_alertmail_receiver(const char* address) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  if (is_email_address(address) != 1) return kInvalidEmailAddress;
  return set_alertmail_value("emailRecv", address, "recipient");
}

int set_alertmail_domain(const char* domain) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  if (domain == nullptr || is_valid_string(domain, 0, 64, is_alnum, isalnum_dash_period) != 0)
    return kInvalidDomain;
  return set_alertmail_value("emailDomain", domain, "domain");
}

int set_alertmail_senderemail(const char* address) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  if (address == nullptr || (address[0] != '\0' && is_email_address(address) != 1))
    return kInvalidEmailAddress;
  return set_alertmail_value("senderEmail", address, "sender's e-mail");
}

int set_alertmail_sendername(const char* name) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  if (name == nullptr ||
      is_valid_string(name, 0, 40, is_alnum, isalnum_space_dash_uscore) != 0)
    return kInvalidUserName;
  return set_alertmail_value("senderName", name, "sender name");
}

int test_alertmail(void) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  NetworkInfo info;
  if (int rc = get_network_info(&info)) return rc;
  if (!info.emailFlag) return kAlertMailOff;
  if (info.emailRecv[0] == '\0' || is_zero_or_empty(info.emailServer)) return kAlertMailUnset;
  generate_event(4657, 0, nullptr, 0);
  return 0;
}

int test_snmp(void) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  NetworkInfo info;
  if (int rc = get_network_info(&info)) return rc;
  // Only the two receiver counts are read of the SNMP records.
  alignas(8) uint8_t snmp[1020] = {};
  alignas(8) uint8_t snmpv3[2864] = {};
  if (int rc = get_snmp_info(reinterpret_cast<struct SnmpInfo*>(snmp))) return rc;
  if (int rc = get_snmpv3_info(reinterpret_cast<struct SnmpV3Info*>(snmpv3))) return rc;
  if (!info.snmpFlag) return kSnmpOff;
  auto count = [](const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
  };
  if (count(snmp + 120) + count(snmpv3 + 2860) < 1) return kNoTrapReceivers;
  generate_event(4656, 0, nullptr, 0);
  pause_for(std::chrono::milliseconds(100));
  return 0;
}

int set_llf_interval(unsigned int seconds) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  std::string user = acting_user();
  if (seconds < 30 || seconds > 86400) return kBadLlfInterval;
  SettingsUpdate update;
  update.set("llfInterval", std::to_string(seconds))
      .audit("Link Loss Failover interval set to " + std::to_string(seconds) +
             " seconds by user " + user + ".")
      .after(commit_network_changes_lite);
  return update.apply(kNetconf);
}

}  // extern "C"
