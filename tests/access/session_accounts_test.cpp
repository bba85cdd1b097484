// Sessions follow their accounts: a resume takes on only an identity the
// account files still give, and the bulk removals end every matching
// session whether root or an Administrator's own process asks, reporting a
// removal they could not make. Identities are real credentials of forked
// children; the session folder is root's and 01777, as on the module.
#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "tests/support/own_namespaces.hpp"
#include "tests/support/sessions.hpp"
#include "zor_access.h"

namespace {

using namespace enclosure_test;

constexpr const char* kDir = "/ramdisk/sessions";
constexpr uid_t kCarol = 503, kDave = 504, kDora = 5005, kSam = 4001;

const char* const kAccounts =
    "root:x:0:0::/:/bin/sh\n"
    "Administrator:x:1:0:A,Built-in,:/:/usr/bin/cli\n"
    "admin:x:500:0:A,,:/:/usr/bin/cli\n"
    "carol:x:503:1:A,,:/:/usr/bin/cli\n"
    "dave:x:504:2:A,,:/:/usr/bin/cli\n";
const char* const kGroups =
    "viewers:x:5002:1::/:/usr/bin/cli\n"
    "others:x:5003:2::/:/usr/bin/cli\n";
const char* const kLdap =
    "enable=1\nenableLocalUsers=1\ndirectoryServerIPAddress=192.0.2.10\n"
    "directoryServerSSLPort=636\n";

// Whose sessions a case ends: the uid and level a session of theirs carries,
// and the extra text their login writes.
struct Victim {
  uid_t uid;
  gid_t gid;
  const char* extra;
};
const Victim kLocal{kCarol, 1, nullptr};
const Victim kDirectoryUser{kDora, 1, nullptr};
const Victim kSsoUser{kSam, 0, ";ZO;sts.example.com;UN;sam"};

struct SessionAccounts : EnclosureTest {
  void SetUp() override {
    support::require_own_namespaces();  // account changes end processes by uid
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    // An Administrator's own process rewrites the account files beside root.
    chmod(root.path("/etc").c_str(), 0777);
    root.mkdir(kDir);
    chmod(root.path(kDir).c_str(), 01777);
    root.write("/proc/uptime", "10000.0 1.0\n");
    root.instant_clock();
    accounts();
  }

  // Every account as the cases start: carol an Operator, dora a directory
  // Operator through "viewers", sam a single-sign-on user of uid 4001.
  void accounts() const {
    root.write("/etc/passwd", kAccounts, 0666);
    root.write("/etc/bayconf", "500=" + grant(true, 0xFF, 0xFFFF) + "\n", 0666);
    root.write("/etc/ldapgroup", kGroups, 0666);
    root.write("/etc/ldapconf", kLdap, 0666);
    root.write("/etc/wrexconf", "ssoTrustMode=2\n", 0666);
    root.write("/ramdisk/rtmp", "dora:x:5005:5002::/:/usr/bin/cli\n", 0644);
    std::string map(2 * UMAP_RECORD_SIZE, '\0');
    map.replace(UMAP_RECORD_SIZE, 3, "sam");
    root.write("/ramdisk/umap", map, 0600);
  }

  // A session made by a process of the user, as the login programs make one.
  int made_by(const Victim& v, const char* id) const {
    return testbed::as_user(v.uid, v.gid, [&] {
      return em_session_create_manual(id, "192.0.2.7", 'S', v.extra);
    });
  }
  // What a resume in a fresh root process gives, and whose identity it then
  // holds (0 when it stayed root).
  struct Resumed {
    int rc = -1;
    uid_t uid = 99;
  };
  static Resumed resume(const char* id) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    int rc = testbed::in_child([&] {
      Resumed r;
      r.rc = em_session_resume(id);
      r.uid = getuid();
      return write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r) ? 0 : 1;
    });
    Resumed r;
    if (rc != 0 || read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = {};
    close(fds[0]);
    close(fds[1]);
    return r;
  }
  // Counting changes nothing of the process: root's own count.
  static int count() { return em_session_count(); }
  std::vector<std::string> left() const { return tests::session_names(root); }
  void clear_folder() const {
    for (const auto& name : left()) unlink(root.path(std::string(kDir) + "/" + name).c_str());
  }
};

// A process of the user that the kill spares (its name holds "sshd"): it
// makes one more session when told to, after the change.
struct Survivor {
  pid_t pid = -1;
  int go = -1;

