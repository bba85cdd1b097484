// Sessions: the files under /ramdisk/sessions as creation leaves them, the
// identity a resume takes on (checked with real credentials in forked
// children), expiry, logout, bulk removal and the trace file.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_access.h"
#include "zor_network.h"

namespace {

using namespace enclosure_test;

constexpr int kEinval = EINVAL;
constexpr const char* kDir = "/ramdisk/sessions";

// Tests plant files straight into the session folder with chosen owner, mode and times, then call
// the library and look at what is left. The times are in seconds of the faked uptime, 10000 by
// default, so a file with access time 9990 has been idle for ten seconds.
struct Sessions : EnclosureTest {
  testbed::SyslogReader log{root};

  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    root.write("/etc/passwd", std::string(kPasswd) + "carol:x:503:1::/:/bin/sh\n");
    root.write("/etc/group", "wheel:x:7:admin,oper\nstaff:x:9:oper\n");
    root.mkdir(kDir);
    // Sets the exact mode after mkdir. The library refuses sessions in a folder without the sticky
    // bit, as OnlyTrustedFilesAreSessions shows, so without 01777 the planted files would not
    // count.
    chmod(root.path(kDir).c_str(), 01777);
    uptime(10000);
    root.instant_clock();
  }

  // The fraction is there to be dropped: getUpTime gives 10000 for "10000.42".
  void uptime(long seconds) { root.write("/proc/uptime", std::to_string(seconds) + ".42 1.0\n"); }
  std::string path(const std::string& id) const { return root.path(std::string(kDir) + "/" + id); }

  // A session file as the login programs leave one.
  void session(const std::string& id, uid_t uid, gid_t gid, long atime, long mtime,
               const std::string& content = "UIPAddress;192.0.2.9;", mode_t mode = 0600) {
    root.write(std::string(kDir) + "/" + id, content, mode);
    chown(path(id).c_str(), uid, gid);
    chmod(path(id).c_str(), mode);
    // The first entry is the access time, which the library takes as last use, the second the
    // modification time, taken as the creation. They are set last because writing the file would
    // move them.
    struct timespec t[2] = {{atime, 0}, {mtime, 0}};
    utimensat(AT_FDCWD, path(id).c_str(), t, 0);
  }
  struct stat status(const std::string& id) const {
    struct stat st {};
    // Looks at the name itself, so a planted link is reported as a link. If the name is gone the
    // zeroed struct comes back, with uid 0 and both times 0.
    lstat(path(id).c_str(), &st);
    return st;
  }
  std::vector<std::string> left() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(root.path(kDir)))
      out.push_back(e.path().filename());
    // A directory iterator gives names in no fixed order, so they are sorted for comparison. The
    // order is by character: "u5001" comes before "u501". Files that are not sessions, such as the
    // trace, are listed too.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(Sessions, UptimeAndIdRanges) {
  long stored = -1;
  EXPECT_EQ(getUpTime(&stored), 10000);
  EXPECT_EQ(stored, 10000);
  // With the file gone the result and the stored value must both be 0. The stored value still
  // holds 10000 from the call before, so a call that left it alone would be noticed.
  unlink(root.path("/proc/uptime").c_str());
  EXPECT_EQ(getUpTime(&stored), 0);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(getUpTime(nullptr), 0);
  // Both ends of the single sign-on range belong to it: 4000 and 4999 are in, 3999 and 5000 are
  // out.
  for (auto [uid, sso] : {std::pair{3999u, 0}, {4000u, 1}, {4999u, 1}, {5000u, 0}})
    EXPECT_EQ(is_dravo_uid(uid), sso) << uid;
}

