#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_core.h"

namespace {

// Creates and removes System V objects under fixed keys: only in an IPC
// namespace of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

constexpr key_t kKey = 0x5A0A0001;

struct SysV : ::testing::Test {
  testbed::Root root;
  std::vector<int> sets;
  ~SysV() override {
    for (int id : sets) semctl(id, 0, IPC_RMID);
  }
  int make_set(int count, std::vector<uint16_t> values) {
    int id = semv_create(kKey, count, values.data());
    if (id >= 0) sets.push_back(id);
    return id;
  }
  static uint16_t value(int id, int num) {
    uint16_t v = 0xFFFF;
    EXPECT_EQ(semv_values(id, num, &v), 0);
    return v;
  }
};

// Polls until cond holds or about two seconds pass.
template <typename Cond>
bool eventually(Cond cond) {
  for (int i = 0; i < 400; ++i) {
    if (cond()) return true;
    usleep(5000);
  }
  return cond();
}

TEST_F(SysV, SharedMemoryByPath) {
  root.write("/ramdisk/seg", "");
  int id = -1, again = -2;
  EXPECT_EQ(get_shared_mem_id("/ramdisk/seg", 4096, &id), -1);  // not yet created
  ASSERT_EQ(create_shared_mem("/ramdisk/seg", 4096, &id), 0);
  ASSERT_EQ(get_shared_mem_id("/ramdisk/seg", 4096, &again), 0);
  EXPECT_EQ(again, id);
  ASSERT_EQ(create_shared_mem("/ramdisk/seg", 4096, &again), 0);  // opens the existing one
  EXPECT_EQ(again, id);

  void* rw = nullptr;
  void* ro = nullptr;
  ASSERT_EQ(get_shared_mem(id, 1, &rw), 0);
  strcpy(static_cast<char*>(rw), "hello");
  ASSERT_EQ(get_shared_mem(id, 0, &ro), 0);
  EXPECT_STREQ(static_cast<const char*>(ro), "hello");
  EXPECT_EQ(release_shared_mem(ro), 0);
  EXPECT_EQ(release_shared_mem(rw), 0);
  EXPECT_EQ(release_shared_mem(nullptr), -1);

  EXPECT_EQ(del_shmid(id), 0);
  EXPECT_EQ(del_shmid(id), -1);
  void* none = &again;
  EXPECT_EQ(get_shared_mem(id, 0, &none), -1);
  EXPECT_EQ(none, nullptr);

  // Refused arguments, and a path with no file to key on.
  EXPECT_EQ(create_shared_mem(nullptr, 16, &id), -1);
  EXPECT_EQ(create_shared_mem("/ramdisk/seg", 0, &id), -1);
  EXPECT_EQ(create_shared_mem("/ramdisk/seg", 16, nullptr), -1);
  EXPECT_EQ(create_shared_mem("/ramdisk/absent", 16, &id), -1);
  EXPECT_EQ(get_shared_mem(id, 0, nullptr), -1);
}

TEST_F(SysV, SharedMemoryByKey) {
  EXPECT_EQ(shmv_open(kKey, 256), nullptr);
  void* a = shmv_create(kKey, 256);
  ASSERT_NE(a, nullptr);
  static_cast<char*>(a)[10] = 'x';
  void* b = shmv_open(kKey, 256);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(static_cast<char*>(b)[10], 'x');
  void* c = shmv_create(kKey, 256);  // existing: opened, not cleared
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(static_cast<char*>(c)[10], 'x');
  EXPECT_EQ(shmv_close(c), 0);
  EXPECT_EQ(shmv_close(b), 0);
  EXPECT_EQ(shmv_close(a), 0);
  EXPECT_EQ(shmv_close(nullptr), -1);
  EXPECT_EQ(shmv_remove(kKey), 0);
  EXPECT_EQ(shmv_remove(kKey), -ENOENT);
  EXPECT_EQ(shmv_open(kKey, 256), nullptr);
}

// The module's segment and semaphore set are found once they exist and then
// kept for the process; several threads asking first share one mapping.
TEST_F(SysV, ModuleSegmentAndSetKeptOncePerProcess) {
  testbed::Snapshots snaps(root);
  int rc = testbed::in_child([&] {
    if (systemv_shm() != nullptr) return 10;
    if (systemv_semid() != -1) return 11;
    snaps.create_shared_segment();
    int set = snaps.create_semaphores();

    std::vector<std::thread> threads;
    std::vector<void*> seen(12);
    std::vector<int> ids(12);
    std::atomic<bool> go{false};
    for (size_t i = 0; i < seen.size(); ++i)
      threads.emplace_back([&, i] {
        while (!go) std::this_thread::yield();
        seen[i] = systemv_shm();
        ids[i] = systemv_semid();
      });
    go = true;
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < seen.size(); ++i) {
      if (seen[i] == nullptr || seen[i] != seen[0]) return 12;
      if (ids[i] != set) return 13;
    }
    // One attach for the whole process.
    shmid_ds ds{};
    if (shmctl(shmget(SYSTEMV_SHM_KEY, 0, 0), IPC_STAT, &ds) != 0 || ds.shm_nattch != 1) return 14;
    static_cast<char*>(seen[0])[SYSTEMV_SHM_SIZE - 1] = 1;  // read-write, full size
    // Kept: never looked up again, even when the set goes away.
    semctl(set, 0, IPC_RMID);
    if (systemv_semid() != set) return 15;
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(SysV, CreateOpenAndClose) {
  int id = make_set(3, {1, 0, 7});
  ASSERT_GE(id, 0);
  EXPECT_EQ(value(id, 0), 1);
  EXPECT_EQ(value(id, 1), 0);
  EXPECT_EQ(value(id, 2), 7);
  EXPECT_EQ(semv_open(kKey, 3), id);
  EXPECT_EQ(semv_open(kKey + 1, 3), -1);
  EXPECT_EQ(semv_open(kKey, 4), -1);  // more semaphores than the set has

  EXPECT_EQ(semv_close(id), 0);
  EXPECT_EQ(semv_open(kKey, 3), -1);
  testing::internal::CaptureStderr();
  int rc = semv_close(id);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(rc, 0);
  EXPECT_EQ(err, "Error removing sem " + [&] {
    char hex[16];
    snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(id));
    return std::string(hex);
  }() + "\n");
  sets.clear();
}

// Creating a set that exists must not reset the values other processes
// hold: a lock taken stays taken.
TEST_F(SysV, CreateOnExistingSetKeepsItsValues) {
  int id = make_set(2, {1, 1});
  ASSERT_GE(id, 0);
  ASSERT_EQ(semv_wait_ex(id, 0, SEM_UNDO), 0);  // held by this process
  int again = semv_create(kKey, 2, std::vector<uint16_t>{1, 1}.data());
  EXPECT_EQ(again, id);
  EXPECT_EQ(value(id, 0), 0);
  EXPECT_EQ(semv_wait_ex(id, 0, SEM_UNDO | IPC_NOWAIT), -EAGAIN);
  EXPECT_EQ(semv_post_ex(id, 0, SEM_UNDO), 0);

  // Another process creating it meanwhile finds the same set, values kept.
  ASSERT_EQ(semv_wait_ex(id, 1, SEM_UNDO), 0);
  int rc = testbed::in_child([&] {
    uint16_t zero[] = {5, 5};
    int other = semv_create(kKey, 2, zero);
    uint16_t v0 = 9, v1 = 9;
    semv_values(other, 0, &v0);
    semv_values(other, 1, &v1);
    return other == id && v0 == 1 && v1 == 0 ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(SysV, WaitPostAndUndo) {
  int id = make_set(2, {0, 1});
  ASSERT_GE(id, 0);
  EXPECT_EQ(semv_wait_ex(id, 0, IPC_NOWAIT), -EAGAIN);
  EXPECT_EQ(semv_post(id, 0), 0);
  EXPECT_EQ(semv_post(id, 0), 0);
  EXPECT_EQ(value(id, 0), 2);
  EXPECT_EQ(semv_wait(id, 0), 0);
  EXPECT_EQ(value(id, 0), 1);
  EXPECT_EQ(semv_wait_ex(id, 5, 0), -EFBIG);
  EXPECT_LT(semv_post(id + 1000, 0), 0);

  // A process that dies holding a semaphore with SEM_UNDO gives it back.
  int rc = testbed::in_child([&] {
    if (semv_wait_ex(id, 1, SEM_UNDO) != 0) return 1;
    uint16_t v = 9;
    semv_values(id, 1, &v);
    return v == 0 ? 0 : 2;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(value(id, 1), 1);
  pid_t owner = 0;
  EXPECT_EQ(semv_owner(id, 1, &owner), 0);
  EXPECT_GT(owner, 0);
  EXPECT_NE(owner, getpid());  // the child was the last to operate on it
  EXPECT_EQ(semv_owner(id + 1000, 1, &owner), -EINVAL);
}

TEST_F(SysV, WaitMultiTakesAllOrNone) {
  int id = make_set(4, {1, 1, 1, 1});
  ASSERT_GE(id, 0);
  const int nums[] = {0, 1, 2, 3};
  ASSERT_EQ(semv_wait(id, 2), 0);  // the third is taken
  EXPECT_EQ(semv_wait_multi_ex(id, IPC_NOWAIT | SEM_UNDO, 4, nums), -EAGAIN);
  EXPECT_EQ(value(id, 0), 1);
  EXPECT_EQ(value(id, 1), 1);
  EXPECT_EQ(value(id, 2), 0);
  EXPECT_EQ(value(id, 3), 1);
  ASSERT_EQ(semv_post(id, 2), 0);

  EXPECT_EQ(semv_wait_multi_ex(id, IPC_NOWAIT, 4, nums), 0);
  for (int n : nums) EXPECT_EQ(value(id, n), 0);
  EXPECT_EQ(semv_post_multi_ex(id, 0, 4, nums), 0);
  for (int n : nums) EXPECT_EQ(value(id, n), 1);

  // Posting stops at the first failure.
  const int bad[] = {0, 9, 1};
  EXPECT_EQ(semv_post_multi_ex(id, 0, 3, bad), -EFBIG);
  EXPECT_EQ(value(id, 0), 2);
  EXPECT_EQ(value(id, 1), 1);
  EXPECT_EQ(semv_wait_multi_ex(id, 0, 0, nullptr), 0);
}

void on_usr1(int) {}

// Waiters are counted, and a wait interrupted by a signal goes on waiting.
TEST_F(SysV, InterruptedWaitIsRetriedAndCounted) {
  int id = make_set(1, {0});
  ASSERT_GE(id, 0);
  struct sigaction sa {};
  sa.sa_handler = on_usr1;  // no SA_RESTART: semop fails with EINTR
  sigaction(SIGUSR1, &sa, nullptr);

  std::atomic<int> result{1};
  std::thread waiter([&] { result = semv_wait(id, 0); });
  int n = -1;
  ASSERT_TRUE(eventually([&] { return semv_nwaiters(id, 0, &n) == 0 && n == 1; }));
  pthread_kill(waiter.native_handle(), SIGUSR1);
  usleep(20000);
  EXPECT_TRUE(eventually([&] { return semv_nwaiters(id, 0, &n) == 0 && n == 1; }));
  EXPECT_EQ(result.load(), 1);  // still waiting
  EXPECT_EQ(semv_post(id, 0), 0);
  waiter.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(semv_nwaiters(id, 0, &n), 0);
  EXPECT_EQ(n, 0);

  testing::internal::CaptureStderr();
  uint16_t v = 0;
  EXPECT_EQ(semv_values(id + 1000, 0, &v), -EINVAL);
  EXPECT_EQ(semv_nwaiters(id + 1000, 0, &n), -EINVAL);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error reading sem "), std::string::npos);
}

// Blocked signals over 1..SIGRTMIN-1, for comparing masks.
std::set<int> blocked() {
  sigset_t now;
  sigprocmask(SIG_BLOCK, nullptr, &now);
  std::set<int> out;
  for (int s = 1; s < SIGRTMIN; ++s)
    if (sigismember(&now, s)) out.insert(s);
  return out;
}

TEST(Signals, BlockUnblockAndRestoreByList) {
  std::set<int> before = blocked();
  ASSERT_EQ(before.count(SIGCHLD) + before.count(SIGTERM) + before.count(SIGUSR2), 0u);

  sigset_t saved;
  ASSERT_EQ(signalblock(&saved, SIGCHLD, SIGTERM, 0), 0);
  std::set<int> expect = before;
  expect.insert({SIGCHLD, SIGTERM});
  EXPECT_EQ(blocked(), expect);
  EXPECT_EQ(signalrestore(&saved), 0);
  EXPECT_EQ(blocked(), before);

  // The list ends at the first value below 1; real-time signals are ignored.
  sigset_t prev;
  ASSERT_EQ(signalblock(&prev, SIGRTMIN, SIGUSR2, -1, SIGTERM, 0), 0);
  sigset_t now;
  sigprocmask(SIG_BLOCK, nullptr, &now);
  EXPECT_FALSE(sigismember(&now, SIGRTMIN));
  expect = before;
  expect.insert(SIGUSR2);
  EXPECT_EQ(blocked(), expect);

  sigset_t prev2;
  ASSERT_EQ(signalunblock(&prev2, SIGUSR2, 0), 0);
  EXPECT_TRUE(sigismember(&prev2, SIGUSR2));
  EXPECT_EQ(blocked(), before);
  EXPECT_EQ(signalrestore(&prev), 0);

  EXPECT_EQ(signalblock(nullptr, SIGTERM, 0), -1);
  EXPECT_EQ(signalunblock(nullptr, SIGTERM, 0), -1);
  EXPECT_EQ(signalrestore(nullptr), -1);
  EXPECT_EQ(blocked(), before);
}

TEST(Gate, OpenGateAndOtherCallersPass) {
  Barrier* b = CreateBarrier();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(BarrierWait(b, 1, 1), 0);  // open
  ASSERT_EQ(BarrierSwitch(b, 3, 7), 0);
  EXPECT_EQ(BarrierWait(b, 3, 7), 0);  // its owner
  EXPECT_EQ(BarrierWait(b, 2, 8), 0);  // another state
  EXPECT_EQ(DestroyBarrier(b), 0);
  EXPECT_EQ(DestroyBarrier(nullptr), -1);
}

TEST(Gate, ClosedGateHoldsWaitersUntilOpened) {
  using Clock = std::chrono::steady_clock;
  Barrier* b = CreateBarrier();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(BarrierSwitch(b, 3, 7), 0);
  std::vector<std::atomic<int>> results(3);
  std::vector<long> spent(results.size());
  std::atomic<int> started{0};
  for (auto& r : results) r = -1;
  std::vector<std::thread> waiters;
  for (size_t i = 0; i < results.size(); ++i)
    waiters.emplace_back([&, i] {
      ++started;
      auto t0 = Clock::now();
      results[i] = BarrierWait(b, 3, 100 + static_cast<int>(i));
      spent[i] = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    });
  while (started < 3) std::this_thread::yield();
  usleep(300000);
  for (auto& r : results) EXPECT_EQ(r.load(), -1);  // all held
  ASSERT_EQ(BarrierSwitch(b, 0, 0), 0);
  for (auto& t : waiters) t.join();
  for (size_t i = 0; i < results.size(); ++i) {
    // Milliseconds waited + 1, by the wall clock.
    EXPECT_GE(results[i].load(), 100);
    EXPECT_LE(results[i].load() - 1, spent[i] + 2);
  }
  EXPECT_EQ(DestroyBarrier(b), 0);
}

}  // namespace
