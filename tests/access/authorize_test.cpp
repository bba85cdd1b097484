// The authorization gate and the caller's identity, with real credentials:
// every case that depends on the caller runs in a forked child that sets its
// real, effective and saved ids and its supplementary groups.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testbed/daemon.hpp"
#include "testbed/roles.hpp"
#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"
#include "zor_network.h"

namespace {

// Publishes the daemon's System V snapshots under their fixed keys: only in
// an IPC namespace of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

constexpr int kInsufficient = 0xCCC08;
constexpr int kStandby = 0xCCC8B;
constexpr int kTransition = 0xCCC8C;
constexpr int kActive = 0xCCC8D;
constexpr int kInitializing = 0xCCD7E;
constexpr int kBadBay = 0xCCC1F;
constexpr int kNoUserName = 0xCCCC7;
constexpr int kPeerCallFailed = 0xCCC92;

const char* const kPasswd =
    "root:x:0:0:root:/root:/bin/sh\n"
    "Administrator:x:1:0:Built-in:/:/bin/sh\n"
    "alice:x:500:0::/:/bin/sh\n"
    "bob:x:501:1::/:/bin/sh\n"
    "qnmuser_:x:510:2::/:/bin/sh\n"
    "zgmuser_:x:511:2::/:/bin/sh\n"
    "eve:x:520:5002::/:/bin/sh\n"
    "frank:x:521:4500::/:/bin/sh\n"
    "gina:x:522:5029::/:/bin/sh\n"
    "hank:x:523:5000::/:/bin/sh\n"
    "dora:x:5005:5001::/:/bin/sh\n";

const char* const kLdapGroups =
    "Blades:x:5001:2:Blade admins:/:/bin/sh\n"
    "Ops:x:5002:1:Operators:/:/bin/sh\n"
    "Racks:x:5003:2:Rack users:/:/bin/sh\n";

UserBayAccess none() { return UserBayAccess{}; }

UserBayAccess bay(int number) {
  UserBayAccess r{};
  bitaddset(&r.bays, number - 1);
  return r;
}

UserBayAccess interconnect(int number) {
  UserBayAccess r{};
  r.interconnects = static_cast<uint8_t>(1u << (number - 1));
  return r;
}

UserBayAccess module() {
  UserBayAccess r{};
  r.module = 1;
  return r;
}

UserBayAccess operator|(UserBayAccess a, const UserBayAccess& b) {
  bitorset(&a.bays, &b.bays);
  a.interconnects |= b.interconnects;
  a.module |= b.module;
  return a;
}

// Runs fn with the three uids, the three gids and the supplementary groups
// set as given (the test runs as root).
int with_ids(uid_t ruid, uid_t euid, uid_t suid, gid_t gid, const std::vector<gid_t>& groups,
             const std::function<int()>& fn) {
  return testbed::in_child([&] {
    if (setgroups(groups.size(), groups.data()) != 0) return 97;
    if (setresgid(gid, gid, gid) != 0) return 97;
    if (setresuid(ruid, euid, suid) != 0) return 97;
    return fn();
  });
}

struct Authorize : ::testing::Test {
  testbed::Root root;
  testbed::Snapshots snaps{root};

