// Module addressing: the settings files byte for byte, the audit lines, the
// module network event and the detached restart, and the local-or-partner
// rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/network/network_fixture.hpp"
#include "zor_network.h"

namespace {

using network_test::has;
using network_test::NetworkTest;

const std::string kUser = "at the Pelora Display";
constexpr char kUnset[] = "0000:0000:0000:0000:0000:0000:0000:0000/0";


struct Addressing : NetworkTest {
  void SetUp() override {
    NetworkTest::SetUp();
    make_link("eth1", "02:00:00:00:00:01", "192.0.2.30/24");
    root.stand_in("/bin/hostname");
  }
  std::string value(const std::string& key, const char* file = "/etc/netconf") const {
    std::string text = "\n" + root.read(file);
    size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "<missing>";
    at += key.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
  }
  // Event 4166 went out for bay 1 with a whole record, and the restart ran.
  void expect_announced_and_restarted(size_t restarts) {
    auto sent = events_of(EVENT_KREL_NETWORK_CONFIG_CHANGED);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().location, 1);
    EXPECT_EQ(sent.back().payload.size(), sizeof(ModuleNetworkInfoRecord));
    EXPECT_EQ(wait_calls("ifrestart", restarts).size(), restarts);
  }
};

TEST_F(Addressing, EveryOperationFollowsTheBayRule) {
  int bad = 0;
  std::vector<std::pair<const char*, std::function<int(int)>>> ops = {
      {"configure_em_dhcp", [](int b) { return configure_em_dhcp(b, 0); }},
      {"configure_em_static",
       [](int b) { return configure_em_static(b, "192.0.2.40", "255.255.255.0", nullptr, nullptr, nullptr); }},
      {"set_em_gateway", [](int b) { return set_em_gateway(b, "192.0.2.1"); }},
      {"set_em_dns", [](int b) { return set_em_dns(b, "192.0.2.53", ""); }},
      {"configure_em_ipv6_dyndns", [](int b) { return configure_em_ipv6_dyndns(b, 1); }},
      {"set_em_ipv6_address", [](int b) { return set_em_ipv6_address(b, "2001:db8::9", 64, 1); }},
      {"set_em_network_static_ipv6_addresses",
       [&](int b) {
         return set_em_network_static_ipv6_addresses(b, "2001:db8::9/64", "::", "::", "::", "::", &bad);
       }},
      {"set_em_ipv6_gateway", [](int b) { return set_em_ipv6_gateway(b, "2001:db8::1"); }},
      {"set_em_ipv6_dns", [](int b) { return set_em_ipv6_dns(b, "2001:db8::53", "::"); }},
      {"configure_em_nicSettings_auto", [](int b) { return configure_em_nicSettings_auto(b); }},
      {"configure_em_nicSettings_forced",
       [](int b) { return configure_em_nicSettings_forced(b, 100, 1); }},
      {"set_em_overridedhcpdn", [](int b) { return set_em_overridedhcpdn(b, 1); }},
      {"set_em_domain_name", [](int b) { return set_em_domain_name(b, "lab.example.com"); }},
      {"set_em_name", [](int b) { return set_em_name(b, "krel-two"); }},
  };
  std::string netconf_before = netconf_text(), adv_before = root.read("/etc/adv_netconf");
  for (auto& [name, op] : ops) {
    EXPECT_EQ(op(2), 0xCCC94) << name;  // no partner
    EXPECT_EQ(op(3), 0xCCC1F) << name;
    EXPECT_EQ(op(0), 0xCCC1F) << name;
  }
  EXPECT_EQ(netconf_text(), netconf_before);
  EXPECT_EQ(root.read("/etc/adv_netconf"), adv_before);
  module_status(EM_ROLE_ACTIVE, true);
  for (auto& [name, op] : ops) EXPECT_EQ(op(2), 0xCCC92) << name;  // the partner's answer
  // No bay but a module bay reaches the partner, configure_em_ipv6_dyndns's
  // bay 3 included.
  for (auto& [name, op] : ops) EXPECT_EQ(op(3), 0xCCC1F) << name;
  EXPECT_EQ(set_em_name(2, std::string(33, 'k').c_str()), 0xCCD3D);
  EXPECT_EQ(testbed::as_user(enclosure_test::kUser, 2,
                             [] { return configure_em_dhcp(1, 0) == 0xCCC08 ? 0 : 1; }),
            0);
}

