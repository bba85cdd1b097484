// Big-endian u32 fields of the network records, kept as bytes so the
// records keep their wire layout on every host.
#pragma once

#include <cstdint>

namespace zor {

inline uint32_t be32(const uint8_t (&field)[4]) {
  return uint32_t{field[0]} << 24 | uint32_t{field[1]} << 16 | uint32_t{field[2]} << 8 | field[3];
}

inline void set_be32(uint8_t (&field)[4], uint32_t value) {
  field[0] = static_cast<uint8_t>(value >> 24);
  field[1] = static_cast<uint8_t>(value >> 16);
  field[2] = static_cast<uint8_t>(value >> 8);
  field[3] = static_cast<uint8_t>(value);
}

}  // namespace zor
