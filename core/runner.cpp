// Child programs started from argument vectors: waited runs, pipes, bounded
// waits.
#include "core/runner.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/fd.hpp"
#include "core/platform.hpp"
#include "zor_core.h"

namespace zor {

namespace {

// Output files are written afresh: a shorter run must not leave the tail of
// a longer one behind.
constexpr int kOutputFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
constexpr mode_t kOutputMode = 0600;

// In a forked child: source[i], when not -1, becomes standard stream i. The
// sources are first copied above the standard streams, so no copy clobbers
// a source still to be placed and one descriptor may serve two streams; the
// sources that are not standard streams are closed afterwards.
void place_streams(const int (&source)[3]) {
  int copy[3];
  for (int i = 0; i < 3; ++i)
    copy[i] = source[i] >= 0 && source[i] != i ? fcntl(source[i], F_DUPFD_CLOEXEC, 3) : -1;
  for (int i = 0; i < 3; ++i)
    if (copy[i] >= 0) dup2(copy[i], i);
  for (int fd : source)
    if (fd > 2) close(fd);
}

// Descriptors the caller's paths open, closed on every path out.
class OpenFiles {
 public:
  OpenFiles() = default;
  OpenFiles(const OpenFiles&) = delete;
  OpenFiles& operator=(const OpenFiles&) = delete;
  ~OpenFiles() {
    for (int fd : fds_)
      if (fd >= 0) close(fd);
  }
  // -1 for no path; false when the path cannot be opened. The same output
  // path named twice shares one descriptor, so the writers do not overwrite
  // each other.
  bool open_input(const char* path, int& fd) { return open_one(path, O_RDONLY | O_CLOEXEC, fd); }
  bool open_output(const char* path, int& fd) { return open_one(path, kOutputFlags, fd); }

 private:
  bool open_one(const char* path, int flags, int& fd) {
    fd = -1;
    if (path == nullptr) return true;
    if (flags != (O_RDONLY | O_CLOEXEC)) {
      for (size_t i = 0; i < paths_.size(); ++i)
        if (paths_[i] == path && flags_[i] == flags) {
          fd = fds_[i];
          return true;
        }
    }
    fd = open(host_path(path).c_str(), flags, kOutputMode);
    if (fd < 0) return false;
    fds_.push_back(fd);
    paths_.emplace_back(path);
    flags_.push_back(flags);
    return true;
  }
  std::vector<int> fds_;
  std::vector<std::string> paths_;
  std::vector<int> flags_;
};

// A split command line, released on every path out.
struct SplitLine {
  char** argv = nullptr;
  explicit SplitLine(const char* line) {
    if (line == nullptr || split_command_line(line, &argv) < 0) argv = nullptr;
  }
  ~SplitLine() {
    if (argv) {
      free(argv[0]);
      free(argv);
    }
  }
  SplitLine(const SplitLine&) = delete;
  SplitLine& operator=(const SplitLine&) = delete;
};

// Argument vector of owned strings, for the library's own runs.
struct ArgvOf {
  std::vector<std::string> text;
  std::vector<char*> ptrs;
  explicit ArgvOf(const std::vector<std::string>& argv) : text(argv) {
    for (auto& s : text) ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
  }
};

// The pipe runner's children, newest first. The mutex is held across fork so
// a new child sees a complete list of the streams it must not keep.
struct PipeChild {
  FILE* stream;
  pid_t pid;
  PipeChild* next;
};
std::mutex pipe_children_mutex;
PipeChild* pipe_children = nullptr;

int wait_for(pid_t pid, int& status) {
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return 0;
}

FILE* fail_with(int err) {
  errno = err;
  return nullptr;
}

}  // namespace

int open_null(int flags) {
  // The real null device, also under a root: it reaches nothing.
  return open("/dev/null", flags | O_CLOEXEC);
}

bool plain_operands(std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (w.empty() || w[0] == '-') return false;
  return true;
}

int input_holding(std::string_view text) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  Fd reader(ends[0]), writer(ends[1]);
  // Written whole before the child starts: a text the pipe cannot hold
  // would block this writer, so it is refused instead.
  if (fcntl(writer.get(), F_SETFL, O_NONBLOCK) != 0 ||
      !write_all(writer.get(), text.data(), text.size()))
    return -1;
  return reader.release();
}

int run_program(const std::vector<std::string>& argv, int in_fd, int out_fd, int err_fd) {
  ArgvOf args(argv);
  return safe_system_argv_fd(args.ptrs.data(), in_fd, out_fd, err_fd);
}

int run_quietly(const std::vector<std::string>& argv) {
  Fd null_fd(open_null(O_WRONLY));
  return run_program(argv, -1, null_fd.get(), null_fd.get());
}

int program_output(const std::vector<std::string>& argv, std::string& out, pid_t* pid) {
  out.clear();
  ArgvOf args(argv);
  FILE* stream = safe_popen_argv_fd(args.ptrs.data(), "r", -1, -1);
  if (stream == nullptr) return -1;
  if (pid) *pid = popen_child_pid(stream);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, stream)) > 0) out.append(buf, n);
  return safe_pclose(stream);
}