TEST_F(Addressing, DhcpAndStatic) {
  EXPECT_EQ(configure_em_dhcp(1, 1), 0);
  std::string want = network_test::kNetconf;
  for (const char* key : {"ipAddress", "netMask", "defaultGateway", "dns1", "dns2"})
    want = network_test::with(want, key, "0.0.0.0");
  want = network_test::with(network_test::with(want, "dhcpFlag", "1"), "dyndnsFlag", "1");
  EXPECT_EQ(netconf_text(), want);  // a key the file lacks is not added
  EXPECT_TRUE(has(logged(), "TCP/IP settings was set to DHCP - DynamicDNS by user " + kUser + "."));
  expect_announced_and_restarted(1);
  EXPECT_EQ(wait_calls("refreshnet", 1).size(), 1u);  // the restart child committed first
  EXPECT_EQ(configure_em_dhcp(1, 1), 0xCCC55);
  EXPECT_EQ(configure_em_dhcp(1, 0), 0);  // the other dynamic-DNS choice rewrites
  EXPECT_EQ(value("dyndnsFlag"), "0");

  struct Bad {
    const char *ip, *mask, *gateway, *dns1, *dns2;
    int rc;
  } bad[] = {
      {"0.0.0.0", "255.255.255.0", nullptr, nullptr, nullptr, 0xCCC20},
      {"192.0.2.300", "255.255.255.0", nullptr, nullptr, nullptr, 0xCCC20},
      {"192.0.2.40", "255.0.255.0", nullptr, nullptr, nullptr, 0xCCCC0},
      {"192.0.2.40", "255.255.255.0", "gw", nullptr, nullptr, 0xCCCC1},
      {"192.0.2.40", "255.255.255.0", "", "192.0.2.53\ndhcpFlag=1", nullptr, 0xCCCC2},
      {"192.0.2.40", "255.255.255.0", "", "", "ns", 0xCCCC3},
  };
  std::string before = netconf_text();
  for (const Bad& b : bad)
    EXPECT_EQ(configure_em_static(1, b.ip, b.mask, b.gateway, b.dns1, b.dns2), b.rc) << b.ip;
  EXPECT_EQ(netconf_text(), before);
  EXPECT_EQ(configure_em_static(1, "192.0.2.40", "255.255.255.0", "192.0.2.1", "192.0.2.53", nullptr), 0);
  EXPECT_EQ(value("dhcpFlag"), "0");
  EXPECT_EQ(value("ipAddress"), "192.0.2.40");
  EXPECT_EQ(value("defaultGateway"), "192.0.2.1");
  EXPECT_EQ(value("dns2"), "0.0.0.0");
  EXPECT_TRUE(has(logged(), "Static TCP/IP settings were modified by user " + kUser + "."));
  // The same values again, omitted ones stored as 0.0.0.0: nothing written.
  before = netconf_text();
  size_t restarts = wait_calls("ifrestart", 3).size();
  EXPECT_EQ(configure_em_static(1, "192.0.2.40", "255.255.255.0", "192.0.2.1", "192.0.2.53", ""), 0);
  EXPECT_EQ(netconf_text(), before);
  EXPECT_TRUE(logged().empty());
  EXPECT_EQ(restarts, 3u);
}

