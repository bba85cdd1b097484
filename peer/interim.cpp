// Stand-in bodies of the partner and linked-enclosure calls until the peer
// client exists. Each answers as the call does when the partner (or linked
// enclosure) cannot be reached, after the steps the call takes on its own
// before it talks to anyone; each is replaced whole by the real call.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "core/platform.hpp"
#include "zor_access.h"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace {

constexpr int kPeerCallFailed = 0xCCC92;  // "An error occurred while communicating with the other Krel."
constexpr int kNoRackTopology = 0xCCC5E;  // "Unable to acquire rack topology."
constexpr int kEmptyFile = -7;

}  // namespace

extern "C" {

// INTERIM(peer client): the authorization is the real one; reading the
// topology is not built yet, so it is reported as unreadable.
int get_rack_topology(RackTopology* topology, int mode) {
  UserBayAccess none{};
  int rc = authorize_user(none, PRIVILEGE_ANONYMOUS, EM_ROLE_ACTIVE);
  if (rc != 1) return rc;
  return kNoRackTopology;
}

// INTERIM(peer client)
int elink_set_rack_name(const char* endpoint, const char* rack_name) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_em_register(EmEventRegistration* registration) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_em_wait_for_event(EmEventRegistration* registration) { return kPeerCallFailed; }

// INTERIM(peer client): the local file is checked before any connection, as
// the real call does; the upload itself is not built yet.
int remote_file_transfer(const char* path, char* partner_name, int type) {
  if (path == nullptr) return EINVAL;
  FILE* file = std::fopen(zor::host_path(path).c_str(), "rbe");
  if (file == nullptr) {
    int err = errno;
    std::fprintf(stderr, "I could not find a valid file in %s.\n", path);
    return err;
  }
  struct stat st;
  int rc = kPeerCallFailed;
  if (fstat(fileno(file), &st) != 0) {
    rc = errno;
    std::fprintf(stderr, "I could not stat file %s.\n", path);
  } else if (st.st_size <= 0) {
    std::fprintf(stderr, "Cannot handle zero file size for %s.\n", path);
    rc = kEmptyFile;
  }
  std::fclose(file);
  return rc;
}

// INTERIM(peer client)
int remote_update_firmware_ex(const char* partner_name, int reset, int force) {
  return kPeerCallFailed;
}

// INTERIM(peer client)
int remote_write_firmware_internal(int bay) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_request_firmware_image(int bay) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_get_krel_media_device_array(int bay, struct KrelMediaDeviceArrayRecord* array) {
  return kPeerCallFailed;
}

}  // extern "C"
