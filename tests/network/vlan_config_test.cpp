// VLAN configuration changes: the working copy byte for byte, the events,
// the audit lines, the save and revert copies, and the IP-configuration
// undo child found through /ramdisk/vlan_pid.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/network/network_fixture.hpp"
#include "zor_network.h"

namespace {

using network_test::has;
using network_test::NetworkTest;

uint16_t be16(const uint8_t (&b)[2]) { return static_cast<uint16_t>(b[0] << 8 | b[1]); }

// The working copy's text for entries (index, id, name) and port ids.
std::string vlan_text(bool enabled, std::vector<std::tuple<int, int, std::string>> entries,
                      std::vector<int> ports) {
  std::string t = "vlanVersion=0\nvlanEnable=" + std::string(enabled ? "1" : "0") + "\n";
  for (auto& [k, id, name] : entries) {
    t += "vlanId" + std::to_string(k) + "=" + std::to_string(id) + "\n";
    if (!name.empty()) t += "vlanName" + std::to_string(k) + "=" + name + "\n";
  }
  for (int p = 0; p < 27; ++p) t += "port" + std::to_string(p) + "=" + std::to_string(ports[p]) + "\n";
  return t;
}

std::vector<int> all(int id) { return std::vector<int>(27, id); }


struct VlanConfig : NetworkTest {
  void SetUp() override {
    NetworkTest::SetUp();
    root.stand_in("/sbin/vconfig");
    root.write("/ramdisk/vlanconf", vlan_text(false, {{0, 1, "Default"}}, all(1)));
    root.write("/etc/vlanconf", root.read("/ramdisk/vlanconf"));
  }
  std::string working() const { return root.read("/ramdisk/vlanconf"); }
  size_t vlan_events() { return events_of(EVENT_VLAN_INFO_CHANGED).size(); }
  // Interconnect bays answering request 65 with a QN-Enet product name.
  void qn_modules(std::vector<int> bays) {
    daemon.on("/dev/enc_req", 65, [bays](const testbed::Frame& f) {
      std::vector<uint8_t> record(2776, 0);
      int bay = f.payload.empty() ? 0 : f.payload[0];
      const char* name = std::find(bays.begin(), bays.end(), bay) != bays.end()
                             ? "Model 4-2 QN-Enet Module"
                             : "Model 4-2 Pass-Thru";
      std::memcpy(record.data() + 10, name, std::strlen(name));
      return testbed::Reply::with(0, record);
    });
  }
};

TEST_F(VlanConfig, EntriesAddedRenamedAndRemoved) {
  EXPECT_EQ(vln_id_add(4095, "Lab"), 0xCCD4B);
  EXPECT_EQ(vln_id_add(0, nullptr), 0xCCD4B);
  EXPECT_EQ(vln_id_add(10, "Lab;x"), 0xCCC18);
  EXPECT_EQ(vln_id_add(10, "Lab Ten"), 0);
  EXPECT_EQ(vln_id_add(20, nullptr), 0);
  EXPECT_EQ(working(), vlan_text(false, {{0, 1, "Default"}, {1, 10, "Lab Ten"}, {2, 20, ""}}, all(1)));
  auto lines = logged();
  EXPECT_TRUE(has(lines, "Adding VLAN 'Lab Ten' ID 10."));
  EXPECT_TRUE(has(lines, "Adding unnamed VLAN ID 20."));
  EXPECT_EQ(vln_id_add(10, "Other"), 0xCCD4A);
  EXPECT_EQ(vln_id_add(11, "Lab Ten"), 0xCCD4D);
  for (int id = 30; id < 52; ++id) {
    ASSERT_EQ(vln_id_add(id, nullptr), 0) << id;
    logged();  // a test namespace queues only a few log lines
  }
  EXPECT_EQ(vln_id_add(60, nullptr), 0xCCD49);  // the 26th
  ASSERT_EQ(vlan_events(), 24u);

  // Own name: nothing changes, no event.
  EXPECT_EQ(vln_id_edit(10, "Lab Ten"), 0);
  EXPECT_EQ(vlan_events(), 24u);
  EXPECT_EQ(vln_id_edit(20, "Lab Ten"), 0xCCD4D);
  EXPECT_EQ(vln_id_edit(99, "Lab"), 0xCCD47);
  EXPECT_EQ(vln_id_edit(10, "Lab 10"), 0);
  EXPECT_EQ(vln_id_edit(10, nullptr), 0);
  EXPECT_EQ(vln_id_edit(10, nullptr), 0);
  lines = logged();
  EXPECT_TRUE(has(lines, "Changing VLAN ID 10 name to 'Lab 10'."));
  EXPECT_TRUE(has(lines, "Deleting VLAN ID 10 name."));
  EXPECT_EQ(vlan_events(), 26u);

  // Removing VLAN 10 moves its ports to the default VLAN.
  VlanInfo info;
  vln_info_get(&info);
  for (int p : {3, 17}) info.portVlan[p][1] = 10;
  ASSERT_EQ(vln_info_set(&info), 0);
  EXPECT_EQ(vln_id_del(1), 0xCCD48);
  EXPECT_EQ(vln_id_del(77), 0xCCD47);
  EXPECT_EQ(vln_id_del(10), 0);
  vln_info_get(&info);
  EXPECT_EQ(be16(info.portVlan[3]), 1);
  EXPECT_EQ(be16(info.portVlan[17]), 1);
  EXPECT_EQ(vln_id_lookup(10, &info), -1);
  EXPECT_TRUE(has(logged(), "Removing unnamed VLAN ID 10."));
  auto runs = root.calls("vconfig");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(runs[1].argv.begin() + 1, runs[1].argv.end()),
            (std::vector<std::string>{"rem", "eth1.10"}));
  EXPECT_EQ(testbed::as_user(enclosure_test::kUser, 2,
                             [] { return vln_id_add(5, nullptr) == 0xCCC08 ? 0 : 1; }),
            0);
}