TEST_F(Addressing, GatewayAndDnsServers) {
  EXPECT_EQ(set_em_gateway(1, "192.0.2.1"), 0);  // unchanged
  EXPECT_EQ(set_em_gateway(1, "gateway"), 0xCCC20);
  EXPECT_EQ(set_em_gateway(1, "192.0.2.254"), 0);
  EXPECT_EQ(value("defaultGateway"), "192.0.2.254");
  // A server must be an address: a newline would add lines to the file.
  std::string before = netconf_text();
  EXPECT_EQ(set_em_dns(1, "192.0.2.9\nipAddress=1.2.3.4", nullptr), 0xCCCC2);
  EXPECT_EQ(set_em_dns(1, "192.0.2.9", "ns.example.com"), 0xCCCC3);
  EXPECT_EQ(netconf_text(), before);
  logged();
  EXPECT_EQ(set_em_dns(1, "192.0.2.54", "192.0.2.55"), 0);
  EXPECT_EQ(value("dns1"), "192.0.2.54");
  EXPECT_EQ(value("dns2"), "192.0.2.55");
  auto lines = logged();
  EXPECT_TRUE(has(lines, "IPv4 DNS Server changed to 192.0.2.54 by user " + kUser + ".\n"));
  EXPECT_TRUE(has(lines, "IPv4 DNS Server 192.0.2.55 added by user " + kUser + ".\n"));
  EXPECT_EQ(set_em_dns(1, "192.0.2.54", ""), 0);
  EXPECT_EQ(value("dns2"), "");
  EXPECT_TRUE(has(logged(), "IPv4 DNS Server removed by user " + kUser + ".\n"));
  netconf("dhcpFlag", "1");
  EXPECT_EQ(set_em_dns(1, "192.0.2.54", ""), 0xCCC55);
  EXPECT_EQ(set_em_gateway(1, "192.0.2.1"), 0xCCC55);
}

TEST_F(Addressing, StaticIpv6Addresses) {
  EXPECT_EQ(set_em_ipv6_address(1, "fe80::9", 64, 1), 0xCCE35);
  EXPECT_EQ(set_em_ipv6_address(1, "2001:db8::9", 129, 1), 0xCCD3F);
  EXPECT_EQ(set_em_ipv6_address(1, "2001:db8::20", 64, 1), 0xCCD40);
  EXPECT_EQ(set_em_ipv6_address(1, "2001:db8::21", 64, 0), 0xCCD41);
  EXPECT_EQ(set_em_ipv6_address(1, "2001:db8::21", 64, 1), 0);
  EXPECT_EQ(set_em_ipv6_address(1, "2001:DB8::22", 64, 1), 0);
  EXPECT_EQ(value("ipv6StaticAddress2"), "2001:db8:0:0:0:0:0:21/64");
  EXPECT_EQ(value("ipv6StaticAddress3"), "2001:db8:0:0:0:0:0:22/64");
  EXPECT_TRUE(has(logged(), "IPv6 address 2001:DB8::22/64 added by user " + kUser + ".\n"));
  EXPECT_EQ(set_em_ipv6_address(1, "2001:db8::23", 64, 1), 0xCCD42);
  // Removing the middle one moves the third up.
  EXPECT_EQ(set_em_ipv6_address(1, "2001:db8::21", 64, 0), 0);
  EXPECT_EQ(value("ipv6StaticAddress1"), "2001:db8:0:0:0:0:0:20/64");
  EXPECT_EQ(value("ipv6StaticAddress2"), "2001:db8:0:0:0:0:0:22/64");
  EXPECT_EQ(value("ipv6StaticAddress3"), kUnset);
  expect_announced_and_restarted(3);

  int field = -1;
  EXPECT_EQ(set_em_network_static_ipv6_addresses(1, "2001:db8::30", "::", "::", "::", "::", &field),
            0xCCD3F);
  EXPECT_EQ(field, 1);
  EXPECT_EQ(set_em_network_static_ipv6_addresses(1, "2001:db8::30/64", "fe80::1/64", "::", "::",
                                                 "::", &field),
            0xCCE35);
  EXPECT_EQ(field, 2);
  EXPECT_EQ(set_em_network_static_ipv6_addresses(1, "2001:db8::30/64", "::", "2001:db8::30/64",
                                                 "::", "::", &field),
            0xCCD40);
  EXPECT_EQ(field, 1);
  EXPECT_EQ(set_em_network_static_ipv6_addresses(1, "::", "::", "::", "2001:db8::53/64",
                                                 "2001:db8::53", &field),
            0xCCD40);
  EXPECT_EQ(field, 5);
  EXPECT_EQ(set_em_network_static_ipv6_addresses(1, "2001:db8::30/64", "::", "::", "bad", "::", &field),
            0xCCD3F);
  EXPECT_EQ(field, 4);
  logged();
  EXPECT_EQ(set_em_network_static_ipv6_addresses(1, "2001:db8::30/64", "::", "::", "2001:db8::53",
                                                 "2001:db8::54", &field),
            0);
  EXPECT_EQ(field, 0);
  EXPECT_EQ(value("ipv6StaticAddress1"), "2001:db8:0:0:0:0:0:30/64");
  EXPECT_EQ(value("ipv6StaticAddress2"), kUnset);
  EXPECT_EQ(value("ipv6Dns2"), "2001:db8:0:0:0:0:0:54");
  auto lines = logged();
  EXPECT_TRUE(has(lines, "IPv6 address 2001:db8::20/64 removed by user " + kUser + ".\n"));
  EXPECT_TRUE(has(lines, "IPv6 address 2001:db8::30/64 added by user " + kUser + ".\n"));
  EXPECT_TRUE(has(lines, "IPv6 address 2001:db8::22/64 removed by user " + kUser + ".\n"));
  EXPECT_TRUE(has(lines, "Secondary ipv6 DNS Server changed to 2001:db8::54 by user " + kUser + ".\n"));
  EXPECT_FALSE(has(lines, "Primary ipv6 DNS Server changed to 2001:db8::53 by user " + kUser + ".\n"));
  // The same again changes nothing.
  std::string before = netconf_text();
  EXPECT_EQ(set_em_network_static_ipv6_addresses(1, "2001:db8::30/64", "::", "::", "2001:db8::53",
                                                 "2001:db8::54", nullptr),
            0);
  EXPECT_EQ(netconf_text(), before);
  // A file that cannot be written: the store's failure, nothing logged.
  root.mkdir("/etc/.netconf.new/in-the-way");  // where the store writes the new file
  EXPECT_EQ(set_em_network_static_ipv6_addresses(1, "2001:db8::31/64", "::", "::", "::", "::", nullptr),
            0xCCC5A);
  EXPECT_EQ(netconf_text(), before);
  EXPECT_TRUE(logged().empty());
}

