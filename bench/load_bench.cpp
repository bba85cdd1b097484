// Starting a C program linked with libzor beside the same program linked
// with libzor's dependencies alone: each iteration starts one and waits for
// it to end, so the figure is the whole start of a process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool start_and_wait(const char* program) {
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void start_program(benchmark::State& state, const char* program) {
  for (auto _ : state) {
    if (!start_and_wait(program)) {
      state.SkipWithError("the program did not start or failed");
      break;
    }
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