TEST_F(VlanConfig, DefaultVlanAndModulePorts) {
  // On board 3 port 15 follows the module ports.
  root.write("/etc/gpio_states", "KRELBOARDTYPE=3\n");
  ASSERT_EQ(vln_id_add(7, "Lab"), 0);
  EXPECT_EQ(vln_default_id_set(1), 0);  // already the default
  EXPECT_EQ(vln_default_id_set(7), 0);  // entry 1 held 7: cleared
  EXPECT_EQ(working(), vlan_text(false, {{0, 7, "Default"}}, all(7)));
  EXPECT_TRUE(has(logged(), "Default VLAN ID for enclosure changed to 7"));

  ASSERT_EQ(vln_id_add(9, nullptr), 0);
  EXPECT_EQ(vln_krel_set(8), 0xCCD47);
  EXPECT_EQ(vln_krel_set(9), 0);
  std::vector<int> ports = all(7);
  ports[15] = ports[24] = ports[25] = ports[26] = 9;
  EXPECT_EQ(working(), vlan_text(false, {{0, 7, "Default"}, {1, 9, ""}}, ports));
  size_t events = vlan_events();
  EXPECT_EQ(vln_krel_set(9), 0);
  EXPECT_EQ(vlan_events(), events);

  // The front display's form adds the VLAN and switches VLAN on.
  EXPECT_EQ(vln_lcd_krel_set(12), 0);
  ports[15] = ports[24] = ports[25] = ports[26] = 12;
  EXPECT_EQ(working(), vlan_text(true, {{0, 7, "Default"}, {1, 9, ""}, {2, 12, ""}}, ports));
  EXPECT_EQ(vln_lcd_krel_set(0), 0);
  EXPECT_EQ(working(), vlan_text(false, {{0, 7, "Default"}, {1, 9, ""}, {2, 12, ""}}, ports));
  EXPECT_EQ(vln_lcd_krel_set(5000), 0xCCD4B);
}

TEST_F(VlanConfig, WholeConfigurationAndTheQnRule) {
  qn_modules({2, 5});
  VlanInfo info;
  vln_info_get(&info);
  info.enabled = 1;
  {
    auto put = [&](int k, int id, const char* name) {
      info.entries[k].id[0] = static_cast<uint8_t>(id >> 8);
      info.entries[k].id[1] = static_cast<uint8_t>(id);
      std::strncpy(info.entries[k].name, name, 31);
    };
    put(1, 30, "Servers");
    put(2, 1, "");     // repeats the default: cleared
    put(3, 40, "");
    info.portVlan[16 + 1][1] = 30;  // interconnect bay 2
    info.portVlan[16 + 4][1] = 40;  // interconnect bay 5
    info.portVlan[0][1] = 99;       // not in the list: default
    info.portVlan[24][1] = 30;      // the module port: its mates follow
  }
  EXPECT_EQ(vln_info_set(&info), 0xCCD68);
  EXPECT_TRUE(has(logged(), "Warning: Not all QN-Enet modules are on the same VLAN ID"));
  std::vector<int> ports = all(1);
  ports[17] = 30;
  ports[20] = 40;
  ports[24] = ports[25] = ports[26] = 30;
  EXPECT_EQ(working(), vlan_text(true, {{0, 1, "Default"}, {1, 30, "Servers"}, {3, 40, ""}}, ports));
  VlanInfo now;
  vln_info_get(&now);
  EXPECT_EQ(vln_qn_id(&now), 30);  // the first QN-Enet bay's VLAN
  now.enabled = 0;
  EXPECT_EQ(vln_qn_id(&now), 0);

  VlanInfo bad = info;
  bad.entries[3].id[1] = 30;
  EXPECT_EQ(vln_info_set(&bad), 0xCCD4A);
  bad = info;
  std::strcpy(bad.entries[3].name, "Servers");
  EXPECT_EQ(vln_info_set(&bad), 0xCCD4D);
  bad = info;
  bad.entries[0].id[1] = 0;
  EXPECT_EQ(vln_info_set(&bad), 0xCCD48);
  bad = info;
  bad.entries[3].id[0] = 0x10;  // 4136
  EXPECT_EQ(vln_info_set(&bad), 0xCCD4B);
}

