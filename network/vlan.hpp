// VLAN file internals shared by the readers and the configuration writers.
#pragma once

#include <cstdint>
#include <mutex>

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

// Writes the record in the file format (vlanVersion, vlanEnable, the used
// entries, the 27 ports) to a logical path, replacing the file atomically,
// under vlan_mutex(). 0, or -1 with errno set.
int write_vlan_file(const char* logical_path, const VlanInfo& info);

// Changers of the working copy that only the library's own authorized
// operations call (they check nothing themselves).
// Writes the record to the working copy and sends event 8208 when its
// content changed; the record's changed flag says whether it did.
int update_vlan_changes(VlanInfo& info);
// With save: the working copy saved to /etc/vlanconf and committed; then
// event 8208 with the record as it reads now. The event's result.
int commit_vlan_changes(int save);
// The saved file copied back over a changed working copy.
int revert_vlan_changes();

}  // namespace zor
