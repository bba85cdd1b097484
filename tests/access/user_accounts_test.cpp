// Local user accounts: the password file byte for byte after every change,
// the events and audit lines, the refusals with real credentials, the
// password policy and the random helpers.
#include <crypt.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_access.h"

namespace {

using namespace enclosure_test;

constexpr int kUserExists = 0xCCC01, kTooMany = 0xCCC03, kNoUser = 0xCCC05, kBadLevel = 0xCCC07;
constexpr int kAlreadyOn = 0xCCC0A, kAlreadyOff = 0xCCC0B, kNotYourself = 0xCCCB6;
constexpr int kStringBadFirst = 0xCCC17, kStringBadChar = 0xCCC18, kStringTooLong = 0xCCC1A;

const char* const kAccounts =
    "root:x:0:0:root:/root:/bin/sh\n"
    "Administrator:$1$abcdefgh$Q8kzoDPrJZg2ZcAvxbMvd/:1:0:A,Built-in,:/:/usr/bin/cli\n"
    "admin:x:500:0:A,,:/:/usr/bin/cli\n"
    "oper:$1$zyxwvuts$7aC4p0DTK2Jd5xrW8cdO21:501:1:A,Oscar Op,x1234:/:/usr/bin/cli\n"
    "user:x:502:2:A,,:/:/usr/bin/cli\n"
    "qnmuser_:x:510:0::/:/bin/sh\n"
    "zgmuser_:x:511:2::/:/bin/sh\n"
    "wrex:x:90:0::/:/bin/false\n";

struct Accounts : EnclosureTest {
  testbed::SyslogReader log{root};

