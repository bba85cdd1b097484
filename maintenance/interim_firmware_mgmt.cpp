// Stand-in bodies of the firmware-management calls until the enclosure
// firmware management code is in the tree; replaced whole by the real one.
#include "zor_maintenance.h"

// INTERIM(enclosure firmware management): no logs exist to reset yet.
extern "C" int factory_reset_firmware_mgmt_logs_noauth(void) { return 0; }

// INTERIM(enclosure firmware management): no ISO can be mounted yet.
extern "C" int firmware_mgmt_mount_iso(pid_t, int32_t) { return -1; }

// INTERIM(enclosure firmware management)
extern "C" int firmware_mgmt_umount_iso(pid_t, int32_t) { return 0; }

// INTERIM(enclosure firmware management): no ISO tree to look in yet.
extern "C" int firmware_mgmt_get_krel_flash_info(uint32_t*, char*, size_t) { return -1; }

// INTERIM(enclosure firmware management): no bay is ever marked as being
// updated yet.
extern "C" int firmware_mgmt_is_blade_in_maintenance(int) { return 0; }