  Survivor(const Victim& v, const char* id) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(fds[1]);
      prctl(PR_SET_NAME, "sshd-keep");
      if (setgroups(0, nullptr) != 0 || setresgid(v.gid, v.gid, v.gid) != 0 ||
          setresuid(v.uid, v.uid, v.uid) != 0)
        _exit(97);
      char byte;
      if (read(fds[0], &byte, 1) != 1) _exit(98);
      _exit(em_session_create_manual(id, "192.0.2.7", 'S', v.extra) == 0 ? 0 : 1);
    }
    close(fds[0]);
    go = fds[1];
  }
  // Makes the session; its exit code (0 when made).
  int make() {
    if (pid <= 0) return -1;
    if (write(go, "x", 1) != 1) return -1;
    close(go);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

// Each account change, made by root and by an Administrator's own process
// (uid 500, group 0): the call reports success, and no session of the
// affected user resumes afterwards, neither the one the user had nor one a
// surviving process of the user made after the change. A session of the
// built-in Administrator, whom no change touches, still resumes.
struct AccountChanges : SessionAccounts {
  void play(const std::function<int(const std::function<int()>&)>& as_caller) {
    struct Case {
      const char* what;
      Victim victim;
      std::function<int()> change;
    } cases[] = {
        {"delete", kLocal, [] { return delete_user("carol"); }},
        {"delete ALL", kLocal, [] { return delete_user("ALL"); }},
        {"disable", kLocal, [] { return disable_user("carol"); }},
        {"demote", kLocal, [] { return assign_user_privilege_level("carol", 2); }},
        {"directory switched on without local login", kLocal, [] { return enable_ldap(1, 0); }},
        {"directory group demoted", kDirectoryUser,
         [] { return assign_lgroup_privilege_level("viewers", 2); }},
        {"directory group removed", kDirectoryUser, [] { return delete_lgroup("viewers"); }},
        {"every directory group deleted", kDirectoryUser, [] { return delete_lgroup("ALL"); }},
        {"directory switched off", kDirectoryUser, [] { return enable_ldap(0, 1); }},
        {"single sign-on trust disabled", kSsoUser, [] { return em_set_trust_mode(0); }},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      accounts();
      clear_folder();
      ASSERT_EQ(made_by(c.victim, "own1"), 0);
      ASSERT_EQ(made_by(Victim{1, 0, nullptr}, "keep1"), 0);
      ASSERT_EQ(count(), 2);
      Survivor survivor(c.victim, "late1");
      EXPECT_EQ(as_caller([&] {
                  int rc = c.change();
                  return rc == 0 ? 0 : (rc & 0xFF) != 0 ? rc & 0xFF : 255;
                }),
                0);
      ASSERT_EQ(survivor.make(), 0);
      EXPECT_EQ(count(), 1);  // only the built-in Administrator's
      for (const char* id : {"own1", "late1"}) {
        Resumed r = resume(id);
        EXPECT_EQ(r.rc, EINVAL) << id;
        EXPECT_EQ(r.uid, 0u) << id;
      }
      EXPECT_EQ(resume("keep1").uid, 1u);
      // Root's failed resumes took away what a non-root change had to leave.
      EXPECT_EQ(left(), std::vector<std::string>{"keep1"});
    }
  }
};

TEST_F(AccountChanges, MadeByRoot) {
  play([](const std::function<int()>& fn) { return testbed::in_child(fn); });
}

TEST_F(AccountChanges, MadeByAnAdministratorsProcess) {
  play([](const std::function<int()>& fn) { return testbed::as_user(kAdmin, 0, fn); });
}

// The bulk removals called directly: root and an Administrator's process end
// the sessions (0), a User's process cannot and says so; its sessions stay.
TEST_F(SessionAccounts, BulkRemovalsWhoeverCalls) {
  struct Case {
    const char* what;
    Victim victim;
    std::function<int()> call;
  } cases[] = {
      {"uid", kLocal, [] { return em_session_remove_uid(kCarol); }},
      {"uid range", kLocal, [] { return em_session_remove_uid_range(kCarol, 0); }},
      {"gid range", kLocal, [] { return em_session_remove_gid_range(1, 1); }},
      {"directory group", kDirectoryUser, [] { return eradicate_lgroup(5002); }},
      {"single sign-on range", kSsoUser, [] { return em_session_remove_uid_range(4000, 4999); }},
      {"for the partner, uids", kLocal,
       [] { return em_remove_sessions_and_processes(kCarol, kCarol, 0, 0, nullptr, 0); }},
      {"for the partner, groups", kDirectoryUser,
       [] { return em_remove_sessions_and_processes(0, 0, 5002, 5002, nullptr, 0); }},
  };
  struct Caller {
    const char* what;
    uid_t uid;
    gid_t gid;
    bool ends;
  } callers[] = {{"root", 0, 0, true}, {"an Administrator's process", kAdmin, 0, true},
                 {"a User's process", kDave, 2, false}};
  for (const auto& caller : callers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " by " + caller.what);
      clear_folder();
      ASSERT_EQ(made_by(c.victim, "own1"), 0);
      int rc = testbed::as_user(caller.uid, caller.gid, [&] {
        int r = c.call();
        return r == 0 ? 0 : 1;
      });
      EXPECT_EQ(rc, caller.ends ? 0 : 1);
      EXPECT_EQ(count(), caller.ends ? 0 : 1);
      EXPECT_EQ(resume("own1").uid, caller.ends ? 0u : c.victim.uid);
    }
  }
}

