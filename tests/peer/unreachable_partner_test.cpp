// The partner calls against a partner that cannot be reached (no service
// on its link address): the steps they take on their own, the answers, and
// the outputs left as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "testbed/daemon.hpp"
#include "testbed/roles.hpp"
#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_core.h"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace {

// Publishes the daemon's System V snapshots under their fixed keys: only in
// an IPC namespace of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

constexpr int kPeerCallFailed = 0xCCC92;
constexpr int kNoRackTopology = 0xCCC5E;
constexpr int kStandby = 0xCCC8B;

// Stands in for the records of other subsystems that the calls fill.
struct Record {
  uint8_t bytes[1536];
};

template <typename T>
T* as(Record& r) {
  return reinterpret_cast<T*>(&r);
}

struct Peer : ::testing::Test {
  testbed::Root root;
  testbed::Snapshots snaps{root};
  testbed::Daemon daemon{root};

  void SetUp() override { snaps.publish(); }
  // This module's status as request 99 answers it: with or without a partner.
  void partner(bool present) {
    daemon.on("/dev/enc_req", 99, [present](const testbed::Frame&) {
      ModuleStatusRecord rec{};
      rec.number = 1;
      rec.role = EM_ROLE_ACTIVE;
      rec.redundant = present ? 1 : EM_NOT_REDUNDANT;
      const auto* p = reinterpret_cast<const uint8_t*>(&rec);
      return testbed::Reply::with(0, {p, p + sizeof rec});
    });
  }
};

// Ending sessions on the partner does nothing and succeeds without one; with
// one, the call that cannot be made fails. This module's own service cannot
// be reached yet either.
TEST_F(Peer, SessionEndingCalls) {
  const char slots[2][47] = {"192.0.2.1", "0.0.0.0"};
  std::vector<std::function<int()>> partner_calls = {
      [] { return remote_kill_users(500, 3999); },
      [] { return remote_kill_user(1234); },
      [] { return remote_kill_lgroups(5000, 0); },
      [] { return remote_kill_lgroup(5001); },
      [&] { return remote_kill_ip_sessions(0, slots[0], 2); },
      [] { return remote_kill_ip_sessions(0, "0.0.0.0", 1); },
  };
  partner(false);
  for (size_t i = 0; i < partner_calls.size(); ++i) EXPECT_EQ(partner_calls[i](), 0) << i;
  EXPECT_EQ(remote_kill_ip_sessions(1, slots[0], 2), kPeerCallFailed);
  partner(true);
  for (size_t i = 0; i < partner_calls.size(); ++i)
    EXPECT_EQ(partner_calls[i](), kPeerCallFailed) << i;
  EXPECT_EQ(remote_kill_ip_sessions(0, nullptr, 1), -1);
  EXPECT_EQ(remote_kill_ip_sessions(1, nullptr, 1), -1);
  daemon.stop();  // no daemon: no partner either
  EXPECT_EQ(remote_kill_user(1234), 0);
}

