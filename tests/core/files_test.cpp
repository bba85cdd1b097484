/*
 * Exercises the library's helpers for files, locks, folders and processes. The tests that touch
 * files build a testbed root first, and the library calls then take platform paths such as
 * /ramdisk/s, while plain system calls in the tests need the host's path from root.path. Results
 * are checked from outside the helper under test where possible: through the root, through stat,
 * or from another process that tries for the same lock. Several tests set the umask or preload
 * output variables with odd values, so that a result cannot be right by chance.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <chrono>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "testbed/root.hpp"
#include "tests/support/other_user.hpp"
#include "zor_core.h"

namespace {

// Keeps the permission bits and drops the file type. A missing file gives 0, which no check here
// expects, so it fails the comparison.
mode_t mode_of(const testbed::Root& root, const char* logical) {
  struct stat st;
  return stat(root.path(logical).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(Files, ReadWriteAndSave) {
  testbed::Root root;
  // The mask belongs to the whole process, so it is set here for the 0644 checks below not to
  // depend on the caller's.
  umask(022);
  root.write("/ramdisk/empty", "");
  // An invalid pointer and a wrong length show that read_file sets both. Even an empty file yields
  // a terminated buffer which the caller must free, while a failure leaves null.
  char* data = reinterpret_cast<char*>(1);
  size_t len = 99;
  ASSERT_EQ(read_file("/ramdisk/empty", &data, &len), 0);
  EXPECT_EQ(len, 0u);
  EXPECT_EQ(data[0], '\0');
  free(data);
  EXPECT_EQ(read_file("/ramdisk/missing", &data, &len), -1);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(read_file(nullptr, &data, &len), -1);

  // The zero inside the text shows that the length decides how much is written and read, not the
  // first zero byte.
  EXPECT_EQ(write_file("/ramdisk/w", "hello\0x", 7), 0);
  EXPECT_EQ(mode_of(root, "/ramdisk/w"), 0644u);
  ASSERT_EQ(read_file("/ramdisk/w", &data, &len), 0);
  EXPECT_EQ(std::string(data, len), std::string("hello\0x", 7));
  free(data);
  EXPECT_EQ(write_file("/ramdisk/w", "ab", 2), 0);  // truncated first
  char* text = load_file("/ramdisk/w");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "ab");
  free(text);
  EXPECT_EQ(load_file("/ramdisk/missing"), nullptr);
  EXPECT_EQ(write_file("/ramdisk/no/dir", "x", 1), -1);

  // save_file writes over the start and keeps the rest.
  root.write("/ramdisk/s", "abcdef");
  // The size comes before the data, and the return value is the number of bytes written: two bytes
  // over "abcdef" leave "XYcdef".
  EXPECT_EQ(save_file("/ramdisk/s", 2, "XY"), 2);
  EXPECT_EQ(root.read("/ramdisk/s"), "XYcdef");
  EXPECT_EQ(save_file("/ramdisk/s", 0, nullptr), 0);
  EXPECT_EQ(save_file("/ramdisk/new", 1, "Z"), 1);
  EXPECT_EQ(mode_of(root, "/ramdisk/new"), 0644u);
  EXPECT_EQ(save_file("/ramdisk/no/dir", 1, "Z"), -1);

  EXPECT_EQ(copy_file("/ramdisk/s", "/ramdisk/copy"), 0);
  EXPECT_EQ(root.read("/ramdisk/copy"), "XYcdef");
  EXPECT_EQ(copy_file("/ramdisk/missing", "/ramdisk/copy"), -1);

  EXPECT_EQ(get_file_size("/ramdisk/s"), 6u);
  // Failure is all ones in an unsigned 32-bit value, so a caller has to test for it before using
  // the result as a size.
  EXPECT_EQ(get_file_size("/ramdisk/missing"), 0xFFFFFFFFu);
  EXPECT_EQ(get_file_size(nullptr), 0xFFFFFFFFu);

  EXPECT_EQ(compare_config_file("/ramdisk/s", "XYcdef", 6), 0);
  EXPECT_NE(compare_config_file("/ramdisk/s", "XYcdeg", 6), 0);
  // Size counts as well as content: a matching first part of five bytes is still a difference, and
  // a missing file does not equal empty content.
  EXPECT_NE(compare_config_file("/ramdisk/s", "XYcde", 5), 0);
  EXPECT_NE(compare_config_file("/ramdisk/missing", "", 0), 0);
  EXPECT_NE(compare_config_file("/ramdisk/s", nullptr, 0), 0);

  // Room for three characters and the closing zero. Failure is 1 here, not -1 as in read_file, and
  // it empties the buffer.
  char buf[4];
  EXPECT_EQ(read_config_file("/ramdisk/s", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "XYc");  // always terminated
  EXPECT_EQ(read_config_file("/ramdisk/missing", buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "");
}

// "." and ".." fold before the root is put in front, so no platform path
// reaches above the root, however many ".." it holds.
TEST(Files, DotsFoldInsideTheRoot) {
  testbed::Root root;
  const std::string climb = "/../../../../../../../../../..";
  struct Case {
    std::string path;
    const char* lands;
  } cases[] = {
      {climb + "/ramdisk/a", "/ramdisk/a"},
      {"/ramdisk/./b", "/ramdisk/b"},
      {"/ramdisk/missing/../c", "/ramdisk/c"},  // folded by text: "missing" need not exist
      {"//ramdisk//d", "/ramdisk/d"},
      {"/ramdisk/x/y/../../../ramdisk/e", "/ramdisk/e"},
  };
  // Each file is written through the winding path and read back at its plain one, which proves
  // where it landed. Loading it through the winding path again shows that reading and writing fold
  // alike.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_EQ(write_file(c.path.c_str(), "in", 2), 0);
    EXPECT_EQ(root.read(c.lands), "in");
    char* text = load_file(c.path.c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "in");
    free(text);
  }
  // A host file the root lacks stays missing, however far the path climbs.
  ASSERT_EQ(access("/usr/bin/id", F_OK), 0);
  ASSERT_FALSE(root.exists("/usr/bin/id"));
  EXPECT_EQ(load_file((climb + "/usr/bin/id").c_str()), nullptr);
  // This path names the file written by the first case as the host sees it. It would open if the
  // climb left the root; folded inside the root, it leads nowhere.
  EXPECT_EQ(load_file((climb + root.path("/ramdisk/a")).c_str()), nullptr);
}

TEST(Files, CopyKeepsOrSetsModeAndOwner) {
  testbed::Root root;
  testbed::SyslogReader log(root);
  // This mask would cut 0640 and 0604 down to 0600, so the modes found below must have been set
  // explicitly after creation.
  umask(077);
  root.write("/ramdisk/src", "source text", 0640);
  // The old text is longer than the new one, so a copy that did not truncate would leave a tail
  // behind.
  root.write("/ramdisk/dst", "a longer old destination text", 0600);
  EXPECT_EQ(copy_file_ex("/ramdisk/src", "/ramdisk/dst", 0644, -1, -1), 0);
  EXPECT_EQ(root.read("/ramdisk/dst"), "source text");
  EXPECT_EQ(mode_of(root, "/ramdisk/dst"), 0600u);  // an existing file keeps its mode

  EXPECT_EQ(copy_file_ex("/ramdisk/src", "/ramdisk/new", 0, -1, -1), 0);
  EXPECT_EQ(mode_of(root, "/ramdisk/new"), 0640u);  // the source's, whatever the mask
  // Giving a file to another owner takes root's rights, so this test has to run as root.
  EXPECT_EQ(copy_file_ex("/ramdisk/src", "/ramdisk/new2", 0604, 500, 501), 0);
  EXPECT_EQ(mode_of(root, "/ramdisk/new2"), 0604u);
  struct stat st;
  ASSERT_EQ(stat(root.path("/ramdisk/new2").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 500u);
  EXPECT_EQ(st.st_gid, 501u);

  // Larger than one 512-byte piece.
  std::string big(5000, 'b');
  root.write("/ramdisk/big", big);
  EXPECT_EQ(copy_file_ex("/ramdisk/big", "/ramdisk/dst", 0, -1, -1), 0);
  EXPECT_EQ(root.read("/ramdisk/dst"), big);

  // A missing source must fail before the destination is created, or an empty file would stay
  // behind.
  EXPECT_EQ(copy_file_ex("/ramdisk/missing", "/ramdisk/x", 0, -1, -1), -1);
  EXPECT_FALSE(root.exists("/ramdisk/x"));
  EXPECT_EQ(copy_file_ex("/ramdisk/src", "/ramdisk/no/dir", 0, -1, -1), -1);
  auto lines = log.messages();
  // One line for two failures: the missing source is not logged, the destination is, with the path
  // as the caller gave it and not the host's.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Failed to open(/ramdisk/no/dir): 2 - No such file or directory");
}

TEST(Locks, FlocksAndLockFiles) {
  testbed::Root root;
  int fd = 7;
  // The last argument is a flock operation: 2 is LOCK_EX and 1 is LOCK_SH on Linux.
  ASSERT_EQ(open_lock_file("/ramdisk/lock", &fd, O_RDWR | O_CREAT, 2), 0);
  ASSERT_GE(fd, 0);
  std::string path = root.path("/ramdisk/lock");
  // Another process cannot take the lock meanwhile.
  auto other_locks = [&] {
    // A flock belongs to the open file, so the child opens the path anew to compete for it.
    // LOCK_NB makes it return 1 at once where it would otherwise wait for its parent.
    return testbed::in_child([&] {
      int f = open(path.c_str(), O_RDONLY);
      return flock(f, LOCK_EX | LOCK_NB) == 0 ? 0 : 1;
    });
  };
  EXPECT_EQ(other_locks(), 1);
  EXPECT_EQ(unlock_close_file(&fd), 0);
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(other_locks(), 0);
  EXPECT_EQ(unlock_close_file(nullptr), -1);
  EXPECT_EQ(open_lock_file("/ramdisk/no/lock", &fd, O_RDWR | O_CREAT, 1), -1);
  EXPECT_EQ(fd, -1);

  FILE* f = fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(em_flock(f, LOCK_EX), 0);
  EXPECT_EQ(other_locks(), 1);
  EXPECT_EQ(em_flock(f, LOCK_UN), 0);
  // Refused although the lock is free by now, so em_flock does not accept LOCK_NB combined with an
  // operation.
  EXPECT_EQ(em_flock(f, LOCK_EX | LOCK_NB), -1);
  EXPECT_EQ(em_flock(nullptr, LOCK_SH), -1);
  fclose(f);

  int lock = acquire_lock("/ramdisk/app.lock", 1, 0);
  ASSERT_GE(lock, 0);
  // Set before the contended call, so that its pauses are recorded and not slept through. Three
  // tries with a pause of 10 are recorded as three times 10000.
  root.instant_clock();
  EXPECT_EQ(acquire_lock("/ramdisk/app.lock", 3, 10), -1);
  EXPECT_EQ(root.pauses(), (std::vector<long long>{10000, 10000, 10000}));  // a pause after each try
  // Releasing also removes the file, and the next acquire_lock creates it again.
  EXPECT_EQ(release_lock("/ramdisk/app.lock", lock), 0);
  EXPECT_FALSE(root.exists("/ramdisk/app.lock"));
  lock = acquire_lock("/ramdisk/app.lock", 1, 0);
  EXPECT_GE(lock, 0);
  EXPECT_EQ(release_lock("/ramdisk/app.lock", lock), 0);
  EXPECT_EQ(release_lock("/ramdisk/app.lock", -1), -1);
}

TEST(Locks, FlashEventCounters) {
  testbed::Root root;
  int a = 9, b = 9;
  EXPECT_EQ(GetFlashEventsCount(&a, &b), 0);  // created empty
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(root.exists("/ramdisk/flashevents"));
  root.write("/ramdisk/flashevents", "12:345\n");
  EXPECT_EQ(GetFlashEventsCount(&a, &b), 0);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 345);
  // A line without the colon and second number is an error, unlike the empty file above, which
  // counts as two zeros.
  root.write("/ramdisk/flashevents", "12\n");
  EXPECT_NE(GetFlashEventsCount(&a, &b), 0);
  EXPECT_EQ(GetFlashEventsCount(nullptr, &b), -1);
  EXPECT_EQ(ReadFlashEventsCount(-1, &a, &b), -1);
}

// Another user's link or FIFO at the counters' name, in /ramdisk as its
// users share it (with and without the sticky bit): root's call fails
// instead of creating the link's target or waiting on the FIFO.
TEST(Locks, FlashEventCountersRefuseWhatAnotherUserPlanted) {
  testbed::Root root;
  const std::string name = root.path("/ramdisk/flashevents");
  const std::string target = root.path("/etc/nologin");
  struct Plant {
    const char* name;
    // The link points to a file that does not exist, because opening such a link for creation
    // would create its target. Opening the FIFO could block until another process opened its other
    // end.
    std::function<int()> make;
  } plants[] = {
      {"link", [&] { return symlink(target.c_str(), name.c_str()); }},
      {"fifo", [&] { return mkfifo(name.c_str(), 0666); }},
  };
  tests::in_each_sharing(root, "/ramdisk", plants, [&](const Plant& p) {
    // Clears the name from the round before, since symlink and mkfifo both fail on an existing
    // one.
    unlink(name.c_str());
    ASSERT_EQ(tests::as_other_user([&] { return p.make() == 0 ? 0 : 1; }), 0);
    int a = 9, b = 9;
    EXPECT_EQ(GetFlashEventsCount(&a, &b), -1);
    // The failure alone is not enough: the target must not have been created on the way.
    EXPECT_FALSE(root.exists("/etc/nologin"));
    int fd = 7;
    EXPECT_EQ(open_lock_file("/ramdisk/flashevents", &fd, O_RDWR | O_CREAT, LOCK_SH), -1);
    EXPECT_EQ(fd, -1);
  });
  // With the plant gone the same call succeeds and makes a regular file, so the refusals above
  // came from what was planted.
  unlink(name.c_str());
  int a = 9, b = 9;
  EXPECT_EQ(GetFlashEventsCount(&a, &b), 0);
  struct stat st;
  ASSERT_EQ(lstat(name.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(Folders, RemovedWithoutFollowingLinks) {
  testbed::Root root;
  root.write("/ramdisk/tree/a.txt", "a");
  root.write("/ramdisk/tree/sub/b.txt", "b");
  root.write("/ramdisk/tree/sub/deeper/c.txt", "c");
  root.mkdir("/ramdisk/tree/empty");
  EXPECT_EQ(rmdir_recurse("/ramdisk/tree"), 0);
  EXPECT_FALSE(root.exists("/ramdisk/tree"));

  // A link to a folder inside the tree ends the walk; the target survives.
  root.write("/ramdisk/keep/precious.txt", "p");
  root.mkdir("/ramdisk/tree2/sub");
  ASSERT_EQ(
      symlink(root.path("/ramdisk/keep").c_str(), root.path("/ramdisk/tree2/sub/link").c_str()), 0);
  // The call fails and leaves the link in place, so a caller has to expect a tree that is still
  // partly there after -1.
  EXPECT_EQ(rmdir_recurse("/ramdisk/tree2"), -1);
  EXPECT_EQ(root.read("/ramdisk/keep/precious.txt"), "p");
  EXPECT_TRUE(root.exists("/ramdisk/tree2/sub/link"));

  // Nor is a folder given as a link walked into.
  ASSERT_EQ(symlink(root.path("/ramdisk/keep").c_str(), root.path("/ramdisk/alias").c_str()), 0);
  EXPECT_EQ(rmdir_recurse("/ramdisk/alias"), -1);
  EXPECT_EQ(root.read("/ramdisk/keep/precious.txt"), "p");

  root.mkdir("/ramdisk/tree3");
  // A FIFO inside the folder makes the removal fail as well.
  ASSERT_EQ(mkfifo(root.path("/ramdisk/tree3/fifo").c_str(), 0600), 0);
  EXPECT_EQ(rmdir_recurse("/ramdisk/tree3"), -1);
  EXPECT_EQ(rmdir_recurse("/ramdisk/missing"), -1);
  EXPECT_EQ(rmdir_recurse(nullptr), -1);
}

TEST(Folders, SearchesAndNames) {
  testbed::Root root;
  root.write("/etc/languages/LanguageManifest_ja.xml", "x");
  root.write("/etc/languages/readme", "x");
  char name[64] = "unset";
  // Matches the start of a name and copies the whole name found.
  EXPECT_EQ(dir_search_filename("/etc/languages", "LanguageManifest_", name, sizeof name), 0);
  EXPECT_STREQ(name, "LanguageManifest_ja.xml");
  // Nine bytes hold eight characters and the closing zero, so the name is cut to "Language" and
  // the call still returns 0.
  char small[9];
  EXPECT_EQ(dir_search_filename("/etc/languages", "Lang", small, sizeof small), 0);
  EXPECT_STREQ(small, "Language");
  // No match also returns 0 and leaves the buffer untouched, so a caller has to preset the buffer
  // to tell the two apart.
  std::strcpy(name, "unset");
  EXPECT_EQ(dir_search_filename("/etc/languages", "zz", name, sizeof name), 0);
  EXPECT_STREQ(name, "unset");
  EXPECT_EQ(dir_search_filename("/etc/missing", "", name, sizeof name), -1);

  EXPECT_EQ(opendir_search("/etc/languages", "readme"), 1);
  // Unlike the search above, this one needs the full name, and a missing folder gives the same 0
  // as a missing entry.
  EXPECT_EQ(opendir_search("/etc/languages", "read"), 0);
  EXPECT_EQ(opendir_search("/etc/missing", "readme"), 0);

  EXPECT_STREQ(get_filename_from_path("/ramdisk/www/file.bin"), "file.bin");
  // The result is what follows the last slash, so a path ending in one gives an empty name.
  EXPECT_STREQ(get_filename_from_path("/ramdisk/www/"), "");
  EXPECT_STREQ(get_filename_from_path("plain"), "plain");
}

// The first check depends on the name of this test's own binary, so renaming that breaks it.
TEST(Processes, RunningByFirstArgument) {
  // This test program's own first argument names it.
  EXPECT_EQ(isProcessRunning("core_files_test"), 1);
  EXPECT_EQ(isProcessRunning("--gtest_filter"), 0);  // later arguments do not count
  EXPECT_EQ(isProcessRunning("no-such-program-anywhere"), 0);
  EXPECT_EQ(isProcessRunning(nullptr), 0);
  EXPECT_EQ(is_additional_syslog_enabled(), 1);
}

}  // namespace
