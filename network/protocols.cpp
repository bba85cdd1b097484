// The 22 network protocol switches of /etc/netconf with their wrappers, the
// network commit path every network setting goes through, the checks against
// the partner module's addresses and the Enclosure IP Mode identity keys.
#include <syslog.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/codes.hpp"
#include "core/detached.hpp"
#include "core/platform.hpp"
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

extern "C" {
const char ipswapFlag[] = "ipswapFlag";
}

namespace zor {
namespace {

constexpr int kProtocolAlreadyEnabled = 0xCCC53;
constexpr int kNoNtpServer = 0xCCC68;
constexpr int kNoTrustedHost = 0xCCC69;
constexpr int kNotThisKrel = 0xCCD21;      // "This feature is not available for this Krel."
constexpr int kIpv6NeededByIpMode = 0xCCE1D;

constexpr int kCmdMavoFederation = 126;
constexpr int kCmdFqdnLink = 127;
constexpr size_t kEbipaInfoExSize = 1772;
constexpr size_t kSerialMax = 20;

enum Commit { full, lite, restart_apache, restart_network_only, mavo, fqdn };

// Texts inline, so the table needs no relocation at load.
struct ProtocolSwitch {
  char name[41];
  char key[21];
  size_t flag;  // offset of the current state in NetworkInfo
  Commit commit;
};

#define SWITCH(name, key, commit) {name, #key, offsetof(NetworkInfo, key), commit}
const ProtocolSwitch kSwitches[] = {
    SWITCH("SNMP", snmpFlag, full),
    SWITCH("SSH", sshFlag, full),
    SWITCH("Telnet", telnetFlag, full),
    SWITCH("HTTP", httpFlag, full),
    SWITCH("NTP", ntpFlag, full),
    SWITCH("Trusted Hosts", ipFlag, full),
    SWITCH("AlertMail", emailFlag, full),
    SWITCH("EBIPA/Server", ebipaSvbFlag, lite),
    SWITCH("EBIPA/Interconnect", ebipaSwmFlag, lite),
    SWITCH("XML", xmlReplyFlag, lite),
    {"DYNDNS", "dyndnsFlag", 0, full},
    SWITCH("Link Loss Failover", llfFlag, lite),
    SWITCH("Enclosure IP Mode", ipswapFlag, lite),
    SWITCH("GUI Login Detail", guiLoginDetailFlag, lite),
    SWITCH("IPv6", ipv6Enabled, restart_apache),
    SWITCH("Vitrace System", vitraceSystem, lite),
    SWITCH("Enclosure Mavo Federation Support", MavoFederation, mavo),
    SWITCH("DHCPv6", ipv6DhcpEnabled, restart_network_only),
    SWITCH("IPv6 Stateless Address Autoconfiguration", ipv6RouterAdvEnabled,
           restart_network_only),
    {"IPv6 DYNDNS", "ipv6DyndnsFlag", 0, full},
    SWITCH("SSH KEX DHG1", sshKexDhg1, lite),
    SWITCH("FQDN LINK SUPPORT", fqdnEnabled, fqdn),
};
#undef SWITCH
constexpr int kSwitchCount = sizeof kSwitches / sizeof kSwitches[0];
static_assert(kSwitchCount == 22);

enum : int {
  kSnmp = 0, kSsh, kTelnet, kHttp, kNtp, kTrustedHosts, kAlertMail, kEbipaServer,
  kEbipaInterconnect, kXml, kDyndns, kLlf, kIpMode, kGuiLogin, kIpv6, kVitrace, kMavo,
  kDhcpv6, kRouterAdv, kIpv6Dyndns, kKexDhg1, kFqdn
};

uint32_t switch_level(int protocol) {
  return protocol == kTrustedHosts || protocol == kVitrace ? PRIVILEGE_ADMINISTRATOR
                                                           : PRIVILEGE_OPERATOR;
}

int authorize_switch(int protocol) {
  return gate(switch_level(protocol), module_requirement(), EM_ROLE_ACTIVE);
}

bool flag_of(const NetworkInfo& info, int protocol) {
  return reinterpret_cast<const uint8_t*>(&info)[kSwitches[protocol].flag] != 0;
}

const char* state_word(bool on) { return on ? "enabled" : "disabled"; }

void audit_switch(int protocol, bool on, const std::string& user, const char* tail = "") {
  const char* prefix = protocol == kGuiLogin || protocol == kVitrace ? "" : "Protocol ";
  krel_syslog(5, "%s%s was %s by user %s%s", prefix, kSwitches[protocol].name, state_word(on),
              user.c_str(), tail);
}

int run_commit(Commit commit) {
  switch (commit) {
    case full: return commit_network_changes();
    case lite: return commit_network_changes_lite();
    case restart_apache: return commit_changes_and_restart_apache();
    case restart_network_only: return commit_changes_and_restart_network();
    case mavo: return commit_mavo_federation_changes();
    case fqdn: return commit_fqdn_link_settings_change();
  }
  return 0;
}

bool board_supports_ip_mode() {
  int32_t type = get_krel_board_type();
  return type == 0 || type == 2 || type == 3 || type == 5;
}

int own_network_record(ModuleNetworkInfoRecord& record) {
  return get_em_network_info(get_em_id(), &record);
}

// Switching IPv6 off would leave an Enclosure IP Mode module that takes its
// IPv4 address from DHCP without a fixed address.
int ipv6_off_guard(const NetworkInfo& info) {
  ModuleNetworkInfoRecord record;
  if (int rc = own_network_record(record)) return rc;
  return info.ipswapFlag && record.dhcpFlag ? kIpv6NeededByIpMode : 0;
}

int ip_mode_preconditions() {
  if (!board_supports_ip_mode()) return kNotThisKrel;
  ModuleStatusRecord status;
  if (int rc = get_em_status(get_em_id(), &status)) return rc;
  if (status.role != EM_ROLE_ACTIVE) return kNotInStandby;
  ModuleNetworkInfoRecord record;
  if (int rc = own_network_record(record)) return rc;
  if (record.dhcpFlag && (!record.ipv6Enabled || !has_static_ipv6_addr(&record)))
    return kNeedStaticAddress;
  if (check_for_em_dup_ip(record.ipAddress)) return kKrelsShareAddress;
  if (check_for_em_dup_ipv6_addresses(&record)) return kKrelsShareAddress;
  return 0;
}

int write_identity_keys() {
  EnclosureInfoRecord enclosure;
  ModuleInfoRecord partner{};
  ModuleStatusRecord status;
  if (get_enc_info_no_auth(&enclosure) != 0) return -1;
  if (is_redundant() && get_em_info(3 - get_em_id(), &partner) != 0) return -1;
  if (get_em_status(get_em_id(), &status) != 0) return -1;
  if (status.role != EM_ROLE_ACTIVE) return kNotInStandby;
  char partner_serial[kSerialMax + 1] = {};
  std::memcpy(partner_serial, partner.productSerialNumber, kSerialMax);
  char enclosure_serial[kSerialMax + 1] = {};
  std::memcpy(enclosure_serial, enclosure.serialNumber, kSerialMax);
  return write_ipswap_enviro(partner_serial, enclosure_serial, 1);
}

// Whether the bay-addressing range of a switch is configured: its starting
// address and netmask set. The read's code when it fails.
int ebipa_range_check(int protocol) {
  uint8_t record[kEbipaInfoExSize] = {};
  if (int rc = get_ebipa_info_ex(reinterpret_cast<struct EbipaInfoEx*>(record))) return rc;
  // EbipaInfo sits at 4: the server range at 0/16, the interconnect range at 204/220.
  size_t at = 4 + (protocol == kEbipaServer ? 0 : 204);
  auto set = [&](size_t offset) {
    std::string text(reinterpret_cast<const char*>(record + offset), strnlen(reinterpret_cast<const char*>(record + offset), 16));
    return !text.empty() && text != "0.0.0.0";
  };
  return set(at) && set(at + 16) ? 0 : kNoEbipaRange;
}

int fips_mode(uint32_t& mode) { return get_encryption_mode_no_auth(&mode); }

// The answer for a switch before anything is written: 0 to go on.
int switch_answer(int protocol, bool on, const NetworkInfo& info) {
  int same = 0;
  if (flag_of(info, protocol) == on) same = on ? kProtocolAlreadyEnabled : kProtocolAlreadyDisabled;
  switch (protocol) {
    case kTelnet:
      if (on) {
        uint32_t mode = 0;
        if (fips_mode(mode) != 0 || mode != 0) return kNotInFipsMode;
      }
      return same;
    case kNtp:
      if (on && (info.ntpServer1[0] == '\0' || std::strcmp(info.ntpServer1, "0.0.0.0") == 0))
        return kNoNtpServer;
      return same;
    case kTrustedHosts:
      return on && info.ipAllowCount == 0 ? kNoTrustedHost : same;
    case kAlertMail: {
      AlertMailInfo mail;
      if (int rc = get_alertmail_info(&mail)) return rc;
      if (on && (mail.emailRecv[0] == '\0' || mail.emailServer[0] == '\0' ||
                 std::strncmp(mail.emailServer, "0.0.0.0", 7) == 0))
        return kAlertMailUnset;
      return same;
    }
    case kEbipaServer:
    case kEbipaInterconnect:
      if (on)
        if (int rc = ebipa_range_check(protocol)) return rc;
      return same;
    case kIpMode: {
      if (on) {
        uint32_t mode = 0;
        if (fips_mode(mode) != 0 || mode != 0) return kNotInFipsMode;
      }
      if (!board_supports_ip_mode()) return kNotThisKrel;
      if (same || !on) return same;
      if (int rc = ip_mode_preconditions()) return rc;
      return write_identity_keys();
    }
    case kIpv6:
      if (same || on) return same;
      return ipv6_off_guard(info);
    default:
      return same;
  }
}

void send_network_info_event() {
  NetworkInfo info;
  if (get_network_info_no_auth(&info) == 0)
    generate_event(EVENT_NETWORK_INFO_CHANGED, 0, &info, sizeof info);
}

void send_module_network_event() {
  ModuleNetworkInfoRecord record{};
  int bay = get_em_id();
  get_em_network_info(bay, &record);
  generate_event(EVENT_KREL_NETWORK_CONFIG_CHANGED, bay, &record, sizeof record);
}

const char* bit(int value) { return value ? "1" : "0"; }

}  // namespace

int set_em_network_protocol(int protocol, int on) {
  const char* key = protocol == kDyndns       ? "dyndnsFlag"
                    : protocol == kIpv6Dyndns ? "ipv6DyndnsFlag"
                                              : nullptr;
  if (key == nullptr) return -1;
  SettingsUpdate update;
  update.set(key, bit(on));
  int rc = update.apply(kNetconf);
  if (rc == 0) commit_network_changes();
  return rc;
}

}  // namespace zor

