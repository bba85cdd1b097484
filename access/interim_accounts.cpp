// The two password helpers of the local user accounts that the blade
// processor accounts need before the accounts themselves are built.
// INTERIM(local user accounts): these bodies follow the accounts' own rules
// and move to the accounts' source when it lands.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/fd.hpp"
#include "core/platform.hpp"
#include "zor_access.h"
#include "zor_core.h"

namespace {

// Random bytes from /dev/urandom: true when count bytes were read.
bool random_bytes(unsigned char* out, size_t count) {
  int fd = open(zor::host_path("/dev/urandom").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool full = zor::read_at_most(fd, out, count) == count;
  close(fd);
  return full;
}

}  // namespace

extern "C" {

// INTERIM(local user accounts)
void* em_safe_memset(void* buffer, int byte, size_t count) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(buffer);
  for (size_t i = 0; buffer != nullptr && i < count; ++i) p[i] = static_cast<unsigned char>(byte);
  return buffer;
}

// INTERIM(local user accounts)
int get_rand_password(char* buffer, size_t size) {
  if (buffer == nullptr || size < 4) return -1;
  em_enter_fips_mode();  // a no-op (-2) unless FIPS mode is configured
  std::memset(buffer, 0, size);
  size_t need = size / 2 + 1;
  std::string text;
  text.reserve(need * 2);
  bool ok = true;
  unsigned char chunk[64];
  for (size_t done = 0; done < need && ok; done += sizeof chunk) {
    size_t n = need - done < sizeof chunk ? need - done : sizeof chunk;
    ok = random_bytes(chunk, n);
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

}  // extern "C"