pid_t popen_child_pid(FILE* stream) {
  std::lock_guard<std::mutex> lock(pipe_children_mutex);
  for (PipeChild* c = pipe_children; c; c = c->next)
    if (c->stream == stream) return c->pid;
  return -1;
}

}  // namespace zor

using namespace zor;

extern "C" {

int safe_system_argv_fd(char* const argv[], int in_fd, int out_fd, int err_fd) {
  if (argv == nullptr || argv[0] == nullptr) return -1;
  struct sigaction dfl {}, ign {}, old_chld {}, old_int {}, old_quit {};
  dfl.sa_handler = SIG_DFL;
  ign.sa_handler = SIG_IGN;
  sigemptyset(&dfl.sa_mask);
  sigemptyset(&ign.sa_mask);
  sigaction(SIGCHLD, &dfl, &old_chld);
  sigaction(SIGINT, &ign, &old_int);
  sigaction(SIGQUIT, &ign, &old_quit);
  int status = -1;
  pid_t pid = fork();
  if (pid == 0) {
    sigaction(SIGINT, &dfl, nullptr);
    sigaction(SIGQUIT, &dfl, nullptr);
    place_streams({in_fd > 0 ? in_fd : -1, out_fd > 1 ? out_fd : -1, err_fd > 2 ? err_fd : -1});
    exec_child(argv[0], argv);
  }
  if (pid > 0) {
    while (wait4(pid, &status, 0, nullptr) < 0) {
      if (errno != EINTR) {
        status = -1;
        break;
      }
    }
  }
  sigaction(SIGCHLD, &old_chld, nullptr);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return status;
}

int safe_system_argv(char* const argv[], const char* in_path, const char* out_path,
                     const char* err_path) {
  if (argv == nullptr || argv[0] == nullptr) return -1;
  OpenFiles files;
  int in_fd, out_fd, err_fd;
  if (!files.open_input(in_path, in_fd) || !files.open_output(out_path, out_fd) ||
      !files.open_output(err_path, err_fd))
    return -1;
  return safe_system_argv_fd(argv, in_fd, out_fd, err_fd);
}

int safe_system_fd(const char* command_line, int in_fd, int out_fd, int err_fd) {
  SplitLine line(command_line);
  if (line.argv == nullptr) return -1;
  return safe_system_argv_fd(line.argv, in_fd, out_fd, err_fd);
}

int safe_system(const char* command_line, const char* in_path, const char* out_path,
                const char* err_path) {
  SplitLine line(command_line);
  if (line.argv == nullptr) return -1;
  return safe_system_argv(line.argv, in_path, out_path, err_path);
}

FILE* safe_popen_argv_fd(char* const argv[], const char* mode, int other_fd, int err_fd) {
  if (argv == nullptr || argv[0] == nullptr || mode == nullptr || (mode[0] != 'r' && mode[0] != 'w'))
    return fail_with(EINVAL);
  const bool reading = mode[0] == 'r';
  const bool with_stderr = reading && mode[1] == 'e';
  auto* entry = static_cast<PipeChild*>(malloc(sizeof(PipeChild)));
  if (entry == nullptr) return fail_with(ENOMEM);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    free(entry);
    return fail_with(EINVAL);
  }
  const int parent_end = reading ? ends[0] : ends[1];
  const int child_end = reading ? ends[1] : ends[0];
  FILE* stream = fdopen(parent_end, reading ? "r" : "w");
  if (stream == nullptr) {
    close(ends[0]);
    close(ends[1]);
    free(entry);
    return fail_with(EINVAL);
  }
  std::unique_lock<std::mutex> lock(pipe_children_mutex);
  pid_t pid = fork();
  if (pid == 0) {
    close(parent_end);
    int source[3];
    source[reading ? 1 : 0] = child_end;
    source[reading ? 0 : 1] = other_fd;
    source[2] = with_stderr ? child_end : (err_fd > 2 ? err_fd : -1);
    place_streams(source);
    for (PipeChild* c = pipe_children; c; c = c->next) close(fileno(c->stream));
    exec_child(argv[0], argv);
  }
  if (pid < 0) {
    lock.unlock();
    fclose(stream);
    close(child_end);
    free(entry);
    return fail_with(EINVAL);
  }
  close(child_end);
  *entry = {stream, pid, pipe_children};
  pipe_children = entry;
  return stream;
}

FILE* safe_popen_argv(char* const argv[], const char* mode, const char* other_path,
                      const char* err_path) {
  if (argv == nullptr || argv[0] == nullptr || mode == nullptr || (mode[0] != 'r' && mode[0] != 'w'))
    return fail_with(EINVAL);
  OpenFiles files;
  int other_fd, err_fd;
  bool opened = mode[0] == 'r' ? files.open_input(other_path, other_fd)
                               : files.open_output(other_path, other_fd);
  if (!opened || !files.open_output(err_path, err_fd)) return nullptr;
  return safe_popen_argv_fd(argv, mode, other_fd, err_fd);
}