using namespace zor;

extern "C" {

int network_protocol(int protocol, int on) {
  bool want = on != 0;
  int level_of = protocol >= 0 && protocol < kSwitchCount ? protocol : kSnmp;
  if (int rc = authorize_switch(level_of)) return rc;
  NetworkInfo info;
  if (int rc = get_network_info_no_auth(&info)) return rc;
  if (protocol < 0 || protocol >= kSwitchCount) return -1;
  if (protocol == kDyndns || protocol == kIpv6Dyndns) return set_em_network_protocol(protocol, on);
  if (int rc = switch_answer(protocol, want, info)) return rc;
  SettingsUpdate update;
  update.set(kSwitches[protocol].key, bit(want));
  int rc = update.apply(kNetconf);
  if (rc != 0) return rc;
  // Logged only once the value is stored: a failed update changed nothing.
  audit_switch(protocol, want, acting_user());
  run_commit(kSwitches[protocol].commit);
  if (protocol == kTrustedHosts && want) {
    end_untrusted_sessions(info);
  } else if (protocol == kHttp && !want) {
    char any[NETWORK_IP_ALLOW_SIZE] = "0.0.0.0";
    remote_kill_ip_sessions(1, any, 1);
    remote_kill_ip_sessions(0, any, 1);
  }
  return 0;
}

#define WRAPPERS(name, protocol)                                   \
  int enable_##name(void) { return network_protocol(protocol, 1); } \
  int disable_##name(void) { return network_protocol(protocol, 0); }
WRAPPERS(snmp, kSnmp)
WRAPPERS(ssh, kSsh)
WRAPPERS(telnet, kTelnet)
WRAPPERS(web, kHttp)
WRAPPERS(ntp, kNtp)
WRAPPERS(ipsecurity, kTrustedHosts)
WRAPPERS(alertmail, kAlertMail)
WRAPPERS(ebipa_svb, kEbipaServer)
WRAPPERS(ebipa_swm, kEbipaInterconnect)
WRAPPERS(xmlreply, kXml)
WRAPPERS(llf, kLlf)
WRAPPERS(ipswap, kIpMode)
WRAPPERS(gui_login_detail, kGuiLogin)
WRAPPERS(ipv6, kIpv6)
WRAPPERS(vitraceSystem, kVitrace)
WRAPPERS(MavoFederation, kMavo)
WRAPPERS(dhcpv6, kDhcpv6)
WRAPPERS(router_adv, kRouterAdv)
WRAPPERS(ssh_kex_dhg1, kKexDhg1)
WRAPPERS(fqdnLinkSupport, kFqdn)
#undef WRAPPERS

#define AUTHORIZE_ONLY(name, protocol)                                                  \
  int authorize_##name(void) {                                                         \
    int rc = authorize_switch(protocol);                                               \
    return rc == 0 ? 1 : rc;                                                           \
  }