  void SetUp() override {
    support::require_own_namespaces();  // deletions and level changes end processes by uid
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    root.write("/etc/passwd", kAccounts, 0666);
    root.write("/etc/bayconf", "500=" + grant(true, 0xFF, 0xFFFF) + "\n", 0666);
    root.write("/etc/wrexconf", "minPasswordLength=3\nstrictPasswordsEnabled=0\n", 0666);
    // Accounts acting in their own name rewrite the files beside them.
    chmod(root.path("/etc").c_str(), 0777);
    root.mkdir("/ramdisk/sessions");
    chmod(root.path("/ramdisk/sessions").c_str(), 01777);
    root.write("/proc/uptime", "5000.0 1.0\n");
  }
  std::string passwd() const { return root.read("/etc/passwd"); }
  std::string bayconf() const { return root.read("/etc/bayconf"); }
  // Runs fn as the Administrator-level account "admin" (uid 500, module rights).
  int as_admin(const std::function<int()>& fn) { return as(kAdmin, 0, fn); }
  // Root acting for "admin", as the management programs do (saved uid the
  // user's): only root may remove other users' session files.
  static int for_admin(const std::function<int()>& fn) {
    return testbed::in_child([&] {
      if (setresuid(0, 0, kAdmin) != 0) return 97;
      int rc = fn();
      return rc != 0 && (rc & 0xFF) == 0 ? 255 : rc;
    });
  }
  // A child's exit code keeps only the low byte of a result: a code whose
  // low byte is 0 must not read as success.
  static int as(uid_t uid, gid_t gid, const std::function<int()>& fn) {
    return testbed::as_user(uid, gid, [&] {
      int rc = fn();
      return rc != 0 && (rc & 0xFF) == 0 ? 255 : rc;
    });
  }
  void urandom(const std::string& bytes) {
    unlink(root.path("/dev/urandom").c_str());
    root.write("/dev/urandom", bytes);
  }
  std::vector<int32_t> event_codes() {
    std::vector<int32_t> out;
    for (const auto& e : events()) out.push_back(e.code);
    return out;
  }
  void session_of(const std::string& id, uid_t uid, gid_t gid) {
    std::string p = "/ramdisk/sessions/" + id;
    root.write(p, "UIPAddress;192.0.2.1;", 0600);
    chown(root.path(p).c_str(), uid, gid);
  }
};

UserInfo info(const char* name, const char* full, const char* contact, uint8_t enabled,
              uint32_t level) {
  UserInfo i{};
  std::strcpy(i.name, name);
  std::strcpy(i.fullName, full);
  std::strcpy(i.contact, contact);
  i.enabled = enabled;
  i.level = level;
  return i;
}

std::string with_line(const std::string& text, const std::string& from, const std::string& to) {
  std::string out = text;
  size_t at = out.find(from);
  if (at != std::string::npos) out.replace(at, from.size(), to);
  return out;
}

// ---- adding ----

TEST_F(Accounts, AddWritesTheLineClearsOldRightsAndAnnounces) {
  root.write("/etc/bayconf", "500=" + grant(true, 0xFF, 0xFFFF) + "\n503=7 7\n", 0666);
  urandom(std::string("\x00\x01\x02\x03\x3e\x3f\x40\x41", 8));
  ASSERT_EQ(as_admin([] { return add_user("dave", "Secret#1"); }), 0);
  std::string hash = crypt("Secret#1", "$1$./01yz./$");
  ASSERT_EQ(hash.substr(0, 12), "$1$./01yz./$");
  EXPECT_EQ(passwd(), std::string(kAccounts) + "dave:" + hash + ":503:2:A,,:/:/usr/bin/cli\n");
  EXPECT_EQ(bayconf(), "500=" + grant(true, 0xFF, 0xFFFF) + "\n503=0 0\n");
  auto ev = events();
  ASSERT_EQ(event_codes(), (std::vector<int32_t>{EVENT_USER_PERMISSION, EVENT_USER_ADDED}));
  EXPECT_EQ(ev[1].payload, bytes_of(info("dave", "", "", 1, 2)));
  EXPECT_EQ(log.messages(), std::vector<std::string>{"User dave was added by user admin."});
  ASSERT_FALSE(root.calls("envget").empty());
  EXPECT_EQ(root.calls("envget").back().argv.at(1), "-g");

  // Without a password the hash is "x"; the lowest free uid is taken.
  ASSERT_EQ(as_admin([] { return add_user_ex2("erin", nullptr); }), 0);
  EXPECT_NE(passwd().find("\nerin:x:504:2:A,,:/:/usr/bin/cli\n"), std::string::npos);
  ASSERT_EQ(as_admin([] { return delete_user("oper"); }), 0);
  ASSERT_EQ(as_admin([] { return add_user("fred", ""); }), 0);
  EXPECT_NE(passwd().find("\nfred:x:501:2:A,,:/:/usr/bin/cli\n"), std::string::npos);
}

// A name that exists or a full uid range writes nothing, touches no bay
// rights and announces nothing.
TEST_F(Accounts, AddRefusalsChangeNothing) {
  std::string full = kAccounts;
  for (int uid = 503; uid < 530; ++uid)
    if (uid != 510 && uid != 511) full += "u" + std::to_string(uid) + ":x:" + std::to_string(uid) + ":2:A,,:/:/usr/bin/cli\n";
  struct Case {
    const char* what;
    std::string file;
    std::function<int()> call;
    int rc;
  } cases[] = {
      {"existing name", kAccounts, [] { return add_user_ex2("oper", ""); }, kUserExists},
      {"existing name, checked", kAccounts, [] { return add_user("oper", ""); }, kUserExists},
      {"no uid free", full, [] { return add_user_ex2("gina", ""); }, kTooMany},
      {"30 accounts", full, [] { return add_user("gina", ""); }, kTooMany},
      {"name with a colon", kAccounts, [] { return add_user_ex2("x:0:0", ""); }, kStringBadChar},
      {"name rule", kAccounts, [] { return add_user("9lives", ""); }, kStringBadFirst},
      {"weak password", kAccounts, [] { return add_user("gina", "ab"); }, 0xCCE18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    root.write("/etc/passwd", c.file, 0666);
    const std::string bays = "500=" + grant(true, 0xFF, 0xFFFF) + "\n501=7 7\n";
    root.write("/etc/bayconf", bays, 0666);
    clear();
    EXPECT_EQ(as_admin(c.call), c.rc & 0xFF);
    EXPECT_EQ(passwd(), c.file);
    EXPECT_EQ(bayconf(), bays);
    EXPECT_TRUE(events().empty());
  }
  root.write("/etc/passwd", full, 0666);
  EXPECT_EQ(count_users(), 31);  // uid 1 and 500-529, the two service accounts included
  int rc = as(kOper, 1, [] { return add_user("gina", ""); });
  EXPECT_EQ(rc, kInsufficient & 0xFF);
}

// ---- deleting ----

TEST_F(Accounts, DeleteOneAccount) {
  session_of("s502", kUser, 2);
  session_of("s501", kOper, 1);
  ASSERT_EQ(for_admin([] { return delete_user("user"); }), 0);
  EXPECT_EQ(passwd(), with_line(kAccounts, "user:x:502:2:A,,:/:/usr/bin/cli\n", ""));
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, EVENT_USER_DELETED);
  EXPECT_EQ(ev[0].payload, (std::vector<uint8_t>{'u', 's', 'e', 'r', 0}));
  EXPECT_FALSE(root.exists("/ramdisk/sessions/s502"));
  EXPECT_TRUE(root.exists("/ramdisk/sessions/s501"));
  auto lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "User user was deleted by user admin."),
            lines.end());

  struct Case {
    const char* name;
    int rc;
  } refused[] = {{"Administrator", kInsufficient}, {"administrator", kInsufficient},
                 {"qnmuser_", kInsufficient},      {"switch3", kInsufficient},
                 {"nobody", kNoUser},              {"ghost", kNoUser},
                 {"admin", kNotYourself}};
  for (const auto& c : refused)
    EXPECT_EQ(as_admin([&] { return delete_user(c.name); }), c.rc & 0xFF) << c.name;
  EXPECT_EQ(passwd(), with_line(kAccounts, "user:x:502:2:A,,:/:/usr/bin/cli\n", ""));
}

