// Stand-in bodies for network operations whose own subsystem code is not in
// the tree yet; each is replaced whole by the real one.
#include <cstring>

#include "core/conf_store.hpp"
#include "zor_network.h"

namespace {

using zor::kConfReadError;

}  // namespace

// INTERIM(network services settings): answers as the reader does when
// /etc/netconf cannot be read, so callers take the "no settings" road.
extern "C" int get_network_info_no_auth(NetworkInfo* info) {
  if (info == nullptr) return -1;
  std::memset(info, 0, sizeof *info);
  return kConfReadError;
}
