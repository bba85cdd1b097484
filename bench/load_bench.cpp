// Starting a C program linked with libzor beside the same program linked
// with libzor's dependencies alone: each iteration starts one and waits for
// it to end, so the figure is the whole start of a process. Timed twice: the
// real time, and the CPU time the started process spent (its own account,
// from wait4), which the other work of a shared machine barely moves. The
// same again for a library exporting libzor's names and nothing else: the
// share of the start that comes with the interface itself (one more library
// searched by every symbol lookup, and its table of names).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The child's user and system time in seconds, or a negative number.
double start_and_wait(const char* program) {
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  struct rusage use {};
  if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

void start_program(benchmark::State& state, const char* program) {
  for (auto _ : state) {
    if (start_and_wait(program) < 0) {
      state.SkipWithError("the program did not start or failed");
      break;
    }
  }
}

void start_program_cpu(benchmark::State& state, const char* program) {
  for (auto _ : state) {
    double cpu = start_and_wait(program);
    if (cpu < 0) {
      state.SkipWithError("the program did not start or failed");
      break;
    }
    state.SetIterationTime(cpu);
  }
}

}  // namespace

BENCHMARK_CAPTURE(start_program, libzor, ZOR_LOAD_PROBE)
    ->Name("program start, linked with libzor")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(start_program, dependencies, ZOR_LOAD_FLOOR)
    ->Name("program start, linked with libzor | floor")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(start_program_cpu, libzor, ZOR_LOAD_PROBE)
    ->Name("program start CPU, linked with libzor")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(start_program_cpu, dependencies, ZOR_LOAD_FLOOR)
    ->Name("program start CPU, linked with libzor | floor")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(start_program_cpu, names, ZOR_LOAD_NAMES)
    ->Name("program start CPU, libzor's names alone")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(start_program_cpu, dependencies, ZOR_LOAD_FLOOR)
    ->Name("program start CPU, libzor's names alone | floor")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