// Every other partner call fails as a call that reaches nobody, leaving the
// caller's outputs as they were.
TEST_F(Peer, UnreachablePartnerLeavesOutputs) {
  Record record;
  std::memset(&record, 0x5A, sizeof record);
  const Record before = record;
  char text[64];
  std::memset(text, 'k', sizeof text);
  char* extended = reinterpret_cast<char*>(&record);
  uint32_t type = 77, level = 77;
  EmEventRegistration registration{};
  registration.fd = 42;
  std::vector<std::pair<const char*, std::function<int()>>> calls = {
      {"remote_get_username", [&] { return remote_get_username(text, sizeof text, &type, &level); }},
      {"remote_get_em_session_list",
       [&] { return remote_get_em_session_list(2, as<EmSessionList>(record)); }},
      {"remote_get_em_session_info",
       [&] { return remote_get_em_session_info(2, "key", as<EmSessionInfoRecord>(record)); }},
      {"remote_remove_em_session", [] { return remote_remove_em_session(2, "key"); }},
      {"elink_set_rack_name", [] { return elink_set_rack_name("http://192.0.2.9:9912", "R1"); }},
      {"remote_get_em_info", [&] { return remote_get_em_info(2, as<ModuleInfoRecord>(record)); }},
      {"remote_get_em_sysinfo",
       [&] { return remote_get_em_sysinfo(2, as<ModuleSysInfoRecord>(record)); }},
      {"remote_get_em_uptime",
       [&] { return remote_get_em_uptime(2, as<ModuleUptimeRecord>(record)); }},
      {"remote_set_em_uid", [] { return remote_set_em_uid(2, 1); }},
      {"remote_get_em_syslog", [&] { return remote_get_em_syslog(2, text, sizeof text); }},
      {"remote_get_extended_syslog", [&] { return remote_get_extended_syslog(2, &extended); }},
      {"remote_clear_em_syslog", [] { return remote_clear_em_syslog(2); }},
      {"remote_em_reboot", [] { return remote_em_reboot(2, 5); }},
      {"remote_save_config", [] { return remote_save_config(); }},
      {"remote_restore_factory_defaults", [] { return remote_restore_factory_defaults(0); }},
      {"remote_get_em_network_info",
       [&] { return remote_get_em_network_info(2, as<ModuleNetworkInfoRecord>(record)); }},
      {"remote_set_em_dns", [] { return remote_set_em_dns(2, "192.0.2.53", nullptr); }},
      {"remote_set_em_gateway", [] { return remote_set_em_gateway(2, "192.0.2.1"); }},
      {"remote_configure_em_ipv6_dyndns", [] { return remote_configure_em_ipv6_dyndns(2, 1); }},
      {"remote_configure_em_dhcp", [] { return remote_configure_em_dhcp(2, 0); }},
      {"remote_set_em_dns_ipv6", [] { return remote_set_em_dns_ipv6(2, nullptr, nullptr); }},
      {"remote_set_em_ipv6_address",
       [] { return remote_set_em_ipv6_address(2, "2001:db8::5", 64, 1); }},
      {"remote_set_em_ipv6_gateway", [] { return remote_set_em_ipv6_gateway(2, "2001:db8::1"); }},
      {"remote_configure_em_nicSettings_auto", [] { return remote_configure_em_nicSettings_auto(2); }},
      {"remote_configure_em_nicSettings_forced",
       [] { return remote_configure_em_nicSettings_forced(2, 100, 1); }},
      {"remote_set_em_overridedhcpdn", [] { return remote_set_em_overridedhcpdn(2, 1); }},
      {"remote_set_em_domain_name", [] { return remote_set_em_domain_name(2, "example.com"); }},
      {"remote_set_em_name", [] { return remote_set_em_name(2, "Krel-2"); }},
      {"remote_em_register", [&] { return remote_em_register(&registration); }},
      {"remote_update_firmware_ex",
       [] { return remote_update_firmware_ex("/ramdisk/fw.bin", 1, 1); }},
      {"remote_write_firmware_internal", [] { return remote_write_firmware_internal(2); }},
      {"remote_request_firmware_image", [] { return remote_request_firmware_image(2); }},
      {"remote_get_krel_media_device_array",
       [&] { return remote_get_krel_media_device_array(2, as<KrelMediaDeviceArrayRecord>(record)); }},
  };
  daemon.clear_frames();
  for (auto& [name, call] : calls) {
    EXPECT_EQ(call(), kPeerCallFailed) << name;
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << name;
    EXPECT_EQ(text[0], 'k') << name;
  }
  EXPECT_EQ(extended, reinterpret_cast<char*>(&record));
  EXPECT_EQ(type, 77u);
  EXPECT_EQ(level, 77u);
  EXPECT_EQ(registration.fd, 42);
  EXPECT_EQ(registration.event, nullptr);
  // A wait points the registration at its cleared record even so.
  EXPECT_EQ(remote_em_wait_for_event(&registration), kPeerCallFailed);
  ASSERT_NE(registration.event, nullptr);
  EXPECT_EQ(registration.event->length, 0);
  EXPECT_EQ(registration.event->code, 0);
  EXPECT_EQ(registration.fd, 42);
  // A failed clear of the partner's log raises no event here.
  for (const auto& f : daemon.frames()) EXPECT_FALSE(f.node == "/dev/enc_cmd" && f.code == 12);
}

TEST_F(Peer, StaticIpv6AddressesNameNoRefusedField) {
  int bad_field = 3;
  EXPECT_EQ(remote_set_em_network_static_ipv6_addresses(2, "2001:db8::5", nullptr, nullptr,
                                                        nullptr, nullptr, &bad_field),
            kPeerCallFailed);
  EXPECT_EQ(bad_field, 0);
  EXPECT_EQ(remote_set_em_network_static_ipv6_addresses(2, nullptr, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr),
            kPeerCallFailed);
}