// The resume checks the account as the files give it now: whatever changed
// the file, a session claiming what the account no longer holds fails as an
// expired one and is removed.
TEST_F(SessionAccounts, ResumeChecksTheAccountFiles) {
  struct Case {
    const char* what;
    Victim victim;
    std::function<void()> change;
  } cases[] = {
      {"no password entry", kLocal,
       [&] { root.write("/etc/passwd", "admin:x:500:0:A,,:/:/usr/bin/cli\n"); }},
      {"disabled", kLocal,
       [&] { root.write("/etc/passwd", "carol:!x:503:1:A,,:/:/usr/bin/cli\n"); }},
      {"another level", kLocal,
       [&] { root.write("/etc/passwd", "carol:x:503:0:A,,:/:/usr/bin/cli\n"); }},
      {"local login off", kLocal,
       [&] { root.write("/etc/ldapconf", "enable=1\nenableLocalUsers=0\n"); }},
      {"no group recorded", kDirectoryUser,
       [&] { root.write("/ramdisk/rtmp", "other:x:5006:5002::/:/usr/bin/cli\n", 0644); }},
      {"record not root's alone", kDirectoryUser,
       [&] { chmod(root.path("/ramdisk/rtmp").c_str(), 0666); }},
      {"group gone", kDirectoryUser,
       [&] { root.write("/etc/ldapgroup", "others:x:5003:2::/:/usr/bin/cli\n"); }},
      {"group of another level", kDirectoryUser,
       [&] { root.write("/etc/ldapgroup", "viewers:x:5002:0::/:/usr/bin/cli\n"); }},
      {"directory login off", kDirectoryUser,
       [&] { root.write("/etc/ldapconf", "enable=0\n"); }},
      {"uid mapped to another name", kSsoUser, [&] {
         std::string map(2 * UMAP_RECORD_SIZE, '\0');
         map.replace(UMAP_RECORD_SIZE, 3, "eve");
         root.write("/ramdisk/umap", map, 0600);
       }},
      {"trust disabled", kSsoUser, [&] { root.write("/etc/wrexconf", "ssoTrustMode=0\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    accounts();
    clear_folder();
    ASSERT_EQ(made_by(c.victim, "chk1"), 0);
    ASSERT_EQ(resume("chk1").uid, c.victim.uid);  // as the accounts start: resumes
    c.change();
    EXPECT_EQ(count(), 0);
    Resumed r = resume("chk1");
    EXPECT_EQ(r.rc, EINVAL);
    EXPECT_EQ(r.uid, 0u);
    EXPECT_TRUE(left().empty());
  }
}

// An end mark counts only when root or a level-0 process made it, as a
// regular file for that very session file; root's clean-up takes a session's
// marks with it and drops the marks of sessions that are gone.
TEST_F(SessionAccounts, OnlyTrustedMarksEnd) {
  ASSERT_EQ(made_by(kLocal, "own1"), 0);
  struct stat st;
  ASSERT_EQ(stat(root.path(std::string(kDir) + "/own1").c_str(), &st), 0);
  const std::string mark = std::string(kDir) + "/own1." + std::to_string(st.st_ino) + ".";
  const std::string other = std::string(kDir) + "/own1." + std::to_string(st.st_ino + 1) + ".";
  // A User's mark, a link to a root file, and root's mark of another file.
  const std::string planted = root.path(mark + "dave00");
  ASSERT_EQ(testbed::as_user(kDave, 2, [&] {
              return open(planted.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600) >= 0 ? 0 : 1;
            }),
            0);
  root.write("/etc/target", "");
  symlink(root.path("/etc/target").c_str(), root.path(mark + "link00").c_str());
  root.write(other + "root00", "", 0600);
  root.write(std::string(kDir) + "/gone1." + std::to_string(st.st_ino) + ".root00", "", 0600);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(resume("own1").uid, kCarol);

  // An Administrator's process ends it; root's clean-up takes every mark.
  ASSERT_EQ(testbed::as_user(kAdmin, 0, [] { return em_session_remove_uid(kCarol); }), 0);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(left().size(), 6u);
  em_session_clean_up();
  EXPECT_TRUE(left().empty());
}

// What a process cannot read it cannot judge: an Administrator's process
// (not root) sees neither another user's single-sign-on file nor the
// root-only uid map, so its clean-up and its checks leave that live session,
// and a local one, as they are; root's resume still takes both on.
TEST_F(SessionAccounts, AProcessThatCannotSeeTheAccountCheckEndsNothing) {
  ASSERT_EQ(made_by(kSsoUser, "sso1"), 0);
  ASSERT_EQ(made_by(kLocal, "own1"), 0);
  EXPECT_EQ(testbed::as_user(kAdmin, 0, [] {
              em_session_clean_up();
              int seen = 0;
              for (const char* id : {"sso1", "own1"})
                seen = seen * 10 + em_session_is_expired(id) + 2 * (em_session_exists(id, nullptr) == 0);
              return seen + (em_session_count() == 2 ? 0 : 100);
            }),
            0);
  EXPECT_EQ(left().size(), 2u);
  EXPECT_EQ(resume("sso1").uid, kSam);
  EXPECT_EQ(resume("own1").uid, kCarol);
}

}  // namespace