TEST_F(VlanConfig, SaveAndRevert) {
  ASSERT_EQ(vln_id_add(7, "Lab"), 0);
  std::string edited = working();
  EXPECT_NE(root.read("/etc/vlanconf"), edited);
  // save_config copies the working copy to the saved file and commits; on a
  // module without partner nothing else is asked.
  EXPECT_EQ(save_config(), 0);
  EXPECT_EQ(root.read("/etc/vlanconf"), edited);
  auto puts = root.calls("config");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].argv.at(1), "-put");
  EXPECT_EQ(root.pauses(), (std::vector<long long>{1000}));
  ASSERT_EQ(vln_id_del(7), 0);
  // The revert timer is announced; the library does not revert itself.
  EXPECT_EQ(vln_revert_set(30), 0);
  auto revert = events_of(8209);
  ASSERT_EQ(revert.size(), 1u);
  int32_t seconds = 0;
  std::memcpy(&seconds, revert[0].payload.data(), 4);
  EXPECT_EQ(seconds, 30);
  EXPECT_TRUE(has(logged(), "VLAN will be reverted to saved config data in 30 secs"));
  EXPECT_NE(working(), edited);
  EXPECT_EQ(vln_factory_set(), 0);
  EXPECT_EQ(root.read("/etc/vlanconf"), vlan_text(false, {{0, 1, "Default"}}, all(1)));
  EXPECT_TRUE(has(logged(), "VLAN setting has been restored to factory defaults"));
  EXPECT_EQ(testbed::as_user(enclosure_test::kUser, 2, [] {
              return save_config() == 0xCCC08 ? 0 : 1;
            }),
            0);
}

// A change that cannot be written is reported, and nothing that follows it
// (an event, the factory reset's save) happens.
TEST_F(VlanConfig, AWriteThatFailsIsReported) {
  root.write("/ramdisk/vlanconf", vlan_text(false, {{0, 1, "Default"}, {1, 7, "Lab"}}, all(1)));
  const std::string before = working();
  root.mkdir("/ramdisk/.vlanconf.new");  // the store's temporary name, unusable
  VlanInfo info;
  ASSERT_EQ(vln_info_get(&info), 0);
  const std::string saved = root.read("/etc/vlanconf");
  EXPECT_EQ(vln_id_add(10, "Lab Ten"), 0xCCC5A);
  EXPECT_EQ(vln_info_set(&info), 0);  // the same record: nothing to write
  info.enabled = 1;
  EXPECT_EQ(vln_info_set(&info), 0xCCC5A);
  EXPECT_EQ(vln_factory_set(), 0xCCC5A);
  EXPECT_EQ(working(), before);
  EXPECT_EQ(root.read("/etc/vlanconf"), saved);
  EXPECT_EQ(vlan_events(), 0u);
  EXPECT_FALSE(has(logged(), "VLAN setting has been restored to factory defaults"));
  ASSERT_EQ(rmdir(root.path("/ramdisk/.vlanconf.new").c_str()), 0);
  EXPECT_EQ(vln_id_add(10, "Lab Ten"), 0);

  // Neither is a save that cannot be written: no commit, no event.
  root.mkdir("/etc/.vlanconf.new");
  const size_t events = vlan_events();
  EXPECT_EQ(save_config(), 0xCCC5A);
  EXPECT_EQ(root.read("/etc/vlanconf"), saved);
  EXPECT_TRUE(root.calls("config").empty());
  EXPECT_EQ(vlan_events(), events);
  ASSERT_EQ(rmdir(root.path("/etc/.vlanconf.new").c_str()), 0);
  EXPECT_EQ(save_config(), 0);
  EXPECT_EQ(root.read("/etc/vlanconf"), working());
}

