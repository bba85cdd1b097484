// The addressing of one management module: IPv4 by DHCP or static, gateway
// and DNS, dynamic DNS, the static IPv6 addresses, gateway and DNS, the NIC
// link mode, the domain names and the module's name. Each acts here for
// this module's bay and through the peer client for the partner's.
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <syslog.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/detached.hpp"
#include "core/fd.hpp"
#include "core/local_or_partner.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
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

constexpr int kBadGateway = 0xCCCC1;
constexpr int kBadDns1 = 0xCCCC2;
constexpr int kBadDns2 = 0xCCCC3;
constexpr int kBadIpv6 = 0xCCD3F;
constexpr int kLinkLocal = 0xCCE35;
constexpr int kIpv6Exists = 0xCCD40;
constexpr int kIpv6Unknown = 0xCCD41;
constexpr int kIpv6Full = 0xCCD42;
constexpr int kNeedStaticIpv6 = 0xCCE1C;
constexpr int kBadSpeed = 0xCCD13;
constexpr int kBadDuplex = 0xCCD14;
constexpr int kNoDynamicDns = 0xCCDDB;
constexpr int kNoUserDomain = 0xCCDFF;
constexpr int kUserDomainInUse = 0xCCE15;
constexpr int kBadHostName = 0xCCD3D;

constexpr uint32_t kAnyRole = EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE;
constexpr char kUnsetIpv6[] = "0000:0000:0000:0000:0000:0000:0000:0000/0";
constexpr char kUnsetGateway[] = "0000:0000:0000:0000:0000:0000:0000:0000";
constexpr char kZero[] = "0.0.0.0";
constexpr char kStaticKeys[][19] = {"ipv6StaticAddress1", "ipv6StaticAddress2",
                                    "ipv6StaticAddress3"};
constexpr int kNicPause = 3;

// The first steps of every operation here: authorization, the bay, then the
// local-or-partner rule.
template <class Local, class Remote>
int checked_local_or_partner(int bay, Local local, Remote remote) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), kAnyRole)) return rc;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  return local_or_partner(bay, local, remote);
}

int own_record(ModuleNetworkInfoRecord& r) { return get_em_network_info(get_em_id(), &r); }

// Event 4166 with the module's record as it reads after the change.
void announce(int bay) {
  ModuleNetworkInfoRecord r{};
  get_em_network_info(bay, &r);
  generate_event(EVENT_KREL_NETWORK_CONFIG_CHANGED, bay, &r, sizeof r);
}

int announce_and_restart(int bay, int mode) {
  announce(bay);
  return restart_network(mode);
}

bool given(const char* s) { return s != nullptr && s[0] != '\0'; }

bool is_active() { return is_active_krel(get_em_id()) != 0; }

uint32_t origin_of(const ModuleNetworkInfoRecord& r, int i) {
  const uint8_t* o = r.ipv6Origin[i];
  return uint32_t{o[0]} << 24 | uint32_t{o[1]} << 16 | uint32_t{o[2]} << 8 | o[3];
}

std::string compressed(const std::string& text) {
  char out[IPV6_TEXT_SIZE];
  return compress_ipv6_address(out, sizeof out, text.c_str()) ? std::string(out) : std::string();
}

// The stored form: compressed, then written out in eight groups.
std::string full_form(const std::string& text) {
  char out[IPV6_TEXT_SIZE];
  std::string small = compressed(text);
  return !small.empty() && expand_ipv6_address(out, small.c_str()) ? std::string(out)
                                                                   : std::string();
}

std::string without_prefix(const char* text) {
  std::string s = text ? text : "";
  return s.substr(0, s.find('/'));
}

bool same_address(const std::string& a, const std::string& b) {
  return compare_ipv6_addresses(a.c_str(), b.c_str(), 1) == 0;
}

// The static IPv6 addresses of a record in slot order, at most three.
std::array<std::string, 3> static_addresses(const ModuleNetworkInfoRecord& r) {
  std::array<std::string, 3> out;
  size_t n = 0;
  for (int i = 0; i < EM_NETWORK_IPV6_SLOTS && n < out.size(); ++i)
    if (origin_of(r, i) == IPV6_TYPE_STATIC) out[n++] = r.ipv6Address[i];
  return out;
}