// The file is the creator's (effective ids), mode 0600, timed at the uptime,
// and holds the type-marked prefix, the address, ';' and the extra text.
TEST_F(Sessions, CreationWritesTheFileAsTheCreator) {
  // The first letter of the content is the type: 'S' and 'H' are kept, while the unknown 'X' and 0
  // become 'U'. The extra text follows the address's own ';' unchanged, so one that starts with
  // ';' gives ";;". An empty extra gives the same file as a null one.
  struct Case {
    const char* id;
    const char* address;
    int type;
    const char* extra;
    const char* content;
  } cases[] = {
      {"aa01", "192.0.2.4", 'S', nullptr, "SIPAddress;192.0.2.4;"},
      {"aa02", "192.0.2.4", 'X', nullptr, "UIPAddress;192.0.2.4;"},
      {"aa03", nullptr, 'H', ";ZO;sts;UN;carol", "HIPAddress;[Unknown];;ZO;sts;UN;carol"},
      {"aa04", "2001:db8::4", 0, "", "UIPAddress;2001:db8::4;"},
  };
  // Runs in a process of oper, so that ownership can come from the caller's credentials. The
  // result 10 means that a creation failed.
  int rc = testbed::as_user(kOper, 1, [&] {
    for (const auto& c : cases)
      if (em_session_create_manual(c.id, c.address, c.type, c.extra) != 0) return 10;
    return 0;
  });
  ASSERT_EQ(rc, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    struct stat st = status(c.id);  // before reading: a read may move the access time
    EXPECT_EQ(root.read(std::string(kDir) + "/" + c.id), c.content);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, kOper);
    EXPECT_EQ(st.st_gid, 1u);
    EXPECT_EQ(st.st_atime, 10000);
    EXPECT_EQ(st.st_mtime, 10000);
  }
  // Refused ids: empty, 17 characters (16 are accepted, as the generated ids show), any with a
  // character other than a letter or digit, and the two names the folder keeps for its own files,
  // although those are plain letters.
  for (const char* bad :
       {"", "abcdefghijklmnopq", "ab-c", "../passwd", "a b", "SessionDebug", "BadLoginDelayer"})
    EXPECT_EQ(em_session_create_manual(bad, "192.0.2.4", 'S', nullptr), kEinval) << bad;
  EXPECT_EQ(em_session_create_manual(nullptr, nullptr, 'S', nullptr), kEinval);
}

TEST_F(Sessions, GeneratedIdsComeFromTheRandomSource) {
  unlink(root.path("/dev/urandom").c_str());
  char id[EM_SESSION_ID_SIZE];
  EXPECT_NE(em_session_create(id, "192.0.2.4", 'L'), 0);  // a missing source is missing
  // Eight bytes become sixteen hex digits, high half first: 0x01, 0x23 and so on give "0123...".
  // The length is passed explicitly. Being an ordinary file here, the source gives the same bytes
  // at the next opening, which is how the second creation below meets an existing name.
  root.write("/dev/urandom", std::string("\x01\x23\x45\x67\x89\xab\xcd\xef", 8));
  ASSERT_EQ(em_session_create(id, "192.0.2.4", 'L'), 0);
  EXPECT_STREQ(id, "0123456789abcdef");
  EXPECT_EQ(root.read(std::string(kDir) + "/0123456789abcdef"), "LIPAddress;192.0.2.4;");
  // The same bytes again name a file that exists: it is never taken over.
  EXPECT_EQ(em_session_create_ex(id, "192.0.2.5", 'L', "x"), EEXIST);
  EXPECT_EQ(root.read(std::string(kDir) + "/0123456789abcdef"), "LIPAddress;192.0.2.4;");
}

