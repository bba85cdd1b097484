#include "core/platform.hpp"

#include <alloca.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char** environ;

namespace zor {

namespace {

// Lexical normalisation into out, which has room for path.size() + 1 bytes;
// the length written. "." and ".." are folded without touching the file
// system, and ".." at the top stays there, so a path cannot climb out of the
// root. A trailing "/" is kept: it still asks for a folder. No memory is
// taken, as a forked child uses it.
size_t normalise_into(std::string_view path, char* out) {
  size_t length = 0;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      while (length > 0 && out[length - 1] != '/') --length;
      if (length > 0) --length;
    } else if (!part.empty() && part != ".") {
      out[length++] = '/';
      std::memcpy(out + length, part.data(), part.size());
      length += part.size();
    }
    i = j + 1;
  }
  if (length == 0 || path.back() == '/') out[length++] = '/';
  return length;
}

// True when normalise_into gives the path back unchanged: no empty, "." or
// ".." part before its end (a final slash is kept either way).
bool already_normal(std::string_view path) {
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    if (path[i] != '/') continue;
    std::string_view rest = path.substr(i + 1);
    if (rest[0] == '/' || rest == "." || rest.rfind("./", 0) == 0 || rest == ".." ||
        rest.rfind("../", 0) == 0)
      return false;
  }
  return true;
}

// Length of the root named by ZOR_ROOT without its trailing slashes; 0
// when unset. Reads the environment only, so a forked child may call it.
size_t root_length(const char* r) {
  size_t n = r != nullptr ? std::strlen(r) : 0;
  while (n > 1 && r[n - 1] == '/') --n;
  return n;
}

// Host path of an absolute platform path under the root (r, n) into a
// buffer of the given size, ended by a NUL; false when it does not fit.
bool host_path_into(const char* r, size_t n, std::string_view logical, char* out, size_t size) {
  if (n + logical.size() + 2 > size) return false;
  std::memcpy(out, r, n);
  size_t length = normalise_into(logical, out + n);
  out[n + length] = '\0';
  return true;
}

bool is_path_start(char before) {
  return std::strchr(" \t\n<>|;&(=", before) != nullptr;
}

}  // namespace

std::string root() {
  const char* r = secure_getenv("ZOR_ROOT");
  if (r == nullptr || *r == '\0') return {};
  std::string s(r);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string host_path(std::string_view logical) {
  if (logical.empty() || logical.front() != '/') return std::string(logical);
  // root() and the path in one string: every file call passes here, and
  // most paths are already in their normal form.
  const char* r = secure_getenv("ZOR_ROOT");
  size_t n = root_length(r);
  std::string out(n + logical.size() + 1, '\0');
  if (n > 0) std::memcpy(out.data(), r, n);
  size_t length = logical.size();
  if (already_normal(logical))
    std::memcpy(out.data() + n, logical.data(), length);
  else
    length = normalise_into(logical, out.data() + n);
  out.resize(n + length);
  return out;
}

std::optional<std::string> program_path(std::string_view logical) {
  std::string r = root();
  if (r.empty()) return std::string(logical);
  if (logical.empty() || logical.front() != '/') return std::nullopt;
  std::string path = host_path(logical);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return std::nullopt;
  return path;
}

void exec_child(const char* program, char* const argv[]) {
  // Nothing but async-signal-safe steps from the fork to the exec: another
  // thread of the caller may have held a lock (the allocator's) at the fork.
  const char* r = secure_getenv("ZOR_ROOT");
  size_t n = root_length(r);
  if (n == 0) {
    execv(program, argv);
    _exit(127);
  }
  char path[PATH_MAX];
  struct stat st;
  if (program == nullptr || program[0] != '/' ||
      !host_path_into(r, n, program, path, sizeof path) || lstat(path, &st) != 0)
    _exit(127);
  // The root's program folders as PATH (the root fits in path, so in here
  // too), beside the other variables.
  char search[5 + 4 * (PATH_MAX + 10)];
  char* at = search;
  auto add = [&at](const char* text, size_t size) {
    std::memcpy(at, text, size);
    at += size;
  };
  add("PATH=", 5);
  for (const char* folder : {"/bin:", "/sbin:", "/usr/bin:", "/usr/sbin"}) {
    add(r, n);
    add(folder, std::strlen(folder));
  }
  *at = '\0';
  size_t count = 0;
  for (char** e = environ; *e; ++e) ++count;
  auto** envp = static_cast<char**>(alloca((count + 2) * sizeof(char*)));
  size_t k = 0;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PATH=", 5) != 0) envp[k++] = *e;
  envp[k++] = search;
  envp[k] = nullptr;
  execve(path, argv, envp);
  _exit(127);
}

std::string rooted_template(std::string_view command) {
  std::string r = root();
  if (r.empty()) return std::string(command);
  std::string out;
  for (size_t i = 0; i < command.size(); ++i) {
    char c = command[i];
    if (c == '/' && (i == 0 || is_path_start(command[i - 1]))) {
      size_t end = command.find_first_of(" \t\n<>|;&)'\"", i);
      if (end == std::string_view::npos) end = command.size();
      std::string_view path = command.substr(i, end - i);
      // The null device is harmless and has no stand-in.
      out += path == "/dev/null" ? std::string(path) : host_path(path);
      i = end - 1;
      continue;
    }
    out += c;
  }
  return out;
}

int run_template(const std::string& command) {
  std::string line = rooted_template(command);
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  pid_t pid = fork();
  if (pid == 0) {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    char sh[] = "sh", dash_c[] = "-c";
    char* argv[] = {sh, dash_c, line.data(), nullptr};
    exec_child("/bin/sh", argv);
  }
  int status = -1;
  if (pid > 0) {
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
        status = -1;
        break;
      }
    }
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return status;
}

namespace {

void send_log(const char* ident, int priority, const char* format, va_list args) {
  std::string r = root();
  if (r.empty()) {
    if (ident != nullptr) {
      openlog(ident, LOG_PID, LOG_USER);
      vsyslog(priority, format, args);
      closelog();
    } else {
      vsyslog(priority, format, args);
    }
    return;
  }
  char message[2048];
  vsnprintf(message, sizeof message, format, args);
  if ((priority & ~LOG_PRIMASK) == 0) priority |= LOG_USER;
  char stamp[32];
  time_t now = time(nullptr);
  struct tm tm;
  localtime_r(&now, &tm);
  strftime(stamp, sizeof stamp, "%b %e %H:%M:%S", &tm);
  char line[2200];
  int n = snprintf(line, sizeof line, "<%d>%s %s[%d]: %s", priority, stamp,
                   ident != nullptr ? ident : program_invocation_short_name,
                   static_cast<int>(getpid()), message);
  if (n < 0) return;
  if (n >= static_cast<int>(sizeof line)) n = sizeof line - 1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string log_path = host_path("/dev/log");
  if (log_path.size() >= sizeof addr.sun_path) return;
  std::memcpy(addr.sun_path, log_path.c_str(), log_path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sendto(fd, line, n, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  close(fd);
}

}  // namespace

void vlog(int priority, const char* format, va_list args) { send_log(nullptr, priority, format, args); }

void vlog_as(const char* ident, int priority, const char* format, va_list args) {
  send_log(ident, priority, format, args);
}

void log(int priority, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog(priority, format, args);
  va_end(args);
}

}  // namespace zor
