// What the enclosure firmware-management settings, image and log code share:
// the settings file and its two ways of writing, the big-endian fields of
// the settings record, the gates, the event codes and the bay folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/shared_paths.hpp"
#include "zor_maintenance.h"

namespace zor::fwmgmt {

constexpr char kConf[] = "/etc/firmwaremgmt.conf";
constexpr const char* kLogFolder = shared_path(Shared::fw_logs);
constexpr const char* kModuleLog = shared_path(Shared::fw_module_log);

constexpr int kSettingsChanged = 4672;
constexpr int kDiscovery = 4673;
constexpr int kUpdate = 4674;
constexpr int kLogCleared = 4676;
constexpr int kLogLine = 4677;
constexpr int kIsoStatus = 4678;
constexpr int kLogSaved = 4679;
constexpr int kMountRequest = 4681;
constexpr int kUnmountRequest = 4688;

constexpr int kRunning = 0xCCD93;
constexpr int kDisabled = 0xCCD91;
constexpr int kNoIsoUrl = 0xCCD92;
constexpr int kMountFailed = 0xCCD94;
constexpr int kLogOpenFailed = 0xCCD95;

inline uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
inline void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
inline int32_t field(const uint8_t (&p)[4]) { return static_cast<int32_t>(be32(p)); }

// One key of an update: a text the store's string change writes only where
// the key exists, or a whole line that replaces the key's line or is
// appended, and always counts as a change.
struct Entry {
  const char* key;
  std::string value;  // the text, or the whole line
  bool whole;
};
Entry text(const char* key, std::string value);
Entry line_int(const char* key, long value);       // "%s=%d" / "%s=%ld"
Entry line_hex(const char* key, uint32_t value);   // "%s=0x%X"
Entry line_text(const char* key, const std::string& value);  // "%s=\"%s\""

// update_conf on the settings file; with commit the change is committed
// and announced by commit_firmware_mgmt_changes.
int write(const std::vector<Entry>& entries, bool commit);

// authorize_user as a step at level 2 with an empty requirement on the
// active module: 0 to go on, else its code (level 0 is admin_gate).
int user_gate();

bool any_in_progress(const FirmwareMgmtSettings& s);

// "/ramdisk/fw_mgmt/blade<name>": 7, 16, 1A, 16B.
std::string bay_folder(int bay);

// Walks the device bays in their order: fn(bay) for each, stopping at the
// first non-zero answer, which is returned.
template <class Fn>
int each_device_bay(Fn fn);

// The module's firmware-management log and the system log at priority 6.
void log_both(const char* text);

}  // namespace zor::fwmgmt

#include "zor_core.h"
#include "zor_hardware.h"

template <class Fn>
int zor::fwmgmt::each_device_bay(Fn fn) {
  const int slots = get_max_blades();
  for (int index = 0; index < BAY_INDEX_END; index = next_bladeidx(index, slots, 3))
    if (int rc = fn(index + 1)) return rc;
  return 0;
}
