// Directory login settings and groups: /etc/ldapconf and /etc/ldapgroup byte
// for byte after each change, the events and audit lines, the sessions that
// end, the refusals with real credentials, and the server certificate check.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/core/stdout_capture.hpp"
#include "tests/hardware/enclosure_fixture.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_access.h"

namespace {

using namespace enclosure_test;

constexpr int kNoGroup = 0xCCC79, kGroupExists = 0xCCC7A, kTooManyGroups = 0xCCC7B;
constexpr int kConfigureFirst = 0xCCC90, kCannotClear = 0xCCD64, kBadServer = 0xCCD77;
constexpr int kBadPort = 0xCCCF8, kBadGcPort = 0xCCE01, kBadContext = 0xCCD52;
constexpr int kNoGroups = 0xCCD55;

const char* const kGroups =
    "Lab Admins:x:5001:0:lab:/:/usr/bin/cli\n"
    "viewers:x:5002:2::/:/usr/bin/cli\n";

struct Directory : EnclosureTest {
  testbed::SyslogReader log{root};

  void SetUp() override {
    support::require_own_namespaces();  // group changes end processes by uid
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    root.write("/etc/ldapgroup", kGroups);
    root.write("/etc/ldapconf", "directoryServerIPAddress=\ndirectoryServerSSLPort=636\n");
    root.write("/etc/bayconf", "");
    root.mkdir("/ramdisk/sessions");
    chmod(root.path("/ramdisk/sessions").c_str(), 01777);
    root.write("/proc/uptime", "5000.0 1.0\n");
    root.instant_clock();
  }
  std::string ldapconf() const { return root.read("/etc/ldapconf"); }
  std::string groups() const { return root.read("/etc/ldapgroup"); }
  void session_of(const std::string& id, uid_t uid, gid_t gid) {
    std::string p = "/ramdisk/sessions/" + id;
    root.write(p, "UIPAddress;192.0.2.1;", 0600);
    chown(root.path(p).c_str(), uid, gid);
  }
  std::vector<std::string> sessions() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(root.path("/ramdisk/sessions")))
      out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<int32_t> event_codes() {
    std::vector<int32_t> out;
    for (const auto& e : events()) out.push_back(e.code);
    return out;
  }
  // A privilege-level refusal seen from a child: only the low byte survives.
  static int refused_as_operator(const std::function<int()>& fn) {
    return testbed::as_user(kOper, 1, [&] { return fn() == kInsufficient ? 0 : 1; });
  }
};

LgroupInfo group_info(const char* name, const char* desc, uint32_t level) {
  LgroupInfo i{};
  std::strcpy(i.name, name);
  std::strcpy(i.description, desc);
  i.level = level;
  return i;
}

// ---- settings ----

TEST_F(Directory, SettingsAsRead) {
  struct Case {
    const char* conf;
    uint8_t enable, local;
    uint16_t ssl;
  } cases[] = {
      {"", 0, 1, 636},
      {"enable=0\nenableLocalUsers=0\n", 0, 1, 636},
      {"enable=1\n", 1, 0, 636},
      {"enable=1\nenableLocalUsers=1\ndirectoryServerSSLPort=1636\n", 1, 1, 1636},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conf);
    root.write("/etc/ldapconf", c.conf);
    LdapInfo info;
    ASSERT_EQ(get_ldap_info(&info), 0);
    EXPECT_EQ(info.enableFlag, c.enable);
    EXPECT_EQ(info.enableLocalUsers, c.local);
    EXPECT_EQ(info.directoryServerSSLPort, c.ssl);
    EXPECT_EQ(info.directoryServerGCPort, 0);
  }
  unlink(root.path("/etc/ldapconf").c_str());
  LdapInfo info;
  EXPECT_EQ(get_ldap_info(&info), 0xCCC59);
}

