// The protocol switches and the network commit path, checked on
// /etc/netconf, the audit lines, the events and the stand-ins' records of
// what ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/network/network_fixture.hpp"
#include "zor_hardware.h"
#include "zor_network.h"

namespace {

using network_test::has;
using network_test::NetworkTest;
using Protocols = NetworkTest;

// A switch that already has the requested state answers with its own code instead of 0: kOn from
// an enable, kOff from a disable.
constexpr int kOn = 0xCCC53, kOff = 0xCCC54;
const std::string kUser = "at the Pelora Display";


// A switch that only needs its value written: key, wrapper, audit name, and
// whether the full commit (with /etc/refreshnet) follows.
TEST_F(Protocols, PlainSwitchesWriteAuditAndCommit) {
  struct Case {
    const char* key;
    int (*enable)(void);
    int (*disable)(void);
    const char* line;  // the audit line's start
    bool full;
  } cases[] = {
      {"sshFlag", enable_ssh, disable_ssh, "Protocol SSH", true},
      {"snmpFlag", enable_snmp, disable_snmp, "Protocol SNMP", true},
      {"xmlReplyFlag", enable_xmlreply, disable_xmlreply, "Protocol XML", false},
      {"llfFlag", enable_llf, disable_llf, "Protocol Link Loss Failover", false},
      {"guiLoginDetailFlag", enable_gui_login_detail, disable_gui_login_detail,
       "GUI Login Detail", false},
      {"vitraceSystem", enable_vitraceSystem, disable_vitraceSystem, "Vitrace System", false},
      {"sshKexDhg1", enable_ssh_kex_dhg1, disable_ssh_kex_dhg1, "Protocol SSH KEX DHG1", false},
  };
  // The refreshnet record keeps growing over the loop, so the expected count does too: 2 after
  // sshFlag, 4 after snmpFlag, and still 4 for the five switches whose commit does not refresh.
  size_t refreshes = 0;
  for (const Case& c : cases) {
    // Starting from 0 makes the first disable a same-state call, which has to answer kOff and log
    // nothing.
    netconf(c.key, "0");
    // Reading the log also empties it, so the check after the refused disable sees none of the
    // lines of earlier steps.
    logged();
    EXPECT_EQ(c.disable(), kOff) << c.key;
    EXPECT_TRUE(logged().empty()) << c.key;
    EXPECT_EQ(c.enable(), 0) << c.key;
    // The leading newline ties the key to the start of a line, so sshFlag cannot match the tail of
    // a longer key; the trailing one rules out a value such as 10.
    EXPECT_NE(netconf_text().find("\n" + std::string(c.key) + "=1\n"), std::string::npos) << c.key;
    EXPECT_TRUE(has(logged(), std::string(c.line) + " was enabled by user " + kUser)) << c.key;
    EXPECT_EQ(c.enable(), kOn) << c.key;
    EXPECT_EQ(c.disable(), 0) << c.key;
    EXPECT_TRUE(has(logged(), std::string(c.line) + " was disabled by user " + kUser)) << c.key;
    if (c.full) refreshes += 2;
    EXPECT_EQ(wait_calls("refreshnet", refreshes).size(), refreshes) << c.key;
  }
  // Every change committed to flash and announced with the record.
  EXPECT_EQ(root.calls("envput").size(), 2 * std::size(cases));
  // Seven switches with one real enable and one real disable each give 14 events; the same-state
  // calls must add none.
  auto sent = events_of(EVENT_NETWORK_INFO_CHANGED);
  ASSERT_EQ(sent.size(), 2 * std::size(cases));
  // This has to stop the test on a short payload, because the next check indexes byte 700 of the
  // 704-byte record.
  ASSERT_EQ(sent.back().payload.size(), sizeof(NetworkInfo));
  EXPECT_EQ(sent.back().payload[700], 0);  // sshKexDhg1 off again
}

TEST_F(Protocols, PreconditionsAndSameState) {
  root.write("/etc/gpio_states", "KRELBOARDTYPE=1\n");
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> settings;
    // Three rows ask for a state the file already holds, such as ntpFlag=1 with NTP switched on.
    // They still expect the precondition's code, not 0xCCC53, so the precondition is tested before
    // the same-state answer.
    int protocol, on, rc;
  } cases[] = {
      {"NTP on without a server", {{"ntpFlag", "1"}, {"ntpServer1", "0.0.0.0"}}, 4, 1, 0xCCC68},
      {"NTP on, empty server", {{"ntpServer1", ""}}, 4, 1, 0xCCC68},
      {"Trusted Hosts on with no host", {{"ipAllow2", "0.0.0.0"}}, 5, 1, 0xCCC69},
      {"AlertMail on, zero server", {{"emailFlag", "1"}, {"emailServer", "0.0.0.0"}}, 6, 1, 0xCCD05},
      {"AlertMail on, no recipient", {{"emailRecv", ""}}, 6, 1, 0xCCD05},
      {"Telnet on in FIPS mode", {{"telnetFlag", "1"}}, 2, 1, 0xCCD85},
      {"IP mode off on board 1", {}, 12, 0, 0xCCD21},
      {"IP mode on in FIPS mode", {}, 12, 1, 0xCCD85},
      {"EBIPA unreadable", {}, 7, 1, 0xCCC59},
      {"switch 22", {}, 22, 1, -1},
      {"switch -1", {}, -1, 0, -1},
  };
  // FIPS mode is on for the whole table, yet the NTP, Trusted Hosts and AlertMail rows keep their
  // own codes. Protocol 12 shows both sides: off is refused for the board type, on for FIPS.
  root.write("/etc/ssl/openssl.cnf", "# module\nfips_mode = yes\n");
  for (const Case& c : cases) {
    // Each row starts from the stock settings, so a server zeroed by one row cannot cause the
    // refusal of the next.
    root.write("/etc/netconf", network_test::kNetconf);
    for (auto& [k, v] : c.settings) netconf(k, v);
    // Taken after the row's own settings are in place, so the comparison shows only what
    // network_protocol writes.
    std::string before = netconf_text();
    logged();
    EXPECT_EQ(network_protocol(c.protocol, c.on), c.rc) << c.what;
    EXPECT_EQ(netconf_text(), before) << c.what;
    EXPECT_TRUE(logged().empty()) << c.what;
  }
  // Telnet off is allowed in FIPS mode.
  netconf("telnetFlag", "1");
  // The flag was just set to 1, so this is a real change and returns 0, not the same-state code.
  EXPECT_EQ(disable_telnet(), 0);
  EXPECT_EQ(enable_telnet(), 0xCCD85);
  // Switching Telnet off is the one call here that may refresh. The refresh runs in a detached
  // child that may not have been recorded yet, so both 0 and 1 pass, while a refresh from a
  // refused row would raise the count.
  EXPECT_TRUE(root.calls("refreshnet").size() <= 1);
}

