/*
 * Drives the zor helpers that open, create and list files in folders other users may write to, and
 * checks both what they accept and what they refuse. Each test builds its nodes under a testbed
 * root with plain system calls, calls a helper, then looks at the descriptor, at errno and at what
 * is left on disk. The tests give files to uid 500 and back to root, so they need to run as root.
 * Where a refusal is expected, errno is read straight after the call, before another call can
 * overwrite it.
 */
#include "core/shared_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fd.hpp"
#include "testbed/root.hpp"
#include "tests/support/other_user.hpp"

#include <filesystem>
#include <set>
#include <vector>
#include <string>

namespace {

struct SharedFile : ::testing::Test {
  testbed::Root root;
  // Helpers and system calls take the host path this returns, while root.write, root.read,
  // root.mkdir and root.exists take the logical path itself. Mixing the two up would act on a
  // different file.
  std::string at(const char* logical) { return root.path(logical); }
};

// The test's own process makes all three nodes, so each refusal comes from the kind of node or its
// link count and not from a foreign owner.
TEST_F(SharedFile, RefusesWhatAnotherUserCanPlant) {
  root.write("/etc/target", "keep");
  symlink(at("/etc/target").c_str(), at("/ramdisk/link").c_str());
  // A hard link is the same inode as /etc/target, so O_TRUNC through it would empty the target.
  // Its only visible sign is a link count of 2, hence EMLINK below.
  link(at("/etc/target").c_str(), at("/ramdisk/hard").c_str());
  mkfifo(at("/ramdisk/fifo").c_str(), 0666);
  struct Case {
    const char* logical;
    int err;
  } cases[] = {{"/ramdisk/link", ELOOP}, {"/ramdisk/hard", EMLINK}, {"/ramdisk/fifo", ELOOP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logical);
    // Clears the value left by the case before, so that a failure which sets no errno shows up as
    // 0.
    errno = 0;
    EXPECT_EQ(zor::open_shared(at(c.logical), O_RDWR | O_CREAT | O_TRUNC, 0600), -1);
    EXPECT_EQ(errno, c.err);
  }
  EXPECT_EQ(root.read("/etc/target"), "keep") << "nothing truncated through a link";
}

TEST_F(SharedFile, CreatesExclusivelyAndTruncatesOnlyAfterTheChecks) {
  zor::Fd fd(zor::open_shared(at("/ramdisk/new"), O_WRONLY | O_CREAT, 0640));
  ASSERT_GE(fd.get(), 0);
  struct stat st;
  ASSERT_EQ(fstat(fd.get(), &st), 0);
  // The mask drops the file type bits. A usual umask of 022 takes nothing from 0640, so the mode
  // comes out exactly as asked.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The caller passed neither flag: close-on-exec has to be added by the helper, and no O_NONBLOCK
  // may remain on the descriptor handed back.
  EXPECT_TRUE(fcntl(fd.get(), F_GETFD) & FD_CLOEXEC);
  EXPECT_FALSE(fcntl(fd.get(), F_GETFL) & O_NONBLOCK);
  ASSERT_TRUE(zor::write_all(fd.get(), "abc", 3));
  // The counterpart of the refusals above: a file that passes the checks is still truncated, so
  // the "abc" just written is gone.
  zor::Fd again(zor::open_shared(at("/ramdisk/new"), O_WRONLY | O_TRUNC));
  ASSERT_GE(again.get(), 0);
  EXPECT_EQ(root.read("/ramdisk/new"), "");
  EXPECT_EQ(zor::open_shared(at("/ramdisk/missing"), O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(SharedFile, OwnerRules) {
  root.write("/ramdisk/theirs", "x");
  chown(at("/ramdisk/theirs").c_str(), 500, 500);
  // The default owner rule accepts a file of uid 500. The temporary Fd lives until the end of the
  // full expression, so get() is read while it still holds the descriptor.
  EXPECT_GE(zor::Fd(zor::open_shared(at("/ramdisk/theirs"), O_RDONLY)).get(), 0);
  EXPECT_EQ(zor::open_shared(at("/ramdisk/theirs"), O_RDONLY, 0600, zor::SharedOwner::effective_user), -1);
  EXPECT_EQ(errno, EPERM);
  // The effective user here is root, so this rule and the one before it both come down to uid 0
  // and refuse uid 500.
  EXPECT_EQ(zor::open_shared(at("/ramdisk/theirs"), O_RDONLY, 0600, zor::SharedOwner::root_or_effective), -1);
  chown(at("/ramdisk/theirs").c_str(), 0, 0);
  EXPECT_GE(zor::Fd(zor::open_shared(at("/ramdisk/theirs"), O_RDONLY, 0600,
                                     zor::SharedOwner::root_or_effective)).get(), 0);
}

// Unlike open_shared, which fails on a planted link, create_fresh puts a new file in its place.
TEST_F(SharedFile, FreshFileReplacesAPlantedName) {
  root.write("/etc/target", "keep");
  symlink(at("/etc/target").c_str(), at("/ramdisk/stage").c_str());
  zor::Fd fd(zor::create_fresh(at("/ramdisk/stage"), O_WRONLY, 0600));
  ASSERT_GE(fd.get(), 0);
  ASSERT_TRUE(zor::write_all(fd.get(), "new", 3));
  struct stat st;
  // lstat is needed: stat would follow a surviving link and report a regular file all the same.
  ASSERT_EQ(lstat(at("/ramdisk/stage").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(root.read("/etc/target"), "keep");
  EXPECT_EQ(root.read("/ramdisk/stage"), "new");
}

TEST_F(SharedFile, SwitchAndGrantFilesWritableByTheirOwnerAlone) {
  root.write("/ramdisk/switch", "x");
  const std::string p = at("/ramdisk/switch");
  struct Case {
    uid_t owner;
    mode_t mode;
    bool root_alone, root_or_effective_alone;
  } cases[] = {{0, 0644, true, true},     {0, 0600, true, true},     {0, 0664, false, false},
               {0, 0646, false, false},   {500, 0644, false, false}, {500, 0600, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.owner << " " << std::oct << c.mode);
    ASSERT_EQ(chown(p.c_str(), c.owner, 0), 0);
    ASSERT_EQ(chmod(p.c_str(), c.mode), 0);
    zor::Fd a(zor::open_shared(p, O_RDONLY, 0, zor::SharedOwner::root_alone));
    EXPECT_EQ(a.get() >= 0, c.root_alone);
    zor::Fd b(zor::open_shared(p, O_RDONLY, 0, zor::SharedOwner::root_or_effective_alone));
    EXPECT_EQ(b.get() >= 0, c.root_or_effective_alone);
  }
  // The caller's own counts for the second rule: seen from uid 500.
  EXPECT_EQ(
      tests::as_other_user([&] {
        // Relies on the last row of the table, which leaves the file at owner 500 and mode 0600.
        // Reordering the rows would change what is tested here.
        zor::Fd own(zor::open_shared(p, O_RDONLY, 0, zor::SharedOwner::root_or_effective_alone));
        zor::Fd roots(zor::open_shared(p, O_RDONLY, 0, zor::SharedOwner::root_alone));
        return own.get() >= 0 && roots.get() < 0 ? 0 : 1;
      }),
      0);
}

// A folder keeps its names when root or the caller owns it and nobody else can write to it, or
// when the sticky bit stops others from renaming entries they don't own. So 01777 passes for root
// but not for uid 500, since a folder's owner may rename entries in spite of the sticky bit.
TEST_F(SharedFile, FoldersThatKeepNames) {
  root.mkdir("/ramdisk/f");
  const std::string f = at("/ramdisk/f");
  struct Case {
    uid_t owner;
    mode_t mode;
    bool keeps;
  } cases[] = {{0, 0755, true},   {0, 0700, true},    {0, 01777, true},  {0, 01770, true},
               {0, 0777, false},  {0, 0775, false},   {0, 0757, false},  {500, 0755, false},
               {500, 01777, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.owner << " " << std::oct << c.mode);
    ASSERT_EQ(chown(f.c_str(), c.owner, 0), 0);
    ASSERT_EQ(chmod(f.c_str(), c.mode), 0);
    errno = 0;
    EXPECT_EQ(zor::folder_keeps_names(f), c.keeps);
    if (!c.keeps) {
      EXPECT_EQ(errno, EPERM);
    }
  }
  // The owner keeps the names of a folder of its own.
  ASSERT_EQ(chown(f.c_str(), 500, 0), 0);
  ASSERT_EQ(chmod(f.c_str(), 0700), 0);
  EXPECT_EQ(tests::as_other_user([&] { return zor::folder_keeps_names(f) ? 0 : 1; }), 0);
  EXPECT_FALSE(zor::folder_keeps_names(at("/ramdisk/none")));
  EXPECT_EQ(errno, ENOENT);
  root.write("/ramdisk/file", "");
  EXPECT_FALSE(zor::folder_keeps_names(at("/ramdisk/file")));
}

TEST_F(SharedFile, FifosOfTheCallersOwn) {
  const std::string fifo = at("/ramdisk/reply");
  ASSERT_EQ(zor::make_shared_fifo(fifo), 0);
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // On Linux, O_RDWR opens a FIFO without waiting for a peer. Opening one end alone in blocking
  // mode would hang the test.
  zor::Fd fd(zor::open_shared_fifo(fifo, O_RDWR));
  ASSERT_GE(fd.get(), 0);
  EXPECT_FALSE(fcntl(fd.get(), F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(fcntl(fd.get(), F_GETFD) & FD_CLOEXEC);

  // A taken name is never followed or reused.
  root.write("/etc/target", "keep");
  symlink(at("/etc/target").c_str(), at("/ramdisk/link").c_str());
  // Even the caller's own FIFO counts as taken, so making it twice fails.
  EXPECT_EQ(zor::make_shared_fifo(fifo), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(zor::make_shared_fifo(at("/ramdisk/link")), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(root.read("/etc/target"), "keep");

  // Only a FIFO of the caller's, with one name, is opened.
  symlink(fifo.c_str(), at("/ramdisk/to-fifo").c_str());
  mkfifo(at("/ramdisk/theirs").c_str(), 0666);
  chown(at("/ramdisk/theirs").c_str(), 500, 500);
  root.write("/ramdisk/plain", "");
  struct Case {
    const char* logical;
    int err;
  } cases[] = {{"/ramdisk/to-fifo", ELOOP}, {"/ramdisk/theirs", EPERM}, {"/ramdisk/plain", ELOOP},
               {"/ramdisk/missing", ENOENT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logical);
    errno = 0;
    // O_CREAT is passed on purpose: a plain open would create a regular file at the missing name,
    // and the check after the loop shows that none appears.
    EXPECT_EQ(zor::open_shared_fifo(at(c.logical), O_RDWR | O_CREAT), -1);
    EXPECT_EQ(errno, c.err);
  }
  EXPECT_FALSE(root.exists("/ramdisk/missing"));

  // None in a folder where others could rename it.
  ASSERT_EQ(chmod(at("/ramdisk").c_str(), 0777), 0);
  EXPECT_EQ(zor::make_shared_fifo(at("/ramdisk/other")), -1);
  EXPECT_EQ(errno, EPERM);
  EXPECT_FALSE(root.exists("/ramdisk/other"));
}

TEST_F(SharedFile, OwnFileKeptOrMadeAfresh) {
  const std::string log = at("/ramdisk/log");
  {
    zor::Fd fd(zor::open_own(log, O_WRONLY | O_APPEND));
    ASSERT_GE(fd.get(), 0);
    ASSERT_TRUE(zor::write_all(fd.get(), "one\n", 4));
  }
  {
    zor::Fd fd(zor::open_own(log, O_WRONLY | O_APPEND));
    ASSERT_TRUE(zor::write_all(fd.get(), "two\n", 4));
  }
  EXPECT_EQ(root.read("/ramdisk/log"), "one\ntwo\n") << "the caller's own file is appended to";

  // With another owner the old file must be replaced, not appended to: the content read below is
  // "new\n" alone, not "one\ntwo\nnew\n".
  ASSERT_EQ(chown(log.c_str(), 500, 500), 0);
  {
    zor::Fd fd(zor::open_own(log, O_WRONLY | O_APPEND));
    ASSERT_GE(fd.get(), 0);
    ASSERT_TRUE(zor::write_all(fd.get(), "new\n", 4));
  }
  struct stat st;
  ASSERT_EQ(lstat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(root.read("/ramdisk/log"), "new\n");

  // A missing folder is no reason to remove anything.
  EXPECT_EQ(zor::open_own(at("/ramdisk/no/log"), O_WRONLY), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(SharedFile, UniqueFilesOnlyWhereNamesAreKept) {
  // Both strings start out as the same template, and the call rewrites its argument to the name it
  // made.
  std::string first = at("/ramdisk/stageXXXXXX"), second = first;
  zor::Fd a(zor::make_unique_shared(first)), b(zor::make_unique_shared(second));
  ASSERT_GE(a.get(), 0);
  ASSERT_GE(b.get(), 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.find("XXXXXX"), std::string::npos);
  struct stat st;
  ASSERT_EQ(fstat(a.get(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_TRUE(fcntl(a.get(), F_GETFD) & FD_CLOEXEC);
  for (mode_t folder : {0777, 0775}) {
    ASSERT_EQ(chmod(at("/ramdisk").c_str(), folder), 0);
    std::string t = at("/ramdisk/stageXXXXXX");
    EXPECT_EQ(zor::make_unique_shared(t), -1);
    EXPECT_EQ(errno, EPERM);
  }
}

TEST_F(SharedFile, UnguessableNumbersNeverRepeatAcrossBatches) {
  std::set<uint32_t> seen;
  for (int i = 0; i < 100; ++i) {
    uint32_t n = 0;
    ASSERT_TRUE(zor::unguessable_number(n));
    EXPECT_LE(n, 0x7FFFFFFFu);
    seen.insert(n);
  }
  // A call that left n at 0 would give a set of size 1. With 100 independent draws from 2^31
  // values there are 4950 pairs, so a chance repeat has odds of about 2 in a million.
  EXPECT_EQ(seen.size(), 100u);
}

// A folder or file handed to a program by name: only root's own (writable
// by root alone), reached through folders that all keep their names, none
// a link.
TEST_F(SharedFile, KeptFoldersAndFiles) {
  root.mkdir("/ramdisk/ca");
  root.write("/ramdisk/ca/site.crt", "cert");
  root.write("/ramdisk/bundle.pem", "bundle");
  ASSERT_EQ(chmod(at("/ramdisk").c_str(), 01777), 0);
  EXPECT_GE(zor::Fd(zor::open_kept_folder(at("/ramdisk/ca"))).get(), 0);
  EXPECT_GE(zor::Fd(zor::open_kept_file(at("/ramdisk/bundle.pem"), O_RDONLY)).get(), 0);
  zor::Fd folder(zor::open_kept_folder(at("/ramdisk/ca")));
  EXPECT_EQ(zor::folder_names(folder.get()), std::vector<std::string>{"site.crt"});

  // A folder above that does not keep names: another user could swap the path.
  ASSERT_EQ(chmod(at("/ramdisk").c_str(), 0777), 0);
  EXPECT_EQ(zor::open_kept_folder(at("/ramdisk/ca")), -1);
  EXPECT_EQ(errno, EPERM);
  EXPECT_EQ(zor::open_kept_file(at("/ramdisk/bundle.pem"), O_RDONLY), -1);
  // Restored so that the refusals that follow can only come from the node itself.
  ASSERT_EQ(chmod(at("/ramdisk").c_str(), 01777), 0);

  // The node itself: another user's, writable by others, or a link.
  ASSERT_EQ(chmod(at("/ramdisk/ca").c_str(), 0777), 0);
  EXPECT_EQ(zor::open_kept_folder(at("/ramdisk/ca")), -1);
  // Write access for others is taken away again, leaving the owner as the only reason for the next
  // refusal.
  ASSERT_EQ(chmod(at("/ramdisk/ca").c_str(), 0755), 0);
  ASSERT_EQ(chown(at("/ramdisk/ca").c_str(), tests::kOtherUser, tests::kOtherUser), 0);
  EXPECT_EQ(zor::open_kept_folder(at("/ramdisk/ca")), -1);
  ASSERT_EQ(chown(at("/ramdisk/bundle.pem").c_str(), tests::kOtherUser, tests::kOtherUser), 0);
  EXPECT_EQ(zor::open_kept_file(at("/ramdisk/bundle.pem"), O_RDONLY), -1);
  EXPECT_EQ(errno, EPERM);
  root.mkdir("/etc/ca");
  ASSERT_EQ(symlink(at("/etc/ca").c_str(), at("/ramdisk/linked").c_str()), 0);
  EXPECT_EQ(zor::open_kept_folder(at("/ramdisk/linked")), -1);
  root.write("/etc/ca/x.pem", "x");
  // Here the link is a folder on the way, not the last name. The same file opens by its direct
  // path on the next check, so the link is what is refused.
  EXPECT_EQ(zor::open_kept_file(at("/ramdisk/linked/x.pem"), O_RDONLY), -1);
  EXPECT_GE(zor::Fd(zor::open_kept_file(at("/etc/ca/x.pem"), O_RDONLY)).get(), 0);
  // No link on the way at all, kept or not.
  EXPECT_EQ(zor::open_folder_no_links(at("/ramdisk/linked")), -1);
  // The folder still belongs to the other user from the chown above, yet it opens: this helper
  // looks for links and not at owners.
  EXPECT_GE(zor::Fd(zor::open_folder_no_links(at("/ramdisk/ca"))).get(), 0);
}

// The link is put in place in one step over whatever holds the name, and
// never in a folder where others could swap it.
TEST_F(SharedFile, LinkReplacesWhatHoldsTheName) {
  root.write("/etc/target", "keep");
  root.write("/etc/banner", "banner");
  ASSERT_EQ(chmod(at("/ramdisk").c_str(), 01777), 0);
  // Round 0 has nothing at the name, round 1 a link to another file and round 2 a regular file.
  for (int planted = 0; planted < 3; ++planted) {
    SCOPED_TRACE(planted);
    unlink(at("/ramdisk/web").c_str());
    if (planted == 1) ASSERT_EQ(symlink(at("/etc/target").c_str(), at("/ramdisk/web").c_str()), 0);
    if (planted == 2) root.write("/ramdisk/web", "theirs");
    ASSERT_EQ(zor::replace_with_link(at("/etc/banner"), at("/ramdisk/web")), 0);
    char target[512] = {};
    // readlink adds no terminating zero, so the buffer is zeroed and its last byte held back.
    ASSERT_GT(readlink(at("/ramdisk/web").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), at("/etc/banner"));
    EXPECT_EQ(root.read("/etc/target"), "keep");
  }
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(at("/ramdisk")))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"web"}) << "no temporary name left";
  ASSERT_EQ(chmod(at("/ramdisk").c_str(), 0777), 0);
  EXPECT_EQ(zor::replace_with_link(at("/etc/banner"), at("/ramdisk/web")), -1);
}

}  // namespace