FILE* safe_popen_fd(const char* command_line, const char* mode, int other_fd, int err_fd) {
  SplitLine line(command_line);
  if (line.argv == nullptr) return fail_with(EINVAL);
  return safe_popen_argv_fd(line.argv, mode, other_fd, err_fd);
}

FILE* safe_popen(const char* command_line, const char* mode, const char* other_path,
                 const char* err_path) {
  SplitLine line(command_line);
  if (line.argv == nullptr) return fail_with(EINVAL);
  return safe_popen_argv(line.argv, mode, other_path, err_path);
}

int safe_pclose(FILE* stream) {
  PipeChild* entry = nullptr;
  {
    std::lock_guard<std::mutex> lock(pipe_children_mutex);
    for (PipeChild** link = &pipe_children; *link; link = &(*link)->next) {
      if ((*link)->stream == stream) {
        entry = *link;
        *link = entry->next;
        break;
      }
    }
  }
  if (entry == nullptr) return -1;
  pid_t pid = entry->pid;
  free(entry);
  fclose(stream);
  int status = 0;
  return wait_for(pid, status) == 0 ? status : -1;
}

int split_command_line(const char* command_line, char*** argv_out) {
  if (command_line == nullptr || argv_out == nullptr) return -1;
  char* copy = strdup(command_line);
  if (copy == nullptr) return -1;
  size_t blanks = 0;
  for (const char* p = copy; *p; ++p)
    if (*p == ' ' || *p == '\t') ++blanks;
  auto** argv = static_cast<char**>(calloc(blanks + 2, sizeof(char*)));
  if (argv == nullptr) {
    free(copy);
    return -1;
  }
  int count = 0;
  if (copy[0] == '\0' || copy[0] == ' ' || copy[0] == '\t') {
    // The first argument would not start at the copy, so the list could not
    // be released through its first element: keep the line whole.
    argv[count++] = copy;
  } else {
    char* p = copy;
    while (*p) {
      argv[count++] = p;
      while (*p && *p != ' ' && *p != '\t') ++p;
      while (*p == ' ' || *p == '\t') *p++ = '\0';
    }
  }
  argv[count] = nullptr;
  *argv_out = argv;
  return count;
}

}  // extern "C"

namespace zor {

int launch_and_wait(const char* path, char* const argv[], int seconds, int flags, int in_fd) {
  if (path == nullptr) return 8;
  char* const alone[] = {const_cast<char*>(path), nullptr};
  if (argv == nullptr) argv = alone;
  pid_t pid = fork();
  if (pid < 0) return 8;
  if (pid == 0) {
    // A closed standard stream would be taken by the child's next open.
    static const struct {
      int flag, fd, mode;
    } streams[] = {{LAUNCH_CLOSE_STDIN, 0, O_RDONLY},
                   {LAUNCH_CLOSE_STDOUT, 1, O_WRONLY},
                   {LAUNCH_CLOSE_STDERR, 2, O_WRONLY}};
    for (const auto& s : streams) {
      if (!(flags & s.flag)) continue;
      int null_fd = open_null(s.mode);
      if (null_fd < 0) _exit(127);
      dup2(null_fd, s.fd);
      close(null_fd);
    }
    if (in_fd >= 0) place_streams({in_fd, -1, -1});
    exec_child(path, argv);
  }
  int status = 0;
  if (seconds < 0) {
    if (wait_for(pid, status) != 0) return -1;
  } else {
    // Polled in tenths so a quick child is answered quickly; the limit is
    // the same whole seconds.
    bool ended = false;
    for (int tick = 0; tick < seconds * 10 && !ended; ++tick) {
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) {
        ended = true;
        break;
      }
      if (r < 0 && errno != EINTR) return -1;
      struct timespec tenth {0, 100 * 1000 * 1000};
      nanosleep(&tenth, nullptr);
    }
    if (!ended) {
      pid_t r = waitpid(pid, &status, WNOHANG);
      ended = r == pid;
    }
    if (!ended) {
      if (!(flags & LAUNCH_KILL_ON_TIMEOUT)) return 0;
      kill(pid, SIGKILL);
      wait_for(pid, status);
      return -1;
    }
  }
  if (WIFSIGNALED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace zor

using namespace zor;

extern "C" {

int LaunchAppAndWaitEx(const char* path, char* const argv[], int seconds, int flags) {
  return launch_and_wait(path, argv, seconds, flags, -1);
}

int LaunchAppAndWait(const char* path, char* const argv[], int seconds, int kill_on_timeout) {
  return LaunchAppAndWaitEx(path, argv, seconds,
                            LAUNCH_CLOSE_STDERR | (kill_on_timeout ? LAUNCH_KILL_ON_TIMEOUT : 0));
}

void move_empty_args_to_end_of_argv_list(char* argv[], int count) {
  if (argv == nullptr || count <= 0) return;
  std::stable_partition(argv, argv + count, [](const char* a) { return a != nullptr && *a; });
}

}  // extern "C"