// A failed update writes no audit line and commits nothing.
TEST_F(Protocols, FailedUpdateLeavesNoAuditLine) {
  // The line of over 3100 characters is what makes the update fail; with the stock file alone
  // Telnet can be switched on, as FourSwitchesInOneUpdate shows.
  root.write("/etc/netconf", std::string(network_test::kNetconf) + "junk=" +
                                 std::string(3100, 'x') + "\n");
  EXPECT_EQ(enable_telnet(), -1);
  EXPECT_TRUE(logged().empty());
  EXPECT_TRUE(root.calls("envput").empty());
}

TEST_F(Protocols, HttpOffAndTrustedHostsOn) {
  EXPECT_EQ(disable_web(), 0);  // the partner is not reachable: still 0
  EXPECT_EQ(enable_ipsecurity(), 0);
  EXPECT_EQ(info().ipFlag, 1);
  EXPECT_EQ(info().httpFlag, 0);
  // Only the low byte of a result comes back from as_user, so the lambda compares the full codes
  // itself and reports 0 or 1.
  EXPECT_EQ(testbed::as_user(enclosure_test::kOper, 1, [] {
              return enable_ipsecurity() == 0xCCC08 && authorize_disable_ssh() != 1 ? 0 : 1;
            }),
            0);  // Trusted Hosts is an Administrator's; the operator lacks module rights too
  // The grant opens the module-level checks to the operator, but disable_ipsecurity must still
  // answer 0xCCC08, since Trusted Hosts goes by the user's level.
  grant_to(enclosure_test::kOper, enclosure_test::grant(true));
  EXPECT_EQ(testbed::as_user(enclosure_test::kOper, 1, [] {
              return disable_ipsecurity() == 0xCCC08 && authorize_disable_ssh() == 1 &&
                             authorize_enable_router_adv() == 1
                         ? 0
                         : 1;
            }),
            0);
}

