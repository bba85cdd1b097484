// The VLAN files, the VlanInfo record read from the working copy, and the
// small lookups other areas ask of it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/conf_store.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "network/vlan.hpp"
#include "zor_core.h"
#include "zor_maintenance.h"
#include "zor_network.h"

extern "C" {
const char vln_file[] = "/ramdisk/vlanconf";
const char vln_tmp[] = "/ramdisk/vlanconf-temp";
}

namespace zor {

namespace {

constexpr size_t kVlanFileSize = 10240;
// Files this small hold no configuration worth keeping (a torn write, an
// empty file); the working copy is then made afresh.
constexpr off_t kVlanFileMin = 127;

off_t file_size(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 ? st.st_size : -1;
}

// The working copy lies in /ramdisk, which every user may write: only a
// regular file of root's or the caller's with one name is taken as it is;
// anything else there (another user's file, a link) is made afresh.
bool own_file(const std::string& host, struct stat* st = nullptr) {
  Fd fd(open_shared(host, O_RDONLY, 0, SharedOwner::root_or_effective));
  return fd.get() >= 0 && (st == nullptr || fstat(fd.get(), st) == 0);
}

std::string vlan_file_text(const VlanInfo& info) {
  std::string out = "vlanVersion=0\n";
  out += "vlanEnable=" + std::to_string(info.enabled) + "\n";
  for (int k = 0; k < VLAN_ENTRY_COUNT; ++k) {
    const VlanEntry& e = info.entries[k];
    if (uint16_t id = vlan_u16(e.id))
      out += "vlanId" + std::to_string(k) + "=" + std::to_string(id) + "\n";
    size_t len = strnlen(e.name, VLAN_NAME_SIZE - 1);
    if (len > 0) out += "vlanName" + std::to_string(k) + "=" + std::string(e.name, len) + "\n";
  }
  for (int p = 0; p < VLAN_PORT_COUNT; ++p)
    out += "port" + std::to_string(p) + "=" + std::to_string(vlan_u16(info.portVlan[p])) + "\n";
  return out;
}

// One "key=value" line of the working copy into the record.
void apply_line(VlanInfo& info, const char* key, const char* value) {
  if (std::strncmp(key, "vlanId", 6) == 0) {
    int n = get_tag_num("vlanId", key);
    if (n < 0 || n >= VLAN_ENTRY_COUNT) return;
    int id = std::atoi(value);
    // An id outside 1 to 4094 cannot be configured; the entry's own number
    // stands in, as the configuration pages always did.
    if (id < 1 || id > VLAN_ID_MAX) id = n + 1;
    set_vlan_u16(info.entries[n].id, static_cast<uint16_t>(id));
  } else if (std::strncmp(key, "vlanName", 8) == 0) {
    int n = get_tag_num("vlanName", key);
    if (n < 0 || n >= VLAN_ENTRY_COUNT) return;
    std::memset(info.entries[n].name, 0, VLAN_NAME_SIZE);
    std::strncpy(info.entries[n].name, value, VLAN_NAME_SIZE - 1);
  } else if (std::strncmp(key, "port", 4) == 0) {
    int n = get_tag_num("port", key);
    if (n < 0 || n >= VLAN_PORT_COUNT) return;
    int id = std::atoi(value);
    if (id < 0 || id > VLAN_ID_MAX) id = 1;
    set_vlan_u16(info.portVlan[n], static_cast<uint16_t>(id));
  }
}

// The record a text of the working copy holds (its changed flag clear).
void parse(const std::string& text, VlanInfo& info) {
  std::memset(&info, 0, sizeof info);
  set_vlan_u16(info.entries[0].id, 1);
  info.version = static_cast<uint8_t>(dltem_find_tag_strtol(text.c_str(), "vlanVersion"));
  info.enabled = static_cast<uint8_t>(dltem_find_tag_strtol(text.c_str(), "vlanEnable"));
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    apply_line(info, key.c_str(), line.c_str() + eq + 1);
  }
}

// The text a working copy too small to hold a configuration is made from:
// the saved file's when it holds one, else the factory configuration's.
std::string fresh_text() {
  std::string saved;
  if (file_size(host_path(kVlanSavedFile)) > kVlanFileMin &&
      read_host_file(host_path(kVlanSavedFile), saved))
    return saved;
  VlanInfo factory;
  vlan_factory(factory);
  return vlan_file_text(factory);
}

}  // namespace

std::recursive_mutex& vlan_mutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

void vlan_factory(VlanInfo& info) {
  std::memset(&info, 0, sizeof info);
  set_vlan_u16(info.entries[0].id, 1);
  std::strcpy(info.entries[0].name, "Default");
  for (auto& port : info.portVlan) set_vlan_u16(port, 1);
}

SettingsFile working_copy_file(struct stat& saved_stat) {
  SettingsFile file;
  file.path = vln_file;
  file.limit = SIZE_MAX;  // a text too large for the readers reads as the factory record
  file.create = true;
  file.shared = true;
  // A working copy made afresh from the saved file takes its mode and owner,
  // as a copy of it would.
  const std::string working = host_path(vln_file), saved = host_path(kVlanSavedFile);
  if ((file_size(working) <= kVlanFileMin || !own_file(working)) &&
      file_size(saved) > kVlanFileMin && stat(saved.c_str(), &saved_stat) == 0)
    file.like = &saved_stat;
  return file;
}

