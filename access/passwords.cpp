// The random source and the password helpers of the local accounts: random
// bytes, generated passwords, MD5-crypt salts, and wiping that the compiler
// keeps.
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/fd.hpp"
#include "core/platform.hpp"
#include "zor_access.h"
#include "zor_core.h"

namespace zor {
namespace {

constexpr size_t kChunk = 64;
constexpr size_t kSaltChars = 8;  // the longest salt MD5-crypt takes
constexpr size_t kLeastSaltChars = 2;
constexpr const char kSaltAlphabet[] =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The system's own source; under a root only the root's /dev/urandom, so a
// test root decides what is drawn and a missing one stays missing.
bool draw(unsigned char* out, size_t count) {
  if (!root().empty()) {
    Fd fd(open(host_path("/dev/urandom").c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    return fd.get() >= 0 && read_at_most(fd.get(), out, count) == count;
  }
  size_t have = 0;
  while (have < count) {
    ssize_t n = getrandom(out + have, count - have, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
  }
  if (have == count) return true;
  Fd fd(open("/dev/urandom", O_RDONLY | O_CLOEXEC | O_NOCTTY));
  return fd.get() >= 0 && read_at_most(fd.get(), out, count) == count;
}

}  // namespace
}  // namespace zor

extern "C" {

int LIBZOR_RAND_bytes(unsigned char* buffer, int count) {
  if (buffer == nullptr || count < 0) return -1;
  return zor::draw(buffer, static_cast<size_t>(count)) ? 1 : -1;
}

void* em_safe_memset(void* buffer, int byte, size_t count) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(buffer);
  for (size_t i = 0; buffer != nullptr && i < count; ++i) p[i] = static_cast<unsigned char>(byte);
  return buffer;
}

int get_rand_password(char* buffer, size_t size) {
  if (buffer == nullptr || size < 4) return -1;
  em_enter_fips_mode();  // a no-op unless FIPS mode is configured
  std::memset(buffer, 0, size);
  size_t need = size / 2 + 1;
  std::string text;
  text.reserve(need * 2);
  bool ok = true;
  unsigned char chunk[zor::kChunk];
  for (size_t done = 0; done < need && ok; done += sizeof chunk) {
    size_t n = need - done < sizeof chunk ? need - done : sizeof chunk;
    ok = LIBZOR_RAND_bytes(chunk, static_cast<int>(n)) == 1;
    for (size_t i = 0; ok && i < n; ++i) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", chunk[i]);
      text += hex;
    }
    em_safe_memset(chunk, 0, sizeof chunk);
  }
  if (ok) std::memcpy(buffer, text.data(), text.size() < size - 1 ? text.size() : size - 1);
  em_safe_memset(text.data(), 0, text.size());
  return ok ? 0 : -1;
}

int em_openssl_make_salt(char* buffer, size_t size) {
  if (buffer == nullptr || size < 4 + zor::kLeastSaltChars) return -1;
  em_enter_fips_mode();
  std::memset(buffer, 0, size);
  std::memcpy(buffer, "$1$", 3);
  // As many characters as the buffer holds beside "$1$" and the NUL.
  const size_t chars = std::min(size - 4, zor::kSaltChars);
  unsigned char bytes[zor::kSaltChars];
  if (LIBZOR_RAND_bytes(bytes, static_cast<int>(chars)) != 1) {
    em_safe_memset(bytes, 0, sizeof bytes);
    return -1;
  }
  for (size_t i = 0; i < chars; ++i) buffer[3 + i] = zor::kSaltAlphabet[bytes[i] & 63];
  em_safe_memset(bytes, 0, sizeof bytes);
  return 0;
}

}  // extern "C"
