// Stand-in body for the remote-support settings reader until the remote
// support settings are built; replaced whole by the real one.
#include <cstdlib>
#include <cstring>

#include "zor_core.h"
#include "zor_maintenance.h"

namespace {

constexpr size_t kErsSettingsSize = 8360;
constexpr size_t kErsEnabledAt = 776;
constexpr size_t kErsModeAt = 792;

void put_be32(unsigned char* at, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  at[0] = static_cast<unsigned char>(v >> 24);
  at[1] = static_cast<unsigned char>(v >> 16);
  at[2] = static_cast<unsigned char>(v >> 8);
  at[3] = static_cast<unsigned char>(v);
}

int32_t stored_int(const char* key) {
  char value[16] = {};
  if (find_tag_in_file("/etc/ers.conf", key, value, sizeof value - 1) <= 0) return 0;
  return static_cast<int32_t>(std::atoi(value));
}

}  // namespace

// INTERIM(remote support settings: the whole record and the service-event
// lists): fills only ersEnabled and ersMode from /etc/ers.conf, so that
// callers asking whether remote support is on get the stored answer.
extern "C" int get_ers_settings_noauth(ErsSettings* settings) {
  if (settings == nullptr) return -1;
  auto* bytes = reinterpret_cast<unsigned char*>(settings);
  std::memset(bytes, 0, kErsSettingsSize);
  put_be32(bytes + kErsEnabledAt, stored_int("ersEnabled"));
  put_be32(bytes + kErsModeAt, stored_int("ersMode"));
  return 0;
}
