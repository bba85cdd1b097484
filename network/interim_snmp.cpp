// Stand-in body for the SNMPv3 settings reader until the SNMPv3 side is
// built; replaced whole by the real one.
#include <cstring>

#include "zor_network.h"

// INTERIM(SNMPv3 engine id, users and trap receivers: their reader) answers
// as the reader does when neither file holds anything: no users, no
// receivers.
extern "C" int get_snmpv3_info(struct SnmpV3Info* info) {
  constexpr size_t kSnmpV3InfoSize = 2864;
  if (info == nullptr) return -1;
  std::memset(info, 0, kSnmpV3InfoSize);
  return 0;
}
