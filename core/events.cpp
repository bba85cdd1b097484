// Event listening: a FIFO registered with the enclosure daemon, read one
// event record at a time, each passed through the caller's access filter.
#include <fcntl.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include "core/channel.hpp"
#include "core/platform.hpp"
#include "zor_access.h"
#include "zor_core.h"

static_assert(sizeof(EmEventRecord) == EM_EVENT_RECORD_MAX);

namespace zor {

namespace {

constexpr const char* kEncReq = "/dev/enc_req";
constexpr int kRegisterRequest = 8;
constexpr int kDeregisterRequest = 9;
constexpr size_t kNameSize = 32;
constexpr size_t kRegisterPayloadSize = 68;
// Once a record has begun, the rest must follow within this time: a daemon
// that stops half-way cannot hold the listener, and above PIPE_BUF a record
// may come in pieces, each written as soon as the listener has read the last.
constexpr int kRecordRestMs = 2000;

constexpr int kBladeInfoEvent = 272;
constexpr int kBayChangedEvent = 4116;
constexpr int kNoLocationEvent = 4865;
constexpr size_t kLocationBayByte = 4;

// "Name:\t<name>" of /proc/<pid>/status: the text after the first token, to
// the end of the line; empty when unreadable.
void em_get_process_name(pid_t pid, char (&name)[kNameSize]) {
  std::memset(name, 0, sizeof name);
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  if (!in || !std::getline(in, line)) return;
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return;
  size_t token_end = line.find_first_of(" \t", start);
  if (token_end == std::string::npos) return;
  std::string rest = line.substr(token_end + 1);
  std::memcpy(name, rest.data(), std::min(rest.size(), sizeof name - 1));
}

// Reads and drops up to count bytes of a record the buffer cannot hold, so
// that the next read starts at the next record's header.
void discard(int fd, uint64_t count, const Deadline& by) {
  unsigned char sink[4096];
  while (count > 0 && by.remaining_ms() != 0) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(count, sizeof sink));
    ssize_t n = em_read_retry(fd, sink, want, by);
    if (n <= 0) return;
    count -= static_cast<uint64_t>(n);
    if (static_cast<size_t>(n) < want) return;
  }
}

// One record into the event buffer: 0, or -1 (short header, a record longer
// than the buffer, short payload). The buffer holds zeros behind the record,
// and only zeros after a failure.
int em_read_event(EmEventRegistration* reg) {
  auto* bytes = reinterpret_cast<unsigned char*>(reg->event);
  std::memset(bytes, 0, EM_EVENT_RECORD_MAX);
  int fd = reg->fd;
  if (fd < 0 || wait_readable(fd, Deadline::never()) <= 0) return -1;
  Deadline by = Deadline::after_ms(kRecordRestMs);
  if (em_read_retry(fd, bytes, EM_EVENT_HEADER_SIZE, by, true) != EM_EVENT_HEADER_SIZE) {
    std::memset(bytes, 0, EM_EVENT_HEADER_SIZE);
    return -1;
  }
  uint32_t length = static_cast<uint32_t>(reg->event->length);
  if (length > EM_EVENT_RECORD_MAX) {
    discard(fd, length - EM_EVENT_HEADER_SIZE, by);
    std::memset(bytes, 0, EM_EVENT_HEADER_SIZE);
    return -1;
  }
  if (length <= EM_EVENT_HEADER_SIZE) return 0;
  size_t rest = length - EM_EVENT_HEADER_SIZE;
  if (em_read_retry(fd, bytes + EM_EVENT_HEADER_SIZE, rest, by) != static_cast<ssize_t>(rest)) {
    std::memset(bytes, 0, length);
    return -1;
  }
  return 0;
}

void stamp_receipt(EmEventRecord* event) {
  timeval now{};
  gettimeofday(&now, nullptr);
  event->time_sec = static_cast<uint32_t>(now.tv_sec);
  event->time_usec = static_cast<uint32_t>(now.tv_usec);
}

