// System V shared memory and semaphores, signal blocking by list, and the
// thread gate.
#include <pthread.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <new>

#include "core/platform.hpp"
#include "include/zor_core.h"

namespace zor {
namespace {

void* const kShmFailed = reinterpret_cast<void*>(-1);

int shm_key(const char* path, key_t* key) {
  *key = ftok(host_path(path).c_str(), 0);
  return *key == -1 ? -1 : 0;
}

int shm_lookup(const char* path, size_t size, int* shmid, int create) {
  if (!path || !shmid || size == 0) return -1;
  key_t key;
  if (shm_key(path, &key) != 0) return -1;
  int id = shmget(key, size, create ? IPC_CREAT | 0666 : 0);
  if (id < 0) return -1;
  *shmid = id;
  return 0;
}

void* shm_attach_key(key_t key, size_t size, int create) {
  int id = shmget(key, size, create ? IPC_CREAT | 0666 : 0);
  if (id < 0) return nullptr;
  void* at = shmat(id, nullptr, 0);
  return at == kShmFailed ? nullptr : at;
}

// One semop of delta on one semaphore; an interrupted wait is tried again.
int sem_step(int semid, int num, int delta, int flags) {
  sembuf op{};
  op.sem_num = static_cast<unsigned short>(num);
  op.sem_op = static_cast<short>(delta);
  op.sem_flg = static_cast<short>(flags);
  for (;;) {
    if (semop(semid, &op, 1) == 0) return 0;
    if (errno != EINTR) return -errno;
    usleep(10);
  }
}

// The signals of a list ending at the first value below 1; real-time
// signals are left out.
void signal_list(sigset_t* set, va_list args) {
  sigemptyset(set);
  for (int sig = va_arg(args, int); sig >= 1; sig = va_arg(args, int))
    if (sig < SIGRTMIN) sigaddset(set, sig);
}

// Blocks or unblocks the listed signals, the old mask into old.
int change_mask(int how, sigset_t* old, va_list args) {
  sigset_t set;
  signal_list(&set, args);
  return sigprocmask(how, &set, old);
}

long wall_ms() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return (tv.tv_sec % 1000000) * 1000L + tv.tv_usec / 1000;
}

}  // namespace
}  // namespace zor

using namespace zor;

// ---- shared memory ----

extern "C" int create_shared_mem(const char* path, size_t size, int* shmid) {
  return shm_lookup(path, size, shmid, 1);
}

extern "C" int get_shared_mem_id(const char* path, size_t size, int* shmid) {
  return shm_lookup(path, size, shmid, 0);
}

extern "C" int get_shared_mem(int shmid, int writable, void** address) {
  if (!address) return -1;
  void* at = shmat(shmid, nullptr, writable ? 0 : SHM_RDONLY);
  *address = at == kShmFailed ? nullptr : at;
  return *address ? 0 : -1;
}

extern "C" int release_shared_mem(const void* address) {
  if (!address) return -1;
  return shmdt(address) == 0 ? 0 : -1;
}

extern "C" int del_shmid(int shmid) { return shmctl(shmid, IPC_RMID, nullptr) == 0 ? 0 : -1; }

extern "C" void* shmv_create(key_t key, size_t size) { return shm_attach_key(key, size, 1); }

extern "C" void* shmv_open(key_t key, size_t size) { return shm_attach_key(key, size, 0); }

extern "C" int shmv_close(const void* address) { return address ? shmdt(address) : -1; }

extern "C" int shmv_remove(key_t key) {
  int id = shmget(key, 0, 0);
  if (id < 0 || shmctl(id, IPC_RMID, nullptr) != 0) return -errno;
  return 0;
}

extern "C" void* systemv_shm(void) {
  // Threads may ask at once: one attaches, the others take its address, so
  // the process holds one mapping however many ask.
  static std::atomic<void*> kept{nullptr};
  static std::mutex fill;
  if (void* at = kept.load(std::memory_order_acquire)) return at;
  std::lock_guard<std::mutex> lock(fill);
  if (void* at = kept.load(std::memory_order_relaxed)) return at;
  void* at = shmv_open(SYSTEMV_SHM_KEY, SYSTEMV_SHM_SIZE);
  if (at) kept.store(at, std::memory_order_release);
  return at;
}

// ---- semaphores ----

extern "C" int semv_create(key_t key, int count, const uint16_t* values) {
  // Only the process that creates the set initialises it: resetting a set
  // that exists would hand out locks that other processes hold.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int id = semget(key, count, IPC_CREAT | IPC_EXCL | 0666);
    if (id >= 0) {
      if (values) {
        auto* init = new (std::nothrow) unsigned short[count > 0 ? count : 1];
        if (!init) {
          semctl(id, 0, IPC_RMID);
          return -ENOMEM;
        }
        for (int i = 0; i < count; ++i) init[i] = values[i];
        int rc = semctl(id, 0, SETALL, init);
        int err = errno;
        delete[] init;
        if (rc != 0) {
          fprintf(stderr, "Error creating sem %x\n", static_cast<unsigned>(key));
          semctl(id, 0, IPC_RMID);
          return -err;
        }
      }
      return id;
    }
    if (errno != EEXIST) return -errno;
    id = semget(key, count, 0);
    if (id >= 0) return id;
    // Removed between the two calls: create it afresh once more.
    if (errno != ENOENT) return -errno;
  }
  return -ENOENT;
}

extern "C" int semv_open(key_t key, int count) {
  int id = semget(key, count, 0);
  return id < 0 ? -1 : id;
}

