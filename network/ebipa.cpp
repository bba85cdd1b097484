// Enclosure bay IP addressing: the group settings and per-bay keys of
// /etc/ebipa.conf, the per-bay values of /etc/ebipa.dev, their records,
// readers, validation, key writers and commit.
#include <arpa/inet.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "access/changes.hpp"
#include "core/codes.hpp"
#include "core/conf_store.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/text_copy.hpp"
#include "hardware/bay_sets.hpp"
#include "network/be_fields.hpp"
#include "network/ebipa.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_network.h"

namespace zor {
namespace {

constexpr const char* kEbipaConf = "/etc/ebipa.conf";
constexpr const char* kEbipaDev = "/etc/ebipa.dev";
constexpr size_t kDevFileSize = 20480;
constexpr int kEventEbipaInfo = 4111;
constexpr int kEventEbipaInfoEx = 8207;
constexpr int kEventEbipaDev = 8213;

std::mutex ebipaDevLock;

const char* prefix_of(int type) { return type == EBIPA_DEVICE ? "svb" : "swm"; }

uint32_t address_number(const char* text) {
  in_addr a{};
  if (text == nullptr || inet_pton(AF_INET, text, &a) != 1) return 0;
  return ntohl(a.s_addr);
}

std::string address_text(uint32_t value) {
  in_addr a{};
  a.s_addr = htonl(value);
  char out[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, out, sizeof out);
  return out;
}

template <size_t N>
std::string text_of(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Pointers into one group's half of the settings record.
struct Group {
  char* ip;
  char* netmask;
  char* gateway;
  char* domain;
  uint8_t (&dns_count)[4];
  char (*dns)[EBIPA_ADDRESS_SIZE];
  uint8_t (&ntp_count)[4];
  char (*ntp)[EBIPA_ADDRESS_SIZE];
  uint8_t (&configured)[4];
};

Group group_of(EbipaInfo& i, int type) {
  if (type == EBIPA_DEVICE)
    return {i.svbIpAddress, i.svbNetmask, i.svbGateway, i.svbDomain, i.svbDnsCount, i.svbDns,
            i.svbNtpCount, i.svbNtpServer, i.isConfiguredSvb};
  return {i.swmIpAddress, i.swmNetmask, i.swmGateway, i.swmDomain, i.swmDnsCount, i.swmDns,
          i.swmNtpCount, i.swmNtpServer, i.isConfiguredSwm};
}

// The DNS (bits 0-2) and NTP (bits 3-4) slots whose last line holds a
// server: a key on several lines is still one slot.
void count_servers(Group g, unsigned held) {
  unsigned dns = 0, ntp = 0;
  for (int n = 0; n < 3; ++n) dns += (held >> n & 1) != 0;
  for (int n = 0; n < 2; ++n) ntp += (held >> (3 + n) & 1) != 0;
  set_be32(g.dns_count, dns);
  set_be32(g.ntp_count, ntp);
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A line's key and value split at the first '='.
bool split(std::string_view line, std::string& key, std::string& value) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key.assign(line.substr(0, eq));
  value.assign(line.substr(eq + 1));
  return true;
}

void read_group_line(Group g, const std::string& suffix, const std::string& value, unsigned& held) {
  if (suffix == "IPAddress") copy_text(g.ip, EBIPA_ADDRESS_SIZE, value);
  else if (suffix == "NetMask") copy_text(g.netmask, EBIPA_ADDRESS_SIZE, value);
  else if (suffix == "Gateway") copy_text(g.gateway, EBIPA_ADDRESS_SIZE, value);
  else if (suffix == "Domain") copy_text(g.domain, EBIPA_DOMAIN_SIZE, value);
  else {
    for (int n = 1; n <= 3; ++n) {
      if (suffix != "DNS" + std::to_string(n)) continue;
      copy_text(g.dns[n - 1], EBIPA_ADDRESS_SIZE, value);
      const unsigned bit = 1u << (n - 1);
      held = value != "0.0.0.0" ? held | bit : held & ~bit;
    }
    for (int n = 1; n <= 2; ++n) {
      if (suffix != "NTPServer" + std::to_string(n)) continue;
      copy_text(g.ntp[n - 1], EBIPA_ADDRESS_SIZE, value);
      const unsigned bit = 1u << (3 + n - 1);
      held = value != "0.0.0.0" ? held | bit : held & ~bit;
    }
  }
}

// The per-bay values' keys, in file order, with the field each fills.
// Texts inline, so the table needs no relocation at load.
struct DevKey {
  char suffix[10];
  size_t size;
  bool address;
  char audit[14];  // the field's words in the audit line
};

const DevKey kDevKeys[] = {
    {"NetMask", EBIPA_ADDRESS_SIZE, true, "netmask"},
    {"Gateway", EBIPA_ADDRESS_SIZE, true, "gateway"},
    {"Domain", EBIPA_DOMAIN_SIZE, false, "domain"},
    {"FirstDNS", EBIPA_ADDRESS_SIZE, true, "first DNS IP"},
    {"SecondDNS", EBIPA_ADDRESS_SIZE, true, "second DNS IP"},
    {"ThirdDNS", EBIPA_ADDRESS_SIZE, true, "third DNS IP"},
    {"FirstNTP", EBIPA_ADDRESS_SIZE, true, "first NTP IP"},
    {"SecondNTP", EBIPA_ADDRESS_SIZE, true, "second NTP IP"},
};

// The field of a per-bay key (same order as kDevKeys).
char* dev_field(EbipaDevBay& b, int k) {
  char* fields[] = {b.netmask, b.gateway, b.domain, b.dns1, b.dns2, b.dns3, b.ntp1, b.ntp2};
  return fields[k];
}
const char* dev_field(const EbipaDevBay& b, int k) {
  return dev_field(const_cast<EbipaDevBay&>(b), k);
}

// Device positions have no NTP servers of their own.
int dev_key_count(int type) { return type == EBIPA_DEVICE ? 6 : 8; }

std::string dev_file_text(const EbipaDevInfo& d) {
  std::string out = "version=0\n";
  for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
    int count = type == EBIPA_DEVICE ? EBIPA_DEVICE_POSITIONS : EBIPA_INTERCONNECT_BAYS;
    for (int i = 0; i < count; ++i) {
      const EbipaDevBay& b = type == EBIPA_DEVICE ? d.svb[i] : d.swm[i];
      for (int k = 0; k < dev_key_count(type); ++k) {
        std::string value(dev_field(b, k), strnlen(dev_field(b, k), kDevKeys[k].size));
        if (value.empty()) continue;
        out.append(prefix_of(type)).append(kDevKeys[k].suffix).append(std::to_string(i));
        out.append("=").append(value).append("\n");
      }
    }
  }
  return out;
}

void audit_dev_changes(const EbipaDevInfo& now, const EbipaDevInfo& before,
                       const std::string& user) {
  for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
    int count = type == EBIPA_DEVICE ? EBIPA_DEVICE_POSITIONS : EBIPA_INTERCONNECT_BAYS;
    for (int i = 0; i < count; ++i) {
      const EbipaDevBay& a = type == EBIPA_DEVICE ? now.svb[i] : now.swm[i];
      const EbipaDevBay& b = type == EBIPA_DEVICE ? before.svb[i] : before.swm[i];
      for (int k = 0; k < dev_key_count(type); ++k) {
        size_t n = kDevKeys[k].size;
        std::string value(dev_field(a, k), strnlen(dev_field(a, k), n));
        if (value == std::string(dev_field(b, k), strnlen(dev_field(b, k), n))) continue;
        if (type == EBIPA_DEVICE)
          krel_syslog(LOG_NOTICE, "EBIPA Server %s for bay %X set to %s by user %s",
                      kDevKeys[k].audit, bay_label(i + 1), value.c_str(), user.c_str());
        else
          krel_syslog(LOG_NOTICE, "EBIPA Interconnect %s for bay %d set to %s by user %s",
                      kDevKeys[k].audit, i + 1, value.c_str(), user.c_str());
      }
    }
  }
}

std::string key_name(int type, const char* suffix, int number) {
  std::string key = std::string(prefix_of(type)) + suffix;
  if (number > 0) key += std::to_string(number);
  return key;
}

// The per-bay values of a text of /etc/ebipa.dev.
void parse_dev(const char* text, EbipaDevInfo& dev) {
  dev.version = static_cast<int32_t>(dltem_find_tag_strtol(text, "version"));
  LineReader lines(text);
  std::string key, value;
  for (std::string_view line; lines.next(line);) {
    if (!split(line, key, value)) continue;
    bool done = false;
    for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
      for (int k = 0; k < dev_key_count(type) && !done; ++k) {
        std::string prefix = key_name(type, kDevKeys[k].suffix, 0);
        if (!starts_with(key, prefix)) continue;
        done = true;
        const char* digits = key.c_str() + prefix.size();
        if (!std::isdigit(static_cast<unsigned char>(*digits))) break;
        unsigned long index = std::strtoul(digits, nullptr, 10);
        unsigned long limit = type == EBIPA_DEVICE ? EBIPA_DEVICE_POSITIONS : EBIPA_INTERCONNECT_BAYS;
        if (index >= limit) break;
        EbipaDevBay& b = type == EBIPA_DEVICE ? dev.svb[index] : dev.swm[index];
        if (kDevKeys[k].address && !is_ip_address(value.c_str())) break;
        copy_text(dev_field(b, k), kDevKeys[k].address ? 16 : 65, value);
      }
    }
  }
}

