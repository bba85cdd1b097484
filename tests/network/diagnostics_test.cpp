#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_network.h"

namespace {

// Adds and removes host routes: only in namespaces of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using Argv = std::vector<std::string>;

class Diagnostics : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tools with inherited streams must not wait on the runner's input.
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, STDIN_FILENO);
    close(null_fd);
    for (const char* tool : {"/bin/ping", "/bin/ping6", "/usr/bin/traceroute", "/usr/bin/nslookup",
                             "/usr/bin/arping", "/sbin/route", "/bin/ip"})
      root.stand_in(tool);
    snaps.publish();
  }

  // Keeps just the argument lists, including argv[0], because some calls start a tool by its full
  // path and others by its bare name.
  std::vector<Argv> runs(const char* name) const {
    std::vector<Argv> out;
    for (const auto& c : root.calls(name)) out.push_back(c.argv);
    return out;
  }
  // Counts over all seven tools, so a test that expects a refusal also notices a different tool
  // being started.
  size_t any_runs() const {
    size_t n = 0;
    for (const char* t : {"ping", "ping6", "traceroute", "nslookup", "arping", "route", "ip"})
      n += root.calls(t).size();
    return n;
  }
  // A tool that ends itself with a signal instead of the recorder.
  void killed_by_signal(const char* program) const {
    unlink(root.path(program).c_str());  // the stand-in is a link to the recorder
    root.write(program, "#!" + root.path("/bin/sh") + "\nkill -9 $$\n", 0755);
  }
  // Puts the module port (24) into VLAN 7 while VLAN is on.
  void module_on_vlan() const {
    // VLAN 7 is given to port 24 alone, and the other ports of the 27 stay in VLAN 1, so an
    // interface name ending in .7 proves that the right port was looked up.
    std::string t = "vlanVersion=0\nvlanEnable=1\nvlanId0=1\nvlanName0=Default\nvlanId1=7\n";
    for (int p = 0; p < 27; ++p)
      t += "port" + std::to_string(p) + "=" + (p == 24 ? "7" : "1") + "\n";
    root.write("/ramdisk/vlanconf", t);
  }

  // Declared before snaps, which is built from it; members are destroyed in reverse order, so the
  // root outlives the snapshots.
  testbed::Root root;
  testbed::Snapshots snaps{root};
};

// Hosts that would turn into an option, a second argument or a shell command, plus the empty name.
// A leading dash matters even without a shell, since the tool itself would read it as an option.
const char* const kBadHosts[] = {"-c1", "10.0.0.1 -f", "a b", "host;reboot", "$(id)", ""};

TEST_F(Diagnostics, PingReturnsTheToolsOutput) {
  // Exit status 1 with text on both streams: the result is still 0, and the error text follows the
  // normal output in the buffer.
  root.script("ping", "PING 10.0.0.1\n64 bytes from 10.0.0.1\n", 1, "ping: warning\n");
  char out[256] = "old";
  EXPECT_EQ(ping(0, "10.0.0.1", out, sizeof out), 0);  // whatever the exit status
  EXPECT_STREQ(out, "PING 10.0.0.1\n64 bytes from 10.0.0.1\nping: warning\n");
  // A count of 0 is replaced by 4, while 9999 below is passed on unchanged.
  EXPECT_EQ(runs("ping"), (std::vector<Argv>{{"/bin/ping", "-c", "4", "10.0.0.1"}}));

  // A 64-byte buffer gets the first 63 characters of a long output.
  std::string long_line(150, 'x');
  root.script("ping", long_line + "\n" + long_line + "\n");
  char small[64];
  EXPECT_EQ(ping(9999, "ns.example.com", small, sizeof small), 0);
  EXPECT_EQ(std::string(small), long_line.substr(0, 63));
  EXPECT_EQ(runs("ping").back(), (Argv{"/bin/ping", "-c", "9999", "ns.example.com"}));
  // A null buffer is accepted and the tool still runs; its output is just not returned.
  EXPECT_EQ(ping(3, "fe80::1", nullptr, 3), 0);
  EXPECT_EQ(runs("ping").back(), (Argv{"/bin/ping", "-c", "3", "fe80::1"}));
}

