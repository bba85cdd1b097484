// Interface queries (the daemon's link states, the kernel's addresses in
// this test's own network namespace, a routing-table fixture) and the pure
// address and GUID functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/network/network_fixture.hpp"
#include "zor_network.h"

namespace {

using network_test::NetworkTest;
using Interfaces = NetworkTest;

TEST_F(Interfaces, LinkAndInterfaceStatesFromTheDaemon) {
  std::vector<uint8_t> words;
  for (uint32_t w : {1u, 2u, 3u, 4u, 0x11u, 0x12u, 0x13u, 0x1000014u})
    for (int shift : {24, 16, 8, 0}) words.push_back(static_cast<uint8_t>(w >> shift));
  answer("/dev/enc_req", 106, words);
  EXPECT_EQ(check_link("eth0"), 1);
  EXPECT_EQ(check_link("eth3"), 4);
  EXPECT_EQ(check_if("eth1"), 0x12);
  EXPECT_EQ(check_if("eth3"), 0x1000014);  // big-endian words
  auto asked = sent("/dev/enc_req", 106);
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].payload, (std::vector<uint8_t>{1}));  // this module's bay
  for (const char* other : {"eth4", "eth1.5", "ETH0", "", "elinkbr"}) {
    EXPECT_EQ(check_link(other), 0) << other;
    EXPECT_EQ(check_if(other), 0) << other;
  }
  EXPECT_EQ(check_link(nullptr), 0);
  EXPECT_EQ(sent("/dev/enc_req", 106).size(), 4u);  // unknown names ask nothing
  fail("/dev/enc_req", 106);
  EXPECT_EQ(check_link("eth0"), 0);
}

TEST_F(Interfaces, AddressesOfALink) {
  make_link("eth1", "02:00:00:0a:bc:01", "192.0.2.30/25");
  char mac[18], ip[16], mask[16];
  EXPECT_EQ(get_mac_address("eth1", mac), 0);
  EXPECT_STREQ(mac, "02:00:00:0A:BC:01");
  EXPECT_EQ(get_ip_address("eth1", ip), 0);
  EXPECT_STREQ(ip, "192.0.2.30");
  EXPECT_EQ(get_ip_netmask("eth1", mask), 0);
  EXPECT_STREQ(mask, "255.255.255.128");
  EXPECT_NE(get_mac_address("eth9", mac), 0);
  EXPECT_NE(get_ip_address("eth1p", ip), 0);  // no IPv4 address there
}

// A routing table: destination, gateway, flags and mask of each line.
std::string routes() {
  using network_test::route_hex;
  struct Line {
    const char *iface, *destination, *gateway, *flags, *mask;
  } lines[] = {
      {"eth1", "0.0.0.0", "192.0.2.1", "0003", "0.0.0.0"},
      {"eth1", "192.0.2.0", "0.0.0.0", "0001", "255.255.255.0"},
      {"eth0", "0.0.0.0", "10.0.10.1", "0003", "0.0.0.0"},
      {"eth1", "198.51.100.0", "192.0.2.254", "0003", "255.255.255.0"},
      {"eth1", "198.0.0.0", "192.0.2.253", "0001", "255.0.0.0"},  // no gateway flag
  };
  std::string t = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  for (const Line& l : lines)
    t += std::string(l.iface) + "\t" + route_hex(l.destination) + "\t " + route_hex(l.gateway) +
         "\t" + l.flags + "\t0\t0\t0\t" + route_hex(l.mask) + "\t0\t0\t0\n";
  return t;
}

TEST_F(Interfaces, GatewaysFromTheRoutingTable) {
  const std::string kRoutes = routes();
  root.write("/proc/net/route", kRoutes);
  char text[80];
  EXPECT_EQ(get_ip_gateways("/proc/net/route", "eth1", 5, sizeof text, text), 2);
  EXPECT_STREQ(text, "192.0.2.1,192.0.2.254");  // not the route without the gateway flag
  EXPECT_EQ(get_ip_gateways("/proc/net/route", "eth1", 1, sizeof text, text), 1);
  EXPECT_STREQ(text, "192.0.2.1");
  EXPECT_EQ(get_ip_gateways("/proc/net/route", "eth0", 5, sizeof text, text), 1);
  EXPECT_STREQ(text, "10.0.10.1");
  EXPECT_EQ(get_ip_gateways("/proc/net/route", "eth2", 5, sizeof text, text), 0);
  EXPECT_STREQ(text, "");
  char small[12];
  EXPECT_EQ(get_ip_gateways("/proc/net/route", "eth1", 5, sizeof small, small), 1);
  EXPECT_STREQ(small, "192.0.2.1");  // the second would not fit whole
  EXPECT_EQ(get_ip_gateways("/proc/net/missing", "eth1", 5, sizeof text, text), -1);
  root.write("/proc/net/route", std::string(kRoutes).insert(std::string(kRoutes).find("eth0"), "x\n"));
  EXPECT_EQ(get_ip_gateways("/proc/net/route", "eth0", 5, sizeof text, text), 0);  // scan ended
}

