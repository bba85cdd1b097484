// Bay access lists: /etc/bayconf byte for byte after each grant change, the
// events, who may hand out what (with real credentials), and what a caller
// may read.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_access.h"

namespace {

using namespace enclosure_test;

constexpr int kNoUser = 0xCCC05, kNoGroup = 0xCCC79, kCannotRevoke = 0xCCD3C;

const char* const kAccounts =
    "root:x:0:0:root:/root:/bin/sh\n"
    "Administrator:x:1:0:A,,:/:/usr/bin/cli\n"
    "admin:x:500:0:A,,:/:/usr/bin/cli\n"
    "oper:x:501:1:A,,:/:/usr/bin/cli\n"
    "user:x:502:2:A,,:/:/usr/bin/cli\n"
    "boss:x:503:0:A,,:/:/usr/bin/cli\n";

UserBayAccess bays(std::initializer_list<int> numbers, uint8_t trays = 0, uint8_t module = 0) {
  UserBayAccess g{};
  for (int b : numbers) bitaddset(&g.bays, b - 1);
  g.interconnects = trays;
  g.module = module;
  return g;
}

struct BayAccess : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    root.write("/etc/passwd", kAccounts);
    root.write("/etc/ldapgroup", "Lab Admins:x:5001:0:lab:/:/usr/bin/cli\n"
                                 "viewers:x:5002:2::/:/usr/bin/cli\n");
    chmod(root.path("/etc").c_str(), 0777);
  }
  void conf(const std::string& text) { root.write("/etc/bayconf", text, 0666); }
  std::string conf() const { return root.read("/etc/bayconf"); }
  static int as(uid_t uid, gid_t gid, const std::function<int()>& fn) {
    return testbed::as_user(uid, gid, [&] {
      int rc = fn();
      return rc != 0 && (rc & 0xFF) == 0 ? 255 : rc;
    });
  }
};

TEST_F(BayAccess, MergeAndClearOfBothNumbers) {
  conf("1=0 0\n500=3 0\n");
  ASSERT_EQ(add_user_bay_access(bays({1, 17}), "admin"), 0);
  EXPECT_EQ(conf(), "1=0 0\n500=3 1\n");
  ASSERT_EQ(remove_user_bay_access(bays({2}), "admin"), 0);
  EXPECT_EQ(conf(), "1=0 0\n500=1 1\n");
  auto ev = events();
  ASSERT_EQ(ev.size(), 2u);
  UserInfo admin{};
  std::strcpy(admin.name, "admin");
  admin.enabled = 1;
  EXPECT_EQ(ev[0].code, EVENT_USER_PERMISSION);
  EXPECT_EQ(ev[0].payload, bytes_of(admin));

  // An account without a line gets one from either change.
  ASSERT_EQ(add_user_bay_access(bays({4}, 0x81), "oper"), 0);
  ASSERT_EQ(remove_user_bay_access(bays({4}), "user"), 0);
  EXPECT_EQ(conf(), "1=0 0\n500=1 1\n501=" + std::to_string(8 | 0x81 << 16) + " 0\n502=0 0\n");
}

// The older single number grants both sides of each bay; writers always
// write two numbers.
TEST_F(BayAccess, OlderSingleNumberForm) {
  conf("500=5\n");
  UserBayAccess got;
  ASSERT_EQ(get_user_bay_access(&got, "admin"), 0);
  EXPECT_EQ(bytes_of(got), bytes_of(bays({1, 3, 17, 19, 33, 35})));
  ASSERT_EQ(add_user_bay_access(bays({2}), "admin"), 0);
  EXPECT_EQ(conf(), "500=7 " + std::to_string(1u | 4u | 1u << 16 | 1u << 18) + "\n");

  // The module flag is bit 24 alone, as the authorization gate reads it.
  conf("500=" + std::to_string(1u << 25 | 1u) + " 0\n");
  ASSERT_EQ(get_user_bay_access(&got, "admin"), 0);
  EXPECT_EQ(got.module, 0);
  conf("500=" + std::to_string(3u << 24) + " 0\n");
  ASSERT_EQ(get_user_bay_access(&got, "admin"), 0);
  EXPECT_EQ(got.module, 1);

  // A stored value that is no grant adds nothing to a change.
  conf("500=-1\n");
  ASSERT_EQ(get_user_bay_access(&got, "admin"), 0);
  EXPECT_EQ(bytes_of(got), bytes_of(bays({})));
  ASSERT_EQ(add_user_bay_access(bays({2}), "admin"), 0);
  EXPECT_EQ(conf(), "500=2 0\n");
}