// Everything deletable goes but the kept name, the caller, the protected,
// hidden and system accounts.
TEST_F(Accounts, DeleteInBulk) {
  root.write("/etc/passwd", std::string(kAccounts) + "dave:x:503:2:A,,:/:/usr/bin/cli\n", 0666);
  ASSERT_EQ(as_admin([] { return delete_user("!oper"); }), 0);
  EXPECT_EQ(passwd(), with_line(kAccounts, "user:x:502:2:A,,:/:/usr/bin/cli\n", ""));
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{EVENT_USER_DELETED, EVENT_USER_DELETED}));
  ASSERT_EQ(as_admin([] { return delete_user("ALL"); }), 0);
  std::string left = with_line(with_line(kAccounts, "user:x:502:2:A,,:/:/usr/bin/cli\n", ""),
                               "oper:$1$zyxwvuts$7aC4p0DTK2Jd5xrW8cdO21:501:1:A,Oscar Op,x1234:/:/usr/bin/cli\n",
                               "");
  EXPECT_EQ(passwd(), left);
  ASSERT_EQ(as_admin([] { return delete_user("ALL"); }), 0);  // none left to delete
  EXPECT_EQ(passwd(), left);
}

// ---- levels, enabling, details ----

TEST_F(Accounts, LevelChanges) {
  EXPECT_EQ(as_admin([] { return assign_user_privilege_level("user", 2); }), 0);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(as_admin([] { return assign_user_privilege_level("user", 4); }), kBadLevel & 0xFF);
  EXPECT_EQ(as_admin([] { return assign_user_privilege_level("Administrator", 1); }),
            kInsufficient & 0xFF);
  EXPECT_EQ(as_admin([] { return assign_user_privilege_level("ghost", 1); }), kNoUser & 0xFF);
  session_of("s502", kUser, 2);
  ASSERT_EQ(for_admin([] { return assign_user_privilege_level("user", 1); }), 0);
  EXPECT_EQ(passwd(), with_line(kAccounts, "user:x:502:2:", "user:x:502:1:"));
  EXPECT_FALSE(root.exists("/ramdisk/sessions/s502"));
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, EVENT_ADMIN_RIGHTS_CHANGED);
  EXPECT_EQ(ev[0].payload, bytes_of(info("user", "", "", 1, 1)));
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{"User user privilege level was changed from User to Operator "
                                      "by user admin. All web and CLI sessions (if any) were ended.",
                                      "user logged out of the Krel"}));

  // An account holding the module flag made Administrator gets everything.
  root.write("/etc/bayconf", "500=" + grant(true, 0xFF, 0xFFFF) + "\n502=" + grant(true) + "\n",
             0666);
  ASSERT_EQ(as_admin([] { return assign_user_privilege_level("user", 0); }), 0);
  EXPECT_EQ(bayconf(), "500=" + grant(true, 0xFF, 0xFFFF) + "\n502=33554431 4294967295\n");
}

// The caller changing its own level ends its sessions but not itself.
TEST_F(Accounts, OwnLevelChangeSparesTheCaller) {
  support::require_own_namespaces();
  ASSERT_EQ(as_admin([] { return assign_user_privilege_level("admin", 1) == 0 ? 0 : 10; }), 0);
  EXPECT_NE(passwd().find("\nadmin:x:500:1:"), std::string::npos);
}

