// The fork gate: a child forked beside the daemon stand-in's thread finds no
// lock held, and the forks that cannot be made safe fail at once.
#include "testbed/fork_gate.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "testbed/daemon.hpp"
#include "testbed/root.hpp"
#include "zor_core.h"

extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {

using Clock = std::chrono::steady_clock;
using testbed::fork_gate::kForkBesideThreads;

// Allocations from call paths never taken before: the sanitizer's allocator
// records each new path under a lock of its own.
using Step = void (*)(unsigned path, int depth);
const std::array<Step, 16>& all_steps();
template <size_t I>
__attribute__((noinline)) void step(unsigned path, int depth) {
  if (depth == 0) {
    std::vector<char> block(32 + I);
    asm volatile("" : : "r"(block.data()) : "memory");
    return;
  }
  all_steps()[path % 16](path / 16, depth - 1);
  asm volatile("");  // no tail call: each step stays a frame of its own
}
template <size_t... I>
constexpr std::array<Step, sizeof...(I)> steps(std::index_sequence<I...>) {
  return {step<I>...};
}
const std::array<Step, 16>& all_steps() {
  static constexpr auto table = steps(std::make_index_sequence<16>());
  return table;
}

// A fork made while the daemon's thread allocates waits for it to be idle,
// so the child's own allocations go through.
TEST(ForkGate, ForksWaitForTheDaemonsThreadToBeIdle) {
  testbed::Root root;
  testbed::Daemon daemon(root);
  unsigned next_path = 0;
  daemon.on_node("/dev/enc_cmd", [&](const testbed::Frame&) {
    auto until = Clock::now() + std::chrono::milliseconds(20);
    while (Clock::now() < until) all_steps()[0](next_path++, 4);
    return testbed::Reply::no_reply();
  });
  int hung = 0;
  for (int round = 0; round < 20; ++round) {
    ASSERT_EQ(em_set("/dev/enc_cmd", 5, nullptr, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      all_steps()[1](round, 4);
      _exit(0);
    }
    int status = 0;
    auto until = Clock::now() + std::chrono::seconds(1);
    while (waitpid(pid, &status, WNOHANG) == 0 && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (kill(pid, SIGKILL) == 0 && waitpid(pid, &status, 0) == pid) ++hung;
  }
  EXPECT_EQ(hung, 0) << "children that hung in the allocator";
}

// Each fork runs in a child of its own, which the refusal ends.
TEST(ForkGate, ForksThatCannotBeMadeSafeEndTheProcess) {
  testbed::Root root;
  auto beside_a_thread_of_its_own = [] {
    std::thread waiting([] { std::this_thread::sleep_for(std::chrono::seconds(5)); });
    waiting.detach();
    if (fork() == 0) _exit(0);
    return 0;
  };
  // The caller waits in the library meanwhile.
  auto from_the_daemons_thread = [&] {
    testbed::Daemon daemon(root);
    daemon.on("/dev/enc_req", 3, [](const testbed::Frame&) {
      if (fork() == 0) _exit(0);
      return testbed::Reply::ok();
    });
    em_get_ex("/dev/enc_req", 3, nullptr, 0, nullptr, 0, 2000);
    return 0;
  };
  // A thread joined before the fork is no longer in the way.
  auto after_a_join = [] {
    std::thread([] {}).join();
    pid_t pid = fork();
    if (pid == 0) _exit(7);
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  };
  // Threads are counted in the sanitized builds, whose children hang.
  if (__sanitizer_print_stack_trace != nullptr)
    EXPECT_EQ(testbed::in_child(beside_a_thread_of_its_own), kForkBesideThreads);
  EXPECT_EQ(testbed::in_child(from_the_daemons_thread), kForkBesideThreads);
  EXPECT_EQ(testbed::in_child(after_a_join), 7);
}

}  // namespace
