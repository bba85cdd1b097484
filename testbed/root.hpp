// A scratch root for one test: the platform's folders, links to a few
// harmless host tools, and recorder stand-ins for the module's programs.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testbed {

// One recorded run of a stand-in program.
struct Call {
  std::vector<std::string> argv;
  std::string input;  // what it read on standard input
};

class Root {
 public:
  Root();  // creates the root under /tmp and points ZOR_ROOT at it
  // The same under another folder (a RAM-backed one for timings, as the
  // module's /ramdisk is).
  explicit Root(const std::string& parent);
  ~Root();
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;

  const std::string& dir() const { return dir_; }
  // Leaves the folder in place when the root is destroyed, to be looked at.
  void keep() { keep_ = true; }
  std::string path(std::string_view logical) const;  // host path under the root

  void write(std::string_view logical, std::string_view content, mode_t mode = 0644) const;
  std::string read(std::string_view logical) const;
  bool exists(std::string_view logical) const;
  void mkdir(std::string_view logical) const;

  // Installs the recorder as the program at this logical path.
  void stand_in(std::string_view logical_program) const;
  // What the stand-in named by its file name prints and exits with.
  void script(std::string_view name, std::string_view out, int exit_status = 0,
              std::string_view err = {}, int delay_ms = 0) const;
  // What the stand-in writes to the file named after the option on its
  // command line (as curl's --output or tftp's -l), beside its script.
  void script_file(std::string_view name, std::string_view option, std::string_view data) const;
  // Every recorded run of the stand-in with this file name, oldest first.
  std::vector<Call> calls(std::string_view name) const;

  // Makes the library's clock instant under this root: pauses return at once
  // and are recorded; the clock's time runs ahead by them.
  void instant_clock() const;
  // Every pause taken on the instant clock, in milliseconds, oldest first.
  std::vector<long long> pauses() const;

 private:
  std::string dir_;
  bool keep_ = false;
};

// Binds the root's /dev/log and reads the datagrams the library sends.
class SyslogReader {
 public:
  explicit SyslogReader(const Root& root);
  ~SyslogReader();
  SyslogReader(const SyslogReader&) = delete;
  SyslogReader& operator=(const SyslogReader&) = delete;

  // The next line (the whole datagram), or nothing within the time.
  std::optional<std::string> next(int timeout_ms = 1000);
  // Message parts (after "tag[pid]: ") of every line that arrives in the time.
  std::vector<std::string> messages(int wait_ms = 200);
  // Message part of a datagram.
  static std::string message_of(const std::string& line);
  // Priority number (<N>) of a datagram.
  static int priority_of(const std::string& line);

 private:
  int fd_ = -1;
  std::string path_;
};

// Runs fn in a forked child (a fresh process: empty per-process caches) and
// returns its exit code, or 128 + signal when it was killed.
int in_child(const std::function<int()>& fn);
// As in_child, with the child's real, effective and saved ids and its
// supplementary groups set first.
int as_user(uid_t uid, gid_t gid, const std::function<int()>& fn,
            const std::vector<gid_t>& groups = {});

// A child of the given ids forked now that runs fn later, each time run() is
// called: for a test whose other process must act from within a stand-in's
// handler, where a fork would copy a process whose main thread is busy. The
// child ends with the object.
class ChildOnCall {
 public:
  ChildOnCall(uid_t uid, gid_t gid, std::function<int(const std::string&)> fn);
  ~ChildOnCall();
  ChildOnCall(const ChildOnCall&) = delete;
  ChildOnCall& operator=(const ChildOnCall&) = delete;

  // fn(text) in the child: its result, or -1 when none came within the time.
  int run(const std::string& text, int timeout_ms = 5000);

 private:
  pid_t pid_ = -1;
  int socket_ = -1;
};

}  // namespace testbed
