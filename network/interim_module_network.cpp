// Stand-in for the module network record's reader, whose own code is not in
// the tree yet; replaced whole by the real one.
#include <cstring>

#include "core/conf_store.hpp"
#include "zor_network.h"

namespace {

using zor::kConfReadError;

}  // namespace

// INTERIM(module network record reader): answers as the reader does when
// /etc/netconf cannot be read: the record cleared, the read failure.
extern "C" int get_em_network_info_helper(ModuleNetworkInfoRecord* record, int flags) {
  if (record == nullptr) return -1;
  std::memset(record, 0, sizeof *record);
  return kConfReadError;
}
