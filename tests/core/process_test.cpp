#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "testbed/root.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_core.h"

namespace {

// Ends processes by uid, gid and name: only ever those of namespaces of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

// A helper process: a runner that starts the program with the given ids,
// reaps it and exits with its status (128 + signal when it was killed), so
// the test learns how the program ended without holding it as a zombie.
struct Helper {
  pid_t runner = -1;
  pid_t pid = -1;
};

Helper spawn(const std::string& program, uid_t uid, gid_t gid, const char* seconds = "30",
             bool ignore_term = false) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  fflush(nullptr);
  pid_t runner = fork();
  if (runner == 0) {
    close(fds[0]);
    pid_t child = fork();
    if (child == 0) {
      if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
          setresuid(uid, uid, uid) != 0)
        _exit(97);
      if (ignore_term) signal(SIGTERM, SIG_IGN);  // kept across exec
      execl(program.c_str(), program.c_str(), seconds, static_cast<char*>(nullptr));
      _exit(98);
    }
    if (write(fds[1], &child, sizeof child) != sizeof child) _exit(96);
    close(fds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
  }
  close(fds[1]);
  Helper h;
  h.runner = runner;
  if (read(fds[0], &h.pid, sizeof h.pid) != sizeof h.pid) h.pid = -1;
  close(fds[0]);
  // Ready once the program has its ids and its own name.
  std::string want = "Uid:\t" + std::to_string(uid) + "\t";
  for (int i = 0; i < 300; ++i) {
    std::ifstream in("/proc/" + std::to_string(h.pid) + "/status");
    std::stringstream s;
    s << in.rdbuf();
    std::string name = program.substr(program.rfind('/') + 1, 15);
    if (s.str().find(want) != std::string::npos && s.str().find("Name:\t" + name + "\n") == 0)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return h;
}

// The helper's exit code, or -1 while it still runs after the wait.
int ended_with(const Helper& h, int wait_ms = 0) {
  for (int waited = 0;; waited += 10) {
    int status = 0;
    pid_t r = waitpid(h.runner, &status, WNOHANG);
    if (r == h.runner) return WEXITSTATUS(status);
    if (waited >= wait_ms) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void finish(const Helper& h) {
  kill(h.pid, SIGKILL);
  ended_with(h, 2000);
}

struct Processes : ::testing::Test {
  testbed::Root root;
  std::string sleep_path = root.path("/bin/sleep");
  std::string sshd_path = root.path("/bin/sshd");
  void SetUp() override {
    // A copy of sleep under the name of the SSH daemon.
    ASSERT_EQ(symlink(root.path("/bin/sleep").c_str(), sshd_path.c_str()), 0);
  }
};

TEST_F(Processes, UidRangeFromZeroIsRefused) {
  Helper h = spawn(sleep_path, 600, 600);
  ASSERT_GT(h.pid, 0);
  EXPECT_EQ(kill_by_uid_range(0, 0), -1);
  EXPECT_EQ(kill_by_uid_range(0, 1000), -1);
  EXPECT_EQ(kill_by_gid_range(0, 1000), -1);
  EXPECT_EQ(ended_with(h, 200), -1);
  finish(h);
}

TEST_F(Processes, UidRangeWithoutUpperBoundSparesLowerUidsAndSshd) {
  Helper in_range = spawn(sleep_path, 600, 600);
  Helper below = spawn(sleep_path, 400, 400);
  Helper sshd = spawn(sshd_path, 600, 600);
  ASSERT_GT(in_range.pid, 0);
  ASSERT_GT(below.pid, 0);
  ASSERT_GT(sshd.pid, 0);
  EXPECT_EQ(kill_by_uid_range(500, 0), 0);
  EXPECT_EQ(ended_with(in_range, 2000), 128 + SIGTERM);
  EXPECT_EQ(ended_with(below), -1);
  EXPECT_EQ(ended_with(sshd), -1);
  finish(below);
  finish(sshd);
}

TEST_F(Processes, UidRangeStopsAtTheUpperBound) {
  Helper low = spawn(sleep_path, 500, 500);
  Helper high = spawn(sleep_path, 600, 600);
  EXPECT_EQ(kill_by_uid_range(500, 599), 0);
  EXPECT_EQ(ended_with(low, 2000), 128 + SIGTERM);
  EXPECT_EQ(ended_with(high), -1);
  EXPECT_EQ(kill_by_uid(600), 0);
  EXPECT_EQ(ended_with(high, 2000), 128 + SIGTERM);
}

TEST_F(Processes, GidRangeSparesNoSshd) {
  Helper sshd = spawn(sshd_path, 600, 600);
  Helper other = spawn(sleep_path, 600, 400);
  EXPECT_EQ(kill_by_gid_range(500, 0), 0);
  EXPECT_EQ(ended_with(sshd, 2000), 128 + SIGTERM);
  EXPECT_EQ(ended_with(other), -1);
  finish(other);
}

TEST_F(Processes, ByUsernameEndsOnlyThatAccount) {
  root.write("/etc/passwd", "alice:x:600:2::/:/usr/bin/cli\nbob:x:601:2::/:/usr/bin/cli\n");
  Helper alice = spawn(sleep_path, 600, 2);
  Helper bob = spawn(sleep_path, 601, 2);
  EXPECT_EQ(kill_by_username("nobody"), 0);
  EXPECT_EQ(kill_by_username(nullptr), 0);
  EXPECT_EQ(ended_with(alice), -1);
  EXPECT_EQ(kill_by_username("alice"), 0);
  EXPECT_EQ(ended_with(alice, 2000), 128 + SIGTERM);
  EXPECT_EQ(ended_with(bob), -1);
  finish(bob);
}

TEST_F(Processes, KillByPid) {
  Helper h = spawn(sleep_path, 0, 0);
  EXPECT_EQ(kill_by_pid(h.pid), 0);
  EXPECT_EQ(ended_with(h, 2000), 128 + SIGTERM);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(kill_by_pid(h.pid), 0);  // gone: nothing to do
  EXPECT_EQ(kill_by_pid(0), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

void on_alarm(int) {}

// Interrupts the calling process with a handled signal every 50 ms while it
// lives, as a program's own timer would.
struct Interrupter {
  struct sigaction old {};
  Interrupter() {
    struct sigaction sa {};
    sa.sa_handler = on_alarm;  // no SA_RESTART: sleeps return early
    sigemptyset(&sa.sa_mask);
    sigaction(SIGALRM, &sa, &old);
    itimerval every{{0, 50000}, {0, 50000}};
    setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~Interrupter() {
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &old, nullptr);
  }
};

long ms_of(std::chrono::steady_clock::duration d) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// A process that ignores SIGTERM gets its full grace before SIGKILL (one
// second), and kill_by_pidfile its full pause between tries (250 ms), even
// while handled signals keep interrupting the caller's sleep.
TEST_F(Processes, WaitsLastTheirFullTimeThroughHandledSignals) {
  support::require_own_namespaces();
  Helper h = spawn(sleep_path, 0, 0, "30", true);
  auto start = std::chrono::steady_clock::now();
  {
    Interrupter interrupter;
    EXPECT_EQ(kill_by_pid(h.pid), 0);
  }
  EXPECT_GE(ms_of(std::chrono::steady_clock::now() - start), 950);
  EXPECT_EQ(ended_with(h, 2000), 128 + SIGKILL);

  Helper stubborn = spawn(sleep_path, 0, 0, "30", true);
  root.write("/ramdisk/stubborn.pid", std::to_string(stubborn.pid) + "\n");
  start = std::chrono::steady_clock::now();
  {
    Interrupter interrupter;
    EXPECT_EQ(kill_by_pidfile("/ramdisk/stubborn.pid", 3, SIGTERM), 0);
  }
  EXPECT_GE(ms_of(std::chrono::steady_clock::now() - start), 2 * 250 - 20);
  EXPECT_EQ(ended_with(stubborn), -1);  // three times SIGTERM, all ignored
  finish(stubborn);
}

TEST_F(Processes, KillByNameRunsKillall) {
  root.script("killall", "", 0);
  EXPECT_EQ(kill_by_name("snmpd; reboot"), 0);
  auto calls = root.calls("killall");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::vector<std::string>(calls[0].argv.begin() + 1, calls[0].argv.end()),
            (std::vector<std::string>{"-15", "snmpd; reboot"}));
  root.script("killall", "no process found\n", 1, "snmpd: no process found\n");
  EXPECT_EQ(kill_by_name("snmpd"), -1);
  EXPECT_EQ(kill_by_name(nullptr), -1);
}

TEST_F(Processes, KillByPidfile) {
  Helper h = spawn(sleep_path, 0, 0);
  root.write("/ramdisk/sleep.pid", std::to_string(h.pid) + "\n");
  testbed::SyslogReader log(root);
  EXPECT_EQ(kill_by_pidfile("/ramdisk/sleep.pid", 3, SIGTERM), 0);
  EXPECT_EQ(ended_with(h, 2000), 128 + SIGTERM);
  EXPECT_FALSE(root.exists("/ramdisk/sleep.pid"));
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_EQ(testbed::SyslogReader::priority_of(*line), LOG_LOCAL0 | LOG_INFO);
  EXPECT_EQ(testbed::SyslogReader::message_of(*line),
            "KILL pid " + std::to_string(h.pid) + " signal 15");
  EXPECT_FALSE(log.next(300));  // ended at the first try

  root.write("/ramdisk/empty.pid", "");
  EXPECT_EQ(kill_by_pidfile("/ramdisk/empty.pid", 3, SIGTERM), -1);
  EXPECT_EQ(kill_by_pidfile("/ramdisk/missing.pid", 3, SIGTERM), -1);
  // A pid that no longer runs: the stale file is still removed.
  root.write("/ramdisk/stale.pid", std::to_string(h.pid));
  EXPECT_EQ(kill_by_pidfile("/ramdisk/stale.pid", 3, SIGTERM), 0);
  EXPECT_FALSE(root.exists("/ramdisk/stale.pid"));
}

TEST(ProcessTable, ReadPid) {
  testbed::Root root;
  struct Case {
    const char* content;
    pid_t pid;
  } cases[] = {{"123\n", 123}, {"pid=45 other 7", 45}, {"", 0}, {"none", 0},
               {"99999999999999", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    root.write("/ramdisk/x.pid", c.content);
    EXPECT_EQ(read_pid("/ramdisk/x.pid"), c.pid);
  }
  EXPECT_EQ(read_pid("/ramdisk/missing.pid"), 0);
  EXPECT_EQ(read_pid(nullptr), 0);
}

TEST(ProcessTable, RunningTests) {
  EXPECT_EQ(pid_running(getpid()), 1);
  EXPECT_EQ(pid_running(0), 0);
  EXPECT_EQ(pid_running(-1), 0);
  EXPECT_EQ(pid_running(4000000), 0);
  EXPECT_EQ(is_process_running(getpid(), nullptr), 1);
  EXPECT_EQ(is_process_running(getpid(), "core_process_test"), 1);
  EXPECT_EQ(is_process_running(getpid(), "no-such-pattern"), 0);
  EXPECT_EQ(is_process_running(0, nullptr), 0);
  EXPECT_EQ(is_process_running(4000000, nullptr), 0);
}

TEST(ProcessTable, CommandLineOfAPid) {
  std::ifstream in("/proc/self/cmdline");
  std::string own;
  std::getline(in, own, '\0');
  char out[256] = "junk";
  EXPECT_EQ(get_cmdline_for_pid(getpid(), out, sizeof out), 0);
  EXPECT_EQ(std::string(out), own.substr(0, 255));
  char small[5];
  EXPECT_EQ(get_cmdline_for_pid(getpid(), small, sizeof small), 0);
  EXPECT_EQ(std::string(small), own.substr(0, 4));
  strcpy(out, "junk");
  EXPECT_EQ(get_cmdline_for_pid(4000000, out, sizeof out), -1);
  EXPECT_STREQ(out, "");
}

pid_t wanted_pid;
int only_wanted(const PidEntry* e) { return e->pid == wanted_pid; }

TEST(ProcessTable, CollectPidEntriesFindsThisProcess) {
  std::ifstream in("/proc/self/comm");
  std::string comm;
  std::getline(in, comm);
  PidEntry entries[256];
  int n = collect_pid_entries(nullptr, 256, entries);
  ASSERT_GT(n, 0);
  const PidEntry* self = nullptr;
  for (int i = 0; i < n; ++i)
    if (entries[i].pid == getpid()) self = &entries[i];
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(std::string(self->name), comm);
  EXPECT_EQ(self->ppid, getppid());
  EXPECT_EQ(self->state, 'R');
  EXPECT_GT(self->rss_kib, 0);
  EXPECT_EQ(self->nice, nice(0));
  for (auto b : self->reserved) EXPECT_EQ(b, 0);

  wanted_pid = getpid();
  PidEntry one[4];
  EXPECT_EQ(collect_pid_entries(only_wanted, 4, one), 1);
  EXPECT_EQ(one[0].pid, getpid());
  EXPECT_EQ(collect_pid_entries(nullptr, 1, one), 1);
  EXPECT_EQ(collect_pid_entries(nullptr, 0, one), 0);
}

// The listing is a scripted ps whose own line, as busybox's does, names it.
TEST(ProcessTable, PatternsInTheProcessList) {
  testbed::Root root;
  ASSERT_EQ(unlink(root.path("/bin/ps").c_str()), 0);  // the link to the host's ps
  root.write("/bin/ps",
             "#!/bin/sh\n"
             "echo '  PID USER       VSZ STAT COMMAND'\n"
             "echo '    1 root      1000 S    init'\n"
             "echo '   42 root      2000 S    /usr/sbin/snmpd -f'\n"
             "echo '   77 root      2000 S    /usr/sbin/snmpd -c other'\n"
             "echo \"  $$ root       100 R    ps $*\"\n",
             0755);
  EXPECT_EQ(is_process_running_grep("snmpd -c"), 1);
  EXPECT_EQ(is_process_running_grep("ps w"), 0);  // the listing itself
  EXPECT_EQ(is_process_running_grep("httpd"), 0);
  EXPECT_EQ(get_pid_for_pattern("snmpd"), 77);
  EXPECT_EQ(get_pid_for_pattern("init"), 1);
  EXPECT_EQ(get_pid_for_pattern("R    ps"), -1);
  EXPECT_EQ(get_pid_for_pattern("httpd"), -1);
  EXPECT_EQ(get_pid_for_pattern(nullptr), -1);
}

TEST(Descriptors, CloseOnExecFlag) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int flag = 7;
  EXPECT_EQ(get_sock_cloexec(fds[0], &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(set_sock_cloexec(fds[0], 1), 0);
  EXPECT_EQ(set_sock_cloexec(fds[0], 1), 0);
  EXPECT_EQ(get_sock_cloexec(fds[0], &flag), 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(set_sock_cloexec(fds[0], 0), 0);
  EXPECT_EQ(get_sock_cloexec(fds[0], nullptr), 0);
  EXPECT_EQ(set_sock_cloexec(-1, 1), -1);
  EXPECT_EQ(get_sock_cloexec(-1, &flag), -1);
  EXPECT_EQ(flag, -1);

  int fd = fds[0];
  EXPECT_EQ(_close_sock(&fd, "pipe", __FILE__, __LINE__), 0);
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(fcntl(fds[0], F_GETFD), -1);
  EXPECT_EQ(_close_sock(&fd, "pipe", __FILE__, __LINE__), -1);
  EXPECT_EQ(_close_sock(nullptr, "pipe", __FILE__, __LINE__), -1);
  int stale = fds[0];  // already closed
  EXPECT_EQ(_close_sock(&stale, "pipe", __FILE__, __LINE__), -1);
  EXPECT_EQ(stale, -1);
  close(fds[1]);
}

}  // namespace