TEST_F(BayAccess, AdministratorsWithTheModuleFlag) {
  conf("503=0 0\n");
  ASSERT_EQ(add_user_bay_access(bays({}, 0, 1), "boss"), 0);
  EXPECT_EQ(conf(), "503=33554431 4294967295\n");
  EXPECT_EQ(remove_user_bay_access(bays({3}), "boss"), kCannotRevoke);
  EXPECT_EQ(conf(), "503=33554431 4294967295\n");
  ASSERT_EQ(remove_user_bay_access(bays({3}, 0, 1), "boss"), 0);
  EXPECT_EQ(conf(), "503=16777211 4294967295\n");  // bay 3 and the module flag gone
}

TEST_F(BayAccess, RefusalsChangeNothing) {
  const std::string before = "500=" + grant(false, 0x1, 0x3) + "\n503=" + grant(true) + "\n";
  conf(before);
  struct Case {
    const char* what;
    uid_t uid;
    gid_t gid;
    std::function<int()> call;
    int rc;
  } cases[] = {
      {"missing account", 0, 0, [] { return add_user_bay_access(bays({1}), "ghost"); }, kNoUser},
      {"protected account", 0, 0,
       [] { return add_user_bay_access(bays({1}), "Administrator"); }, kInsufficient},
      {"missing group, adding", 0, 0, [] { return add_lgroup_bay_access(bays({1}), "nobody"); },
       kNoUser},
      {"missing group, removing", 0, 0,
       [] { return remove_lgroup_bay_access(bays({1}), "nobody"); }, kNoGroup},
      {"operator", kOper, 1, [] { return add_user_bay_access(bays({1}), "user"); }, kInsufficient},
      {"admin beyond the own grant", kAdmin, 0,
       [] { return add_user_bay_access(bays({3}), "user"); }, kInsufficient},
      {"admin handing out the module flag", kAdmin, 0,
       [] { return add_user_bay_access(bays({1}, 0, 1), "user"); }, kInsufficient},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int rc = c.uid == 0 ? c.call() : as(c.uid, c.gid, c.call);
    EXPECT_EQ(rc, c.uid == 0 ? c.rc : c.rc & 0xFF);
    EXPECT_EQ(conf(), before);
  }
  EXPECT_TRUE(events().empty());
  // Within the own grant an Administrator without the module flag may act.
  EXPECT_EQ(as(kAdmin, 0, [] { return add_user_bay_access(bays({1, 2}, 0x1), "user"); }), 0);
  EXPECT_EQ(conf(), before + "502=" + grant(false, 0x1, 0x3) + "\n");
}

