// Stand-in body for the SNMP settings event until the SNMP agent settings
// are built; replaced whole by the real one.
#include <cstring>

#include "zor_core.h"
#include "zor_network.h"

namespace {
constexpr int kEventSnmpInfoChanged = 4098;
constexpr int kSnmpInfoSize = 1020;
}  // namespace

// INTERIM(SNMP agent settings: the current SnmpInfo record) sends the
// all-zero record, as the real event does when the settings cannot be read.
extern "C" int generate_snmp_event(void) {
  unsigned char record[kSnmpInfoSize] = {};
  return generate_event(kEventSnmpInfoChanged, 0, record, kSnmpInfoSize);
}

// INTERIM(SNMP agent settings: the reader of /etc/snmp/snmpd.conf) answers
// as the reader does when the file cannot be read.
extern "C" int get_snmp_info(struct SnmpInfo* info) {
  if (info == nullptr) return -1;
  return 0xCCC59;  // "Error reading configuration file."
}

// INTERIM(SNMPv3 engine id, users and trap receivers: their reader) answers
// as the reader does when neither file holds anything: no users, no
// receivers.
extern "C" int get_snmpv3_info(struct SnmpV3Info* info) {
  constexpr size_t kSnmpV3InfoSize = 2864;
  if (info == nullptr) return -1;
  std::memset(info, 0, kSnmpV3InfoSize);
  return 0;
}