TEST_F(Accounts, DisableKeepsTheHashAndEndsSessions) {
  const std::string oper = "oper:$1$zyxwvuts$7aC4p0DTK2Jd5xrW8cdO21:";
  session_of("s501", kOper, 1);
  ASSERT_EQ(for_admin([] { return disable_user("oper"); }), 0);
  EXPECT_EQ(passwd(), with_line(kAccounts, oper, "oper:!$1$zyxwvuts$7aC4p0DTK2Jd5xrW8cdO21:"));
  EXPECT_FALSE(root.exists("/ramdisk/sessions/s501"));
  EXPECT_EQ(as_admin([] { return disable_user("oper"); }), kAlreadyOff & 0xFF);
  ASSERT_EQ(as_admin([] { return enable_user("oper"); }), 0);
  EXPECT_EQ(passwd(), kAccounts);
  EXPECT_EQ(as_admin([] { return enable_user("oper"); }), kAlreadyOn & 0xFF);
  EXPECT_EQ(as_admin([] { return disable_user("admin"); }), kNotYourself & 0xFF);
  EXPECT_EQ(as_admin([] { return disable_user("zgmuser_"); }), kInsufficient & 0xFF);
  auto ev = events();
  ASSERT_EQ(event_codes(), (std::vector<int32_t>{EVENT_USER_DISABLED, EVENT_USER_ENABLED}));
  EXPECT_EQ(ev[0].payload, bytes_of(info("oper", "Oscar Op", "x1234", 0, 1)));
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{"User oper was disabled by user admin. All web and CLI "
                                      "sessions (if any) were ended.",
                                      "oper logged out of the Krel",
                                      "User oper was enabled by user admin."}));
}

TEST_F(Accounts, DisabledAccountStaysDisabledWithANewPassword) {
  urandom(std::string(8, '\x05'));
  ASSERT_EQ(as_admin([] { return disable_user("oper"); }), 0);
  ASSERT_EQ(as_admin([] { return set_user_password("oper", "New-pass9"); }), 0);
  std::string hash = crypt("New-pass9", "$1$33333333$");
  EXPECT_EQ(passwd(), with_line(kAccounts, "oper:$1$zyxwvuts$7aC4p0DTK2Jd5xrW8cdO21:",
                                "oper:!" + hash + ":"));
  // The own password: any level, but never of a disabled account.
  ASSERT_EQ(as(kUser, 2, [] { return set_user_password("user", "Mine-2"); }), 0);
  EXPECT_NE(passwd().find("\nuser:" + std::string(crypt("Mine-2", "$1$33333333$")) + ":502:"),
            std::string::npos);
  EXPECT_EQ(as(kOper, 1, [] { return set_user_password("oper", "Other-3"); }),
            kAlreadyOff & 0xFF);
  EXPECT_EQ(as(kUser, 2, [] { return set_user_password("oper", "Other-3"); }),
            kInsufficient & 0xFF);
  for (const char* name : {"qnmuser_", "qnmuser", "zgmuser_", "wrex", "ghost"})
    EXPECT_EQ(set_user_password(name, "Other-3"), kNoUser) << name;
  EXPECT_EQ(set_user_password("user", "ab"), 0xCCE18);
}

TEST_F(Accounts, FullNameAndContact) {
  ASSERT_EQ(as_admin([] { return set_user_fullname("user", "Una User"); }), 0);
  ASSERT_EQ(as(kUser, 2, [] { return set_user_contact("user", "ext 42"); }), 0);
  EXPECT_EQ(passwd(), with_line(kAccounts, "user:x:502:2:A,,:", "user:x:502:2:A,Una User,ext 42:"));
  ASSERT_EQ(as_admin([] { return set_user_contact("user", ""); }), 0);
  ASSERT_EQ(as_admin([] { return set_user_fullname("user", "Una User"); }), 0);  // unchanged
  EXPECT_EQ(passwd(), with_line(kAccounts, "user:x:502:2:A,,:", "user:x:502:2:A,Una User,:"));
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{EVENT_USER_INFO_CHANGED, EVENT_USER_INFO_CHANGED,
                                                 EVENT_USER_INFO_CHANGED}));
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{"User user's full name was set to Una User by user admin.",
                                      "User user's contact was set to ext 42 by user user.",
                                      "User user's contact was set removed by user admin."}));
  EXPECT_EQ(as_admin([] { return set_user_contact("user", std::string(21, 'c').c_str()); }),
            kStringTooLong & 0xFF);
  EXPECT_EQ(as_admin([] { return set_user_fullname("user", "a:b"); }), kStringBadChar & 0xFF);
  EXPECT_EQ(as(kUser, 2, [] { return set_user_fullname("oper", "x"); }),
            kInsufficient & 0xFF);
}

