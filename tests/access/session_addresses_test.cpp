// The client address a session records for a request through a linked
// enclosure, and the sessions that the network access rules no longer
// allow: the trusted hosts and the service switches.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_access.h"
#include "zor_network.h"
#include "zor_peer.h"

// The network-services record and the rack topology come from this
// program: the test decides what the library reads (its own readers are
// taken over, as the executable's definitions come first).
namespace {
NetworkInfo network{};
int network_rc = 0;
RackTopology rack{};
int rack_rc = 0;
}  // namespace

extern "C" __attribute__((visibility("default"))) int get_network_info_no_auth(NetworkInfo* info) {
  if (info == nullptr) return -1;
  *info = network;
  return network_rc;
}

extern "C" __attribute__((visibility("default"))) int get_rack_topology(RackTopology* topology,
                                                                        int mode) {
  if (topology == nullptr || mode != 0) return -1;
  *topology = rack;
  return rack_rc;
}

namespace {

using namespace enclosure_test;

struct SessionAddresses : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    root.mkdir("/ramdisk/sessions");
    chmod(root.path("/ramdisk/sessions").c_str(), 01777);
    root.write("/proc/uptime", "5000.0 1.0\n");
    network = NetworkInfo{};
    network.httpFlag = network.sshFlag = network.telnetFlag = 1;
  }
  void session(const std::string& id, uid_t uid, const std::string& content) {
    std::string p = "/ramdisk/sessions/" + id;
    root.write(p, content, 0600);
    chown(root.path(p).c_str(), uid, 1);
    struct timespec t[2] = {{4000, 0}, {3000, 0}};
    utimensat(AT_FDCWD, root.path(p).c_str(), t, 0);
  }
  std::vector<std::string> left() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(root.path("/ramdisk/sessions")))
      out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  void sessions() {
    session("web", kOper, "SIPAddress;192.0.2.9;;ZO;x;UN;y");
    session("ssh", kOper, "HIPAddress;192.0.2.66;");
    session("tel", kOper, "TIPAddress;2001:db8::5;");
    session("svc", 101, "SIPAddress;192.0.2.77;");
  }
};

// The forwarded address counts only for a linked enclosure's own link
// address, and only when it is one IP address: the file separates its
// fields with ';'.
TEST_F(SessionAddresses, ForwardedThroughALinkedEnclosure) {
  rack = RackTopology{};
  rack.count = 2;
  std::strcpy(rack.enclosures[0].ipAddress, "169.254.1.9");
  std::strcpy(rack.enclosures[1].ipAddress, "169.254.1.5");
  struct Case {
    const char* address;
    const char* forwarded;  // nullptr: not set
    int rack_rc;
    const char* content;
  } cases[] = {
      {"169.254.1.5", "192.0.2.200", 0, "SIPAddress;192.0.2.200;"},
      {"169.254.1.5", "2001:db8::7", 0, "SIPAddress;2001:db8::7;"},
      {"169.254.1.5", nullptr, 0, "SIPAddress;169.254.1.5;"},
      {"169.254.1.5", "192.0.2.200;x", 0, "SIPAddress;169.254.1.5;"},
      {"169.254.1.5", "192.0.2.1, 192.0.2.2", 0, "SIPAddress;169.254.1.5;"},
      {"169.254.1.6", "192.0.2.200", 0, "SIPAddress;169.254.1.6;"},  // no such enclosure
      {"169.254.1.5", "192.0.2.200", 0xCCC5E, "SIPAddress;169.254.1.5;"},  // no topology
      {"192.0.2.50", "192.0.2.200", 0, "SIPAddress;192.0.2.50;"},  // not through a link
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " / " + (c.forwarded ? c.forwarded : "(unset)"));
    if (c.forwarded) setenv("HTTP_X_FORWARDED_FOR", c.forwarded, 1);
    else unsetenv("HTTP_X_FORWARDED_FOR");
    rack_rc = c.rack_rc;
    std::string id = "fw" + std::to_string(++n);
    ASSERT_EQ(em_session_create_manual(id.c_str(), c.address, 'S', nullptr), 0);
    EXPECT_EQ(root.read("/ramdisk/sessions/" + id), c.content);
  }
  unsetenv("HTTP_X_FORWARDED_FOR");
  rack_rc = 0;
}

TEST_F(SessionAddresses, TrustedHostsAndServiceSwitches) {
  const char list[2][NETWORK_IP_ALLOW_SIZE] = {"192.0.2.9", "2001:db8::5"};
  struct Case {
    const char* what;
    uint8_t ip, http, ssh, telnet;
    std::vector<std::string> left;
  } cases[] = {
      {"nothing switched", 0, 1, 1, 1, {"ssh", "svc", "tel", "web"}},
      {"trusted hosts", 1, 1, 1, 1, {"svc", "tel", "web"}},
      {"web off", 0, 0, 1, 1, {"ssh", "svc", "tel"}},
      {"ssh and telnet off", 0, 1, 0, 0, {"svc", "web"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& name : left()) unlink(root.path("/ramdisk/sessions/" + name).c_str());
    sessions();
    network.ipFlag = c.ip;
    network.httpFlag = c.http;
    network.sshFlag = c.ssh;
    network.telnetFlag = c.telnet;
    EXPECT_EQ(em_session_remove_ip(&list[0][0], 2), 0);
    EXPECT_EQ(left(), c.left);
  }
  // Looking does not count as use: the times stay.
  struct stat st;
  ASSERT_EQ(stat(root.path("/ramdisk/sessions/web").c_str(), &st), 0);
  EXPECT_EQ(st.st_atime, 4000);
  EXPECT_EQ(st.st_mtime, 3000);

  network_rc = 0xCCC59;
  EXPECT_EQ(em_session_remove_ip(&list[0][0], 2), 0xCCC59);
  network_rc = 0;
}

}  // namespace
