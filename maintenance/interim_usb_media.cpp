// Stand-in bodies of the USB-key operations until their own code is in the
// tree; each is replaced whole by the real one.
#include "zor_maintenance.h"

namespace {

constexpr int kUnsupportedUrl = 0xCCCA2;

}  // namespace

// INTERIM(USB key and DVD media): no key URL is taken yet.
extern "C" int check_usb_url(const char* url) { return 0; }

// INTERIM(USB key and DVD media): every key URL is refused as unsupported.
extern "C" int usb_to_file_url(char* dst, const char* url, size_t n, int scheme) {
  if (dst == nullptr || url == nullptr || n == 0) return -1;
  dst[0] = '\0';
  return kUnsupportedUrl;
}