// One locked rewrite of /etc/ebipa.dev: `edit` turns the values the file
// holds now into the new ones (0) or refuses with its result, so no other
// writer's change made meanwhile is lost. The audit lines and, with commit,
// the commit and its event follow the write under the same hold of the lock.
int write_dev(const std::function<int(EbipaDevInfo&)>& edit, bool commit) {
  std::string user = acting_user();
  EbipaDevInfo before, dev;
  std::lock_guard<std::mutex> hold(ebipaDevLock);
  SettingsFile file;
  file.path = kEbipaDev;
  file.limit = SIZE_MAX;  // a text too large for the reader reads as no values
  file.create = true;
  file.read_error = file.refused_error = file.read_only_error = kConfWriteError;
  auto change = [&](std::string& text, bool& changed) {
    std::memset(&before, 0, sizeof before);
    if (text.size() < kDevFileSize) parse_dev(text.c_str(), before);
    dev = before;
    if (int rc = edit(dev)) return rc;
    // Replaced whole, so the bays' program never reads a half-written file.
    text = dev_file_text(dev);
    changed = true;
    return 0;
  };
  return rewrite_settings(file, change, [&] {
    audit_dev_changes(dev, before, user);
    if (commit) {
      run_template("/etc/config -put");
      generate_event(kEventEbipaDev, 0, nullptr, 0);
    }
  });
}

