// Changes of the VLAN configuration: every edit goes to the working copy
// under /ramdisk and is announced with event 8208; the configuration save
// copies it to /etc/vlanconf, a revert copies the saved file back.
#include <fcntl.h>
#include <signal.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/detached.hpp"
#include "core/fd.hpp"
#include "core/conf_store.hpp"
#include "core/platform.hpp"
#include "core/process.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "access/changes.hpp"
#include "network/settings_update.hpp"
#include "network/vlan.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_network.h"

namespace zor {

namespace {

int announce_current() {
  VlanInfo info;
  vln_info_get(&info);
  return generate_event(EVENT_VLAN_INFO_CHANGED, 0, &info, sizeof info);
}

constexpr int kBadVlanId = 0xCCD4B;       // "Specified VLAN ID is invalid."
constexpr int kDuplicateId = 0xCCD4A;     // "Duplicated VLAN ID."
constexpr int kDuplicateName = 0xCCD4D;   // "Duplicated VLAN Name"
constexpr int kVlansFull = 0xCCD49;       // "Maximum VLAN entries has been reached."
constexpr int kDefaultVlan = 0xCCD48;     // "Can't delete the default VLAN ID."
constexpr int kUnknownVlan = 0xCCD47;     // "Specified VLAN ID doesn't exist."
constexpr int kPending = 0xCCD4E;         // "A pending command already exists."
constexpr int kQnSplit = 0xCCD68;
constexpr int kEventVlanRevert = 8209;
constexpr unsigned kUndoSeconds = 300;
constexpr int kTrayInfoRequest = 65;
constexpr size_t kTrayInfoSize = 2776;
// The tray record's texts before its management address hold the product
// name.
constexpr size_t kTrayTextArea = 192;

int vlan_authorize() { return gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE); }

bool valid_id(int id) { return id >= 1 && id <= VLAN_ID_MAX; }

int check_name(const char* name) {
  return is_valid_string(name, 0, VLAN_NAME_SIZE - 1, isalnum_space_dash_uscore,
                         isalnum_space_dash_uscore);
}

uint16_t default_id(const VlanInfo& info) { return vlan_u16(info.entries[0].id); }

void move_ports(VlanInfo& info, uint16_t from, uint16_t to) {
  for (auto& port : info.portVlan)
    if (vlan_u16(port) == from) set_vlan_u16(port, to);
}

// The module ports (and port 15 on the boards whose second module port it
// is) follow the module's VLAN.
void module_port_rule(VlanInfo& info, uint16_t id) {
  for (int port : {24, 25, 26}) set_vlan_u16(info.portVlan[port], id);
  int board = get_krel_board_type();
  if (board == 3 || board == 5) set_vlan_u16(info.portVlan[15], id);
}

int interconnect_bays() { return is_vantle() ? 4 : 8; }

bool holds_qn_module(int bay) {
  uint8_t record[kTrayInfoSize] = {};
  if (net_tray_request(bay, kTrayInfoRequest, record, sizeof record) != 0) return false;
  static const char kMark[] = "QN-Enet";
  return memmem(record, kTrayTextArea, kMark, sizeof kMark - 1) != nullptr;
}

std::string entry_name(const VlanEntry& e) { return std::string(e.name, strnlen(e.name, VLAN_NAME_SIZE - 1)); }

// The pending undo child as the pid file names it: its pid ("%d\n", as the
// file always held) and the start time the library recorded after it.
struct UndoChild {
  pid_t pid = 0;
  unsigned long long start = 0;
};

// The undo child the pid file names, or none: only a file of root's own
// counts (another user could otherwise name any process), and only while
// that pid is still the process started then, never a later one.
UndoChild pending_undo_child() {
  Fd fd(open_shared(shared_host(Shared::vlan_pid), O_RDONLY, 0, SharedOwner::root_alone));
  if (fd.get() < 0) return {};
  char text[64] = {};
  read_at_most(fd.get(), text, sizeof text - 1);
  char* end = nullptr;
  long pid = std::strtol(text, &end, 10);
  if (pid <= 0 || pid > 0x7fffffff) return {};
  UndoChild child{static_cast<pid_t>(pid), std::strtoull(end, nullptr, 10)};
  if (child.start == 0 || process_start_time(child.pid) != child.start) return {};
  return child;
}

// A fresh file of root's: whatever another user left under the name is
// never written through.
void write_pid_file(pid_t pid) {
  Fd fd(create_fresh(shared_host(Shared::vlan_pid), O_WRONLY, shared_row(Shared::vlan_pid).mode));
  if (fd.get() < 0) return;
  std::string text = std::to_string(pid) + "\n";
  if (pid > 0) text += std::to_string(process_start_time(pid)) + "\n";
  write_all(fd.get(), text.data(), text.size());
}

// The working copy and the saved file are copied in process: the working
// copy lies where any user can plant a link or a file of their own, so it
// is read through the shared opener, never handed to cp. Either copy is one
// rewrite of the store, so it waits for the writers of its target.
int copy_into(const SettingsFile& target, const std::string& text) {
  return rewrite_settings(target, [&](std::string& now, bool& changed) {
    changed = now != text;
    now = text;
    return 0;
  });
}

int save_working_copy() {
  std::string text;
  {
    Fd fd(open_shared(shared_host(Shared::vlan_working), O_RDONLY, 0,
                      shared_row(Shared::vlan_working).owner));
    // None, or one root cannot trust: nothing to save.
    if (fd.get() < 0 && (errno == ENOENT || refused_by_opener(errno))) return 0;
    if (fd.get() < 0 || !read_all(fd.get(), text)) return kConfReadError;
  }
  SettingsFile saved;
  saved.path = kVlanSavedFile;
  saved.create = true;
  saved.read_error = kConfReadError;
  return copy_into(saved, text);
}

int restore_working_copy() {
  std::string text;
  if (!read_host_file(host_path(kVlanSavedFile), text)) return kConfReadError;
  std::lock_guard<std::recursive_mutex> lock(vlan_mutex());
  struct stat saved_stat;
  SettingsFile working = working_copy_file(saved_stat);
  working.read_error = kConfReadError;
  return copy_into(working, text);
}

// The module's addressing before a VLAN IP configuration, put back by the
// undo child.
struct OldAddressing {
  bool dhcp = false;
  int bay = 0;
  std::string ip, mask, gateway, dns1, dns2;
};

void undo_ipconfig(const OldAddressing& old) {
  write_pid_file(0);
  zor::log(LOG_NOTICE, "Undoing VLAN IPCONFIG changes. IP mode is set to %s for Krel #%d",
           old.dhcp ? "DHCP" : "STATIC", old.bay);
  if (old.dhcp)
    configure_em_dhcp(old.bay, 0);
  else
    configure_em_static(old.bay, old.ip.c_str(), old.mask.c_str(), old.gateway.c_str(),
                        old.dns1.c_str(), old.dns2.c_str());
  revert_vlan_changes();
}

}  // namespace