TEST_F(Interfaces, SameSegment) {
  struct V4 {
    const char *a, *m, *b, *n;
    int same;
  } v4[] = {
      {"192.0.2.10", "255.255.255.0", "192.0.2.200", "255.255.255.0", 1},
      {"192.0.2.10", "255.255.255.0", "192.0.3.10", "255.255.255.0", 0},
      // each address masked with its own mask
      {"192.0.2.10", "255.255.0.0", "192.0.9.10", "255.255.255.0", 0},
      {"192.0.2.10", "255.255.0.0", "192.0.0.0", "255.255.0.0", 1},
      {"192.0.2.10", nullptr, "192.0.2.10", "255.255.255.0", 0},
      {"host", "255.255.255.0", "host", "255.255.255.0", 0},
  };
  for (const V4& c : v4)
    EXPECT_EQ(ipv4addrs_on_same_segment(c.a, c.m, c.b, c.n), c.same) << c.a << " " << c.b;
  struct V6 {
    const char *a, *b;
    int same;
  } v6[] = {
      {"2001:db8:1:2::5/64", "2001:db8:1:2::9", 1},
      {"2001:db8:1:2::5/64", "2001:db8:1:3::5", 0},
      {"2001:db8:1:2::5/48", "2001:db8:1:3::5/48", 1},
      {"2001:db8::1/128", "2001:db8::2/128", 0},
      {"2001:db8::1/200", "2001:db8::1", 0},  // the whole address against its /64
      {"fe80::1", "bad", 0},
  };
  for (const V6& c : v6) EXPECT_EQ(ipv6addrs_on_same_segment(c.a, c.b), c.same) << c.a << " " << c.b;
  uint8_t net[16];
  EXPECT_EQ(ipv6addr_subnet("2001:db8:ffff:ffff:ffff::1/36", net), 0);
  EXPECT_EQ(net[4], 0xf0);
  EXPECT_EQ(net[5], 0);
  EXPECT_EQ(net[15], 0);
  EXPECT_EQ(ipv6addr_subnet("2001:db8::1/x", net), -1);
  EXPECT_EQ(ipv6addr_subnet(nullptr, net), -1);
}

TEST_F(Interfaces, LinkLocalAndGuids) {
  const uint8_t mac[6] = {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};
  char buf[64];
  EXPECT_EQ(generate_linklocal_from_mac(mac, buf, sizeof buf), buf);
  EXPECT_STREQ(buf, "fe80::81b:2cff:fe3d:4e5f");  // universal/local bit inverted
  const uint8_t local[6] = {0x02, 0, 0, 0, 0, 0x01};
  generate_linklocal_from_mac(local, buf, sizeof buf);
  EXPECT_STREQ(buf, "fe80::ff:fe00:1");
  EXPECT_EQ(generate_linklocal_from_mac(nullptr, buf, sizeof buf), nullptr);
  EXPECT_EQ(generate_linklocal_from_mac(mac, nullptr, 0), nullptr);

  const uint8_t guid[8] = {0x02, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0xf0};
  char text[24];
  GuidBinaryToAscii(text, guid, 23);
  EXPECT_STREQ(text, "02:1a:2b:3c:4d:5e:6f:f0");
  uint8_t back[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(GuidAsciiToBinary(back, "021a2b3c", 8), 4);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 8), (std::vector<uint8_t>{2, 0x1a, 0x2b, 0x3c, 0, 0, 0, 0}));
  EXPECT_EQ(GuidNotAllZeros(back), 1);
  GuidClear(back, 8);
  EXPECT_EQ(GuidNotAllZeros(back), 0);
  GuidBinaryToBinary(back, guid, 8);
  EXPECT_EQ(std::memcmp(back, guid, 8), 0);
  char copy[6];
  GuidAsciiToAscii(copy, "00:1a:2b", sizeof copy);
  EXPECT_STREQ(copy, "00:1a");
}

}  // namespace
