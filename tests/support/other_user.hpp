// The other user of the shared folders, for tests that play one: a process
// of uid and gid 500 beside root's calls, with the folder shared both ways
// users share one.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testbed/root.hpp"

namespace tests {

inline constexpr uid_t kOtherUser = 500;

// Runs fn as the other user in a forked child; its exit code.
inline int as_other_user(const std::function<int()>& fn) {
  return testbed::as_user(kOtherUser, kOtherUser, fn);
}

// The command lines (arguments joined by blanks) of every run of a program,
// named by its first argument, that the other user reads in /proc while fn
// runs here, as a local user of the module can. fn starts once the other
// user watches; the program must live long enough to be seen (a stand-in's
// scripted delay).
inline std::vector<std::string> command_lines_seen(const std::string& program,
                                                   const std::function<void()>& fn) {
  int ready[2], stop[2], out[2];
  if (pipe(ready) != 0 || pipe(stop) != 0 || pipe(out) != 0) {
    ADD_FAILURE() << "pipes";
    return {};
  }
  testbed::UserChild watcher(kOtherUser, kOtherUser, [&] {
    close(ready[0]);
    close(stop[1]);
    close(out[0]);
    std::set<std::string> seen;
    if (write(ready[1], "r", 1) != 1) return 2;
    for (;;) {
      DIR* proc = opendir("/proc");
      if (proc == nullptr) return 3;
      while (dirent* e = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
        // A process that ends between open and read fails the read: the
        // stream operator takes that as an empty line, where reading the
        // buffer straight would throw.
        std::ifstream in(std::string("/proc/") + e->d_name + "/cmdline", std::ios::binary);
        std::ostringstream whole;
        whole << in.rdbuf();
        std::string raw = whole.str();
        std::vector<std::string> args;
        std::istringstream split(raw);
        for (std::string a; std::getline(split, a, '\0');) args.push_back(a);
        if (args.empty() || args[0] != program) continue;
        std::string line;
        for (const auto& a : args) line += (line.empty() ? "" : " ") + a;
        if (seen.insert(line).second) {
          line += '\n';
          if (write(out[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 4;
        }
      }
      closedir(proc);
      pollfd p{stop[0], POLLIN, 0};
      if (poll(&p, 1, 1) != 0) return 0;
    }
  });
  pollfd p{ready[0], POLLIN, 0};
  char byte = 0;
  bool watching = poll(&p, 1, 5000) == 1 && read(ready[0], &byte, 1) == 1;
  EXPECT_TRUE(watching) << "the other user never watched";
  if (watching) fn();
  close(stop[1]);
  int rc = watcher.wait();
  for (int fd : {ready[0], ready[1], stop[0], out[1]}) close(fd);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  EXPECT_EQ(rc, 0) << "the other user's watch";
  std::vector<std::string> lines;
  std::istringstream split(text);
  for (std::string l; std::getline(split, l);) lines.push_back(l);
  return lines;
}

// Runs fn for every case (each with a name) with the folder writable by
// every user, then again with it sticky as well (0777, then 01777).
template <typename Cases, typename Fn>
void in_each_sharing(const testbed::Root& root, const char* logical_folder, const Cases& cases,
                     Fn fn) {
  for (mode_t mode : {0777, 01777}) {
    ASSERT_EQ(chmod(root.path(logical_folder).c_str(), mode), 0);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode == 0777 ? " in 0777" : " in 01777"));
      fn(c);
    }
  }
}

}  // namespace tests
