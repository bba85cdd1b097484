#include <fcntl.h>
#include <sys/file.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "testbed/root.hpp"
#include "tests/support/flock_waiters.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_core.h"

namespace {

namespace fs = std::filesystem;

// Callbacks are plain function pointers: what they saw lives here (each
// test case runs in a process of its own).
int post_commits = 0;
int add_calls = 0;
std::vector<std::string> seen_lines;

int count_post_commit() { return ++post_commits; }

int add_line(char* line, const void* value) {
  ++add_calls;
  std::strcpy(line, static_cast<const char*>(value));
  return 1;
}

int add_a9(char* line, const void*) {
  ++add_calls;
  std::strcpy(line, "a=9");
  return 1;
}

int record_and_keep(const char* old_line, char* new_line, const void*) {
  seen_lines.emplace_back(old_line);
  return 0;
}

ConfUpdate entry(const char* key, conf_change_cb change, const void* value,
                 conf_add_cb add = nullptr) {
  ConfUpdate e{};
  e.key = key;
  e.change = change;
  e.value = value;
  e.add = add;
  return e;
}

struct Store : ::testing::Test {
  testbed::Root root;
  void SetUp() override {
    post_commits = add_calls = 0;
    seen_lines.clear();
  }
};

TEST_F(Store, ChangedValueIsWrittenAndAuditedOnceUnchangedValueTouchesNothing) {
  root.write("/etc/wrexconf", "enclosureName=old\n");
  testbed::SyslogReader reader(root);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ConfUpdate e = entry("enclosureName", do_change_string, "new");
    e.post_commit = count_post_commit;
    ASSERT_EQ(taglog(&e, LOG_NOTICE, "Enclosure Name was changed to %s by user %s", "new",
                     "Administrator"),
              0);
    ASSERT_NE(e.audit_text, nullptr);
    EXPECT_EQ(update_conf("/etc/wrexconf", '=', 1, &e), 0);
    EXPECT_EQ(e.audit_text, nullptr);  // owned and freed by the store
    EXPECT_EQ(root.read("/etc/wrexconf"), "enclosureName=new\n");
    EXPECT_EQ(e.changed, round == 0 ? 1 : 0);
    EXPECT_EQ(post_commits, 1);
    auto line = reader.next(round == 0 ? 1000 : 200);
    ASSERT_EQ(line.has_value(), round == 0);
    if (line) {
      EXPECT_EQ(testbed::SyslogReader::priority_of(*line), LOG_USER | LOG_NOTICE);
      EXPECT_EQ(testbed::SyslogReader::message_of(*line),
                "Enclosure Name was changed to new by user Administrator");
      EXPECT_FALSE(reader.next(200));
    }
  }
}