AUTHORIZE_ONLY(disable_ssh, kSsh)
AUTHORIZE_ONLY(disable_ssh_kex_dh_group1, kKexDhg1)
AUTHORIZE_ONLY(disable_telnet, kTelnet)
AUTHORIZE_ONLY(disable_web, kHttp)
AUTHORIZE_ONLY(disable_ipv6, kIpv6)
AUTHORIZE_ONLY(enable_ipv6, kIpv6)
AUTHORIZE_ONLY(disable_dhcpv6, kDhcpv6)
AUTHORIZE_ONLY(enable_dhcpv6, kDhcpv6)
AUTHORIZE_ONLY(disable_router_adv, kRouterAdv)
AUTHORIZE_ONLY(enable_router_adv, kRouterAdv)
#undef AUTHORIZE_ONLY

int network_protocols(int http, int ssh, int telnet, int xml) {
  if (int rc = authorize_switch(kSnmp)) return rc;
  uint32_t mode = 0;
  if (int rc = fips_mode(mode)) return rc;
  if (telnet && mode != 0) return kNotInFipsMode;
  NetworkInfo info;
  if (int rc = get_network_info_no_auth(&info)) return rc;
  const struct {
    int protocol;
    int value;
  } wanted[] = {{kHttp, http}, {kSsh, ssh}, {kTelnet, telnet}, {kXml, xml}};
  SettingsUpdate update;
  for (const auto& w : wanted) update.set(kSwitches[w.protocol].key, bit(w.value));
  if (int rc = update.apply(kNetconf)) return rc;
  std::string user = acting_user();
  for (const auto& w : wanted)
    if (flag_of(info, w.protocol) != (w.value != 0)) audit_switch(w.protocol, w.value != 0, user);
  restart_network(1);
  send_network_info_event();
  return 0;
}