  void SetUp() override {
    root.write("/etc/passwd", kPasswd);
    root.write("/etc/ldapgroup", kLdapGroups);
    snaps.publish();  // bay 1, active, no partner
  }
  void set_role(uint8_t role) {
    snaps.set_modules(1, role, false);
    snaps.publish_em();
  }
};

// Each role against every mask, as root; a role the daemon has not settled
// yet allows nothing.
TEST_F(Authorize, RoleAgainstEveryMask) {
  struct Case {
    uint8_t role;
    int refusal;
  } cases[] = {{EM_ROLE_STANDBY, kStandby}, {EM_ROLE_TRANSITION, kTransition},
               {EM_ROLE_ACTIVE, kActive},   {0, kInitializing},
               {3, kInitializing},          {8, kInitializing}};
  for (const Case& c : cases) {
    int rc = testbed::in_role(snaps, c.role, [&] {
      for (uint32_t mask = 0; mask < 8; ++mask) {
        bool known = c.role == 1 || c.role == 2 || c.role == 4;
        int want = known && (mask & c.role) ? 1 : c.refusal;
        if (authorize_user(module(), PRIVILEGE_ADMINISTRATOR, mask) != want) return static_cast<int>(10 + mask);
      }
      return 0;
    });
    EXPECT_EQ(rc, 0) << "role " << int(c.role);
  }
}

// A failed status read is returned as it is and caches nothing; once the
// module is seen active it stays active for the process, while other roles
// are read again on every call.
TEST_F(Authorize, RoleCache) {
  snaps.remove_em();
  int rc = testbed::in_child([&] {
    if (authorize_user(none(), 3, 7) != kBadBay) return 10;
    set_role(EM_ROLE_STANDBY);
    if (authorize_user(none(), 3, 4) != kStandby) return 11;
    set_role(EM_ROLE_ACTIVE);
    if (authorize_user(none(), 3, 4) != 1) return 12;
    set_role(EM_ROLE_STANDBY);
    if (authorize_user(none(), 3, 4) != 1) return 13;
    snaps.remove_em();
    if (authorize_user(none(), 3, 4) != 1) return 14;
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

// Threads filling the cache at once all see the active role.
TEST_F(Authorize, RoleCacheFilledFromThreads) {
  int rc = testbed::in_child([&] {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
      threads.emplace_back([&] {
        for (int j = 0; j < 50; ++j)
          if (authorize_user(none(), 3, EM_ROLE_ACTIVE) != 1) ++wrong;
      });
    for (auto& t : threads) t.join();
    return wrong.load() == 0 ? 0 : 10;
  });
  EXPECT_EQ(rc, 0);
}

// Root by real or by effective uid passes without any level or bay right,
// but not outside the roles.
TEST_F(Authorize, RootByRealOrEffectiveUid) {
  auto check = [&] {
    if (authorize_user(bay(3) | module(), PRIVILEGE_ADMINISTRATOR, 4) != 1) return 10;
    if (authorize_user(bay(3), PRIVILEGE_ADMINISTRATOR, 1) != kActive) return 11;
    return 0;
  };
  EXPECT_EQ(with_ids(0, 700, 700, 3, {}, check), 0) << "real uid 0";
  EXPECT_EQ(with_ids(700, 0, 700, 3, {}, check), 0) << "effective uid 0";
  EXPECT_EQ(with_ids(700, 700, 0, 3, {}, [] {
              return authorize_user(module(), 0, 4) == kInsufficient ? 0 : 10;
            }),
            0)
      << "saved uid 0 alone is no root";
  EXPECT_EQ(testbed::in_role(snaps, EM_ROLE_STANDBY, [] {
              if (authorize_user(none(), 3, 4) != kStandby) return 10;
              return authorize_user(none(), 3, 5) == 1 ? 0 : 11;
            }),
            0);
}

// The level is the smallest of the group id and the supplementary groups,
// compared unsigned.
TEST_F(Authorize, LevelFromGroupAndSupplementaryGroups) {
  struct Case {
    gid_t gid;
    std::vector<gid_t> groups;
    PrivilegeLevel level;
  } cases[] = {
      {2, {1}, 1}, {3, {}, 3}, {1, {2, 3}, 1}, {3, {5001, 0}, 0}, {5001, {}, 5001}, {2, {7, 9}, 2},
  };
  root.write("/etc/bayconf", "600=0 0\n");
  for (const Case& c : cases) {
    int rc = with_ids(600, 600, 600, c.gid, c.groups, [&] {
      PrivilegeLevel level = 99;
      if (get_current_privilege_level(&level) != 0 || level != c.level) return 10;
      if (current_has_admin_rights() != (c.level <= 0)) return 11;
      if (current_has_operator_rights() != (c.level <= 1)) return 12;
      if (current_has_user_rights() != (c.level <= 2)) return 13;
      // An all-zero requirement asks for no bay rights: only the level decides.
      for (uint32_t allowed = 0; allowed <= 3; ++allowed) {
        int want = c.level <= allowed ? 1 : kInsufficient;
        if (authorize_user(none(), allowed, 7) != want) return static_cast<int>(20 + allowed);
      }
      return 0;
    });
    EXPECT_EQ(rc, 0) << "gid " << c.gid;
  }
}

TEST_F(Authorize, GrantFromBothLineForms) {
  root.write("/etc/bayconf",
             "500=5\n"
             "501=16777216 0\n"
             "502=65536 0\n"
             "503=3 65537\n"
             "504=4294967295 4294967295\n"
             "5001=1\n"
             // Values that are not one or two 32-bit numbers grant nothing.
             "506=-1\n"
             "507=12 13 14\n"
             "508=0x10\n"
             "509=5abc\n"
             "510=4294967296 0\n"
             "511=3 -1\n"
             "512=3 1\r\n");
  struct Case {
    uid_t id;
    uint32_t word0, word1;
    uint8_t interconnects, module;
  } cases[] = {
      {500, 0x00050005, 0x00000005, 0, 0},  // bays 1, 3, sides 1A, 3A, 1B, 3B
      {501, 0, 0, 0, 1},                    // module alone
      {502, 0, 0, 0x01, 0},                 // interconnect bay 1 alone
      {503, 0x00010003, 0x00000001, 0, 0},  // bays 1, 2, sides 1A and 1B
      {504, 0xFFFFFFFF, 0x0000FFFF, 0xFF, 1},
      {5001, 0x00010001, 0x00000001, 0, 0},  // a directory group's line
      {506, 0, 0, 0, 0},
      {507, 0, 0, 0, 0},
      {508, 0, 0, 0, 0},
      {509, 0, 0, 0, 0},
      {510, 0, 0, 0, 0},
      {511, 0, 0, 0, 0},
      {512, 0x00010003, 0, 0, 0},  // bays 1, 2, side 1A; a line end of another system's
      {505, 0, 0, 0, 0},                     // no line
      {3999, 0, 0, 0, 0},
      {4000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF, 1},  // single sign-on: everything
      {4999, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF, 1},
      {5000, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    UserBayAccess g;
    std::memset(&g, 0xAA, sizeof g);
    ASSERT_EQ(get_bay_access_id(&g, c.id), 0);
    EXPECT_EQ(g.bays.word[0], c.word0) << c.id;
    EXPECT_EQ(g.bays.word[1], c.word1) << c.id;
    EXPECT_EQ(g.interconnects, c.interconnects) << c.id;
    EXPECT_EQ(g.module, c.module) << c.id;
    EXPECT_EQ(g.reserved[0] | g.reserved[1], 0) << c.id;
  }
  root.write("/etc/bayconf", "");
  unlink(root.path("/etc/bayconf").c_str());
  UserBayAccess g;
  ASSERT_EQ(get_bay_access_id(&g, 500), 0);
  EXPECT_TRUE(bitisemptyset(&g.bays));
}

TEST(AccessHasAccess, RequirementWithinGrant) {
  UserBayAccess grant = bay(1) | bay(17) | interconnect(2) | interconnect(3);
  struct Case {
    UserBayAccess requirement;
    int want;
  } cases[] = {
      {none(), 1},
      {bay(1), 1},
      {bay(1) | bay(17), 1},
      {bay(2), 0},
      {bay(1) | bay(2), 0},
      {bay(33), 0},
      {interconnect(2), 1},
      {interconnect(2) | interconnect(3), 1},
      {interconnect(1), 0},
      {module(), 0},
      {bay(1) | interconnect(3), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(access_has_access(grant, c.requirement), c.want);
  EXPECT_EQ(access_has_access(grant | module(), module() | bay(1)), 1);
  UserBayAccess odd = module();
  odd.module = 2;  // the flag test is bitwise
  EXPECT_EQ(access_has_access(odd, module()), 0);
}

// An Administrator without bay 3 in its line is refused bay 3, but passes
// any operation called with level 3; the bay test applies at every level.
TEST_F(Authorize, AdministratorBoundByBayRights) {
  root.write("/etc/bayconf", "500=3\n");
  int rc = testbed::as_user(500, 0, [] {
    if (authorize_user(bay(3), 0, 4) != kInsufficient) return 10;
    if (authorize_user(bay(3), 3, 4) != 1) return 11;
    if (authorize_user(bay(1) | bay(2), 0, 4) != 1) return 12;
    if (authorize_user(module(), 0, 4) != kInsufficient) return 13;
    if (authorize_user(interconnect(1), 0, 4) != kInsufficient) return 14;
    if (current_user_is_KREL_administrator_on_Active() != kInsufficient) return 15;
    if (current_user_has_bay_access(bay(2)) != 1 || current_user_has_bay_access(bay(3)) != 0)
      return 16;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  root.write("/etc/bayconf", "500=16777216 0\n");
  EXPECT_EQ(testbed::as_user(500, 0, [] {
              return current_user_is_KREL_administrator_on_Active() == 1 ? 0 : 10;
            }),
            0);
  // The file is read on every call: a change counts at once.
  EXPECT_EQ(with_ids(500, 500, 0, 0, {}, [&] {
              if (authorize_user(bay(3), 0, 4) != kInsufficient) return 10;
              if (seteuid(0) != 0) return 90;  // the saved root writes the file
              root.write("/etc/bayconf", "500=4\n");
              if (seteuid(500) != 0) return 91;
              return authorize_user(bay(3), 0, 4) == 1 ? 0 : 11;
            }),
            0);
}

TEST_F(Authorize, SingleSignOnPassesEveryBayTest) {
  int rc = testbed::as_user(4321, 2, [] {
    UserBayAccess all = module();
    for (int b = 1; b <= 48; ++b) all = all | bay(b);
    for (int i = 1; i <= 8; ++i) all = all | interconnect(i);
    if (authorize_user(all, 2, 4) != 1) return 10;
    if (authorize_user(all, 1, 4) != kInsufficient) return 11;  // the level still counts
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

// A directory user holds the union of the grants of the groups the
// directory login recorded for it, and only those.
TEST_F(Authorize, DirectoryUserGrantFromRtmp) {
  root.write("/etc/bayconf", "5001=1\n5002=16777218 0\n5003=4\n5005=65535\n");
  root.write("/ramdisk/rtmp",
             "dora:x:5005:5001::/:/bin/sh\n"
             "someone:x:5006:5003::/:/bin/sh\n"
             "dora:x:5005:5002::/:/bin/sh\n");
  auto check = [] {
    if (authorize_user(bay(1), 2, 4) != 1) return 10;
    if (authorize_user(bay(2), 2, 4) != 1) return 11;
    if (authorize_user(module(), 2, 4) != 1) return 12;
    if (authorize_user(bay(1) | bay(2) | module(), 2, 4) != 1) return 13;
    if (authorize_user(bay(3), 2, 4) != kInsufficient) return 14;  // the other user's group
    if (authorize_user(bay(4), 2, 4) != kInsufficient) return 15;  // no line of its own
    UserBayAccess g;
    // Group 5001 in the one-number form: bay 1 with both its sides.
    if (get_current_user_bay_access(&g) != 0 || g.bays.word[0] != 0x00010003 ||
        g.bays.word[1] != 0x1 ||
        g.interconnects != 0 || g.module != 1)
      return 16;
    return 0;
  };
  EXPECT_EQ(testbed::as_user(5005, 2, check), 0);

  // Without the record, or with one that anyone but root could have made
  // or changed, the user holds nothing.
  auto holds_nothing = [] {
    UserBayAccess g;
    std::memset(&g, 0xAA, sizeof g);
    if (get_current_user_bay_access(&g) != 0) return 10;
    if (!bitisemptyset(&g.bays) || g.interconnects != 0 || g.module != 0) return 11;
    return authorize_user(bay(1), 2, 4) == kInsufficient ? 0 : 12;
  };
  std::string rtmp = root.path("/ramdisk/rtmp");
  std::string content = root.read("/ramdisk/rtmp");
  chmod(rtmp.c_str(), 0666);
  EXPECT_EQ(testbed::as_user(5005, 2, holds_nothing), 0) << "writable by others";
  chmod(rtmp.c_str(), 0664);
  EXPECT_EQ(testbed::as_user(5005, 2, holds_nothing), 0) << "writable by the group";
  chmod(rtmp.c_str(), 0644);
  ASSERT_EQ(chown(rtmp.c_str(), 5005, 0), 0);
  EXPECT_EQ(testbed::as_user(5005, 2, holds_nothing), 0) << "owned by the user";
  unlink(rtmp.c_str());
  root.write("/ramdisk/rtmp.real", content);
  ASSERT_EQ(symlink(root.path("/ramdisk/rtmp.real").c_str(), rtmp.c_str()), 0);
  EXPECT_EQ(testbed::as_user(5005, 2, holds_nothing), 0) << "a symbolic link";
  unlink(rtmp.c_str());
  EXPECT_EQ(testbed::as_user(5005, 2, holds_nothing), 0) << "absent";
}

TEST_F(Authorize, UidPrivilegeLevel) {
  struct Case {
    uid_t uid;
    PrivilegeLevel level;
  } cases[] = {
      {0, 0},    {500, 0}, {501, 1}, {510, 2},
      {520, 1},  // group 5002: the directory group's level
      {521, 3},  // group 4500
      {522, 3},  // group 5029 without a line
      {523, 3},  // group 5000 is not a directory group
      {777, 3},  // no entry
  };
  for (const Case& c : cases) {
    PrivilegeLevel level = 99;
    EXPECT_EQ(get_uid_privilege_level(c.uid, &level), 0);
    EXPECT_EQ(level, c.level) << c.uid;
  }
}

TEST(PrivilegeLevelName, Names) {
  EXPECT_STREQ(privilege_level_name(0), "Administrator");
  EXPECT_STREQ(privilege_level_name(1), "Operator");
  EXPECT_STREQ(privilege_level_name(2), "User");
  EXPECT_STREQ(privilege_level_name(3), "Anonymous");
  EXPECT_STREQ(privilege_level_name(7), "");
  EXPECT_STREQ(privilege_level_name(UINT32_MAX), "");
}

TEST_F(Authorize, BuiltInAdministratorFactoryAndIsMe) {
  EXPECT_EQ(testbed::as_user(1, 0, [] {
              if (isBuiltInAdministrator() != 0) return 10;
              if (authorize_factory() != kInsufficient) return 11;
              if (is_me("Administrator") != 1 || is_me("root") != 0 || is_me(nullptr) != 0)
                return 12;
              return 0;
            }),
            0);
  EXPECT_EQ(isBuiltInAdministrator(), kInsufficient);
  EXPECT_EQ(authorize_factory(), 1);
  EXPECT_EQ(is_me("root"), 1);
  EXPECT_EQ(testbed::as_user(777, 3, [] { return is_me("") == 0 ? 0 : 10; }), 0);
}

// Names of the front display and of system programs depend on the buffer.
TEST_F(Authorize, UsernameOfRoot) {
  struct Case {
    size_t size;
    int rc;
    const char* name;
  } cases[] = {{10, -1, ""}, {11, 0, "at the LCD"}, {22, 0, "at the LCD"},
               {23, 0, "at the Pelora Display"}, {256, 0, "at the Pelora Display"}};
  for (const Case& c : cases) {
    std::vector<char> buf(c.size, 'x');
    EXPECT_EQ(get_username(buf.data(), buf.size()), c.rc) << c.size;
    EXPECT_STREQ(buf.data(), c.name) << c.size;
    EXPECT_EQ(buf.back(), '\0');
  }
}

TEST_F(Authorize, UsernameOfAccounts) {
  EXPECT_EQ(testbed::as_user(500, 0, [] {
              char name[256];
              if (get_username(name, sizeof name) != 0 || std::strcmp(name, "alice") != 0)
                return 10;
              char small[4];
              if (get_username(small, sizeof small) != 0 || std::strcmp(small, "ali") != 0)
                return 11;
              return 0;
            }),
            0);
  // Real and effective root with a saved user: the user is the caller.
  EXPECT_EQ(with_ids(0, 0, 501, 1, {}, [] {
              char name[256];
              return get_username(name, sizeof name) == 0 && std::strcmp(name, "bob") == 0 ? 0
                                                                                          : 10;
            }),
            0);
  // No entry and no partner: empty and 0xCCCC7.
  EXPECT_EQ(testbed::as_user(777, 3, [] {
              char name[16] = "junk";
              return get_username(name, sizeof name) == kNoUserName && name[0] == '\0' ? 0 : 10;
            }),
            0);
}

// Without a local entry the partner is asked when one is present.
TEST_F(Authorize, UsernameFromPartner) {
  chmod(root.path("/ramdisk").c_str(), 01777);  // every caller makes its reply FIFO there
  testbed::Daemon daemon{root};
  uint8_t redundant = EM_NOT_REDUNDANT;
  daemon.on("/dev/enc_req", 99, [&](const testbed::Frame&) {
    ModuleStatusRecord rec{};
    rec.number = 1;
    rec.role = EM_ROLE_ACTIVE;
    rec.redundant = redundant;
    const auto* p = reinterpret_cast<const uint8_t*>(&rec);
    return testbed::Reply::with(0, {p, p + sizeof rec});
  });
  auto answers = [](int want) {
    return [want] {
      char name[64] = "";
      return get_username(name, sizeof name) == want ? 0 : 10;
    };
  };
  EXPECT_EQ(testbed::as_user(777, 3, answers(kNoUserName)), 0);
  redundant = 1;
  // The partner call is still the interim one, which finds no partner to answer.
  EXPECT_EQ(testbed::as_user(777, 3, answers(kPeerCallFailed)), 0);
  EXPECT_EQ(testbed::as_user(500, 0, answers(0)), 0);
}

TEST_F(Authorize, UsernameEx) {
  struct Case {
    gid_t gid;
    uid_t uid;
    int rc;
    uint32_t kind;
    const char* name;
    const char* group;
  } cases[] = {
      {0, 500, 0, USER_KIND_LOCAL, "alice", ""},
      {0, 4100, 0, USER_KIND_SSO, "Velmor SSO Session", ""},
      {0, 5005, 0, USER_KIND_DIRECTORY, "dora", "Blades"},   // the entry's group
      {5002, 5009, kNoUserName, USER_KIND_DIRECTORY, "", "Ops"},  // the given group
      {5029, 5009, kNoUserName, USER_KIND_DIRECTORY, "", ""},
      {0, 600, kNoUserName, USER_KIND_LOCAL, "", ""},
  };
  for (const Case& c : cases) {
    char name[64], group[64];
    std::memset(name, 'x', sizeof name);
    std::memset(group, 'x', sizeof group);
    uint32_t kind = 99;
    EXPECT_EQ(get_username_ex(c.gid, c.uid, name, sizeof name, group, sizeof group, &kind), c.rc)
        << c.uid;
    EXPECT_EQ(kind, c.kind) << c.uid;
    EXPECT_STREQ(name, c.name) << c.uid;
    EXPECT_STREQ(group, c.group) << c.uid;
  }
  char name[64];
  uint32_t kind = 99;
  EXPECT_EQ(get_username_ex(0, 5005, name, sizeof name, nullptr, 0, &kind), 0);
  EXPECT_STREQ(name, "dora");
  // -1 is the caller, single-sign-on callers by their session's name.
  EXPECT_EQ(testbed::as_user(501, 1, [] {
              char n[64];
              uint32_t k = 99;
              return get_username_ex(0, static_cast<uid_t>(-1), n, sizeof n, nullptr, 0, &k) == 0 &&
                             k == USER_KIND_LOCAL && std::strcmp(n, "bob") == 0
                         ? 0
                         : 10;
            }),
            0);
  EXPECT_EQ(testbed::as_user(4100, 2, [] {
              em_session_set_dravo_username("carol", "sts.example.com");
              char n[64], g[8] = "keep";
              uint32_t k = 99;
              if (get_username_ex(0, static_cast<uid_t>(-1), n, sizeof n, g, sizeof g, &k) != 0)
                return 10;
              if (k != USER_KIND_SSO || std::strcmp(n, "Velmor SSO carol") != 0) return 11;
              return std::strcmp(g, "keep") == 0 ? 0 : 12;  // the group buffer is not touched
            }),
            0);
}

// The identity of the resumed session is filled once per process, from any
// thread; its pointers keep naming it.
TEST_F(Authorize, SingleSignOnIdentity) {
  int rc = testbed::as_user(4100, 2, [] {
    char name[64];
    if (*em_session_get_dravo_un() != '\0' || *em_session_get_dravo_zo() != '\0') return 10;
    if (get_username(name, sizeof name) != 0 || std::strcmp(name, "Velmor SSO ") != 0) return 11;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
      threads.emplace_back([i] {
        std::string user = "user" + std::to_string(i);
        std::string server = "server" + std::to_string(i);
        em_session_set_dravo_username(user.c_str(), server.c_str());
      });
    for (auto& t : threads) t.join();
    const char* un = em_session_get_dravo_un();
    std::string first = un;
    if (first.size() != 5 || first.compare(0, 4, "user") != 0) return 12;
    if (std::string(em_session_get_dravo_zo()) != "server" + first.substr(4)) return 13;
    em_session_set_dravo_username("mallory", "elsewhere");
    if (em_session_get_dravo_un() != un || first != un) return 14;
    if (get_username(name, sizeof name) != 0 || "Velmor SSO " + first != name) return 15;
    char small[8];
    if (em_session_get_dravo_username("carol", small, sizeof small) != 0 ||
        std::strcmp(small, "Velmor ") != 0)
      return 16;
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(Authorize, ServiceAccounts) {
  EXPECT_EQ(testbed::as_user(510, 2, [] {
              return user_is_qnmuser() == 1 && user_is_zgmuser() == 0 ? 0 : 10;
            }),
            0);
  EXPECT_EQ(testbed::as_user(511, 2, [] {
              return user_is_qnmuser() == 0 && user_is_zgmuser() == 1 ? 0 : 10;
            }),
            0);
  EXPECT_EQ(testbed::as_user(777, 2, [] {
              return user_is_qnmuser() == 0 && user_is_zgmuser() == 0 ? 0 : 10;
            }),
            0);
}

TEST_F(Authorize, LoginLock) {
  EXPECT_EQ(is_login_allowed(), 0);
  struct Case {
    std::string text;
    int rc;
  } cases[] = {
      {"Firmware update in progress.  Login disabled.\n", 0xCCCD8},
      {"Reset Factory Defaults in progress. Login disabled.", 0xCCCE7},
      {"Velmor Krel is initializing.  Login not allowed yet.", 0xCCCEB},
      {"Reset Factory Defaults in progress. Login disabled. "
       "Firmware update in progress.  Login disabled.",
       0xCCCD8},  // the first code of the list wins
      {"", -1},
      {"maintenance", -1},
      {std::string(100, ' ') + "Firmware update in progress.  Login disabled.", -1},  // past 127
  };
  for (const Case& c : cases) {
    root.write("/etc/nologin", c.text);
    EXPECT_EQ(is_login_allowed(), c.rc) << c.text;
  }
}

TEST_F(Authorize, AcquireAndRelinquishRoot) {
  EXPECT_EQ(with_ids(500, 500, 0, 0, {}, [] {
              uid_t saved[3];
              if (acquire_root(saved) != 0) return 10;
              if (saved[0] != 500 || saved[1] != 500 || saved[2] != 0) return 11;
              uid_t r, e, s;
              getresuid(&r, &e, &s);
              if (r != 0 || e != 0 || s != 0) return 12;
              if (relinquish_root(saved) != 0) return 13;
              getresuid(&r, &e, &s);
              if (r != 500 || e != 500 || s != 0) return 14;
              return relinquish_root(saved) == -1 ? 0 : 15;  // no longer all root
            }),
            0);
  EXPECT_EQ(testbed::as_user(500, 0, [] {
              uid_t saved[3] = {7, 7, 7};
              if (acquire_root(saved) != -1) return 10;
              return saved[0] == 500 && saved[1] == 500 && saved[2] == 500 ? 0 : 11;
            }),
            0);
}

// What follows the program and its first argument, NUL separators kept and
// always terminated.
TEST_F(Authorize, ConnectedUser) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", "sleep 30", "alice", "extra", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string path = "/proc/" + std::to_string(pid) + "/cmdline";
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(path);
    std::string first;
    std::getline(in, first, '\0');
    if (first == "sh") break;
    usleep(10000);
  }
  const std::string expect("sleep 30\0alice\0extra\0", 21);
  struct Case {
    size_t size;
    std::string want;
  } cases[] = {{64, expect}, {10, expect.substr(0, 9)}, {1, ""}};
  for (const Case& c : cases) {
    std::vector<char> buf(c.size, 'x');
    EXPECT_EQ(get_connected_user(pid, buf.data(), buf.size()), 0);
    std::string got(buf.data(), buf.size());
    std::string want = c.want + std::string(c.size - c.want.size(), '\0');
    EXPECT_EQ(got, want) << c.size;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  char buf[16];
  EXPECT_EQ(get_connected_user(pid, buf, sizeof buf), -1);
}

// Rewrites this process's argv[0] in place, so /proc/self/cmdline shows the
// text; the pretence anyone can make of a program name.
bool pretend_program_name(const char* name) {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  unsigned long arg_start = 0;
  // Field 48 is arg_start; the text after ") " starts at field 3.
  for (int i = 3; i <= 48 && fields >> field; ++i)
    if (i == 48) arg_start = std::stoul(field);
  if (arg_start == 0) return false;
  std::ifstream cmd("/proc/self/cmdline");
  std::string first;
  std::getline(cmd, first, '\0');
  if (first.size() < std::strlen(name)) return false;
  std::memset(reinterpret_cast<char*>(arg_start), 0, first.size());
  std::memcpy(reinterpret_cast<char*>(arg_start), name, std::strlen(name));
  return true;
}

// The FQDN information goes only to the service programs, told by the
// executable image: a command line that names them is not enough.
TEST_F(Authorize, FqdnInfoByExecutableImage) {
  root.write("/etc/netconf", "fqdnEnabled=1\n");
  EXPECT_EQ(testbed::in_child([] {
              if (!pretend_program_name("/ramdisk/www/vekr")) return 90;
              char first[256];
              get_cmdline_for_pid(getpid(), first, sizeof first);
              if (std::strcmp(first, "/ramdisk/www/vekr") != 0) return 91;
              return authorize_for_fqdn_info() == 0 ? 0 : 10;
            }),
            0);
  NetworkInfo info;
  ASSERT_EQ(get_network_info_no_auth(&info), 0);
  ASSERT_EQ(info.fqdnEnabled, 1);
  char self[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  root.mkdir("/ramdisk/www");
  ASSERT_EQ(symlink(self, root.path("/ramdisk/www/vekr").c_str()), 0);
  EXPECT_EQ(authorize_for_fqdn_info(), 1);
  EXPECT_EQ(testbed::as_user(510, 2, [] { return authorize_for_fqdn_info(); }), 0);  // qnmuser_
  EXPECT_EQ(testbed::as_user(511, 2, [] { return authorize_for_fqdn_info(); }), 0);  // zgmuser_
  EXPECT_EQ(testbed::as_user(500, 0, [] { return authorize_for_fqdn_info(); }), 1);
  root.write("/etc/netconf", "fqdnEnabled=0\n");
  EXPECT_EQ(authorize_for_fqdn_info(), 0);
  root.write("/etc/netconf", "fqdnEnabled=1\n");
  unlink(root.path("/ramdisk/www/vekr").c_str());
  ASSERT_EQ(symlink(self, root.path("/usr/sbin/vekr_event").c_str()), 0);
  EXPECT_EQ(authorize_for_fqdn_info(), 1);
  unlink(root.path("/usr/sbin/vekr_event").c_str());
  EXPECT_EQ(authorize_for_fqdn_info(), 0);
}

}  // namespace