// ---- reading ----

TEST_F(Accounts, InfoAndListAsTheCallerMaySee) {
  UserInfo got;
  ASSERT_EQ(get_user_info("oper", &got), 0);
  EXPECT_EQ(bytes_of(got), bytes_of(info("oper", "Oscar Op", "x1234", 1, 1)));
  for (const char* name : {"", "qnmuser_", "zgmuser_", "wrex", "nobody", "ghost", "qnmuser"})
    EXPECT_EQ(get_user_info(name, &got), kNoUser) << name;
  EXPECT_EQ(as(kUser, 2, [] {
              UserInfo i;
              if (get_user_info("oper", &i) != kInsufficient) return 10;
              return get_user_info("user", &i);
            }),
            0);

  int rc = as_admin([] {
    UserList list;
    if (get_users(&list) != 0) return 10;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < list.count; ++i) names.push_back(list.users[i].name);
    return names == std::vector<std::string>{"admin", "Administrator", "oper", "root", "user"}
               ? 0
               : 11;
  });
  EXPECT_EQ(rc, 0);
  rc = as(kUser, 2, [] {
    UserList list;
    if (get_users(&list) != 0 || list.count != 1) return 10;
    return std::string(list.users[0].name) == "user" ? 0 : 11;
  });
  EXPECT_EQ(rc, 0);

  struct Rights {
    const char* name;
    int admin, operator_, user;
  } rights[] = {{"admin", 1, 1, 1}, {"oper", 0, 1, 1}, {"user", 0, 0, 1}};
  for (const auto& r : rights) {
    EXPECT_EQ(user_has_admin_rights(r.name), r.admin) << r.name;
    EXPECT_EQ(user_has_operator_rights(r.name), r.operator_) << r.name;
    EXPECT_EQ(user_has_user_rights(r.name), r.user) << r.name;
  }
  EXPECT_EQ(user_has_admin_rights("wrex"), kNoUser);
  UserBayAccess bay3{};
  bitaddset(&bay3.bays, 2);
  EXPECT_EQ(user_has_bay_access(bay3, "admin"), 1);
  EXPECT_EQ(user_has_bay_access(bay3, "user"), 0);
  EXPECT_EQ(user_exists_with_auth("oper"), 1);
  EXPECT_EQ(as(kUser, 3, [] { return -user_exists_with_auth("oper") == kInsufficient ? 0 : 1; }), 0);
  EXPECT_EQ(max_em_users(), 30);
  EXPECT_EQ(count_users(), 6);
}

// ---- the password policy ----

TEST_F(Accounts, PasswordPolicy) {
  ASSERT_EQ(as_admin([] { return set_min_password_length(5); }), 0);
  EXPECT_NE(root.read("/etc/wrexconf").find("minPasswordLength=5\n"), std::string::npos);
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, EVENT_PW_SETTINGS_CHANGED);
  EXPECT_EQ(ev[0].payload, words({0, 5}));
  EXPECT_EQ(set_min_password_length(2), 0xCCD16);
  EXPECT_EQ(set_min_password_length(41), 0xCCD16);
  EXPECT_EQ(set_strict_passwords_enabled(0), 0xCCD1F);
  ASSERT_EQ(set_strict_passwords_enabled(1), 0);
  EXPECT_EQ(set_strict_passwords_enabled(1), 0xCCD1E);
  PasswordSettings settings;
  ASSERT_EQ(get_pw_settings(&settings), 0);
  EXPECT_EQ(settings.strictEnabled, 1u);
  EXPECT_EQ(settings.minLength, 5u);

  root.write("/etc/ssl/openssl.cnf", "# openssl\nfips_mode = yes\nfips_debug = no\n");
  EXPECT_EQ(set_min_password_length(5), 0xCCD9F);
  EXPECT_EQ(set_min_password_length(8), 0);
  EXPECT_EQ(set_strict_passwords_enabled(0), 0xCCDA0);
  EXPECT_EQ(as(kOper, 1, [] { return set_min_password_length(9); }),
            kInsufficient & 0xFF);
  EXPECT_EQ(set_user_info("user", nullptr), 0);
  EXPECT_EQ(set_user_access("user", nullptr), 0);
}