// "IPv4 DNS Server 192.0.2.9 added by user ...", "... changed to ...",
// "... removed ..."; old and new as texts ("" or the unset value: none).
// The IPv4 lines are audit lines; the IPv6 ones go to the log directly.
void dns_line(const char* family, const std::string& old_value, const std::string& new_value,
              bool unset_new, const std::string& user) {
  bool old_unset = old_value.empty() || old_value == kZero;
  char text[512];
  if (new_value.empty() || unset_new)
    std::snprintf(text, sizeof text, "%s DNS Server %s%s by user %s.\n", family, "", "removed",
                  user.c_str());
  else if (old_unset)
    std::snprintf(text, sizeof text, "%s DNS Server %s%s by user %s.\n", family,
                  new_value.c_str(), " added", user.c_str());
  else
    std::snprintf(text, sizeof text, "%s DNS Server changed to %s by user %s.\n", family,
                  new_value.c_str(), user.c_str());
  if (std::strcmp(family, "IPv4") == 0)
    krel_syslog(LOG_NOTICE, "%s", text);
  else
    zor::log(LOG_NOTICE, "%s", text);
}

bool dynamic_dns_off(const ModuleNetworkInfoRecord& r) {
  return !r.dyndnsFlag && (!r.ipv6Enabled || !r.ipv6DyndnsFlag);
}