TEST_F(Diagnostics, PingRefusesWithoutRunning) {
  char out[2];
  // Two bytes are too few for the output and the call is refused before ping starts; the size 3
  // used above is accepted.
  EXPECT_EQ(ping(1, "10.0.0.1", out, 2), 0xCCC4E);
  char big[64];
  for (const char* host : kBadHosts) {
    SCOPED_TRACE(host);
    EXPECT_EQ(ping(1, host, big, sizeof big), 0xCCC4E);
  }
  EXPECT_EQ(ping(1, nullptr, big, sizeof big), 0xCCC4E);
  EXPECT_EQ(any_runs(), 0u);
  // An Anonymous caller (level 3) is refused before anything else.
  EXPECT_EQ(testbed::as_user(500, 3,
                             [] {
                               // The callback turns the expected refusal into 0, which as_user
                               // hands back for the comparison outside.
                               char b[64];
                               return ping(1, "10.0.0.1", b, sizeof b) == 0xCCC08 ? 0 : 1;
                             }),
            0);
  EXPECT_EQ(any_runs(), 0u);
  // A ping that cannot be started or dies is not a completed ping.
  unlink(root.path("/bin/ping").c_str());
  EXPECT_EQ(ping(1, "10.0.0.1", big, sizeof big), 0xCCC4E);
  killed_by_signal("/bin/ping");
  // Death by a signal differs from a nonzero exit: exit status 1 still counted as a completed ping
  // in the test above.
  EXPECT_EQ(ping(1, "10.0.0.1", big, sizeof big), 0xCCC4E);
}

TEST_F(Diagnostics, QuietPingTests) {
  // 10000 and -1 are both outside the accepted counts and fall back to 4, as the recorded runs
  // below show.
  EXPECT_EQ(ping_test(10000, "10.0.0.1"), 0);
  EXPECT_EQ(ping_test(-1, "host-1.example"), 0);
  root.script("ping", "", 1);
  // Here the exit status is the result, unlike ping(), which returns 0 once the tool has finished.
  EXPECT_EQ(ping_test(1, "10.0.0.1"), 0xCCC4E);
  EXPECT_EQ(runs("ping"), (std::vector<Argv>{{"ping", "-c", "4", "10.0.0.1"},
                                             {"ping", "-c", "4", "host-1.example"},
                                             {"ping", "-c", "1", "10.0.0.1"}}));
  for (const char* host : kBadHosts) EXPECT_EQ(ping_test(1, host), 0xCCC4E) << host;

  EXPECT_EQ(ping6_test(2, "2001:db8::1", "eth1"), 0);
  module_on_vlan();
  // The same call as before, now with VLAN on: eth1 becomes eth1.7 without the caller asking for
  // it.
  EXPECT_EQ(ping6_test(2, "2001:db8::1", "eth1"), 0);
  EXPECT_EQ(runs("ping6"),
            (std::vector<Argv>{{"ping6", "-c", "2", "-I", "eth1", "2001:db8::1"},
                               {"ping6", "-c", "2", "-I", "eth1.7", "2001:db8::1"}}));
  EXPECT_EQ(ping6_test(2, nullptr, "eth1"), -1);
  EXPECT_EQ(ping6_test(2, "", "eth1"), -1);
  EXPECT_EQ(ping6_test(2, "2001:db8::1", ""), -1);
  EXPECT_EQ(ping6_test(2, "2001:db8::1", nullptr), -1);
  // The interface is checked as strictly as the address, since it too ends up as an argument.
  // ping6_test answers bad input with -1, where ping_test uses 0xCCC4E.
  EXPECT_EQ(ping6_test(2, "2001:db8::1", "-f"), -1);
  EXPECT_EQ(ping6_test(2, "2001:db8::1", "eth1 x"), -1);
  EXPECT_EQ(ping6_test(2, "-2001:db8::1", "eth1"), -1);
  // Still the two runs from above, so none of the refused calls reached the tool.
  EXPECT_EQ(runs("ping6").size(), 2u);

  killed_by_signal("/bin/ping");
  EXPECT_EQ(ping_test(1, "10.0.0.1"), 0xCCC4E);
}

