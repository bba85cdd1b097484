// VLAN file internals shared by the readers and the configuration writers.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>

#include "core/conf_store.hpp"
#include "zor_network.h"

namespace zor {

inline constexpr char kVlanSavedFile[] = "/etc/vlanconf";
inline constexpr int kVlanBayNotAccessible = 0xCCD53;

// Guards the working copy inside this process; writers take it too.
std::recursive_mutex& vlan_mutex();

// Big-endian u16 fields of the record.
inline uint16_t vlan_u16(const uint8_t (&b)[2]) { return static_cast<uint16_t>(b[0] << 8 | b[1]); }
inline void set_vlan_u16(uint8_t (&b)[2], uint16_t v) {
  b[0] = static_cast<uint8_t>(v >> 8);
  b[1] = static_cast<uint8_t>(v);
}

// VLAN off, entry 0 id 1 "Default", every port in VLAN 1.
void vlan_factory(VlanInfo& info);

// The working copy as the store rewrites it: in /ramdisk, made when missing,
// and a copy made afresh takes the saved file's mode and owner (its status
// lands in saved_stat, which must outlive the record).
SettingsFile working_copy_file(struct stat& saved_stat);

// Returned by an edit of change_vlan that leaves the working copy as it is.
inline constexpr int kVlanAsIs = INT_MIN;

// One locked rewrite of the working copy, the store's (which excludes the
// writers of other processes too): `edit` gets the record as the file holds
// it then (made afresh from the saved file or the factory configuration, as
// vln_info_get does) and changes it, returning 0, kVlanAsIs, or a result
// that leaves the file as it was. The file is written in the file format
// (vlanVersion, vlanEnable, the used entries, the 27 ports) only when its
// text changes, which the record's changed flag tells; with announce that
// write sends event 8208 with the record. The record lands in *result when
// given. The edit's result (0 for kVlanAsIs), or the store's code when the
// working copy could not be read or written.
int change_vlan(const std::function<int(VlanInfo&)>& edit, bool announce = true,
                VlanInfo* result = nullptr);

// Changers of the working copy that only the library's own authorized
// operations call (they check nothing themselves).
// Writes the record to the working copy and sends event 8208 when its
// content changed; the record's changed flag says whether it did.
int update_vlan_changes(VlanInfo& info);
// With save: the working copy saved to /etc/vlanconf and committed; then
// event 8208 with the record as it reads now. 0, or the store's code when
// the working copy could not be saved (then nothing is committed or sent).
int commit_vlan_changes(int save);
// The saved file copied back over a changed working copy.
int revert_vlan_changes();

}  // namespace zor
