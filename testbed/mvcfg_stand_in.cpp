// Stand-in for the tools that carry documents to a blade's management
// processor (mvcfg, curl). Beyond what the recorder keeps (argument list and
// standard input, in the same place so Root::calls reads them) it keeps a
// copy and the mode of every file named on its command line (after -f, or
// as "@path"), since the library removes those files when the run ends. The
// answer is scripted per run or for every run; with "-l file" it is written
// into that file instead of standard output, as mvcfg's file form does.
#include <fcntl.h>
#include <poll.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool read_all(const std::string& path, std::string& out) {
  out.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, n);
  close(fd);
  return true;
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

void write_file(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  write_all(fd, text);
  close(fd);
}

std::string read_input() {
  struct stat st;
  std::string out;
  if (fstat(0, &st) != 0 || (!S_ISFIFO(st.st_mode) && !S_ISREG(st.st_mode))) return out;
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

// The run's own script file when there is one, else the common one.
std::string scripted(const std::string& base, int seq, const char* file) {
  std::string text;
  if (read_all(base + "/" + std::to_string(seq) + "/" + file, text)) return text;
  read_all(base + "/" + file, text);
  return text;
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
  int seq = 1;
  for (;; ++seq) {
    dir = calls + "/" + std::to_string(seq);
    if (mkdir(dir.c_str(), 0755) == 0) break;
    if (errno != EEXIST) return 125;
  }
  std::string args, answer_file;
  for (int i = 0; i < argc; ++i) {
    args += argv[i];
    if (i + 1 < argc) args += '\0';
    std::string a = argv[i];
    std::string named;
    if (a == "-l" && i + 1 < argc) answer_file = argv[i + 1];
    if ((a == "-f" || a == "-l") && i + 1 < argc)
      named = argv[i + 1];
    else if (a.size() > 1 && a[0] == '@' && a != "@-")
      named = a.substr(1);
    struct stat st;
    std::string text;
    if (named.empty() || lstat(named.c_str(), &st) != 0 || !read_all(named, text)) continue;
    int at = a[0] == '@' ? i : i + 1;
    char mode[16];
    std::snprintf(mode, sizeof mode, "%o", st.st_mode & 07777);
    write_file(dir + "/file." + std::to_string(at), text);
    write_file(dir + "/mode." + std::to_string(at), mode);
  }
  write_file(dir + "/argv", args);
  write_file(dir + "/stdin", read_input());

  std::string base = std::string(root) + "/.testbed/script/" + name;
  std::string out = scripted(base, seq, "stdout");
  if (!answer_file.empty()) {
    int fd = open(answer_file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd >= 0) {
      write_all(fd, out);
      close(fd);
    }
  } else {
    write_all(1, out);
  }
  write_all(2, scripted(base, seq, "stderr"));
  return atoi(scripted(base, seq, "exit").c_str());
}
