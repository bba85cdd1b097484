// Stand-in for the module's programs: records its argument list and its
// standard input under the root, then answers as the test scripted.
#include <fcntl.h>
#include <poll.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string read_all(const std::string& path) {
  std::string out;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, n);
  close(fd);
  return out;
}

void write_all(int fd, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    ssize_t n = write(fd, s.data() + off, s.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    off += n;
  }
}

// Standard input is read only from a pipe or a file, and a pipe only while
// data keeps coming: an inherited terminal or idle pipe must not hang us.
std::string read_input() {
  struct stat st;
  std::string out;
  if (fstat(0, &st) != 0) return out;
  if (!S_ISFIFO(st.st_mode) && !S_ISREG(st.st_mode) && !S_ISSOCK(st.st_mode)) return out;
  char buf[4096];
  for (;;) {
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, 3000) <= 0) break;
    ssize_t n = read(0, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, n);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const char* root = getenv("ZOR_ROOT");
  if (!root) return 126;
  const char* exe = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  std::string name = exe ? exe : argv[0];
  name = name.substr(name.rfind('/') + 1);

  std::string calls = std::string(root) + "/.testbed/calls/" + name;
  mkdir(calls.c_str(), 0755);
  std::string dir;
  for (int seq = 1;; ++seq) {
    dir = calls + "/" + std::to_string(seq);
    if (mkdir(dir.c_str(), 0755) == 0) break;
    if (errno != EEXIST) return 125;
  }
  std::string args;
  for (int i = 0; i < argc; ++i) {
    args += argv[i];
    if (i + 1 < argc) args += '\0';
  }
  std::string input = read_input();
  for (auto [file, text] : {std::pair{"/argv", &args}, std::pair{"/stdin", &input}}) {
    int fd = open((dir + file).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      write_all(fd, *text);
      close(fd);
    }
  }

  std::string script = std::string(root) + "/.testbed/script/" + name;
  int delay = atoi(read_all(script + "/delay_ms").c_str());
  if (delay > 0) usleep(static_cast<useconds_t>(delay) * 1000);
  write_all(1, read_all(script + "/stdout"));
  write_all(2, read_all(script + "/stderr"));
  return atoi(read_all(script + "/exit").c_str());
}
