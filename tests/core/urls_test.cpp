#include <gtest/gtest.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>
#include <string>

#include "testbed/root.hpp"
#include "zor_core.h"

namespace {

// Puts the module port (24) into VLAN 7 while VLAN is on.
void module_on_vlan(const testbed::Root& root) {
  std::string t = "vlanVersion=0\nvlanEnable=1\nvlanId0=1\nvlanName0=Default\nvlanId1=7\n";
  // Writes ports 0 to 26, all in VLAN 1 except port 24. The 7 on that port is what turns the
  // expected interface name from eth1 into eth1.7.
  for (int p = 0; p < 27; ++p) t += "port" + std::to_string(p) + "=" + (p == 24 ? "7" : "1") + "\n";
  root.write("/ramdisk/vlanconf", t);
}

// Folds the return code and the buffer into one string, so a single comparison covers both. A
// refusal comes back as "<-1:" plus whatever the buffer holds plus ">". The size may be made
// smaller than the real 128 bytes to provoke a refusal, but must not exceed them.
std::string generated(const char* prefix, const char* host, unsigned port, const char* path,
                      const char* query, size_t size = 128) {
  // The filler shows whether a failing call clears the buffer: "<-1:>" is expected below, where an
  // untouched buffer would give "<-1:unset>".
  char out[128] = "unset";
  if (generate_url(out, size, prefix, host, port, path, query) != 0)
    return "<-1:" + std::string(out) + ">";
  return out;
}

TEST(Urls, GenerateWithLinkLocalScope) {
  testbed::Root root;
  // An IPv6 host gets brackets, and a link-local one also gets the outgoing interface as its
  // scope. The global address below gets brackets alone, and port 0 or a null part is left out of
  // the URL.
  EXPECT_EQ(generated("https://", "fe80::1", 8443, "/cgi", "?a=1"),
            "https://[fe80::1%eth1]:8443/cgi?a=1");
  EXPECT_EQ(generated("https://", "2001:db8::1", 50000, nullptr, nullptr),
            "https://[2001:db8::1]:50000");
  EXPECT_EQ(generated(nullptr, "10.0.0.1", 0, "/x", nullptr), "10.0.0.1/x");
  EXPECT_EQ(generated("http://", "krel.example.com", 65535, nullptr, nullptr),
            "http://krel.example.com:65535");
  // A URL that does not fit is refused, not cut.
  EXPECT_EQ(generated("https://", "10.0.0.1", 443, "/long/path", nullptr, 20), "<-1:>");
  char out[8];
  EXPECT_EQ(generate_url(out, 0, nullptr, "h", 0, nullptr, nullptr), -1);
  EXPECT_EQ(generate_url(out, sizeof out, nullptr, nullptr, 0, nullptr, nullptr), -1);

  // The same process now expects a different scope, so the interface name has to follow the
  // settings file and may not be kept from the calls above.
  module_on_vlan(root);
  EXPECT_EQ(generated("https://", "fe80::1", 8443, nullptr, nullptr),
            "https://[fe80::1%eth1.7]:8443");
  char ifname[16];
  EXPECT_EQ(get_external_if_name(ifname, sizeof ifname), 6);
  EXPECT_STREQ(ifname, "eth1.7");
  // A short buffer cuts the name, and the result counts the characters stored: 4 bytes hold "eth"
  // and the terminator, giving 3 and not 6.
  EXPECT_EQ(get_external_if_name(ifname, 4), 3);
  EXPECT_STREQ(ifname, "eth");
}

TEST(Urls, FormatAndCopy) {
  testbed::Root root;
  struct Case {
    const char* host;
    int port;
    const char* scope;
    const char* want;
  } cases[] = {
      {"fe80::2/64", 443, "eth1", "https://[fe80::2%eth1]:443/index"},
      {"fe80::2", 0, nullptr, "https://[fe80::2]/index"},
      {"2001:db8::2/64", 70000, "eth1", "https://[2001:db8::2]/index"},
      {"10.0.0.2", 80, nullptr, "https://10.0.0.2:80/index"},
      {"krel.example.com", 1, nullptr, "https://krel.example.com:1/index"},
      {"bad host!", 80, nullptr, "https://:80/index"},
  };
  for (const auto& c : cases) {
    char out[64] = "unset";
    EXPECT_EQ(format_url(out, sizeof out, "https://", c.host, c.port, "/index", c.scope), 0);
    EXPECT_STREQ(out, c.want) << c.host;
  }
  char small[16];
  EXPECT_EQ(format_url(small, sizeof small, "https://", "10.0.0.2", 443, "/long/suffix", nullptr),
            0);
  EXPECT_STREQ(small, "https://10.0.0.");

  char out[64];
  // Lower case is applied to the bracketed address alone; the path keeps its capitals because
  // paths can be case-sensitive.
  EXPECT_EQ(copy_url(out, "https://[FE80::ABCD]:443/PATH", sizeof out), 0);
  EXPECT_STREQ(out, "https://[fe80::abcd]:443/PATH");
  // A size of 12 leaves room for 11 characters, which end at "[FE", so the capitals stay as they
  // were.
  EXPECT_EQ(copy_url(out, "https://[FE80::ABCD]/", 12), 0);
  EXPECT_STREQ(out, "https://[FE");  // no closing bracket within the copy
  EXPECT_EQ(copy_url(nullptr, "x", 4), -1);

  // A scope is added when a link-local address has none. One already present is kept, here eth0
  // although the system would supply eth1, and a global address gets none.
  EXPECT_EQ(copy_url_with_scope(out, "https://[FE80::1]:443/x", sizeof out), 0);
  EXPECT_STREQ(out, "https://[fe80::1%eth1]:443/x");
  EXPECT_EQ(copy_url_with_scope(out, "https://[fe80::1%eth0]:443/x", sizeof out), 0);
  EXPECT_STREQ(out, "https://[fe80::1%eth0]:443/x");
  EXPECT_EQ(copy_url_with_scope(out, "https://[2001:DB8::1]/", sizeof out), 0);
  EXPECT_STREQ(out, "https://[2001:db8::1]/");
  module_on_vlan(root);
  EXPECT_EQ(copy_url_with_scope(out, "https://[fe80::1]/", sizeof out), 0);
  EXPECT_STREQ(out, "https://[fe80::1%eth1.7]/");
}

TEST(Urls, HostsAndPorts) {
  // A positive result is the port, and the text is then cut down to the host. Zero means no port
  // was given and -1 means malformed text; both leave the text as it was. Port 0 written out
  // counts as malformed, so it can't be confused with an absent port.
  struct Case {
    const char* in;
    int rc;
    const char* host;
  } ports[] = {
      {"krel.example.com:8443", 8443, "krel.example.com"},
      {"krel.example.com", 0, "krel.example.com"},
      {"[fe80::1%eth1]:443", 443, "[fe80::1%eth1]"},
      {"[2001:db8::1]", 0, "[2001:db8::1]"},
      {"2001:db8::1", 0, "2001:db8::1"},
      {"10.0.0.1:", -1, "10.0.0.1:"},
      {"10.0.0.1:0", -1, "10.0.0.1:0"},
      {"10.0.0.1:65536", -1, "10.0.0.1:65536"},
      {"10.0.0.1:8x", -1, "10.0.0.1:8x"},
      {"[2001:db8::1", -1, "[2001:db8::1"},
      {"[nonsense]:80", -1, "[nonsense]:80"},
      {"2001:zz::1", -1, "2001:zz::1"},
      {"[::1]x", -1, "[::1]x"},
      {"", -1, ""},
  };
  for (const auto& c : ports) {
    char buf[64];
    // extract_port shortens its argument in place, so it needs a writable copy and not the string
    // literal from the table.
    std::strcpy(buf, c.in);
    EXPECT_EQ(extract_port(buf), c.rc) << c.in;
    EXPECT_STREQ(buf, c.host) << c.in;
  }

  char host[32];
  // Starts at a value no case expects, so a port that was never stored would show. Later the 0 for
  // a URL without a port must replace the 8443 left by the first call.
  int port = -7;
  EXPECT_EQ(
      extract_hostname_from_url("https://krel.example.com:8443/cgi-bin/x", host, sizeof host, &port),
      0);
  EXPECT_STREQ(host, "krel.example.com");
  EXPECT_EQ(port, 8443);
  EXPECT_EQ(extract_hostname_from_url("https://[fe80::1]/", host, sizeof host, &port), 0);
  EXPECT_STREQ(host, "[fe80::1]");
  EXPECT_EQ(port, 0);
  // Refused in turn: no scheme, an empty host, an empty host before a port, a port above 65535,
  // and a host too long for 16 bytes.
  EXPECT_EQ(extract_hostname_from_url("krel.example.com/x", host, sizeof host, &port), -1);
  EXPECT_EQ(extract_hostname_from_url("https:///x", host, sizeof host, &port), -1);
  EXPECT_EQ(extract_hostname_from_url("https://:443/x", host, sizeof host, &port), -1);
  EXPECT_EQ(extract_hostname_from_url("https://h:99999/", host, sizeof host, &port), -1);
  EXPECT_EQ(
      extract_hostname_from_url("https://a-very-long-host-name.example.com/", host, 16, &port), -1);

  char v6[IPV6_TEXT_SIZE] = "unset";
  EXPECT_EQ(extract_ipv6_address_from_url("https://[2001:db8::5]:443/", 256, v6), 0);
  EXPECT_STREQ(v6, "2001:db8::5");
  EXPECT_EQ(extract_ipv6_address_from_url("https://[2001:db8::5]:443/", 10, v6), -1);
  EXPECT_EQ(extract_ipv6_address_from_url("https://10.0.0.1/", 256, v6), -1);
  EXPECT_EQ(extract_ipv6_address_from_url("https://[::]/", 256, v6), -1);
  EXPECT_EQ(
      extract_ipv6_address_from_url(("https://[" + std::string(44, '1') + "]/").c_str(), 256, v6),
      -1);

  char v4[16] = "unset";
  // Takes the first dotted quad in free text, so the broadcast address after it is ignored. A last
  // part of four digits is refused, not trimmed to a shorter number.
  EXPECT_EQ(extract_ipv4_address("inet addr:192.168.10.20  Bcast:192.168.10.255", v4), 0);
  EXPECT_STREQ(v4, "192.168.10.20");
  EXPECT_EQ(extract_ipv4_address("version 1.2.3", v4), -1);
  EXPECT_EQ(extract_ipv4_address("1.2.3.4567", v4), -1);

  // The result has three values: 1 for an address, 0 for a name, -1 for no usable URL. A name that
  // merely begins like an address, 10.0.0.1.example, is still a name.
  struct Kind {
    const char* url;
    int rc;
  } kinds[] = {{"https://10.0.0.1:443/x", 1},
               {"https://[fe80::1%eth1]/", 1},
               {"https://krel.example.com/", 0},
               {"https://10.0.0.1.example/", 0},
               {"https://[fe80::1/", -1},
               {"10.0.0.1", -1},
               {"", -1}};
  for (const auto& k : kinds) EXPECT_EQ(check_ipaddr_url(k.url), k.rc) << k.url;
  EXPECT_EQ(check_ipaddr_url(nullptr), -1);

  char out[64];
  // Just the host is exchanged; scheme, port, path and query stay. An IPv6 host loses its brackets
  // and scope along with the address.
  EXPECT_EQ(
      convert_ipaddrUrl_to_fqdnUrl("https://10.0.0.1:443/cgi?x", "krel.example.com", out, sizeof out),
      0);
  EXPECT_STREQ(out, "https://krel.example.com:443/cgi?x");
  EXPECT_EQ(convert_ipaddrUrl_to_fqdnUrl("https://[fe80::1%eth1]:443/", "oa", out, sizeof out), 0);
  EXPECT_STREQ(out, "https://oa:443/");
  EXPECT_EQ(convert_ipaddrUrl_to_fqdnUrl("https://10.0.0.1", "oa", out, sizeof out), 0);
  EXPECT_STREQ(out, "https://oa");
  EXPECT_EQ(convert_ipaddrUrl_to_fqdnUrl("https:///x", "oa", out, sizeof out), -1);
  EXPECT_EQ(convert_ipaddrUrl_to_fqdnUrl("https://10.0.0.1/x", "krel.example.com", out, 12), -1);
}

TEST(Urls, FileNamesAndLinkLocalTexts) {
  struct Case {
    const char* address;
    int rc;
    const char* name;
  } cases[] = {{"10.0.0.1", 0, "010000000001"},
               {"192.168.100.254", 0, "192168100254"},
               {"2001:db8::1/64", 0, "20010db8000000000000000000000001"},
               {"fe80::a:b", 0, "fe8000000000000000000000000a000b"},
               {"krel.example.com", -1, ""}};
  for (const auto& c : cases) {
    char out[40] = "unset";
    EXPECT_EQ(gen_file_name_from_ip(c.address, out, sizeof out), c.rc) << c.address;
    EXPECT_STREQ(out, c.name) << c.address;
  }
  // An IPv4 name has 12 digits and needs a thirteenth byte for the terminator, so this buffer is
  // one byte short.
  char small[12];
  EXPECT_EQ(gen_file_name_from_ip("10.0.0.1", small, sizeof small), -1);

  // The family chooses which rule applies, so fe80::1 asked about as AF_INET gives 0. The
  // link-local prefix counts at the front of the address, not in the middle.
  struct Local {
    const char* address;
    int family;
    int rc;
  } locals[] = {{"169.254.3.4", AF_INET, 1},   {"10.169.254.1", AF_INET, 0},
                {"10.0.0.1", AF_INET, 0},      {"FE80::1", AF_INET6, 1},
                {"fe80::1%eth1", AF_INET6, 1}, {"2001:fe80::1", AF_INET6, 0},
                {"fe80::1", AF_INET, 0},       {"", AF_INET, -1}};
  for (const auto& l : locals)
    EXPECT_EQ(is_ipaddr_linklocal(l.address, l.family), l.rc) << l.address;
  EXPECT_EQ(is_ipaddr_linklocal(nullptr, AF_INET), -1);

  EXPECT_STREQ(h_errno_string(HOST_NOT_FOUND), "The specified host is unknown.");
  EXPECT_STREQ(h_errno_string(TRY_AGAIN),
               "A temporary error occurred on an authoritative name server. Try again later.");
  EXPECT_STREQ(h_errno_string(NO_RECOVERY), "A nonrecoverable name server error occurred.");
  EXPECT_STREQ(h_errno_string(NO_DATA),
               "The requested name is valid but does not have an IP address.");
  EXPECT_STREQ(h_errno_string(99), "Unknown error occured");
}

TEST(Urls, ResolveTakesTheFirstAddressThatAnswers) {
  testbed::Root root;
  root.stand_in("/bin/ping");
  root.stand_in("/bin/ping6");
  char out[IPV6_TEXT_SIZE] = "unset";
  int family = 0;
  EXPECT_EQ(resolve_hostname("10.1.2.3", out, sizeof out, &family), 0);
  EXPECT_STREQ(out, "10.1.2.3");
  EXPECT_EQ(family, AF_INET);
  EXPECT_EQ(root.calls("ping").size(), 1u);

  EXPECT_EQ(resolve_hostname("fe80::5", out, sizeof out, &family), 0);
  EXPECT_EQ(family, AF_INET6);
  // Both addresses are link-local and are dropped before any ping. The counts below therefore
  // still hold just the one call each from the two successful lookups above.
  EXPECT_EQ(resolve_fqdn_excl_linklocal("fe80::5", out, sizeof out, &family), -1);
  EXPECT_EQ(resolve_fqdn_excl_linklocal("169.254.9.9", out, sizeof out, &family), -1);
  EXPECT_EQ(root.calls("ping6").size(), 1u);
  EXPECT_EQ(root.calls("ping").size(), 1u);  // skipped addresses are not pinged

  // From here ping exits with 1, so an address that resolved before now counts as not answering.
  root.script("ping", "", 1);
  EXPECT_EQ(resolve_hostname("10.1.2.3", out, sizeof out, &family), -1);
  EXPECT_EQ(resolve_hostname("", out, sizeof out, &family), -1);
  EXPECT_EQ(resolve_hostname("10.1.2.3", out, 0, &family), -1);

  char name[64];
  // Three inputs that can't lead to a lookup result: text that is no address, a family that isn't
  // an IP one, and no buffer for the name.
  EXPECT_EQ(resolve_host_from_ipaddr("not an address", AF_INET, name, sizeof name), -1);
  EXPECT_EQ(resolve_host_from_ipaddr("10.0.0.1", AF_UNIX, name, sizeof name), -1);
  EXPECT_EQ(resolve_host_from_ipaddr("10.0.0.1", AF_INET, nullptr, 0), -1);
}

}  // namespace