TEST_F(Protocols, FourSwitchesInOneUpdate) {
  std::string before = netconf_text();
  logged();
  EXPECT_EQ(network_protocols(1, 1, 0, 1), 0);  // nothing changes
  EXPECT_EQ(netconf_text(), before);
  EXPECT_TRUE(logged().empty());
  // Unlike the single switches, the combined call restarts the network and announces the settings
  // even when no value changed.
  EXPECT_EQ(wait_calls("ifrestart", 1).size(), 1u);
  EXPECT_EQ(events_of(EVENT_NETWORK_INFO_CHANGED).size() >= 1, true);
  // The first and last arguments drop to 0 and the third rises to 1, which turns HTTP and XML off
  // and Telnet on. The second stays 1 and so gets no audit line.
  EXPECT_EQ(network_protocols(0, 1, 1, 0), 0);
  NetworkInfo i = info();
  EXPECT_EQ(i.httpFlag, 0);
  EXPECT_EQ(i.telnetFlag, 1);
  EXPECT_EQ(i.xmlReplyFlag, 0);
  auto lines = logged();
  // The whole list is compared, so the order of the lines counts and an extra line for the
  // unchanged switch would fail.
  EXPECT_EQ(lines, (std::vector<std::string>{"Protocol HTTP was disabled by user " + kUser,
                                             "Protocol Telnet was enabled by user " + kUser,
                                             "Protocol XML was disabled by user " + kUser}));
  root.write("/etc/ssl/openssl.cnf", "# module\nfips_mode = yes\n");
  // Telnet is already on from the call before, and asking for it again is still refused in FIPS
  // mode.
  EXPECT_EQ(network_protocols(1, 1, 1, 1), 0xCCD85);
}

TEST_F(Protocols, Ipv6Settings) {
  make_link("eth1", "02:00:00:00:00:01");
  // Nothing to change: 0 without even the authorization.
  EXPECT_EQ(testbed::as_user(enclosure_test::kUser, 2, [] { return set_ipv6_settings(1, 0, 1); }),
            0);
  std::string before = netconf_text();
  // The first argument drives ipv6Enabled and the second ipv6DhcpEnabled. The stock state is 1, 0,
  // 1, so this call changes DHCPv6 alone.
  EXPECT_EQ(set_ipv6_settings(1, 1, 1), 0);
  EXPECT_NE(netconf_text().find("\nipv6DhcpEnabled=1\n"), std::string::npos);
  EXPECT_TRUE(has(logged(), "Protocol DHCPv6 was enabled by user " + kUser));
  // The network restart without the web server, after the module network event.
  auto restarts = wait_calls("ifrestart", 1);
  ASSERT_EQ(restarts.size(), 1u);
  // A single argv entry is the program name, meaning that the web server was not asked to restart.
  EXPECT_EQ(restarts[0].argv.size(), 1u);
  EXPECT_EQ(events_of(EVENT_NET_SERVICE_RESTART).size(), 0u);
  // Switching IPv6 itself off takes the web server along: the restart gets the argument apache,
  // the audit line says so, and one service restart event is sent.
  EXPECT_EQ(set_ipv6_settings(0, 1, 1), 0);
  EXPECT_TRUE(has(logged(), "Protocol IPv6 was disabled by user " + kUser +
                                ". Restarting HTTP server."));
  restarts = wait_calls("ifrestart", 2);
  ASSERT_EQ(restarts.size(), 2u);
  EXPECT_EQ(restarts[1].argv.at(1), "apache");
  EXPECT_EQ(events_of(EVENT_NET_SERVICE_RESTART).size(), 1u);
  auto module_events = events_of(EVENT_KREL_NETWORK_CONFIG_CHANGED);
  // One module event for each of the two real changes; the call that had nothing to change sent
  // none.
  ASSERT_EQ(module_events.size(), 2u);
  EXPECT_EQ(module_events[0].location, 1);
  EXPECT_EQ(module_events[0].payload.size(), sizeof(ModuleNetworkInfoRecord));
  // The restart children paused before restarting: 3 s each, off a VLAN.
  auto pauses = root.pauses();
  EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 3000), 2);

  // IPv6 stays on while an Enclosure IP Mode module takes DHCP for IPv4.
  netconf("ipswapFlag", "1");
  netconf("dhcpFlag", "1");
  before = netconf_text();
  EXPECT_EQ(set_ipv6_settings(0, 1, 1), 0);  // already off: nothing to do
  // With the switch back at 1 the same guard now bites, because turning IPv6 off has become a real
  // change. disable_ipv6 gives the same refusal.
  netconf("ipv6Enabled", "1");
  EXPECT_EQ(set_ipv6_settings(0, 0, 0), 0xCCE1D);
  EXPECT_EQ(disable_ipv6(), 0xCCE1D);
}

