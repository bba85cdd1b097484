/*
 * Checks the account lookups against passwd and ldapgroup files written below a test root, then
 * the tests that recognise the service accounts by name or uid. The fixture writes both files anew
 * for each test, so a test may overwrite them freely. Lookups that may block on a lock run in a
 * child process, which can be killed without ending the test.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "testbed/root.hpp"
#include "zor_access.h"

namespace {

// The odd lines are there on purpose: one without fields that must not hide alice after it, an
// empty password, and qnmuserx, which shares only its beginning with the service account.
const char kPasswd[] =
    "root:$1$x$y:0:0:root:/root:/bin/sh\n"
    "Administrator:$6$a$b:1:0:Built-in:/:/usr/bin/cli\n"
    "broken line without fields\n"
    "alice::500:2:Alice Smith:/home/alice:/usr/bin/cli\n"
    "qnmuser_:x:501:0:service:/:/bin/false\n"
    "qnmuserx:x:502:2::/:/usr/bin/cli\n"
    "zgmuser:x:503:0::/:/bin/false\n"
    "bob:x:504:1::/:/usr/bin/cli";  // last line without a line end

const char kLdapGroup[] =
    "Lab Admins:x:5001:0:Admins of the domain:/:/usr/bin/cli\n"
    "operators:x:5002:1::/:/usr/bin/cli\n";

struct AccountFiles : ::testing::Test {
  testbed::Root root;
  void SetUp() override {
    root.write("/etc/passwd", kPasswd);
    root.write("/etc/ldapgroup", kLdapGroup);
  }
};

TEST_F(AccountFiles, PasswordEntriesByNameAndUid) {
  struct passwd* pw = file_getpwnam("alice");
  ASSERT_NE(pw, nullptr);
  EXPECT_STREQ(pw->pw_name, "alice");
  // An empty field comes back as an empty string, not as a null pointer.
  EXPECT_STREQ(pw->pw_passwd, "");
  EXPECT_EQ(pw->pw_uid, 500u);
  EXPECT_EQ(pw->pw_gid, 2u);
  EXPECT_STREQ(pw->pw_gecos, "Alice Smith");
  EXPECT_STREQ(pw->pw_dir, "/home/alice");
  EXPECT_STREQ(pw->pw_shell, "/usr/bin/cli");

  pw = file_getpwuid(504);
  ASSERT_NE(pw, nullptr);
  // Finding bob with his whole shell shows that a last line without a line end still counts.
  EXPECT_STREQ(pw->pw_name, "bob");
  EXPECT_STREQ(pw->pw_shell, "/usr/bin/cli");

  pw = file_getpwuid(1);
  ASSERT_NE(pw, nullptr);
  EXPECT_STREQ(pw->pw_name, "Administrator");

  EXPECT_EQ(file_getpwnam("Alice"), nullptr);  // names are exact
  EXPECT_EQ(file_getpwnam("nobody"), nullptr);
  EXPECT_EQ(file_getpwnam(nullptr), nullptr);
  EXPECT_EQ(file_getpwuid(4242), nullptr);

  // A line holding a NUL is no account: its name would read as another.
  using namespace std::string_literals;
  // The s suffix keeps the NULs; a plain literal would be cut at the first one on its way into a
  // string. One NUL sits in a name and one in a shell, so the whole line is covered, and carol
  // after them shows that bad lines are skipped and do not end the search.
  root.write("/etc/passwd", "ro\0ot:x:0:0::/:/bin/sh\neve:x:600:2::/:/bin\0/sh\n"s +
                                "carol:x:601:2::/:/usr/bin/cli\n");
  EXPECT_EQ(file_getpwuid(0), nullptr);
  EXPECT_EQ(file_getpwnam("ro"), nullptr);
  EXPECT_EQ(file_getpwuid(600), nullptr);
  ASSERT_NE(file_getpwuid(601), nullptr);
  root.write("/etc/ldapgroup", "Lab\0 Admins:x:5001:0::/:/usr/bin/cli\n"s);
  struct passwd entry;
  char buf[LDAP_PW_BUFSIZE];
  EXPECT_EQ(ldap_getpwuid_r(5001, &entry, buf, sizeof buf), nullptr);
}

// The host's own accounts (found through the system's name service) must
// never be answered under a root that lacks them.
TEST(AccountLookups, NeverFallsBackToTheSystem) {
  testbed::Root root;
  // Tried first with no passwd file written, then with an empty one. Practically every host has a
  // root account, so a fallback would show here.
  EXPECT_EQ(file_getpwnam("root"), nullptr);
  EXPECT_EQ(file_getpwuid(0), nullptr);
  root.write("/etc/passwd", "");
  EXPECT_EQ(file_getpwnam("root"), nullptr);
}

// A reader waits for a writer holding the exclusive lock.
TEST_F(AccountFiles, WaitsForTheWritersLock) {
  // An flock belongs to the open file description, so a reader that opens the file itself
  // conflicts with this one, even in a child of this process.
  int fd = open(root.path("/etc/passwd").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  int rc = testbed::in_child([] {
    alarm(2);  // the default action ends the child with SIGALRM
    return file_getpwnam("alice") != nullptr ? 0 : 1;
  });
  // A child ended by a signal is reported as 128 plus its number, here 128 + 14 = 142. A lookup
  // that did not wait would have given 0 or 1.
  EXPECT_EQ(rc, 128 + SIGALRM);
  // The killed child's inherited copy of the descriptor is gone, so this close drops the lock and
  // the next lookup can finish.
  close(fd);
  EXPECT_EQ(testbed::in_child([] { return file_getpwnam("alice") != nullptr ? 0 : 1; }), 0);
}

TEST_F(AccountFiles, DirectoryGroupByNameIgnoringCaseGivesStoredSpelling) {
  struct passwd entry;
  char buf[LDAP_PW_BUFSIZE];
  // A writable array, because a match overwrites the caller's name with the stored spelling.
  char name[] = "LAB admins";
  ASSERT_EQ(ldap_getpwnam_r(name, &entry, buf, sizeof buf), &entry);
  EXPECT_STREQ(name, "Lab Admins");
  EXPECT_STREQ(entry.pw_name, "Lab Admins");
  EXPECT_EQ(entry.pw_uid, 5001u);
  EXPECT_EQ(entry.pw_gid, 0u);
  EXPECT_STREQ(entry.pw_gecos, "Admins of the domain");
  EXPECT_STREQ(entry.pw_shell, "/usr/bin/cli");

  // The word occurs in the description of Lab Admins, but only the name field may match.
  char missing[] = "Domain";
  EXPECT_EQ(ldap_getpwnam_r(missing, &entry, buf, sizeof buf), nullptr);
  EXPECT_STREQ(missing, "Domain");
  // Too small for "operators", which needs 10 bytes with its NUL.
  char tiny[8];
  char ops[] = "Operators";
  EXPECT_EQ(ldap_getpwnam_r(ops, &entry, tiny, sizeof tiny), nullptr);
  EXPECT_STREQ(ops, "Operators");  // untouched when the entry does not fit
}

TEST_F(AccountFiles, DirectoryGroupById) {
  struct passwd entry;
  char buf[LDAP_PW_BUFSIZE];
  ASSERT_EQ(ldap_getpwuid_r(5002, &entry, buf, sizeof buf), &entry);
  EXPECT_STREQ(entry.pw_name, "operators");
  EXPECT_EQ(entry.pw_gid, 1u);
  EXPECT_EQ(ldap_getpwuid_r(5030, &entry, buf, sizeof buf), nullptr);
  EXPECT_EQ(ldap_getpwuid_r(500, &entry, buf, sizeof buf), nullptr);  // not a password lookup
}

TEST(ServiceAccounts, NameTests) {
  // The columns hold the expected results of the four calls below. qnmuserx passes only the prefix
  // test, while zgmuserx passes none: the zgm test takes the name with or without the underscore,
  // and its exact form only with it.
  struct Case {
    const char* name;
    int qnm_prefix, zgm, qnm_exact, zgm_exact;
  } cases[] = {
      {"qnmuser_", 1, 0, 1, 0}, {"qnmuser", 1, 0, 1, 0},  {"qnmuserx", 1, 0, 0, 0},
      {"qnmuse", 0, 0, 0, 0},   {"Qnmuser", 0, 0, 0, 0},  {"zgmuser_", 0, 1, 0, 1},
      {"zgmuser", 0, 1, 0, 0},  {"zgmuserx", 0, 0, 0, 0}, {"", 0, 0, 0, 0},
      {"alice", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(username_is_qnmuser(c.name), c.qnm_prefix);
    EXPECT_EQ(username_is_zgmuser(c.name), c.zgm);
    EXPECT_EQ(user_is_qnm(c.name), c.qnm_exact);
    EXPECT_EQ(user_is_zgm(c.name), c.zgm_exact);
  }
  EXPECT_EQ(username_is_qnmuser(nullptr), 0);
  EXPECT_EQ(username_is_zgmuser(nullptr), 0);
  EXPECT_EQ(user_is_qnm(nullptr), 0);
  EXPECT_EQ(user_is_zgm(nullptr), 0);
}

TEST_F(AccountFiles, UidTestsUseThePasswordName) {
  EXPECT_EQ(uid_is_qnmuser(501), 1);
  EXPECT_EQ(uid_is_qnmuser(502), 1);  // the prefix rule
  EXPECT_EQ(uid_is_qnmuser(500), 0);
  // A uid without an entry has no name to test, so the answer is 0.
  EXPECT_EQ(uid_is_qnmuser(4242), 0);
  EXPECT_EQ(uid_is_zgmuser(503), 1);
  EXPECT_EQ(uid_is_zgmuser(501), 0);
  EXPECT_EQ(uid_is_zgmuser(4242), 0);
}

}  // namespace