// A chosen id that names another user's file, or a planted link, fails and
// leaves both as they were.
TEST_F(Sessions, ManualCreationNeverTakesOverAName) {
  session("victim1", kAdmin, 0, 9000, 9000, "UIPAddress;192.0.2.1;");
  root.write("/etc/target", "keep");
  symlink(root.path("/etc/target").c_str(), path("planted").c_str());
  // Both names must fail with EEXIST, the link because the name itself is taken, whatever it
  // points to. The results 10 and 11 tell which of the two went wrong. The checks afterwards run
  // as root, which can read the admin's 0600 file.
  int rc = testbed::as_user(kUser, 2, [] {
    if (em_session_create_manual("victim1", "192.0.2.66", 'S', nullptr) != EEXIST) return 10;
    if (em_session_create_manual("planted", "192.0.2.66", 'S', nullptr) != EEXIST) return 11;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(status("victim1").st_uid, kAdmin);
  EXPECT_EQ(root.read(std::string(kDir) + "/victim1"), "UIPAddress;192.0.2.1;");
  EXPECT_EQ(root.read("/etc/target"), "keep");
}

// A request through a linked enclosure keeps its own address while the rack
// topology cannot be read, whatever it forwards.
TEST_F(Sessions, LinkedEnclosureAddressWithoutTopology) {
  setenv("HTTP_X_FORWARDED_FOR", "192.0.2.200", 1);
  ASSERT_EQ(em_session_create_manual("fw1", "169.254.1.5", 'S', nullptr), 0);
  unsetenv("HTTP_X_FORWARDED_FOR");
  EXPECT_EQ(root.read(std::string(kDir) + "/fw1"), "SIPAddress;169.254.1.5;");
}

TEST_F(Sessions, ExpiryByIdleTime) {
  // The setting is in minutes and the limit itself counts as expired: with 10, an idle time of 599
  // lives and 600 does not. Without the setting the limit is 1800 seconds, and 0 means no limit.
  // Uids 101 and kQnm keep a fixed 1200 seconds whatever is configured, so neither 0 nor 1440
  // lengthens theirs.
  struct Case {
    const char* conf;
    uid_t uid;
    long idle;
    int expired;
  } cases[] = {
      {"sessionTimeout=0\n", kAdmin, 86400, 0}, {"sessionTimeout=10\n", kAdmin, 600, 1},
      {"sessionTimeout=10\n", kAdmin, 599, 0},  {"baudRate=9600\n", kAdmin, 1799, 0},
      {"baudRate=9600\n", kAdmin, 1800, 1},     {"sessionTimeout=0\n", 101, 1199, 0},
      {"sessionTimeout=0\n", 101, 1200, 1},     {"sessionTimeout=1440\n", kQnm, 1200, 1},
      {"sessionTimeout=10\n", kAdmin, -5, 1},   // used "later" than now: clock trouble
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.conf) + std::to_string(c.uid) + " idle " + std::to_string(c.idle));
    root.write("/etc/wrexconf", c.conf);
    // The creation time stays at 100, making each session 9900 seconds old, so the cases that stay
    // alive also show that age alone does not expire one. An idle time of -5 puts the last use at
    // 10005, ahead of the uptime.
    session("exp1", c.uid, 0, 10000 - c.idle, 100);
    EXPECT_EQ(em_session_is_expired("exp1"), c.expired);
  }
  EXPECT_EQ(em_session_is_expired("missing1"), 1);
}

TEST_F(Sessions, TimesAgeIdleAndCount) {
  session("t1", kAdmin, 0, 9500, 9000);
  // Despite their names, age and idle return the stored times, not differences from now: 9000 is
  // the modification time, where an elapsed time would be 1000. A session that does not exist
  // gives 0.
  EXPECT_EQ(em_session_age("t1"), 9000);
  EXPECT_EQ(em_session_idle("t1"), 9500);
  EXPECT_EQ(em_session_age("none"), 0);
  ASSERT_EQ(em_session_set_amtime("t1", 0, 8000), 0);  // below 1: kept
  EXPECT_EQ(em_session_idle("t1"), 9500);
  EXPECT_EQ(em_session_age("t1"), 8000);
  ASSERT_EQ(em_session_touch("t1"), 0);
  EXPECT_EQ(em_session_idle("t1"), 10000);
  // A malformed id is refused with EINVAL; a well-formed one without a file gives ENOENT.
  EXPECT_EQ(em_session_set_atime("t-1", 5), kEinval);
  EXPECT_EQ(em_session_set_amtime("none", 5, 5), ENOENT);

  session("t2", kOper, 1, 9000, 9000);
  root.write(std::string(kDir) + "/BadLoginDelayer", "");
  root.write(std::string(kDir) + "/SessionDebug", "");
  // The two service files are not counted, leaving t1 and t2. em_session_exists applies the
  // session rules and refuses BadLoginDelayer, while em_session_file_exists accepts it.
  EXPECT_EQ(em_session_count(), 2);
  struct stat st;
  EXPECT_EQ(em_session_exists("BadLoginDelayer", &st), 0);
  EXPECT_EQ(em_session_file_exists("BadLoginDelayer", &st), 1);
  EXPECT_EQ(em_session_exists("t2", &st), 1);
  EXPECT_EQ(st.st_uid, kOper);
}