int do_set_ebipa_dev(EbipaDevInfo* dev, bool commit) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement())) return rc;
  if (dev == nullptr) return -1;
  uint32_t sum = 0;
  for (auto& b : dev->svb) sum += validate_ebipa_dev_entry(&b);
  for (auto& b : dev->swm) sum += validate_ebipa_dev_entry(&b);
  if (sum != 0) return static_cast<int>(sum);
  return write_dev([dev](EbipaDevInfo& d) {
    d = *dev;
    return 0;
  }, commit);
}

// The add step of an appended line: the whole line is the value.
int append_whole(char* new_line, const void* value) {
  ConfLineWriter(new_line).put(*static_cast<const std::string*>(value));
  return 1;
}

// Appends lines in one rewrite, without audit.
int append_lines(const std::vector<std::string>& lines) {
  if (lines.empty()) return 0;
  std::vector<ConfUpdate> entries(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    entries[i].key = lines[i].c_str();
    entries[i].add = append_whole;
    entries[i].value = &lines[i];
  }
  return update_conf(kEbipaConf, '=', static_cast<int>(entries.size()), entries.data());
}

void bay_lines(std::vector<std::string>& lines, int type, int number) {
  lines.push_back(key_name(type, "IPAddress", number) + "=0.0.0.0");
  lines.push_back(key_name(type, "Enabled", number) + "=0");
}

}  // namespace

std::vector<int> device_positions() {
  std::vector<int> out;
  int slots = get_max_blades();
  for (int i = 0; i < BAY_INDEX_END; i = next_bladeidx(i, slots, 3)) out.push_back(i);
  return out;
}