// The start time /proc gives a process, as the pid file records it after the pid.
unsigned long long start_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 0; i < 19; ++i) fields >> field;
  unsigned long long start = 0;
  fields >> start;
  return start;
}

// The undo child is found only through root's pid file, and only while the
// pid is the process started then: a stale, reused or planted pid is never
// signalled.
TEST_F(VlanConfig, PendingUndoChild) {
  support::require_own_namespaces();
  pid_t leader = fork();
  if (leader == 0) {
    setsid();
    pause();
    _exit(0);
  }
  pid_t follower = fork();
  if (follower == 0) {
    pause();
    _exit(0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  VlanIpConfig config{};
  config.bay = 1;
  config.vlanId = 5;
  std::strcpy(config.ipAddress, "192.0.2.44");
  std::strcpy(config.netMask, "255.255.255.0");

  // A pid without its start time, or with another one (the pid taken over
  // by a later process): left alone.
  root.write("/ramdisk/vlan_pid", std::to_string(follower) + "\n");
  EXPECT_EQ(vln_ipconfig_save(), 0);
  EXPECT_EQ(kill(follower, 0), 0);
  EXPECT_EQ(root.read("/ramdisk/vlan_pid"), "0\n");
  root.write("/ramdisk/vlan_pid",
             std::to_string(leader) + "\n" + std::to_string(start_of(leader) + 1) + "\n");
  EXPECT_EQ(vln_ipconfig_save(), 0);
  EXPECT_EQ(kill(leader, 0), 0);

  root.write("/ramdisk/vlan_pid",
             std::to_string(leader) + "\n" + std::to_string(start_of(leader)) + "\n");
  EXPECT_EQ(vln_ipconfig_set(&config), 0xCCD4E);
  EXPECT_EQ(vln_ipconfig_save(), 0);
  int status = 0;
  EXPECT_EQ(waitpid(leader, &status, 0), leader);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_TRUE(has(logged(), "Saving VLAN IPCONFIG changes"));
  EXPECT_EQ(root.read("/etc/vlanconf"), working());  // saved

  // A link planted as the pid file is neither followed nor written through.
  unlink(root.path("/ramdisk/vlan_pid").c_str());
  root.write("/tmp/target", "keep\n");
  ASSERT_EQ(symlink(root.path("/tmp/target").c_str(), root.path("/ramdisk/vlan_pid").c_str()), 0);
  EXPECT_EQ(vln_ipconfig_save(), 0);
  EXPECT_EQ(root.read("/tmp/target"), "keep\n");
  kill(follower, SIGKILL);
  waitpid(follower, nullptr, 0);
}

TEST_F(VlanConfig, IpConfigUndoneByTheDetachedChild) {
  make_link("eth1", "02:00:00:00:00:01", "192.0.2.30/24");
  VlanIpConfig config{};
  config.bay = 1;
  config.vlanId = 5;
  std::strcpy(config.ipAddress, "192.0.2.44");
  std::strcpy(config.netMask, "255.255.255.0");
  std::strcpy(config.gateway, "192.0.2.1");
  config.vlanId = 4095;
  EXPECT_EQ(vln_ipconfig_set(&config), 0xCCD4B);
  config.vlanId = 5;
  EXPECT_EQ(vln_ipconfig_set(&config), 0);
  struct stat st;
  ASSERT_EQ(lstat(root.path("/ramdisk/vlan_pid").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  // On the instant clock the 300 seconds pass at once: the old addressing
  // and the saved VLAN file come back.
  std::vector<std::string> lines;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!has(lines, "VLAN setting has been reverted back to saved FLASH config data") &&
         std::chrono::steady_clock::now() < until) {
    auto more = logged();
    lines.insert(lines.end(), more.begin(), more.end());
  }
  EXPECT_EQ(root.read("/ramdisk/vlan_pid"), "0\n");
  EXPECT_TRUE(has(lines, "VLAN IPCONFIG set to STATIC IP mode and VLAN ID 5 for Krel #1"));
  EXPECT_TRUE(has(lines, "Undoing VLAN IPCONFIG changes. IP mode is set to STATIC for Krel #1"));
  EXPECT_TRUE(has(lines, "VLAN setting has been reverted back to saved FLASH config data"));
  EXPECT_NE(netconf_text().find("\nipAddress=192.0.2.20\n"), std::string::npos);
  EXPECT_EQ(working(), root.read("/etc/vlanconf"));
  auto pauses = root.pauses();
  EXPECT_NE(std::find(pauses.begin(), pauses.end(), 300000), pauses.end());
}

}  // namespace
