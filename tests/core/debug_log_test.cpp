#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testbed/root.hpp"
#include "tests/support/other_user.hpp"
#include "zor_core.h"

namespace {

constexpr off_t kMax = 0x500000;

void sized(const testbed::Root& root, const char* logical, off_t size) {
  root.write(logical, "");
  ASSERT_EQ(truncate(root.path(logical).c_str(), size), 0);
}

off_t size_of(const testbed::Root& root, const char* logical) {
  struct stat st;
  return stat(root.path(logical).c_str(), &st) == 0 ? st.st_size : -1;
}

TEST(CappedLog, RoomLeft) {
  testbed::Root root;
  EXPECT_EQ(allowToWriteToFile("/ramdisk/none.log"), 5242880);
  sized(root, "/ramdisk/a.log", 100);
  EXPECT_EQ(allowToWriteToFile("/ramdisk/a.log"), 5242780);
  sized(root, "/ramdisk/a.log", kMax - 1);
  EXPECT_EQ(allowToWriteToFile("/ramdisk/a.log"), 1);
  sized(root, "/ramdisk/a.log", kMax);
  EXPECT_EQ(allowToWriteToFile("/ramdisk/a.log"), -1);
}

TEST(CappedLog, EntriesAndRotation) {
  testbed::Root root;
  EXPECT_EQ(writeDbgMsgToLogFile("/ramdisk/fw.log", "flash.c", 42, "do_flash", "step %d done\n", 7),
            0);
  std::string text = root.read("/ramdisk/fw.log");
  EXPECT_TRUE(std::regex_match(
      text, std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d "
                       "\\d{4}:flash.c:42:do_flash::step 7 done\n")))
      << text;

  // Nearly full: moved aside first, then a new log holds the entry.
  sized(root, "/ramdisk/fw.log", kMax - 100);
  root.write("/ramdisk/fw.1", "older rotation");
  EXPECT_EQ(writeDbgMsgToLogFile("/ramdisk/fw.log", "f.c", 1, "fn", "after\n"), 0);
  EXPECT_EQ(size_of(root, "/ramdisk/fw.1"), kMax - 100);
  EXPECT_NE(root.read("/ramdisk/fw.log").find("::after\n"), std::string::npos);
  EXPECT_LT(size_of(root, "/ramdisk/fw.log"), 100);

  // A '.' in a folder name is not the file's; a name without one gets ".1".
  root.mkdir("/ramdisk/logs.d");
  sized(root, "/ramdisk/logs.d/oplog", kMax - 10);
  EXPECT_EQ(writeDbgMsgToLogFile("/ramdisk/logs.d/oplog", "f.c", 1, "fn", "x\n"), 0);
  EXPECT_EQ(size_of(root, "/ramdisk/logs.d/oplog.1"), kMax - 10);
  EXPECT_FALSE(root.exists("/ramdisk/logs.1"));

  EXPECT_EQ(writeDbgMsgToLogFile(nullptr, "f.c", 1, "fn", "x\n"), -1);
  EXPECT_EQ(writeDbgMsgToLogFile("/ramdisk/fw.log", "f.c", 1, "fn", nullptr), -1);
  EXPECT_EQ(writeDbgMsgToLogFile("/ramdisk/no/such/dir.log", "f.c", 1, "fn", "x\n"), -1);
}

TEST(CappedLog, LongMessagesKeptWhileThereIsRoom) {
  testbed::Root root;
  std::string long_text(2000, 'm');
  EXPECT_EQ(writeDbgMsgToLogFile("/ramdisk/op.log", "s.c", 9, "f", "%s\n", long_text.c_str()), 0);
  EXPECT_NE(root.read("/ramdisk/op.log").find(long_text + "\n"), std::string::npos);

  // With less room than the message, the entry is cut to 511 characters.
  sized(root, "/ramdisk/op.log", kMax - 1000);
  EXPECT_EQ(writeDbgMsgToLogFile("/ramdisk/op.log", "s.c", 9, "f", "%s\n", long_text.c_str()), 0);
  EXPECT_EQ(size_of(root, "/ramdisk/op.log"), kMax - 1000 + 511);
}

