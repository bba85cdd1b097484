// A scratch module for the enclosure firmware-management tests: the network
// fixture's daemon, snapshots, system log and instant clock, a supported
// board, the settings file, and stand-ins for the flash commit and the
// image tools.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/network/network_fixture.hpp"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace fwmgmt_test {

using network_test::be32_at;
using network_test::byte_at;
using network_test::has;
using network_test::text_at;
using network_test::with;

constexpr int kSettingsChanged = 4672;
constexpr int kIsoStatus = 4678;
constexpr int kRunning = 0xCCD93;
constexpr int kMountFailed = 0xCCD94;

inline const char* const kConf =
    "fwManagementEnabled=0\n"
    "isoUrl=\n"
    "updatePolicy=0\n"
    "powerPolicy=0\n"
    "fwManualMode=0\n"
    "manualPolicyFrontBays0=0x0\n"
    "manualPolicyFrontBays1=0x0\n"
    "manualPolicyIoBays=0x0\n"
    "manualPolicyMisc=0x0\n"
    "updateDate=0\n"
    "serverBaysInProgress0=0x0\n"
    "serverBaysInProgress1=0x0\n"
    "dvdStatus=0\n"
    "forceDowngrade=0\n"
    "efmLocked=0\n"
    "maxBladeBoot=4\n"
    "efm_debug=0\n";

struct FirmwareMgmtTest : network_test::NetworkTest {
  void SetUp() override {
    NetworkTest::SetUp();
    for (const char* p : {"/usr/sbin/mount-firmware-mgmt", "/usr/sbin/umount-firmware-mgmt",
                          "/bin/dd", "/bin/tar"})
      root.stand_in(p);
    root.write("/etc/firmwaremgmt.conf", kConf);
    root.write("/etc/gpio_states", "KRELBOARDTYPE=2\n");
    root.write("/proc/uptime", "4242.17 100.00\n");
  }
  // Event registrations (requests 8 and 9) are the listening code's own
  // frames; every other frame is checked against the code table.
  void TearDown() override {
    sync();
    for (const auto& f : daemon.frames()) {
      if (f.node == "/dev/enc_req" && (f.code == 8 || f.code == 9)) continue;
      if (f.code == enclosure_test::kSentinel || f.code == 99 ||
          (f.node == "/dev/enc_cmd" && f.code == 12))
        continue;
      std::string wrong = testbed::check_daemon_frame(f);
      EXPECT_TRUE(wrong.empty()) << wrong;
    }
    daemon.clear_frames();
  }
  void conf(const std::string& key, const std::string& value) {
    root.write("/etc/firmwaremgmt.conf", with(root.read("/etc/firmwaremgmt.conf"), key, value));
  }
  std::string conf_text() const { return root.read("/etc/firmwaremgmt.conf"); }
  FirmwareMgmtSettings record() {
    FirmwareMgmtSettings s;
    EXPECT_EQ(firmware_mgmt_get_settings_noauth(&s), 0);
    return s;
  }
  // Message parts of the module log's lines (after the time prefix).
  std::vector<std::string> module_log() const {
    std::vector<std::string> out;
    if (!root.exists("/ramdisk/fw_mgmt/fw_mgmt.log")) return out;
    std::string text = root.read("/ramdisk/fw_mgmt/fw_mgmt.log");
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      out.push_back(line.size() > 16 ? line.substr(16) : line);
      at = end + 1;
    }
    return out;
  }
  // A blade status record (request 256) with the maintenance bit set or not
  // and the power status word.
  static std::vector<uint8_t> blade_status(bool updating, uint32_t power = 0) {
    std::vector<uint8_t> rec(64, 0);
    rec[4] = 1;
    rec[5] = BLADE_PRESENCE_PRESENT;
    std::memcpy(rec.data() + 16, &power, 4);
    uint64_t state = updating ? uint64_t{1} << 35 : 0;
    std::memcpy(rec.data() + 24, &state, 8);
    return rec;
  }
  void updating(int bay, bool on = true) {
    answer("/dev/bay_req_" + std::to_string(bay), 256, blade_status(on));
  }
  // An event record as the daemon writes it to a listener's FIFO.
  static std::vector<uint8_t> event_record(int32_t code, int32_t location,
                                           const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> record(EM_EVENT_HEADER_SIZE + payload.size(), 0);
    int32_t length = static_cast<int32_t>(record.size());
    std::memcpy(record.data(), &length, 4);
    std::memcpy(record.data() + 4, &code, 4);
    std::memcpy(record.data() + 8, &location, 4);
    std::copy(payload.begin(), payload.end(), record.begin() + EM_EVENT_HEADER_SIZE);
    return record;
  }
  std::vector<enclosure_test::Event> changes() { return events_of(kSettingsChanged); }
};

}  // namespace fwmgmt_test