int replace_settings_file(const char* logical, const std::string& text) {
  SettingsFile file;
  file.path = logical;
  file.limit = SIZE_MAX;
  file.create = true;
  file.read_error = file.refused_error = file.read_only_error = kConfWriteError;
  return rewrite_settings(file, [&](std::string& now, bool& changed) {
    now = text;
    changed = true;
    return 0;
  });
}

int first_alnum(int c) { return std::isalnum(c) ? 1 : 0; }

}  // namespace zor

using namespace zor;

extern "C" uint32_t get_ip_address_for_bay(uint32_t start, uint32_t mask, uint32_t index) {
  if (start == 0) return 0;
  uint32_t host = (start & ~mask) + index;
  if (host == 0 || host >= ~mask) return 0xFFFFFFFF;
  return (start & mask) | host;
}

extern "C" int ebipa_key_index(const char* prefix, const char* key) {
  if (prefix == nullptr || key == nullptr) return 0;
  size_t n = std::strlen(prefix);
  if (std::strncmp(key, prefix, n) != 0) return 0;
  return std::atoi(key + n);
}

extern "C" int get_ebipa_info(EbipaInfo* info) {
  if (int rc = gate(PRIVILEGE_USER, module_requirement())) return rc;
  if (info == nullptr) return -1;
  std::memset(info, 0, sizeof *info);
  std::vector<char> buf(CONF_FILE_SIZE);
  if (int rc = read_conf(kEbipaConf, buf.data(), buf.size())) return rc;
  LineReader lines(buf.data());
  std::string key, value;
  unsigned held[2] = {};
  for (std::string_view line; lines.next(line);) {
    if (!split(line, key, value)) continue;
    for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
      if (starts_with(key, prefix_of(type)))
        read_group_line(group_of(*info, type), key.substr(3), value, held[type == EBIPA_DEVICE ? 0 : 1]);
    }
  }
  for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
    Group g = group_of(*info, type);
    count_servers(g, held[type == EBIPA_DEVICE ? 0 : 1]);
    set_be32(g.configured, std::strcmp(g.ip, "0.0.0.0") != 0 && std::strcmp(g.netmask, "0.0.0.0") != 0);
  }
  return 0;
}

extern "C" int get_ebipa_info_ex(EbipaInfoEx* out) {
  if (out == nullptr) return -1;
  std::memset(out, 0, sizeof *out);
  uint32_t svb_flag = static_cast<uint32_t>(find_tag_in_file_strtol("/etc/netconf", "ebipaSvbFlag"));
  uint32_t swm_flag = static_cast<uint32_t>(find_tag_in_file_strtol("/etc/netconf", "ebipaSwmFlag"));
  set_be32(out->ebipaSvbFlag, svb_flag);
  set_be32(out->ebipaSwmFlag, swm_flag);
  if (int rc = get_ebipa_info(&out->info)) return rc;
  struct stat st;
  if (stat(host_path(kEbipaConf).c_str(), &st) != 0) return -1;
  std::vector<char> buf(static_cast<size_t>(st.st_size) + 1);
  if (int rc = read_conf(kEbipaConf, buf.data(), buf.size())) return rc;
  long version = dltem_find_tag_strtol(buf.data(), "ebipaVersion");
  set_be32(out->version, static_cast<uint32_t>(version));
  int result = 0;
  EbipaInfo& info = out->info;
  if (version == 0) {
    for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
      Group g = group_of(info, type);
      uint32_t start = is_ip_address(g.ip) ? address_number(g.ip) : 0;
      uint32_t mask = is_ip_address(g.netmask) ? address_number(g.netmask) : 0;
      std::vector<int> positions = device_positions();
      if (type == EBIPA_INTERCONNECT) positions = {0, 1, 2, 3, 4, 5, 6, 7};
      for (int i : positions) {
        EbipaBay& b = type == EBIPA_DEVICE ? out->svbBays[i] : out->swmBays[i];
        set_be32(b.bayNumber, static_cast<uint32_t>(i + 1));
        set_be32(b.enabled, type == EBIPA_DEVICE ? svb_flag : swm_flag);
        std::string text = start == 0 ? "0.0.0.0"
                                      : address_text(get_ip_address_for_bay(start, mask, i));
        copy_text(b.ipAddress, sizeof b.ipAddress, text);
      }
    }
  } else if (version == 2) {
    LineReader lines(buf.data());
    std::string key, value;
    for (std::string_view line; lines.next(line);) {
      if (!split(line, key, value)) continue;
      for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
        int limit = type == EBIPA_DEVICE ? EBIPA_DEVICE_POSITIONS : EBIPA_INTERCONNECT_BAYS;
        std::string ip_key = key_name(type, "IPAddress", 0);
        std::string enabled_key = key_name(type, "Enabled", 0);
        bool is_ip = starts_with(key, ip_key), is_enabled = starts_with(key, enabled_key);
        if (!is_ip && !is_enabled) continue;
        int n = ebipa_key_index((is_ip ? ip_key : enabled_key).c_str(), key.c_str());
        if (n < 1 || n > limit) continue;
        EbipaBay& b = type == EBIPA_DEVICE ? out->svbBays[n - 1] : out->swmBays[n - 1];
        set_be32(b.bayNumber, static_cast<uint32_t>(n));
        if (is_enabled) {
          set_be32(b.enabled, static_cast<uint32_t>(std::atoi(value.c_str())));
        } else if (value != "0.0.0.0" && !value.empty()) {  // empty is written as 0.0.0.0
          copy_text(b.ipAddress, sizeof b.ipAddress, value);
          Group g = group_of(info, type);
          uint32_t network = address_number(value.c_str()) & address_number(g.netmask);
          copy_text(g.ip, EBIPA_ADDRESS_SIZE, address_text(network));
        }
      }
    }
    for (int i : device_positions()) {
      EbipaBay& b = out->svbBays[i];
      if (be32(b.bayNumber) == 0) set_be32(b.bayNumber, static_cast<uint32_t>(i + 1));
    }
  } else {
    result = -1;
  }
  for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
    Group g = group_of(info, type);
    set_be32(g.configured, g.netmask[0] != '\0' && std::strcmp(g.netmask, "0.0.0.0") != 0 &&
                               std::strcmp(g.ip, "0.0.0.0") != 0);
  }
  return result;
}

