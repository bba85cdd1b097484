// Small readers the translations of enclosure and rack answers share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace zor::peer {

// At most max characters of a fixed text field of a library record.
template <size_t N>
std::string_view field_view(const char (&field)[N], size_t max = N - 1) {
  return std::string_view(field, strnlen(field, std::min(max, N)));
}

// "major.minor" with both parts decimal digits, as major * 256 + minor;
// false for any other text, so versions compare as numbers ("10.00" is
// above "2.30") and never as text.
inline bool read_version(const char* text, uint32_t& version) {
  if (text == nullptr) return false;
  const char* dot = std::strchr(text, '.');
  auto digits = [](const char* from, const char* to) {
    return from < to && std::all_of(from, to, [](char c) { return c >= '0' && c <= '9'; });
  };
  const char* end = text + std::strlen(text);
  if (dot == nullptr || !digits(text, dot) || !digits(dot + 1, end) || dot - text > 6 ||
      end - dot > 7)
    return false;
  version = static_cast<uint32_t>(std::strtoul(text, nullptr, 10) << 8) +
            static_cast<uint32_t>(std::strtoul(dot + 1, nullptr, 10));
  return true;
}

// A call is made only to a named endpoint: with none the runtime would
// talk over the process's standard input and output.
inline bool has_endpoint(const char* endpoint) { return endpoint != nullptr && *endpoint != '\0'; }

// The low byte of a text's leading decimal number, as atoi reads it.
inline uint8_t low_byte(const char* text) {
  return static_cast<uint8_t>(text != nullptr ? std::atoi(text) : 0);
}

}  // namespace zor::peer
