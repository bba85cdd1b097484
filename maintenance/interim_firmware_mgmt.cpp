// Stand-in bodies of the firmware-management log reset and bay test until
// the enclosure firmware management code is in the tree; replaced whole by
// the real one.
#include "zor_maintenance.h"

// INTERIM(enclosure firmware management): no logs exist to reset yet.
extern "C" int factory_reset_firmware_mgmt_logs_noauth(void) { return 0; }

// INTERIM(enclosure firmware management): no bay is ever marked as being
// updated yet.
extern "C" int firmware_mgmt_is_blade_in_maintenance(int) { return 0; }
