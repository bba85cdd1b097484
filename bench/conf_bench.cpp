// One-key update of a 200-line settings file beside a floor of everything
// the update must do, written out by hand: open, lock, stat checks, read,
// leftover removal, exclusive create, write, mode, fsync, rename, folder
// fsync. And 8 writers of one file at once beside 8 such hand-written
// writers: the time, and the settings file's exclusive locks taken per
// update (1 when no writer wakes onto a file already replaced).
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
#include <string_view>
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

struct Paths {
  std::string file, tmp, folder;
  explicit Paths(const testbed::Root& root)
      : file(root.path("/etc/wrexconf")), tmp(root.path("/etc/.wrexconf.new")), folder(root.path("/etc")) {}
};

// The update written out by hand, on the text `edit` makes of the file's.
// A writer that wakes holding a file already replaced locks the one now at
// the path, as every writer of the file must.
template <typename Edit>
bool replace_by_hand(const Paths& p, Edit edit) {
  int fd = -1;
  char buf[CONF_FILE_SIZE];
  struct stat held, now;
  ssize_t got = -1;
  for (;;) {
    fd = open(p.file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = flock(fd, LOCK_EX) == 0 && fstat(fd, &held) == 0 && stat(p.file.c_str(), &now) == 0;
    if (ok && held.st_ino == now.st_ino) break;
    close(fd);
    if (!ok) return false;
  }
  got = read(fd, buf, sizeof buf);
  const std::string text = got > 0 ? edit(std::string_view(buf, static_cast<size_t>(got))) : "";
  // A leftover of a killed writer is dropped first: the name is the lock holder's.
  bool ok = got > 0 && (unlink(p.tmp.c_str()) == 0 || errno == ENOENT);
  int out = ok ? open(p.tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
  ok = out >= 0 && write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
       fchmod(out, held.st_mode & 07777) == 0 && fsync(out) == 0;
  if (out >= 0) close(out);
  ok = ok && rename(p.tmp.c_str(), p.file.c_str()) == 0;
  int dir = ok ? open(p.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  ok = ok && dir >= 0 && fsync(dir) == 0;
  if (dir >= 0) close(dir);
  close(fd);
  return ok;
}

void BM_UpdateConfOneKeyFloor(benchmark::State& state) {
  testbed::Root root;
  const std::string texts[2] = {settings(kValues[0]), settings(kValues[1])};
  root.write("/etc/wrexconf", texts[1]);
  const Paths paths(root);
  unsigned i = 0;
  for (auto _ : state) {
    const std::string& next = texts[i++ & 1];
    if (!replace_by_hand(paths, [&](std::string_view) { return next; })) {
      state.SkipWithError("hand-written update failed");
      break;
    }
  }
}

// 8 processes updating their own key of one file, 25 times each, through
// `update`; the exclusive locks they took on the file, per update.
template <typename Update>
void eight_writers(benchmark::State& state, Update update) {
  constexpr int kWriters = 8, kUpdates = 25;
  bench::FlockCounter* counter = bench::share_flock_counter();
  if (counter == nullptr) {
    state.SkipWithError("no shared counter");
    return;
  }
  testbed::Root root;
  std::string text = settings(kValues[0]);
  for (int w = 0; w < kWriters; ++w) text += "writer" + std::to_string(w) + "=" + kValues[0] + "\n";
  root.write("/etc/wrexconf", text);
  const Paths paths(root);
  uint64_t locks = 0, updates = 0;
  for (auto _ : state) {
    counter->calls = 0;
    std::snprintf(counter->watched, sizeof counter->watched, "%s", "/etc/wrexconf");
    std::vector<pid_t> pids;
    for (int w = 0; w < kWriters; ++w) {
      pid_t pid = fork();
      if (pid == 0) {
        std::string key = "writer" + std::to_string(w);
        for (int i = 0; i < kUpdates; ++i)
          if (!update(paths, key, kValues[i & 1])) _exit(1);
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
  state.SetItemsProcessed(static_cast<int64_t>(updates));
}

void BM_EightWriters(benchmark::State& state) {
  eight_writers(state, [](const Paths&, const std::string& key, const char* value) {
    ConfUpdate e{};
    e.key = key.c_str();
    e.change = do_change_string;
    e.value = value;
    return update_conf("/etc/wrexconf", '=', 1, &e) == 0;
  });
}

// The floor: the same updates by hand, each writer locking the file alone
// (and again whenever it woke onto a replaced one). Its time is the floor;
// the floor of the count is one lock per update.
void BM_EightWritersFloor(benchmark::State& state) {
  eight_writers(state, [](const Paths& p, const std::string& key, const char* value) {
    return replace_by_hand(p, [&](std::string_view text) {
      std::string out(text);
      size_t at = out.find("\n" + key + "=");
      if (at == std::string::npos) return out;
      at += key.size() + 2;
      out.replace(at, out.find('\n', at) - at, value);
      return out;
    });
  });
  state.counters["file locks per update"] = 1;
}

}  // namespace

BENCHMARK(BM_UpdateConfOneKey)->Name("update_conf, one key of 200 lines")->UseRealTime();
BENCHMARK(BM_UpdateConfOneKeyFloor)->Name("update_conf, one key of 200 lines | floor")->UseRealTime();
BENCHMARK(BM_EightWriters)->Name("8 writers of one settings file")->UseRealTime()->Iterations(1);
BENCHMARK(BM_EightWritersFloor)->Name("8 writers of one settings file | floor")->UseRealTime()->Iterations(1);