int set_ipv6_settings(int ipv6, int dhcpv6, int router_adv) {
  NetworkInfo info;
  if (int rc = get_network_info_no_auth(&info)) return rc;
  if (info.ipv6Enabled && !ipv6)
    if (int rc = ipv6_off_guard(info)) return rc;
  const struct {
    int protocol;
    bool value;
  } wanted[] = {{kDhcpv6, dhcpv6 != 0}, {kRouterAdv, router_adv != 0}, {kIpv6, ipv6 != 0}};
  bool any = false;
  for (const auto& w : wanted) {
    if (flag_of(info, w.protocol) == w.value) continue;
    any = true;
    if (int rc = authorize_switch(w.protocol)) return rc;
  }
  if (!any) return 0;
  SettingsUpdate update;
  for (const auto& w : wanted) update.set(kSwitches[w.protocol].key, bit(w.value));
  if (int rc = update.apply(kNetconf)) {
    zor::log(LOG_ERR, "New IPv6 settings were not applied in configuration file (rc %d).", rc);
    return rc;
  }
  bool ipv6_changed = flag_of(info, kIpv6) != (ipv6 != 0);
  if (ipv6_changed)
    commit_changes_and_restart_apache();
  else
    commit_changes_and_restart_network();
  std::string user = acting_user();
  for (int protocol : {kIpv6, kDhcpv6, kRouterAdv}) {
    bool value = protocol == kIpv6 ? ipv6 != 0 : protocol == kDhcpv6 ? dhcpv6 != 0 : router_adv != 0;
    if (flag_of(info, protocol) == value) continue;
    audit_switch(protocol, value, user, protocol == kIpv6 ? ". Restarting HTTP server." : "");
  }
  return 0;
}

int enable_em_dyndns(void) {
  if (int rc = authorize_switch(kDyndns)) return rc;
  return set_em_network_protocol(kDyndns, 1);
}

int disable_em_dyndns(void) {
  if (int rc = authorize_switch(kDyndns)) return rc;
  return set_em_network_protocol(kDyndns, 0);
}