// ---- helpers ----

TEST_F(Accounts, RandomPasswordsAndSalts) {
  urandom(std::string("\x00\x01\xfe\xff\x3f\x40\x7f\x80\x10", 9));
  char password[8];
  ASSERT_EQ(get_rand_password(password, sizeof password), 0);
  EXPECT_STREQ(password, "0001fef");
  // As many salt characters as the buffer holds, up to eight; "$1$" and two
  // need six bytes.
  struct Salt {
    size_t size;
    int rc;
    const char* text;
  } salts[] = {{16, 0, "$1$./yzz.z."}, {12, 0, "$1$./yzz.z."}, {11, 0, "$1$./yzz.z"},
               {6, 0, "$1$./"},        {5, -1, ""}};
  for (const auto& s : salts) {
    urandom(std::string("\x00\x01\xfe\xff\x3f\x40\x7f\x80\x10", 9));
    char salt[16] = {};
    EXPECT_EQ(em_openssl_make_salt(salt, s.size), s.rc) << s.size;
    EXPECT_STREQ(salt, s.text) << s.size;
  }
  EXPECT_EQ(get_rand_password(password, 3), -1);
  unsigned char bytes[4];
  EXPECT_EQ(LIBZOR_RAND_bytes(bytes, 4), 1);
  unlink(root.path("/dev/urandom").c_str());
  EXPECT_EQ(LIBZOR_RAND_bytes(bytes, 4), -1);
  EXPECT_EQ(get_rand_password(password, sizeof password), -1);
  char wiped[6] = "abcde";
  EXPECT_EQ(em_safe_memset(wiped, 0, 5), wiped);
  EXPECT_EQ(std::string(wiped, 6), std::string(6, '\0'));
}

TEST_F(Accounts, LineHelpers) {
  struct Field {
    const char* line;
    int field;
    const char* text;
    int rc;
    const char* out;
  } fields[] = {
      {"a:b:1:2:d:/:/s", 4, "0", 1, "a:b:1:0:d:/:/s"},
      {"a:b:1:2:d:/:/s", 7, "/bin/sh", 1, "a:b:1:2:d:/:/bin/sh"},
      {"a:b:1:2:d:/:/s", 2, "x:0", 0, "a:b:1:2:d:/:/s"},  // a colon would move the fields
  };
  for (const auto& f : fields) {
    char out[CONF_LINE_SIZE];
    PasswdFieldChange change{f.field, f.text};
    EXPECT_EQ(change_pw_fld(f.line, out, &change), f.rc);
    EXPECT_STREQ(out, f.out);
  }
  EXPECT_EQ(find_avail_uid("/etc/passwd", 500, 30), 503u);
  EXPECT_EQ(find_avail_uid("/etc/passwd", 500, 3), 503u);  // all taken: start + count
  EXPECT_EQ(find_avail_uid("/etc/passwd", 510, 3), 512u);
  PasswdEntry entry;
  ASSERT_EQ(create_passwd_entry("hal", nullptr, 0, &entry), 0);
  char line[CONF_LINE_SIZE];
  ASSERT_EQ(format_user_passwd_line(line, &entry), 1);
  EXPECT_STREQ(line, "hal:x:503:2:A,,:/:/usr/bin/cli");

  UserList list{};
  list.count = 3;
  std::strcpy(list.users[0].name, "beta");
  std::strcpy(list.users[1].name, "Alpha");
  std::strcpy(list.users[2].name, "alpha2");
  sort_users(&list);
  EXPECT_STREQ(list.users[0].name, "Alpha");
  EXPECT_STREQ(list.users[1].name, "alpha2");
  EXPECT_STREQ(list.users[2].name, "beta");
  clear();
  EXPECT_EQ(generate_user_event("ghost", EVENT_USER_INFO_CHANGED), kNoUser);
  // Hidden accounts do not exist here, though the password file holds them.
  root.write("/etc/passwd", std::string(kAccounts) + "nobody:x:99:3::/:/bin/false\n", 0666);
  for (const char* hidden : {"nobody", "wrex"})
    for (int code : {EVENT_USER_INFO_CHANGED, EVENT_USER_DELETED})
      EXPECT_EQ(generate_user_event(hidden, code), kNoUser) << hidden << " " << code;
  EXPECT_TRUE(events().empty());
}

}  // namespace