int change_vlan(const std::function<int(VlanInfo&)>& edit, bool announce, VlanInfo* result) {
  std::lock_guard<std::recursive_mutex> lock(vlan_mutex());
  VlanInfo info;
  struct stat saved_stat;
  const SettingsFile file = working_copy_file(saved_stat);
  int verdict = 0;
  bool send = false;
  auto change = [&](std::string& text, bool& changed) {
    // As vln_info_get finds it: a file too small for a configuration is made
    // afresh (and written whatever the edit decides), one too large to read
    // gives the factory configuration.
    const bool fresh = text.size() <= static_cast<size_t>(kVlanFileMin);
    if (fresh) text = fresh_text();
    if (text.size() < kVlanFileSize) parse(text.c_str(), info);
    else vlan_factory(info);
    verdict = edit(info);
    changed = fresh;
    if (verdict != 0) return 0;
    std::string next = vlan_file_text(info);
    info.changed = next != text;
    if (info.changed) {
      text.swap(next);
      changed = true;
      send = announce;
    }
    return 0;
  };
  int written = rewrite_settings(file, change, [&] {
    if (send) generate_event(EVENT_VLAN_INFO_CHANGED, 0, &info, sizeof info);
  });
  if (result != nullptr) *result = info;
  if (verdict != 0 && verdict != kVlanAsIs) return verdict;
  return written;
}

}  // namespace zor

using namespace zor;

extern "C" {

int vln_info_get(VlanInfo* info) {
  if (info == nullptr) return -1;
  std::memset(info, 0, sizeof *info);
  set_vlan_u16(info->entries[0].id, 1);
  std::vector<char> text(kVlanFileSize);
  {
    std::lock_guard<std::recursive_mutex> lock(vlan_mutex());
    std::string working = host_path(vln_file);
    if (file_size(working) <= kVlanFileMin || !own_file(working)) {
      change_vlan([](VlanInfo&) { return kVlanAsIs; }, false);
    }
    if (read_conf(vln_file, text.data(), text.size()) != 0) {
      vlan_factory(*info);
      return -1;
    }
  }
  parse(text.data(), *info);
  info->changed = static_cast<uint8_t>(compare_file(vln_file, kVlanSavedFile));
  return 0;
}

int vln_port_info_get(VlanPortPair pairs[VLAN_PORT_COUNT], uint16_t* default_id) {
  if (pairs == nullptr) return -1;
  VlanInfo info;
  int rc = vln_info_get(&info);
  for (int p = 0; p < VLAN_PORT_COUNT; ++p) {
    pairs[p].port = static_cast<uint32_t>(p + 1);
    pairs[p].vlan = info.enabled ? vlan_u16(info.portVlan[p]) : 0;
  }
  std::stable_sort(pairs, pairs + VLAN_PORT_COUNT,
                   [](const VlanPortPair& a, const VlanPortPair& b) {
                     return a.vlan != b.vlan ? a.vlan < b.vlan : a.port < b.port;
                   });
  if (default_id) *default_id = info.enabled ? vlan_u16(info.entries[0].id) : 0;
  return rc;
}

const char* vln_name_lookup(const char* name, const VlanInfo* info) {
  if (name == nullptr || info == nullptr) return nullptr;
  for (const VlanEntry& e : info->entries)
    if (std::strncmp(e.name, name, VLAN_NAME_SIZE - 1) == 0) return e.name;
  return nullptr;
}

int vln_id_lookup(int id, const VlanInfo* info) {
  if (id == 0 || info == nullptr) return -1;
  for (int k = 0; k < VLAN_ENTRY_COUNT; ++k)
    if (vlan_u16(info->entries[k].id) == id) return k;
  return -1;
}

int vln_krel_port_get(void) { return get_em_type() > 1 ? 26 : 24; }

int vln_krel_if(void) {
  VlanInfo info;
  vln_info_get(&info);
  if (!info.enabled) return 0;
  uint16_t id = vlan_u16(info.portVlan[vln_krel_port_get()]);
  return id != vlan_u16(info.entries[0].id) ? id : 0;
}

int vln_bay_access(int bay) {
  if (bay < 1 || bay > 24) return 0;
  VlanInfo info;
  vln_info_get(&info);
  if (!info.enabled) return 0;
  return vlan_u16(info.portVlan[bay - 1]) != vlan_u16(info.portVlan[vln_krel_port_get()])
             ? kVlanBayNotAccessible
             : 0;
}

int compare_file(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return 1;
  off_t size_a = file_size(host_path(a)), size_b = file_size(host_path(b));
  if (size_a < 0 || size_b < 0 || size_a != size_b) return 1;
  uint32_t crc_a = 0, crc_b = 0;
  if (getFileCRC32(a, &crc_a) != 0 || getFileCRC32(b, &crc_b) != 0) return 1;
  return crc_a == crc_b ? 0 : 1;
}

int get_tag_num(const char* tag, const char* text) {
  if (tag == nullptr || text == nullptr) return -1;
  const char* at = std::strstr(text, tag);
  if (at == nullptr) return -1;
  return std::atoi(at + std::strlen(tag));
}

}  // extern "C"
