// One request round trip through the channel beside its floor: the same
// system calls written out by hand (FIFO made, device and FIFO opened, frame
// written, reply polled and read, FIFO removed), against the same stand-in.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>

#include "testbed/daemon.hpp"
#include "testbed/root.hpp"
#include "zor_core.h"

namespace {

constexpr int kCode = 3;
constexpr int kRecord = 16;

struct Stand {
  Stand() : daemon(root, options()) {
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

void BM_ChannelRoundTrip(benchmark::State& state) {
  Stand stand;
  uint8_t reply[kRecord];
  for (auto _ : state) {
    if (em_get_ex("/dev/enc_req", kCode, nullptr, 0, reply, kRecord, 30000) != 0) {
      state.SkipWithError("request failed");
      break;
    }
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_ChannelRoundTrip)->UseRealTime();

void BM_ChannelRoundTripFloor(benchmark::State& state) {
  Stand stand;
  const std::string device = stand.root.path("/dev/enc_req");
  const std::string ramdisk = stand.root.path("");
  uint32_t sequence = 0;
  uint8_t reply[20 + kRecord];
  for (auto _ : state) {
    char logical[32], host[4096];
    std::snprintf(logical, sizeof logical, "/ramdisk/.emcp%4.4d-%4.4d", static_cast<int>(getpid()),
                  rand());
    std::snprintf(host, sizeof host, "%s%s", ramdisk.c_str(), logical);
    EmRequestHeader h{};
    h.length = 48;
    h.code = kCode;
    h.sequence = ++sequence;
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
    close(fifo);
    close(dev);
    unlink(host);
    if (!ok) {
      state.SkipWithError("hand-written request failed");
      break;
    }
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_ChannelRoundTripFloor)->UseRealTime();

}  // namespace