TEST_F(Diagnostics, PingHostnameTriesIpv4ThenIpv6) {
  // An IPv6 address goes only to ping6 on eth1 (or its VLAN interface).
  module_on_vlan();
  // The kind of address selects the tool, and the count is fixed at 2.
  EXPECT_EQ(ping_hostname("fe80::2"), 0);
  EXPECT_TRUE(runs("ping").empty());
  EXPECT_EQ(runs("ping6"), (std::vector<Argv>{{"ping6", "-c", "2", "-I", "eth1.7", "fe80::2"}}));
  // Removing the file turns VLAN off again, which is why the last ping6 run below uses plain eth1.
  unlink(root.path("/ramdisk/vlanconf").c_str());

  // An IPv4 address is tried over IPv4 only.
  root.script("ping", "", 1);
  EXPECT_EQ(ping_hostname("10.0.0.1"), 0xCCC4E);
  EXPECT_EQ(runs("ping"), (std::vector<Argv>{{"ping", "-c", "2", "10.0.0.1"}}));
  // Still the one run from the start: a failed IPv4 address is not retried over IPv6, because only
  // a name can have both kinds of address.
  EXPECT_EQ(runs("ping6").size(), 1u);

  // A name that fails over IPv4 is tried over IPv6.
  root.script("ping6", "", 0);
  EXPECT_EQ(ping_hostname("krel.example.com"), 0);
  EXPECT_EQ(runs("ping").back(), (Argv{"ping", "-c", "2", "krel.example.com"}));
  // The result 0 comes from this second attempt, as ping is still scripted to fail.
  EXPECT_EQ(runs("ping6").back(), (Argv{"ping6", "-c", "2", "-I", "eth1", "krel.example.com"}));

  size_t before = any_runs();
  for (const char* host : kBadHosts) EXPECT_EQ(ping_hostname(host), -1) << host;
  EXPECT_EQ(ping_hostname(nullptr), -1);
  // A name of 256 characters is too long and is refused before either tool is tried.
  EXPECT_EQ(ping_hostname(std::string(256, 'a').c_str()), -1);
  EXPECT_EQ(any_runs(), before);
}

// These calls leave the output to the caller's streams and return the tool's own exit status, so
// the three scripts use different values, 3, 0 and 2, to show that it is passed through.
TEST_F(Diagnostics, ToolsWithTheCallersStreams) {
  root.script("ping", "", 3);
  root.script("traceroute", "", 0);
  root.script("ping6", "", 2);
  EXPECT_EQ(ping_to_stdout(5, "10.0.0.1"), 3);
  EXPECT_EQ(traceroute_to_stdout("krel.example.com"), 0);
  // The count 0 becomes 4 here as well, and eth0 is used as given.
  EXPECT_EQ(ping6_to_stdout(0, "2001:db8::1", "eth0"), 2);
  EXPECT_EQ(runs("ping"), (std::vector<Argv>{{"ping", "-c", "5", "10.0.0.1"}}));
  EXPECT_EQ(runs("traceroute"), (std::vector<Argv>{{"traceroute", "krel.example.com"}}));
  EXPECT_EQ(runs("ping6"), (std::vector<Argv>{{"ping6", "-c", "4", "-I", "eth0", "2001:db8::1"}}));

  EXPECT_EQ(ping_to_stdout(1, "a b"), 0xCCC4E);
  EXPECT_EQ(traceroute_to_stdout("-n"), 0xCCC4E);
  EXPECT_EQ(ping6_to_stdout(1, "", "eth0"), -1);
  EXPECT_EQ(ping6_to_stdout(1, "x y", "eth0"), -1);
  EXPECT_EQ(any_runs(), 3u);

  killed_by_signal("/usr/bin/traceroute");
  // A killed tool has no exit status to pass on, so the general failure code takes its place.
  EXPECT_EQ(traceroute_to_stdout("10.0.0.1"), 0xCCC4E);
}