extern "C" int semv_close(int semid) {
  if (semctl(semid, 0, IPC_RMID) == 0) return 0;
  int err = errno;
  fprintf(stderr, "Error removing sem %x\n", static_cast<unsigned>(semid));
  return -err;
}

extern "C" int semv_wait_ex(int semid, int num, int flags) { return sem_step(semid, num, -1, flags); }
extern "C" int semv_post_ex(int semid, int num, int flags) { return sem_step(semid, num, 1, flags); }
extern "C" int semv_wait(int semid, int num) { return semv_wait_ex(semid, num, 0); }
extern "C" int semv_post(int semid, int num) { return semv_post_ex(semid, num, 0); }

extern "C" int semv_wait_multi_ex(int semid, int flags, int count, const int* nums) {
  if (count > 0 && !nums) return -EINVAL;
  for (int i = 0; i < count; ++i) {
    int rc = semv_wait_ex(semid, nums[i], flags);
    if (rc != 0) {
      // All or none: give back what was taken, newest first.
      while (i-- > 0) semv_post_ex(semid, nums[i], flags);
      return rc;
    }
  }
  return 0;
}

extern "C" int semv_post_multi_ex(int semid, int flags, int count, const int* nums) {
  if (count > 0 && !nums) return -EINVAL;
  for (int i = 0; i < count; ++i)
    if (int rc = semv_post_ex(semid, nums[i], flags); rc != 0) return rc;
  return 0;
}

namespace {

// GETNCNT, GETVAL or GETPID of one semaphore, or -errno.
int sem_read(int semid, int num, int cmd, int* out, bool report) {
  if (!out) return -EINVAL;
  int v = semctl(semid, num, cmd);
  if (v < 0) {
    int err = errno;
    if (report) fprintf(stderr, "Error reading sem %x\n", static_cast<unsigned>(semid));
    return -err;
  }
  *out = v;
  return 0;
}

}  // namespace

extern "C" int semv_nwaiters(int semid, int num, int* count) {
  return sem_read(semid, num, GETNCNT, count, true);
}

extern "C" int semv_values(int semid, int num, uint16_t* value) {
  if (!value) return -EINVAL;
  int v = 0;
  int rc = sem_read(semid, num, GETVAL, &v, true);
  if (rc == 0) *value = static_cast<uint16_t>(v);
  return rc;
}

extern "C" int semv_owner(int semid, int num, pid_t* pid) {
  if (!pid) return -EINVAL;
  int v = 0;
  int rc = sem_read(semid, num, GETPID, &v, false);
  if (rc == 0) *pid = static_cast<pid_t>(v);
  return rc;
}

extern "C" int systemv_semid(void) {
  // Lookups may race; each stores the same id, and a missing set is looked
  // for again on the next call.
  static std::atomic<int> kept{-1};
  int id = kept.load(std::memory_order_acquire);
  if (id >= 0) return id;
  id = semv_open(SYSTEMV_SEM_KEY, SYSTEMV_SEM_COUNT);
  if (id >= 0) kept.store(id, std::memory_order_release);
  return id;
}

// ---- signals ----

extern "C" int signalblock(sigset_t* old, ...) {
  if (!old) return -1;
  va_list args;
  va_start(args, old);
  int rc = change_mask(SIG_BLOCK, old, args);
  va_end(args);
  return rc;
}

extern "C" int signalunblock(sigset_t* old, ...) {
  if (!old) return -1;
  va_list args;
  va_start(args, old);
  int rc = change_mask(SIG_UNBLOCK, old, args);
  va_end(args);
  return rc;
}

extern "C" int signalrestore(const sigset_t* mask) {
  if (!mask) return -1;
  return sigprocmask(SIG_SETMASK, mask, nullptr);
}

// ---- the thread gate ----

struct Barrier {
  int32_t state;  // 0 open, positive closed
  int32_t owner;
  int32_t waiting;
  pthread_mutex_t mutex;
  pthread_cond_t cond;
};

extern "C" Barrier* CreateBarrier(void) {
  auto* b = new (std::nothrow) Barrier{};
  if (!b) return nullptr;
  if (pthread_mutex_init(&b->mutex, nullptr) != 0) {
    delete b;
    return nullptr;
  }
  if (pthread_cond_init(&b->cond, nullptr) != 0) {
    pthread_mutex_destroy(&b->mutex);
    delete b;
    return nullptr;
  }
  return b;
}

extern "C" int DestroyBarrier(Barrier* b) {
  if (!b) return -1;
  pthread_cond_destroy(&b->cond);
  pthread_mutex_destroy(&b->mutex);
  delete b;
  return 0;
}

extern "C" int BarrierSwitch(Barrier* b, int state, int owner) {
  if (!b) return -1;
  pthread_mutex_lock(&b->mutex);
  b->state = state;
  b->owner = owner;
  if (state == 0) pthread_cond_broadcast(&b->cond);
  pthread_mutex_unlock(&b->mutex);
  return 0;
}

extern "C" int BarrierWait(Barrier* b, int state, int owner) {
  if (!b) return -1;
  auto held = [&] { return b->state > 0 && b->state == state && b->owner != owner; };
  pthread_mutex_lock(&b->mutex);
  if (!held()) {
    pthread_mutex_unlock(&b->mutex);
    return 0;
  }
  ++b->waiting;
  long start = wall_ms();
  while (held()) pthread_cond_wait(&b->cond, &b->mutex);
  --b->waiting;
  pthread_mutex_unlock(&b->mutex);
  long waited = wall_ms() - start;
  // The clock folds every million seconds and may be set back.
  if (waited < 0) waited += 1000000L * 1000;
  if (waited < 0) waited = 0;
  return static_cast<int>(waited + 1);
}