TEST_F(Addressing, Ipv6GatewayAndDns) {
  EXPECT_EQ(set_em_ipv6_gateway(1, "dead::beef::1"), 0xCCCC1);
  EXPECT_EQ(set_em_ipv6_gateway(1, "2001:db8::1/64"), 0);
  EXPECT_EQ(value("ipv6StaticDefaultGateway"), "2001:db8:0:0:0:0:0:1");
  EXPECT_TRUE(has(logged(), "Static IPv6 default gateway 2001:db8::1 configured by user " + kUser + ".\n"));
  EXPECT_EQ(set_em_ipv6_gateway(1, "::"), 0);
  EXPECT_EQ(value("ipv6StaticDefaultGateway"), "0000:0000:0000:0000:0000:0000:0000:0000");
  EXPECT_TRUE(has(logged(), "Static IPv6 default gateway was removed by user " + kUser + ".\n"));

  EXPECT_EQ(set_em_ipv6_dns(1, "2001:db8::53/0", "x"), 0xCCCC3);
  EXPECT_EQ(set_em_ipv6_dns(1, "2001:db8::53", "::"), 0);  // both as stored
  EXPECT_EQ(set_em_ipv6_dns(1, "::", "2001:db8::54/64"), 0);
  EXPECT_EQ(value("ipv6Dns1"), kUnset);
  EXPECT_EQ(value("ipv6Dns2"), "2001:db8:0:0:0:0:0:54");
  auto lines = logged();
  EXPECT_TRUE(has(lines, "IPv6 DNS Server removed by user " + kUser + ".\n"));
  EXPECT_TRUE(has(lines, "IPv6 DNS Server 2001:db8::54 added by user " + kUser + ".\n"));
  expect_announced_and_restarted(3);
}