TEST_F(Directory, SwitchingLoginsEndsTheSessionsOfWhatWentOff) {
  EXPECT_EQ(enable_ldap(1, 1), kConfigureFirst);
  ASSERT_EQ(set_ldap_server("192.0.2.10", 0), 0);
  clear();
  log.messages(10);
  session_of("loc", 501, 1);
  session_of("dir", 5005, 2);
  ASSERT_EQ(enable_ldap(1, 0), 0);
  EXPECT_EQ(ldapconf(),
            "directoryServerIPAddress=192.0.2.10\ndirectoryServerSSLPort=636\nenable=1\n"
            "enableLocalUsers=0\n");
  EXPECT_EQ(sessions(), std::vector<std::string>{"dir"});
  EXPECT_EQ(event_codes(), std::vector<int32_t>{EVENT_LDAP_INFO_CHANGED});
  EXPECT_EQ(root.calls("setpam").size(), 1u);
  auto lines = log.messages();
  EXPECT_EQ(lines.at(0), "LDAP authentication was Enabled by user at the Pelora Display.");
  EXPECT_EQ(lines.at(1), "Local user authentication was Disabled by user at the Pelora Display.");

  // Off again: local login comes back on; no local session ends.
  session_of("loc", 501, 1);
  ASSERT_EQ(enable_ldap(0, 0), 0);
  EXPECT_NE(ldapconf().find("enable=0\nenableLocalUsers=1\n"), std::string::npos);
  EXPECT_EQ(sessions(), std::vector<std::string>{"loc"});
  EXPECT_EQ(refused_as_operator([] { return enable_ldap(1, 1); }), 0);
}

TEST_F(Directory, SingleSettings) {
  testing_support::capture_stdout([&] {
    EXPECT_EQ(set_ldap_server("", 0), 0);  // off: may be cleared
  });
  EXPECT_EQ(testing_support::capture_stdout([] { set_ldap_server("", 0); }),
            "\nLDAP server updated to NONE.");
  ASSERT_EQ(set_ldap_server("ldap.example.com", 1), 0);
  root.write("/etc/ldapconf", ldapconf() + "enable=1\n");
  struct Case {
    const char* what;
    std::function<int()> call;
    int rc;
  } cases[] = {
      {"clearing the server while on", [] { return set_ldap_server("", 0); }, kCannotClear},
      {"a name given as an address", [] { return set_ldap_server("ldap.example.com", 0); },
       kBadServer},
      {"a bad name", [] { return set_ldap_server("bad name", 1); }, kBadServer},
      {"SSL port 0 while on", [] { return set_ldap_port(0); }, kCannotClear},
      {"SSL port too high", [] { return set_ldap_port(65536); }, kBadPort},
      {"GC port too high", [] { return set_ldap_gcport(65536); }, kBadGcPort},
      {"context 7", [] { return set_ldap_search_context(7, "ou=x"); }, kBadContext},
      {"context with a quote", [] { return set_ldap_search_context(1, "ou='x'"); }, 0xCCC18},
  };
  const std::string before = ldapconf();
  for (const auto& c : cases) EXPECT_EQ(c.call(), c.rc) << c.what;
  EXPECT_EQ(ldapconf(), before);
  log.messages(10);
  ASSERT_EQ(set_ldap_gcport(0), 0);
  ASSERT_EQ(set_ldap_port(1636), 0);
  ASSERT_EQ(set_ldap_search_context(2, "ou=people,dc=example,dc=com"), 0);
  ASSERT_EQ(set_ldap_search_context(2, ""), 0);
  ASSERT_EQ(set_ldap_nt_name_mapping(1), 0);
  EXPECT_EQ(ldapconf(),
            "directoryServerIPAddress=ldap.example.com\ndirectoryServerSSLPort=1636\nenable=1\n"
            "directoryServerGCPort=0\nsearchContext2=\nntNameMapping=1\n");
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{
                "LDAP server GC port was changed to 0 by user at the Pelora Display.",
                "LDAP server SSL port was changed to 1636 by user at the Pelora Display.",
                "LDAP search context 2 was changed to ou=people,dc=example,dc=com by user at the "
                "Pelora Display.",
                "LDAP search context 2 was cleared by user at the Pelora Display.",
                "LDAP NT name mapping was Enabled by user at the Pelora Display."}));
  EXPECT_EQ(refused_as_operator([] { return set_ldap_port(636); }), 0);
}

