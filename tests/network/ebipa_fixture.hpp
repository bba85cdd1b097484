// A scratch enclosure for the bay addressing tests: the fixture of the
// enclosure tests with this module active and the EBIPA service switches.
#pragma once

#include <cstdio>
#include <string>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_network.h"

namespace ebipa_test {

using namespace enclosure_test;

constexpr int kReadError = 0xCCC59, kWriteError = 0xCCC5A;

// The cast of the first byte matters: a byte of 128 or more shifted by 24 would overflow a signed
// int.
inline uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

inline uint32_t ip(const char* text) {
  unsigned a, b, c, d;
  std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d);
  return a << 24 | b << 16 | c << 8 | d;
}

// Holds no version line and no addresses, so each test picks the layout. The empty device DNS slot
// 2 shows that gaps are kept.
const char* const kGroups =
    "svbNetMask=255.255.255.0\nsvbGateway=192.168.1.1\nsvbDomain=lab.example\n"
    "svbDNS1=192.168.1.2\nsvbDNS2=0.0.0.0\nsvbDNS3=192.168.1.3\n"
    "svbNTPServer1=0.0.0.0\nsvbNTPServer2=192.168.1.4\n"
    "swmNetMask=255.255.0.0\nswmGateway=10.1.0.1\nswmDomain=\n"
    "swmDNS1=0.0.0.0\nswmDNS2=0.0.0.0\nswmDNS3=0.0.0.0\n"
    "swmNTPServer1=10.1.0.5\nswmNTPServer2=0.0.0.0\n";

struct Ebipa : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    // The two flags differ so that a mix-up of the groups shows.
    root.write("/etc/netconf", "ebipaSvbFlag=1\nebipaSwmFlag=0\n");
  }
  void conf(const std::string& text) { root.write("/etc/ebipa.conf", text); }
  std::string conf() const { return root.read("/etc/ebipa.conf"); }
};

}  // namespace ebipa_test