// Any failed lookup gives -1, whether the tool exits with 1, is killed or is never started because
// of a bad name.
TEST_F(Diagnostics, NameLookups) {
  EXPECT_EQ(nslookup_test("krel.example.com"), 0);
  root.script("nslookup", "", 1);
  EXPECT_EQ(nslookup_test("missing.example.com"), -1);
  EXPECT_EQ(nslookup_hostname("missing.example.com"), -1);
  EXPECT_EQ(runs("nslookup"), (std::vector<Argv>{{"nslookup", "krel.example.com"},
                                                 {"nslookup", "missing.example.com"},
                                                 {"nslookup", "missing.example.com"}}));
  root.script("nslookup", "", 0);
  EXPECT_EQ(nslookup_hostname("krel.example.com"), 0);
  // Addresses need no lookup.
  EXPECT_EQ(nslookup_hostname("2001:db8::1"), 0);
  EXPECT_EQ(nslookup_hostname("10.0.0.1"), 0);
  EXPECT_EQ(nslookup_hostname(""), -1);
  EXPECT_EQ(nslookup_hostname(nullptr), -1);
  for (const char* host : kBadHosts) EXPECT_EQ(nslookup_test(host), -1) << host;
  // Three runs from the first half plus one for the name that resolved; the two addresses were
  // accepted without starting the tool.
  EXPECT_EQ(runs("nslookup").size(), 4u);
  killed_by_signal("/usr/bin/nslookup");
  EXPECT_EQ(nslookup_test("krel.example.com"), -1);
}

std::string hex_word(const char* dotted) {
  in_addr a{};
  inet_pton(AF_INET, dotted, &a);
  char text[9];
  snprintf(text, sizeof text, "%08X", a.s_addr);
  return text;
}

// Builds one row in the kernel's column order, with no gateway and flag 0001 for a route that is
// up. The mask is the eighth column, so the fields between must stay in place for the parser to
// find it.
std::string route_line(const char* iface, const char* dest, const char* mask) {
  return std::string(iface) + "\t" + hex_word(dest) + "\t00000000\t0001\t0\t0\t0\t" +
         hex_word(mask) + "\t0\t0\t0\n";
}

TEST_F(Diagnostics, RouteInterfaceTakesTheLongestMatchingMask) {
  std::string table =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  table += route_line("eth0", "0.0.0.0", "0.0.0.0");  // the default route comes first
  table += route_line("eth1", "192.168.0.0", "255.255.0.0");
  table += route_line("eth1.7", "192.168.1.0", "255.255.255.0");
  table += route_line("eth1", "192.168.1.128", "255.255.255.128");
  root.write("/etc/routes", table);
  struct Case {
    const char* address;
    const char* iface;
  } cases[] = {{"192.168.1.5", "eth1.7"},
               {"192.168.1.200", "eth1"},
               {"192.168.7.1", "eth1"},
               {"10.0.0.1", "eth0"}};
  for (const auto& c : cases) {
    char iface[16] = "unset";
    EXPECT_EQ(determine_route_iface("/etc/routes", c.address, iface, sizeof iface), 0);
    EXPECT_STREQ(iface, c.iface) << c.address;
  }
  char iface[16] = "unset";
  // A short buffer is no error: four bytes take "eth" and the terminator, and the result is still
  // 0.
  EXPECT_EQ(determine_route_iface("/etc/routes", "192.168.1.5", iface, 4), 0);
  EXPECT_STREQ(iface, "eth");

  // Without a default route an address outside every route leaves the name.
  root.write("/etc/routes", table.substr(0, table.find('\n') + 1) +
                                route_line("eth1", "192.168.0.0", "255.255.0.0"));
  std::strcpy(iface, "unset");
  // No match also returns 0 and leaves the buffer alone, so a caller must put a default name in it
  // before the call.
  EXPECT_EQ(determine_route_iface("/etc/routes", "10.0.0.1", iface, sizeof iface), 0);
  EXPECT_STREQ(iface, "unset");

  EXPECT_EQ(determine_route_iface("/etc/missing", "10.0.0.1", iface, sizeof iface), -1);
  EXPECT_EQ(determine_route_iface("", "10.0.0.1", iface, sizeof iface), -1);
  EXPECT_EQ(determine_route_iface(nullptr, "10.0.0.1", iface, sizeof iface), -1);
  // Table and mask are IPv4, so an IPv6 address is refused instead of being reported as unmatched.
  EXPECT_EQ(determine_route_iface("/etc/routes", "fe80::1", iface, sizeof iface), -1);
  EXPECT_EQ(determine_route_iface("/etc/routes", nullptr, iface, sizeof iface), -1);
  EXPECT_EQ(determine_route_iface("/etc/routes", "10.0.0.1", nullptr, 16), -1);
  EXPECT_EQ(determine_route_iface("/etc/routes", "10.0.0.1", iface, 0), -1);
}