// The system user 101 and the interconnect-manager account leave no audit
// text, and their change is still made.
TEST_F(Store, SuppressedCallersChangeTheFileWithoutAuditLine) {
  root.write("/etc/passwd", "root:x:0:0::/:/bin/sh\nqnmuser:x:511:0::/:/bin/false\n");
  for (uid_t uid : {uid_t(101), uid_t(511)}) {
    SCOPED_TRACE(uid);
    root.write("/etc/wrexconf", "enclosureName=old\n", 0666);
    testbed::SyslogReader reader(root);
    int rc = testbed::as_user(uid, 0, [] {
      ConfUpdate e = entry("enclosureName", do_change_string, "new");
      if (taglog(&e, LOG_NOTICE, "Enclosure Name was changed to %s by user %s", "new", "x") != 0)
        return 2;
      if (e.audit_text != nullptr) return 3;
      if (update_conf("/etc/wrexconf", '=', 1, &e) != 0) return 4;
      return e.changed == 1 ? 0 : 5;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(root.read("/etc/wrexconf"), "enclosureName=new\n");
    EXPECT_FALSE(reader.next(200));
  }
}

TEST_F(Store, TaglogCutsTheTextAt254Characters) {
  ConfUpdate e{};
  std::string long_name(400, 'n');
  ASSERT_EQ(taglog(&e, LOG_CRIT, "Rack name changed to %s", long_name.c_str()), 0);
  ASSERT_NE(e.audit_text, nullptr);
  EXPECT_EQ(std::strlen(e.audit_text), 254u);
  EXPECT_EQ(e.priority, LOG_CRIT);
  ASSERT_EQ(taglog(&e, LOG_INFO, "%s", "second"), 0);  // replaces the first text
  EXPECT_STREQ(e.audit_text, "second");
  free(e.audit_text);
}

TEST(ChangeString, QuotesAndComparesAsTheFilesNeed) {
  struct Case {
    const char* old_line;
    const char* value;
    const char* new_line;
    int result;
  } cases[] = {
      {"enclosureName=old", "two words", "enclosureName='two words'", 1},
      {"k=a;b", "a;b", "k='a;b'", 1},  // an opening quote on one side only differs
      {"k='a b'", "a b", "k='a b'", 0},
      {"k='pre", "'pre", "k='pre", 0},  // a value starting with a quote is not quoted again
      {"lcdUserNotes=hello", "hello", "lcdUserNotes='hello'", 1},
      {"lcdUserNotes='hello'", "hello", "lcdUserNotes='hello'", 0},
      {"lcdUserNotes1=x", "y z", "lcdUserNotes1='y z'", 1},
      {"syscontact old", "a b;c", "syscontact a b;c", 1},  // blank files never quote
      {"syscontact a b;c", "a b;c", "syscontact a b;c", 0},
      {"k=same", "same", "k=same", 0},
      {"k=samex", "same", "k=same", 1},
      {"k=same", "samex", "k=samex", 1},
      {"k=v", "", "k=", 1},
      {"k=", nullptr, "k=", 0},
      {"k", "v", "k", 0},  // no delimiter: not a key line, kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.old_line) + " <- " + (c.value ? c.value : "(null)"));
    char out[CONF_LINE_SIZE];
    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(do_change_string(c.old_line, out, c.value), c.result);
    EXPECT_STREQ(out, c.new_line);
  }
  char out[CONF_LINE_SIZE];
  int negative = -3;
  unsigned big = 4294967295u;
  EXPECT_EQ(do_change_int("n=5", out, &negative), 1);
  EXPECT_STREQ(out, "n=-3");
  EXPECT_EQ(do_change_unsigned_int("n=4294967295", out, &big), 0);
  EXPECT_STREQ(out, "n=4294967295");
}

TEST_F(Store, QuotedValueReadsBackWithoutQuotes) {
  root.write("/etc/wrexconf", "enclosureName=old\nlcdUserNotes=\n");
  ConfUpdate e[2] = {entry("enclosureName", do_change_string, "two words"),
                     entry("lcdUserNotes", do_change_string, "note")};
  ASSERT_EQ(update_conf("/etc/wrexconf", '=', 2, e), 0);
  std::string text = root.read("/etc/wrexconf");
  EXPECT_EQ(text, "enclosureName='two words'\nlcdUserNotes='note'\n");
  char value[64];
  EXPECT_EQ(dltem_find_tag(text.c_str(), "enclosureName", value, 63), 9);
  EXPECT_STREQ(value, "two words");
  EXPECT_EQ(dltem_find_tag(text.c_str(), "lcdUserNotes", value, 63), 4);
  EXPECT_STREQ(value, "note");
}

// The four kinds of entry, by their two callbacks.
TEST_F(Store, EntryKindsReplaceKeepDeleteAndAdd) {
  struct Case {
    const char* name;
    const char* before;
    ConfUpdate e;
    const char* after;
    int changed;
    int adds;
  } cases[] = {
      {"neither deletes every line of the key", "a=1\nb=2\na=3\n", entry("a", nullptr, nullptr),
       "b=2\n", 1, 0},
      {"neither with the key absent changes nothing", "b=2\n", entry("a", nullptr, nullptr),
       "b=2\n", 0, 0},
      {"both with the key absent appends", "b=2\n",
       entry("a", do_change_string, "9", add_a9), "b=2\na=9\n", 1, 1},
      {"both with the line replaced adds nothing", "a=1\n",
       entry("a", do_change_string, "8", add_a9), "a=8\n", 1, 0},
      {"both with the last line kept adds", "a=1\n",
       entry("a", record_and_keep, nullptr, add_a9), "a=1\na=9\n", 1, 1},
      {"add only appends whatever is there", "a=1",
       entry("a", nullptr, "a=2", add_line), "a=1\na=2\n", 1, 1},
      {"add only into an empty file", "", entry("a", nullptr, "a=2", add_line), "a=2\n", 1, 1},
      {"indented and commented lines belong to no key", " a=1\n#a=1\naa=1\n",
       entry("a", nullptr, nullptr), " a=1\n#a=1\naa=1\n", 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    add_calls = 0;
    root.write("/etc/wrexconf", c.before);
    EXPECT_EQ(update_conf("/etc/wrexconf", '=', 1, &c.e), 0);
    EXPECT_EQ(root.read("/etc/wrexconf"), c.after);
    EXPECT_EQ(c.e.changed, c.changed);
    EXPECT_EQ(add_calls, c.adds);
  }
}

TEST_F(Store, EachDelimiterMatchesItsOwnLines) {
  root.write("/etc/ldapgroup", "grp:x:5001:2:d:/:/bin/sh\ngrp=1\n");
  ConfUpdate colon = entry("grp", nullptr, nullptr);
  ASSERT_EQ(update_conf("/etc/ldapgroup", ':', 1, &colon), 0);
  EXPECT_EQ(root.read("/etc/ldapgroup"), "grp=1\n");

  root.write("/etc/snmp/snmpd.conf", "syscontact old\nsyscontactx y\n");
  ConfUpdate blank = entry("syscontact", do_change_string, "a b;c");
  ASSERT_EQ(update_conf("/etc/snmp/snmpd.conf", ' ', 1, &blank), 0);
  EXPECT_EQ(root.read("/etc/snmp/snmpd.conf"), "syscontact a b;c\nsyscontactx y\n");
}

TEST_F(Store, LaterEntriesSeeTheLinesOfEarlierOnes) {
  root.write("/etc/bayconf", "x=1\n");
  ConfUpdate e[2] = {entry("k", nullptr, "k=added", add_line), entry("k", record_and_keep, nullptr)};
  ASSERT_EQ(update_conf("/etc/bayconf", '=', 2, e), 0);
  EXPECT_EQ(seen_lines, std::vector<std::string>{"k=added"});
  EXPECT_EQ(e[0].changed, 1);
  EXPECT_EQ(e[1].changed, 0);
}

// Outcomes that must leave the file exactly as it was, run no post-commit
// step and write no audit line.
TEST_F(Store, RefusedUpdatesLeaveTheFileAsItWas) {
  std::string big_value(CONF_LINE_SIZE, 'v');
  struct Case {
    const char* name;
    std::string before;
    ConfUpdate e;
    int result;
  } cases[] = {
      {"file of exactly 10,240 bytes", "k=1\n" + std::string(CONF_FILE_SIZE - 4, '#'),
       entry("k", do_change_string, "2"), -1},
      {"rewrite past 10,239 characters", "k=1\n" + std::string(CONF_FILE_SIZE - 6, '#') + "\n",
       entry("k", do_change_string, "12"), -1},
      {"rewrite of exactly 10,240 characters", "k=1\n" + std::string(CONF_FILE_SIZE - 9, '#') + "\n",
       entry("k", nullptr, "k=2", add_line), -1},
      {"line past 3,071 characters in the file", "k=1\nj=" + std::string(3070, 'j') + "\n",
       entry("k", do_change_string, "2"), -1},
      {"new line past 3,071 characters", "k=1\n", entry("k", do_change_string, big_value.c_str()),
       -1},
      {"value holding LF", "k=1\n", entry("k", do_change_string, "2\nroot=x"), 0xCCC18},
      {"value holding CR", "k=1\n", entry("k", do_change_string, "2\rroot=x"), 0xCCC18},
      {"added line holding LF", "k=1\n", entry("j", nullptr, "j=1\nj=2", add_line), 0xCCC18},
  };
  testbed::SyslogReader reader(root);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    post_commits = 0;
    root.write("/etc/wrexconf", c.before);
    c.e.post_commit = count_post_commit;
    ASSERT_EQ(taglog(&c.e, LOG_NOTICE, "%s", "audit"), 0);
    EXPECT_EQ(update_conf("/etc/wrexconf", '=', 1, &c.e), c.result);
    EXPECT_EQ(root.read("/etc/wrexconf"), c.before);
    EXPECT_EQ(c.e.audit_text, nullptr);
    EXPECT_EQ(post_commits, 0);
  }
  EXPECT_FALSE(reader.next(200));
  // The largest text the store holds still goes through.
  root.write("/etc/wrexconf", "k=1\n" + std::string(CONF_FILE_SIZE - 10, '#') + "\n");
  ConfUpdate ok = entry("k", nullptr, "k=2", add_line);
  EXPECT_EQ(update_conf("/etc/wrexconf", '=', 1, &ok), 0);
  EXPECT_EQ(root.read("/etc/wrexconf").size(), size_t(CONF_FILE_SIZE - 1));
}

TEST_F(Store, MissingOrForbiddenFileRunsNothing) {
  ConfUpdate e = entry("k", do_change_string, "v", add_line);
  e.post_commit = count_post_commit;
  EXPECT_EQ(update_conf("/etc/absent", '=', 1, &e), -1);
  EXPECT_FALSE(root.exists("/etc/absent"));
  root.write("/etc/wrexconf", "k=1\n", 0600);
  int rc = testbed::as_user(500, 2, [] {
    ConfUpdate e = entry("k", do_change_string, "v");
    return update_conf("/etc/wrexconf", '=', 1, &e) == 0xCCC07 ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(root.read("/etc/wrexconf"), "k=1\n");
  EXPECT_EQ(add_calls, 0);
  EXPECT_EQ(post_commits, 0);
  EXPECT_EQ(update_conf("/etc/wrexconf", '=', 0, &e), 0);
  EXPECT_EQ(update_conf(nullptr, '=', 1, &e), -1);
  EXPECT_EQ(update_conf("/etc/wrexconf", '=', 1, nullptr), -1);
}

TEST_F(Store, RewriteKeepsModeAndOwnerAndLeavesNoTemporaryFile) {
  root.write("/etc/passwd", "root:x:0:0::/:/bin/sh\nalice:x:500:2::/:/usr/bin/cli\n", 0640);
  ASSERT_EQ(chown(root.path("/etc/passwd").c_str(), 123, 456), 0);
  struct stat before;
  ASSERT_EQ(stat(root.path("/etc/passwd").c_str(), &before), 0);
  ConfUpdate e = entry("alice", nullptr, nullptr);
  ASSERT_EQ(update_conf("/etc/passwd", ':', 1, &e), 0);
  struct stat after;
  ASSERT_EQ(stat(root.path("/etc/passwd").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not rewritten in place
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, 123u);
  EXPECT_EQ(after.st_gid, 456u);
  EXPECT_EQ(root.read("/etc/passwd"), "root:x:0:0::/:/bin/sh\n");
  for (auto& f : fs::directory_iterator(root.path("/etc")))
    EXPECT_EQ(f.path().filename().string().rfind(".passwd", 0), std::string::npos) << f.path();
}

// A caller that may write the file but not create files beside it still
// gets its change, in the same file.
TEST_F(Store, WriterWithoutFolderRightsRewritesInPlace) {
  root.write("/etc/wrexconf", "k=1\n", 0666);
  struct stat before;
  ASSERT_EQ(stat(root.path("/etc/wrexconf").c_str(), &before), 0);
  int rc = testbed::as_user(500, 2, [] {
    ConfUpdate e = entry("k", do_change_string, "2");
    return update_conf("/etc/wrexconf", '=', 1, &e) == 0 && e.changed ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  struct stat after;
  ASSERT_EQ(stat(root.path("/etc/wrexconf").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(root.read("/etc/wrexconf"), "k=2\n");
}

// A failed rewrite (a full file system) returns the write error, keeps the
// old file and runs neither the post-commit step nor the audit line.
TEST_F(Store, FailedRewriteRunsNoPostCommitAndNoAudit) {
  root.mkdir("/cfg");
  if (mount("tmpfs", root.path("/cfg").c_str(), "tmpfs", 0, "size=4k") != 0)
    GTEST_SKIP() << "no tmpfs mount here";
  std::string before = "k=1\n" + std::string(3000, '#') + "\n";
  root.write("/cfg/settings", before);
  testbed::SyslogReader reader(root);
  ConfUpdate e = entry("k", do_change_string, "2");
  e.post_commit = count_post_commit;
  ASSERT_EQ(taglog(&e, LOG_NOTICE, "%s", "audit"), 0);
  EXPECT_EQ(update_conf("/cfg/settings", '=', 1, &e), 0xCCC5A);
  EXPECT_EQ(root.read("/cfg/settings"), before);
  EXPECT_EQ(post_commits, 0);
  EXPECT_FALSE(reader.next(200));
  EXPECT_EQ(std::distance(fs::directory_iterator(root.path("/cfg")), fs::directory_iterator()), 1);
  umount(root.path("/cfg").c_str());
}

// Change callback that counts: the key's number goes up by one.
int increment(const char* old_line, char* new_line, const void*) {
  const char* eq = std::strchr(old_line, '=');
  long n = std::strtol(eq + 1, nullptr, 10);
  std::snprintf(new_line, CONF_LINE_SIZE, "%.*s=%ld", int(eq - old_line), old_line, n + 1);
  return 1;
}

std::map<std::string, std::string> parse(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) return {};  // a cut file
    std::string line = text.substr(pos, nl - pos);
    size_t eq = line.find('=');
    if (eq == std::string::npos) return {};
    out[line.substr(0, eq)] = line.substr(eq + 1);
    pos = nl + 1;
  }
  return out;
}

TEST_F(Store, ConcurrentWritersLoseNoUpdate) {
  constexpr int kWriters = 6, kUpdates = 200;
  std::string text;
  for (int w = 0; w < kWriters; ++w) text += "count" + std::to_string(w) + "=0\n";
  text += "shared=" + std::string(2000, 's') + "\n";
  root.write("/etc/wrexconf", text);
  std::vector<pid_t> pids;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string key = "count" + std::to_string(w);
      for (int i = 0; i < kUpdates; ++i) {
        ConfUpdate e = entry(key.c_str(), increment, nullptr);
        if (update_conf("/etc/wrexconf", '=', 1, &e) != 0 || e.changed != 1) _exit(1);
      }
      _exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto values = parse(root.read("/etc/wrexconf"));
  ASSERT_EQ(values.size(), size_t(kWriters + 1));
  for (int w = 0; w < kWriters; ++w)
    EXPECT_EQ(values["count" + std::to_string(w)], std::to_string(kUpdates)) << w;
}

using support::flock_waiter_present;

int go_pipe[2];
ino_t locked_inode;
std::string watched_path;  // when set: wait for a waiter on this file instead
bool waiter_seen = false;
bool file_waiter_seen = false;
int signal_other_writer_and_wait(const char* old_line, char* new_line, const void* value) {
  char go = 'g';
  if (write(go_pipe[1], &go, 1) != 1) return 0;
  ino_t watched = locked_inode;
  struct stat st;
  if (!watched_path.empty() && stat(watched_path.c_str(), &st) == 0) watched = st.st_ino;
  for (int i = 0; i < 400 && !waiter_seen; ++i) {
    waiter_seen = flock_waiter_present(watched);
    if (!waiter_seen) usleep(5000);
  }
  file_waiter_seen = flock_waiter_present(locked_inode);
  return do_change_string(old_line, new_line, value);
}

// Runs the second writer (key b) in a child that starts once the first
// writer (key a, in this process) holds the file, and checks both changes.
void two_writers(testbed::Root& root) {
  root.write("/etc/wrexconf", "a=0\nb=0\n");
  struct stat st;
  ASSERT_EQ(stat(root.path("/etc/wrexconf").c_str(), &st), 0);
  locked_inode = st.st_ino;
  ASSERT_EQ(pipe(go_pipe), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    char go;
    if (read(go_pipe[0], &go, 1) != 1) _exit(2);
    ConfUpdate e = entry("b", do_change_string, "2");
    _exit(update_conf("/etc/wrexconf", '=', 1, &e) == 0 && e.changed ? 0 : 1);
  }
  ConfUpdate e = entry("a", signal_other_writer_and_wait, "1");
  EXPECT_EQ(update_conf("/etc/wrexconf", '=', 1, &e), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(root.read("/etc/wrexconf"), "a=1\nb=2\n");
}

// A writer that waited for the lock on the file the first writer then
// replaced must apply its change to the new file, not the old one. Writers
// wait on the file itself when they have no turn to take: a turn folder in
// which others may change names is never used.
TEST_F(Store, WriterWaitingOnAReplacedFileKeepsTheFirstWritersChange) {
  root.mkdir("/ramdisk/.conf-turns");
  ASSERT_EQ(chmod(root.path("/ramdisk/.conf-turns").c_str(), 0777), 0);
  two_writers(root);
  EXPECT_TRUE(waiter_seen);  // the second writer really waited on the old file
  EXPECT_TRUE(fs::is_empty(root.path("/ramdisk/.conf-turns")));
}

// Writers with a turn wait on it, not on the file that the rename replaces,
// so a rename wakes no writer onto a dead file.
TEST_F(Store, WaitingWritersQueueOnTheirTurnNotOnTheFile) {
  watched_path = root.path("/ramdisk/.conf-turns/%2Fetc%2Fwrexconf");
  two_writers(root);
  EXPECT_TRUE(waiter_seen);
  EXPECT_FALSE(file_waiter_seen);
  // No other user may change the folder's names or open the turn.
  struct stat st;
  ASSERT_EQ(stat(root.path("/ramdisk/.conf-turns").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 022, 0u);
  ASSERT_EQ(stat(watched_path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The next writer's turn comes once the new file is in place, but a commit
// to flash after the write still runs in turn, so commits keep the order of
// the writes.
std::string turn_path;
int turn_free_during_commit = -1;
int note_turn_during_commit() {
  int fd = open(turn_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  turn_free_during_commit = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return 0;
}

TEST_F(Store, CommitAfterTheWriteRunsInTheWritersTurn) {
  root.write("/etc/wrexconf", "a=0\n");
  turn_path = root.path("/ramdisk/.conf-turns/%2Fetc%2Fwrexconf");
  ConfUpdate e = entry("a", do_change_string, "1");
  e.post_commit = note_turn_during_commit;
  ASSERT_EQ(update_conf("/etc/wrexconf", '=', 1, &e), 0);
  EXPECT_EQ(turn_free_during_commit, 0);
  EXPECT_EQ(root.read("/etc/wrexconf"), "a=1\n");
  // Without a commit the turn is free when the call returns, as ever.
  ConfUpdate plain = entry("a", do_change_string, "2");
  ASSERT_EQ(update_conf("/etc/wrexconf", '=', 1, &plain), 0);
  int fd = open(turn_path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
}

// Files in the folder whose names start with `prefix`.
int files_beside(testbed::Root& root, const char* folder, const std::string& prefix) {
  int n = 0;
  for (auto& f : fs::directory_iterator(root.path(folder)))
    n += f.path().filename().string().rfind(prefix, 0) == 0;
  return n;
}

// Killed at any point of its rewrite, a writer leaves the old or the new
// file whole.
TEST_F(Store, KilledWriterLeavesOldOrNewFileWhole) {
  support::require_own_namespaces();
  constexpr int kKeys = 100;
  std::string text;
  for (int k = 0; k < kKeys; ++k)
    text += "key" + std::to_string(k) + "=" + std::string(60, 'a' + k % 26) + "\n";
  root.write("/etc/wrexconf", text);
  std::mt19937 rng(12345);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0;; ++i) {
        ConfUpdate e = entry("key7", do_change_string, i % 2 ? "one" : "two");
        update_conf("/etc/wrexconf", '=', 1, &e);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    auto values = parse(root.read("/etc/wrexconf"));
    ASSERT_EQ(values.size(), size_t(kKeys));
    EXPECT_EQ(values["key99"], std::string(60, 'a' + 99 % 26));
    // However often writers die mid-rewrite, the folder holds at most one
    // temporary file of theirs.
    EXPECT_LE(files_beside(root, "/etc", ".wrexconf"), 1);
  }
  // The next writer still gets through after every kill, and clears up.
  ConfUpdate e = entry("key7", do_change_string, "last");
  EXPECT_EQ(update_conf("/etc/wrexconf", '=', 1, &e), 0);
  EXPECT_EQ(parse(root.read("/etc/wrexconf"))["key7"], "last");
  EXPECT_EQ(files_beside(root, "/etc", ".wrexconf"), 0);
}

// A leftover temporary file is dropped, never written through: not its
// link, not its owner or mode.
TEST_F(Store, LeftoverTemporaryFileIsReplacedNotFollowed) {
  root.write("/etc/wrexconf", "k=1\n", 0600);
  root.write("/etc/other", "untouched\n", 0666);
  ASSERT_EQ(symlink(root.path("/etc/other").c_str(), root.path("/etc/.wrexconf.new").c_str()), 0);
  ConfUpdate e = entry("k", do_change_string, "2");
  ASSERT_EQ(update_conf("/etc/wrexconf", '=', 1, &e), 0);
  EXPECT_EQ(root.read("/etc/wrexconf"), "k=2\n");
  EXPECT_EQ(root.read("/etc/other"), "untouched\n");
  struct stat st;
  ASSERT_EQ(stat(root.path("/etc/wrexconf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(files_beside(root, "/etc", ".wrexconf"), 0);
}

TEST_F(Store, ReadAndWriteWholeFiles) {
  char buf[16];
  EXPECT_EQ(read_conf("/etc/wrexconf", nullptr, 16), -1);
  EXPECT_EQ(read_conf("/etc/wrexconf", buf, 0), -1);
  std::memset(buf, 'X', sizeof buf);
  EXPECT_EQ(read_conf("/etc/absent", buf, sizeof buf), 0xCCC59);
  EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '\0'));
  root.write("/etc/wrexconf", std::string(16, 'x'));
  EXPECT_EQ(read_conf("/etc/wrexconf", buf, sizeof buf), 0xCCC59);  // not smaller than the buffer
  root.write("/etc/wrexconf", "a=1\n");
  std::memset(buf, 'X', sizeof buf);
  EXPECT_EQ(read_conf("/etc/wrexconf", buf, sizeof buf), 0);
  EXPECT_EQ(std::string(buf, sizeof buf), "a=1\n" + std::string(12, '\0'));
  root.write("/etc/wrexconf", std::string(15, 'y'));  // just smaller than the buffer
  EXPECT_EQ(read_conf("/etc/wrexconf", buf, sizeof buf), 0);
  EXPECT_EQ(std::string(buf, sizeof buf), std::string(15, 'y') + '\0');

  EXPECT_EQ(write_conf("/etc/absent", "a", 1), 0xCCC5A);
  EXPECT_FALSE(root.exists("/etc/absent"));  // never created
  EXPECT_EQ(write_conf("/etc/wrexconf", "b=22\n", 5), 0);
  EXPECT_EQ(root.read("/etc/wrexconf"), "b=22\n");
}

TEST(FindTag, ValuesAsTheSettingsReadersSeeThem) {
  struct Case {
    const char* text;
    const char* key;
    size_t n;
    int result;
    const char* value;  // nullptr: destination untouched
  } cases[] = {
      {"aname=1\nname=2\n", "name", 32, 1, "2"},
      {"aname=1\nname=2", "name", 32, 0, ""},  // no end after the value
      {"k='two words'\n", "k", 32, 9, "two words"},
      {"k=\"dq\"\n", "k", 32, 2, "dq"},
      {"k=abcdef\n", "k", 3, 3, "abc"},
      {"k=\n", "k", 32, 0, ""},
      {"k =1\n", "k", 32, 0, nullptr},
      {"x=1\n", "k", 32, 0, nullptr},
      {"k=a'b\n", "k", 32, 1, "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char dest[33];
    std::strcpy(dest, "untouched");
    EXPECT_EQ(dltem_find_tag(c.text, c.key, dest, c.n), c.result);
    EXPECT_STREQ(dest, c.value ? c.value : "untouched");
  }
  EXPECT_EQ(dltem_find_tag_strtol("a=0x1F\nb=010\n", "a"), 31);
  EXPECT_EQ(dltem_find_tag_strtol("a=0x1F\nb=010\n", "b"), 8);
  EXPECT_EQ(dltem_find_tag_strtol("a=0x1F\n", "c"), 0);
  EXPECT_EQ(dltem_find_tag_strtoll("m=0xFFFFFFFF\n", "m"), -1);
  EXPECT_EQ(dltem_find_tag_strtoll("m=2147483648\n", "m"), INT32_MIN);
  EXPECT_EQ(dltem_find_tag_strtoll("m=0x1FFFFFFFE\n", "m"), -2);  // low 32 bits only
}

TEST_F(Store, FindTagInFileTakesTheFirstLineWithAValue) {
  root.write("/etc/wrexconf", "k=\nk=first\nk=second\nn=0x10\n");
  char dest[16];
  EXPECT_EQ(find_tag_in_file("/etc/wrexconf", "k", dest, 15), 5);
  EXPECT_STREQ(dest, "first");
  EXPECT_EQ(find_tag_in_file("/etc/wrexconf", "z", dest, 15), 0);
  EXPECT_EQ(find_tag_in_file("/etc/absent", "k", dest, 15), 0);
  EXPECT_EQ(find_tag_in_file_strtol("/etc/wrexconf", "n"), 16);
  EXPECT_EQ(find_tag_in_file_strtol("/etc/absent", "n"), 0);
}

// Files are read in pieces: lines that straddle a piece, lines longer than
// one, and bytes a line-by-line reader would stop at.
TEST_F(Store, FindTagInFileSeesEveryLineWhereverItFalls) {
  const std::string filler = std::string(70, 'f') + "\n";
  std::string many;
  while (many.size() < 40000) many += filler;
  const std::string huge(50000, 'h');
  struct Case {
    const char* name;
    std::string text;
    int result;
    const char* value;
  } cases[] = {
      {"past the first pieces", many + "k=deep\n", 4, "deep"},
      {"cut across a piece", std::string(16380, '#') + "\nk=across\n", 6, "across"},
      {"after a line longer than a piece", huge + "\nk=after\n", 5, "after"},
      {"at the end of a long line only", huge + "k=no\n", 0, "untouched"},
      {"value of a long line", "k=" + huge + "\n", 15, "hhhhhhhhhhhhhhh"},
      {"last line without newline", many + "k=cut", 0, ""},
      {"last line closed by a quote", many + "k='q'", 1, "q"},
      {"empty value then a later one", "k=\n" + many + "k=late\n", 4, "late"},
      {"NUL inside the value", std::string("k=a\0b\nk=next\n", 14), 4, "next"},
      {"key after a NUL on its line", std::string("x\0k=1\nk=2\n", 10), 1, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root.write("/etc/big", c.text);
    char dest[16];
    std::strcpy(dest, "untouched");
    EXPECT_EQ(find_tag_in_file("/etc/big", "k", dest, 15), c.result);
    EXPECT_STREQ(dest, c.value);
  }
  root.write("/etc/big", "a\nb=1\n");
  char dest[16] = "untouched";
  EXPECT_EQ(find_tag_in_file("/etc/big", "a\nb", dest, 15), 0);  // a key never spans lines
  EXPECT_STREQ(dest, "untouched");
}

TEST(Tokens, ChunksKeyValuesAndRowTokens) {
  char d[8];
  EXPECT_EQ(getchunk("name:rest", ":", d, sizeof d), 4);
  EXPECT_STREQ(d, "name");
  EXPECT_EQ(getchunk("abcdefghij", ":", d, sizeof d), 7);  // size - 1
  EXPECT_STREQ(d, "abcdefg");
  EXPECT_EQ(getchunk("", ":", d, sizeof d), 0);
  EXPECT_STREQ(d, "");

  FILE* f = fmemopen(const_cast<char*>("a:bb\ncc"), 7, "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(getchunk_from_file(f, ":\n", d, sizeof d), 1);
  EXPECT_STREQ(d, "a");
  EXPECT_EQ(getchunk_from_file(f, ":\n", d, sizeof d), 2);  // the ':' was consumed
  EXPECT_STREQ(d, "bb");
  EXPECT_EQ(getchunk_from_file(f, ":\n", d, sizeof d), 2);
  EXPECT_STREQ(d, "cc");
  fclose(f);
  EXPECT_EQ(getchunk_from_file(nullptr, ":", d, sizeof d), 0);

  char k[8], v[8];
  EXPECT_EQ(getkeyvalue("key=value\nnext", "=", k, sizeof k, v, sizeof v), 9);
  EXPECT_STREQ(k, "key");
  EXPECT_STREQ(v, "value");
  EXPECT_EQ(getkeyvalue("a b c", " ", k, sizeof k, v, sizeof v), 5);
  EXPECT_STREQ(k, "a");
  EXPECT_STREQ(v, "b c");
  EXPECT_EQ(getkeyvalue(nullptr, "=", k, sizeof k, v, sizeof v), 0);

  const char* row = "trapsink  10.0.0.1 public\n";
  EXPECT_EQ(get_row_pos_tok(row, 1, d, sizeof d), 7);
  EXPECT_STREQ(d, "10.0.0.");  // at most size - 1
  EXPECT_EQ(get_row_pos_tok(row, 2, d, sizeof d), 6);
  EXPECT_STREQ(d, "public");
  EXPECT_EQ(get_row_pos_tok(row, 3, d, sizeof d), 0);
  EXPECT_STREQ(d, "");
}

TEST_F(Store, RecordLockThatKeepsFailingGivesUpAfterAboutOneSecond) {
  root.write("/ramdisk/lockfile", "x");
  std::string path = root.path("/ramdisk/lockfile");
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int fd = open(path.c_str(), O_RDWR);
    struct flock held {};
    if (lock_file_rw(fd, &held) != 0) _exit(1);
    char c = 'r';
    if (write(ready[1], &c, 1) != 1 || read(done[0], &c, 1) != 1) _exit(2);
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  int fd = open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(lock_file_rw(fd, &lock), -1);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(seconds, 1.0);
  EXPECT_LT(seconds, 2.0);
  EXPECT_EQ(lock.l_type, F_WRLCK);
  EXPECT_EQ(lock.l_whence, SEEK_SET);
  EXPECT_EQ(lock.l_start, 0);
  EXPECT_EQ(lock.l_len, 0);
  EXPECT_EQ(lock.l_pid, getpid());
  ASSERT_EQ(write(done[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(lock_file_ro(fd, &lock), 0);
  EXPECT_EQ(lock.l_type, F_RDLCK);
  EXPECT_EQ(unlock_file(fd, &lock), 0);
  close(fd);
}

}  // namespace
