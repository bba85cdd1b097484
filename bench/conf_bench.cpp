// One-key update of a 200-line settings file beside a floor of everything
// the update must do, written out by hand: open, lock, stat checks, read,
// leftover removal, exclusive create, write, mode, fsync, rename, folder
// fsync. And 8 writers of one file at once: the settings file's exclusive
// locks taken per update (1 when no writer wakes onto a file already
// replaced).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/counted_calls.hpp"
#include "testbed/root.hpp"
#include "zor_core.h"

namespace {

const char* const kValues[2] = {"alpha", "omega"};

std::string settings(const char* value) {
  std::string text;
  char line[64];
  for (int i = 0; i < 200; ++i) {
    std::snprintf(line, sizeof line, "setting%03d=%s\n", i, i == 100 ? value : "value of a key");
    text += line;
  }
  return text;
}

void BM_UpdateConfOneKey(benchmark::State& state) {
  testbed::Root root;
  root.write("/etc/wrexconf", settings(kValues[1]));
  unsigned i = 0;
  for (auto _ : state) {
    ConfUpdate e{};
    e.key = "setting100";
    e.change = do_change_string;
    e.value = kValues[i++ & 1];
    if (update_conf("/etc/wrexconf", '=', 1, &e) != 0 || e.changed != 1) {
      state.SkipWithError("update_conf changed nothing");
      break;
    }
  }
}

bool replace_by_hand(const std::string& path, const std::string& tmp, const std::string& folder,
                     const std::string& text) {
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[CONF_FILE_SIZE];
  struct stat held, now;
  bool ok = flock(fd, LOCK_EX) == 0 && fstat(fd, &held) == 0 && stat(path.c_str(), &now) == 0 &&
            held.st_ino == now.st_ino && read(fd, buf, sizeof buf) > 0;
  // A leftover of a killed writer is dropped first: the name is the lock holder's.
  ok = ok && (unlink(tmp.c_str()) == 0 || errno == ENOENT);
  int out = ok ? open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
  ok = out >= 0 && write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
       fchmod(out, held.st_mode & 07777) == 0 && fsync(out) == 0;
  if (out >= 0) close(out);
  ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
  int dir = ok ? open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  ok = ok && dir >= 0 && fsync(dir) == 0;
  if (dir >= 0) close(dir);
  close(fd);
  return ok;
}

void BM_UpdateConfOneKeyFloor(benchmark::State& state) {
  testbed::Root root;
  const std::string texts[2] = {settings(kValues[0]), settings(kValues[1])};
  root.write("/etc/wrexconf", texts[1]);
  const std::string path = root.path("/etc/wrexconf"), tmp = root.path("/etc/.wrexconf.new"),
                    folder = root.path("/etc");
  unsigned i = 0;
  for (auto _ : state) {
    if (!replace_by_hand(path, tmp, folder, texts[i++ & 1])) {
      state.SkipWithError("hand-written update failed");
      break;
    }
  }
}

// 8 processes updating their own key of one file, 25 times each.
void BM_EightWriters(benchmark::State& state) {
  constexpr int kWriters = 8, kUpdates = 25;
  bench::FlockCounter* counter = bench::share_flock_counter();
  if (counter == nullptr) {
    state.SkipWithError("no shared counter");
    return;
  }
  testbed::Root root;
  std::string text = settings(kValues[0]);
  for (int w = 0; w < kWriters; ++w) text += "writer" + std::to_string(w) + "=0\n";
  root.write("/etc/wrexconf", text);
  uint64_t locks = 0, updates = 0;
  for (auto _ : state) {
    counter->calls = 0;
    std::snprintf(counter->watched, sizeof counter->watched, "%s", "/etc/wrexconf");
    std::vector<pid_t> pids;
    for (int w = 0; w < kWriters; ++w) {
      pid_t pid = fork();
      if (pid == 0) {
        std::string key = "writer" + std::to_string(w);
        for (int i = 0; i < kUpdates; ++i) {
          ConfUpdate e{};
          e.key = key.c_str();
          e.change = do_change_string;
          e.value = kValues[i & 1];
          if (update_conf("/etc/wrexconf", '=', 1, &e) != 0) _exit(1);
        }
        _exit(0);
      }
      pids.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : pids) {
      int status = 0;
      ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    counter->watched[0] = '\0';
    if (!ok) {
      state.SkipWithError("a writer failed");
      break;
    }
    locks += counter->calls;
    updates += kWriters * kUpdates;
  }
  state.counters["file locks per update"] =
      static_cast<double>(locks) / static_cast<double>(updates ? updates : 1);
}

// The floor: each update locks the file once.
void BM_EightWritersFloor(benchmark::State& state) {
  for (auto _ : state) benchmark::ClobberMemory();
  state.counters["file locks per update"] = 1;
}

}  // namespace

BENCHMARK(BM_UpdateConfOneKey)->Name("update_conf, one key of 200 lines")->UseRealTime();
BENCHMARK(BM_UpdateConfOneKeyFloor)->Name("update_conf, one key of 200 lines | floor")->UseRealTime();
BENCHMARK(BM_EightWriters)->Name("8 writers of one settings file")->UseRealTime()->Iterations(2);
BENCHMARK(BM_EightWritersFloor)->Name("8 writers of one settings file | floor")->Iterations(2);