TEST_F(Protocols, RefreshTriesAndCommitCommands) {
  root.script("refreshnet", "", 3);
  // Zero tries run nothing and count as success.
  EXPECT_EQ(do_etc_refreshnet(0), 0);
  EXPECT_TRUE(root.calls("refreshnet").empty());
  EXPECT_EQ(do_etc_refreshnet(3), 3 << 8);
  EXPECT_EQ(root.calls("refreshnet").size(), 3u);
  EXPECT_EQ(logged(), (std::vector<std::string>{"/etc/refreshnet failed with rc=768 try=0",
                                                "/etc/refreshnet failed with rc=768 try=1",
                                                "/etc/refreshnet failed with rc=768 try=2"}));
  root.script("refreshnet", "", 0);
  EXPECT_EQ(do_etc_refreshnet(3), 0);
  // The first success ends the tries: one more run after the three failed ones, not three.
  EXPECT_EQ(root.calls("refreshnet").size(), 4u);

  EXPECT_EQ(enable_MavoFederation(), 0);
  EXPECT_EQ(enable_fqdnLinkSupport(), 0);
  EXPECT_EQ(sent("/dev/enc_cmd", 126).size(), 1u);
  EXPECT_EQ(sent("/dev/enc_cmd", 127).size(), 1u);
  EXPECT_TRUE(has(logged(), "FQDN settings committed to NVRAM"));
  EXPECT_EQ(info().fqdnEnabled, 1);
}

TEST_F(Protocols, DynamicDnsFlags) {
  EXPECT_EQ(enable_em_dyndns(), 0);
  EXPECT_NE(netconf_text().find("\ndyndnsFlag=1\n"), std::string::npos);
  // Dynamic DNS is already on here, yet the answer is 0 and a further commit follows, so three
  // calls make three refreshes below.
  EXPECT_EQ(network_protocol(10, 1), 0);  // no same-state answer here
  EXPECT_EQ(network_protocol(19, 1), 0);
  EXPECT_NE(netconf_text().find("\nipv6DyndnsFlag=1\n"), std::string::npos);
  EXPECT_TRUE(logged().empty());
  EXPECT_EQ(wait_calls("refreshnet", 3).size(), 3u);
}

