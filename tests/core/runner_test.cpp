#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testbed/root.hpp"
#include "zor_core.h"

namespace {

// A NULL-terminated argument vector over owned strings.
struct Argv {
  std::vector<std::string> text;
  std::vector<char*> ptrs;
  Argv(std::initializer_list<std::string> args) : text(args) {
    for (auto& s : text) ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
  }
  char* const* get() { return ptrs.data(); }
};

int exit_code(int status) { return status == -1 ? -1 : (status >> 8) & 255; }

std::string read_all(FILE* f) {
  std::string out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

TEST(SafeSystem, RunsTheArgumentVectorWithoutAShell) {
  testbed::Root root;
  Argv args{"/bin/printf", "%s|", "a b; echo x", "$HOME", "`id`"};
  int status = safe_system_argv(args.get(), nullptr, "/tmp/out", nullptr);
  ASSERT_NE(status, -1);
  EXPECT_EQ(exit_code(status), 0);
  EXPECT_EQ(root.read("/tmp/out"), "a b; echo x|$HOME|`id`|");
  struct stat st;
  ASSERT_EQ(stat(root.path("/tmp/out").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A shorter run leaves no stale tail of the longer one.
  Argv shorter{"/bin/printf", "%s", "x"};
  EXPECT_EQ(exit_code(safe_system_argv(shorter.get(), nullptr, "/tmp/out", nullptr)), 0);
  EXPECT_EQ(root.read("/tmp/out"), "x");
}

TEST(SafeSystem, RedirectsInputAndSharesOneOutputFile) {
  testbed::Root root;
  root.write("/tmp/in", "line one\nline two\n");
  Argv cat{"/bin/cat"};
  EXPECT_EQ(exit_code(safe_system_argv(cat.get(), "/tmp/in", "/tmp/copy", nullptr)), 0);
  EXPECT_EQ(root.read("/tmp/copy"), "line one\nline two\n");

  Argv both{"/bin/sh", "-c", "echo out; echo err >&2; echo out2"};
  EXPECT_EQ(exit_code(safe_system_argv(both.get(), nullptr, "/tmp/both", "/tmp/both")), 0);
  EXPECT_EQ(root.read("/tmp/both"), "out\nerr\nout2\n");

  EXPECT_EQ(safe_system_argv(cat.get(), "/tmp/missing", "/tmp/copy", nullptr), -1);
  EXPECT_EQ(safe_system_argv(nullptr, nullptr, nullptr, nullptr), -1);
  char* empty[] = {nullptr};
  EXPECT_EQ(safe_system_argv_fd(empty, -1, -1, -1), -1);
}

TEST(SafeSystem, DescriptorsBecomeTheStandardStreams) {
  testbed::Root root;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  Argv args{"/bin/sh", "-c", "echo to-out; echo to-err >&2"};
  EXPECT_EQ(exit_code(safe_system_argv_fd(args.get(), -1, out[1], out[1])), 0);
  close(out[1]);
  FILE* f = fdopen(out[0], "r");
  EXPECT_EQ(read_all(f), "to-out\nto-err\n");
  fclose(f);
}

// Programs that cannot start, or lie outside the root, end with 127.
TEST(SafeSystem, ExitCodesOfCommandLines) {
  testbed::Root root;
  ASSERT_EQ(access("/usr/bin/id", X_OK), 0) << "the host program the root must refuse";
  struct Case {
    const char* line;
    int code;
  } cases[] = {
      {"/bin/true", 0},
      {"/bin/false", 1},
      {"/bin/sh -c exit 3", 0},  // split at blanks: "exit" is the script, "3" its $0
      {"/bin/nonexistent", 127},
      {" /bin/true", 127},
      {"", 127},
      {"/usr/bin/id", 127},
      {"/bin/../../usr/bin/id", 127},
      {"/bin/../../bin/true", 0},  // ".." folds inside the root
      {"bin/true", 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(exit_code(safe_system(c.line, nullptr, nullptr, nullptr)), c.code);
  }
  EXPECT_EQ(safe_system(nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(safe_system_fd(nullptr, -1, -1, -1), -1);
  EXPECT_EQ(exit_code(safe_system_fd("/bin/false", -1, -1, -1)), 1);
}

TEST(SplitCommandLine, SplitsAtRunsOfBlanks) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"a b  c", {"a", "b", "c"}},
      {"a\tb", {"a", "b"}},
      {"a ", {"a"}},
      {"/bin/echo 'x y'", {"/bin/echo", "'x", "y'"}},
      {"  a", {"  a"}},  // does not start at the first character: kept whole
      {"", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    char** argv = nullptr;
    int n = split_command_line(c.line, &argv);
    ASSERT_EQ(n, static_cast<int>(c.args.size()));
    std::vector<std::string> got(argv, argv + n);
    EXPECT_EQ(got, c.args);
    EXPECT_EQ(argv[n], nullptr);
    free(argv[0]);  // the first element owns the text
    free(argv);
  }
  char** argv = nullptr;
  EXPECT_EQ(split_command_line(nullptr, &argv), -1);
}

TEST(SafePopen, ReadsWritesAndReportsTheStatus) {
  testbed::Root root;
  FILE* f = safe_popen("/bin/echo x y", "r", nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_all(f), "x y\n");
  EXPECT_EQ(safe_pclose(f), 0);

  Argv both{"/bin/sh", "-c", "echo a; echo b >&2; exit 4"};
  f = safe_popen_argv(both.get(), "re", nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_all(f), "a\nb\n");
  EXPECT_EQ(exit_code(safe_pclose(f)), 4);

  root.write("/tmp/in", "fed from a file\n");
  Argv cat{"/bin/cat"};
  f = safe_popen_argv(cat.get(), "r", "/tmp/in", nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_all(f), "fed from a file\n");
  EXPECT_EQ(safe_pclose(f), 0);

  // Written afresh: the longer earlier content leaves no tail.
  root.write("/tmp/w.out", "an older and much longer content\n");
  f = safe_popen_argv(cat.get(), "w", "/tmp/w.out", "/tmp/w.err");
  ASSERT_NE(f, nullptr);
  fputs("new\n", f);
  EXPECT_EQ(safe_pclose(f), 0);
  EXPECT_EQ(root.read("/tmp/w.out"), "new\n");
  EXPECT_TRUE(root.exists("/tmp/w.err"));

  f = safe_popen("/bin/nonexistent", "r", nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_all(f), "");
  EXPECT_EQ(exit_code(safe_pclose(f)), 127);
}

TEST(SafePopen, RefusesBadArguments) {
  testbed::Root root;
  Argv echo{"/bin/echo"};
  char* empty[] = {nullptr};
  struct Case {
    char* const* argv;
    const char* mode;
  } cases[] = {{nullptr, "r"}, {empty, "r"}, {echo.get(), nullptr}, {echo.get(), "x"},
               {echo.get(), ""}};
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_EQ(safe_popen_argv_fd(c.argv, c.mode, -1, -1), nullptr);
    EXPECT_EQ(errno, EINVAL);
  }
  errno = 0;
  EXPECT_EQ(safe_popen(nullptr, "r", nullptr, nullptr), nullptr);
  EXPECT_EQ(errno, EINVAL);
  FILE* other = fopen("/dev/null", "r");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(safe_pclose(other), -1);  // not a child's stream
  fclose(other);
}

TEST(SafePopen, ClosingTheMiddleOfThreeLeavesTheOthersClosable) {
  testbed::Root root;
  Argv cat{"/bin/cat"};
  const char* outs[] = {"/tmp/one", "/tmp/two", "/tmp/three"};
  FILE* f[3];
  for (int i = 0; i < 3; ++i) {
    f[i] = safe_popen_argv(cat.get(), "w", outs[i], nullptr);
    ASSERT_NE(f[i], nullptr);
    fprintf(f[i], "stream %d\n", i);
  }
  // A later child holding an earlier pipe would keep its reader waiting.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(safe_pclose(f[1]), 0);
  EXPECT_EQ(safe_pclose(f[0]), 0);
  EXPECT_EQ(safe_pclose(f[2]), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(root.read(outs[i]), "stream " + std::to_string(i) + "\n");
}

TEST(LaunchApp, TimeLimitWithKillFlagEndsTheChild) {
  testbed::Root root;
  Argv sleep10{"sleep", "10"};
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(LaunchAppAndWaitEx("/bin/sleep", sleep10.get(), 2, LAUNCH_KILL_ON_TIMEOUT), -1);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(1900));
  EXPECT_LT(took, std::chrono::milliseconds(4000));
}

TEST(LaunchApp, Results) {
  testbed::Root root;
  Argv exit5{"sh", "-c", "exit 5"};
  Argv killed{"sh", "-c", "kill -9 $$"};
  Argv sleep5{"sleep", "5"};
  Argv missing{"nonexistent"};
  EXPECT_EQ(LaunchAppAndWaitEx("/bin/sh", exit5.get(), -1, 0), 5);
  EXPECT_EQ(LaunchAppAndWaitEx("/bin/sh", killed.get(), -1, 0), -1);
  EXPECT_EQ(LaunchAppAndWaitEx("/bin/nonexistent", missing.get(), -1, 0), 127);
  EXPECT_EQ(LaunchAppAndWaitEx("/usr/bin/id", missing.get(), -1, 0), 127);
  EXPECT_EQ(LaunchAppAndWaitEx(nullptr, missing.get(), -1, 0), 8);

  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(LaunchAppAndWaitEx("/bin/sh", exit5.get(), 10, LAUNCH_KILL_ON_TIMEOUT), 5);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // Without the kill flag the child is left running and the answer is 0.
  EXPECT_EQ(LaunchAppAndWait("/bin/sleep", sleep5.get(), 1, 0), 0);
  EXPECT_EQ(LaunchAppAndWait("/bin/sleep", sleep5.get(), 1, 1), -1);
}

// Closed streams are the null device, so the child's own files keep numbers
// above 2 and its writes to them never land in a standard stream.
TEST(LaunchApp, ClosedStandardStreamsAreTheNullDevice) {
  testbed::Root root;
  root.write("/tmp/data", "x");
  const std::string data = root.path("/tmp/data");
  // Opens a file on the lowest free number and exits with that number, or
  // with 10 + n when stream n is not the null device.
  Argv probe{"sh", "-c",
             "for n in 0 1 2; do [ /proc/$$/fd/$n -ef /dev/null ] || exit $((10 + n)); done; "
             "exec 3<" + data + "; for n in 0 1 2; do [ /proc/$$/fd/$n -ef " + data +
                 " ] && exit $n; done; exit 3"};
  EXPECT_EQ(LaunchAppAndWaitEx("/bin/sh", probe.get(), 5,
                               LAUNCH_CLOSE_STDIN | LAUNCH_CLOSE_STDOUT | LAUNCH_CLOSE_STDERR),
            3);
  Argv err_only{"sh", "-c", "[ /proc/$$/fd/2 -ef /dev/null ]"};
  EXPECT_EQ(LaunchAppAndWait("/bin/sh", err_only.get(), 5, 0), 0);
}

// The sanitizer's allocation hooks, where the build has them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, size_t),
    void (*free_hook)(const volatile void*)) __attribute__((weak));

pid_t watched_parent = 0;
constexpr int kAllocated = 113;

// In a child of the watched process: it allocated before its exec.
void end_allocating_child(const volatile void*, size_t) {
  if (watched_parent != 0 && getpid() != watched_parent) _exit(kAllocated);
}
void on_free(const volatile void*) {}

// A child of a program with threads can find an allocator lock held by one
// of them, so the library's children take no memory between fork and exec.
TEST(ChildStart, NothingIsAllocatedBetweenForkAndExec) {
  if (__sanitizer_install_malloc_and_free_hooks == nullptr)
    GTEST_SKIP() << "allocations are seen only in the sanitized build";
  testbed::Root root;
  root.stand_in("/usr/sbin/envput");
  __sanitizer_install_malloc_and_free_hooks(end_allocating_child, on_free);
  watched_parent = getpid();
  Argv tru{"/bin/true"};
  struct {
    const char* name;
    int status;
  } starts[] = {
      {"safe_system_argv", safe_system_argv(tru.get(), nullptr, nullptr, nullptr)},
      {"safe_popen_argv", [&] {
         FILE* f = safe_popen_argv(tru.get(), "r", nullptr, nullptr);
         return f == nullptr ? -1 : safe_pclose(f);
       }()},
      {"LaunchAppAndWaitEx", LaunchAppAndWaitEx("/bin/true", tru.get(), 5, 0) << 8},
      {"commit_nvram", commit_nvram("-n")},
  };
  watched_parent = 0;
  for (const auto& s : starts) EXPECT_EQ(exit_code(s.status), 0) << s.name;
}

TEST(MoveEmptyArgs, MovesNullAndEmptyEntriesToTheEnd) {
  char a[] = "a", b[] = "b", c[] = "c", e1[] = "", e2[] = "";
  char* argv[] = {a, e1, nullptr, b, e2, c};
  move_empty_args_to_end_of_argv_list(argv, 6);
  EXPECT_STREQ(argv[0], "a");
  EXPECT_STREQ(argv[1], "b");
  EXPECT_STREQ(argv[2], "c");
  for (int i = 3; i < 6; ++i) EXPECT_TRUE(argv[i] == nullptr || *argv[i] == '\0');
  move_empty_args_to_end_of_argv_list(nullptr, 3);
}

std::string escaped(const char* text) {
  char* e = escape_shell_script(text);
  std::string s = e ? e : "<null>";
  free(e);
  return s;
}

TEST(EscapeShellScript, Cases) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"a$b", "a\\$b"},
      {"'a;b'", "'a;b'"},
      {"it's", "it\\'s"},
      {"a\"b", "a\\\"b"},
      {"a b", "a\\ b"},
      {"a\tb", "a\\\tb"},
      {"a\nb", "a'\n'b"},
      {"x;rm -rf /", "x\\;rm\\ -rf\\ /"},
      {"!#$&()*;<>?[\\]^`{|}~", "\\!\\#\\$\\&\\(\\)\\*\\;\\<\\>\\?\\[\\\\\\]\\^\\`\\{\\|\\}\\~"},
      {"\"a $b `c` \\d\"", "\"a \\$b \\`c\\` \\\\d\""},
      {"say \"hi\" and \"bye\"", "say\\ \"hi\\\" and \\\"bye\""},
      {"\"it's\"", "\"it's\""},
      {"'a b' c", "'a b'\\ c"},
      {"\xff", "\\\xff"},
      {"caf\xe9-_.,/:=@%+", "caf\xe9-_.,/:=@%+"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(escaped(c.text), c.want);
  }
  EXPECT_EQ(escape_shell_script(nullptr), nullptr);
}

// What the shell makes of the escaped text: the original for texts without
// quote pairs; for quoted parts the text without their quotes. Nothing runs.
TEST(EscapeShellScript, TheShellReadsTheEscapedTextLiterally) {
  testbed::Root root;
  struct Case {
    const char* text;
    const char* shell_reads;
  } cases[] = {
      {"a b", "a b"},           {"$(touch /tmp/pwned)", nullptr}, {"`touch /tmp/pwned`", nullptr},
      {"; touch /tmp/pwned", nullptr}, {"a\ntouch /tmp/pwned", nullptr}, {"x'y", nullptr},
      {"x\"y", nullptr},        {"*", nullptr},                   {"~root", nullptr},
      {"a  b\t c", nullptr},    {"$HOME", nullptr},               {"\\n", nullptr},
      {"{a,b}", nullptr},       {"!!", nullptr},                  {"#c", nullptr},
      {"a\n\n;b\n", nullptr},   {"x\xffy", nullptr},              {"-n", nullptr},
      {"a && b || c & d", nullptr}, {"> /tmp/pwned", nullptr},    {"", nullptr},
      {"'a;b' c", "a;b c"},     {"\"$x `id` \\ it's\"", "$x `id` \\ it's"},
      {"\"a\" ; \"b\"", "a\" ; \"b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Argv sh{"/bin/sh", "-c", "printf %s " + escaped(c.text)};
    FILE* f = safe_popen_argv(sh.get(), "r", nullptr, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), c.shell_reads ? c.shell_reads : c.text);
    EXPECT_EQ(safe_pclose(f), 0);
  }
  EXPECT_FALSE(root.exists("/tmp/pwned"));
}

}  // namespace
