#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <syslog.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testbed/root.hpp"
#include "tests/support/lines_of.hpp"
#include "tests/support/other_user.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_core.h"

namespace {

int callback_fd = -1;

// Records the signal the callback was given (async-signal-safe).
void record_signal(int sig) {
  char text[4] = {static_cast<char>('0' + sig / 10), static_cast<char>('0' + sig % 10), '\n', 0};
  if (callback_fd >= 0) write(callback_fd, text, 3);
}

// A load from address 0 the compiler and the sanitizers cannot see coming,
// in a function with a frame of its own: an optimising compiler gives a leaf
// that uses no stack none, frame pointers or not.
__attribute__((noinline)) void crash_here() {
  volatile char on_the_stack[16];
  on_the_stack[0] = 1;
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("movl 0, %%eax" ::: "eax", "memory");
#elif defined(__s390x__)
  asm volatile("lghi %%r1,0\n\tlg %%r1,0(%%r1)" ::: "r1", "memory");
#endif
}

// The general registers the dump shows, and whether the processor has a
// link register: there the link is the register, the return address into
// crash_caller; without one the chain's first frame stands in for it.
#if defined(__x86_64__) || defined(__s390x__)
constexpr int kRegisters = 16;
#elif defined(__i386__)
constexpr int kRegisters = 8;
#endif
constexpr int kDumpLines = kRegisters / 4;
#if defined(__s390x__)
constexpr bool kLinkRegister = true;
#else
constexpr bool kLinkRegister = false;
#endif

// Puts memory freed so far back to use, overwritten: what still points
// into it then reads other bytes. (The sanitizer holds freed blocks back for
// a while; a stream of small blocks of the same size pushes them through.)
void reuse_freed_memory() {
  constexpr size_t kSize = 3 * sizeof(std::string);
  for (int i = 0; i < 3'000'000; ++i) {
    void* p = std::malloc(kSize);
    asm volatile("" : : "r"(p) : "memory");
    std::free(p);
  }
  for (int i = 0; i < 200'000; ++i) std::memset(std::malloc(kSize), 'X', kSize);
}

__attribute__((noinline)) int crash_caller() {
  crash_here();
  asm volatile("" ::: "memory");  // keeps the call from becoming a jump
  return 0;
}

// In the crashing child: no core file, the handler's output in a file of the
// root, and the handler installed (after the sanitizer's own).
void prepare_child(const testbed::Root& root, void (*callback)(int)) {
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  int out = open(root.path("/ramdisk/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(out, STDOUT_FILENO);
  close(out);
  callback_fd = open(root.path("/ramdisk/callback").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  catchSegvEx(callback);
}

using tests::lines_of;

class CrashHandler : public ::testing::Test {
 protected:
  void SetUp() override { root.stand_in("/etc/debugconf"); }
  testbed::Root root;
};

TEST_F(CrashHandler, NullDereferenceIsLoggedAndRestartsTheModule) {
  testbed::SyslogReader log(root);
  // A link planted at the crash log's name is not written through.
  root.write("/ramdisk/victim", "keep");
  ASSERT_EQ(symlink(root.path("/ramdisk/victim").c_str(), root.path("/ramdisk/segvlog").c_str()),
            0);

  int status = testbed::in_child([&] {
    prepare_child(root, nullptr);
    return crash_caller();
  });
  EXPECT_EQ(status, 128 + SIGSEGV);  // the default action follows the handler
  EXPECT_EQ(root.read("/ramdisk/victim"), "keep");
  struct stat st;
  ASSERT_EQ(lstat(root.path("/ramdisk/segvlog").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // registers and stack words are root's to read
  const std::string segvlog = root.path("/ramdisk/segvlog");
  EXPECT_EQ(tests::as_other_user([&] {
              return open(segvlog.c_str(), O_RDONLY) < 0 && errno == EACCES ? 0 : 1;
            }),
            0);

  std::string crash = root.read("/ramdisk/segvlog");
  auto lines = lines_of(crash);
  ASSERT_GT(lines.size(), 12u) << crash;
  EXPECT_TRUE(std::regex_match(
      lines[0], std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}")))
      << lines[0];
  std::string name = std::string(program_invocation_name).substr(0, 20);
  std::regex headline(
      "SEGV " + std::regex_replace(name, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
      " \\(pid=\\d+\\) Address accessed \\(nil\\)\\. IP=0x[0-9a-f]{8,},Link=0x[0-9a-f]{8,}");
  EXPECT_TRUE(std::regex_match(lines[1], headline)) << lines[1];
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Register Dump");
  for (int i = 0; i < kDumpLines; ++i) {
    std::ostringstream label;
    label << 'R' << std::setw(2) << std::setfill('0') << 4 * i;
    EXPECT_TRUE(std::regex_match(lines[4 + i], std::regex(label.str() + ":( 0x[0-9a-f]{8,}){4}")))
        << lines[4 + i];
  }
  EXPECT_EQ(lines[4 + kDumpLines], "");
  EXPECT_EQ(lines[5 + kDumpLines], "Function callback");
  std::vector<uintptr_t> frames;
  size_t at = 6 + kDumpLines;
  for (; at < lines.size() && lines[at].rfind("0x", 0) == 0; ++at)
    frames.push_back(std::stoul(lines[at], nullptr, 16));
  ASSERT_GE(frames.size(), 1u) << crash;
  EXPECT_LE(frames.size(), 8u);
  // The link is the return address into the function that made the bad call.
  std::smatch link_text;
  ASSERT_TRUE(std::regex_search(lines[1], link_text, std::regex("Link=0x([0-9a-f]+)")));
  uintptr_t link = std::stoul(link_text[1], nullptr, 16);
  uintptr_t caller = reinterpret_cast<uintptr_t>(&crash_caller);
  EXPECT_GT(link, caller);
  EXPECT_LT(link, caller + 256);
  if (!kLinkRegister) {
    EXPECT_EQ(frames[0], link);
  }
  ASSERT_LT(at + 1, lines.size());
  EXPECT_EQ(lines[at], "");
  EXPECT_EQ(lines[at + 1], "Process memory map");
  EXPECT_NE(crash.find("[stack]"), std::string::npos);

  // Standard output saw the same lines.
  EXPECT_EQ(root.read("/ramdisk/stdout").substr(0, crash.find("[stack]")),
            crash.substr(0, crash.find("[stack]")));

  auto debugconf = root.calls("debugconf");
  ASSERT_EQ(debugconf.size(), 1u);
  EXPECT_EQ(debugconf[0].argv, (std::vector<std::string>{"/etc/debugconf", "1", "/dev/dbglog"}));
  auto reboot = root.calls("reboot");
  ASSERT_EQ(reboot.size(), 1u);
  EXPECT_EQ(reboot[0].argv, (std::vector<std::string>{"/sbin/reboot"}));

  std::vector<std::pair<int, std::string>> logged;
  while (auto line = log.next(500))
    logged.emplace_back(testbed::SyslogReader::priority_of(*line),
                        testbed::SyslogReader::message_of(*line));
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[0].first, LOG_USER | LOG_INFO);
  EXPECT_EQ(logged[0].second, lines[1]);
  EXPECT_EQ(logged[1].first, LOG_USER | LOG_INFO);
  EXPECT_EQ(logged[1].second.rfind("Function callback\n0x", 0), 0u);
  EXPECT_LE(logged[1].second.size(), 127u);
  EXPECT_EQ(logged[2].first, LOG_USER | LOG_EMERG);
  EXPECT_EQ(logged[2].second, "Internal System Firmware Error. Rebooting.");
}

TEST_F(CrashHandler, AbortCallsTheCallbackFirst) {
  int status = testbed::in_child([&] {
    prepare_child(root, record_signal);
    abort();
    return 0;
  });
  EXPECT_EQ(status, 128 + SIGABRT);
  EXPECT_EQ(root.read("/ramdisk/callback"), "06\n");
  auto lines = lines_of(root.read("/ramdisk/segvlog"));
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines[1].rfind("ABRT ", 0), 0u) << lines[1];
  EXPECT_EQ(root.calls("reboot").size(), 1u);
}

// A file-size limit is the starting user's choice and survives a setuid
// exec, so the root program below runs under the 64 bytes a user set: past
// them its write fails, and the module is not restarted.
TEST_F(CrashHandler, FileSizeLimitMakesWritesFailWithoutACrash) {
  int status = testbed::in_child([&] {
    prepare_child(root, record_signal);
    rlimit small{64, 64};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 90;
    int fd = open(root.path("/ramdisk/big").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char block[128] = {};
    errno = 0;
    ssize_t first = write(fd, block, sizeof block);  // cut at the limit
    ssize_t past = write(fd, block, sizeof block);
    if (first != 64) return 10;
    if (past != -1 || errno != EFBIG) return 11;
    raise(SIGXFSZ);  // one sent by another process is ignored too
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root.read("/ramdisk/callback"), "");
  EXPECT_FALSE(root.exists("/ramdisk/segvlog"));
  EXPECT_TRUE(root.calls("reboot").empty());
  EXPECT_TRUE(root.calls("debugconf").empty());
}

// A frame register holding data instead of a frame: a stack word that is no
// return address, or an address off the thread's stack. Nothing of it is
// printed as a call chain.
// A password's bytes in a word, and where a frame keeps its return address:
// the word after the saved frame pointer, or on s390x the caller's r14 slot.
constexpr unsigned long kSecret =
    sizeof(long) == 8 ? static_cast<unsigned long>(0x6472307773733450ULL) : 0x73733450UL;
#if defined(__s390x__)
constexpr int kReturnSlot = 14;
#else
constexpr int kReturnSlot = 1;
#endif
constexpr int kFrameWords = 32;  // room for the slots of two frames

alignas(16) unsigned long off_stack_frame[kFrameWords] = {};

// Makes the frame chain start at `frame`, then loads from address 0.
__attribute__((noinline)) void crash_with_frame(unsigned long* frame) {
#if defined(__x86_64__)
  asm volatile("mov %0, %%rbp\n\tmovl 0, %%eax" ::"r"(frame) : "eax", "memory");
#elif defined(__i386__)
  asm volatile("mov %0, %%ebp\n\tmovl 0, %%eax" ::"r"(frame) : "eax", "memory");
#elif defined(__s390x__)
  // The chain starts at the stack pointer: its back-chain word leads on.
  asm volatile("stg %0,0(%%r15)\n\tlghi %%r1,0\n\tlg %%r1,0(%%r1)" ::"a"(frame) : "r1", "memory");
#endif
}

TEST_F(CrashHandler, WalkStopsAtDataThatIsNoFrame) {
  struct Case {
    const char* name;
    bool on_stack;
  } cases[] = {{"stack words that are no return address", true},
               {"a frame off the thread's stack", false}};
  off_stack_frame[kReturnSlot] = kSecret;
  std::ostringstream secret;
  secret << std::hex << kSecret;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(root.path("/ramdisk/segvlog").c_str());
    int status = testbed::in_child([&] {
      prepare_child(root, nullptr);
      // A password's bytes where a saved frame's return address would be.
      alignas(16) volatile unsigned long words[kFrameWords] = {};
      words[0] = reinterpret_cast<unsigned long>(&words[2]);
      words[kReturnSlot] = kSecret;
      crash_with_frame(c.on_stack ? const_cast<unsigned long*>(&words[0]) : off_stack_frame);
      return 0;
    });
    EXPECT_EQ(status, 128 + SIGSEGV);
    std::string crash = root.read("/ramdisk/segvlog");
    auto lines = lines_of(crash);
    ASSERT_GT(lines.size(), 7u + kDumpLines) << crash;
    // The link register is reported as it is; without one no frame stands in.
    if (!kLinkRegister) EXPECT_NE(lines[1].find(",Link=0x00000000"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[5 + kDumpLines], "Function callback");
    EXPECT_EQ(lines[6 + kDumpLines], "") << "no return address";
    EXPECT_EQ(crash.find(secret.str()), std::string::npos);
  }
}

// However the handler is reached, its wait for each child ends: installed
// twice, debugconf still gets its one argument vector; with SIGCHLD ignored
// by the program the children are reaped for it and the wait still ends.
TEST_F(CrashHandler, SecondInstallAndIgnoredSigchldStillRunEachProgramOnce) {
  support::require_own_namespaces();
  struct Case {
    const char* what;
    bool twice, ignore_sigchld;
  } cases[] = {{"installed twice", true, false}, {"SIGCHLD ignored", false, true}};
  size_t runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = testbed::in_child([&] {
      alarm(20);  // a wait that never ends fails the case instead of hanging it
      if (c.ignore_sigchld) signal(SIGCHLD, SIG_IGN);
      prepare_child(root, nullptr);
      if (c.twice) {
        catchSegv();
        reuse_freed_memory();
      }
      abort();
      return 0;
    });
    EXPECT_EQ(status, 128 + SIGABRT);
    ++runs;
    auto debugconf = root.calls("debugconf");
    ASSERT_EQ(debugconf.size(), runs);
    EXPECT_EQ(debugconf.back().argv,
              (std::vector<std::string>{"/etc/debugconf", "1", "/dev/dbglog"}));
    EXPECT_EQ(root.calls("reboot").size(), runs);
  }
}

// A frame chain that cannot be read is left out of the report; the rest is
// still logged and the module still restarts.
TEST_F(CrashHandler, UnreadableFrameChainStillLogsAndReboots) {
  support::require_own_namespaces();
  testbed::SyslogReader log(root);
  int status = testbed::in_child([&] {
    alarm(20);
    prepare_child(root, nullptr);
    // The frame register aimed at memory nobody may read, as after a
    // stack overrun.
    crash_with_frame(reinterpret_cast<unsigned long*>(0x1000));
    return 0;
  });
  EXPECT_EQ(status, 128 + SIGSEGV);
  auto lines = lines_of(root.read("/ramdisk/segvlog"));
  ASSERT_GT(lines.size(), 7u + kDumpLines);
  EXPECT_EQ(lines[1].rfind("SEGV ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[5 + kDumpLines], "Function callback");
  EXPECT_EQ(lines[6 + kDumpLines], "");
  EXPECT_EQ(lines[7 + kDumpLines], "Process memory map");
  EXPECT_EQ(root.calls("debugconf").size(), 1u);
  EXPECT_EQ(root.calls("reboot").size(), 1u);
  std::vector<std::string> logged;
  while (auto line = log.next(500)) logged.push_back(testbed::SyslogReader::message_of(*line));
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[1], "Function callback\n");
  EXPECT_EQ(logged[2], "Internal System Firmware Error. Rebooting.");
}

TEST_F(CrashHandler, InstallReportsSigaction) {
  EXPECT_EQ(testbed::in_child([] { return catchSegv(); }), 0);
}

}  // namespace
