// Request round trips through the channel beside their floor: the same
// system calls written out by hand (FIFO made, device and FIFO opened, frame
// written, reply polled once and read, FIFO removed), against the same
// stand-in with its root in memory, from 1, 2, 4 and 8 threads at once.
// Polls per request are counted on both sides.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>

#include "bench/counted_calls.hpp"
#include "testbed/daemon.hpp"
#include "testbed/root.hpp"
#include "zor_core.h"

namespace {

constexpr int kCode = 3;
constexpr int kRecord = 16;

// The module's /ramdisk is in memory: so is the stand's root where the
// machine has such a folder, or every request would time the disk's
// directory updates rather than the channel.
std::string ram_folder() {
  struct statfs fs;
  if (statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return "/tmp";
}

struct Stand {
  Stand() : root(ram_folder()), daemon(root, options()) {
    daemon.on("/dev/enc_req", kCode, testbed::Reply::zeros(0, kRecord));
  }
  static testbed::DaemonOptions options() {
    testbed::DaemonOptions o;
    o.bays = 0;
    o.record_frames = false;
    return o;
  }
  testbed::Root root;
  testbed::Daemon daemon;
};

// One stand for every thread of a benchmark, made by its first thread.
std::mutex stand_mutex;
std::unique_ptr<Stand> shared_stand;
int stand_users = 0;

Stand& join_stand() {
  std::lock_guard lock(stand_mutex);
  if (stand_users++ == 0) shared_stand = std::make_unique<Stand>();
  return *shared_stand;
}

void leave_stand() {
  std::lock_guard lock(stand_mutex);
  if (--stand_users == 0) shared_stand.reset();
}

std::atomic<uint32_t> fifo_number{0};

bool hand_written_request(const std::string& device, const std::string& ramdisk, uint8_t* reply) {
  static std::atomic<uint32_t> sequence{0};
  char logical[32], host[4096];
  std::snprintf(logical, sizeof logical, "/ramdisk/.emcp%4.4d-%4.4u", static_cast<int>(getpid()),
                fifo_number.fetch_add(1) % 10000);
  std::snprintf(host, sizeof host, "%s%s", ramdisk.c_str(), logical);
  EmRequestHeader h{};
  h.length = 48;
  h.code = kCode;
  h.sequence = sequence.fetch_add(1) + 1;
  std::memcpy(h.fifo, logical, std::strlen(logical));
  const auto* b = reinterpret_cast<const uint8_t*>(&h);
  h.checksum = (256 - (std::accumulate(b, b + 48, 0u) & 0xFF)) & 0xFF;

  bool ok = mknod(host, S_IFIFO | 0600, 0) == 0;
  int dev = open(device.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  int fifo = open(host, O_RDWR | O_CLOEXEC);
  ok = ok && dev >= 0 && fifo >= 0 && write(dev, &h, sizeof h) == sizeof h;
  pollfd p{fifo, POLLIN, 0};
  ok = ok && poll(&p, 1, 30000) == 1;
  ok = ok && read(fifo, reply, 20) == 20;
  ok = ok && read(fifo, reply + 20, kRecord) == kRecord;
  if (fifo >= 0) close(fifo);
  if (dev >= 0) close(dev);
  unlink(host);
  return ok;
}

void count_polls(benchmark::State& state) {
  state.counters["polls per request"] =
      benchmark::Counter(static_cast<double>(bench::polls), benchmark::Counter::kAvgIterations);
  bench::count_polls = false;
}

void BM_Request(benchmark::State& state) {
  join_stand();
  uint8_t reply[kRecord];
  bench::polls = 0;
  bench::count_polls = true;
  for (auto _ : state) {
    if (em_get_ex("/dev/enc_req", kCode, nullptr, 0, reply, kRecord, 30000) != 0) {
      state.SkipWithError("request failed");
      break;
    }
    benchmark::DoNotOptimize(reply);
  }
  count_polls(state);
  state.SetItemsProcessed(state.iterations());
  leave_stand();
}

void BM_RequestFloor(benchmark::State& state) {
  Stand& stand = join_stand();
  const std::string device = stand.root.path("/dev/enc_req");
  const std::string ramdisk = stand.root.path("");
  uint8_t reply[20 + kRecord];
  bench::polls = 0;
  bench::count_polls = true;
  for (auto _ : state) {
    if (!hand_written_request(device, ramdisk, reply)) {
      state.SkipWithError("hand-written request failed");
      break;
    }
    benchmark::DoNotOptimize(reply);
  }
  count_polls(state);
  state.SetItemsProcessed(state.iterations());
  leave_stand();
}

}  // namespace

BENCHMARK(BM_Request)->Name("request round trip")->UseRealTime()->ThreadRange(1, 8);
BENCHMARK(BM_RequestFloor)->Name("request round trip | floor")->UseRealTime()->ThreadRange(1, 8);
