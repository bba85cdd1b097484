// What the program stand-ins (recorder.cpp, mvcfg_stand_in.cpp) share: the
// name they were started as, the numbered folder of each run under the root
// where Root::calls reads it, and their small file and descriptor helpers.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace testbed {

// The whole file into out; false when it cannot be opened.
inline bool read_stand_in_file(const std::string& path, std::string& out) {
  out.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, n);
  close(fd);
  return true;
}

inline void write_all(int fd, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    ssize_t n = write(fd, s.data() + off, s.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    off += n;
  }
}

inline void write_file(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  write_all(fd, text);
  close(fd);
}

// Standard input is read only from a pipe or a file (and a socket where
// sockets are taken), and a pipe only while data keeps coming: an inherited
// terminal or idle pipe must not hang us.
inline std::string read_input(bool sockets) {
  struct stat st;
  std::string out;
  if (fstat(0, &st) != 0) return out;
  if (!S_ISFIFO(st.st_mode) && !S_ISREG(st.st_mode) && !(sockets && S_ISSOCK(st.st_mode)))
    return out;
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

// The file name the stand-in was started as: the name of the program it
// stands in for.
inline std::string program_name(char** argv) {
  const char* exe = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  std::string name = exe ? exe : argv[0];
  return name.substr(name.rfind('/') + 1);
}

// Makes the next free run folder "<root>/.testbed/calls/<name>/<seq>": its
// number, or 0 when it cannot be made.
// Stand-ins run under every uid a test takes on, so the folders they share
// are open to all.
inline int make_run_dir(const std::string& root, const std::string& name, std::string& dir) {
  std::string calls = root + "/.testbed/calls/" + name;
  if (mkdir(calls.c_str(), 0777) == 0) chmod(calls.c_str(), 0777);
  for (int seq = 1;; ++seq) {
    dir = calls + "/" + std::to_string(seq);
    if (mkdir(dir.c_str(), 0755) == 0) return seq;
    if (errno != EEXIST) return 0;
  }
}

// Records a run in its folder: the argument list (words separated by NULs)
// is put in place last and whole, by rename, so a test reading the calls
// while the run is still being recorded (a detached child's) never sees a
// half-written one; Root::calls skips a folder without it.
inline void record_run(const std::string& dir, const std::string& args, const std::string& input) {
  write_file(dir + "/stdin", input);
  write_file(dir + "/argv.new", args);
  rename((dir + "/argv.new").c_str(), (dir + "/argv").c_str());
}

// The argument list as recorded: the words separated by NULs.
inline std::string joined_args(int argc, char** argv) {
  std::string args;
  for (int i = 0; i < argc; ++i) {
    args += argv[i];
    if (i + 1 < argc) args += '\0';
  }
  return args;
}

}  // namespace testbed