// The NIC's new link settings go out from a detached child after a pause,
// which then restarts the network: the caller returns before the link
// changes under it.
int change_link(const ethtool_cmd& request, const char* audit) {
  Fd sock(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (sock.get() < 0) return -1;
  int fd = sock.get();
  int rc = start_detached([fd, request] {
    pause_seconds(kNicPause);
    ethtool_cmd settings = request;
    ifreq req{};
    std::strncpy(req.ifr_name, "eth1", IFNAMSIZ - 1);
    req.ifr_data = reinterpret_cast<char*>(&settings);
    ioctl(fd, SIOCETHTOOL, &req);
    restart_network(0);
    return 0;
  }, nullptr, false, {fd});
  if (rc != 0) return kSystemError;
  krel_syslog(LOG_NOTICE, "%s", audit);
  announce(get_em_id());
  return 0;
}

ethtool_cmd link_request(bool autoneg, int speed, int duplex) {
  ethtool_cmd request{};
  request.cmd = ETHTOOL_SSET;
  if (autoneg) {
    request.autoneg = AUTONEG_ENABLE;
    request.advertising = ADVERTISED_10baseT_Half | ADVERTISED_10baseT_Full |
                          ADVERTISED_100baseT_Half | ADVERTISED_100baseT_Full |
                          ADVERTISED_Autoneg;
    if (get_em_type() > 1) request.advertising |= ADVERTISED_1000baseT_Full;
  } else {
    request.autoneg = AUTONEG_DISABLE;
    ethtool_cmd_speed_set(&request, static_cast<uint32_t>(speed));
    request.duplex = duplex ? DUPLEX_FULL : DUPLEX_HALF;
  }
  return request;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int ddns_unregister(void) {
  return run_template("/usr/bin/killall -SIGHUP vlem_netreg > /dev/null 2>&1");
}

int configure_em_dhcp(int bay, int dyndns) {
  return checked_local_or_partner(
      bay,
      [&] {
        ModuleNetworkInfoRecord r;
        if (int rc = own_record(r)) return rc;
        if (r.dhcpFlag && r.dyndnsFlag == (dyndns != 0)) return kInDhcpMode;
        ModuleStatusRecord status;
        if (int rc = get_em_status(bay, &status)) return rc;
        if (r.ipswapFlag && status.role == EM_ROLE_ACTIVE &&
            (!r.ipv6Enabled || !has_static_ipv6_addr(&r)))
          return kNeedStaticIpv6;
        SettingsUpdate update;
        update.set("dhcpFlag", "1").set("dyndnsFlag", dyndns ? "1" : "0");
        for (const char* key : {"ipAddress", "netMask", "defaultGateway", "dns1", "dns2"})
          update.set(key, kZero);
        update.set("ipswapConfiguredRole", is_active() ? "1" : "0");
        if (int rc = update.apply(kNetconf)) return rc;
        krel_syslog(LOG_NOTICE, "TCP/IP settings was set to DHCP%s by user %s.",
                    dyndns ? " - DynamicDNS" : "", acting_user().c_str());
        return announce_and_restart(bay, 1);
      },
      [&] { return remote_configure_em_dhcp(bay, dyndns); });
}

int configure_em_static(int bay, const char* ip, const char* mask, const char* gateway,
                        const char* dns1, const char* dns2) {
  return checked_local_or_partner(
      bay,
      [&] {
        ModuleNetworkInfoRecord r;
        if (int rc = own_record(r)) return rc;
        if (ip == nullptr || !is_ip_address(ip) || std::strcmp(ip, kZero) == 0)
          return kInvalidIpAddress;
        if (mask == nullptr || !is_net_mask(mask)) return kInvalidNetmask;
        const char* optional[] = {gateway, dns1, dns2};
        const int codes[] = {kBadGateway, kBadDns1, kBadDns2};
        for (int i = 0; i < 3; ++i)
          if (given(optional[i]) && !is_ip_address(optional[i])) return codes[i];
        if (int rc = own_record(r)) return rc;
        if (r.ipswapFlag && check_for_em_dup_ip(ip)) return kKrelsShareAddress;
        const char* current[] = {r.gateway, r.dns1, r.dns2};
        bool changed = false;
        for (int i = 0; i < 3; ++i)
          changed = changed || (given(optional[i]) ? std::strcmp(optional[i], current[i]) != 0
                                                   : std::strcmp(current[i], kZero) != 0);
        if (!r.dhcpFlag && !r.dyndnsFlag && std::strcmp(ip, r.ipAddress) == 0 &&
            std::strcmp(mask, r.netMask) == 0 && !changed)
          return 0;
        SettingsUpdate update;
        update.set("dhcpFlag", "0").set("dyndnsFlag", "0").set("ipAddress", ip).set("netMask", mask);
        const char* keys[] = {"defaultGateway", "dns1", "dns2"};
        for (int i = 0; i < 3; ++i) update.set(keys[i], given(optional[i]) ? optional[i] : kZero);
        update.set("ipswapConfiguredRole", is_active() ? "1" : "0");
        if (int rc = update.apply(kNetconf)) return rc;
        krel_syslog(LOG_NOTICE, "Static TCP/IP settings were modified by user %s.",
                    acting_user().c_str());
        return announce_and_restart(bay, 1);
      },
      [&] { return remote_configure_em_static(bay, ip, mask, gateway, dns1, dns2); });
}

int set_em_gateway(int bay, const char* gateway) {
  return checked_local_or_partner(
      bay,
      [&] {
        ModuleNetworkInfoRecord r;
        if (int rc = own_record(r)) return rc;
        if (r.dhcpFlag) return kInDhcpMode;
        if (gateway == nullptr || !is_ip_address(gateway)) return kInvalidIpAddress;
        if (std::strcmp(gateway, r.gateway) == 0) return 0;
        SettingsUpdate update;
        update.set("defaultGateway", gateway);
        if (int rc = update.apply(kNetconf)) return rc;
        commit_network_changes();
        krel_syslog(LOG_NOTICE, "Static TCP/IP settings were modified by user %s.",
                    acting_user().c_str());
        return announce_and_restart(bay, 0);
      },
      [&] { return remote_set_em_gateway(bay, gateway); });
}

int set_em_dns(int bay, const char* dns1, const char* dns2) {
  return checked_local_or_partner(
      bay,
      [&] {
        ModuleNetworkInfoRecord r;
        if (int rc = own_record(r)) return rc;
        if (r.dhcpFlag) return kInDhcpMode;
        // A server that is not an address is refused: its text would reach
        // the settings file and the resolver as it is.
        if (given(dns1) && !is_ip_address(dns1)) return kBadDns1;
        if (given(dns2) && !is_ip_address(dns2)) return kBadDns2;
        if (given(dns1) && given(dns2) && std::strcmp(dns1, r.dns1) == 0 &&
            std::strcmp(dns2, r.dns2) == 0)
          return 0;
        SettingsUpdate update;
        update.set("dns1", given(dns1) ? dns1 : "").set("dns2", given(dns2) ? dns2 : "");
        if (int rc = update.apply(kNetconf)) return rc;
        std::string user = acting_user();
        const char* news[] = {dns1, dns2};
        const char* olds[] = {r.dns1, r.dns2};
        for (int i = 0; i < 2; ++i)
          if (news[i] != nullptr && std::strcmp(news[i], olds[i]) != 0)
            dns_line("IPv4", olds[i], news[i], std::strcmp(news[i], kZero) == 0, user);
        return announce_and_restart(bay, 1);
      },
      [&] { return remote_set_em_dns(bay, dns1, dns2); });
}

int set_em_ipv6_dns(int bay, const char* dns1, const char* dns2) {
  return checked_local_or_partner(
      bay,
      [&] {
        std::string servers[] = {without_prefix(dns1), without_prefix(dns2)};
        const int codes[] = {kBadDns1, kBadDns2};
        std::string values[2];
        for (int i = 0; i < 2; ++i) {
          if (is_ipv6_address_zero(servers[i].c_str())) {
            values[i] = kUnsetIpv6;
            continue;
          }
          if (!is_ipv6_address(servers[i].c_str())) return codes[i];
          values[i] = full_form(servers[i]);
        }
        ModuleNetworkInfoRecord r;
        if (int rc = own_record(r)) return rc;
        const char* olds[] = {r.ipv6Dns1, r.ipv6Dns2};
        if (same_address(servers[0], olds[0]) && same_address(servers[1], olds[1])) return 0;
        SettingsUpdate update;
        update.set("ipv6Dns1", values[0]).set("ipv6Dns2", values[1]);
        int rc = update.apply(kNetconf);
        if (rc != 0) return rc;
        std::string user = acting_user();
        for (int i = 0; i < 2; ++i)
          if (!same_address(servers[i], olds[i])) {
            bool unset = is_ipv6_address_zero(servers[i].c_str());
            dns_line("IPv6", olds[i], unset ? "" : compressed(servers[i]), unset, user);
          }
        announce_and_restart(bay, 1);
        return rc;
      },
      [&] { return remote_set_em_dns_ipv6(bay, dns1, dns2); });
}

int configure_em_ipv6_dyndns(int bay, int on) {
  return checked_local_or_partner(
      bay,
      [&] {
        krel_syslog(LOG_INFO, "The DynamicDNS for IPv6 will be %s.\n", on ? "enabled" : "disabled");
        if (int rc = set_em_network_protocol(19, on)) return rc;
        announce(bay);
        return 0;
      },
      [&] { return remote_configure_em_ipv6_dyndns(bay, on); });
}

int set_em_ipv6_address(int bay, const char* address, int prefix_length, int add) {
  return checked_local_or_partner(
      bay,
      [&] {
        std::string text = std::string(address ? address : "") + "/" + std::to_string(prefix_length);
        if (address == nullptr || text.size() > 43 || !is_ipv6_address(text.c_str())) return kBadIpv6;
        if (is_link_local_address(text.c_str())) return kLinkLocal;
        ModuleNetworkInfoRecord r;
        if (int rc = own_record(r)) return rc;
        std::array<std::string, 3> held = static_addresses(r);
        std::string wanted = compressed(text);
        int count = 0, match = -1;
        for (const auto& h : held) {
          if (h.empty()) break;
          if (h == wanted) match = count;
          ++count;
        }
        std::array<std::string, 3> next;
        if (add) {
          if (match >= 0) return kIpv6Exists;
          if (count == 3) return kIpv6Full;
          if (r.ipswapFlag && check_for_em_dup_ipv6(text.c_str())) return kKrelsShareAddress;
          next = held;
          next[count] = text;
        } else {
          if (match < 0) return kIpv6Unknown;
          if (count == 1 && r.ipswapFlag && r.dhcpFlag) {
            ModuleStatusRecord status;
            if (int rc = get_em_status(bay, &status)) return rc;
            if (status.role == EM_ROLE_ACTIVE) return kNeedStaticAddress;
          }
          int n = 0;
          for (int i = 0; i < count; ++i)
            if (i != match) next[n++] = held[i];
        }
        SettingsUpdate update;
        for (int k = 0; k < 3; ++k)
          update.set(kStaticKeys[k], next[k].empty() ? std::string(kUnsetIpv6) : full_form(next[k]));
        if (int rc = update.apply(kNetconf)) return rc;
        zor::log(LOG_NOTICE, add ? "IPv6 address %s added by user %s.\n"
                                 : "IPv6 address %s removed by user %s.\n",
                 text.c_str(), acting_user().c_str());
        return announce_and_restart(bay, 1);
      },
      [&] { return remote_set_em_ipv6_address(bay, address, prefix_length, add); });
}

int set_em_network_static_ipv6_addresses(int bay, const char* address1, const char* address2,
                                         const char* address3, const char* dns1,
                                         const char* dns2, int* bad_field) {
  int ignored = 0;
  int& field = bad_field ? *bad_field : ignored;
  return checked_local_or_partner(
      bay,
      [&] {
        field = 0;
        auto refuse = [&](int which, int code) {
          field = which;
          return code;
        };
        std::string servers[] = {without_prefix(dns1), without_prefix(dns2)};
        const char* given_addresses[] = {address1, address2, address3};
        std::string values[3];
        for (int k = 0; k < 3; ++k) {
          const char* a = given_addresses[k];
          if (is_ipv6_address_zero(a)) {
            values[k] = kUnsetIpv6;
            continue;
          }
          if (std::strchr(a, '/') == nullptr || !is_ipv6_address(a)) return refuse(k + 1, kBadIpv6);
          if (is_link_local_address(a)) return refuse(k + 1, kLinkLocal);
          for (int later = k + 1; later < 3; ++later)
            if (!is_ipv6_address_zero(given_addresses[later]) &&
                compare_ipv6_addresses(a, given_addresses[later], 0) == 0)
              return refuse(k + 1, kIpv6Exists);
          values[k] = full_form(a);
        }
        ModuleNetworkInfoRecord r;
        if (int rc = own_record(r)) return rc;
        bool none = is_ipv6_address_zero(address1) && is_ipv6_address_zero(address2) &&
                    is_ipv6_address_zero(address3);
        if (r.ipswapFlag && r.dhcpFlag && none && is_active()) return kNeedStaticAddress;
        std::string dns_values[2];
        for (int i = 0; i < 2; ++i) {
          if (is_ipv6_address_zero(servers[i].c_str())) {
            dns_values[i] = kUnsetIpv6;
            continue;
          }
          if (!is_ipv6_address(servers[i].c_str())) return refuse(4 + i, kBadIpv6);
          dns_values[i] = full_form(servers[i]);
        }
        if (!is_ipv6_address_zero(servers[1].c_str()) && same_address(servers[0], servers[1]))
          return refuse(5, kIpv6Exists);
        std::array<std::string, 3> held = static_addresses(r);
        bool slot_changed[3] = {};
        bool any = false;
        for (int k = 0; k < 3; ++k) {
          bool unset = is_ipv6_address_zero(given_addresses[k]);
          slot_changed[k] = held[k].empty() ? !unset : (unset || compressed(given_addresses[k]) != held[k]);
          any = any || slot_changed[k];
        }
        const char* olds[] = {r.ipv6Dns1, r.ipv6Dns2};
        bool dns_changed[2] = {!same_address(servers[0], olds[0]), !same_address(servers[1], olds[1])};
        if (!any && !dns_changed[0] && !dns_changed[1]) return 0;
        SettingsUpdate update;
        for (int k = 0; k < 3; ++k) update.set(kStaticKeys[k], values[k]);
        update.set("ipv6Dns1", dns_values[0]).set("ipv6Dns2", dns_values[1]);
        if (int rc = update.apply(kNetconf)) return rc;
        std::string user = acting_user();
        for (int k = 0; k < 3; ++k) {
          if (!slot_changed[k]) continue;
          if (!held[k].empty())
            zor::log(LOG_NOTICE, "IPv6 address %s removed by user %s.\n", held[k].c_str(), user.c_str());
          if (!is_ipv6_address_zero(given_addresses[k]))
            zor::log(LOG_NOTICE, "IPv6 address %s added by user %s.\n", given_addresses[k], user.c_str());
        }
        const char* which[] = {"Primary", "Secondary"};
        for (int i = 0; i < 2; ++i) {
          if (!dns_changed[i]) continue;
          if (is_ipv6_address_zero(servers[i].c_str()))
            zor::log(LOG_NOTICE, "%s ipv6 DNS Server removed by user %s.\n", which[i], user.c_str());
          else
            zor::log(LOG_NOTICE, "%s ipv6 DNS Server changed to %s by user %s.\n", which[i],
                     compressed(servers[i]).c_str(), user.c_str());
        }
        return announce_and_restart(bay, 1);
      },
      [&] {
        return remote_set_em_network_static_ipv6_addresses(bay, address1, address2, address3, dns1,
                                                           dns2, &field);
      });
}

int set_em_ipv6_gateway(int bay, const char* gateway) {
  return checked_local_or_partner(
      bay,
      [&] {
        std::string address = without_prefix(gateway);
        bool removal = is_ipv6_address_zero(address.c_str());
        if (!removal && !is_ipv6_address(address.c_str())) return kBadGateway;
        std::string value = removal ? std::string(kUnsetGateway) : full_form(address);
        ModuleNetworkInfoRecord r;
        if (int rc = own_record(r)) return rc;
        if (same_address(address, r.ipv6StaticGateway)) return 0;
        SettingsUpdate update;
        update.set("ipv6StaticDefaultGateway", value);
        if (int rc = update.apply(kNetconf)) return rc;
        std::string user = acting_user();
        if (removal)
          zor::log(LOG_NOTICE, "Static IPv6 default gateway was removed by user %s.\n", user.c_str());
        else
          zor::log(LOG_NOTICE, "Static IPv6 default gateway %s configured by user %s.\n",
                   compressed(address).c_str(), user.c_str());
        return announce_and_restart(bay, 1);
      },
      [&] { return remote_set_em_ipv6_gateway(bay, gateway); });
}

int configure_em_nicSettings_auto(int bay) {
  return checked_local_or_partner(
      bay,
      [&] {
        SettingsUpdate update;
        update.set("nicForcedFlag", "0");
        if (int rc = update.apply(kNetconf)) return rc;
        commit_network_changes();
        std::string audit =
            "Network Interface link set to Auto negotiation by user " + acting_user() + ".";
        return change_link(link_request(true, 0, 0), audit.c_str());
      },
      [&] { return remote_configure_em_nicSettings_auto(bay); });
}

int configure_em_nicSettings_forced(int bay, int speed, int duplex) {
  return checked_local_or_partner(
      bay,
      [&] {
        ModuleInfoRecord info;
        if (int rc = get_em_info(bay, &info)) return rc;
        if (speed != 10 && speed != 100) return kBadSpeed;
        if (duplex != 0 && duplex != 1) return kBadDuplex;
        SettingsUpdate update;
        update.set("nicForcedFlag", "1")
            .set("nicSpeed", std::to_string(speed))
            .set("nicDuplex", std::to_string(duplex));
        if (int rc = update.apply(kNetconf)) return rc;
        commit_network_changes();
        std::string audit = "Network Interface link forced to " + std::to_string(speed) + "Mbps - " +
                            (duplex ? "Full Duplex" : "Half Duplex") + " by user " + acting_user() +
                            ".";
        return change_link(link_request(false, speed, duplex), audit.c_str());
      },
      [&] { return remote_configure_em_nicSettings_forced(bay, speed, duplex); });
}

int set_em_overridedhcpdn(int bay, int override_dhcp_domain) {
  return checked_local_or_partner(
      bay,
      [&] {
        ModuleNetworkInfoRecord r;
        if (int rc = own_record(r)) return rc;
        if (dynamic_dns_off(r)) return kNoDynamicDns;
        bool on = override_dhcp_domain != 0;
        if (on == (r.overrideDHCPDN != 0)) return 0;
        if (on && r.userDomainName[0] == '\0') return kNoUserDomain;
        ddns_unregister();
        SettingsUpdate update;
        update.set_int("overrideDHCPDN", on ? 1 : 0)
            .audit("DHCP Domain Name on Krel " + std::to_string(bay) + " was " +
                   (on ? "disabled" : "enabled") + ".")
            .after(commit_network_changes);
        int rc = update.apply(kAdvNetconf);
        if (rc == 0) announce(bay);
        return rc;
      },
      [&] { return remote_set_em_overridedhcpdn(bay, override_dhcp_domain); });
}

int set_em_domain_name(int bay, const char* name) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), kAnyRole)) return rc;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  ModuleNetworkInfoRecord r;
  if (int rc = get_em_network_info(bay, &r)) return rc;
  if (name == nullptr) name = "";
  if (name[0] != '\0' && is_domainName(name) != 0) return kInvalidDomain;
  if (name[0] == '\0' && r.overrideDHCPDN) return kUserDomainInUse;
  return local_or_partner(
      bay,
      [&] {
        if (dynamic_dns_off(r)) return kNoDynamicDns;
        if (std::strcmp(name, r.userDomainName) == 0) return 0;
        ddns_unregister();
        SettingsUpdate update;
        update.set("userDomainName", name)
            .audit(name[0] ? "Domain Name of Krel " + std::to_string(bay) + " was changed to " +
                                 name + "."
                           : "Domain Name of Krel " + std::to_string(bay) + " was cleared.")
            .after(commit_config_changes);
        int rc = update.apply(kAdvNetconf);
        if (rc == 0)
          announce(bay);
        else
          krel_syslog(LOG_CRIT, "Krel %d domain name change failed.\n", bay);
        return rc;
      },
      [&] { return remote_set_em_domain_name(bay, name); });
}