TEST_F(Protocols, IdentityKeysAndPartnerChecks) {
  root.write("/etc/netconf", std::string(network_test::kNetconf) +
                                 "ipswapConfiguredRole=0\nipswapMidplaneSerialNo=\n"
                                 "ipswapKrelBuddySerialNo=\n");
  // A writable array is needed, because the trailing blanks of the partner's serial number are cut
  // in the caller's buffer.
  char partner[] = "ZR0002   ";
  // The last argument selects the commit: with 0 the keys are written but envput does not run,
  // with 1 it runs once.
  EXPECT_EQ(write_ipswap_enviro(partner, "ZR0001", 0), 0);
  EXPECT_STREQ(partner, "ZR0002");
  std::string text = netconf_text();
  EXPECT_NE(text.find("\nipswapConfiguredRole=1\nipswapMidplaneSerialNo=ZR0001\n"
                      "ipswapKrelBuddySerialNo=ZR0002\n"),
            std::string::npos);
  EXPECT_TRUE(root.calls("envput").empty());
  // A null partner is refused before the commit, so the later envput count of 1 belongs to the
  // next call alone.
  EXPECT_EQ(write_ipswap_enviro(nullptr, "ZR0001", 1), -1);
  EXPECT_EQ(write_ipswap_enviro(partner, "ZR0003", 1), 0);
  EXPECT_EQ(root.calls("envput").size(), 1u);

  // Without a partner no address is a duplicate.
  EXPECT_EQ(check_for_em_dup_ip("192.0.2.20"), 0);
  EXPECT_EQ(check_for_em_dup_ipv6("2001:db8::20"), 0);
  ModuleNetworkInfoRecord record{};
  EXPECT_EQ(has_static_ipv6_addr(&record), 0);
  EXPECT_EQ(has_static_ipv6_addr(nullptr), 0);
  // Only entry 5 is marked static, so the search must go past the first entries of an otherwise
  // zero record.
  record.ipv6Origin[5][3] = IPV6_TYPE_STATIC;
  EXPECT_EQ(has_static_ipv6_addr(&record), 1);
  EXPECT_EQ(check_for_em_dup_ipv6_addresses(&record), 0);
}

// Switching Enclosure IP Mode on: the preconditions in their order, then
// the identity keys committed before the switch itself is written.
TEST_F(Protocols, EnclosureIpModeOn) {
  make_link("eth1", "02:00:00:00:00:01", "192.0.2.30/24");
  netconf("ipswapConfiguredRole", "0");
  netconf("ipswapMidplaneSerialNo", "");
  netconf("ipswapKrelBuddySerialNo", "");
  EnclosureInfoRecord enclosure{};
  std::strcpy(enclosure.serialNumber, "ZR0001");
  // This reply supplies the serial number that must end up in ipswapMidplaneSerialNo.
  answer("/dev/enc_req", 2, enclosure_test::bytes_of(enclosure));

  module_status(EM_ROLE_STANDBY, false);
  EXPECT_EQ(enable_ipswap(), 0xCCC8B);
  module_status(EM_ROLE_ACTIVE, false);
  netconf("dhcpFlag", "1");
  // An all-zero address with prefix 0 counts as no static address, so with DHCP on the switch is
  // refused.
  netconf("ipv6StaticAddress1", "0000:0000:0000:0000:0000:0000:0000:0000/0");
  EXPECT_EQ(enable_ipswap(), 0xCCE1B);  // DHCP and no static IPv6 address
  EXPECT_EQ(info().ipswapFlag, 0);
  // Turning DHCP off is enough to pass; the zero IPv6 address stays as it was.
  netconf("dhcpFlag", "0");
  logged();
  EXPECT_EQ(enable_ipswap(), 0);
  std::string text = netconf_text();
  EXPECT_NE(text.find("\nipswapConfiguredRole=1\n"), std::string::npos);
  EXPECT_NE(text.find("\nipswapMidplaneSerialNo=ZR0001\n"), std::string::npos);
  EXPECT_NE(text.find("\nipswapKrelBuddySerialNo=\n"), std::string::npos);
  EXPECT_EQ(info().ipswapFlag, 1);
  EXPECT_TRUE(has(logged(), "Protocol Enclosure IP Mode was enabled by user " + kUser));
  // The identity keys' commit, then the switch's lite commit.
  EXPECT_EQ(root.calls("envput").size(), 2u);
  EXPECT_EQ(enable_ipswap(), 0xCCC53);
  EXPECT_EQ(disable_ipswap(), 0);
}

}  // namespace
