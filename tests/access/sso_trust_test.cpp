// Single sign-on trust: the trust mode with its sessions, events and audit
// line, the trusted names in /etc/sso, and the uid map /ramdisk/umap.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "tests/support/own_namespaces.hpp"
#include "tests/support/sessions.hpp"
#include "zor_access.h"

namespace {

using namespace enclosure_test;

constexpr int kNotTrusted = 0xCCC85, kAlreadyTrusted = 0xCCC84, kTooMany = 0xCCC87;
constexpr int kUnreadable = 0xCCCB1, kBadMode = 0xCCCB2, kRemoveFailed = 0xCCCC4;

struct Sso : EnclosureTest {
  testbed::SyslogReader log{root};

  void SetUp() override {
    support::require_own_namespaces();  // ending sessions signals processes by uid
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    root.mkdir("/etc/sso");
    root.mkdir("/ramdisk/sessions");
    chmod(root.path("/ramdisk/sessions").c_str(), 01777);
    root.write("/proc/uptime", "5000.0 1.0\n");
    root.instant_clock();
  }
  void session_of(const std::string& id, uid_t uid) const { tests::session_file(root, id, uid, 2); }
  std::vector<std::string> sessions() const { return tests::session_names(root); }
  std::vector<int32_t> event_codes() {
    std::vector<int32_t> out;
    for (const auto& e : events()) out.push_back(e.code);
    return out;
  }
  void map(const std::string& content) const { root.write("/ramdisk/umap", content, 0600); }
  static std::string record(const std::string& name) {
    std::string r(UMAP_RECORD_SIZE, '\0');
    r.replace(0, name.size(), name);
    return r;
  }
};

TEST_F(Sso, ReadingTheTrustMode) {
  struct Case {
    const char* conf;
    int rc;
    int32_t mode;
  } cases[] = {
      {"baudRate=9600\n", kUnreadable, -1}, {"ssoTrustMode=3\n", 0, 3},
      {"ssoTrustMode=0\n", 0, 0},           {"ssoTrustMode=4\n", kUnreadable, -1},
      {"ssoTrustMode=x\n", kUnreadable, -1},
  };
  for (const auto& c : cases) {
    root.write("/etc/wrexconf", c.conf);
    int32_t mode = 77;
    EXPECT_EQ(em_get_trust_mode(&mode), c.rc) << c.conf;
    EXPECT_EQ(mode, c.mode) << c.conf;
  }
  EXPECT_EQ(em_set_trust_mode(2), kUnreadable);  // the stored mode cannot be read
}

TEST_F(Sso, SettingTheTrustModeEndsSingleSignOnSessions) {
  root.write("/etc/wrexconf", "ssoTrustMode=2\n");
  session_of("sso", 4005);
  session_of("local", 501);
  log.messages(10);
  EXPECT_EQ(em_set_trust_mode(1), kBadMode);
  EXPECT_EQ(em_set_trust_mode(3), kBadMode);
  EXPECT_EQ(em_set_trust_mode(2), 0);  // unchanged: nothing happens
  EXPECT_EQ(sessions(), (std::vector<std::string>{"local", "sso"}));
  EXPECT_TRUE(events().empty());

  ASSERT_EQ(em_set_trust_mode(0), 0);
  EXPECT_EQ(root.read("/etc/wrexconf"), "ssoTrustMode=0\n");
  EXPECT_EQ(sessions(), std::vector<std::string>{"local"});
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, EVENT_DRAVO_TRUST_MODE_CHANGED);
  EXPECT_EQ(ev[0].payload, words({0}));
  auto lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Velmor SSO Trust Mode changed to Disabled by user at the Pelora Display."),
            lines.end());
  auto commits = root.calls("envput");
  ASSERT_FALSE(commits.empty());
  EXPECT_EQ(commits.back().argv.at(1), "-e");
  EXPECT_EQ(testbed::as_user(kOper, 1, [] { return em_set_trust_mode(2) == kInsufficient; }), 1);
}