// Only what differs is written; set_ldap_info clears contexts 4 to 6.
TEST_F(Directory, AllSettingsAtOnce) {
  root.write("/etc/ldapconf",
             "directoryServerIPAddress=192.0.2.10\ndirectoryServerSSLPort=636\nntNameMapping=0\n"
             "searchContext1=ou=a\nsearchContext4=ou=d\n");
  char three[3][LDAP_CONTEXT_SIZE] = {"ou=a", "ou=b", ""};
  ASSERT_EQ(set_ldap_info("192.0.2.10", 636, three, 0), 0);
  EXPECT_EQ(ldapconf(),
            "directoryServerIPAddress=192.0.2.10\ndirectoryServerSSLPort=636\nntNameMapping=0\n"
            "searchContext1=ou=a\nsearchContext4=\nsearchContext2=ou=b\n");
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{
                "LDAP search context 2 was changed to 'ou=b' by user at the Pelora Display.",
                "LDAP search context 4 was cleared by user at the Pelora Display."}));
  EXPECT_EQ(event_codes(), std::vector<int32_t>{EVENT_LDAP_INFO_CHANGED});
  clear();
  ASSERT_EQ(set_ldap_info("192.0.2.10", 636, three, 0), 0);  // nothing differs
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(set_ldap_info("", 636, three, 0), kBadServer);
  EXPECT_EQ(set_ldap_info("192.0.2.10", 0, three, 0), kBadPort);
}

// ---- groups ----

TEST_F(Directory, AddingGroups) {
  root.write("/etc/ldapgroup", "");
  root.write("/etc/bayconf", "5001=7 7\n");
  ASSERT_EQ(add_lgroup("Lab Admins"), 0);
  EXPECT_EQ(groups(), "Lab Admins:x:5001:2::/:/usr/bin/cli\n");
  EXPECT_EQ(root.read("/etc/bayconf"), "5001=0 0\n");
  auto ev = events();
  ASSERT_EQ(event_codes(), (std::vector<int32_t>{EVENT_LDAPGROUP_PERMISSION, EVENT_LDAPGROUP_ADDED}));
  EXPECT_EQ(ev[1].payload, bytes_of(group_info("Lab Admins", "", 2)));
  EXPECT_EQ(log.messages().at(0), "LDAP group \"Lab Admins\" was added by user at the Pelora Display.");
  EXPECT_EQ(add_lgroup("lab admins"), kGroupExists);
  EXPECT_EQ(add_lgroup("9x"), 0xCCC17);

  std::string full;
  for (int i = 0; i < 30; ++i)
    full += "g" + std::to_string(i) + ":x:" + std::to_string(5001 + i) + ":2::/:/usr/bin/cli\n";
  root.write("/etc/ldapgroup", full);
  EXPECT_EQ(add_lgroup("one-more"), kTooManyGroups);
  EXPECT_EQ(groups(), full);
  EXPECT_EQ(refused_as_operator([] { return add_lgroup("ops"); }), 0);
}

