// The bounded copy of a text into a caller's fixed buffer.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace zor {

// Copies at most size - 1 characters of text and a NUL into out: the count
// of characters copied. Nothing is written for size 0.
inline size_t copy_text(char* out, size_t size, std::string_view text) {
  if (out == nullptr || size == 0) return 0;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return n;
}

}  // namespace zor
