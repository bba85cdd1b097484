// The web server's start page put back from the firmware's copy, shared by
// the factory-default restore and the FIPS exit.
#pragma once

namespace zor {

// Copies /usr/www/index.html over /ramdisk/www/index.html as a fresh file
// (0644): the name in the shared folder is replaced, never followed. true
// when the copy is whole.
bool restore_start_page();

}  // namespace zor