// True when this process has a network namespace of its own (only the
// loopback device), where changing routes touches nothing else.
bool private_network() {
  // The array ends with an entry whose index is 0, and it must be given back with if_freenameindex
  // on the way out.
  struct if_nameindex* names = if_nameindex();
  // Without a list nothing is known about the interfaces, so the answer is no and the part that
  // changes routes is skipped.
  if (names == nullptr) return false;
  bool only_lo = true;
  for (auto* n = names; n->if_index != 0; ++n)
    if (std::strcmp(n->if_name, "lo") != 0) only_lo = false;
  if_freenameindex(names);
  return only_lo;
}

TEST_F(Diagnostics, ArpPingOnTheRoutesInterface) {
  // A count of 99 is replaced by 1, while 5 is kept. With no route found for the address the probe
  // goes out on eth1.
  EXPECT_EQ(arping_test(99, "10.9.1.1"), 0);
  EXPECT_EQ(arping_test(5, "10.9.1.1"), 0);
  EXPECT_EQ(runs("arping"),
            (std::vector<Argv>{{"arping", "-f", "-c", "1", "-I", "eth1", "10.9.1.1"},
                               {"arping", "-f", "-c", "5", "-I", "eth1", "10.9.1.1"}}));
  root.script("arping", "", 1);
  EXPECT_EQ(arping_test(1, "10.9.1.1"), 0xCCC4E);
  for (const char* bad : {"0.0.0.0", "fe80::1", "10.9.1.1 -f", "-I"})
    EXPECT_EQ(arping_test(1, bad), -1) << bad;
  EXPECT_EQ(arping_test(1, nullptr), -1);
  EXPECT_EQ(runs("arping").size(), 3u);
  killed_by_signal("/usr/bin/arping");
  EXPECT_EQ(arping_test(1, "10.9.1.1"), 0xCCC4E);

  // The kernel's own table decides the interface (this test's namespace).
  if (!private_network()) GTEST_SKIP() << "not in a network namespace of its own";
  ASSERT_EQ(system("ip link set lo up && ip route add 10.9.0.0/16 dev lo"), 0);
  // Puts the recorder back in place of the script that kills itself; the next line also clears the
  // exit status 1 set earlier.
  root.stand_in("/usr/bin/arping");
  root.script("arping", "", 0);
  EXPECT_EQ(arping_test(1, "10.9.1.1"), 0);
  EXPECT_EQ(runs("arping").back(), (Argv{"arping", "-f", "-c", "1", "-I", "lo", "10.9.1.1"}));
}

// In its duplicate mode arping exits with 1 when another host answers for the address, and the
// check reports that as 2. eth0 and eth1 are both probed.
TEST_F(Diagnostics, DuplicateAddressProbesBothInterfaces) {
  EXPECT_EQ(duplicate_address_check("10.0.0.5", "10.0.0.9"), 0);
  EXPECT_EQ(runs("arping"),
            (std::vector<Argv>{
                {"arping", "-c", "1", "-D", "-I", "eth0", "-R", "10.0.0.9", "-n", "10.0.0.5"},
                {"arping", "-c", "1", "-D", "-I", "eth1", "-R", "10.0.0.9", "-n", "10.0.0.5"}}));
  root.script("arping", "", 1);
  EXPECT_EQ(duplicate_address_check("10.0.0.5", "x"), 2);
  // Addresses that are unset, link-local or malformed are not probed and count as having no
  // duplicate.
  for (const char* quiet : {"0.0.0.0", "169.254.3.4", "not-an-address", "10.0.0.5 -x"})
    EXPECT_EQ(duplicate_address_check(quiet, "x"), 0) << quiet;
  EXPECT_EQ(duplicate_address_check(nullptr, "x"), 0);
  // Two calls with two probes each; the skipped addresses added none.
  EXPECT_EQ(runs("arping").size(), 4u);
  // A probe that cannot run or dies is not "no duplicate".
  killed_by_signal("/usr/bin/arping");
  EXPECT_EQ(duplicate_address_check("10.0.0.5", "x"), 0xCCC10);
  unlink(root.path("/usr/bin/arping").c_str());
  EXPECT_EQ(duplicate_address_check("10.0.0.5", "x"), 0xCCC10);
}