TEST_F(BayAccess, ReadingAsTheCallerMaySee) {
  conf("500=" + grant(true, 0xFF, 0xFFFF) + "\n501=" + grant(false, 0x2, 0x6) + "\n502=" +
       grant(false, 0x3, 0x5) + "\n");
  struct Case {
    const char* what;
    uid_t uid;
    gid_t gid;
    const char* name;
    int rc;
    UserBayAccess want;
  } cases[] = {
      {"user, another account", kUser, 2, "oper", kInsufficient, {}},
      {"user, own account", kUser, 2, "user", 0, bays({1, 3}, 0x3)},
      {"admin with the module flag", kAdmin, 0, "oper", 0, bays({2, 3}, 0x2)},
      {"missing account", kAdmin, 0, "ghost", kNoUser, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int rc = as(c.uid, c.gid, [&] {
      UserBayAccess got;
      int r = get_user_bay_access(&got, c.name);
      if (r != 0) return r;
      return bytes_of(got) == bytes_of(c.want) ? 0 : 99;
    });
    EXPECT_EQ(rc, c.rc & 0xFF);
  }
  // An Administrator without the module flag sees only what it holds too.
  conf("500=" + grant(false, 0x1, 0x1) + "\n502=" + grant(false, 0x3, 0x5) + "\n");
  int rc = as(kAdmin, 0, [] {
    UserBayAccess got;
    if (get_user_bay_access(&got, "user") != 0) return 10;
    return bytes_of(got) == bytes_of(bays({1}, 0x1)) ? 0 : 11;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(BayAccess, DirectoryGroups) {
  conf("5001=0 0\n");
  ASSERT_EQ(add_lgroup_bay_access(bays({}, 0, 1), "lab admins"), 0);
  ASSERT_EQ(add_lgroup_bay_access(bays({5}), "Viewers"), 0);
  EXPECT_EQ(conf(), "5001=33554431 4294967295\n5002=16 0\n");
  auto ev = events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1].code, EVENT_LDAPGROUP_PERMISSION);
  LgroupInfo viewers{};
  std::strcpy(viewers.name, "viewers");
  viewers.level = 2;
  EXPECT_EQ(ev[1].payload, bytes_of(viewers));
  EXPECT_EQ(remove_lgroup_bay_access(bays({2}), "Lab Admins"), kCannotRevoke);
  ASSERT_EQ(remove_lgroup_bay_access(bays({5}), "viewers"), 0);
  EXPECT_EQ(conf(), "5001=33554431 4294967295\n5002=0 0\n");

  // A member reads its group; others are refused.
  root.write("/ramdisk/rtmp", "dora:x:5005:5002::/:/usr/bin/cli\n", 0644);
  conf("5002=" + grant(false, 0, 0x10) + "\n");
  EXPECT_EQ(as(5005, 2, [] {
              UserBayAccess got;
              return get_lgroup_bay_access(&got, "viewers");
            }),
            0);
  EXPECT_EQ(as(5006, 2, [] {
              UserBayAccess got;
              return get_lgroup_bay_access(&got, "viewers");
            }),
            kInsufficient & 0xFF);
  UserBayAccess got;
  EXPECT_EQ(get_lgroup_bay_access(&got, "ghosts"), kNoGroup);
}

TEST_F(BayAccess, LineSteps) {
  BayAccessLine line{};
  std::strcpy(line.key, "500");
  line.a = 6;
  line.b = 1;
  char out[CONF_LINE_SIZE];
  struct Case {
    conf_change_cb step;
    const char* old;
    int rc;
    const char* out;
  } cases[] = {
      {merge_bay_access_line, "500=1 2", 1, "500=7 3"},
      {merge_bay_access_line, "500=", -1, ""},  // an empty value drops the line
      {clear_bay_access_line, "500=7 3", 1, "500=1 2"},
      {clear_bay_access_line, "=7 3", 0, "=7 3"},  // kept as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old);
    out[0] = '\0';
    EXPECT_EQ(c.step(c.old, out, &line), c.rc);
    if (c.rc >= 0) {
      EXPECT_STREQ(out, c.out);
    }
  }
  ASSERT_EQ(add_bay_access_userid(out, &line), 1);
  EXPECT_STREQ(out, "500=6 1");
  ASSERT_EQ(remove_bay_access_userid(out, &line), 1);
  EXPECT_STREQ(out, "500=0 0");
  EXPECT_EQ(fill_data(&line, bays({1, 18, 40}, 0x4, 1), "user"), 0);
  EXPECT_STREQ(line.key, "502");
  EXPECT_EQ(line.a, 1u | 0x4u << 16 | 1u << 24);
  EXPECT_EQ(line.b, 1u << 1 | 1u << 23);
  EXPECT_EQ(fill_data(&line, bays({1}), "ghost"), kNoUser);
  EXPECT_EQ(ldap_fill_data(&line, bays({1}), "ghosts"), kNoGroup);
}

}  // namespace
