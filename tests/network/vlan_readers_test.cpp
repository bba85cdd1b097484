#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "testbed/root.hpp"
#include "tests/support/other_user.hpp"
#include "zor_network.h"

namespace {

uint16_t be16(const uint8_t (&b)[2]) { return static_cast<uint16_t>(b[0] << 8 | b[1]); }

std::string factory_text() {
  std::string t = "vlanVersion=0\nvlanEnable=0\nvlanId0=1\nvlanName0=Default\n";
  for (int p = 0; p < 27; ++p) t += "port" + std::to_string(p) + "=1\n";
  return t;
}

// A configuration with VLAN on, VLAN 7 "Lab" as entry 1, and the given ports
// (index, id) moved out of VLAN 1.
std::string config(bool enabled, std::initializer_list<std::pair<int, int>> moved) {
  std::string t = "vlanVersion=0\nvlanEnable=" + std::string(enabled ? "1" : "0") +
                  "\nvlanId0=1\nvlanName0=Default\nvlanId1=7\nvlanName1=Lab\n";
  for (int p = 0; p < 27; ++p) {
    int id = 1;
    for (auto [port, vlan] : moved)
      if (port == p) id = vlan;
    t += "port" + std::to_string(p) + "=" + std::to_string(id) + "\n";
  }
  return t;
}

void expect_factory(const VlanInfo& info) {
  EXPECT_EQ(info.enabled, 0);
  EXPECT_EQ(be16(info.entries[0].id), 1);
  EXPECT_STREQ(info.entries[0].name, "Default");
  for (int k = 1; k < VLAN_ENTRY_COUNT; ++k) EXPECT_EQ(be16(info.entries[k].id), 0);
  for (const auto& port : info.portVlan) EXPECT_EQ(be16(port), 1);
}

TEST(VlanInfo, FactoryConfigurationWhenNoFileHoldsOne) {
  testbed::Root root;
  VlanInfo info;
  std::memset(&info, 0x5A, sizeof info);
  EXPECT_EQ(vln_info_get(&info), 0);
  expect_factory(info);
  EXPECT_EQ(info.changed, 1);  // nothing saved yet
  EXPECT_EQ(root.read("/ramdisk/vlanconf"), factory_text());

  // A working copy too small to hold a configuration is made afresh as well,
  // and so is one when the saved file is as small.
  root.write("/ramdisk/vlanconf", "vlanEnable=1\n");
  root.write("/etc/vlanconf", "vlanEnable=1\n");
  EXPECT_EQ(vln_info_get(&info), 0);
  expect_factory(info);
  EXPECT_EQ(root.read("/ramdisk/vlanconf"), factory_text());
  EXPECT_EQ(vln_info_get(nullptr), -1);
}

TEST(VlanInfo, WorkingCopyTakenFromTheSavedFile) {
  testbed::Root root;
  std::string saved = config(true, {{2, 7}, {24, 7}});
  root.write("/etc/vlanconf", saved, 0640);
  VlanInfo info;
  EXPECT_EQ(vln_info_get(&info), 0);
  EXPECT_EQ(root.read("/ramdisk/vlanconf"), saved);
  struct stat st;
  ASSERT_EQ(stat(root.path("/ramdisk/vlanconf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(info.changed, 0);
  EXPECT_EQ(info.enabled, 1);
  EXPECT_EQ(be16(info.entries[1].id), 7);
  EXPECT_STREQ(info.entries[1].name, "Lab");
  EXPECT_EQ(be16(info.portVlan[2]), 7);
  EXPECT_EQ(be16(info.portVlan[3]), 1);

  // A change in the working copy shows as changed; the saved file stays.
  root.write("/ramdisk/vlanconf", config(true, {{2, 7}, {24, 7}, {5, 7}}));
  EXPECT_EQ(vln_info_get(&info), 0);
  EXPECT_EQ(info.changed, 1);
  EXPECT_EQ(be16(info.portVlan[5]), 7);
  EXPECT_EQ(root.read("/etc/vlanconf"), saved);
}

TEST(VlanInfo, StoredValuesOutOfRange) {
  testbed::Root root;
  std::string text = config(true, {{3, 4095}, {4, 0}});
  text += "vlanId0=0\nvlanId5=5000\nvlanId6=-3\nvlanId25=9\nport27=5\n";
  text += "vlanName2=" + std::string(40, 'n') + "\n";
  root.write("/ramdisk/vlanconf", text);
  VlanInfo info;
  EXPECT_EQ(vln_info_get(&info), 0);
  EXPECT_EQ(be16(info.entries[0].id), 1);  // n + 1
  EXPECT_EQ(be16(info.entries[5].id), 6);
  EXPECT_EQ(be16(info.entries[6].id), 7);
  EXPECT_EQ(be16(info.portVlan[3]), 1);
  EXPECT_EQ(be16(info.portVlan[4]), 0);
  EXPECT_EQ(std::string(info.entries[2].name), std::string(31, 'n'));
  for (int k = 7; k < VLAN_ENTRY_COUNT; ++k) EXPECT_EQ(be16(info.entries[k].id), 0);
}

TEST(VlanInfo, UnreadableWorkingCopyGivesTheFactoryRecord) {
  testbed::Root root;
  root.mkdir("/ramdisk/vlanconf/sub");  // large enough, but not a file
  VlanInfo info;
  std::memset(&info, 0x5A, sizeof info);
  EXPECT_EQ(vln_info_get(&info), -1);
  expect_factory(info);
}

// Another user (uid 500) puts a working copy of its own, or a link to one,
// into the shared /ramdisk: it is neither read nor does it pass its owner on.
TEST(VlanInfo, WorkingCopyOfAnotherUserIsMadeAfresh) {
  testbed::Root root;
  const std::string working = root.path("/ramdisk/vlanconf");
  const std::string theirs = root.path("/tmp/theirs");
  ASSERT_EQ(chmod(root.path("/tmp").c_str(), 01777), 0);
  const std::string planted = config(true, {{24, 7}, {3, 7}});
  struct Case {
    const char* name;
    bool link;
  } cases[] = {{"their file", false}, {"a link to their file", true}};
  tests::in_each_sharing(root, "/ramdisk", cases, [&](const Case& c) {
    unlink(working.c_str());
    unlink(theirs.c_str());
    auto plant = [&] {
      const std::string& at = c.link ? theirs : working;
      FILE* f = std::fopen(at.c_str(), "w");
      if (f == nullptr) return 1;
      std::fputs(planted.c_str(), f);
      std::fclose(f);
      if (chmod(at.c_str(), 0666) != 0) return 2;
      return c.link && symlink(theirs.c_str(), working.c_str()) != 0 ? 3 : 0;
    };
    ASSERT_EQ(tests::as_other_user(plant), 0);
    VlanInfo info;
    EXPECT_EQ(vln_info_get(&info), 0);
    expect_factory(info);
    struct stat st;
    ASSERT_EQ(lstat(working.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(root.read("/ramdisk/vlanconf"), factory_text());
    if (c.link) {
      EXPECT_EQ(root.read("/tmp/theirs"), planted);
    }
  });
}

TEST(VlanInfo, ModuleInterfaceAndBayAccess) {
  testbed::Root root;
  // Boards of type 2 and up have the module port at 26; the type is read
  // once per process, so this runs before the parent reads it.
  root.write("/etc/gpio_states", "KRELBOARDTYPE=2\n");
  root.write("/ramdisk/vlanconf", config(true, {{26, 7}}));
  EXPECT_EQ(
      testbed::in_child([] { return vln_krel_port_get() == 26 && vln_krel_if() == 7 ? 0 : 1; }), 0);
  root.write("/etc/gpio_states", "KRELBOARDTYPE=1\n");
  struct Case {
    std::string text;
    int krel_if;
    int bay3;   // port 2
    int bay17;  // port 16
  } cases[] = {
      {config(false, {{24, 7}, {2, 7}}), 0, 0, 0},
      {config(true, {}), 0, 0, 0},
      {config(true, {{24, 7}, {2, 7}}), 7, 0, 0xCCD53},
      {config(true, {{2, 7}}), 0, 0xCCD53, 0},
      {config(true, {{26, 7}}), 0, 0, 0},  // port 26 is not this board's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 26));
    root.write("/ramdisk/vlanconf", c.text);
    EXPECT_EQ(vln_krel_port_get(), 24);
    EXPECT_EQ(vln_krel_if(), c.krel_if);
    EXPECT_EQ(vln_bay_access(3), c.bay3);
    EXPECT_EQ(vln_bay_access(17), c.bay17);
    EXPECT_EQ(vln_bay_access(0), 0);
    EXPECT_EQ(vln_bay_access(25), 0);
  }
}

TEST(VlanInfo, PortListSortedByVlanThenPort) {
  testbed::Root root;
  root.write("/ramdisk/vlanconf", config(true, {{20, 7}, {0, 7}, {26, 3}}));
  VlanPortPair pairs[VLAN_PORT_COUNT];
  uint16_t def = 0;
  EXPECT_EQ(vln_port_info_get(pairs, &def), 0);
  EXPECT_EQ(def, 1);
  // VLAN 1: ports 2..20 and 22..26; then VLAN 3: port 27; then VLAN 7: 1, 21.
  EXPECT_EQ(pairs[0].port, 2u);
  EXPECT_EQ(pairs[0].vlan, 1u);
  EXPECT_EQ(pairs[24].port, 27u);
  EXPECT_EQ(pairs[24].vlan, 3u);
  EXPECT_EQ(pairs[25].port, 1u);
  EXPECT_EQ(pairs[25].vlan, 7u);
  EXPECT_EQ(pairs[26].port, 21u);
  for (int i = 1; i < 24; ++i) EXPECT_LT(pairs[i - 1].port, pairs[i].port);

  root.write("/ramdisk/vlanconf", config(false, {{20, 7}}));
  EXPECT_EQ(vln_port_info_get(pairs, nullptr), 0);
  for (int i = 0; i < VLAN_PORT_COUNT; ++i) {
    EXPECT_EQ(pairs[i].port, static_cast<uint32_t>(i + 1));
    EXPECT_EQ(pairs[i].vlan, 0u);
  }
  EXPECT_EQ(vln_port_info_get(pairs, &def), 0);
  EXPECT_EQ(def, 0);
  EXPECT_EQ(vln_port_info_get(nullptr, &def), -1);
}

TEST(VlanInfo, LookupsAndFileHelpers) {
  testbed::Root root;
  root.write("/ramdisk/vlanconf", config(true, {}));
  VlanInfo info;
  ASSERT_EQ(vln_info_get(&info), 0);
  EXPECT_EQ(vln_name_lookup("Lab", &info), info.entries[1].name);
  EXPECT_EQ(vln_name_lookup("Default", &info), info.entries[0].name);
  EXPECT_EQ(vln_name_lookup("La", &info), nullptr);
  EXPECT_EQ(vln_name_lookup(nullptr, &info), nullptr);
  std::strcpy(info.entries[2].name, std::string(31, 'x').c_str());
  EXPECT_EQ(vln_name_lookup((std::string(31, 'x') + "yz").c_str(), &info), info.entries[2].name);
  EXPECT_EQ(vln_id_lookup(7, &info), 1);
  EXPECT_EQ(vln_id_lookup(1, &info), 0);
  EXPECT_EQ(vln_id_lookup(9, &info), -1);
  EXPECT_EQ(vln_id_lookup(0, &info), -1);
  EXPECT_EQ(vln_id_lookup(7, nullptr), -1);

  root.write("/ramdisk/a", "same text");
  root.write("/ramdisk/b", "same text");
  root.write("/ramdisk/c", "sane text");
  EXPECT_EQ(compare_file("/ramdisk/a", "/ramdisk/b"), 0);
  EXPECT_EQ(compare_file("/ramdisk/a", "/ramdisk/c"), 1);
  EXPECT_EQ(compare_file("/ramdisk/a", "/ramdisk/missing"), 1);
  EXPECT_EQ(compare_file("/ramdisk/a", "/etc/vlanconf"), 1);

  EXPECT_EQ(get_tag_num("vlanId", "vlanId12"), 12);
  EXPECT_EQ(get_tag_num("port", "xport3=1"), 3);
  EXPECT_EQ(get_tag_num("port", "vlanId1"), -1);
  EXPECT_EQ(get_tag_num(nullptr, "x"), -1);
}

}  // namespace