TEST_F(Directory, GroupLookupsIgnoreCase) {
  char name[] = "lab admins";
  LgroupInfo info;
  ASSERT_EQ(get_lgroup_info(name, &info), 0);
  EXPECT_STREQ(name, "Lab Admins");
  EXPECT_EQ(bytes_of(info), bytes_of(group_info("Lab Admins", "lab", 0)));
  char missing[] = "ghosts";
  EXPECT_EQ(get_lgroup_info(missing, &info), kNoGroup);
  LgroupList list;
  ASSERT_EQ(get_lgroups(&list), 0);
  ASSERT_EQ(list.count, 2u);
  EXPECT_STREQ(list.groups[0].name, "Lab Admins");
  EXPECT_EQ(count_lgroups(), 2);
  EXPECT_EQ(max_em_lgroups(), 30);
  struct Rights {
    const char* name;
    int admin, oper, user;
  } rights[] = {{"LAB ADMINS", 1, 1, 1}, {"viewers", 0, 0, 1}, {"ghosts", kNoGroup, kNoGroup, kNoGroup}};
  for (const auto& r : rights) {
    EXPECT_EQ(lgroup_has_admin_rights(r.name), r.admin) << r.name;
    EXPECT_EQ(lgroup_has_operator_rights(r.name), r.oper) << r.name;
    EXPECT_EQ(lgroup_has_user_rights(r.name), r.user) << r.name;
  }
  root.write("/ramdisk/rtmp", "dora:x:5005:5002::/:/usr/bin/cli\n");
  EXPECT_EQ(testbed::as_user(5005, 2, [] { return is_my_lgroup("viewers") == 1 ? 0 : 1; }), 0);
  EXPECT_EQ(testbed::as_user(5006, 2, [] { return is_my_lgroup("viewers") == 0 ? 0 : 1; }), 0);
}

TEST_F(Directory, DeletingGroupsEndsTheirUsers) {
  root.write("/ramdisk/rtmp",
             "dora:x:5005:5002::/:/usr/bin/cli\neve:x:5006:5001::/:/usr/bin/cli\n");
  root.write("/etc/bayconf", "5002=16 0\n");
  session_of("dora", 5005, 2);
  session_of("eve", 5006, 0);
  ASSERT_EQ(delete_lgroup("VIEWERS"), 0);
  EXPECT_EQ(groups(), "Lab Admins:x:5001:0:lab:/:/usr/bin/cli\n");
  EXPECT_EQ(root.read("/etc/bayconf"), "5002=16 0\n");  // left until the gid is reused
  EXPECT_EQ(sessions(), std::vector<std::string>{"eve"});
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, EVENT_LDAPGROUP_DELETED);
  EXPECT_EQ(ev[0].payload, (std::vector<uint8_t>{'v', 'i', 'e', 'w', 'e', 'r', 's', 0}));
  EXPECT_EQ(delete_lgroup("viewers"), kNoGroup);
  ASSERT_EQ(delete_lgroup("ALL"), 0);
  EXPECT_EQ(groups(), "");
  EXPECT_TRUE(sessions().empty());
  EXPECT_EQ(delete_lgroup("ALL"), kNoGroups);
  EXPECT_EQ(eradicate_lgroup_range(4999, 0), -1);
}

TEST_F(Directory, GroupLevelAndDescription) {
  root.write("/ramdisk/rtmp", "dora:x:5005:5002::/:/usr/bin/cli\n");
  session_of("dora", 5005, 2);
  EXPECT_EQ(assign_lgroup_privilege_level("viewers", 2), 0);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(assign_lgroup_privilege_level("viewers", 4), 0xCCC07);
  EXPECT_EQ(assign_lgroup_privilege_level("ghosts", 1), kNoGroup);
  root.write("/etc/bayconf", "5002=" + grant(true) + "\n");
  log.messages(10);
  ASSERT_EQ(assign_lgroup_privilege_level("viewers", 0), 0);
  EXPECT_EQ(groups(), "Lab Admins:x:5001:0:lab:/:/usr/bin/cli\nviewers:x:5002:0::/:/usr/bin/cli\n");
  EXPECT_EQ(root.read("/etc/bayconf"), "5002=33554431 4294967295\n");
  EXPECT_TRUE(sessions().empty());
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{EVENT_LDAPGROUP_PERMISSION,
                                                 EVENT_LDAPGROUP_ADMIN_RIGHTS_CHANGED}));
  EXPECT_EQ(log.messages().at(0),
            "LDAP group viewers privilege level was changed from User to Administrator by user at "
            "the Pelora Display.");

  clear();
  ASSERT_EQ(set_lgroup_desc("Viewers", "Read only-2"), 0);
  EXPECT_NE(groups().find("\nviewers:x:5002:0:Read only-2:/:/usr/bin/cli\n"), std::string::npos);
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, EVENT_LDAPGROUP_INFO_CHANGED);
  EXPECT_EQ(ev[0].payload, bytes_of(group_info("viewers", "Read only-2", 0)));
  EXPECT_EQ(set_lgroup_desc("viewers", "a:b"), 0xCCC18);
  EXPECT_EQ(set_lgroup_desc("ghosts", "x"), kNoGroup);
  EXPECT_EQ(refused_as_operator([] { return set_lgroup_desc("viewers", "x"); }), 0);
}