int update_vlan_changes(VlanInfo& info) {
  const VlanInfo wanted = info;
  return change_vlan([&](VlanInfo& now) {
    now = wanted;
    return 0;
  }, true, &info);
}

int commit_vlan_changes(int save) {
  if (save) {
    if (int rc = save_working_copy()) return rc;
    run_template("/etc/config -put");
    pause_seconds(1);
  }
  announce_current();
  return 0;
}

int revert_vlan_changes() {
  if (compare_file(vln_file, kVlanSavedFile) == 0) {
    krel_syslog(5, "Nothing needs to be reverted as VLAN setting has not changed");
    return 0;
  }
  if (int rc = restore_working_copy()) return rc;
  pause_seconds(1);
  announce_current();
  krel_syslog(5, "VLAN setting has been reverted back to saved FLASH config data");
  return 0;
}

}  // namespace zor

using namespace zor;

extern "C" {

// Each change below is decided on the record as the working copy holds it
// inside the store's lock, so a VLAN another process added or removed
// meanwhile is seen.
int vln_id_add(int id, const char* name) {
  if (int rc = vlan_authorize()) return rc;
  if (!valid_id(id)) return kBadVlanId;
  if (int rc = check_name(name)) return rc;
  return change_vlan([&](VlanInfo& info) {
    if (vln_id_lookup(id, &info) >= 0) return kDuplicateId;
    if (vln_name_lookup(name, &info) != nullptr) return kDuplicateName;
    int free_entry = -1;
    for (int k = 0; k < VLAN_ENTRY_COUNT && free_entry < 0; ++k)
      if (vlan_u16(info.entries[k].id) == 0) free_entry = k;
    if (free_entry < 0) return kVlansFull;
    VlanEntry& e = info.entries[free_entry];
    set_vlan_u16(e.id, static_cast<uint16_t>(id));
    std::memset(e.name, 0, sizeof e.name);
    if (name != nullptr) {
      std::strncpy(e.name, name, VLAN_NAME_SIZE - 1);
      krel_syslog(LOG_INFO, "Adding VLAN '%s' ID %d.", name, id);
    } else {
      krel_syslog(LOG_INFO, "Adding unnamed VLAN ID %d.", id);
    }
    return 0;
  });
}

int vln_id_del(int id) {
  if (int rc = vlan_authorize()) return rc;
  if (!valid_id(id)) return kBadVlanId;
  return change_vlan([&](VlanInfo& info) {
    int k = vln_id_lookup(id, &info);
    if (k == 0) return kDefaultVlan;
    if (k < 0) return kUnknownVlan;
    std::string name = entry_name(info.entries[k]);
    if (!name.empty())
      krel_syslog(LOG_INFO, "Removing VLAN '%s' ID %d.", name.c_str(), id);
    else
      krel_syslog(LOG_INFO, "Removing unnamed VLAN ID %d.", id);
    move_ports(info, static_cast<uint16_t>(id), default_id(info));
    std::memset(&info.entries[k], 0, sizeof info.entries[k]);
    run_template("vconfig rem eth0." + std::to_string(id) + " > /dev/null 2>&1");
    run_template("vconfig rem eth1." + std::to_string(id) + " > /dev/null 2>&1");
    return 0;
  });
}

int vln_id_edit(int id, const char* name) {
  if (int rc = vlan_authorize()) return rc;
  if (!valid_id(id)) return kBadVlanId;
  if (int rc = check_name(name)) return rc;
  return change_vlan([&](VlanInfo& info) {
    int k = vln_id_lookup(id, &info);
    if (k < 0) return kUnknownVlan;
    VlanEntry& e = info.entries[k];
    if (name == nullptr) {
      if (e.name[0] == '\0') return kVlanAsIs;
      std::memset(e.name, 0, sizeof e.name);
      krel_syslog(LOG_INFO, "Deleting VLAN ID %d name.", id);
    } else {
      if (std::strncmp(e.name, name, VLAN_NAME_SIZE - 1) == 0) return kVlanAsIs;
      if (vln_name_lookup(name, &info) != nullptr) return kDuplicateName;
      std::memset(e.name, 0, sizeof e.name);
      std::strncpy(e.name, name, VLAN_NAME_SIZE - 1);
      krel_syslog(LOG_INFO, "Changing VLAN ID %d name to '%s'.", id, name);
    }
    return 0;
  });
}

int vln_default_id_set(int id) {
  if (int rc = vlan_authorize()) return rc;
  if (!valid_id(id)) return kBadVlanId;
  bool moved = false;
  int rc = change_vlan([&](VlanInfo& info) {
    int k = vln_id_lookup(id, &info);
    if (k > 0) std::memset(&info.entries[k], 0, sizeof info.entries[k]);
    uint16_t old = default_id(info);
    if (old == id) return kVlanAsIs;
    move_ports(info, old, static_cast<uint16_t>(id));
    set_vlan_u16(info.entries[0].id, static_cast<uint16_t>(id));
    moved = true;
    return 0;
  });
  if (moved) krel_syslog(LOG_NOTICE, "Default VLAN ID for enclosure changed to %d", id);
  return rc;
}

int vln_info_set(const VlanInfo* record) {
  if (int rc = vlan_authorize()) return rc;
  if (record == nullptr) return -1;
  VlanInfo info = *record;
  uint16_t def = default_id(info);
  if (def == 0) return kDefaultVlan;
  for (int k = 1; k < VLAN_ENTRY_COUNT; ++k)
    if (vlan_u16(info.entries[k].id) == def) std::memset(&info.entries[k], 0, sizeof info.entries[k]);
  for (int a = 0; a < VLAN_ENTRY_COUNT; ++a) {
    uint16_t id = vlan_u16(info.entries[a].id);
    std::string name = entry_name(info.entries[a]);
    for (int b = a + 1; b < VLAN_ENTRY_COUNT; ++b) {
      if (id != 0 && vlan_u16(info.entries[b].id) == id) return kDuplicateId;
      if (!name.empty() && entry_name(info.entries[b]) == name) return kDuplicateName;
    }
  }
  for (const VlanEntry& e : info.entries) {
    uint16_t id = vlan_u16(e.id);
    if (id == 0) continue;
    if (!valid_id(id)) return kBadVlanId;
    std::string name = entry_name(e);
    if (int rc = check_name(name.c_str())) return rc;
  }
  if (is_vantle())
    for (int p = 8; p < 12; ++p) std::memcpy(info.portVlan[p], info.portVlan[p + 8], 2);
  for (auto& port : info.portVlan)
    if (vln_id_lookup(vlan_u16(port), &info) < 0) set_vlan_u16(port, def);
  std::lock_guard<std::recursive_mutex> lock(vlan_mutex());
  module_port_rule(info, vlan_u16(info.portVlan[vln_krel_port_get()]));
  int rc = 0;
  int qn_vlan = -1;
  for (int bay = 1; bay <= interconnect_bays(); ++bay) {
    if (!holds_qn_module(bay)) continue;
    int id = vlan_u16(info.portVlan[16 + bay - 1]);
    if (qn_vlan >= 0 && id != qn_vlan) {
      krel_syslog(LOG_INFO, "Warning: Not all QN-Enet modules are on the same VLAN ID");
      rc = kQnSplit;
      break;
    }
    qn_vlan = id;
  }
  int written = update_vlan_changes(info);
  return written != 0 ? written : rc;
}

int vln_krel_set(int id) {
  if (int rc = vlan_authorize()) return rc;
  if (!valid_id(id)) return kBadVlanId;
  return change_vlan([&](VlanInfo& info) {
    if (vln_id_lookup(id, &info) < 0) return kUnknownVlan;
    if (vlan_u16(info.portVlan[vln_krel_port_get()]) == id) return kVlanAsIs;
    module_port_rule(info, static_cast<uint16_t>(id));
    return 0;
  });
}

int vln_lcd_krel_set(int id) {
  if (int rc = vlan_authorize()) return rc;
  if (id < 0 || id > VLAN_ID_MAX) return kBadVlanId;
  return change_vlan([&](VlanInfo& info) {
    if (id == 0) {
      info.enabled = 0;
    } else {
      info.enabled = 1;
      if (vln_id_lookup(id, &info) < 0)
        for (VlanEntry& e : info.entries)
          if (vlan_u16(e.id) == 0) {
            set_vlan_u16(e.id, static_cast<uint16_t>(id));
            break;
          }
      module_port_rule(info, static_cast<uint16_t>(id));
    }
    return 0;
  });
}

int vln_factory_set(void) {
  if (int rc = vlan_authorize()) return rc;
  if (int rc = change_vlan([](VlanInfo& info) {
        vlan_factory(info);
        return 0;
      }, false))
    return rc;
  if (int rc = commit_vlan_changes(1)) return rc;
  krel_syslog(LOG_NOTICE, "VLAN setting has been restored to factory defaults");
  return 0;
}

int vln_revert_set(int seconds) {
  if (int rc = vlan_authorize()) return rc;
  int32_t payload = seconds;
  generate_event(kEventVlanRevert, 0, &payload, sizeof payload);
  if (seconds >= 2) {
    krel_syslog(LOG_NOTICE, "VLAN will be reverted to saved config data in %d secs", seconds);
    std::fprintf(stderr,
                 "\nVLAN will be reverted to saved config data in %d secs. Run SET VLAN REVERT 0 "
                 "to cancel the revert\n",
                 seconds);
  }
  return 0;
}

int vln_ipconfig_set(const VlanIpConfig* config) {
  if (pending_undo_child().pid > 0) return kPending;
  if (int rc = vlan_authorize()) return rc;
  if (config == nullptr) return -1;
  if (config->vlanId > VLAN_ID_MAX) return kBadVlanId;
  int bay = static_cast<int>(config->bay);
  ModuleNetworkInfoRecord current;
  if (int rc = get_em_network_info(bay, &current)) return rc;
  auto text = [](const char* field, size_t size) { return std::string(field, strnlen(field, size)); };
  int rc = config->dhcp ? configure_em_dhcp(bay, 0)
                        : configure_em_static(bay, text(config->ipAddress, 16).c_str(),
                                              text(config->netMask, 16).c_str(),
                                              text(config->gateway, 16).c_str(), nullptr, nullptr);
  if (rc != 0 && rc != kInDhcpMode) return rc;
  vln_lcd_krel_set(static_cast<int>(config->vlanId));
  krel_syslog(LOG_NOTICE, "VLAN IPCONFIG set to %s IP mode and VLAN ID %d for Krel #%d",
              config->dhcp ? "DHCP" : "STATIC", static_cast<int>(config->vlanId), bay);
  OldAddressing old{current.dhcpFlag != 0, bay, text(current.ipAddress, 16),
                    text(current.netMask, 16), text(current.gateway, 80), text(current.dns1, 16),
                    text(current.dns2, 16)};
  // The child starts its timer only once its pid is on file, so an undo
  // that comes at once cannot be overwritten by that pid.
  int gate[2];
  if (pipe2(gate, O_CLOEXEC) != 0) return kSystemError;
  pid_t child = -1;
  int started = start_detached(
      [&] {
        char byte;
        while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
        }
        close(gate[0]);
        pause_seconds(kUndoSeconds);
        undo_ipconfig(old);
        return 0;
      },
      &child, false, {gate[0]});
  close(gate[0]);
  if (started != 0) {
    close(gate[1]);
    return kSystemError;
  }
  write_pid_file(child);
  close(gate[1]);
  return 0;
}

int vln_ipconfig_save(void) {
  if (int rc = vlan_authorize()) return rc;
  if (UndoChild child = pending_undo_child(); child.pid > 0) {
    krel_syslog(LOG_NOTICE, "Saving VLAN IPCONFIG changes");
    signal_if_started(child.pid, child.start, SIGKILL);
    save_config();
  }
  write_pid_file(0);
  return 0;
}

int vln_qn_id(const VlanInfo* info) {
  if (info == nullptr || !info->enabled) return 0;
  for (int bay = 1; bay <= interconnect_bays(); ++bay)
    if (holds_qn_module(bay)) return vlan_u16(info->portVlan[16 + bay - 1]);
  return default_id(*info);
}

}  // extern "C"
