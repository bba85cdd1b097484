// Mechanics of the request channel shared with the event listeners: FIFO
// naming and creation, time-bounded exact reads, framed writes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "zor_core.h"

namespace zor {

inline constexpr size_t kRequestHeaderSize = sizeof(EmRequestHeader);
inline constexpr size_t kReplyHeaderSize = sizeof(EmReplyHeader);
inline constexpr int kDefaultTimeoutMs = 30000;
inline constexpr int kEventCommand = 12;

// A point in time after which a wait gives up; or none at all.
class Deadline {
 public:
  // Negative: never.
  static Deadline after_ms(int ms);
  static Deadline never() { return Deadline(); }
  // Milliseconds left for poll: -1 when unbounded, 0 once passed.
  int remaining_ms() const;

 private:
  Deadline() = default;
  bool bounded_ = false;
  std::chrono::steady_clock::time_point at_{};
};

// A fresh reply or event FIFO path (logical, at most 31 characters):
// "/ramdisk/.emcp<pid>-<number>", the number from the system's randomness so
// that no other user can make the name first; empty when there is none.
std::string make_fifo_path();
// Creates the FIFO node (mode 0600) at the host path of a logical path, in
// a folder that keeps names (core/shared_file.hpp). 0, or -1 with errno set
// (already exists, a folder others could rename it in, no space ...).
int create_fifo(const std::string& logical);
// Names and creates a FIFO of the caller's, taking a new name while the one
// drawn is taken: its logical path, or empty with errno set.
std::string create_own_fifo();
// Opens a FIFO made by create_own_fifo read-write, never through a link and
// only while it is still the caller's: the descriptor, or -1.
int open_own_fifo(const std::string& logical);
// Removes it; 0 or -1 with errno set.
int remove_fifo(const std::string& logical);

// Waits until fd is readable: 1 readable, 0 time is up, -1 poll failed.
// An interrupted wait resumes with the time left.
int wait_readable(int fd, const Deadline& by);

// Reads exactly count bytes, polling before every read so that no read
// blocks past the deadline; data already waiting is read even then. With
// `readable` (fd was just found readable) the first read goes without a
// poll. With `enough` (0: count) the reads stop once that many are in, each
// asking for what is left of count. The bytes read (short when time ran out
// or the reader kept finding nothing), or -1 when the last read failed.
ssize_t em_read_retry(int fd, void* buffer, size_t count, const Deadline& by,
                      bool readable = false, size_t enough = 0);

// Writes the buffer with at most ten write calls, sleeping 10 us after a
// call that wrote nothing or would block. The bytes written (short when the
// calls ran out), or -1 when the last call failed.
ssize_t em_write_retry(int fd, const void* buffer, size_t count);

// Builds and writes one request on an open session; the bytes written or -1.
ssize_t em_send_request(EmChannel* channel, int code, const void* payload, int length);

// Waits for and reads one reply: -1 (no reply in time, short or corrupt
// header, short record), -6 (length does not fit reply_length; the record is
// not read), else reply_length with the record in reply. The header is left
// in channel->reply.
int em_recv_reply(EmChannel* channel, void* reply, int reply_length, int timeout_ms,
                  bool progress);

}  // namespace zor