int commit_network_changes(void) { return do_commit_network_changes(1); }

int commit_network_changes_lite(void) { return do_commit_network_changes(0); }

int do_commit_network_changes(int refresh) {
  commit_nvram("-n");
  int rc = 0;
  if (refresh && start_detached([] { return do_etc_refreshnet(3); }) != 0) rc = kSystemError;
  send_network_info_event();
  return rc;
}

int do_etc_refreshnet(int tries) {
  int status = 0;
  for (int attempt = 0; attempt < tries; ++attempt) {
    status = run_template("/etc/refreshnet >/dev/null 2>&1");
    if (status == 0) break;
    zor::log(LOG_LOCAL0 | LOG_INFO, "/etc/refreshnet failed with rc=%d try=%d", status, attempt);
  }
  return status;
}

int commit_changes_and_restart_apache(void) {
  if (int rc = do_commit_network_changes(1)) return rc;
  send_module_network_event();
  generate_event(EVENT_NET_SERVICE_RESTART, 0, nullptr, 0);
  return restart_network(2);
}

int commit_changes_and_restart_network(void) {
  if (int rc = do_commit_network_changes(1)) return rc;
  send_module_network_event();
  return restart_network(0);
}

int commit_mavo_federation_changes(void) {
  int rc = do_commit_network_changes(0);
  if (rc == 0) device_command("/dev/enc_cmd", kCmdMavoFederation, nullptr, 0);
  return rc;
}

int commit_fqdn_link_settings_change(void) {
  int rc = do_commit_network_changes(0);
  zor::log(LOG_INFO, "FQDN settings committed to NVRAM");
  if (rc == 0) enc_command(kCmdFqdnLink, nullptr, 0);
  return rc;
}

int check_for_em_dup_ip(const char* ipv4) {
  if (ipv4 == nullptr || std::strcmp(ipv4, "0.0.0.0") == 0 || !is_redundant()) return 0;
  ModuleNetworkInfoRecord partner;
  if (remote_get_em_network_info(3 - get_em_id(), &partner) != 0) return 0;
  return std::strncmp(ipv4, partner.ipAddress, sizeof partner.ipAddress) == 0;
}

int check_for_em_dup_ipv6(const char* ipv6) {
  if (is_ipv6_address_zero(ipv6) || !is_redundant()) return 0;
  ModuleNetworkInfoRecord partner;
  if (remote_get_em_network_info(3 - get_em_id(), &partner) != 0) return 0;
  for (const char* theirs : partner.ipv6Address)
    if (!is_ipv6_address_zero(theirs) && compare_ipv6_addresses(ipv6, theirs, 1) == 0) return 1;
  return 0;
}

int check_for_em_dup_ipv6_addresses(const ModuleNetworkInfoRecord* record) {
  if (record == nullptr || !is_redundant()) return 0;
  ModuleNetworkInfoRecord partner;
  if (remote_get_em_network_info(3 - get_em_id(), &partner) != 0) return 0;
  for (const char* ours : record->ipv6Address) {
    if (is_ipv6_address_zero(ours)) continue;
    for (const char* theirs : partner.ipv6Address)
      if (!is_ipv6_address_zero(theirs) && compare_ipv6_addresses(ours, theirs, 1) == 0) return 1;
  }
  return 0;
}

int has_static_ipv6_addr(const ModuleNetworkInfoRecord* record) {
  if (record == nullptr) return 0;
  for (const auto& origin : record->ipv6Origin)
    if (be32(origin) == IPV6_TYPE_STATIC) return 1;
  return 0;
}

int write_ipswap_enviro(char* partner_serial, const char* enclosure_serial, int commit) {
  if (partner_serial == nullptr || enclosure_serial == nullptr) return -1;
  size_t n = std::strlen(partner_serial);
  while (n > 0 && partner_serial[n - 1] == ' ') partner_serial[--n] = '\0';
  SettingsUpdate update;
  update.set("ipswapConfiguredRole", "1")
      .set("ipswapMidplaneSerialNo", std::string(enclosure_serial, strnlen(enclosure_serial, kSerialMax)))
      .set("ipswapKrelBuddySerialNo", std::string(partner_serial, strnlen(partner_serial, kSerialMax)));
  int rc = update.apply(kNetconf);
  if (rc == 0 && commit > 0) commit_nvram("-n");
  return rc;
}

}  // extern "C"
