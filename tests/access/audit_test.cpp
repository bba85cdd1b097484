/*
 * Checks which krel_syslog calls reach the log, and with what text and priority, by listening
 * through a SyslogReader on the test root. The reader has to exist before the call whose line it
 * is to catch. The passwd file supplies the names behind the uids, since the service account is
 * spared by name.
 */
#include <gtest/gtest.h>
#include <syslog.h>
#include <unistd.h>

#include <string>

#include "testbed/root.hpp"
#include "zor_access.h"

namespace {

struct Audit : ::testing::Test {
  testbed::Root root;
  void SetUp() override {
    root.write("/etc/passwd",
               "root:x:0:0::/:/bin/sh\n"
               "qnmuser_:x:510:0::/:/bin/false\n"
               "qnmuser:x:511:0::/:/bin/false\n"
               "qnmuserx:x:512:2::/:/usr/bin/cli\n"
               "alice:x:500:2::/:/usr/bin/cli\n");
  }
};

TEST_F(Audit, WritesExactlyTheFormattedTextWithThePriority) {
  testbed::SyslogReader reader(root);
  EXPECT_EQ(krel_syslog(LOG_NOTICE, "Enclosure Name was changed to %s by user %s", "enc-1",
                        "alice"),
            0);
  auto line = reader.next();
  ASSERT_TRUE(line);
  // The priority joins facility and severity: LOG_USER is 8 and LOG_NOTICE 5, so 13 is expected.
  EXPECT_EQ(testbed::SyslogReader::priority_of(*line), LOG_USER | LOG_NOTICE);
  EXPECT_EQ(testbed::SyslogReader::message_of(*line),
            "Enclosure Name was changed to enc-1 by user alice");
  EXPECT_FALSE(reader.next(100));  // one line per call
}

// Who is spared: uid 101 and the service account's exact names; a user's own
// account that merely begins with "qnmuser" is audited like any other.
TEST_F(Audit, SparesOnlyUid101AndTheServiceAccount) {
  struct Case {
    uid_t uid;
    // 4242 has no passwd entry and is logged all the same.
    bool logged;
  } cases[] = {{101, false}, {510, false}, {511, false}, {512, true}, {500, true}, {4242, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uid);
    // A fresh reader for each case, so a line from an earlier caller cannot be counted here.
    testbed::SyslogReader reader(root);
    int rc = testbed::as_user(c.uid, 2, [] {
      return krel_syslog(LOG_INFO, "Blade %d power changed by user %s", 3, "x");
    });
    EXPECT_EQ(rc, 0);
    // Silence can only be shown by waiting, so the spared callers get a shorter wait than those
    // whose line should come.
    auto line = reader.next(c.logged ? 1000 : 200);
    ASSERT_EQ(line.has_value(), c.logged);
    if (line) {
      EXPECT_EQ(testbed::SyslogReader::priority_of(*line), LOG_USER | LOG_INFO);
      EXPECT_EQ(testbed::SyslogReader::message_of(*line), "Blade 3 power changed by user x");
    }
  }
}

TEST_F(Audit, RootIsLoggedAndAMissingLogIsNoFailure) {
  {
    // The block ends the reader's life before the last call, which then has no listener and must
    // still return 0.
    testbed::SyslogReader reader(root);
    EXPECT_EQ(krel_syslog(LOG_CRIT, "Rack name changed to %s by user %s", "r1", "at the LCD"), 0);
    auto line = reader.next();
    ASSERT_TRUE(line);
    EXPECT_EQ(testbed::SyslogReader::priority_of(*line), LOG_USER | LOG_CRIT);
    EXPECT_EQ(testbed::SyslogReader::message_of(*line), "Rack name changed to r1 by user at the LCD");
  }
  EXPECT_EQ(krel_syslog(LOG_CRIT, "%s", "nobody listens"), 0);
}

}  // namespace
