// The request channel: framed requests to the enclosure daemon's device
// nodes, replies through a private FIFO per request, events as command 12.
#include "core/channel.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/clock.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"

static_assert(sizeof(EmRequestHeader) == 48);
static_assert(offsetof(EmRequestHeader, code) == 4);
static_assert(offsetof(EmRequestHeader, sequence) == 8);
static_assert(offsetof(EmRequestHeader, checksum) == 12);
static_assert(offsetof(EmRequestHeader, fifo) == 16);
static_assert(sizeof(EmReplyHeader) == 20);
static_assert(offsetof(EmReplyHeader, status) == 8);
static_assert(offsetof(EmReplyHeader, word3) == 12);
static_assert(sizeof(EmEventRecord) == 48 + 18432);
static_assert(offsetof(EmEventRecord, code) == 4);
static_assert(offsetof(EmEventRecord, location) == 8);
static_assert(offsetof(EmEventRecord, reserved1) == 12);
static_assert(offsetof(EmEventRecord, time_sec) == 32);
static_assert(offsetof(EmEventRecord, time_usec) == 36);
static_assert(offsetof(EmEventRecord, reserved2) == 40);
static_assert(offsetof(EmEventRecord, payload) == EM_EVENT_HEADER_SIZE);

namespace zor {

namespace {

constexpr int kGenerateEventFailed = 0xCCC22;
constexpr int kProgressSliceMs = 1000;
constexpr int kProgressMarks = 5;
// A name taken this often in a row is no coincidence: give up.
constexpr int kFifoNameTries = 8;

// Per process; nothing depends on uniqueness, but threads get distinct ones.
std::atomic<uint32_t> sequence_counter{0};

// An own FIFO removed unless the session takes it over.
class FifoGuard {
 public:
  FifoGuard() = default;
  ~FifoGuard() {
    if (!path_.empty()) remove_fifo(path_);
  }
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;
  void own(std::string logical) { path_ = std::move(logical); }
  void release() { path_.clear(); }

