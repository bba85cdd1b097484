// What the fuzz targets share: a broken contract aborts with its line, so
// libFuzzer keeps the input; inputs cut into texts and small numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

#define FUZZ_CHECK(cond)                                                         \
  do {                                                                           \
    if (!(cond)) {                                                               \
      std::fprintf(stderr, "%s:%d: contract broken: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                              \
    }                                                                            \
  } while (0)

namespace fuzz {

// Takes bytes off the front of an input: numbers first, texts after.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), left_(size) {}
  uint8_t byte() {
    if (left_ == 0) return 0;
    --left_;
    return *p_++;
  }
  uint32_t word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = (w << 8) | byte();
    return w;
  }
  // Text up to the next NUL byte (dropped) or the end.
  std::string text() {
    std::string t;
    while (left_ > 0) {
      char c = static_cast<char>(byte());
      if (c == '\0') break;
      t += c;
    }
    return t;
  }
  // All that is left, NULs and all.
  std::string rest() {
    std::string t(reinterpret_cast<const char*>(p_), left_);
    p_ += left_;
    left_ = 0;
    return t;
  }
  size_t left() const { return left_; }

 private:
  const uint8_t* p_;
  size_t left_;
};

// Lines as the settings readers see them: a newline closes a line, a last
// line may go without one.
inline std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    out.emplace_back(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  }
  return out;
}

}  // namespace fuzz

namespace fuzz {

// Points the library at an empty scratch root of its own (under TMPDIR),
// made once per process, so that whatever a target reaches of the platform
// stays in there.
inline const std::string& scratch_root() {
  static const std::string root = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/zor-fuzz.XXXXXX";
    if (mkdtemp(t.data()) == nullptr || setenv("ZOR_ROOT", t.c_str(), 1) != 0) std::abort();
    return t;
  }();
  return root;
}

}  // namespace fuzz

#include <fcntl.h>
#include <unistd.h>

namespace fuzz {

// A pipe holding exactly these bytes, its writer closed: the read end, or
// -1 when they do not fit the pipe.
inline int pipe_with(const void* data, size_t size) {
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) return -1;
  if (size > 0 && fcntl(p[1], F_SETPIPE_SZ, static_cast<int>(size)) < static_cast<int>(size)) {
    close(p[0]);
    close(p[1]);
    return -1;
  }
  bool ok = size == 0 || write(p[1], data, size) == static_cast<ssize_t>(size);
  close(p[1]);
  if (!ok) {
    close(p[0]);
    return -1;
  }
  return p[0];
}

}  // namespace fuzz
