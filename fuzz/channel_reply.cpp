// The request channel's reply reader, fed from a pipe: it answers the
// record's length only for a header whose length matches and whose bytes
// sum to zero followed by the whole record, and then holds exactly those
// bytes; anything else leaves the caller's buffer as it was. A reply that
// was read, framed again, reads again to the same header and record.
#include <cstring>
#include <vector>

#include "core/channel.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

struct Reply {
  int result;
  EmReplyHeader header;
  std::vector<unsigned char> record;
};

Reply read_reply(const void* stream, size_t size, int length) {
  Reply r{};
  EmChannel channel{};
  channel.device_fd = -1;
  channel.reply_fd = fuzz::pipe_with(stream, size);
  FUZZ_CHECK(channel.reply_fd >= 0);
  r.record.assign(static_cast<size_t>(length), 0xA5);
  r.result = zor::em_recv_reply(&channel, r.record.data(), length, 2000, false);
  r.header = channel.reply;
  close(channel.reply_fd);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 60000) return 0;
  int length = (data[0] << 8 | data[1]) % 4096;
  data += 2;
  size -= 2;
  Reply r = read_reply(data, size, length);
  if (r.result != length) {
    FUZZ_CHECK(r.result == -1 || r.result == -6);
    for (unsigned char b : r.record) FUZZ_CHECK(b == 0xA5);
    if (r.result == -6) FUZZ_CHECK(r.header.length - static_cast<int64_t>(sizeof r.header) != length);
    return 0;
  }
  FUZZ_CHECK(size >= sizeof r.header + static_cast<size_t>(length));
  FUZZ_CHECK(std::memcmp(&r.header, data, sizeof r.header) == 0);
  FUZZ_CHECK(r.header.length == static_cast<int32_t>(sizeof r.header) + length);
  FUZZ_CHECK(checksum(&r.header, sizeof r.header) == 0);
  FUZZ_CHECK(length == 0 || std::memcmp(r.record.data(), data + sizeof r.header, length) == 0);

  std::vector<unsigned char> framed(sizeof r.header + r.record.size());
  std::memcpy(framed.data(), &r.header, sizeof r.header);
  if (length > 0) std::memcpy(framed.data() + sizeof r.header, r.record.data(), r.record.size());
  Reply again = read_reply(framed.data(), framed.size(), length);
  FUZZ_CHECK(again.result == length);
  FUZZ_CHECK(std::memcmp(&again.header, &r.header, sizeof r.header) == 0);
  FUZZ_CHECK(again.record == r.record);
  return 0;
}