// The static setting first reads this module's record of the partner, which
// tells the form of the call its firmware takes.
TEST_F(Peer, StaticConfigurationReadsModuleRecordFirst) {
  daemon.on("/dev/enc_req", 100, testbed::Reply::zeros(0, 336));
  EXPECT_EQ(remote_configure_em_static(2, "192.0.2.7", "255.255.255.0", nullptr, nullptr, nullptr),
            kPeerCallFailed);
  auto frames = daemon.frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().code, 100u);
  ASSERT_EQ(frames.back().payload.size(), 1u);
  EXPECT_EQ(frames.back().payload[0], 2);
  daemon.on("/dev/enc_req", 100, testbed::Reply::zeros(0xCCC36, 336));
  EXPECT_EQ(remote_configure_em_static(2, "192.0.2.7", "255.255.255.0", "", "", ""), -1);
  daemon.stop();
  EXPECT_EQ(remote_configure_em_static(2, "192.0.2.7", "255.255.255.0", "", "", ""), -1);
}

// Reads what the library prints on standard error while fn runs.
std::string stderr_of(const std::function<void()>& fn) {
  char path[] = "/tmp/zor-stderr-XXXXXX";
  int fd = mkstemp(path);
  fflush(stderr);
  int saved = dup(2);
  dup2(fd, 2);
  fn();
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string out;
  char buf[256];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, n);
  close(fd);
  unlink(path);
  return out;
}

// The local file is checked before any connection; the upload itself
// reaches nobody, and the partner's name stays as it was.
TEST_F(Peer, FileTransferChecksTheLocalFile) {
  char name[PEER_FILE_NAME_SIZE] = "unchanged";
  int rc = 0;
  std::string err = stderr_of([&] { rc = remote_file_transfer("/ramdisk/none.img", name, 0); });
  EXPECT_EQ(rc, ENOENT);
  EXPECT_EQ(err, "I could not find a valid file in /ramdisk/none.img.\n");

  root.write("/ramdisk/empty.img", "");
  err = stderr_of([&] { rc = remote_file_transfer("/ramdisk/empty.img", name, 7); });
  EXPECT_EQ(rc, -7);
  EXPECT_EQ(err, "Cannot handle zero file size for /ramdisk/empty.img.\n");

  root.write("/ramdisk/internal.img", "image bytes");
  err = stderr_of([&] { rc = remote_file_transfer("/ramdisk/internal.img", name, 7); });
  EXPECT_EQ(rc, kPeerCallFailed);
  EXPECT_EQ(err, "");
  EXPECT_STREQ(name, "unchanged");
}

// The topology read authorizes (any level, active module only); without a
// hosts file the topology is unreadable and the record left cleared.
TEST_F(Peer, RackTopologyAuthorizesThenFails) {
  RackTopology topology;
  std::memset(&topology, 0x5A, sizeof topology);
  EXPECT_EQ(testbed::as_user(777, 3, [&] {
              return get_rack_topology(&topology, 0) == kNoRackTopology ? 0 : 10;
            }),
            0);
  EXPECT_EQ(testbed::in_child([&] {
              if (get_rack_topology(&topology, 1) != kNoRackTopology) return 10;
              return topology.count == 0 ? 0 : 11;
            }),
            0);
  snaps.set_modules(1, EM_ROLE_STANDBY, true, EM_ROLE_ACTIVE);
  EXPECT_EQ(testbed::in_role(snaps, EM_ROLE_STANDBY,
                             [&] { return get_rack_topology(&topology, 0) == kStandby ? 0 : 10; }),
            0);
}

TEST(FreeXml, ReleasesTextAndCell) {
  EXPECT_EQ(freeXml(nullptr), 0);
  char** empty = static_cast<char**>(std::calloc(1, sizeof(char*)));
  EXPECT_EQ(freeXml(empty), 0);
  char** full = static_cast<char**>(std::calloc(1, sizeof(char*)));
  *full = strdup("<XVCL/>");
  EXPECT_EQ(freeXml(full), 0);  // the leak checker sees anything left
}

}  // namespace
