// A module in bay 1 with a partner in bay 2 whose management service is the
// stand-in, bound to the partner's production endpoint (169.254.255.2 port
// 9910) on the loopback interface of the test's own network namespace.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testbed/daemon.hpp"
#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "testbed/soap_service.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace peertest {

// Publishes snapshots under fixed System V keys and adds loopback
// addresses: only in namespaces of the test's own.
[[maybe_unused]] inline const bool in_own_namespaces = (support::require_own_namespaces(), true);

inline constexpr int kCallFailed = 0xCCC92;
inline constexpr int kNotImplemented = 0xCCCD4;
inline constexpr int kPartnerAbsent = 0xCCC94;

struct PartnerTest : ::testing::Test {
  testbed::Root root;
  testbed::Snapshots snaps{root};
  testbed::Daemon daemon{root};
  testbed::SoapService partner;

  PartnerTest() {
    testbed::loopback_address("169.254.255.2");
    testbed::loopback_address("169.254.255.1");
    partner.bind("169.254.255.2", 9910);
    partner.require_identity();
    modules(1, true);
  }

  // This module's bay and whether a partner is present, in the snapshot and
  // in the status request 99 answers.
  void modules(int own_bay, bool present) {
    snaps.set_modules(own_bay, EM_ROLE_ACTIVE, present);
    snaps.publish();
    daemon.on("/dev/enc_req", 99, [own_bay, present](const testbed::Frame&) {
      ModuleStatusRecord rec{};
      rec.number = static_cast<uint8_t>(own_bay);
      rec.role = EM_ROLE_ACTIVE;
      rec.redundant = present ? 1 : EM_NOT_REDUNDANT;
      const auto* p = reinterpret_cast<const uint8_t*>(&rec);
      return testbed::Reply::with(0, {p, p + sizeof rec});
    });
  }

  // The one request the partner got; fails the test otherwise.
  testbed::SoapRequest only_request() {
    auto requests = partner.requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? testbed::SoapRequest{} : requests.front();
  }
  std::vector<std::string> ops() {
    std::vector<std::string> out;
    for (const auto& r : partner.requests()) out.push_back(r.op);
    return out;
  }
};

// The body of a request as the frame's indented writer sends it: the
// operation element with one child element per line.
inline std::string body(const std::string& op, const std::vector<std::string>& children) {
  std::string out = "\n\t\t<vekr:" + op + ">";
  for (const auto& c : children) out += "\n\t\t\t" + c;
  return out + (children.empty() ? "" : "\n\t\t") + "</vekr:" + op + ">\n\t";
}

}  // namespace peertest