TEST(CappedLog, ConcurrentWritersNeverMixEntries) {
  testbed::Root root;
  constexpr int kWriters = 4, kEntries = 200;
  std::vector<pid_t> kids;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      std::string body(300, static_cast<char>('a' + w));
      for (int i = 0; i < kEntries; ++i)
        if (writeDbgMsgToLogFile("/ramdisk/shared.log", "w.c", w, "writer", "%s\n", body.c_str()) !=
            0)
          _exit(1);
      _exit(0);
    }
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0);
  }
  std::istringstream lines(root.read("/ramdisk/shared.log"));
  std::string line;
  int count = 0;
  std::regex entry(".*:w\\.c:([0-3]):writer::([a-d])\\2{299}");
  while (std::getline(lines, line)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, entry)) << line.substr(0, 80);
    EXPECT_EQ(m[1].str()[0] - '0', m[2].str()[0] - 'a');
    ++count;
  }
  EXPECT_EQ(count, kWriters * kEntries);
}

TEST(TraceFile, WrittenOnlyWhileItExists) {
  testbed::Root root;
  root.mkdir("/ramdisk/www");
  EXPECT_NE(_dprintf("sess.c", "resume", 12, "uid %d\n", 500), 0);
  EXPECT_FALSE(root.exists("/ramdisk/www/libzor.txt"));
  char* const args[] = {const_cast<char*>("/bin/true"), nullptr};
  EXPECT_NE(_dprintf_argv("run.c", "launch", 3, args), 0);
  EXPECT_FALSE(root.exists("/ramdisk/www/libzor.txt"));

  root.write("/ramdisk/www/libzor.txt", "", 0644);
  EXPECT_EQ(_dprintf("sess.c", "resume", 12, "uid %d\n", 500), 0);
  EXPECT_EQ(_dprintf("sess.c", "resume", 13, "done\n"), 0);
  std::string pid = std::to_string(getpid());
  std::string pid4 = std::string(pid.size() < 4 ? 4 - pid.size() : 0, ' ') + pid;
  EXPECT_EQ(root.read("/ramdisk/www/libzor.txt"), "      sess.c(  12)[" + pid4 +
                                                      "] resume - uid 500\n      sess.c(  13)[" +
                                                      pid4 + "] resume - done\n");
  struct stat st;
  ASSERT_EQ(stat(root.path("/ramdisk/www/libzor.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // kept private

  // Never through a link planted at the name.
  root.write("/ramdisk/other", "untouched");
  unlink(root.path("/ramdisk/www/libzor.txt").c_str());
  ASSERT_EQ(
      symlink(root.path("/ramdisk/other").c_str(), root.path("/ramdisk/www/libzor.txt").c_str()),
      0);
  EXPECT_NE(_dprintf("sess.c", "resume", 14, "x\n"), 0);
  EXPECT_EQ(root.read("/ramdisk/other"), "untouched");
}

TEST(TraceFile, ArgumentListsWithoutSecrets) {
  testbed::Root root;
  root.write("/ramdisk/www/libzor.txt", "", 0600);
  char* const args[] = {const_cast<char*>("/usr/sbin/mvcfg"),
                        const_cast<char*>("-l"),
                        const_cast<char*>("admin"),
                        const_cast<char*>("--password"),
                        const_cast<char*>("hunter2"),
                        const_cast<char*>("pass=s3cret"),
                        const_cast<char*>("-f"),
                        const_cast<char*>("/tmp/script.xml"),
                        nullptr};
  EXPECT_EQ(_dprintf_argv("xvcl.c", "run_mvcfg", 77, args), 0);
  std::string text = root.read("/ramdisk/www/libzor.txt");
  std::string pid = std::to_string(getpid());
  std::string pid4 = std::string(pid.size() < 4 ? 4 - pid.size() : 0, ' ') + pid;
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "              xvcl.c(  77)[" + pid4 + "] run_mvcfg - \n");
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  auto line_of = [&](int i) {
    std::string mark = "\targv[" + std::to_string(i) + "] (";
    size_t at = text.find(mark);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
  };
  std::ostringstream p0;
  p0 << static_cast<const void*>(args[0]);
  EXPECT_EQ(line_of(0), "\targv[0] (" + p0.str() + ") ='/usr/sbin/mvcfg'");
  EXPECT_NE(line_of(2).find("='admin'"), std::string::npos);
  EXPECT_NE(line_of(4).find("='********'"), std::string::npos);
  EXPECT_NE(line_of(5).find("='pass=********'"), std::string::npos);
  EXPECT_NE(line_of(7).find("='/tmp/script.xml'"), std::string::npos);
  EXPECT_EQ(line_of(8), "");
}

// curl's -u and --user carry "user:password": the password never reaches
// the trace, the user name does.
TEST(TraceFile, UserPasswordOptionsShowTheUserAlone) {
  testbed::Root root;
  root.write("/ramdisk/www/libzor.txt", "", 0600);
  struct Case {
    std::vector<const char*> args;  // after the program
    std::vector<const char*> shown;
  } cases[] = {
      {{"-u", "admin:pa55w0rd"}, {"-u", "admin:********"}},
      {{"--user", "ops:pa55w0rd"}, {"--user", "ops:********"}},
      {{"--user=ops:pa55w0rd"}, {"--user=ops:********"}},
      {{"-uann:pa55w0rd"}, {"-uann:********"}},
      {{"-u", "bob", "-k"}, {"-u", "bob", "-k"}},  // no password given: asked for
      // A URL's password, wherever the URL stands.
      {{"--url", "ftp://fw:pa55w0rd@192.0.2.9/img"}, {"--url", "ftp://fw:****@192.0.2.9/img"}},
      {{"--proxy=http://p:pa55w0rd@proxy.test:8080"}, {"--proxy=http://p:****@proxy.test:8080"}},
      {{"http://fw@192.0.2.9/a:b@c"}, {"http://fw@192.0.2.9/a:b@c"}},  // a user alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    root.write("/ramdisk/www/libzor.txt", "", 0600);
    std::vector<char*> argv{const_cast<char*>("/usr/bin/curl")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    EXPECT_EQ(_dprintf_argv("mp.c", "run_curl", 5, argv.data()), 0);
    std::string text = root.read("/ramdisk/www/libzor.txt");
    EXPECT_EQ(text.find("pa55w0rd"), std::string::npos) << text;
    for (size_t i = 0; i < c.shown.size(); ++i) {
      std::string line = "\targv[" + std::to_string(i + 1) + "] (";
      size_t at = text.find(line);
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(text.substr(text.find(") ='", at) + 4, std::strlen(c.shown[i]) + 2),
                std::string(c.shown[i]) + "'\n");
    }
  }
}

// A trace file another user (uid 500) made or linked in the shared folder
// is not written by root: the switch counts only as root's or the caller's.
TEST(TraceFile, AnotherUsersFileIsNotWritten) {
  testbed::Root root;
  root.mkdir("/ramdisk/www");
  const std::string trace = root.path("/ramdisk/www/libzor.txt");
  const std::string theirs = root.path("/ramdisk/www/theirs");
  root.write("/etc/target", "keep");
  const std::string target = root.path("/etc/target");
  struct Case {
    const char* name;
    std::function<int()> plant;
  } cases[] = {
      {"their own file", [&] { return close(open(trace.c_str(), O_WRONLY | O_CREAT, 0666)); }},
      {"their file under a second name",
       [&] {
         if (close(open(theirs.c_str(), O_WRONLY | O_CREAT, 0666)) != 0) return -1;
         return link(theirs.c_str(), trace.c_str());
       }},
      {"a link to root's file", [&] { return symlink(target.c_str(), trace.c_str()); }},
  };
  tests::in_each_sharing(root, "/ramdisk/www", cases, [&](const Case& c) {
    unlink(trace.c_str());
    unlink(theirs.c_str());
    ASSERT_EQ(tests::as_other_user([&] { return c.plant() == 0 ? 0 : 1; }), 0);
    struct stat before, after;
    ASSERT_EQ(lstat(trace.c_str(), &before), 0);
    char* const args[] = {const_cast<char*>("/bin/true"), nullptr};
    EXPECT_NE(_dprintf("sess.c", "resume", 12, "key %s\n", "s3cret"), 0);
    EXPECT_NE(_dprintf_argv("run.c", "launch", 3, args), 0);
    ASSERT_EQ(lstat(trace.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mode, before.st_mode) << "their file's mode left alone";
    EXPECT_EQ(root.read("/etc/target"), "keep");
  });
}

}  // namespace
