// What the library reads out of a blade's records: its display name, its
// mezzanine GUID tables, iSCSI addresses, power-denial reasons, and the
// address and interface by which its management processor is reached.
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hardware/blade_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_network.h"

namespace zor {

namespace {

constexpr int kReqMpInfo = 268;

// The field's text, terminated in place at its last byte when the daemon
// filled it to the end.
char* terminated(char* field, size_t size) {
  if (std::memchr(field, '\0', size) == nullptr) field[size - 1] = '\0';
  return field;
}

// The field's text, or nullptr when it is not terminated inside the field.
const char* field_text(const char* field, size_t size) {
  return std::memchr(field, '\0', size) != nullptr ? field : nullptr;
}

bool usable_server_name(const char* name) {
  return *name != '\0' && std::strcmp(name, "[Unknown]") != 0 &&
         std::strcmp(name, "Status is not available") != 0;
}

void trim_trailing_blanks(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

// One entry of a mezzanine GUID table.
constexpr int kGuidEntries = 8;
constexpr size_t kGuidEntrySize = 224;
constexpr size_t kGuidPortOffset = 4;
constexpr size_t kGuidCountOffset = 8;

uint32_t guid_port(const void* table, int i) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(table) + i * kGuidEntrySize + kGuidPortOffset,
              sizeof v);
  return v;
}

int32_t guid_count(const void* table, int i) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(table) + i * kGuidEntrySize + kGuidCountOffset,
              sizeof v);
  return v;
}

#define B(n) (uint64_t{1} << (n))
// Texts inline, so the table needs no relocation at load.
struct PowerReasonRow {
  int32_t code;
  uint64_t mask;
  char label[27];
  char syslog[93];
};
#define POWER_REASON(code, mask, label, text) {code, mask, label, text},
constexpr PowerReasonRow kPowerReasons[] = {
#include "hardware/power_reasons.inc"
};
#undef POWER_REASON
#undef B

constexpr const char* kUnknownReasonText = "Device in bay #%X was denied power for unknown reason.";

const PowerReasonRow* reason_of_code(int code) {
  for (const auto& row : kPowerReasons)
    if (row.code == code) return &row;
  return nullptr;
}

// The chosen text into out (at most length - 1 characters and a NUL), or
// out zero-filled; returns the choice.
const char* hand_out(const char* chosen, char* out, size_t length) {
  if (out != nullptr && length > 0) {
    std::memset(out, 0, length);
    if (chosen != nullptr) std::memcpy(out, chosen, strnlen(chosen, length - 1));
  }
  return chosen;
}

const char* usable_ipv4(const BladeMpInfoRecord* mp) {
  const char* text = field_text(mp->ipAddress, sizeof mp->ipAddress);
  return text != nullptr && is_ip_address(text) && !is_ipv4_address_zero(text) ? text : nullptr;
}

const char* usable_ipv6(const char* field) {
  const char* text = field_text(field, BLADE_IPV6_TEXT_SIZE);
  return text != nullptr && is_ipv6_address(text) && !is_ipv6_address_zero(text) ? text : nullptr;
}

// This module reaches processors over IPv6 only when it has no IPv4 address
// and IPv6 is on. The record is read holding semaphores 3, 1, 2 and 0 of the
// module's set, as its other readers do, without waiting for them; whatever
// cannot be read counts as not IPv6-only.
bool module_is_ipv6_only() {
  static constexpr int kTake[] = {3, 1, 2, 0};
  static constexpr int kGive[] = {0, 2, 1, 3};
  int semid = systemv_semid();
  if (semid >= 0 && semv_wait_multi_ex(semid, SEM_UNDO | IPC_NOWAIT, 4, kTake) != 0) return false;
  ModuleNetworkInfoRecord record;
  int rc = get_em_network_info_helper(&record, EM_NETINFO_LIVE_IPV4);
  if (semid >= 0) semv_post_multi_ex(semid, SEM_UNDO, 4, kGive);
  if (rc != 0) return false;
  const char* ipv4 = field_text(record.ipAddress, sizeof record.ipAddress);
  return ipv4 != nullptr && is_ipv4_address_zero(ipv4) && record.ipv6Enabled != 0;
}

