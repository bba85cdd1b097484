#include "testbed/root.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testbed {

namespace {

// Host tools that fixed templates need and that cannot touch the machine.
const char* const kHostTools[] = {"sh", "cat", "cp", "mv", "rm", "ln", "mkdir", "echo",
                                  "sleep", "true", "false", "kill", "ps", "grep", "sed",
                                  "chmod", "touch", "printf", "head", "tail", "wc", "test"};

// The module's programs the library runs; each gets a recorder stand-in.
const char* const kStandIns[] = {
    "/usr/sbin/envput", "/usr/sbin/envget", "/usr/sbin/flashput", "/etc/config",
    "/usr/bin/passwd",  "/usr/bin/killall", "/sbin/reboot",       "/usr/sbin/wall",
    "/etc/setpam",      "/etc/get_cert",
};

std::string find_host_tool(const char* name) {
  for (const char* dir : {"/bin", "/usr/bin", "/sbin", "/usr/sbin"}) {
    std::string p = std::string(dir) + "/" + name;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

Root::Root() : Root("/tmp") {}

Root::Root(const std::string& parent) {
  std::string tmpl = parent + "/zor-root-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  dir_ = tmpl;
  chmod(dir_.c_str(), 0755);
  for (const char* d : {"/etc", "/etc/ssl", "/ramdisk", "/dev", "/bin", "/sbin", "/usr/bin",
                        "/usr/sbin", "/var/log", "/tmp", "/.testbed/calls", "/.testbed/script"})
    fs::create_directories(dir_ + d);
  chmod((dir_ + "/.testbed/calls").c_str(), 0777);  // stand-ins record under every uid
  for (const char* tool : kHostTools) {
    std::string host = find_host_tool(tool);
    if (!host.empty()) symlink(host.c_str(), (dir_ + "/bin/" + tool).c_str());
  }
  for (const char* p : kStandIns) stand_in(p);
  // The library draws random bytes from the root's /dev/urandom only; a
  // test that needs known bytes replaces the link with a file.
  symlink("/dev/urandom", (dir_ + "/dev/urandom").c_str());
  setenv("ZOR_ROOT", dir_.c_str(), 1);
}

Root::~Root() {
  unsetenv("ZOR_ROOT");
  if (keep_) return;
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string Root::path(std::string_view logical) const { return dir_ + std::string(logical); }

void Root::write(std::string_view logical, std::string_view content, mode_t mode) const {
  std::string p = path(logical);
  fs::create_directories(fs::path(p).parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  chmod(p.c_str(), mode);
}

std::string Root::read(std::string_view logical) const { return slurp(path(logical)); }

bool Root::exists(std::string_view logical) const {
  struct stat st;
  return lstat(path(logical).c_str(), &st) == 0;
}

void Root::mkdir(std::string_view logical) const { fs::create_directories(path(logical)); }

void Root::stand_in(std::string_view logical_program) const {
  std::string p = path(logical_program);
  fs::create_directories(fs::path(p).parent_path());
  unlink(p.c_str());
  if (symlink(TESTBED_RECORDER, p.c_str()) != 0) throw std::runtime_error("stand_in " + p);
}

void Root::script(std::string_view name, std::string_view out, int exit_status,
                  std::string_view err, int delay_ms) const {
  std::string base = "/.testbed/script/" + std::string(name);
  write(base + "/stdout", out);
  write(base + "/stderr", err);
  write(base + "/exit", std::to_string(exit_status));
  write(base + "/delay_ms", std::to_string(delay_ms));
}

void Root::script_file(std::string_view name, std::string_view option,
                       std::string_view data) const {
  std::string base = "/.testbed/script/" + std::string(name);
  write(base + "/file_option", option);
  write(base + "/file_data", data);
}

void Root::instant_clock() const { write("/.testbed/clock", "", 0644); }

std::vector<long long> Root::pauses() const {
  std::vector<long long> out;
  std::istringstream in(exists("/.testbed/clock") ? read("/.testbed/clock") : std::string());
  for (long long ms; in >> ms;) out.push_back(ms);
  return out;
}

std::vector<Call> Root::calls(std::string_view name) const {
  std::vector<Call> out;
  fs::path base = path("/.testbed/calls/" + std::string(name));
  if (!fs::exists(base)) return out;
  std::vector<int> seqs;
  for (auto& e : fs::directory_iterator(base)) seqs.push_back(std::stoi(e.path().filename()));
  std::sort(seqs.begin(), seqs.end());
  for (int seq : seqs) {
    fs::path d = base / std::to_string(seq);
    if (!fs::exists(d / "argv")) continue;  // still being recorded
    Call c;
    std::string argv = slurp(d / "argv");
    // Arguments are NUL-separated: n separators stand for n + 1 arguments,
    // so an empty last argument is kept.
    size_t i = 0;
    while (!argv.empty()) {
      size_t j = argv.find('\0', i);
      if (j == std::string::npos) j = argv.size();
      c.argv.push_back(argv.substr(i, j - i));
      if (j == argv.size()) break;
      i = j + 1;
    }
    c.input = slurp(d / "stdin");
    out.push_back(std::move(c));
  }
  return out;
}

SyslogReader::SyslogReader(const Root& root) : path_(root.path("/dev/log")) {
  unlink(path_.c_str());
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (fd_ < 0 || path_.size() >= sizeof addr.sun_path) throw std::runtime_error("syslog socket");
  std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    throw std::runtime_error("bind " + path_);
  chmod(path_.c_str(), 0666);
}

SyslogReader::~SyslogReader() {
  if (fd_ >= 0) close(fd_);
  unlink(path_.c_str());
}

std::optional<std::string> SyslogReader::next(int timeout_ms) {
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return std::nullopt;
  char buf[4096];
  ssize_t n = recv(fd_, buf, sizeof buf, 0);
  if (n < 0) return std::nullopt;
  return std::string(buf, n);
}

std::vector<std::string> SyslogReader::messages(int wait_ms) {
  std::vector<std::string> out;
  while (auto line = next(wait_ms)) out.push_back(message_of(*line));
  return out;
}

std::string SyslogReader::message_of(const std::string& line) {
  size_t p = line.find("]: ");
  return p == std::string::npos ? line : line.substr(p + 3);
}

int SyslogReader::priority_of(const std::string& line) {
  if (line.empty() || line[0] != '<') return -1;
  return std::atoi(line.c_str() + 1);
}

namespace {

pid_t start_child(const std::function<int()>& fn) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int rc = 1;
    try {
      rc = fn();
    } catch (...) {
      rc = 99;
    }
    fflush(nullptr);
    _exit(rc);
  }
  return pid;
}

int wait_child(pid_t pid) {
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

bool take_ids(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
  return setgroups(groups.size(), groups.data()) == 0 && setresgid(gid, gid, gid) == 0 &&
         setresuid(uid, uid, uid) == 0;
}

}  // namespace

int in_child(const std::function<int()>& fn) { return wait_child(start_child(fn)); }

int as_user(uid_t uid, gid_t gid, const std::function<int()>& fn, const std::vector<gid_t>& groups) {
  return in_child([&] { return take_ids(uid, gid, groups) ? fn() : 97; });
}

UserChild::UserChild(uid_t uid, gid_t gid, const std::function<int()>& fn)
    : pid_(start_child([&] { return take_ids(uid, gid, {}) ? fn() : 97; })) {}

UserChild::~UserChild() { wait(); }

int UserChild::wait() {
  if (pid_ >= 0) {
    status_ = wait_child(pid_);
    pid_ = -1;
  }
  return status_;
}

ChildOnCall::ChildOnCall(uid_t uid, gid_t gid, std::function<int(const std::string&)> fn) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw std::runtime_error("ChildOnCall: socketpair");
  fflush(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    close(ends[0]);
    bool ids = take_ids(uid, gid, {});
    // Each call: the text's length and bytes in, fn's result out.
    for (uint32_t size; recv(ends[1], &size, sizeof size, MSG_WAITALL) == sizeof size;) {
      std::string text(size, '\0');
      if (size > 0 && recv(ends[1], text.data(), size, MSG_WAITALL) != static_cast<ssize_t>(size))
        break;
      int rc = 99;
      try {
        rc = ids ? fn(text) : 97;
      } catch (...) {
      }
      if (send(ends[1], &rc, sizeof rc, MSG_NOSIGNAL) != sizeof rc) break;
    }
    _exit(0);
  }
  close(ends[1]);
  socket_ = ends[0];
  if (pid_ < 0) {
    close(socket_);
    throw std::runtime_error("ChildOnCall: fork");
  }
}

ChildOnCall::~ChildOnCall() {
  close(socket_);
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

int ChildOnCall::run(const std::string& text, int timeout_ms) {
  std::string message(sizeof(uint32_t), '\0');
  uint32_t size = static_cast<uint32_t>(text.size());
  std::memcpy(message.data(), &size, sizeof size);
  message += text;
  if (send(socket_, message.data(), message.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(message.size()))
    return -1;
  pollfd p{socket_, POLLIN, 0};
  int rc = -1;
  if (poll(&p, 1, timeout_ms) <= 0 || recv(socket_, &rc, sizeof rc, MSG_WAITALL) != sizeof rc)
    return -1;
  return rc;
}

}  // namespace testbed
