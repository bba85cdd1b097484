// The event reader, fed from a pipe: records come out as the framing says
// (a 48-byte header whose length covers it; a record longer than the buffer
// is skipped, a cut one lost), with zeros behind each record in the buffer.
// A record that was read, written again, reads again to the same bytes.
#include <sys/ioctl.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "zor_core.h"

namespace {

using Record = std::vector<unsigned char>;

// The records a stream holds, by its framing alone.
std::vector<Record> framed_records(const unsigned char* p, size_t size) {
  std::vector<Record> out;
  size_t at = 0;
  while (size - at >= EM_EVENT_HEADER_SIZE) {
    uint32_t length;
    std::memcpy(&length, p + at, sizeof length);
    if (length > EM_EVENT_RECORD_MAX) {
      at += std::min<size_t>(size - at, length);
      continue;
    }
    size_t whole = length < EM_EVENT_HEADER_SIZE ? EM_EVENT_HEADER_SIZE : length;
    if (size - at < whole) break;
    out.emplace_back(p + at, p + at + whole);
    at += whole;
  }
  return out;
}

// What the reader hands out from a stream, each record as long as its
// framing says.
std::vector<Record> read_records(const void* stream, size_t size) {
  std::vector<Record> out;
  EmEventRegistration reg{};
  reg.fd = fuzz::pipe_with(stream, size);
  FUZZ_CHECK(reg.fd >= 0);
  auto buffer = std::make_unique<unsigned char[]>(EM_EVENT_RECORD_MAX);
  reg.event = reinterpret_cast<EmEventRecord*>(buffer.get());
  for (int tries = 0; tries <= static_cast<int>(size); ++tries) {
    if (em_wait_for_event(&reg) != 0) {
      int left = 0;
      FUZZ_CHECK(ioctl(reg.fd, FIONREAD, &left) == 0);
      if (left == 0) break;
      continue;
    }
    uint32_t length = static_cast<uint32_t>(reg.event->length);
    FUZZ_CHECK(length <= EM_EVENT_RECORD_MAX);
    size_t whole = length < EM_EVENT_HEADER_SIZE ? EM_EVENT_HEADER_SIZE : length;
    for (size_t i = whole; i < EM_EVENT_RECORD_MAX; ++i) FUZZ_CHECK(buffer[i] == 0);
    out.emplace_back(buffer.get(), buffer.get() + whole);
  }
  close(reg.fd);
  return out;
}

// The reader writes the receipt time and may name a location the sender
// left negative; everything else comes through as sent.
bool same_as_sent(const Record& got, const Record& sent) {
  if (got.size() != sent.size()) return false;
  int32_t location;
  std::memcpy(&location, sent.data() + offsetof(EmEventRecord, location), sizeof location);
  for (size_t i = 0; i < got.size(); ++i) {
    bool time = i >= offsetof(EmEventRecord, time_sec) && i < offsetof(EmEventRecord, reserved2);
    bool place = i >= offsetof(EmEventRecord, location) && i < offsetof(EmEventRecord, reserved1);
    if (time || (place && location < 0)) continue;
    if (got[i] != sent[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 120000) return 0;
  std::vector<Record> want = framed_records(data, size);
  std::vector<Record> got = read_records(data, size);
  FUZZ_CHECK(got.size() == want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    FUZZ_CHECK(same_as_sent(got[i], want[i]));
    std::vector<Record> again = read_records(got[i].data(), got[i].size());
    FUZZ_CHECK(again.size() == 1 && same_as_sent(again[0], got[i]));
  }
  return 0;
}