// IPv4 goes through route and IPv6 through ip -6. VLAN 0 means plain eth0 and 5 means eth0.5, and
// the prefix length is cut off because the route is for a single host.
TEST_F(Diagnostics, HostRoutes) {
  EXPECT_EQ(add_host_route("10.1.2.3", 0), 0);
  EXPECT_EQ(add_host_route("10.1.2.3", 5), 0);
  EXPECT_EQ(del_host_route("10.1.2.3"), 0);
  EXPECT_EQ(runs("route"), (std::vector<Argv>{{"route", "add", "10.1.2.3", "eth0"},
                                              {"route", "add", "10.1.2.3", "eth0.5"},
                                              {"route", "del", "10.1.2.3"}}));
  EXPECT_EQ(add_host_route("2001:db8::5/64", 0), 0);
  EXPECT_EQ(del_host_route("2001:db8::5/64"), 0);
  EXPECT_EQ(runs("ip"),
            (std::vector<Argv>{{"ip", "-6", "route", "add", "2001:db8::5", "dev", "eth0"},
                               {"ip", "-6", "route", "del", "2001:db8::5"}}));
  // The tool finds nothing to read on its standard input.
  EXPECT_TRUE(root.calls("route")[0].input.empty());

  VlanInfo vlans{};
  // Gives port 25 VLAN 9, stored in the second byte of its entry. The setting is ignored while
  // VLAN is off, so the first call below uses eth0 and the second, with enabled set, eth0.9.
  vlans.portVlan[25][1] = 9;
  EXPECT_EQ(add_host_route_w_cfg("10.1.2.4", &vlans, 25), 0);  // VLAN off
  vlans.enabled = 1;
  EXPECT_EQ(add_host_route_w_cfg("10.1.2.4", &vlans, 25), 0);
  EXPECT_EQ(runs("route")[3], (Argv{"route", "add", "10.1.2.4", "eth0"}));
  EXPECT_EQ(runs("route")[4], (Argv{"route", "add", "10.1.2.4", "eth0.9"}));
  EXPECT_EQ(add_host_route_w_cfg("10.1.2.4", nullptr, 25), -1);
  // Ports run from 0 to 26, so 27 would index past the table and has to be refused.
  EXPECT_EQ(add_host_route_w_cfg("10.1.2.4", &vlans, 27), -1);

  // Nothing to do for no address; refused for anything but an address.
  for (const char* none : {"0.0.0.0", "::", "::/0", ""})
    EXPECT_EQ(add_host_route(none, 0), 0) << none;
  EXPECT_EQ(add_host_route(nullptr, 0), 0);
  // A network with a prefix is refused for IPv4, although the IPv6 form above is accepted with its
  // length removed.
  for (const char* bad : {"10.1.2.3 eth9", "-net", "10.1.2.0/24", "fe80::1%eth0", "host.example"})
    EXPECT_EQ(add_host_route(bad, 0), -1) << bad;
  EXPECT_EQ(route("flush", "10.1.2.3", 0), -1);
  EXPECT_EQ(route(nullptr, "10.1.2.3", 0), -1);
  EXPECT_EQ(add_host_route("10.1.2.3", -1), -1);
  // 4095 lies just above the highest usable VLAN number, 4094.
  EXPECT_EQ(add_host_route("10.1.2.3", 4095), -1);
  // Three plain route runs and two with a VLAN table; the empty addresses and the refused ones
  // added none.
  EXPECT_EQ(runs("route").size(), 5u);
  EXPECT_EQ(runs("ip").size(), 2u);

  root.script("route", "", 7);
  // The tool's exit status is handed to the caller unchanged, so results other than 0 and -1 are
  // possible.
  EXPECT_EQ(del_host_route("10.1.2.3"), 7);
  killed_by_signal("/sbin/route");
  EXPECT_EQ(del_host_route("10.1.2.3"), -1);
  unlink(root.path("/bin/ip").c_str());
  // 127 is the usual status for a program that could not be started, which keeps a missing tool
  // apart from one killed by a signal.
  EXPECT_EQ(del_host_route("2001:db8::5"), 127);
}

}  // namespace