extern "C" int get_ebipa_dev(EbipaDevInfo* dev) {
  if (dev == nullptr) return -1;
  std::memset(dev, 0, sizeof *dev);
  std::vector<char> buf(kDevFileSize);
  {
    std::lock_guard<std::mutex> hold(ebipaDevLock);
    if (access(host_path(kEbipaDev).c_str(), F_OK) != 0) return -1;
    if (read_conf(kEbipaDev, buf.data(), buf.size()) != 0) return -1;
  }
  parse_dev(buf.data(), *dev);
  return 0;
}

extern "C" uint32_t validate_ebipa_dev_entry(EbipaDevBay* e) {
  if (e == nullptr) return 0;
  e->errorMask = 0;
  auto text = [](const char* field, size_t size) { return std::string(field, strnlen(field, size)); };
  std::string netmask = text(e->netmask, sizeof e->netmask);
  if (!netmask.empty() && netmask != "0.0.0.0" && !is_net_mask(netmask.c_str()))
    e->errorMask |= EBIPA_BAD_NETMASK;
  std::string domain = text(e->domain, sizeof e->domain);
  if (domain.size() >= sizeof e->domain ||
      is_valid_string(domain.c_str(), 0, 64, first_alnum, isalnum_dash_period) != 0)
    e->errorMask |= EBIPA_BAD_DOMAIN;
  struct {
    const char* field;
    uint32_t bit;
  } addresses[] = {{e->gateway, EBIPA_BAD_GATEWAY}, {e->dns1, EBIPA_BAD_DNS1},
                   {e->dns2, EBIPA_BAD_DNS2},       {e->dns3, EBIPA_BAD_DNS3},
                   {e->ntp1, EBIPA_BAD_NTP1},       {e->ntp2, EBIPA_BAD_NTP2}};
  for (const auto& a : addresses) {
    std::string value = text(a.field, EBIPA_ADDRESS_SIZE);
    if (value.size() == EBIPA_ADDRESS_SIZE || (!value.empty() && !is_ip_address(value.c_str())))
      e->errorMask |= a.bit;
  }
  return e->errorMask;
}

extern "C" int set_ebipa_dev(EbipaDevInfo* dev) { return do_set_ebipa_dev(dev, true); }
extern "C" int set_ebipa_dev_no_save(EbipaDevInfo* dev) { return do_set_ebipa_dev(dev, false); }

