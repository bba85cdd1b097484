// Stand-in body for the SNMP settings event until the SNMP agent settings
// are built; replaced whole by the real one.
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
