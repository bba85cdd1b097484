// The 1536-byte module network record: filled from the settings files, a
// link of the test's own namespace and fixtures of the kernel's tables and
// the lease file, checked field by field; the local-or-partner rule; and
// the judgements made on records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testbed/snapshots.hpp"
#include "tests/network/network_fixture.hpp"
#include "zor_network.h"

namespace {

using network_test::NetworkTest;

// Columns are address, interface index, prefix length, scope, flags and name, in hex, so 40 is /64
// and 80 is /128. The eth1p row comes first so that matching by the start of a name would pick
// fe80::1. Flags 00 on ...0a01 mark an address that is not permanent, and the record reports it
// with origin 3.
const char* const kInet6 =
    "fe800000000000000000000000000001 03 40 20 80     eth1p\n"
    "fe80000000000000000000fffe000001 03 40 20 80     eth1\n"
    "20010db8000000010000000000000a01 03 40 00 00     eth1\n"
    "20010db8000000010000000000000b02 03 80 00 80     eth1\n"
    "20010db8000000000000000000000020 03 40 00 80     eth1\n"
    "00000000000000000000000000000001 01 80 10 80       lo\n";

// The eth0 default route stands before the one on eth1, so a reader that ignores the last column
// would report fe80::9 as the gateway instead of fe80::1.
const char* const kIpv6Routes =
    "20010db8000000010000000000000000 40 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth1\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fe800000000000000000000000000009 00000400 00000001 00000000 00000003     eth0\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fe800000000000000000000000000001 00000400 00000001 00000000 00450003     eth1\n";

// The address goes in verbatim, so a caller may add a prefix length such as /128. Blocks can be
// joined to form a file with several leases.
std::string lease(const char* ifname, const char* address) {
  return std::string("lease6 {\n  interface \"") + ifname +
         "\";\n  ia-na 1a:2b:3c:4d {\n    starts 1700000000;\n    iaaddr " + address +
         " {\n      preferred-life 900;\n    }\n  }\n}\n";
}

struct ModuleNetwork : NetworkTest {
  void SetUp() override {
    // The base must run first: it writes its own /etc/netconf and /etc/adv_netconf, and the second
    // is replaced below.
    NetworkTest::SetUp();
    // An IPv6 server sits between the two IPv4 ones, so the IPv4-only fields have to skip it while
    // the combined list keeps all three in file order.
    root.write("/etc/resolv.conf",
               "search lab.example.com corp.example.com\nnameserver 192.0.2.53\n"
               "nameserver 2001:0db8::35\nnameserver 192.0.2.54\n");
    root.write("/proc/net/if_inet6", kInet6);
    root.write("/proc/net/ipv6_route", kIpv6Routes);
    root.write("/proc/net/route",
               "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"
               "eth1\t00000000\t" + network_test::route_hex("192.0.2.1") +
                   "\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
    // This address is also on eth1 in kInet6; without that match it would not be reported as a
    // DHCPv6 address.
    root.write("/var/db/dhclient6.leases", lease("eth1", "2001:db8:0:1::b02"));
    root.write("/etc/adv_netconf", "overrideDHCPDN=1\nuserDomainName=site.example.net\n");
  }
  static std::string text(const ModuleNetworkInfoRecord& r, size_t offset, size_t size) {
    return network_test::text_at(r, offset, size);
  }
  static uint32_t word(const ModuleNetworkInfoRecord& r, size_t offset) {
    return network_test::be32_at(r, offset);
  }
  static uint8_t byte(const ModuleNetworkInfoRecord& r, size_t offset) {
    return network_test::byte_at(r, offset);
  }
  // Pairs each non-zero origin word with its address text, in slot order; unused slots vanish, so
  // an index here is not a slot number. The sixteen 44-byte texts run from 201 to 904, and the
  // sixteen big-endian words from 908 to 971.
  static std::vector<std::pair<uint32_t, std::string>> slots(const ModuleNetworkInfoRecord& r) {
    std::vector<std::pair<uint32_t, std::string>> out;
    for (int i = 0; i < 16; ++i)
      if (uint32_t o = word(r, 908 + 4 * i)) out.push_back({o, text(r, 201 + 44 * i, 44)});
    return out;
  }
};

TEST_F(ModuleNetwork, RecordFieldByField) {
  make_link("eth1", "02:00:00:00:00:01", "192.0.2.30/24");
  make_link("elinkbr", "02:00:00:00:00:02", "169.254.1.7/16");
  std::vector<uint8_t> states(32, 0);
  states[7] = 1;    // link state of eth1
  states[23] = 5;   // interface state of eth1
  answer("/dev/enc_req", 106, states);
  netconf("dhcpFlag", "1");
  netconf("ipAddress", "0.0.0.0");
  netconf("ipv6DhcpEnabled", "1");
  netconf("ipv6DyndnsFlag", "1");
  netconf("nicForcedFlag", "1");
  snaps.create_semaphores(1);

  ModuleNetworkInfoRecord r;
  ASSERT_EQ(get_em_network_info(1, &r), 0);
  EXPECT_EQ(word(r, 0), 1u);
  EXPECT_EQ(text(r, 4, 20), "02:00:00:00:00:01");
  EXPECT_EQ(byte(r, 24), 1);
  EXPECT_EQ(byte(r, 25), 0);
  EXPECT_EQ(text(r, 26, 16), "192.0.2.30");  // the live address under DHCP
  EXPECT_EQ(text(r, 42, 16), "255.255.255.0");
  EXPECT_EQ(text(r, 58, 80), "192.0.2.1");
  // Under DHCP the two IPv4 DNS fields take the first and third nameserver lines, passing over
  // 2001:db8::35.
  EXPECT_EQ(text(r, 138, 16), "192.0.2.53");
  EXPECT_EQ(text(r, 154, 16), "192.0.2.54");
  EXPECT_EQ(text(r, 170, 16), "169.254.1.7");
  EXPECT_EQ(byte(r, 186), 1);
  EXPECT_EQ(byte(r, 187), 1);
  EXPECT_EQ(word(r, 188), 100u);  // a veth does not negotiate: the stored values stand
  EXPECT_EQ(word(r, 192), 1u);
  EXPECT_EQ(byte(r, 196), 5);
  EXPECT_EQ(byte(r, 197), 0);
  EXPECT_EQ(byte(r, 198), 1);
  EXPECT_EQ(byte(r, 199), 1);
  EXPECT_EQ(byte(r, 200), 1);
  using Slots = std::vector<std::pair<uint32_t, std::string>>;
  // Slots are filled static first, then link-local, DHCPv6 and router-advertised, whatever the
  // order of the kernel's table. The stored static address is shortened to 2001:db8::20/64 and is
  // not repeated although eth1 carries it too.
  EXPECT_EQ(slots(r), (Slots{{2, "2001:db8::20/64"},
                             {1, "fe80::ff:fe00:1/64"},
                             {4, "2001:db8:0:1::b02/128"},
                             {3, "2001:db8:0:1::a01/64"}}));
  // The configured IPv6 servers come first, with the all-zero second one shown as empty text. Four
  // slots for the live nameservers of both families follow from 1060.
  EXPECT_EQ(text(r, 972, 44), "2001:db8::53");
  EXPECT_EQ(text(r, 1016, 44), "");
  EXPECT_EQ(text(r, 1060, 44), "192.0.2.53");
  EXPECT_EQ(text(r, 1104, 44), "2001:db8::35");
  EXPECT_EQ(text(r, 1148, 44), "192.0.2.54");
  EXPECT_EQ(text(r, 1192, 44), "");
  EXPECT_EQ(byte(r, 1324), 1);
  EXPECT_EQ(text(r, 1325, 40), "");
  EXPECT_EQ(text(r, 1365, 40), "fe80::1");
  EXPECT_EQ(byte(r, 1405), 1);
  EXPECT_EQ(text(r, 1406, 65), "site.example.net");
  // Only the first name on the search line is kept.
  EXPECT_EQ(text(r, 1471, 65), "lab.example.com");
  // These three bytes lie between the end of the address texts, 201 + 16 * 44 = 905, and the first
  // origin word at 908.
  for (size_t z : {905, 906, 907}) EXPECT_EQ(byte(r, z), 0) << z;
  uint16_t value = 0;
  EXPECT_EQ(semv_values(systemv_semid(), 0, &value), 0);
  EXPECT_EQ(value, 1);  // held during the fill and given back

  // Static addressing: the stored values, no live state.
  netconf("dhcpFlag", "0");
  netconf("ipAddress", "192.0.2.20");
  ASSERT_EQ(get_em_network_info_no_auth(1, &r), 0);
  EXPECT_EQ(text(r, 26, 16), "192.0.2.20");
  EXPECT_EQ(text(r, 58, 80), "192.0.2.1");
  EXPECT_EQ(text(r, 138, 16), "192.0.2.53");
  EXPECT_EQ(text(r, 154, 16), "0.0.0.0");
  // Only the flags asked for.
  ASSERT_EQ(get_em_network_info_no_auth_ex(1, &r, EM_NETINFO_MAC), 0);
  // The stored static address is present even when only the MAC is asked for; live addresses,
  // nameservers and link state are not.
  EXPECT_EQ(slots(r), (Slots{{2, "2001:db8::20/64"}}));
  EXPECT_EQ(text(r, 1060, 44), "");
  EXPECT_EQ(byte(r, 186), 0);
}

TEST_F(ModuleNetwork, LeaseAddressMustBeOnTheInterface) {
  make_link("eth1", "02:00:00:00:00:01");
  netconf("ipv6DhcpEnabled", "1");
  // With router advertisements off, ...0a01 is left out although it is still in the kernel's
  // table.
  netconf("ipv6RouterAdvEnabled", "0");
  // The last address of the interface's leases counts; it is not configured.
  root.write("/var/db/dhclient6.leases", lease("eth1", "2001:db8:0:1::b02") +
                                             lease("eth0", "2001:db8:0:1::b09") +
                                             lease("eth1", "2001:db8:0:1::b05"));
  ModuleNetworkInfoRecord r;
  ASSERT_EQ(get_em_network_info_no_auth(1, &r), 0);
  using Slots = std::vector<std::pair<uint32_t, std::string>>;
  EXPECT_EQ(slots(r), (Slots{{2, "2001:db8::20/64"}, {1, "fe80::ff:fe00:1/64"}}));
  // Matches the two slots already filled, static and link-local; the reader adds its address after
  // them.
  int count = 2;
  EXPECT_EQ(get_em_dhcp6_conf(&r, &count), -1);
  root.write("/var/db/dhclient6.leases", lease("eth1", "2001:db8:0:1::b02/128"));
  EXPECT_EQ(get_em_dhcp6_conf(&r, &count), 0);
  EXPECT_EQ(slots(r).back(), (std::pair<uint32_t, std::string>{4, "2001:db8:0:1::b02/128"}));
  // Called again, the old DHCPv6 address goes first.
  EXPECT_EQ(get_em_dhcp6_conf(&r, &count), 0);
  EXPECT_EQ(slots(r).size(), 3u);
  // Even when the reader fails for want of a lease file, the DHCPv6 address from the earlier call
  // is removed, leaving two slots.
  unlink(root.path("/var/db/dhclient6.leases").c_str());
  EXPECT_EQ(get_em_dhcp6_conf(&r, &count), -1);
  EXPECT_EQ(slots(r).size(), 2u);
}

// The readers the record is built from, called on their own.
TEST_F(ModuleNetwork, AddressReadersOnTheirOwn) {
  make_link("eth1", "02:00:00:00:00:01");
  ModuleNetworkInfoRecord r{};
  int count = 0;
  ASSERT_EQ(get_em_ipv6_link_local_addr(&r, &count), 0);
  using Slots = std::vector<std::pair<uint32_t, std::string>>;
  EXPECT_EQ(slots(r), (Slots{{1, "fe80::ff:fe00:1/64"}}));
  EXPECT_EQ(get_em_ipv6_link_local_addr(nullptr, &count), -1);
  EXPECT_EQ(get_em_network_info_from_ethtool(1, nullptr), -1);
}

// Three static addresses and fourteen advertised ones make 17 candidates for 16 slots. The statics
// take 0 to 2, so ...0001 to ...000d fill 3 to 15 and ...000e is lost without an error.
TEST_F(ModuleNetwork, SixteenSlotsAtMost) {
  make_link("eth1", "02:00:00:00:00:01");
  netconf("ipv6StaticAddress2", "2001:0db8:0000:0000:0000:0000:0000:0021/64");
  netconf("ipv6StaticAddress3", "2001:0db8:0000:0000:0000:0000:0000:0022/64");
  std::string table;
  for (int i = 0; i < 14; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "20010db800000002000000000000%04x 03 40 00 00     eth1\n", i + 1);
    table += line;
  }
  root.write("/proc/net/if_inet6", table);
  ModuleNetworkInfoRecord r;
  ASSERT_EQ(get_em_network_info_no_auth(1, &r), 0);
  auto s = slots(r);
  ASSERT_EQ(s.size(), 16u);
  EXPECT_EQ(s[2].second, "2001:db8::22/64");
  EXPECT_EQ(s[15].second, "2001:db8:0:2::d/64");  // the 14th is dropped
}

TEST_F(ModuleNetwork, LocalOrPartner) {
  ModuleNetworkInfoRecord r;
  // A non-zero fill makes the clearing visible: a refused role still zeroes the record, checked at
  // its first and last byte.
  std::memset(&r, 0x77, sizeof r);
  EXPECT_EQ(get_em_network_info_no_auth(3, &r), 0xCCC1F);
  EXPECT_EQ(byte(r, 0), 0);
  EXPECT_EQ(byte(r, 1535), 0);
  EXPECT_EQ(get_em_network_info_no_auth(2, &r), 0xCCC94);  // no partner
  module_status(EM_ROLE_ACTIVE, true);
  EXPECT_EQ(get_em_network_info_no_auth(2, &r), 0xCCC92);  // the partner's call, unchanged
  EXPECT_EQ(get_em_network_info(1, &r), 0xCCC5B);  // no eth1 in this namespace
  EXPECT_EQ(testbed::as_user(enclosure_test::kUser, 2, [] {
              ModuleNetworkInfoRecord mine;
              return get_em_network_info(3, &mine) == 0xCCC1F ? 0 : 1;  // no module rights needed
            }),
            0);
  EXPECT_EQ(testbed::as_user(600, 3, [] {
              ModuleNetworkInfoRecord mine;
              return get_em_network_info(1, &mine) == 0xCCC08 ? 0 : 1;
            }),
            0);
  // The link is made as well, so the failure comes from the absent settings file and not from a
  // missing eth1. The MAC is already in the record by then.
  unlink(root.path("/etc/netconf").c_str());
  make_link("eth1", "02:00:00:00:00:01");
  EXPECT_EQ(get_em_network_info(1, &r), 0xCCC59);
  EXPECT_EQ(text(r, 4, 20), "02:00:00:00:00:01");  // partly filled
}

TEST_F(ModuleNetwork, PreferredAddressAndRestartRule) {
  ModuleNetworkInfoRecord r{};
  // Starts at a value the call must overwrite, so the 0 below proves that origin is written even
  // when no address is found.
  unsigned origin = 9;
  EXPECT_STREQ(get_one_valid_ipv6address(&r, &origin), "0000:0000:0000:0000:0000:0000:0000:0000/0");
  EXPECT_EQ(origin, 0u);
  std::strcpy(r.ipv6Address[0], "fe80::1/64");
  // Origins are stored as big-endian words, so index 3 is the low byte and this slot reads as 1.
  r.ipv6Origin[0][3] = 1;
  EXPECT_EQ(origin, 0u);
  r.ipv6Enabled = 1;
  EXPECT_STREQ(get_one_valid_ipv6address(&r, &origin), "fe80::1/64");
  EXPECT_EQ(origin, 1u);
  std::strcpy(r.ipv6Address[1], "2001:db8::5/64");
  r.ipv6Origin[1][3] = 2;
  std::strcpy(r.ipv6Address[2], "2001:db8:9::5/64");
  r.ipv6Origin[2][3] = 3;
  // The router-advertised address wins over the static and link-local ones, and a null origin
  // pointer is accepted.
  EXPECT_STREQ(get_one_valid_ipv6address(&r, nullptr), "2001:db8:9::5/64");

  ModuleNetworkInfoRecord a{}, b{};
  std::strcpy(a.ipAddress, "192.0.2.20");
  std::strcpy(a.netMask, "255.255.255.0");
  b = a;
  std::strcpy(b.ipAddress, "192.0.2.77");
  EXPECT_EQ(network_configs_require_mavo_restart(&a, &b), 0);  // same subnet, no IPv6
  std::strcpy(b.ipAddress, "198.51.100.7");
  EXPECT_EQ(network_configs_require_mavo_restart(&a, &b), 1);
  // A missing record counts as a change that needs the restart.
  EXPECT_EQ(network_configs_require_mavo_restart(nullptr, &b), 1);
  b = a;
  b.ipv6Enabled = 1;
  EXPECT_EQ(network_configs_require_mavo_restart(&a, &b), 1);
  a.ipv6Enabled = 1;
  std::strcpy(a.ipv6Address[0], "2001:db8:1::5/64");
  a.ipv6Origin[0][3] = 2;
  // Slot 3 is compared with slot 0 of the other record: the shared 2001:db8:1::/64 prefix matters,
  // not the slot or the host part.
  std::strcpy(b.ipv6Address[3], "2001:db8:1::99/64");
  b.ipv6Origin[3][3] = 2;
  EXPECT_EQ(network_configs_require_mavo_restart(&a, &b), 0);  // the segment stays
  b.ipv6Origin[3][3] = 4;  // a DHCPv6 address counts only with DHCPv6 on
  EXPECT_EQ(network_configs_require_mavo_restart(&a, &b), 1);
  b.ipv6DhcpEnabled = 1;
  // The DHCPv6 switch now differs between the two records, yet that alone does not call for a
  // restart.
  EXPECT_EQ(network_configs_require_mavo_restart(&a, &b), 0);

  log_network_info(6, &a);
  auto lines = logged();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "Krel 0");
  EXPECT_EQ(lines[2], "IPv4 Address: 192.0.2.20");
  EXPECT_EQ(lines[8], "Ipv60: [2] 2001:db8:1::5/64");
  // The gateway line directly follows slot 0, so the fifteen empty slots are not logged.
  EXPECT_EQ(lines[9], "ipv6StaticDefaultGateway: ");
}

TEST_F(ModuleNetwork, Ipv6EnabledFromOwnRecord) {
  make_link("eth1", "02:00:00:00:00:01");
  EXPECT_EQ(is_ipv6_enabled(), 1);
  netconf("ipv6Enabled", "0");
  // The setting is read afresh on each call: the edited file changes the answer within the same
  // process.
  EXPECT_EQ(is_ipv6_enabled(), 0);
}

}  // namespace
