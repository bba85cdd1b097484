// The two byte orders of the records a test builds or reads, named where
// they are used, so that the suite holds on a big-endian and a
// little-endian host alike.
//
// In the host's order (big-endian on the module, little-endian on x86):
// the words of the request channel's headers, the two words of a bay set,
// and the records the daemon answers on its request nodes, whose integers
// are the host's own. Such a field is compared as the host stores it.
//
// Fixed, the same bytes on every host: the integers a record's layout fixes
// as big-endian (event payloads such as the network, VLAN and remote-support
// records, the snapshots' serial speed, the module status bits) and the
// 32-bit argument of device_request_ex, least significant byte first.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace tests {

// A value or record as it lies in memory: every integer in the host's order.
template <class T>
std::vector<uint8_t> bytes_of(const T& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  return {p, p + sizeof value};
}

inline std::vector<uint8_t> host_u32(uint32_t v) { return bytes_of(v); }

inline std::vector<uint8_t> host_words(std::initializer_list<uint32_t> values) {
  std::vector<uint8_t> out;
  for (uint32_t v : values) {
    auto b = host_u32(v);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

inline void put_big_endian_u32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

inline std::vector<uint8_t> big_endian_u32(uint32_t v) {
  std::vector<uint8_t> out(4);
  put_big_endian_u32(out.data(), v);
  return out;
}

inline uint32_t big_endian_u32_at(const uint8_t* at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | at[i];
  return v;
}

inline std::vector<uint8_t> little_endian_u32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

}  // namespace tests
