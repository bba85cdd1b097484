// Stand-in for the bay-addressing settings reader, whose own code is not in
// the tree yet; replaced whole by the real one.
#include "core/conf_store.hpp"
#include "zor_network.h"

// INTERIM(enclosure bay IP addressing: settings files and records) answers
// as the reader does when /etc/ebipa.conf is missing.
extern "C" int get_ebipa_info_ex(struct EbipaInfoEx* info) {
  if (info == nullptr) return -1;
  return zor::kConfReadError;
}