 private:
  std::string path_;
};

// One session for the length of one composite call.
class Session {
 public:
  Session() {
    std::memset(&channel_, 0, sizeof channel_);
    channel_.device_fd = -1;
    channel_.reply_fd = -1;
  }
  ~Session() {
    if (open_) em_close(&channel_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  bool open(const char* device) {
    open_ = em_open_ex(device, &channel_, nullptr) == 0;
    return open_;
  }
  EmChannel* get() { return &channel_; }

 private:
  EmChannel channel_;
  bool open_ = false;
};

void erase_marks(int& shown) {
  for (; shown > 0; --shown) {
    std::fputs("\b \b", stdout);
    std::fflush(stdout);
  }
}

// Waits in one-second slices, drawing up to five marks and starting over;
// 1 when readable, -1 when the time-out is used up (marks stay shown).
int wait_with_progress(int fd, int timeout_ms) {
  int elapsed = 0;
  int shown = 0;
  const bool instant = clock_is_instant();
  for (;;) {
    int r = wait_readable(fd, Deadline::after_ms(instant ? 0 : kProgressSliceMs));
    if (r == 0 && instant) pause_for(std::chrono::milliseconds(kProgressSliceMs));
    if (r < 0) return -1;
    if (r > 0) {
      erase_marks(shown);
      return 1;
    }
    elapsed += kProgressSliceMs;
    if (elapsed >= timeout_ms) return -1;
    if (shown < kProgressMarks) {
      std::fputc('*', stdout);
      std::fflush(stdout);
      ++shown;
    } else {
      erase_marks(shown);
    }
  }
}

bool valid_lengths(const void* reply, int reply_length, int length) {
  return length >= 0 && reply_length >= 0 && (reply_length == 0 || reply != nullptr);
}

// The common road of em_get_ex and its progress variant: -1, -6 for a
// length mismatch, or the reply's status with the record copied.
int request(const char* device, int code, const void* payload, int length, void* reply,
            int reply_length, int timeout_ms, bool progress, int32_t* status) {
  if (!valid_lengths(reply, reply_length, length)) return -1;
  Session session;
  if (!session.open(device)) return -1;
  if (em_send_request(session.get(), code, payload, length) !=
      static_cast<ssize_t>(kRequestHeaderSize) + length)
    return -1;
  int r = em_recv_reply(session.get(), reply, reply_length, timeout_ms, progress);
  *status = session.get()->reply.status;
  return r;
}

}  // namespace

Deadline Deadline::after_ms(int ms) {
  Deadline d;
  if (ms >= 0) {
    d.bounded_ = true;
    d.at_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  }
  return d;
}

int Deadline::remaining_ms() const {
  if (!bounded_) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(at_ - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::string make_fifo_path() {
  uint32_t number = 0;
  if (!unguessable_number(number)) return {};
  char path[sizeof(EmRequestHeader::fifo)];
  // Cut to 31 characters as the header's field holds them.
  std::snprintf(path, sizeof path, "%s%4.4d-%4.4d", shared_path(Shared::reply_fifos),
                static_cast<int>(getpid()), static_cast<int>(number));
  return path;
}

int create_fifo(const std::string& logical) { return make_shared_fifo(host_path(logical), 0600); }

std::string create_own_fifo() {
  for (int attempt = 0; attempt < kFifoNameTries; ++attempt) {
    std::string path = make_fifo_path();
    if (path.empty()) return {};
    if (create_fifo(path) == 0) return path;
    if (errno != EEXIST) return {};
  }
  return {};
}

int open_own_fifo(const std::string& logical) {
  return open_shared_fifo(host_path(logical), O_RDWR);
}

int remove_fifo(const std::string& logical) { return unlink(host_path(logical).c_str()); }

int wait_readable(int fd, const Deadline& by) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, by.remaining_ms());
    if (r >= 0) return r > 0 ? 1 : 0;
    if (errno != EINTR) return -1;
  }
}

ssize_t em_read_retry(int fd, void* buffer, size_t count, const Deadline& by, bool readable,
                      size_t enough) {
  auto* out = static_cast<unsigned char*>(buffer);
  if (enough == 0 || enough > count) enough = count;
  size_t done = 0;
  int idle = 0;
  while (done < enough) {
    // A poll only before a read that could block: not right after a wait
    // that found data, which the read then takes without waiting.
    if (!readable) {
      int ready = wait_readable(fd, by);
      if (ready < 0) return -1;
      if (ready == 0) break;
    }
    readable = false;
    ssize_t n = read(fd, out + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return -1;
    // Readable but nothing came (a writer gone, a spurious wake): a few
    // short retries, then give up with what was read.
    if (++idle >= 10) break;
    usleep(10);
  }
  return static_cast<ssize_t>(done);
}

ssize_t em_write_retry(int fd, const void* buffer, size_t count) {
  auto* in = static_cast<const unsigned char*>(buffer);
  size_t done = 0;
  bool last_failed = false;
  for (int call = 0; call < 10 && done < count; ++call) {
    ssize_t n = write(fd, in + done, count - done);
    last_failed = n < 0;
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    usleep(10);
  }
  return last_failed ? -1 : static_cast<ssize_t>(done);
}

ssize_t em_send_request(EmChannel* channel, int code, const void* payload, int length) {
  if (channel == nullptr || length < 0) return -1;
  size_t total = kRequestHeaderSize + static_cast<size_t>(length);
  std::unique_ptr<unsigned char[]> frame(new (std::nothrow) unsigned char[total]());
  if (!frame) return -1;
  EmRequestHeader header = channel->header;
  header.length = static_cast<int32_t>(total);
  header.code = code;
  header.sequence = sequence_counter.fetch_add(1, std::memory_order_relaxed) + 1;
  header.checksum = 0;
  header.checksum = static_cast<uint32_t>(zerosum(&header, sizeof header));
  std::memcpy(frame.get(), &header, sizeof header);
  if (payload != nullptr && length > 0)
    std::memcpy(frame.get() + kRequestHeaderSize, payload, static_cast<size_t>(length));
  return em_write_retry(channel->device_fd, frame.get(), total);
}

int em_recv_reply(EmChannel* channel, void* reply, int reply_length, int timeout_ms,
                  bool progress) {
  if (channel == nullptr || reply_length < 0 || (reply_length > 0 && reply == nullptr)) return -1;
  // One deadline for the wait and both reads: a daemon that stops half-way
  // through a reply cannot hold the caller past its time-out.
  Deadline by = Deadline::after_ms(timeout_ms);
  int fd = channel->reply_fd;
  int ready = progress ? wait_with_progress(fd, timeout_ms) : wait_readable(fd, by);
  if (ready <= 0) return -1;
  // Header and record staged together, so that a short record leaves the
  // caller's buffer as it was. The first read, on data just found waiting,
  // asks for both: a reply written whole comes in one read. The record is
  // waited for only once the header has been checked.
  const size_t want = static_cast<size_t>(reply_length);
  const size_t total = kReplyHeaderSize + want;
  std::unique_ptr<unsigned char[]> staged(new (std::nothrow) unsigned char[total]);
  if (!staged) return -1;
  ssize_t got = em_read_retry(fd, staged.get(), total, by, true, kReplyHeaderSize);
  if (got < static_cast<ssize_t>(kReplyHeaderSize)) return -1;
  std::memcpy(&channel->reply, staged.get(), kReplyHeaderSize);
  if (static_cast<int64_t>(channel->reply.length) - static_cast<int64_t>(kReplyHeaderSize) !=
      reply_length)
    return -6;
  if (checksum(&channel->reply, kReplyHeaderSize) != 0) return -1;
  if (reply_length == 0) return 0;
  const size_t have = static_cast<size_t>(got);
  if (have < total &&
      em_read_retry(fd, staged.get() + have, total - have, by) != static_cast<ssize_t>(total - have))
    return -1;
  std::memcpy(reply, staged.get() + kReplyHeaderSize, want);
  return reply_length;
}

}  // namespace zor

using namespace zor;

extern "C" {

int em_open_ex(const char* device, EmChannel* channel, const char* fifo) {
  if (device == nullptr || channel == nullptr) return -1;
  std::memset(channel, 0, sizeof *channel);
  channel->device_fd = -1;
  channel->reply_fd = -1;
  Fd dev(open(host_path(device).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (dev.get() < 0) return -1;
  EmRequestHeader& header = channel->header;
  header.length = static_cast<int32_t>(kRequestHeaderSize);
  std::string path;
  FifoGuard guard;
  if (fifo != nullptr) {
    path.assign(fifo, strnlen(fifo, sizeof header.fifo - 1));
  } else {
    path = create_own_fifo();
    if (path.empty()) return -1;
    guard.own(path);
  }
  // Read-write: the session always holds a writer, so a read waits for the
  // daemon instead of seeing end of file.
  int reply_fd = fifo != nullptr ? open(host_path(path).c_str(), O_RDWR | O_CLOEXEC)
                                 : open_own_fifo(path);
  if (reply_fd < 0) return -1;
  guard.release();
  std::memcpy(header.fifo, path.data(), path.size());
  channel->own_fifo = fifo == nullptr ? 1 : 0;
  channel->reply_fd = reply_fd;
  channel->device_fd = dev.release();
  return 0;
}

int em_open(const char* device, EmChannel* channel) {
  return em_open_ex(device, channel, nullptr);
}

int em_close(EmChannel* channel) {
  if (channel == nullptr) return -1;
  if (channel->device_fd >= 0) close(channel->device_fd);
  if (channel->reply_fd >= 0) close(channel->reply_fd);
  channel->device_fd = -1;
  channel->reply_fd = -1;
  if (channel->own_fifo) {
    channel->own_fifo = 0;
    char path[sizeof channel->header.fifo + 1] = {};
    std::memcpy(path, channel->header.fifo, sizeof channel->header.fifo);
    if (remove_fifo(path) != 0) std::perror("unlink");
  }
  return 0;
}

int em_close_ex(EmChannel* channel) { return em_close(channel); }

int em_set(const char* device, int code, const void* payload, int length) {
  if (length < 0) return -1;
  Session session;
  if (!session.open(device)) return -1;
  // Only a whole frame counts as sent: a cut one is noise to the daemon.
  ssize_t sent = em_send_request(session.get(), code, payload, length);
  return sent == static_cast<ssize_t>(kRequestHeaderSize) + length ? 0 : -1;
}

int device_command(const char* device, int code, const void* payload, int length) {
  return em_set(device, code, payload, length);
}

int em_get_ex(const char* device, int code, const void* payload, int length, void* reply,
              int reply_length, int timeout_ms) {
  int32_t status = 0;
  int r = request(device, code, payload, length, reply, reply_length, timeout_ms, false, &status);
  if (r == -1) return -1;
  // A reply that does not fit the record is no success, even if it says so.
  if (r == -6) return status == 0 ? -6 : status;
  return status;
}

int em_get(const char* device, int code, void* reply, int reply_length) {
  return em_get_ex(device, code, nullptr, 0, reply, reply_length, kDefaultTimeoutMs);
}

int device_request(const char* device, uint8_t arg, int code, void* reply, int reply_length) {
  return em_get_ex(device, code, &arg, 1, reply, reply_length, kDefaultTimeoutMs);
}

int device_request_ex(const char* device, uint32_t arg, int code, void* reply,
                      int reply_length) {
  // Least significant byte first on every host.
  const unsigned char payload[4] = {
      static_cast<unsigned char>(arg), static_cast<unsigned char>(arg >> 8),
      static_cast<unsigned char>(arg >> 16), static_cast<unsigned char>(arg >> 24)};
  return em_get_ex(device, code, payload, sizeof payload, reply, reply_length, kDefaultTimeoutMs);
}

int em_get_ex_with_progress(const char* device, int code, const void* payload, int length,
                            void* reply, int reply_length, int timeout_ms) {
  int32_t status = 0;
  int r = request(device, code, payload, length, reply, reply_length, timeout_ms, true, &status);
  if (r == -1) return -1;
  // The record was not read: report as em_get_ex does, never as success.
  if (r == -6) return status == 0 ? -6 : status;
  return 0;
}

int generate_event(int code, int location, const void* payload, int length) {
  if (length < 0 || length > EM_EVENT_PAYLOAD_MAX) return kGenerateEventFailed;
  size_t total = EM_EVENT_HEADER_SIZE + static_cast<size_t>(length);
  std::unique_ptr<unsigned char[]> record(new (std::nothrow) unsigned char[total]());
  if (!record) return kGenerateEventFailed;
  const int32_t words[3] = {static_cast<int32_t>(total), code, location};
  std::memcpy(record.get(), words, sizeof words);
  if (payload != nullptr && length > 0)
    std::memcpy(record.get() + EM_EVENT_HEADER_SIZE, payload, static_cast<size_t>(length));
  return enc_command(kEventCommand, record.get(), static_cast<int>(total)) == 0
             ? 0
             : kGenerateEventFailed;
}

int checksum(const void* data, int length) {
  if (data == nullptr || length <= 0) return 0;
  auto* p = static_cast<const unsigned char*>(data);
  unsigned sum = 0;
  for (int i = 0; i < length; ++i) sum += p[i];
  return static_cast<int>(sum & 0xFF);
}

int zerosum(const void* data, int length) { return (256 - checksum(data, length)) % 256; }

int enc_request(int code, void* reply, int reply_length) {
  return em_get("/dev/enc_req", code, reply, reply_length);
}

int enc_command(int code, const void* payload, int length) {
  return em_set("/dev/enc_cmd", code, payload, length);
}

}  // extern "C"
