// Readers of the FIPS and encryption modes and of the serial console speed;
// no authorization, so that the core and every area may ask.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/platform.hpp"
#include "zor_core.h"
#include "zor_hardware.h"

namespace {

constexpr char kOpensslConf[] = "/etc/ssl/openssl.cnf";

}  // namespace

extern "C" int em_get_fips_mode_conf(const char* path, uint32_t* value, const char* key) {
  if (value == nullptr || key == nullptr) return -1;
  *value = 0;
  std::ifstream in(zor::host_path(path ? path : kOpensslConf), std::ios::binary);
  if (!in) return 0;
  std::ostringstream text;
  text << in.rdbuf();
  std::string conf = text.str();
  // The key counts only at the start of a line after the first.
  size_t at = conf.find("\n" + std::string(key));
  if (at == std::string::npos) return 0;
  const char* after = conf.c_str() + at + 1 + std::strlen(key);
  after += std::strspn(after, " =\t");  // the value stays on the key's line
  std::string word(after, std::strcspn(after, " =\t\r\n"));
  if (strcasestr(word.c_str(), "no") != nullptr)
    *value = 0;
  else if (strcasestr(word.c_str(), "yes") != nullptr)
    *value = 1;
  return 0;
}

extern "C" int get_fips_mode_no_auth(uint32_t* mode) {
  return em_get_fips_mode_conf(kOpensslConf, mode, "fips_mode");
}

extern "C" int get_fips_debug_no_auth(uint32_t* debug) {
  return em_get_fips_mode_conf(kOpensslConf, debug, "fips_debug");
}

extern "C" int get_encryption_mode_no_auth(uint32_t* mode) {
  if (mode == nullptr) return -1;
  uint32_t fips = 0, debug = 0;
  if (int rc = get_fips_mode_no_auth(&fips)) return rc;
  if (fips == 0) {
    *mode = 0;
    return 0;
  }
  if (int rc = get_fips_debug_no_auth(&debug)) return rc;
  *mode = debug == 1 ? 2 : 1;
  return 0;
}

extern "C" const char* get_encryption_mode_str(uint32_t mode) {
  static const char names[][6] = {"off", "on", "debug"};
  return mode < 3 ? names[mode] : "UNKNOWN";
}

extern "C" int validate_baudrate(int32_t baud) {
  switch (baud) {
    case 9600:
    case 19200:
    case 38400:
    case 57600:
    case 115200:
      return 0;
    default:
      return -1;
  }
}

extern "C" int get_krel_baudrate_info(uint32_t* baud) {
  if (baud == nullptr) return -1;
  char text[33] = {};
  find_tag_in_file("/etc/wrexconf", "baudRate", text, 32);
  char* end = nullptr;
  long speed = std::strtol(text, &end, 10);
  if (text[0] == '\0' || *end != '\0' || speed < 0 || speed > INT32_MAX ||
      validate_baudrate(static_cast<int32_t>(speed)) != 0) {
    *baud = 9600;
    return -1;
  }
  *baud = static_cast<uint32_t>(speed);
  return 0;
}
