// Ending processes and reading the process table. The process table is the
// system's own /proc, never a path under the platform root.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/fd.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/process.hpp"
#include "core/runner.hpp"
#include "core/text_copy.hpp"
#include "zor_access.h"
#include "zor_core.h"

namespace zor {

namespace {

std::string proc_path(long pid, const char* leaf = nullptr) {
  std::string p = "/proc/" + std::to_string(pid);
  if (leaf) (p += '/') += leaf;
  return p;
}

bool proc_exists(pid_t pid) {
  struct stat st;
  return pid > 0 && stat(proc_path(pid).c_str(), &st) == 0;
}

void sleep_ms(long ms) {
  struct timespec t {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Every pid listed in /proc.
void for_each_pid(const std::function<void(pid_t)>& fn) {
  DIR* dir = opendir("/proc");
  if (dir == nullptr) return;
  while (dirent* e = readdir(dir)) {
    char* end;
    long pid = std::strtol(e->d_name, &end, 10);
    if (*e->d_name && *end == '\0' && pid > 0) fn(static_cast<pid_t>(pid));
  }
  closedir(dir);
}

// What the range kills need of /proc/<pid>/status, read afresh per process.
struct ProcStatus {
  bool sshd = false;
  bool have_uid = false, have_gid = false;
  unsigned long uid = 0, gid = 0;
};

bool read_status(pid_t pid, ProcStatus& st) {
  std::string text;
  if (!read_host_file(proc_path(pid, "status"), text)) return false;
  st = {};
  LineReader lines(text);
  for (std::string_view view; lines.next(view);) {
    std::string line(view);  // sscanf wants it terminated
    unsigned long id;
    if (line.compare(0, 5, "Name:") == 0) {
      st.sshd = line.find("sshd", 5) != std::string::npos;
    } else if (std::sscanf(line.c_str(), "Uid: %lu", &id) == 1) {
      st.uid = id;
      st.have_uid = true;
    } else if (std::sscanf(line.c_str(), "Gid: %lu", &id) == 1) {
      st.gid = id;
      st.have_gid = true;
    }
  }
  return true;
}

bool in_range(unsigned long id, unsigned long first, unsigned long last) {
  return id >= first && (last < first || id <= last);
}

// SIGTERM, a second's grace, then SIGKILL up to five times while it remains.
void end_process(const std::function<void(int)>& send, const std::function<bool()>& gone) {
  send(SIGTERM);
  // The whole second of grace, also when a handled signal cuts the sleep.
  sleep_ms(1000);
  for (int i = 0; i < 5 && !gone(); ++i) send(SIGKILL);
}

// Ends a process of the table scan only while it is still the process that
// was chosen: the pid is pinned by a pidfd and re-checked, so a pid that is
// reused after the scan is never signalled.
void end_chosen(pid_t pid, const std::function<bool(const ProcStatus&)>& chosen) {
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    // A kernel without pidfds: end it by its pid, as the plain path does.
    if (errno == ENOSYS) kill_by_pid(pid);
    return;
  }
  ProcStatus st;
  if (read_status(pid, st) && chosen(st)) {
    end_process([pidfd](int sig) { syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0); },
                [pidfd] {
                  pollfd p{pidfd, POLLIN, 0};
                  return poll(&p, 1, 0) > 0;
                });
  }
  close(pidfd);
}

int kill_in_range(unsigned long first, unsigned long last, bool by_uid, pid_t spared = 0) {
  if (first == 0) return -1;
  auto chosen = [=](const ProcStatus& st) {
    if (by_uid) return st.have_uid && in_range(st.uid, first, last) && !st.sshd;
    return st.have_gid && in_range(st.gid, first, last);
  };
  for_each_pid([&](pid_t pid) {
    ProcStatus st;
    if (pid != spared && read_status(pid, st) && chosen(st)) end_chosen(pid, chosen);
  });
  return 0;
}

// Lines of the process listing, less the listing's own line.
bool process_list(const char* option, std::vector<std::string>& lines) {
  std::vector<std::string> argv{"/bin/ps"};
  if (option) argv.emplace_back(option);
  pid_t ps_pid = -1;
  std::string text;
  if (program_output(argv, text, &ps_pid) == -1) return false;
  lines.clear();
  LineReader reader(text);
  for (std::string_view view; reader.next(view);) {
    std::string line(view);
    if (ps_pid > 0 && std::atol(line.c_str()) == ps_pid) continue;
    lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace

int kill_others_by_uid_range(uid_t first, uid_t last) {
  return kill_in_range(first, last, true, getpid());
}

unsigned long long process_start_time(pid_t pid) {
  std::string text;
  if (pid <= 0 || !read_host_file(proc_path(pid, "stat"), text)) return 0;
  // The name in parentheses may hold blanks: the fields count from its end;
  // the start time is the 22nd field, the 20th after the name.
  size_t at = text.rfind(')');
  if (at == std::string::npos) return 0;
  ++at;
  for (int field = 0; field < 19; ++field) {
    at = text.find(' ', at + 1);
    if (at == std::string::npos) return 0;
  }
  return std::strtoull(text.c_str() + at + 1, nullptr, 10);
}

bool signal_if_started(pid_t pid, unsigned long long start, int sig) {
  if (pid <= 0 || start == 0) return false;
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0 && errno != ENOSYS) return false;
  // Checked once the pid is pinned, so the process signalled is the one checked.
  bool sent = process_start_time(pid) == start &&
              (pidfd >= 0 ? syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0
                          : kill(pid, sig) == 0);
  if (pidfd >= 0) close(pidfd);
  return sent;
}

}  // namespace zor

using namespace zor;

extern "C" {

int kill_by_name(const char* name) {
  if (name == nullptr) return -1;
  int status = run_quietly({"/usr/bin/killall", "-15", name});
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

int kill_by_pid(pid_t pid) {
  if (!proc_exists(pid)) return 0;
  int null_fd = open_null(O_WRONLY);
  end_process(
      [pid, null_fd](int sig) {
        run_program({"/bin/kill", "-" + std::to_string(sig), std::to_string(pid)}, -1, null_fd,
                    null_fd);
      },
      [pid] { return !proc_exists(pid); });
  if (null_fd >= 0) close(null_fd);
  return 0;
}

int kill_by_uid_range(uid_t first, uid_t last) { return kill_in_range(first, last, true); }

int kill_by_gid_range(gid_t first, gid_t last) { return kill_in_range(first, last, false); }

int kill_by_uid(uid_t uid) { return kill_by_uid_range(uid, uid); }

int kill_by_username(const char* name) {
  struct passwd* pw = file_getpwnam(name);
  if (pw != nullptr) kill_by_uid(pw->pw_uid);
  return 0;
}

int kill_by_pidfile(const char* path, int tries, int sig) {
  pid_t pid = read_pid(path);
  if (pid <= 0) return -1;
  int done = 0;
  while (pid_running(pid) && done < tries) {
    zor::log(LOG_LOCAL0 | LOG_INFO, "KILL pid %d signal %d", static_cast<int>(pid), sig);
    kill(pid, sig);
    if (++done < tries) sleep_ms(250);
  }
  unlink(host_path(path).c_str());
  return 0;
}

pid_t read_pid(const char* path) {
  if (path == nullptr) return 0;
  std::string text;
  if (!read_host_file(host_path(path), text)) return 0;
  size_t at = text.find_first_of("0123456789");
  if (at == std::string::npos) return 0;
  long long pid = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    pid = pid * 10 + (text[at] - '0');
    if (pid > 0x7fffffff) return 0;
  }
  return static_cast<pid_t>(pid);
}

int pid_running(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }

int is_process_running(pid_t pid, const char* pattern) {
  if (!proc_exists(pid)) return 0;
  if (pattern == nullptr) return 1;
  std::string cmdline;
  if (!read_host_file(proc_path(pid, "cmdline"), cmdline)) return 0;
  for (char& c : cmdline)
    if (c == '\0') c = ' ';
  return cmdline.find(pattern) != std::string::npos;
}

int is_process_running_grep(const char* pattern) {
  std::vector<std::string> lines;
  if (pattern == nullptr || !process_list("w", lines)) return 0;
  for (const auto& line : lines)
    if (line.find(pattern) != std::string::npos) return 1;
  return 0;
}

pid_t get_pid_for_pattern(const char* pattern) {
  std::vector<std::string> lines;
  if (pattern == nullptr || !process_list(nullptr, lines)) return -1;
  pid_t found = -1;
  for (const auto& line : lines) {
    if (line.find(pattern) == std::string::npos) continue;
    char* end;
    long pid = std::strtol(line.c_str(), &end, 10);
    if (end != line.c_str() && pid > 0) found = static_cast<pid_t>(pid);
  }
  return found;
}

int get_cmdline_for_pid(pid_t pid, char* output, size_t size) {
  if (output == nullptr || size == 0) return -1;
  output[0] = '\0';
  std::string cmdline;
  if (pid <= 0 || !read_host_file(proc_path(pid, "cmdline"), cmdline) || cmdline.empty()) return -1;
  // The program as started (the first argument), at most 255 characters of it.
  copy_text(output, size, std::string_view(cmdline.c_str()).substr(0, 255));
  return 0;
}

int collect_pid_entries(int (*filter)(const PidEntry* entry), int max, PidEntry* out) {
  if (out == nullptr || max <= 0) return 0;
  const long kib_per_page = sysconf(_SC_PAGESIZE) / 1024;
  int count = 0;
  for_each_pid([&](pid_t pid) {
    if (count >= max) return;
    std::string stat;
    if (!read_host_file(proc_path(pid, "stat"), stat)) return;
    stat = stat.substr(0, stat.find('\n'));
    size_t open_paren = stat.find('(');
    size_t close_paren = stat.rfind(") ");
    if (open_paren == std::string::npos || close_paren == std::string::npos ||
        close_paren < open_paren)
      return;
    PidEntry e;
    std::memset(&e, 0, sizeof e);
    int ppid;
    long nice, rss;
    if (std::sscanf(stat.c_str() + close_paren + 2,
                    "%c %d %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %ld %*s %*s "
                    "%*s %*s %ld",
                    &e.state, &ppid, &nice, &rss) != 4)
      return;
    e.pid = pid;
    e.ppid = ppid;
    size_t name_len = close_paren - open_paren - 1;
    if (name_len > sizeof e.name - 1) name_len = sizeof e.name - 1;
    std::memcpy(e.name, stat.data() + open_paren + 1, name_len);
    e.rss_kib = static_cast<int32_t>(rss * kib_per_page);
    e.nice = static_cast<int32_t>(nice);
    if (filter == nullptr || filter(&e)) out[count++] = e;
  });
  return count;
}

int set_sock_cloexec(int fd, int on) {
  int flags = fcntl(fd, F_GETFD);
  if (flags < 0) return -1;
  int wanted = on ? (flags | FD_CLOEXEC) : (flags & ~FD_CLOEXEC);
  if (wanted == flags) return 0;
  return fcntl(fd, F_SETFD, wanted) == 0 ? 0 : -1;
}

int get_sock_cloexec(int fd, int* flag) {
  int flags = fcntl(fd, F_GETFD);
  int value = flags < 0 ? -1 : (flags & FD_CLOEXEC) ? 1 : 0;
  if (flag) *flag = value;
  return value;
}

int _close_sock(int* fd, const char* label, const char* source, int line) {
  if (fd == nullptr || *fd == -1) return -1;
  // Linux releases the descriptor even when close is interrupted; closing
  // again could close a descriptor another thread has just opened.
  int rc = close(*fd);
  *fd = -1;
  return rc == 0 || errno == EINTR ? 0 : -1;
}

}  // extern "C"
