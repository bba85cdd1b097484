// Stand-in body of the firmware-management log reset until the enclosure
// firmware management code is in the tree; replaced whole by the real one.
#include "zor_maintenance.h"

// INTERIM(enclosure firmware management): no logs exist to reset yet.
extern "C" int factory_reset_firmware_mgmt_logs_noauth(void) { return 0; }
