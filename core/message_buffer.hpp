// A fixed-size, process-wide message text that one part of the library fills
// and another hands out as a result code's text. Writers may run on other
// threads than readers, so every access takes the buffer's lock and every
// write is a bounded copy that leaves the text terminated.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

namespace zor {

template <std::size_t N>
class MessageBuffer {
  static_assert(N > 1);

 public:
  static constexpr std::size_t size = N;

  constexpr explicit MessageBuffer(const char* initial = "") {
    for (std::size_t i = 0; initial[i] != '\0' && i + 1 < N; ++i) buf_[i] = initial[i];
  }
  MessageBuffer(const MessageBuffer&) = delete;
  MessageBuffer& operator=(const MessageBuffer&) = delete;

  // The storage's fixed address; it identifies the buffer (for instance in
  // the result-code table). Read the text through get() or copy_to().
  constexpr const char* storage() const { return buf_; }

  // Replaces the text; keeps at most N - 1 characters.
  void set(std::string_view text) {
    std::lock_guard lock(mutex_);
    put(0, text);
  }
  // Adds to the end of the text, as far as it fits.
  void append(std::string_view text) {
    std::lock_guard lock(mutex_);
    put(std::strlen(buf_), text);
  }
  void clear() { set({}); }

  std::string get() const {
    std::lock_guard lock(mutex_);
    return std::string(buf_);
  }
  // Copies the whole text into out and returns out.
  const char* copy_to(char (&out)[N]) const {
    std::lock_guard lock(mutex_);
    std::memcpy(out, buf_, N);
    return out;
  }
  // Replaces the text with replacement when it is exactly expected, as one
  // step; true when it did.
  bool replace_if(std::string_view expected, std::string_view replacement) {
    std::lock_guard lock(mutex_);
    if (std::string_view(buf_) != expected) return false;
    put(0, replacement);
    return true;
  }

 private:
  void put(std::size_t at, std::string_view text) {
    std::size_t n = std::min(text.size(), N - 1 - at);
    if (n != 0) std::memcpy(buf_ + at, text.data(), n);
    buf_[at + n] = '\0';
  }

  mutable std::mutex mutex_;
  char buf_[N] = {};
};

}  // namespace zor
