// Stand-in for the file download until the transfer functions exist;
// replaced whole by the real one.
#include "zor_maintenance.h"

namespace {
constexpr int kNotDownloaded = 0xCCC4A;  // "The file could not be downloaded."
}

extern "C" {

// INTERIM(file download): no transfer tool is run yet, so nothing arrives.
int download(const char* url, const char* destination, int timeout_s) { return kNotDownloaded; }

}  // extern "C"
