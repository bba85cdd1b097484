// Changes of the VLAN configuration: every edit goes to the working copy
// under /ramdisk and is announced with event 8208; the configuration save
// copies it to /etc/vlanconf, a revert copies the saved file back.
#include <unistd.h>

#include <string>

#include "core/clock.hpp"
#include "core/platform.hpp"
#include "network/vlan.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_network.h"

namespace zor {

namespace {

void announce(VlanInfo& info) {
  generate_event(EVENT_VLAN_INFO_CHANGED, 0, &info, sizeof info);
}

int announce_current() {
  VlanInfo info;
  vln_info_get(&info);
  return generate_event(EVENT_VLAN_INFO_CHANGED, 0, &info, sizeof info);
}

}  // namespace

int update_vlan_changes(VlanInfo& info) {
  std::lock_guard<std::recursive_mutex> lock(vlan_mutex());
  int rc = write_vlan_file(vln_tmp, info);
  info.changed = rc == 0 ? static_cast<uint8_t>(compare_file(vln_tmp, vln_file)) : 0;
  if (rc == 0 && info.changed) {
    rc = write_vlan_file(vln_file, info);
    if (rc == 0) announce(info);
  }
  unlink(host_path(vln_tmp).c_str());
  return rc;
}

int commit_vlan_changes(int save) {
  if (save) {
    run_template(std::string("cp ") + vln_file + " " + kVlanSavedFile);
    run_template("/etc/config -put");
    pause_seconds(1);
  }
  return announce_current();
}

int revert_vlan_changes() {
  if (compare_file(vln_file, kVlanSavedFile) == 0) {
    krel_syslog(5, "Nothing needs to be reverted as VLAN setting has not changed");
    return 0;
  }
  run_template(std::string("cp ") + kVlanSavedFile + " " + vln_file);
  pause_seconds(1);
  announce_current();
  krel_syslog(5, "VLAN setting has been reverted back to saved FLASH config data");
  return 0;
}

}  // namespace zor