bool matches_ipv6(const char* address, const char* field) {
  const char* text = field_text(field, BLADE_IPV6_TEXT_SIZE);
  // An unset address names no processor.
  if (text == nullptr || is_ipv6_address_zero(text)) return false;
  return compare_ipv6_addresses(address, text, 1) == 0;
}

bool mp_has_address(const BladeMpInfoRecord& mp, const char* address, bool ipv4) {
  if (ipv4) {
    const char* text = field_text(mp.ipAddress, sizeof mp.ipAddress);
    return text != nullptr && std::strcmp(text, address) == 0;
  }
  for (const auto& entry : mp.ipv6ListA)
    if (matches_ipv6(address, entry)) return true;
  if (matches_ipv6(address, mp.ipv6Single)) return true;
  for (const auto& entry : mp.ipv6ListB)
    if (matches_ipv6(address, entry)) return true;
  for (const auto& entry : mp.ipv6ListC)
    if (matches_ipv6(address, entry)) return true;
  return matches_ipv6(address, mp.ipv6Primary);
}

}  // namespace

}  // namespace zor

using namespace zor;

extern "C" {

const char* get_server_name_from_blade_info(int prefer_server_name,
                                            const BladeStatusRecord* status,
                                            BladeInfoRecord* info, BladeMpInfoRecord* mp) {
  if (status == nullptr || info == nullptr) return "";
  switch (status->presence) {
    case BLADE_PRESENCE_PRESENT: break;
    case BLADE_PRESENCE_ABSENT: return "[Absent]";
    case BLADE_PRESENCE_SUBSUMED: return "[Subsumed]";
    default: return "[Unknown2]";
  }
  switch (info->bladeType) {
    case BLADE_TYPE_SERVER: break;
    case BLADE_TYPE_STORAGE: return "Storage Blade";
    case BLADE_TYPE_IO_EXPANSION: return "I/O Expansion Blade";
    default: return "[Unknown]";
  }
  char* name;
  if (prefer_server_name == 0) {
    if (mp == nullptr) return "";
    name = terminated(mp->name, sizeof mp->name);
  } else {
    char* first = terminated(info->serverName1, sizeof info->serverName1);
    char* second = terminated(info->serverName2, sizeof info->serverName2);
    name = usable_server_name(first)    ? first
           : usable_server_name(second) ? second
                                        : terminated(info->productName, sizeof info->productName);
  }
  trim_trailing_blanks(name);
  return name;
}

int mezz_has_external_guids(const void* table) {
  if (table == nullptr) return 0;
  for (int i = 0; i < kGuidEntries; ++i)
    if (guid_count(table, i) > 0) return 1;
  return 0;
}

int port_has_external_guids(const void* table, uint32_t port) {
  if (mezz_has_external_guids(table) != 1) return 0;
  for (int i = 0; i < kGuidEntries; ++i)
    if (guid_port(table, i) == port && guid_count(table, i) > 0) return 1;
  return 0;
}

char* fetchBladeiSCSIwwpn(int bay, int port) {
  BladeInfoRecord info;
  if (get_blade_info(bay, &info) != 0) return nullptr;
  // The count is the daemon's; the entries are what the record holds.
  int entries = info.nicCount < BLADE_NIC_ENTRY_MAX ? info.nicCount : BLADE_NIC_ENTRY_MAX;
  for (int i = 0; i < entries; ++i) {
    const BladeNicEntry& nic = info.nics[i];
    std::string name(nic.portName, strnlen(nic.portName, sizeof nic.portName));
    size_t at = name.find("iSCSI");
    int number = 0;
    if (at == std::string::npos || std::sscanf(name.c_str() + at + 5, " %d", &number) != 1 ||
        number != port)
      continue;
    size_t n = strnlen(nic.address, sizeof nic.address);
    char* text = static_cast<char*>(std::malloc(n + 1));
    if (text == nullptr) return nullptr;
    std::memcpy(text, nic.address, n);
    text[n] = '\0';
    return text;
  }
  return nullptr;
}

const char* get_power_reason_label(int code) {
  const PowerReasonRow* row = reason_of_code(code);
  return row != nullptr ? row->label : "[Unknown]";
}

const char* get_power_reason_syslog(int code) {
  const PowerReasonRow* row = reason_of_code(code);
  return row != nullptr ? row->syslog : kUnknownReasonText;
}

uint64_t get_power_reason_bits(int code) {
  const PowerReasonRow* row = reason_of_code(code);
  return row != nullptr ? row->mask : 0;
}

const char* get_power_bitcode_syslog(uint64_t mask) {
  for (const auto& row : kPowerReasons)
    if ((row.mask & mask) != 0) return row.syslog;
  return kUnknownReasonText;
}

const char* get_blade_valid_ip_addr(const BladeMpInfoRecord* mp, char* out, size_t length) {
  const char* chosen = nullptr;
  if (mp != nullptr) {
    chosen = usable_ipv4(mp);
    if (chosen == nullptr) chosen = get_a_valid_ipv6_address(mp->ipv6ListA[0], 4);
    if (chosen == nullptr) chosen = get_a_valid_ipv6_address(mp->ipv6Single, 1);
    if (chosen == nullptr) chosen = get_a_valid_ipv6_address(mp->ipv6ListB[0], 4);
    if (chosen == nullptr) chosen = get_a_valid_ipv6_address(mp->ipv6ListC[0], 4);
    if (chosen == nullptr) chosen = usable_ipv6(mp->ipv6Primary);
  }
  return hand_out(chosen, out, length);
}

const char* get_blade_valid_ip_addr_internal(const BladeMpInfoRecord* mp, char* out,
                                             size_t length) {
  const char* chosen = nullptr;
  if (mp != nullptr) {
    chosen = usable_ipv4(mp);
    if (chosen != nullptr && module_is_ipv6_only()) chosen = nullptr;
    if (chosen == nullptr) chosen = usable_ipv6(mp->ipv6Primary);
  }
  return hand_out(chosen, out, length);
}

int blade_get_ifname(int bay, char* out, size_t size) {
  if (out == nullptr) return -1;
  std::memset(out, 0, size);
  // Sides A and B are reached through the port of their bay.
  int slot = ((bay - 1) & 15) + 1;
  if (!is_bay_number(slot, 'B')) return kBadBayNumber;
  VlanInfo vlan;
  if (vln_info_get(&vlan) != 0) return -1;
  const uint8_t* id = vlan.portVlan[slot - 1];
  int vlan_id = id[0] << 8 | id[1];
  if (vlan.enabled != 0 && vlan_id != 0)
    std::snprintf(out, size, "eth0.%d", vlan_id);
  else
    std::snprintf(out, size, "eth0");
  return 0;
}

int get_blade_num_from_mp_ipaddress(const char* address) {
  if (address == nullptr) return -1;
  bool ipv4 = is_ip_address(address) != 0;
  if (!ipv4 && !is_ipv6_address(address)) return -1;
  int slots = get_max_blades();
  for (int index = 0; index < BAY_INDEX_END; index = next_bladeidx(index, slots, 3)) {
    BladeMpInfoRecord mp{};
    if (blade_request(index + 1, kReqMpInfo, &mp, sizeof mp) != 0) continue;
    if (mp_has_address(mp, address, ipv4)) return index + 1;
  }
  return -1;
}

int get_blade_mp_fqdn_info_noauth(int bay, BladeMpInfoRecord* mp) {
  if (mp == nullptr) return -1;
  std::memset(mp->fqdn, 0, sizeof mp->fqdn);
  if (authorize_for_fqdn_info() != 1) return 0;
  const char* ipv4 = field_text(mp->ipAddress, sizeof mp->ipAddress);
  char host[BLADE_MP_FQDN_SIZE] = {};
  if (ipv4 != nullptr && resolve_host_from_ipaddr(ipv4, AF_INET, host, sizeof host) == 0)
    std::memcpy(mp->fqdn, host, strnlen(host, sizeof host - 1));
  return 0;
}

}  // extern "C"