// Senders that have no bay to name send a negative location; listeners
// expect a location they can print.
void normalise_location(EmEventRecord* event) {
  if (event->location >= 0) return;
  switch (event->code) {
    case kBladeInfoEvent:
    case kBayChangedEvent:
      event->location = event->payload[kLocationBayByte];
      break;
    case kNoLocationEvent:
      event->location = 0;
      break;
    default:
      log(LOG_INFO, "ERROR: Event %x with location %d sent", static_cast<unsigned>(event->code),
          event->location);
      event->location = 0;
  }
}

void send_deregistration(const char* fifo) {
  size_t length = strnlen(fifo, sizeof EmEventRegistration::fifo - 1);
  char payload[sizeof EmEventRegistration::fifo] = {};
  std::memcpy(payload, fifo, length);
  em_set(kEncReq, kDeregisterRequest, payload, static_cast<int>(length + 1));
}

std::string path_of(const EmEventRegistration* reg) {
  return std::string(reg->fifo, strnlen(reg->fifo, sizeof reg->fifo));
}

}  // namespace

}  // namespace zor

using namespace zor;

extern "C" {

int em_register(EmEventRegistration* reg) {
  if (reg == nullptr) return -1;
  std::memset(reg, 0, sizeof *reg);
  reg->fd = -1;
  reg->event = static_cast<EmEventRecord*>(std::calloc(1, sizeof(EmEventRecord)));
  if (reg->event == nullptr) return -1;
  std::string path = create_own_fifo();
  if (path.empty()) {
    std::fprintf(stderr, "error creating pipe: %s\n", std::strerror(errno));
    // The name may be another session's FIFO: leave it alone.
    std::free(std::exchange(reg->event, nullptr));
    return -1;
  }
  std::memcpy(reg->fifo, path.data(), std::min(path.size(), sizeof reg->fifo - 1));
  // Read-write: the listener holds a writer itself, so a wait between
  // events blocks instead of seeing end of file.
  reg->fd = open_own_fifo(path);
  if (reg->fd < 0) {
    em_deregister(reg);
    return -1;
  }
  unsigned char payload[kRegisterPayloadSize] = {};
  char name[kNameSize];
  em_get_process_name(getpid(), name);
  uint32_t pid = static_cast<uint32_t>(getpid());
  std::memcpy(payload, reg->fifo, sizeof reg->fifo);
  std::memcpy(payload + kNameSize, name, kNameSize);
  std::memcpy(payload + 2 * kNameSize, &pid, sizeof pid);
  if (em_set(kEncReq, kRegisterRequest, payload, sizeof payload) != 0) {
    em_deregister(reg);
    return -1;
  }
  return 0;
}

int em_wait_for_event(EmEventRegistration* reg) {
  if (reg == nullptr || reg->event == nullptr) return -1;
  int r;
  // A refused record is overwritten by the next read, so it never reaches
  // the caller, not even as leftover bytes.
  while ((r = em_read_event(reg)) == 0 && check_event_access(reg->event) == 0) {
  }
  stamp_receipt(reg->event);
  if (r != 0) return -1;
  normalise_location(reg->event);
  return 0;
}

int em_deregister(EmEventRegistration* reg) {
  if (reg == nullptr) return -1;
  send_deregistration(reg->fifo);
  if (reg->fd != -1) close(reg->fd);
  reg->fd = -1;
  std::string path = path_of(reg);
  if (!path.empty()) remove_fifo(path);
  std::free(std::exchange(reg->event, nullptr));
  return 0;
}

int em_weak_deregister(EmEventRegistration* reg) {
  if (reg == nullptr || reg->fifo[0] == '\0') return -1;
  send_deregistration(reg->fifo);
  remove_fifo(path_of(reg));
  std::memset(reg->fifo, 0, sizeof reg->fifo);
  return 0;
}

}  // extern "C"
