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

// INTERIM(peer client)
int remote_em_register(EmEventRegistration* registration) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_em_wait_for_event(EmEventRegistration* registration) { return kPeerCallFailed; }

}  // extern "C"
