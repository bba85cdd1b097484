// The CPU-side paths beside their floors: result texts against a binary
// search over the same table, the settings readers and the password check
// against opening, reading and closing the file once (and searching it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "testbed/result_table.hpp"
#include "testbed/root.hpp"
#include "zor_core.h"

namespace {

namespace table = testbed::result_table;

constexpr int kLastRowCode = table::rows[std::size(table::rows) - 1].code;
constexpr int kUnknownCode = 0xCCE36;

// The floor: the rows sorted by code (first row of a code kept), searched.
struct SortedRows {
  SortedRows() {
    for (size_t i = 0; i < std::size(table::rows); ++i) rows.push_back(table::rows[i]);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const table::Row& a, const table::Row& b) { return a.code < b.code; });
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const table::Row& a, const table::Row& b) { return a.code == b.code; }),
               rows.end());
  }
  const char* find(int code) const {
    auto at = std::lower_bound(rows.begin(), rows.end(), code,
                               [](const table::Row& r, int c) { return r.code < c; });
    return at != rows.end() && at->code == code ? at->text : table::rows[0].text;
  }
  std::vector<table::Row> rows;
};

void result_text(benchmark::State& state, int code) {
  int c = code;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(interpretError(c));
  }
}

void result_text_floor(benchmark::State& state, int code) {
  static const SortedRows sorted;
  int c = code;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(sorted.find(c));
  }
}

// 200 settings lines of the usual shape; the wanted key in the middle.
std::string settings_text() {
  std::string text;
  char line[96];
  for (int i = 0; i < 200; ++i) {
    std::snprintf(line, sizeof line, "setting%03d=%s\n", i,
                  i == 100 ? "'the wanted value'" : "value of a key of the module");
    text += line;
  }
  text += "minPasswordLength=8\nstrictPasswordsEnabled=1\n";
  return text;
}

struct Settings {
  Settings() {
    root.write("/etc/wrexconf", settings_text());
    host = root.path("/etc/wrexconf");
  }
  testbed::Root root;
  std::string host;
};

// open, read and close, as one bounded read: the length read.
size_t read_once(const std::string& host, char* buf, size_t size) {
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  ssize_t n = fd >= 0 ? read(fd, buf, size - 1) : -1;
  if (fd >= 0) close(fd);
  size_t len = n > 0 ? static_cast<size_t>(n) : 0;
  buf[len] = '\0';
  return len;
}

// Runs step once an iteration; a step that fails ends the benchmark.
template <class Step>
void each(benchmark::State& state, const char* failure, Step step) {
  for (auto _ : state) {
    if (!step()) {
      state.SkipWithError(failure);
      break;
    }
  }
}

// The floor of the readers: one read, and the keys found in the text.
void read_and_find(benchmark::State& state, std::initializer_list<const char*> keys) {
  Settings s;
  char buf[CONF_FILE_SIZE];
  each(state, "a key not found", [&] {
    benchmark::DoNotOptimize(read_once(s.host, buf, sizeof buf));
    for (const char* key : keys) {
      const char* hit = std::strstr(buf, key);
      benchmark::DoNotOptimize(hit);
      if (hit == nullptr) return false;
    }
    return true;
  });
}

void BM_FindTagInFile(benchmark::State& state) {
  Settings s;
  char value[64];
  each(state, "key not found", [&] {
    benchmark::DoNotOptimize(value);
    return find_tag_in_file("/etc/wrexconf", "setting100", value, 63) > 0;
  });
}

void BM_FindTagInFileFloor(benchmark::State& state) { read_and_find(state, {"\nsetting100="}); }

void BM_ReadConf(benchmark::State& state) {
  Settings s;
  char buf[CONF_FILE_SIZE];
  each(state, "read failed", [&] {
    benchmark::DoNotOptimize(buf);
    return read_conf("/etc/wrexconf", buf, sizeof buf) == 0;
  });
}

void BM_ReadConfFloor(benchmark::State& state) { read_and_find(state, {}); }

void BM_IsPassword(benchmark::State& state) {
  Settings s;
  each(state, "password refused", [] { return is_password("Krel-Pass4") == 0; });
}

void BM_IsPasswordFloor(benchmark::State& state) {
  read_and_find(state, {"\nminPasswordLength=", "\nstrictPasswordsEnabled="});
}

}  // namespace

BENCHMARK_CAPTURE(result_text, last_row, kLastRowCode)->Name("result text, last row");
BENCHMARK_CAPTURE(result_text_floor, last_row, kLastRowCode)->Name("result text, last row | floor");
BENCHMARK_CAPTURE(result_text, unknown, kUnknownCode)->Name("result text, unknown code");
BENCHMARK_CAPTURE(result_text_floor, unknown, kUnknownCode)
    ->Name("result text, unknown code | floor");
BENCHMARK(BM_FindTagInFile)->Name("find_tag_in_file, 200 lines")->UseRealTime();
BENCHMARK(BM_FindTagInFileFloor)->Name("find_tag_in_file, 200 lines | floor")->UseRealTime();
BENCHMARK(BM_ReadConf)->Name("read_conf, 200 lines")->UseRealTime();
BENCHMARK(BM_ReadConfFloor)->Name("read_conf, 200 lines | floor")->UseRealTime();
BENCHMARK(BM_IsPassword)->Name("is_password")->UseRealTime();
BENCHMARK(BM_IsPasswordFloor)->Name("is_password | floor")->UseRealTime();
