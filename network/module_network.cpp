// The module network record: this module's filled from its settings files
// and the live system, the partner's through the peer client, and the small
// judgements other areas make on records.
#include <arpa/inet.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/lines.hpp"
#include "core/local_or_partner.hpp"
#include "core/platform.hpp"
#include "core/text_copy.hpp"
#include "network/be_fields.hpp"
#include "network/network_commit.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"
#include "zor_network.h"
#include "zor_peer.h"

namespace zor {
namespace {

// Builds a module's network record in layers and answers questions about finished records. A
// request for a bay passes an authorization check, then either fills the record locally or fetches
// it from the partner. Locally the settings files are read first, because the DHCP and IPv6 flags
// they set decide which live sources are read afterwards. Live readings then replace stored IPv4
// values and add IPv6 addresses to one shared array of slots, each paired with an origin that says
// how the address was obtained. Numeric fields are written with set_be32 and read with be32, so
// code touching them directly must do the same.
constexpr int kNoMacAddress = 0xCCC5B;
constexpr char kResolvConf[] = "/etc/resolv.conf";
constexpr char kRouteTable[] = "/proc/net/route";
constexpr char kInet6Table[] = "/proc/net/if_inet6";
constexpr char kIpv6Routes[] = "/proc/net/ipv6_route";
constexpr char kLeaseFile[] = "/var/db/dhclient6.leases";
// Handed out by pointer when a record offers no usable address, so callers get printable text
// instead of null.
constexpr char kUnsetIpv6[] = "0000:0000:0000:0000:0000:0000:0000:0000/0";
constexpr int kMaxGateways = 5;
// These are the kernel's own values as printed in hex in if_inet6: scope 0x10 is loopback, 0x20 is
// link-local, and flag 0x80 marks an address without a limited lifetime.
constexpr unsigned kScopeHost = 0x10, kScopeLink = 0x20, kPermanent = 0x80;

// The module's interface: eth1, or its VLAN sub-interface.
std::string module_interface() {
  // Zero means no VLAN; a VLAN of 100 gives "eth1.100". Address, route and lease lookups use this
  // name, while the MAC address, link state and link settings are read from eth1 itself.
  int vlan = vln_krel_if();
  return vlan ? "eth1." + std::to_string(vlan) : std::string("eth1");
}

// A slot is free only when its origin is zero and its text is empty, so an entry with just one of
// them set still holds its place. The result is -1 when no slot is free.
int next_free_slot(const ModuleNetworkInfoRecord& r) {
  for (int i = 0; i < EM_NETWORK_IPV6_SLOTS; ++i)
    if (be32(r.ipv6Origin[i]) == 0 && r.ipv6Address[i][0] == '\0') return i;
  return -1;
}

// Appends an address with its origin: false when the 16 slots are full.
bool append_address(ModuleNetworkInfoRecord& r, const std::string& text, uint32_t origin,
                    int* count) {
  // The lowest free slot is taken, so the array stays packed from the front and slot + 1 equals
  // the number of addresses held. When the array is full, neither the record nor the count
  // changes.
  int slot = next_free_slot(r);
  if (slot < 0) return false;
  copy_text(r.ipv6Address[slot], sizeof r.ipv6Address[slot], text);
  set_be32(r.ipv6Origin[slot], origin);
  if (count != nullptr) *count = slot + 1;
  return true;
}

// Text that cannot be compressed becomes an empty string, which callers store or test as "no
// address".
std::string compressed(const std::string& text) {
  char out[IPV6_TEXT_SIZE];
  return compress_ipv6_address(out, sizeof out, text.c_str()) ? std::string(out) : std::string();
}

// The compressed form of a stored IPv6 value, or empty for the unset value;
// servers and gateways without the prefix their unset value carries.
std::string stored_ipv6(std::string_view value, bool keep_prefix = true) {
  std::string text(value);
  // The zero test runs on the whole text, prefix included, before the prefix is cut. With
  // keep_prefix false, "2001:db8::1/64" is reduced to "2001:db8::1"; a value without a slash stays
  // whole, since substr accepts npos as its length.
  if (text.empty() || is_ipv6_address_zero(text.c_str())) return {};
  if (!keep_prefix) text = text.substr(0, text.find('/'));
  return compressed(text);
}

// Only the first character counts: "1" and "10" are true, while "0", "true" and an empty value are
// false.
bool is_flag(std::string_view value) { return !value.empty() && value[0] == '1'; }

// A file that cannot be read gives empty text, so the parsers see no lines and simply find
// nothing.
std::string host_file(const char* logical) {
  std::string text;
  return read_host_file(host_path(logical), text) ? text : std::string();
}

// One line of /proc/net/if_inet6.
struct Inet6Line {
  std::string address;
  unsigned prefix = 0, scope = 0, flags = 0;
  std::string ifname;
};

std::vector<Inet6Line> inet6_lines() {
  std::vector<Inet6Line> out;
  std::string table = host_file(kInet6Table);
  LineReader lines(table);
  for (std::string_view line; lines.next(line);) {
    // The table prints an address as 32 hex digits without colons, so eight groups of four are
    // read, each with room for its terminator. The groups are joined with colons further down,
    // giving an uncompressed address.
    char g[8][5] = {};
    unsigned index = 0, prefix = 0, scope = 0, flags = 0;
    char name[12] = {};
    // sscanf needs terminated text, which a string_view does not promise, hence the copy. A line
    // must yield all 13 fields or it is skipped; the interface index is read only to step over it.
    std::string copy(line);
    if (std::sscanf(copy.c_str(), "%4s%4s%4s%4s%4s%4s%4s%4s %02x %02x %02x %02x %11s", g[0], g[1],
                    g[2], g[3], g[4], g[5], g[6], g[7], &index, &prefix, &scope, &flags,
                    name) != 13)
      continue;
    char text[64];
    std::snprintf(text, sizeof text, "%s:%s:%s:%s:%s:%s:%s:%s", g[0], g[1], g[2], g[3], g[4],
                  g[5], g[6], g[7]);
    out.push_back({text, prefix, scope, flags, name});
  }
  return out;
}

std::string with_prefix(const std::string& address, unsigned prefix) {
  return compressed(address + "/" + std::to_string(prefix));
}

// The NIC's link settings through the ethtool request.
int read_link_settings(const char* ifname, ethtool_cmd& settings) {
  // The same structure carries the request in and the answer out: cmd selects the query and the
  // driver fills the rest. The zeroed ifreq together with the IFNAMSIZ - 1 limit keeps the
  // interface name terminated. The socket only serves as a handle for the ioctl, whose result is 0
  // on success and -1 on failure.
  std::memset(&settings, 0, sizeof settings);
  settings.cmd = ETHTOOL_GSET;
  ifreq req{};
  std::strncpy(req.ifr_name, ifname, IFNAMSIZ - 1);
  req.ifr_data = reinterpret_cast<char*>(&settings);
  Fd sock(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (sock.get() < 0) return -1;
  return ioctl(sock.get(), SIOCETHTOOL, &req);
}

// Handles one pair from the main settings file; unknown keys are ignored. A repeated key
// overwrites its field, except the static IPv6 addresses, which are appended to the slots. Numbers
// go through atoi, so text that is not a number is stored as 0.
void store_netconf_line(ModuleNetworkInfoRecord& r, std::string_view key, std::string_view value,
                        int* count) {
  auto text = [&](char* field, size_t size) { copy_text(field, size, value); };
  if (key == "dhcpFlag") r.dhcpFlag = is_flag(value);
  else if (key == "dyndnsFlag") r.dyndnsFlag = is_flag(value);
  else if (key == "ipAddress") text(r.ipAddress, 16);
  else if (key == "netMask") text(r.netMask, 16);
  else if (key == "defaultGateway") text(r.gateway, 80);
  else if (key == "dns1") text(r.dns1, 16);
  else if (key == "dns2") text(r.dns2, 16);
  else if (key == "nicForcedFlag") r.nicForcedFlag = is_flag(value);
  else if (key == "nicSpeed") set_be32(r.nicSpeed, std::atoi(std::string(value).c_str()));
  else if (key == "nicDuplex") set_be32(r.nicDuplex, std::atoi(std::string(value).c_str()));
  else if (key == "ipswapFlag") r.ipswapFlag = is_flag(value);
  else if (key == "ipv6Enabled") r.ipv6Enabled = is_flag(value);
  else if (key == "ipv6DhcpEnabled") r.ipv6DhcpEnabled = is_flag(value);
  else if (key == "ipv6RouterAdvEnabled") r.ipv6RouterAdvEnabled = is_flag(value);
  else if (key == "ipv6DyndnsFlag") r.ipv6DyndnsFlag = is_flag(value);
  else if (key == "ipv6Dns1") copy_text(r.ipv6Dns1, sizeof r.ipv6Dns1, stored_ipv6(value, false));
  else if (key == "ipv6Dns2") copy_text(r.ipv6Dns2, sizeof r.ipv6Dns2, stored_ipv6(value, false));
  else if (key == "ipv6StaticDefaultGateway")
    copy_text(r.ipv6StaticGateway, sizeof r.ipv6StaticGateway, stored_ipv6(value, false));
  else if (key == "ipv6StaticAddress1" || key == "ipv6StaticAddress2" ||
           key == "ipv6StaticAddress3") {
    // An unset address comes back empty and is skipped, so it uses no slot and the three static
    // keys need not all be filled in.
    std::string address = stored_ipv6(value);
    if (!address.empty()) append_address(r, address, IPV6_TYPE_STATIC, count);
  }
}

// The key=value pairs of a settings text, split at the first '='.
template <class Fn>
void each_setting(const char* text, Fn fn) {
  // The value may itself contain '=': "a=b=c" gives key "a" and value "b=c". Lines without '=' are
  // passed over, and blanks around key or value are kept.
  LineReader lines(text);
  for (std::string_view line; lines.next(line);) {
    size_t eq = line.find('=');
    if (eq != std::string_view::npos) fn(line.substr(0, eq), line.substr(eq + 1));
  }
}

// Holds semaphore 0 of the module's shared set, when the set exists.
class RecordLock {
 public:
  explicit RecordLock(bool take) {
    // semid_ stays at or returns to -1 when no lock is wanted, the set is absent or the wait
    // fails. The destructor therefore posts only after a wait that succeeded, which keeps the
    // semaphore's count balanced.
    if (take && (semid_ = systemv_semid()) >= 0 && semv_wait(semid_, 0) != 0) semid_ = -1;
  }
  ~RecordLock() {
    if (semid_ >= 0) semv_post(semid_, 0);
  }
  // A copy would post the semaphore a second time for a single wait.
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

 private:
  int semid_ = -1;
};

// Static addresses count in any case, DHCPv6 ones only while the same record has DHCPv6 enabled.
// Link-local and router-advertised addresses do not affect the restart decision.
bool counts_for_restart(const ModuleNetworkInfoRecord& r, int slot) {
  uint32_t origin = be32(r.ipv6Origin[slot]);
  return origin == IPV6_TYPE_STATIC || (origin == IPV6_TYPE_DHCPV6 && r.ipv6DhcpEnabled);
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int get_em_network_info(int bay, ModuleNetworkInfoRecord* record) {
  UserBayAccess none{};
  int rc = authorize_user(none, PRIVILEGE_USER, EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE);
  // Only 1 lets the call continue; any other code is returned as it is, before the record has been
  // touched.
  if (rc != 1) return rc;
  return get_em_network_info_no_auth(bay, record);
}

int get_em_network_info_no_auth(int bay, ModuleNetworkInfoRecord* record) {
  return get_em_network_info_no_auth_ex(bay, record, EM_NETINFO_ALL);
}

int get_em_network_info_no_auth_ex(int bay, ModuleNetworkInfoRecord* record, int flags) {
  if (record == nullptr) return -1;
  // Clearing comes before the bay check, so a rejected bay number leaves a zeroed record rather
  // than old contents.
  std::memset(record, 0, sizeof *record);
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  return local_or_partner(
      bay,
      [&] {
        // The lock lives until the lambda returns and so covers the whole local fill. The helper
        // takes no lock itself, so a direct caller runs without one.
        RecordLock lock((flags & EM_NETINFO_HOLD_SEMAPHORE) != 0);
        return get_em_network_info_helper(record, flags);
      },
      [&] { return remote_get_em_network_info(bay, record); });
}

int get_em_network_info_helper(ModuleNetworkInfoRecord* record, int flags) {
  if (record == nullptr) return -1;
  // Slots are found by being empty, so the record must start zeroed before any address is
  // appended.
  std::memset(record, 0, sizeof *record);
  set_be32(record->bay, static_cast<uint32_t>(get_em_id()));
  if (flags & EM_NETINFO_MAC) {
    // A missing MAC address ends the call at once, leaving only the bay number and whatever the
    // lookup wrote.
    if (get_mac_address("eth1", record->macAddress) != 0) return kNoMacAddress;
  }
  if (flags & EM_NETINFO_LINK) record->linkState = static_cast<uint8_t>(check_link("eth1"));
  if (flags & EM_NETINFO_INTERFACE) record->ifState = static_cast<uint8_t>(check_if("eth1"));
  if (flags & EM_NETINFO_ELINKBR) get_ip_address("elinkbr", record->elinkbrAddress);
  int count = 0;
  // The settings must be loaded before the live steps, which test dhcpFlag, ipv6Enabled and the
  // other flags read here. Failure of either settings file fails the call, whereas the results of
  // the live steps below are ignored.
  if (int rc = get_em_netconf(record, &count)) return rc;
  if (int rc = get_em_adv_netconf(record)) return rc;
  if (flags & EM_NETINFO_LIVE_IPV4) {
    if (record->dhcpFlag) get_em_dhcp_conf(record);
    // resolv.conf is read with or without DHCP, but dns1 and dns2 are replaced only when dhcpFlag
    // is passed as set; otherwise the configured servers stay.
    get_em_resolv_conf(record, record->dhcpFlag);
  }
  if ((flags & EM_NETINFO_LIVE_IPV6) && record->ipv6Enabled) {
    get_em_ipv6_gateway(record);
    get_em_ipv6_link_local_addr(record, &count);
    // Having no DHCPv6 lease is not an error here: the step's -1 is dropped and the
    // router-advertised addresses are still collected.
    if (record->ipv6DhcpEnabled) get_em_dhcp6_conf(record, &count);
    if (record->ipv6RouterAdvEnabled) get_em_ipv6_router_adv_addr(record, &count);
  }
  return 0;
}

int get_em_netconf(ModuleNetworkInfoRecord* record, int* count) {
  if (record == nullptr) return -1;
  char text[CONF_FILE_SIZE];
  if (int rc = read_conf(kNetconf, text, sizeof text)) return rc;
  each_setting(text, [&](std::string_view key, std::string_view value) {
    store_netconf_line(*record, key, value, count);
  });
  ethtool_cmd settings;
  // With autonegotiation on, the negotiated speed and duplex replace the configured ones: a stored
  // 100 becomes 1000 on a gigabit link. With it off, or when the query fails, the values from the
  // file remain and the call still succeeds.
  if (read_link_settings("eth1", settings) == 0 && settings.autoneg == AUTONEG_ENABLE) {
    set_be32(record->nicSpeed, ethtool_cmd_speed(&settings));
    set_be32(record->nicDuplex, settings.duplex);
  }
  return 0;
}

// Uses the same key=value parsing as get_em_netconf, on a second file and for two keys only; a
// read error is returned unchanged.
int get_em_adv_netconf(ModuleNetworkInfoRecord* record) {
  if (record == nullptr) return -1;
  char text[CONF_FILE_SIZE];
  if (int rc = read_conf(kAdvNetconf, text, sizeof text)) return rc;
  each_setting(text, [&](std::string_view key, std::string_view value) {
    if (key == "overrideDHCPDN") record->overrideDHCPDN = is_flag(value);
    else if (key == "userDomainName") copy_text(record->userDomainName, 65, value);
  });
  return 0;
}

int get_em_dhcp_conf(ModuleNetworkInfoRecord* record) {
  if (record == nullptr) return -1;
  std::string ifname = module_interface();
  get_ip_address(ifname.c_str(), record->ipAddress);
  // Without an address there is nothing live to report, so the mask and gateway keep the values
  // loaded from the settings file and the call still returns 0.
  if (record->ipAddress[0] == '\0' || std::strcmp(record->ipAddress, "0.0.0.0") == 0) return 0;
  get_ip_netmask(ifname.c_str(), record->netMask);
  get_ip_gateways(kRouteTable, ifname.c_str(), kMaxGateways, sizeof record->gateway,
                  record->gateway);
  return 0;
}

int get_em_resolv_conf(ModuleNetworkInfoRecord* record, int fill_dns) {
  if (record == nullptr) return -1;
  std::string text = host_file(kResolvConf);
  int servers = 0, ipv4 = 0;
  LineReader lines(text);
  for (std::string_view line; lines.next(line);) {
    size_t blank = line.find(' ');
    if (blank == std::string_view::npos) continue;
    std::string_view word = line.substr(0, blank);
    std::string value(line.substr(blank + 1));
    // Only the first word after the keyword is kept, so "search a.example b.example" stores
    // "a.example". If there are several search lines, the last one wins.
    value = value.substr(0, value.find_first_of(" \t"));
    if (word == "nameserver" && servers < EM_NETWORK_NAMESERVERS) {
      if (is_ip_address(value.c_str())) {
        copy_text(record->nameservers[servers++], IPV6_TEXT_SIZE, value);
        if (fill_dns && ipv4 < 2) copy_text(ipv4 == 0 ? record->dns1 : record->dns2, 16, value);
        ++ipv4;
      } else if (is_ipv6_address(value.c_str())) {
        copy_text(record->nameservers[servers++], IPV6_TEXT_SIZE, compressed(value));
      }
    } else if (word == "search") {
      copy_text(record->domainName, sizeof record->domainName, value);
    }
  }
  return 0;
}

int get_em_ipv6_link_local_addr(ModuleNetworkInfoRecord* record, int* count) {
  if (record == nullptr) return -1;
  std::string ifname = module_interface();
  // Both the scope and the leading "fe80" must match. The text test works because inet6_lines
  // keeps the kernel's full lower-case digits.
  for (const Inet6Line& l : inet6_lines())
    if (l.ifname == ifname && l.scope == kScopeLink && l.address.rfind("fe80", 0) == 0)
      append_address(*record, with_prefix(l.address, l.prefix), IPV6_TYPE_LINK_LOCAL, count);
  return 0;
}

int get_em_ipv6_router_adv_addr(ModuleNetworkInfoRecord* record, int* count) {
  if (record == nullptr) return -1;
  std::string ifname = module_interface();
  // Addresses of host or link scope and those flagged permanent are left out; what remains on the
  // module's interface is recorded as SLAAC.
  for (const Inet6Line& l : inet6_lines())
    if (l.ifname == ifname && l.scope != kScopeHost && l.scope != kScopeLink &&
        !(l.flags & kPermanent))
      append_address(*record, with_prefix(l.address, l.prefix), IPV6_TYPE_SLAAC, count);
  return 0;
}

int get_em_dhcp6_conf(ModuleNetworkInfoRecord* record, int* count) {
  if (record == nullptr) return -1;
  // Addresses of an earlier lease go first; the slots after them move up.
  ModuleNetworkInfoRecord kept = *record;
  // The slots are emptied and refilled from the copy without DHCPv6 entries, which closes the
  // gaps. Static, DHCPv6, link-local becomes static, link-local, and the count is then 2. Since
  // this happens before the lease file is read, old DHCPv6 addresses are gone even when the
  // function returns -1.
  std::memset(record->ipv6Address, 0, sizeof record->ipv6Address);
  std::memset(record->ipv6Origin, 0, sizeof record->ipv6Origin);
  for (int i = 0; i < EM_NETWORK_IPV6_SLOTS; ++i) {
    uint32_t origin = be32(kept.ipv6Origin[i]);
    if (origin != 0 && origin != IPV6_TYPE_DHCPV6)
      append_address(*record, kept.ipv6Address[i], origin, nullptr);
  }
  if (count != nullptr) *count = std::max(0, next_free_slot(*record));
  std::string ifname = module_interface();
  std::string leases = host_file(kLeaseFile);
  std::string chosen;
  size_t at = 0;
  // Walks the lease file by its "interface" keywords. The quoted text after each one is the name,
  // and the stretch searched for addresses runs from the closing quote to the next '}', or to the
  // end of the file if there is none.
  while ((at = leases.find("interface", at)) != std::string::npos) {
    size_t open = leases.find('"', at), close = open == std::string::npos ? open : leases.find('"', open + 1);
    size_t end = leases.find('}', at);
    if (close == std::string::npos) break;
    std::string name = leases.substr(open + 1, close - open - 1);
    std::string block = leases.substr(close, end == std::string::npos ? std::string::npos : end - close);
    // Moving past the closing quote before the name test ensures that the search advances even
    // when the lease belongs to another interface.
    at = close + 1;
    if (name != ifname) continue;
    for (size_t p = block.find("iaaddr"); p != std::string::npos; p = block.find("iaaddr", p + 6)) {
      size_t start = block.find_first_not_of(" \t", p + 6);
      if (start == std::string::npos) break;
      std::string value = block.substr(start, block.find_first_of(" \t\n;{", start) - start);
      // Each match overwrites the previous one, so the last address listed for this interface is
      // used; dhclient appends newer leases at the end of its file. Any prefix is cut off, because
      // the live table supplies it later.
      chosen = compressed(value.substr(0, value.find('/')));
    }
  }
  if (chosen.empty()) return -1;
  // A lease counts only if the interface actually carries the address. Both sides are compressed
  // first, so the kernel's full form and the lease's shorter form compare equal. A missing address
  // or a full slot array gives -1.
  for (const Inet6Line& l : inet6_lines())
    if (l.ifname == ifname && compressed(l.address) == chosen)
      return append_address(*record, with_prefix(l.address, l.prefix), IPV6_TYPE_DHCPV6, count) ? 0 : -1;
  return -1;
}

int get_em_ipv6_gateway(ModuleNetworkInfoRecord* record) {
  if (record == nullptr) return -1;
  std::string ifname = module_interface();
  std::string table = host_file(kIpv6Routes);
  LineReader lines(table);
  for (std::string_view line; lines.next(line);) {
    char d[8][5], s[8][5], n[8][5], name[12] = {};
    unsigned dprefix = 0, sprefix = 0, metric = 0, refs = 0, use = 0, flags = 0;
    std::string copy(line);
    int got = std::sscanf(
        copy.c_str(),
        "%4s%4s%4s%4s%4s%4s%4s%4s %02x %4s%4s%4s%4s%4s%4s%4s%4s %02x %4s%4s%4s%4s%4s%4s%4s%4s "
        "%08x %08x %08x %08x %11s",
        d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], &dprefix, s[0], s[1], s[2], s[3], s[4],
        s[5], s[6], s[7], &sprefix, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], &metric,
        &refs, &use, &flags, name);
    // All 31 fields must be present: 24 address groups, two prefix lengths, four numbers and the
    // name. Flag bits 1 and 2 mean the route is up and goes through a gateway, and both are
    // required.
    if (got != 31 || ifname != name || (flags & 3) != 3) continue;
    bool unspecified = true;
    // A default route has an all-zero destination, so every one of the eight groups must be
    // "0000".
    for (auto& g : d) unspecified = unspecified && std::strcmp(g, "0000") == 0;
    if (!unspecified) continue;
    char hop[64];
    std::snprintf(hop, sizeof hop, "%s:%s:%s:%s:%s:%s:%s:%s", n[0], n[1], n[2], n[3], n[4], n[5],
                  n[6], n[7]);
    copy_text(record->ipv6Gateway, sizeof record->ipv6Gateway, compressed(hop));
    // The first matching route in table order wins. Without a match the field is left as it was,
    // and the result is still 0.
    return 0;
  }
  return 0;
}

int get_em_network_info_from_ethtool(int n, struct ethtool_cmd* settings) {
  if (settings == nullptr) return -1;
  // The number is appended directly, so 1 queries "eth1", with no VLAN suffix.
  std::string ifname = "eth" + std::to_string(n);
  return read_link_settings(ifname.c_str(), *settings);
}

const char* get_one_valid_ipv6address(const ModuleNetworkInfoRecord* record, unsigned* origin) {
  if (record != nullptr && record->ipv6Enabled) {
    // The outer loop sets the preference and the inner one the slot order, so a SLAAC address in
    // slot 3 is chosen over a static one in slot 0. The returned pointer refers into the record
    // and is valid only as long as the record is.
    for (uint32_t want : {IPV6_TYPE_SLAAC, IPV6_TYPE_DHCPV6, IPV6_TYPE_STATIC, IPV6_TYPE_LINK_LOCAL})
      for (int i = 0; i < EM_NETWORK_IPV6_SLOTS; ++i)
        if (be32(record->ipv6Origin[i]) == want) {
          if (origin != nullptr) *origin = want;
          return record->ipv6Address[i];
        }
  }
  // A null record, disabled IPv6 and a record without a matching address all end here, and origin
  // 0 tells the caller that the text is the unset value.
  if (origin != nullptr) *origin = 0;
  return kUnsetIpv6;
}

int is_ipv6_enabled(void) {
  ModuleNetworkInfoRecord record;
  // This goes through the authorized read, so a nonzero error code can come back in place of 1 or
  // 0.
  if (int rc = get_em_network_info(get_em_id(), &record)) return rc;
  return record.ipv6Enabled ? 1 : 0;
}

int network_configs_require_mavo_restart(const ModuleNetworkInfoRecord* old_record,
                                         const ModuleNetworkInfoRecord* new_record) {
  // Returns 1 when a restart is needed. With a record missing nothing can be compared, so the
  // answer is to restart.
  if (old_record == nullptr || new_record == nullptr) return 1;
  if (!ipv4addrs_on_same_segment(old_record->ipAddress, old_record->netMask, new_record->ipAddress,
                                 new_record->netMask))
    return 1;
  // IPv6 addresses are compared only when it is enabled in both records; off in both leaves the
  // IPv4 result to stand, and a change either way forces a restart.
  if (!old_record->ipv6Enabled && !new_record->ipv6Enabled) return 0;
  if (!old_record->ipv6Enabled || !new_record->ipv6Enabled) return 1;
  // Every counting address of the old record needs a counting partner on the same segment in the
  // new one, in any slot. Moving from 2001:db8:1::5/64 to 2001:db8:1::9/64 keeps the segment,
  // while 2001:db8:2::9/64 does not. Addresses that exist only in the new record do not ask for a
  // restart.
  for (int i = 0; i < EM_NETWORK_IPV6_SLOTS; ++i) {
    if (!counts_for_restart(*old_record, i)) continue;
    bool kept = false;
    for (int j = 0; j < EM_NETWORK_IPV6_SLOTS && !kept; ++j)
      kept = counts_for_restart(*new_record, j) &&
             ipv6addrs_on_same_segment(old_record->ipv6Address[i], new_record->ipv6Address[j]);
    if (!kept) return 1;
  }
  return 0;
}

void log_network_info(int priority, const ModuleNetworkInfoRecord* record) {
  if (record == nullptr) return;
  const ModuleNetworkInfoRecord& r = *record;
  zor::log(priority, "Krel %d", static_cast<int>(be32(r.bay)));
  zor::log(priority, "DHCP: %d", r.dhcpFlag);
  zor::log(priority, "IPv4 Address: %s", r.ipAddress);
  zor::log(priority, "Netmask: %s", r.netMask);
  zor::log(priority, "Gateway Address: %s", r.gateway);
  zor::log(priority, "ipv6Enabled: %d", r.ipv6Enabled);
  zor::log(priority, "ipv6DhcpEnabled: %d", r.ipv6DhcpEnabled);
  zor::log(priority, "ipv6RouterAdvEnabled: %d", r.ipv6RouterAdvEnabled);
  // Slots with origin 0 are skipped, and the number after "Ipv6" is the slot index, with the
  // origin value in brackets.
  for (int i = 0; i < EM_NETWORK_IPV6_SLOTS; ++i)
    if (uint32_t origin = be32(r.ipv6Origin[i]))
      zor::log(priority, "Ipv6%d: [%d] %s", i, static_cast<int>(origin), r.ipv6Address[i]);
  zor::log(priority, "ipv6StaticDefaultGateway: %s", r.ipv6StaticGateway);
}

}  // extern "C"