int set_em_name(int bay, const char* name) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), kAnyRole)) return rc;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  if (name == nullptr || !is_hostname(name)) return kBadHostName;
  return local_or_partner(
      bay,
      [&] {
        ModuleStatusRecord status;
        if (int rc = get_em_status(bay, &status)) return rc;
        if (std::strncmp(name, status.emName, sizeof status.emName) == 0) return 0;
        ModuleNetworkInfoRecord r;
        if (int rc = own_record(r)) return rc;
        ddns_unregister();
        SettingsUpdate update;
        update.set("krelName", name)
            .audit("Name of Krel " + std::to_string(bay) + " was changed to " + name + ".")
            .after(commit_enc_changes);
        int rc = update.apply("/etc/wrexconf");
        if (rc == 0) {
          // The checked name travels as one argument, never through a shell.
          int status_code = run_quietly({"/bin/hostname", name});
          rc = status_code == 0 ? 0 : -1;
          if (rc == 0 && (r.dhcpFlag || (r.ipv6Enabled && r.ipv6DhcpEnabled)))
            rc = restart_network(0);
        }
        if (rc == 0 && get_em_status(bay, &status) == 0) {
          generate_event(EVENT_KREL_NAMES, 0, &status, sizeof status);
          return 0;
        }
        krel_syslog(LOG_CRIT, "Krel %d name change failed.\n", bay);
        return rc != 0 ? rc : -1;
      },
      [&] { return remote_set_em_name(bay, name); });
}

}  // extern "C"
