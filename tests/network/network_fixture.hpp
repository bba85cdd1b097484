// A scratch module for the network tests: the enclosure fixture's daemon and
// snapshots, the network settings files, stand-ins for the programs the
// network code runs, an instant clock and the system log.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "testbed/root.hpp"
#include "tests/support/own_namespaces.hpp"
#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_network.h"

namespace network_test {

// Every key the services reader knows; Trusted Hosts off with one host in
// slot 2, NTP off.
inline const char* const kNetconf =
    "ntpServer1=ntp1.example.com\n"
    "ntpServer2=192.0.2.123\n"
    "ntpPoll=720\n"
    "ipAllow1=0.0.0.0\n"
    "ipAllow2=192.0.2.5\n"
    "ipAllow3=0.0.0.0\n"
    "ipAllow4=0.0.0.0\n"
    "ipAllow5=0.0.0.0\n"
    "emailServer=smtp.example.com\n"
    "emailRecv=ops@example.com\n"
    "emailDomain=example.com\n"
    "senderEmail=krel@example.com\n"
    "senderName='Rack 7 Krel'\n"
    "llfInterval=45\n"
    "snmpFlag=1\n"
    "sshFlag=1\n"
    "telnetFlag=0\n"
    "httpFlag=1\n"
    "ntpFlag=0\n"
    "ipFlag=0\n"
    "emailFlag=0\n"
    "ebipaSvbFlag=0\n"
    "ebipaSwmFlag=0\n"
    "xmlReplyFlag=1\n"
    "dyndnsFlag=0\n"
    "llfFlag=0\n"
    "ipswapFlag=0\n"
    "guiLoginDetailFlag=0\n"
    "ipv6Enabled=1\n"
    "vitraceSystem=0\n"
    "MavoFederation=0\n"
    "ipv6DhcpEnabled=0\n"
    "ipv6RouterAdvEnabled=1\n"
    "ipv6DyndnsFlag=0\n"
    "sshKexDhg1=0\n"
    "fqdnEnabled=0\n"
    "dhcpFlag=0\n"
    "ipAddress=192.0.2.20\n"
    "netMask=255.255.255.0\n"
    "defaultGateway=192.0.2.1\n"
    "dns1=192.0.2.53\n"
    "dns2=0.0.0.0\n"
    "nicForcedFlag=0\n"
    "nicSpeed=100\n"
    "nicDuplex=1\n"
    "ipv6StaticAddress1=2001:0db8:0000:0000:0000:0000:0000:0020/64\n"
    "ipv6StaticAddress2=0000:0000:0000:0000:0000:0000:0000:0000/0\n"
    "ipv6StaticAddress3=0000:0000:0000:0000:0000:0000:0000:0000/0\n"
    "ipv6StaticDefaultGateway=0000:0000:0000:0000:0000:0000:0000:0000\n"
    "ipv6Dns1=2001:0db8:0000:0000:0000:0000:0000:0053\n"
    "ipv6Dns2=0000:0000:0000:0000:0000:0000:0000:0000/0\n";

// The file with one key's line replaced (or appended when missing).
inline std::string with(std::string text, const std::string& key, const std::string& value) {
  std::string line = key + "=";
  size_t at = text.rfind("\n" + line) != std::string::npos ? text.rfind("\n" + line) + 1
              : text.compare(0, line.size(), line) == 0 ? 0
                                                          : std::string::npos;
  if (at == std::string::npos) return text + line + value + "\n";
  size_t end = text.find('\n', at);
  return text.replace(at, end - at, line + value);
}

// An IPv4 address as /proc/net/route prints it: the address's bytes read as
// one word in the host's order, in hexadecimal.
inline std::string route_hex(const char* dotted) {
  in_addr a{};
  inet_pton(AF_INET, dotted, &a);
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(a.s_addr));
  return text;
}

// Whether a logged line is among the lines.
inline bool has(const std::vector<std::string>& lines, const std::string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

// Fields of a fixed record by offset: a text within its width, a byte, a
// big-endian u32.
template <class Record>
std::string text_at(const Record& r, size_t offset, size_t size) {
  const char* p = reinterpret_cast<const char*>(&r) + offset;
  return std::string(p, strnlen(p, size));
}
template <class Record>
uint8_t byte_at(const Record& r, size_t offset) {
  return reinterpret_cast<const uint8_t*>(&r)[offset];
}
template <class Record>
uint32_t be32_at(const Record& r, size_t offset) {
  const auto* p = reinterpret_cast<const uint8_t*>(&r) + offset;
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

struct NetworkTest : enclosure_test::EnclosureTest {
  testbed::SyslogReader syslog{root};

  void SetUp() override {
    EnclosureTest::SetUp();
    for (const char* p : {"/etc/refreshnet", "/etc/poll-ntp", "/sbin/ifrestart"}) root.stand_in(p);
    root.instant_clock();
    module_status(EM_ROLE_ACTIVE, false);
    root.write("/etc/netconf", kNetconf);
    root.write("/etc/adv_netconf", "overrideDHCPDN=0\nuserDomainName=\n");
  }

  // A veth link of this test's own network namespace with the hardware
  // address, and an IPv4 address ("192.0.2.30/24") when given; up.
  static void make_link(const std::string& name, const std::string& mac,
                        const std::string& ipv4 = "") {
    support::require_own_namespaces();
    auto run = [](const std::string& command) {
      ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    };
    run("ip link add " + name + " type veth peer name " + name + "p");
    run("ip link set " + name + " address " + mac);
    if (!ipv4.empty()) run("ip addr add " + ipv4 + " dev " + name);
    run("ip link set " + name + " up");
    run("ip link set " + name + "p up");
  }

  void netconf(const std::string& key, const std::string& value) {
    root.write("/etc/netconf", with(root.read("/etc/netconf"), key, value));
  }
  std::string netconf_text() const { return root.read("/etc/netconf"); }

  NetworkInfo info() {
    NetworkInfo i;
    EXPECT_EQ(get_network_info_no_auth(&i), 0);
    return i;
  }

  // Runs of a stand-in once at least n have been recorded (detached
  // children record theirs later), or what there is after five seconds.
  std::vector<testbed::Call> wait_calls(const char* name, size_t n) const {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (root.calls(name).size() < n && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return root.calls(name);
  }
  // The audit and other lines logged since the last look (this process logs
  // synchronously, so what it sent is already queued).
  std::vector<std::string> logged() { return syslog.messages(20); }

  // Events with one code, after a sync.
  std::vector<enclosure_test::Event> events_of(int32_t code) {
    std::vector<enclosure_test::Event> out;
    for (auto& e : events())
      if (e.code == code) out.push_back(e);
    return out;
  }
};

}  // namespace network_test
