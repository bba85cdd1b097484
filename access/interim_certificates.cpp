// Stand-in bodies for the user-certificate operations the local accounts
// call before the certificate mappings exist; each is replaced whole by the
// real one.
#include "zor_access.h"

namespace {
constexpr int kNotMapped = 0xCCD09;  // "Certificate has not been mapped to this user account."
}

extern "C" {

// INTERIM(two-factor authentication and user certificates): with no
// mapping store, no account has a mapping to remove.
int delete_user_certificate(const char* name, int kind) { return kNotMapped; }

// INTERIM(two-factor authentication and user certificates): no mapping to
// re-file under the new level.
int set_user_fingerprint_file_ownership(const char* name, PrivilegeLevel level) {
  return kNotMapped;
}

}  // extern "C"
