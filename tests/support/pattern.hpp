// Test payloads whose bytes differ from one offset to the next, so that a
// shifted, cut or doubled copy shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tests {

inline std::vector<uint8_t> pattern(size_t size, uint8_t seed = 1) {
  std::vector<uint8_t> out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed + i * 7);
  return out;
}

}  // namespace tests