// The caller changing its own group's level ends its group's sessions but
// not itself.
TEST_F(Directory, OwnGroupChangeSparesTheCaller) {
  root.write("/ramdisk/rtmp", "dora:x:5005:5001::/:/usr/bin/cli\n");
  root.write("/etc/bayconf", "5001=" + grant(true) + "\n");
  int rc = testbed::in_child([] {
    // A root program acting for the directory user, as the management
    // programs do.
    if (setresuid(5005, 5005, 0) != 0 || seteuid(0) != 0) return 97;
    return assign_lgroup_privilege_level("Lab Admins", 1) == 0 ? 0 : 10;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_NE(groups().find("Lab Admins:x:5001:1:"), std::string::npos);
}

// ---- the server certificate ----

TEST_F(Directory, ServerCertificateCheck) {
  const std::string pin = "-----BEGIN CERTIFICATE-----\n" + std::string(200, 'A') + "\n";
  EXPECT_EQ(chk_ldap_cert(), 0);  // nothing stored: the server is not asked
  EXPECT_TRUE(root.calls("get_cert").empty());

  root.write("/etc/ldapconf", "directoryServerIPAddress=192.0.2.10\ndirectoryServerSSLPort=636\n");
  root.write("/etc/ldapcerts/server.pem", pin);
  root.write("/etc/ldapcerts/notes.txt", "x");
  root.script("get_cert", pin);
  EXPECT_EQ(chk_ldap_cert(), 0);
  ASSERT_EQ(root.calls("get_cert").size(), 1u);
  EXPECT_EQ(root.calls("get_cert")[0].argv,
            (std::vector<std::string>{"/etc/get_cert", "192.0.2.10", "636"}));
  EXPECT_FALSE(root.exists("/ramdisk/server.crt"));

  // The same size and another content is a mismatch; the pins stay.
  std::string other = pin;
  other[40] = 'B';
  root.script("get_cert", other);
  log.messages(10);
  EXPECT_EQ(chk_ldap_cert(), 3);
  EXPECT_EQ(root.read("/etc/ldapcerts/server.pem"), pin);
  EXPECT_EQ(log.messages(), std::vector<std::string>{
                                "Warning: cert check failed against LDAP server 192.0.2.10 port 636"});

  // No answer, twice ten seconds apart: 2, even with a stale answer left
  // from before.
  root.write("/ramdisk/server.crt", pin);
  root.script("get_cert", "short");
  EXPECT_EQ(chk_ldap_cert(), 2);
  EXPECT_EQ(root.pauses(), std::vector<long long>{10000});
  EXPECT_EQ(root.calls("get_cert").size(), 4u);
}

TEST_F(Directory, Printers) {
  LdapInfo info{};
  info.enableLocalUsers = 1;
  std::strcpy(info.directoryServerIPAddress, "192.0.2.10");
  info.directoryServerSSLPort = 636;
  std::strcpy(info.searchContext[0], "ou=a");
  std::string out = testing_support::capture_stdout([&] {
    print_ldap_info(&info);
    LgroupInfo g = group_info("viewers", "ro", 2);
    print_ldap_group(&g);
  });
  EXPECT_EQ(out,
            "enableFlag = 0\nenableLocalUsers = 1\nntNameMapping = 0\n"
            "directoryServerIPAddress = 192.0.2.10\ndirectoryServerSSLPort = 636\n"
            "searchContext0 = ou=a\nsearchContext1 = \nsearchContext2 = \nsearchContext3 = \n"
            "searchContext4 = \nsearchContext5 = \n"
            "match = viewers\ndesc = ro\nuser_id = 0\npriv_level = 2\n");
}

}  // namespace
