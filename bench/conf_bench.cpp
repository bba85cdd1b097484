// One-key update of a 200-line settings file beside its floor: writing the
// same content to a temporary file, fsync and rename, with nothing else.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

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

void BM_ReplaceFileFloor(benchmark::State& state) {
  testbed::Root root;
  const std::string texts[2] = {settings(kValues[0]), settings(kValues[1])};
  root.write("/etc/wrexconf", texts[1]);
  const std::string path = root.path("/etc/wrexconf"), tmp = root.path("/etc/.wrexconf.tmp");
  unsigned i = 0;
  for (auto _ : state) {
    const std::string& text = texts[i++ & 1];
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              fsync(fd) == 0;
    if (fd >= 0) close(fd);
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
      state.SkipWithError("write, fsync or rename failed");
      break;
    }
  }
}

}  // namespace

BENCHMARK(BM_UpdateConfOneKey)->UseRealTime();
BENCHMARK(BM_ReplaceFileFloor)->UseRealTime();