extern "C" int set_ebipa_dev_entry(int type, int index, EbipaDevBay* entry) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement())) return rc;
  int limit = type == EBIPA_DEVICE ? EBIPA_DEVICE_POSITIONS : EBIPA_INTERCONNECT_BAYS;
  if (index < 0 || index >= limit) return kBadBayNumber;
  if (entry == nullptr) return -1;
  if (uint32_t mask = validate_ebipa_dev_entry(entry)) return static_cast<int>(mask);
  return write_dev([&](EbipaDevInfo& dev) {
    (type == EBIPA_DEVICE ? dev.svb : dev.swm)[index] = *entry;
    return 0;
  }, true);
}

int zor::change_ebipa_dev(const std::function<void(EbipaDevInfo&)>& edit) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement())) return rc;
  return write_dev([&](EbipaDevInfo& dev) {
    edit(dev);
    uint32_t sum = 0;
    for (auto& b : dev.svb) sum += validate_ebipa_dev_entry(&b);
    for (auto& b : dev.swm) sum += validate_ebipa_dev_entry(&b);
    return static_cast<int>(sum);
  }, true);
}

extern "C" int compare_ebipa_dev_info(const EbipaDevBay* a, const EbipaDevBay* b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : -1;
  if (a->errorMask != b->errorMask) return 1;
  if (std::strncmp(a->domain, b->domain, sizeof a->domain) != 0) return 2;
  struct {
    const char *x, *y;
    int code;
  } pairs[] = {{a->netmask, b->netmask, 3}, {a->gateway, b->gateway, 4}, {a->dns1, b->dns1, 5},
               {a->dns2, b->dns2, 5},       {a->dns3, b->dns3, 5},       {a->ntp1, b->ntp1, 6},
               {a->ntp2, b->ntp2, 6}};
  for (const auto& p : pairs) {
    std::string x(p.x, strnlen(p.x, EBIPA_ADDRESS_SIZE)), y(p.y, strnlen(p.y, EBIPA_ADDRESS_SIZE));
    int c = compare_ipv4_addresses(x.c_str(), y.c_str());
    if (c < -1) return c;
    if (c != 0) return p.code;
  }
  return 0;
}

namespace {
// Events 4111 and 8207 with the settings as the caller may read them: the
// last send's result, or 4111 when they cannot be read.
int announce_settings() {
  EbipaInfoEx ex;
  if (get_ebipa_info_ex(&ex) != 0) return kEventEbipaInfo;
  generate_event(kEventEbipaInfo, 0, &ex.info, sizeof ex.info);
  return generate_event(kEventEbipaInfoEx, 0, &ex, sizeof ex);
}
}  // namespace

extern "C" void commit_ebipa_changes(int, int) {
  run_template("/etc/config -put");
  announce_settings();
}

extern "C" int save_ebipa(void) {
  run_template("/etc/config -put");
  int rc = announce_settings();
  if (rc == kEventEbipaInfo) return rc;
  return generate_event(kEventEbipaDev, 0, nullptr, 0);
}

extern "C" void print_ebipa_info(const EbipaInfo* info) {
  if (info == nullptr) return;
  EbipaInfo copy = *info;
  std::printf("\nEBIPA Information\n");
  for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
    Group g = group_of(copy, type);
    const char* p = prefix_of(type);
    std::printf("%sIPAddress=%s\n", p, g.ip);
    std::printf("%sNetMask=%s\n", p, g.netmask);
    std::printf("%sGateway=%s\n", p, g.gateway);
    std::printf("%sDomain=%s\n", p, g.domain);
    for (int n = 0; n < 3; ++n) std::printf("%sDNS%d=%s\n", p, n + 1, g.dns[n]);
    for (int n = 0; n < 2; ++n) std::printf("%sNTPServer%d=%s\n", p, n + 1, g.ntp[n]);
  }
}