TEST_F(Sso, TrustedNames) {
  ASSERT_EQ(em_add_to_zoname_trusted_list("mgmt-1"), 0);
  struct stat st;
  ASSERT_EQ(stat(root.path("/etc/sso/mgmt-1.tzo").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(event_codes(), std::vector<int32_t>{EVENT_DRAVO_ZONAME_ADDED});
  EXPECT_EQ(em_verify_SSO_zoname_trusted("mgmt-1"), 0);
  EXPECT_EQ(em_verify_SSO_zoname_trusted("mgmt-"), kNotTrusted);
  EXPECT_EQ(em_verify_SSO_zoname_trusted(""), kNotTrusted);
  // A name is looked up among the folder's entries, never as a path.
  root.write("/etc/outside.tzo", "");
  EXPECT_EQ(em_verify_SSO_zoname_trusted("../outside"), kNotTrusted);

  struct Case {
    std::string name;
    int rc;
  } refused[] = {
      {"mgmt", kAlreadyTrusted},           // the beginning of a stored name
      {"a/b", -1},
      {std::string(115, 'n'), -1},
      {"", -1},
  };
  for (const auto& c : refused) EXPECT_EQ(em_add_to_zoname_trusted_list(c.name.c_str()), c.rc);
  ASSERT_EQ(em_add_to_zoname_trusted_list(std::string(114, 'n').c_str()), 0);
  for (const char* n : {"b", "c", "d"}) ASSERT_EQ(em_add_to_zoname_trusted_list(n), 0);
  EXPECT_EQ(em_add_to_zoname_trusted_list("e"), kTooMany);

  clear();
  EXPECT_EQ(em_remove_from_zoname_trusted_list("../outside"), kRemoveFailed);
  EXPECT_TRUE(root.exists("/etc/outside.tzo"));
  EXPECT_EQ(em_remove_from_zoname_trusted_list("zzz"), kRemoveFailed);
  ASSERT_EQ(em_remove_from_zoname_trusted_list("b"), 0);
  EXPECT_EQ(em_verify_SSO_zoname_trusted("b"), kNotTrusted);
  EXPECT_EQ(event_codes(), std::vector<int32_t>{EVENT_DRAVO_ZONAME_REMOVED});
  EXPECT_EQ(testbed::as_user(kOper, 1,
                             [] { return em_add_to_zoname_trusted_list("x") == kInsufficient; }),
            1);
}

TEST_F(Sso, UidMap) {
  map("");
  EXPECT_EQ(umap_getuid("alice"), 4000u);
  EXPECT_EQ(umap_getuid("alice"), 4000u);
  EXPECT_EQ(root.read("/ramdisk/umap"), record("alice"));
  ASSERT_EQ(umap_delete(4000, nullptr), 0);
  EXPECT_EQ(root.read("/ramdisk/umap"), record(""));
  EXPECT_EQ(umap_getuid("bob"), 4001u);  // appended while the map is not full
  EXPECT_STREQ(umap_getname(4001), "bob");
  EXPECT_EQ(umap_getname(4000), nullptr);  // free
  EXPECT_EQ(umap_getname(4002), nullptr);  // past the end
  EXPECT_EQ(umap_getname(3999), nullptr);

  // A name as wide as a record fits without its terminator; a wider one does not.
  const std::string wide(UMAP_RECORD_SIZE, 'w');
  EXPECT_EQ(umap_getuid(wide.c_str()), 4002u);
  EXPECT_EQ(umap_getname(4002), wide);
  EXPECT_EQ(umap_getuid((wide + "w").c_str()), UMAP_NO_UID);

  // By name, whatever uid is given; a record past the end is left alone.
  ASSERT_EQ(umap_delete(4999, "bob"), 0);
  EXPECT_EQ(umap_getname(4001), nullptr);
  const size_t size = root.read("/ramdisk/umap").size();
  ASSERT_EQ(umap_delete(4500, nullptr), 0);
  EXPECT_EQ(root.read("/ramdisk/umap").size(), size);
  EXPECT_EQ(umap_delete(100, nullptr), 0);
}

TEST_F(Sso, FullUidMapReusesFreedRecords) {
  std::string full;
  for (int i = 0; i < 1000; ++i) full += record("u" + std::to_string(i));
  map(full);
  EXPECT_EQ(umap_getuid("new"), UMAP_NO_UID);
  EXPECT_EQ(umap_getuid("u999"), 4999u);
  full.replace(7 * UMAP_RECORD_SIZE, UMAP_RECORD_SIZE, record(""));
  full.replace(9 * UMAP_RECORD_SIZE, UMAP_RECORD_SIZE, record(""));
  map(full);
  EXPECT_EQ(umap_getuid("new"), 4007u);
  EXPECT_EQ(umap_getname(4007), std::string("new"));
}

// A record the map never writes (bytes after its name's NUL) names no one:
// the name it would show is not the one its uid was given for.
TEST_F(Sso, RecordWithBytesAfterItsNameNamesNoOne) {
  std::string odd = record("eve");
  odd[10] = 'x';
  map(record("carol") + odd);
  EXPECT_STREQ(umap_getname(4000), "carol");
  EXPECT_EQ(umap_getname(4001), nullptr);
  EXPECT_EQ(umap_getuid("eve"), 4002u);
  EXPECT_STREQ(umap_getname(4002), "eve");
}

// The map lies in the shared scratch folder: another user's file or a link
// planted there is never used.
TEST_F(Sso, UidMapOnlyAsRootsOwnFile) {
  EXPECT_EQ(umap_getuid("alice"), UMAP_NO_UID);  // no map
  EXPECT_EQ(umap_delete(4000, nullptr), 1);
  root.write("/etc/target", "");
  symlink(root.path("/etc/target").c_str(), root.path("/ramdisk/umap").c_str());
  EXPECT_EQ(umap_getuid("alice"), UMAP_NO_UID);
  EXPECT_EQ(root.read("/etc/target"), "");
  unlink(root.path("/ramdisk/umap").c_str());
  map(record("mallory"));
  chown(root.path("/ramdisk/umap").c_str(), kOper, 1);
  EXPECT_EQ(umap_getname(4000), nullptr);
  EXPECT_EQ(umap_getuid("alice"), UMAP_NO_UID);
  chown(root.path("/ramdisk/umap").c_str(), 0, 0);
  chmod(root.path("/ramdisk/umap").c_str(), 0666);
  EXPECT_EQ(umap_getuid("alice"), UMAP_NO_UID);
}

}  // namespace