TEST_F(Addressing, NicLinkMode) {
  EXPECT_EQ(configure_em_nicSettings_forced(1, 1000, 1), 0xCCD13);
  EXPECT_EQ(configure_em_nicSettings_forced(1, 100, 2), 0xCCD14);
  EXPECT_EQ(configure_em_nicSettings_forced(1, 10, 0), 0);
  EXPECT_EQ(value("nicForcedFlag"), "1");
  EXPECT_EQ(value("nicSpeed"), "10");
  EXPECT_EQ(value("nicDuplex"), "0");
  EXPECT_TRUE(has(logged(), "Network Interface link forced to 10Mbps - Half Duplex by user " + kUser + "."));
  EXPECT_EQ(configure_em_nicSettings_auto(1), 0);
  EXPECT_EQ(value("nicForcedFlag"), "0");
  EXPECT_TRUE(has(logged(), "Network Interface link set to Auto negotiation by user " + kUser + "."));
  // Each child waited before the link change and the restart.
  expect_announced_and_restarted(2);
  auto pauses = root.pauses();
  EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 3000), 4);  // NIC child and restart child
  EXPECT_EQ(root.calls("envput").size(), 2u);  // the restarts of mode 0 commit nothing
}

TEST_F(Addressing, DomainNamesAndDynamicDns) {
  EXPECT_EQ(set_em_overridedhcpdn(1, 1), 0xCCDDB);  // no dynamic DNS
  EXPECT_EQ(configure_em_ipv6_dyndns(1, 1), 0);
  EXPECT_EQ(value("ipv6DyndnsFlag"), "1");
  EXPECT_TRUE(has(logged(), "The DynamicDNS for IPv6 will be enabled.\n"));
  EXPECT_EQ(set_em_overridedhcpdn(1, 1), 0xCCDFF);  // no user domain name
  EXPECT_EQ(set_em_domain_name(1, "-bad-.example"), 0xCCC5F);
  EXPECT_EQ(set_em_domain_name(1, "lab.example.com"), 0);
  EXPECT_EQ(value("userDomainName", "/etc/adv_netconf"), "lab.example.com");
  EXPECT_TRUE(has(logged(), "Domain Name of Krel 1 was changed to lab.example.com."));
  EXPECT_EQ(set_em_overridedhcpdn(1, 1), 0);
  EXPECT_EQ(value("overrideDHCPDN", "/etc/adv_netconf"), "1");
  EXPECT_TRUE(has(logged(), "DHCP Domain Name on Krel 1 was disabled."));
  EXPECT_EQ(root.read("/etc/adv_netconf"), "overrideDHCPDN=1\nuserDomainName=lab.example.com\n");
  EXPECT_EQ(set_em_domain_name(1, ""), 0xCCE15);
  auto runs = root.calls("killall");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(runs[0].argv.begin() + 1, runs[0].argv.end()),
            (std::vector<std::string>{"-SIGHUP", "vlem_netreg"}));
  EXPECT_EQ(root.calls("flashput").size(), 1u);  // the domain name's commit
}

TEST_F(Addressing, ModuleName) {
  root.write("/etc/wrexconf", "baudRate=9600\nkrelName=krel-one\n");
  EXPECT_EQ(set_em_name(1, "1234"), 0xCCD3D);
  EXPECT_EQ(set_em_name(1, "krel two"), 0xCCD3D);
  EXPECT_EQ(set_em_name(1, "krel-two"), 0);
  EXPECT_EQ(value("krelName", "/etc/wrexconf"), "krel-two");
  auto runs = root.calls("hostname");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].argv.at(1), "krel-two");
  EXPECT_TRUE(has(logged(), "Name of Krel 1 was changed to krel-two."));
  auto names = events_of(EVENT_KREL_NAMES);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].payload.size(), sizeof(ModuleStatusRecord));
  EXPECT_TRUE(root.calls("ifrestart").empty());  // static addressing: no restart
  root.script("hostname", "", 1);
  EXPECT_EQ(set_em_name(1, "krel-three"), -1);
  EXPECT_TRUE(has(logged(), "Krel 1 name change failed.\n"));
}

}  // namespace