// Only a regular 0600 file with one link, owned by a uid other than 0 with a
// group of 0 to 3, in the root-owned sticky folder, is a session.
TEST_F(Sessions, OnlyTrustedFilesAreSessions) {
  session("good", kOper, 1, 9990, 9000);
  EXPECT_EQ(em_session_exists("good", nullptr), 1);
  // Each case breaks one rule and leaves the rest as a good session has them, so a refusal points
  // to that rule. The "second name" case gives the file two links, which affects "good" as well
  // until "bad" is unlinked.
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"mode 0644", [&] { session("bad", kOper, 1, 9990, 9000, "UIPAddress;;", 0644); }},
      {"owned by root", [&] { session("bad", 0, 0, 9990, 9000); }},
      {"group 5", [&] { session("bad", kOper, 5, 9990, 9000); }},
      {"second name", [&] { link(path("good").c_str(), path("bad").c_str()); }},
      {"link", [&] { symlink(path("good").c_str(), path("bad").c_str()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    unlink(path("bad").c_str());
    c.make();
    EXPECT_EQ(em_session_exists("bad", nullptr), 0);
    // The resume runs in a child because a successful one would change the credentials of the
    // process for good, and the remaining cases need root.
    int rc = testbed::in_child([] { return em_session_resume("bad") == EINVAL && getuid() == 0 ? 0 : 1; });
    EXPECT_EQ(rc, 0);
  }
  unlink(path("bad").c_str());
  chmod(root.path(kDir).c_str(), 0777);  // the folder lost its sticky bit
  EXPECT_EQ(em_session_exists("good", nullptr), 0);
}

// The resumed process is the session's user and nothing of the resuming
// process: groups, group id and user id all change.
TEST_F(Sessions, ResumeTakesOnTheWholeIdentity) {
  // The accounts the sessions claim: single sign-on trusted, uids 4001 and
  // 4002 mapped, and the directory user in a group of level 2.
  root.write("/etc/wrexconf", "ssoTrustMode=2\n");
  // The record's position gives the uid: record 1 is 4001 and record 2 is 4002, with record 0 left
  // empty. Each replace swaps as many bytes as the name has, so the records keep their size and
  // the zero bytes after the name end it.
  std::string map(3 * UMAP_RECORD_SIZE, '\0');
  map.replace(UMAP_RECORD_SIZE, 5, "carol");
  map.replace(2 * UMAP_RECORD_SIZE, 4, "dave");
  root.write("/ramdisk/umap", map, 0600);
  root.write("/etc/ldapconf", "enable=1\nenableLocalUsers=1\n");
  root.write("/etc/ldapgroup", "viewers:x:5002:2::/:/usr/bin/cli\n");
  root.write("/ramdisk/rtmp", "dora:x:5005:5002::/:/usr/bin/cli\n");
  session("loc1", kOper, 1, 9990, 9000);
  session("sso1", 4001, 0, 9990, 9000, "SIPAddress;192.0.2.9;;ZO;sts.example.com;UN;carol");
  session("sso2", 4002, 1, 9990, 9000, "SIPAddress;192.0.2.9;;UN;dave");
  session("dir1", 5005, 2, 9990, 9000);
  // Expected supplementary groups by kind of account. The local user gets the session's group plus
  // 7 and 9, where /etc/group lists oper. A single sign-on user gets its level and the levels
  // below it in rights, so 0 gives {0, 1, 2} and 1 gives {1, 2}. The directory user gets just its
  // level. The level always equals the session's group id.
  struct Case {
    const char* id;
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
    PrivilegeLevel level;
    const char* dravo;
  } cases[] = {
      {"loc1", kOper, 1, {1, 7, 9}, 1, nullptr},
      {"sso1", 4001, 0, {0, 1, 2}, 0, "Velmor SSO carol"},
      {"sso2", 4002, 1, {1, 2}, 1, "Velmor SSO dave"},
      {"dir1", 5005, 2, {2}, 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    int rc = testbed::in_child([&] {
      unsetenv("DRAVO_USERNAME");
      gid_t start[] = {0, 4, 5};
      // Groups 4 and 5 belong to no account here, so finding either afterwards would mean the
      // resume kept groups of the old process.
      setgroups(3, start);  // the resuming root process's own groups
      if (em_session_resume(c.id) != 0) return 10;
      uid_t r, e, s;
      gid_t rg, eg, sg;
      getresuid(&r, &e, &s);
      getresgid(&rg, &eg, &sg);
      // The saved ids are compared too: a saved uid of 0 would let the process turn back into
      // root.
      if (r != c.uid || e != c.uid || s != c.uid || rg != c.gid || eg != c.gid || sg != c.gid)
        return 11;
      // The first call, with size 0, only returns the number of groups; the second fills the
      // vector. Sorting allows a comparison that does not depend on the kernel's order.
      std::vector<gid_t> groups(getgroups(0, nullptr));
      getgroups(groups.size(), groups.data());
      std::sort(groups.begin(), groups.end());
      if (groups != c.groups) return 12;
      // 9 is no expected level, so a call that fails without storing anything cannot pass as a
      // match.
      PrivilegeLevel level = 9;
      get_current_privilege_level(&level);
      if (level != c.level) return 13;
      const char* dravo = getenv("DRAVO_USERNAME");
      if ((c.dravo == nullptr) != (dravo == nullptr)) return 14;
      if (c.dravo && std::string(dravo) != c.dravo) return 15;
      return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(status(c.id).st_atime, 10000);  // touched
  }
  int rc = testbed::in_child([] {
    if (em_session_resume("sso1") != 0) return 10;
    return std::string(em_session_get_dravo_zo()) == "sts.example.com" &&
                   std::string(em_session_get_dravo_un()) == "carol"
               ? 0
               : 11;
  });
  EXPECT_EQ(rc, 0);
  // None of the successful resumes waited; the pause is the price of a failed one.
  EXPECT_TRUE(root.pauses().empty());
}

TEST_F(Sessions, FailedResumeCostsTenSecondsAndKeepsTheIdentity) {
  root.write("/etc/wrexconf", "sessionTimeout=10\n");
  // Idle for exactly the ten minutes configured, so already expired. The resume must refuse it and
  // also delete the file.
  session("old1", kOper, 1, 10000 - 600, 9000);
  int rc = testbed::in_child([] {
    if (em_session_resume("old1") != EINVAL || getuid() != 0) return 10;
    if (em_session_resume("none1") != EINVAL || getuid() != 0) return 11;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(root.exists(std::string(kDir) + "/old1"));
  // One pause of 10000 milliseconds for each failure: an expired session and one that never
  // existed cost the caller the same.
  EXPECT_EQ(root.pauses(), (std::vector<long long>{10000, 10000}));
  // A process that may not take on another identity does not go on as itself.
  session("loc2", kOper, 1, 9990, 9000);
  rc = testbed::as_user(kUser, 2, [] { return em_session_resume("loc2") == EINVAL ? 0 : 1; });
  EXPECT_EQ(rc, 0);
}

TEST_F(Sessions, LogoutLineAndItsSilencing) {
  session("out1", kOper, 1, 9990, 9000);
  session("out2", kQnm, 0, 9990, 9000);
  session("out3", 4001, 0, 9990, 9000, "SIPAddress;192.0.2.9;;ZO;sts;UN;carol");
  ASSERT_EQ(em_session_delete("out1"), 0);
  ASSERT_EQ(em_session_delete("out2"), 0);  // the service account leaves no line
  ASSERT_EQ(em_session_delete("out3"), 0);
  EXPECT_EQ(em_session_delete("out1"), 0);  // already gone
  for (const char* bad : {"../etc/passwd", "", "a-b", "SessionDebug"})
    EXPECT_EQ(em_session_delete(bad), kEinval) << bad;
  EXPECT_EQ(em_session_delete(nullptr), kEinval);
  // Takes the first line off the log; the later messages() call must then find just one more.
  // Together they show that the service account's logout and the repeated delete of out1 wrote
  // nothing.
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_EQ(testbed::SyslogReader::message_of(*line), "oper logged out of the Krel");
  EXPECT_EQ(testbed::SyslogReader::priority_of(*line) & 7, LOG_WARNING);
  EXPECT_EQ(log.messages(), std::vector<std::string>{"Velmor SSO carol logged out of the Krel"});
  EXPECT_TRUE(left().empty());

  // Root's programs may ask for silence; a user's request cannot.
  session("out4", kOper, 1, 9990, 9000);
  session("out5", kOper, 1, 9990, 9000);
  setenv("QUERY_STRING", "a=1&suppress_log=true", 1);
  ASSERT_EQ(em_session_delete("out4"), 0);
  // The child inherits QUERY_STRING, so it asks for silence just as root did for out4. Exactly one
  // line in the log therefore belongs to out5.
  int rc = testbed::as_user(kOper, 1, [] { return em_session_delete("out5"); });
  unsetenv("QUERY_STRING");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(log.messages(), std::vector<std::string>{"oper logged out of the Krel"});
  EXPECT_TRUE(left().empty());
}

TEST_F(Sessions, BulkRemovalByRange) {
  struct Owner {
    const char* id;
    uid_t uid;
    gid_t gid;
  } owners[] = {{"u1", 1, 0}, {"u500", 500, 0}, {"u501", 501, 1}, {"u502", 502, 2},
                {"u5001", 5001, 2}};
  auto make = [&] {
    for (const auto& o : owners) session(o.id, o.uid, o.gid, 9990, 9000);
  };
  // An upper bound of 0 leaves the range open when the lower bound is above 0: (500, 0) takes 500,
  // 501, 502 and 5001. With both at 0, the gid range means group 0 alone. Uid 1 survives each of
  // these calls, even the one naming it, which still returns 0.
  struct Case {
    const char* what;
    std::function<int()> call;
    std::vector<std::string> left;
  } cases[] = {
      {"uid 1 alone", [] { return em_session_remove_uid(1); },
       {"u1", "u500", "u5001", "u501", "u502"}},
      {"500 and up", [] { return em_session_remove_uid_range(500, 0); }, {"u1"}},
      {"500 to 501", [] { return em_session_remove_uid_range(500, 501); },
       {"u1", "u5001", "u502"}},
      {"from 0: never 0 and 1", [] { return em_session_remove_uid_range(0, 600); },
       {"u1", "u5001"}},
      {"gid 0 spares uid 1", [] { return em_session_remove_gid_range(0, 0); },
       {"u1", "u5001", "u501", "u502"}},
      {"gid 1 and up", [] { return em_session_remove_gid_range(1, 0); }, {"u1", "u500"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& name : left()) unlink(path(name).c_str());
    make();
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(left(), c.left);
    log.messages(10);  // the logout lines: a full log socket would hold the next case up
  }
}

TEST_F(Sessions, CleanUpDeletesTheExpired) {
  root.write("/etc/wrexconf", "sessionTimeout=10\n");
  session("fresh", kOper, 1, 9990, 9000);
  session("stale", kOper, 1, 9000, 9000);
  root.write(std::string(kDir) + "/junk-name", "");
  // An uptime of 0 is what a failed reading gives. No idle time can be worked out from it, so the
  // clean-up must delete nothing. At 10000 "stale" has been idle for 1000 seconds, over the limit
  // of 600, and goes; "junk-name" is no valid session id and stays.
  uptime(0);
  em_session_clean_up();
  EXPECT_EQ(left().size(), 3u);
  uptime(10000);
  em_session_clean_up();
  EXPECT_EQ(left(), (std::vector<std::string>{"fresh", "junk-name"}));
}

TEST_F(Sessions, SingleSignOnFields) {
  session("z1", 4001, 0, 9990, 9000, "SIPAddress;192.0.2.9;;ZO;sts.example.com;UN;carol");
  // Six bytes hold "carol" and its terminator exactly. The four-byte buffer below gets "car": a
  // name that does not fit is cut, still terminated, and the call still succeeds.
  char user[6], server[64];
  ASSERT_EQ(em_session_load_dravo_info("z1", user, sizeof user, server, sizeof server), 0);
  EXPECT_STREQ(user, "carol");
  EXPECT_STREQ(server, "sts.example.com");
  char small[4];
  ASSERT_EQ(em_session_load_dravo_info("z1", small, sizeof small, server, sizeof server), 0);
  EXPECT_STREQ(small, "car");
  session("z2", 4001, 0, 9990, 9000, "SIPAddress;192.0.2.9;");
  // The buffers still hold values from z1, so the empty strings show that absent fields are
  // cleared and not left as they were.
  ASSERT_EQ(em_session_load_dravo_info("z2", user, sizeof user, server, sizeof server), 0);
  EXPECT_STREQ(user, "");
  EXPECT_STREQ(server, "");
}

TEST_F(Sessions, AddressRulesNeedTheNetworkSettings) {
  session("ip1", kOper, 1, 9990, 9000);
  const char list[2][NETWORK_IP_ALLOW_SIZE] = {"192.0.2.9", "0.0.0.0"};
  // An empty list ends the call with 0 before the settings matter: the same call with two entries
  // fails below because they cannot be read.
  EXPECT_EQ(em_session_remove_ip(nullptr, 2), 0);
  EXPECT_EQ(em_session_remove_ip(&list[0][0], 0), 0);
  EXPECT_EQ(em_session_remove_ip(&list[0][0], 2), 0xCCC59);  // the settings cannot be read yet
  EXPECT_EQ(left(), std::vector<std::string>{"ip1"});
  // The record is read as the caller may read it: a User without module
  // rights is refused it, and so is the removal.
  root.write("/etc/netconf", "ipFlag=1\nhttpFlag=1\nsshFlag=1\ntelnetFlag=1\n");
  int rc = testbed::as_user(kUser, 2, [&] {
    return em_session_remove_ip(&list[0][0], 2) == kInsufficient ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(left(), std::vector<std::string>{"ip1"});
}

TEST_F(Sessions, RemovalOnBehalfOfThePartner) {
  // The removal also kills processes by uid, which must not reach processes outside the test.
  support::require_own_namespaces();
  session("p500", kAdmin, 0, 9990, 9000);
  session("p1", 1, 0, 9990, 9000);
  root.write("/etc/bayconf", "502=" + grant(true) + "\n");
  int rc = testbed::as_user(kUser, 2, [] {
    return em_remove_sessions_and_processes(500, 600, 0, 0, nullptr, 0) == kInsufficient ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(left().size(), 2u);

  pid_t victim = fork();
  if (victim == 0) {
    // The group has to change first, since after giving up uid 0 the process may no longer set it.
    // The child then waits to be killed; reaching _exit(0) would show as a normal exit in the
    // WIFSIGNALED check.
    setresgid(0, 0, 0);
    setresuid(kAdmin, kAdmin, kAdmin);
    pause();
    _exit(0);
  }
  // Gives the child time to become uid 500; until then the removal by uid would not match it.
  usleep(50000);
  ASSERT_EQ(em_remove_sessions_and_processes(500, 600, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(left(), std::vector<std::string>{"p1"});
  int status = 0;
  ASSERT_EQ(waitpid(victim, &status, 0), victim);
  EXPECT_TRUE(WIFSIGNALED(status));

  // The directory-group range: groups from 5000 on; a range that starts
  // lower ends nothing of theirs.
  root.write("/ramdisk/rtmp", "dora:x:5005:5003::/:/usr/bin/cli\n");
  session("d5005", 5005, 2, 9990, 9000);
  ASSERT_EQ(em_remove_sessions_and_processes(0, 0, 4999, 5010, nullptr, 0), 0);
  EXPECT_EQ(left(), (std::vector<std::string>{"d5005", "p1"}));
  ASSERT_EQ(em_remove_sessions_and_processes(0, 0, 5000, 5010, nullptr, 0), 0);
  EXPECT_EQ(left(), std::vector<std::string>{"p1"});
}

// The trace file: started and stopped by uids 0 and 1 only, a function
// record per operation, no whole session id, and never through a link.
TEST_F(Sessions, TraceFile) {
  int rc = testbed::as_user(kOper, 1, [] { return em_session_start_debug(); });
  // The refused start also returns 0, so the absence of the file is what shows that nothing was
  // started.
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(root.exists(std::string(kDir) + "/SessionDebug"));
  ASSERT_EQ(em_session_start_debug(), 0);
  std::string trace = std::string(kDir) + "/SessionDebug";
  EXPECT_EQ(root.read(trace), "UIPAddress;[Unknown];");
  // Root's processes write the trace; the file is root's own.
  ASSERT_EQ(em_session_create_manual("abcdef0123456789", "192.0.2.4", 'S', nullptr), 0);
  std::string text = root.read(trace);
  EXPECT_NE(text.find("::::em_session_create_manual\n"), std::string::npos) << text;
  EXPECT_NE(text.find("abcd****; REMOTE_ADDR 192.0.2.4\n"), std::string::npos) << text;
  EXPECT_NE(text.find(":INFO:"), std::string::npos);
  EXPECT_EQ(text.find("abcdef0123456789"), std::string::npos);
  session("fedcba9876543210", kOper, 1, 9990, 9000);
  // The record names the file without its folder, pads the line number to four digits (7 becomes
  // 0007) and shows four characters of the id, followed by the stored access and modification
  // times.
  LsDbgOutputSessionTime("x/file.cpp", 7, LSDBG_ERROR, "fedcba9876543210");
  EXPECT_NE(root.read(trace).find(
                "::  file.cpp:0007:ERROR--------Timecheck\n\tfedc**** Atime=9990, Mtime=9000\n"),
            std::string::npos)
      << root.read(trace);
  ASSERT_EQ(em_session_stop_debug(), 0);
  EXPECT_FALSE(root.exists(trace));

  // A link in its place is never written through.
  root.write("/etc/target", "keep");
  symlink(root.path("/etc/target").c_str(), root.path(trace).c_str());
  // Any traced operation will do; this one would append to the trace if the name were a regular
  // file.
  em_session_count();
  EXPECT_EQ(root.read("/etc/target"), "keep");
  unlink(root.path(trace).c_str());

  // Past 1 MiB the trace starts again.
  ASSERT_EQ(em_session_start_debug(), 0);
  {
    // 1048577 bytes are one more than 1 MiB, and the header adds to that, so the next traced call
    // finds the file over the limit. What remains must be a new header followed directly by that
    // call's record, well under 200 bytes.
    std::ofstream grow(root.path(trace), std::ios::app);
    grow << std::string(1048577, 'x');
  }
  em_session_count();
  text = root.read(trace);
  EXPECT_EQ(text.rfind("UIPAddress;[Unknown];PID(", 0), 0u) << text.substr(0, 40);
  EXPECT_LT(text.size(), 200u);
}

}  // namespace
