#include "core/shared_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fd.hpp"
#include "testbed/root.hpp"

namespace {

struct SharedFile : ::testing::Test {
  testbed::Root root;
  std::string at(const char* logical) { return root.path(logical); }
};

TEST_F(SharedFile, RefusesWhatAnotherUserCanPlant) {
  root.write("/etc/target", "keep");
  symlink(at("/etc/target").c_str(), at("/ramdisk/link").c_str());
  link(at("/etc/target").c_str(), at("/ramdisk/hard").c_str());
  mkfifo(at("/ramdisk/fifo").c_str(), 0666);
  struct Case {
    const char* logical;
    int err;
  } cases[] = {{"/ramdisk/link", ELOOP}, {"/ramdisk/hard", EMLINK}, {"/ramdisk/fifo", ELOOP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logical);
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
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(fcntl(fd.get(), F_GETFD) & FD_CLOEXEC);
  EXPECT_FALSE(fcntl(fd.get(), F_GETFL) & O_NONBLOCK);
  ASSERT_TRUE(zor::write_all(fd.get(), "abc", 3));
  zor::Fd again(zor::open_shared(at("/ramdisk/new"), O_WRONLY | O_TRUNC));
  ASSERT_GE(again.get(), 0);
  EXPECT_EQ(root.read("/ramdisk/new"), "");
  EXPECT_EQ(zor::open_shared(at("/ramdisk/missing"), O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(SharedFile, OwnerRules) {
  root.write("/ramdisk/theirs", "x");
  chown(at("/ramdisk/theirs").c_str(), 500, 500);
  EXPECT_GE(zor::Fd(zor::open_shared(at("/ramdisk/theirs"), O_RDONLY)).get(), 0);
  EXPECT_EQ(zor::open_shared(at("/ramdisk/theirs"), O_RDONLY, 0600, zor::SharedOwner::effective_user), -1);
  EXPECT_EQ(errno, EPERM);
  EXPECT_EQ(zor::open_shared(at("/ramdisk/theirs"), O_RDONLY, 0600, zor::SharedOwner::root_or_effective), -1);
  chown(at("/ramdisk/theirs").c_str(), 0, 0);
  EXPECT_GE(zor::Fd(zor::open_shared(at("/ramdisk/theirs"), O_RDONLY, 0600,
                                     zor::SharedOwner::root_or_effective)).get(), 0);
}

TEST_F(SharedFile, FreshFileReplacesAPlantedName) {
  root.write("/etc/target", "keep");
  symlink(at("/etc/target").c_str(), at("/ramdisk/stage").c_str());
  zor::Fd fd(zor::create_fresh(at("/ramdisk/stage"), O_WRONLY, 0600));
  ASSERT_GE(fd.get(), 0);
  ASSERT_TRUE(zor::write_all(fd.get(), "new", 3));
  struct stat st;
  ASSERT_EQ(lstat(at("/ramdisk/stage").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(root.read("/etc/target"), "keep");
  EXPECT_EQ(root.read("/ramdisk/stage"), "new");
}

}  // namespace