extern "C" void print_ebipa_info_ex(const EbipaInfoEx* info) {
  if (info == nullptr) return;
  std::printf("\nEBIPA file version = %d\n", static_cast<int>(be32(info->version)));
  print_ebipa_info(&info->info);
  for (int i : device_positions()) {
    const EbipaBay& b = info->svbBays[i];
    std::printf("Device Bay#%X=%s %s\n", bay_label(i + 1), text_of(b.ipAddress).c_str(),
                be32(b.enabled) ? "Enabled" : "Disabled");
  }
  for (const EbipaBay& b : info->swmBays)
    std::printf("Interconnect Bay#%d=%s %s\n", static_cast<int>(be32(b.bayNumber)),
                text_of(b.ipAddress).c_str(), be32(b.enabled) ? "Enabled" : "Disabled");
}

extern "C" int upgrade_ebipa_conf(void) {
  long version = find_tag_in_file_strtol(kEbipaConf, "ebipaVersion");
  std::vector<std::string> lines;
  if (version == 0) {
    lines.push_back("ebipaVersion=2");
    for (int i : device_positions()) bay_lines(lines, EBIPA_DEVICE, i + 1);
    for (int n = 1; n <= EBIPA_INTERCONNECT_BAYS; ++n) bay_lines(lines, EBIPA_INTERCONNECT, n);
  } else if (version == 2) {
    if (gate(PRIVILEGE_USER, module_requirement()) != 0) return 0;
    std::vector<char> buf(CONF_FILE_SIZE);
    if (int rc = read_conf(kEbipaConf, buf.data(), buf.size())) return rc;
    for (int i : device_positions()) {
      if (i < 16) continue;
      std::string key = key_name(EBIPA_DEVICE, "IPAddress", i + 1) + "=";
      std::string_view text(buf.data());
      bool held = starts_with(text, key) || text.find("\n" + key) != std::string_view::npos;
      if (!held) bay_lines(lines, EBIPA_DEVICE, i + 1);
    }
  }
  return append_lines(lines);
}

extern "C" int append_ebipa_key(int type, const char* suffix, int number, const char* value) {
  if (suffix == nullptr || value == nullptr) return -1;
  return append_lines({key_name(type, suffix, number) + "=" + value});
}

extern "C" int update_ebipa_key(int type, const char* suffix, int number, const char* value,
                                const char* verb) {
  return update_ebipa_key_named(type, suffix, number, value, verb, nullptr);
}

int zor::update_ebipa_key_named(int type, const char* suffix, int number, const char* value,
                                const char* verb, const char* named) {
  if (suffix == nullptr) return -1;
  std::string key = key_name(type, suffix, number);
  std::string suffix_text = suffix;
  bool enabled_key = suffix_text == "Enabled";
  std::string v = value != nullptr ? value : "";
  if (v.empty() && !enabled_key) v = "0.0.0.0";
  std::string user = acting_user();
  const char* what = verb != nullptr ? verb : "set to";
  bool device = type == EBIPA_DEVICE;
  unsigned label = device ? bay_label(number) : static_cast<unsigned>(number);
  ConfUpdate entry{};
  entry.key = key.c_str();
  entry.change = do_change_string;
  entry.value = v.c_str();
  if (suffix_text == "IPAddress")
    taglog(&entry, LOG_NOTICE,
           device ? "EBIPA Server IP Address %s %s for bay #%X by user %s"
                  : "EBIPA Interconnect IP Address %s %s for bay #%X by user %s",
           "set to", v.c_str(), label, user.c_str());
  else if (enabled_key)
    taglog(&entry, LOG_NOTICE,
           device ? "EBIPA was %s for device bay #%X by user %s"
                  : "EBIPA was %s for interconnect bay #%X by user %s",
           v[0] != '0' ? "enabled" : "disabled", label, user.c_str());
  else if (suffix_text == "DNS")
    taglog(&entry, LOG_NOTICE,
           device ? "EBIPA Server DNS %X %s %s by user %s"
                  : "EBIPA Interconnect DNS %X %s %s by user %s",
           static_cast<unsigned>(number), what, named ? named : v.c_str(), user.c_str());
  else if (suffix_text == "NTPServer")
    taglog(&entry, LOG_NOTICE,
           device ? "EBIPA Server NTP %X %s %s by user %s"
                  : "EBIPA Interconnect NTP %X %s %s by user %s",
           static_cast<unsigned>(number), what, named ? named : v.c_str(), user.c_str());
  return update_conf(kEbipaConf, '=', 1, &entry);
}
