// Starting a C program linked with libzor beside the same program linked
// with libzor's dependencies alone: each iteration starts both, one after the
// other (which first alternates), and waits for each to end, so the figure is
// the whole start of a process and every pair ran under the same conditions
// of a shared machine. Timed twice: the real time, and the CPU time the
// started process spent (its own account, from wait4), which the other work
// of a shared machine barely moves. The same again for a library exporting
// libzor's names and nothing else: the share of the start that comes with the
// interface itself (one more library searched by every symbol lookup, and its
// table of names).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench/paired_floor.hpp"

extern char** environ;

namespace {

struct Spent {
  double real = -1, cpu = -1;  // seconds; negative: the program failed
};

Spent start_and_wait(const char* program) {
  char* argv[] = {const_cast<char*>(program), nullptr};
  timespec t0{}, t1{};
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid;
  if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return {};
  int status = 0;
  struct rusage use {};
  if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  clock_gettime(CLOCK_MONOTONIC, &t1);
  Spent spent;
  spent.real = static_cast<double>(t1.tv_sec - t0.tv_sec) + static_cast<double>(t1.tv_nsec - t0.tv_nsec) / 1e9;
  spent.cpu = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
              static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  return spent;
}

// The path's time is the benchmark's own; its floor's, from the same
// iterations, goes with it to the table.
void start_beside_floor(benchmark::State& state, const char* program, bool cpu) {
  double floor_total = 0;
  bool path_first = true;
  for (auto _ : state) {
    Spent path, floor;
    if (path_first) {
      path = start_and_wait(program);
      floor = start_and_wait(ZOR_LOAD_FLOOR);
    } else {
      floor = start_and_wait(ZOR_LOAD_FLOOR);
      path = start_and_wait(program);
    }
    path_first = !path_first;
    if (path.real < 0 || floor.real < 0) {
      state.SkipWithError("a program did not start or failed");
      break;
    }
    state.SetIterationTime(cpu ? path.cpu : path.real);
    floor_total += cpu ? floor.cpu : floor.real;
  }
  zor::bench::set_paired_floor(state, floor_total);
}

}  // namespace

BENCHMARK_CAPTURE(start_beside_floor, libzor, ZOR_LOAD_PROBE, false)
    ->Name("program start, linked with libzor")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(start_beside_floor, libzor_cpu, ZOR_LOAD_PROBE, true)
    ->Name("program start CPU, linked with libzor")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(start_beside_floor, names_cpu, ZOR_LOAD_NAMES, true)
    ->Name("program start CPU, libzor's names alone")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
