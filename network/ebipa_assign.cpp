// Enclosure bay IP addressing changes: consecutive assignment, single bays,
// whole groups with rollback, duplicate detection, and the group and
// per-bay servers.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "access/changes.hpp"
#include "core/codes.hpp"
#include "core/conf_store.hpp"
#include "core/text_copy.hpp"
#include "network/be_fields.hpp"
#include "network/ebipa.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_network.h"

namespace zor {
namespace {

constexpr const char* kEbipaConf = "/etc/ebipa.conf";
constexpr int kReasons = 0xCCD11;         // "An EBIPA configuration error occured. ..."
constexpr int kAlreadyListed = 0xCCCB0;   // "The IP Address is already listed."
constexpr int kNotFound = 0xCCCA1;        // "The specified item was not found."

int operator_gate() { return gate(PRIVILEGE_OPERATOR, module_requirement()); }

bool single_type(int type) { return type == EBIPA_DEVICE || type == EBIPA_INTERCONNECT; }
bool any_type(int type) { return type >= EBIPA_DEVICE && type <= EBIPA_BOTH; }

bool valid_bay(int type, int bay) { return is_bay_number(bay, type == EBIPA_DEVICE ? 'B' : 'I'); }

template <size_t N>
std::string text_of(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Adds bay + 3 for every other bay holding the address, and the in-use bit
// when any does: true when there is a conflict.
bool check_ebipa_conflicts(int type, int bay, const std::string& address, const EbipaInfoEx& ex,
                           BaySet* reasons) {
  if (address.empty() || address == "0.0.0.0") return false;
  bool found = false;
  auto note = [&] {
    found = true;
    if (reasons) bitaddset(reasons, bay + 3);
  };
  for (int i : device_positions()) {
    if (type == EBIPA_DEVICE && i == bay - 1) continue;
    if (text_of(ex.svbBays[i].ipAddress) == address) note();
  }
  for (int n = 0; n < EBIPA_INTERCONNECT_BAYS; ++n) {
    if (type == EBIPA_INTERCONNECT && n == bay - 1) continue;
    if (text_of(ex.swmBays[n].ipAddress) == address) note();
  }
  if (found && reasons) bitaddset(reasons, EBIPA_REASON_IN_USE);
  return found;
}

const EbipaBay& entry_of(const EbipaInfoEx& ex, int type, int bay) {
  return type == EBIPA_DEVICE ? ex.svbBays[bay - 1] : ex.swmBays[bay - 1];
}

// The positions a configure request walks.
std::vector<int> request_walk(int type, const EbipaConfig& config) {
  std::vector<int> out;
  int slots = config.bayCount;
  int limit = type == EBIPA_DEVICE ? ((slots - 1) & 15) + 33 : slots;
  int sides = type == EBIPA_DEVICE ? 3 : 1;
  for (int i = 0; i < limit && i < config.count && i < BAY_INDEX_END;
       i = next_bladeidx(i, slots, sides))
    out.push_back(i);
  return out;
}

int do_configure(int type, EbipaConfig* config, BaySet* reasons, bool commit) {
  if (int rc = operator_gate()) return rc;
  if (!single_type(type)) return kBadEbipaDevice;
  if (config == nullptr || (config->count > 0 && config->bays == nullptr)) return -1;
  std::vector<int> walked = request_walk(type, *config);
  for (int i : walked)
    if (!valid_bay(type, static_cast<int32_t>(be32(config->bays[i].bayNumber))))
      return kBadBayNumber;
  BaySet scratch{};
  if (reasons == nullptr) reasons = &scratch;
  bitemptyset(reasons);
  bool bad = false;
  for (int i : walked) {
    const EbipaBay& b = config->bays[i];
    std::string address = text_of(b.ipAddress);
    if ((be32(b.enabled) != 0 || !address.empty()) && !is_ip_address(address.c_str())) {
      bitaddset(reasons, static_cast<int32_t>(be32(b.bayNumber)) + 3);
      bad = true;
    }
  }
  if (bad) return kReasons;
  // The previous settings, put back whole if any step fails.
  std::vector<char> backup(CONF_FILE_SIZE);
  if (read_conf(kEbipaConf, backup.data(), backup.size()) != 0) return kNoEbipaRange;
  auto restore = [&](int rc) {
    replace_settings_file(kEbipaConf, backup.data());
    return rc;
  };
  if (int rc = upgrade_ebipa_conf()) return restore(rc);
  for (int i : walked) {
    const EbipaBay& b = config->bays[i];
    int bay = static_cast<int32_t>(be32(b.bayNumber));
    std::string address = text_of(b.ipAddress);
    if (int rc = update_ebipa_key(type, "IPAddress", bay, address.empty() ? "0.0.0.0" : address.c_str(),
                                  "set to"))
      return restore(rc);
    if (int rc = update_ebipa_key(type, "Enabled", bay, be32(b.enabled) ? "1" : "0", nullptr))
      return restore(rc);
  }
  EbipaInfoEx ex;
  if (int rc = get_ebipa_info_ex(&ex)) return restore(rc);
  bool conflict = false;
  for (int i : walked) {
    const EbipaBay& b = config->bays[i];
    conflict |= check_ebipa_conflicts(type, static_cast<int32_t>(be32(b.bayNumber)),
                                      text_of(b.ipAddress), ex, reasons);
  }
  if (conflict) return restore(kReasons);
  if (commit) commit_ebipa_changes(type, 0);
  return 0;
}

// Marks the walked entries of a failed group in the per-bay masks.
void mark_failed(int type, const EbipaConfig& config, const BaySet& reasons, EbipaDevBay* bays) {
  for (int i : request_walk(type, config)) {
    int bay = static_cast<int32_t>(be32(config.bays[i].bayNumber));
    if (bitismember(&reasons, bay + 3)) bays[i].errorMask |= EBIPA_BAD_ADDRESS;
  }
}

bool usable_netmask(const char* mask) {
  return mask[0] != '\0' && is_net_mask(mask) && std::strcmp(mask, "0.0.0.0") != 0;
}

// Marks a requested entry: a bad address, a per-bay net mask missing.
uint32_t check_request_entry(const EbipaBay& request, EbipaDevBay& entry) {
  std::string address = text_of(request.ipAddress);
  if (be32(request.enabled) == 0 && address.empty()) return entry.errorMask;
  if (!is_ip_address(address.c_str())) entry.errorMask |= EBIPA_BAD_ADDRESS;
  if (!usable_netmask(text_of(entry.netmask).c_str())) entry.errorMask |= EBIPA_BAD_NETMASK;
  return entry.errorMask;
}

enum class Field { netmask, gateway, domain };

// Sets one per-bay field of every position of the type(s) and writes.
int set_every_position(int type, Field which, const char* value) {
  return change_ebipa_dev([&](EbipaDevInfo& dev) {
    auto put = [&](EbipaDevBay& b) {
      if (which == Field::netmask) copy_text(b.netmask, sizeof b.netmask, value);
      if (which == Field::gateway) copy_text(b.gateway, sizeof b.gateway, value);
      if (which == Field::domain) copy_text(b.domain, sizeof b.domain, value);
    };
    if (type != EBIPA_INTERCONNECT)
      for (auto& b : dev.svb) put(b);
    if (type != EBIPA_DEVICE)
      for (auto& b : dev.swm) put(b);
  });
}

int dns_list(int type, const char* address, bool add) {
  if (int rc = operator_gate()) return rc;
  if (!any_type(type)) return kBadEbipaDevice;
  if (address == nullptr) return kInvalidIpAddress;
  return change_ebipa_dev([&](EbipaDevInfo& dev) {
    auto change = [&](EbipaDevBay& b) {
      char* slots[] = {b.dns1, b.dns2, b.dns3};
      for (char* slot : slots) {
        std::string held(slot, strnlen(slot, EBIPA_ADDRESS_SIZE));
        if (add && (held.empty() || held == "0.0.0.0")) {
          copy_text(slot, EBIPA_ADDRESS_SIZE, address);
          return;
        }
        if (!add && held == address) slot[0] = '\0';
      }
    };
    if (type != EBIPA_INTERCONNECT)
      for (auto& b : dev.svb) change(b);
    if (type != EBIPA_DEVICE)
      for (auto& b : dev.swm) change(b);
  });
}

int ntp_group(int type, const EbipaInfo& info, const char* address, bool add) {
  const char(*slots)[EBIPA_ADDRESS_SIZE] =
      type == EBIPA_DEVICE ? info.svbNtpServer : info.swmNtpServer;
  if (add) {
    for (int n = 0; n < 2; ++n)
      if (std::strncmp(slots[n], address, EBIPA_ADDRESS_SIZE) == 0) return kAlreadyListed;
    if (!is_ip_address(address)) return kInvalidIpAddress;
    for (int n = 0; n < 2; ++n)
      if (std::strcmp(slots[n], "0.0.0.0") == 0)
        return update_ebipa_key(type, "NTPServer", n + 1, address, "added");
    return -1;
  }
  if (!is_ip_address(address)) return kInvalidIpAddress;
  for (int n = 0; n < 2; ++n)
    if (std::strncmp(slots[n], address, EBIPA_ADDRESS_SIZE) == 0)
      return update_ebipa_key_named(type, "NTPServer", n + 1, "0.0.0.0", "removed", address);
  return kNotFound;
}

int ntp_keys(int type, const char* address, bool add) {
  if (int rc = operator_gate()) return rc;
  if (!any_type(type)) return kBadEbipaDevice;
  if (address == nullptr) return kInvalidIpAddress;
  EbipaInfo info;
  if (int rc = get_ebipa_info(&info)) return rc;
  int rc = 0;
  if (type != EBIPA_INTERCONNECT) rc = ntp_group(EBIPA_DEVICE, info, address, add);
  // A server-group failure is not hidden by the interconnect group's result.
  if (type != EBIPA_DEVICE) rc = first_failure(rc, ntp_group(EBIPA_INTERCONNECT, info, address, add));
  if (rc == 0) commit_ebipa_changes(type, 0);
  return rc;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" int set_ebipa_ip_address(int type, const char* start) {
  if (int rc = operator_gate()) return rc;
  if (!any_type(type)) return kBadEbipaDevice;
  if (start == nullptr || !is_ip_address(start)) return kInvalidIpAddress;
  unsigned a, b, c, d;
  std::sscanf(start, "%u.%u.%u.%u", &a, &b, &c, &d);
  unsigned span = type == EBIPA_DEVICE ? 48 : type == EBIPA_INTERCONNECT ? 8 : 56;
  if (d > 255 - span) return kInvalidIpAddress;
  if (int rc = upgrade_ebipa_conf()) return rc;
  auto address = [&](unsigned offset) {
    return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." +
           std::to_string(d + offset);
  };
  // Every bay is written even after a failure; the first failure is the
  // result, never hidden by a later success.
  int rc = 0;
  if (type != EBIPA_INTERCONNECT)
    for (int i : device_positions())
      rc = first_failure(rc, update_ebipa_key(EBIPA_DEVICE, "IPAddress", i + 1,
                                              address(static_cast<unsigned>(i)).c_str(), "set to"));
  if (type != EBIPA_DEVICE) {
    unsigned first = type == EBIPA_BOTH ? 48 : 0;
    for (int n = 1; n <= EBIPA_INTERCONNECT_BAYS; ++n)
      rc = first_failure(rc, update_ebipa_key(EBIPA_INTERCONNECT, "IPAddress", n,
                                              address(first + static_cast<unsigned>(n - 1)).c_str(),
                                              "set to"));
  }
  if (rc == 0) commit_ebipa_changes(type, 0);
  return rc;
}

extern "C" int set_ebipa_ip_address_ex(int type, int bay, const char* address, BaySet* reasons) {
  if (int rc = operator_gate()) return rc;
  if (!single_type(type)) return kBadEbipaDevice;
  if (!valid_bay(type, bay)) return kBadBayNumber;
  if (address == nullptr || !is_ip_address(address)) return kInvalidIpAddress;
  if (int rc = upgrade_ebipa_conf()) return rc;
  EbipaInfoEx ex;
  if (int rc = get_ebipa_info_ex(&ex)) return rc;
  if (check_ebipa_conflicts(type, bay, address, ex, reasons)) return -1;
  if (int rc = update_ebipa_key(type, "IPAddress", bay, address, "set to")) return rc;
  if (std::strcmp(address, "0.0.0.0") == 0)
    if (int rc = update_ebipa_key(type, "Enabled", bay, "0", nullptr)) return rc;
  commit_ebipa_changes(type, 0);
  return 0;
}

namespace {
int switch_bay(int type, int bay, BaySet* reasons, bool on) {
  if (int rc = operator_gate()) {
    print_error(rc);
    return rc;
  }
  if (!single_type(type)) return kBadEbipaDevice;
  if (!valid_bay(type, bay)) return kBadBayNumber;
  EbipaInfoEx ex;
  get_ebipa_info_ex(&ex);
  const EbipaBay& entry = entry_of(ex, type, bay);
  bool enabled = be32(entry.enabled) != 0;
  if (on) {
    if (enabled) return EBIPA_ALREADY_ENABLED;
    std::string mask = text_of(type == EBIPA_DEVICE ? ex.info.svbNetmask : ex.info.swmNetmask);
    if (mask == "0.0.0.0" || !is_net_mask(mask.c_str())) return 0;
    if (!is_ip_address(text_of(entry.ipAddress).c_str())) {
      if (reasons) bitaddset(reasons, bay + 3);
      return kReasons;
    }
  } else if (!enabled) {
    return EBIPA_ALREADY_DISABLED;
  }
  int rc = update_ebipa_key(type, "Enabled", bay, on ? "1" : "0", nullptr);
  if (rc == 0) commit_ebipa_changes(type, 0);
  return rc;
}
}  // namespace

extern "C" int enable_ebipa(int type, int bay, BaySet* reasons) {
  return switch_bay(type, bay, reasons, true);
}

extern "C" int disable_ebipa(int type, int bay) { return switch_bay(type, bay, nullptr, false); }

extern "C" int configure_ebipa(int type, EbipaConfig* config, BaySet* reasons) {
  return do_configure(type, config, reasons, true);
}

extern "C" int configure_ebipa_no_save(int type, EbipaConfig* config, BaySet* reasons) {
  return do_configure(type, config, reasons, false);
}

extern "C" int configure_ebipa_device(EbipaConfig* devices, EbipaConfig* interconnects,
                                      EbipaDevInfo* dev) {
  if (devices == nullptr || interconnects == nullptr || dev == nullptr) return -1;
  uint32_t sum = 0;
  for (int i : device_positions())
    if (i < devices->count && devices->bays != nullptr)
      sum += check_request_entry(devices->bays[i], dev->svb[i]);
  if (sum != 0) return static_cast<int>(sum);
  BaySet reasons{};
  int rc = configure_ebipa(EBIPA_DEVICE, devices, &reasons);
  if (rc == kReasons) mark_failed(EBIPA_DEVICE, *devices, reasons, dev->svb);
  if (rc != 0) return rc;
  for (int j = 0; j < get_max_switches() && j < EBIPA_INTERCONNECT_BAYS; ++j) {
    if (j < interconnects->count && interconnects->bays != nullptr)
      sum += check_request_entry(interconnects->bays[j], dev->swm[j]);
    else
      sum += dev->swm[j].errorMask;
  }
  if (sum != 0) return static_cast<int>(sum);
  bitemptyset(&reasons);
  rc = configure_ebipa(EBIPA_INTERCONNECT, interconnects, &reasons);
  if (rc == kReasons) mark_failed(EBIPA_INTERCONNECT, *interconnects, reasons, dev->swm);
  if (rc != 0) return rc;
  return set_ebipa_dev(dev);
}

extern "C" int set_ebipa_net_mask(int type, const char* mask) {
  if (int rc = operator_gate()) return rc;
  if (!any_type(type)) return kBadEbipaDevice;
  if (mask == nullptr || !is_ip_address(mask)) return kInvalidIpAddress;
  if (!is_net_mask(mask)) return kInvalidNetmask;
  return set_every_position(type, Field::netmask, mask);
}

extern "C" int set_ebipa_gateway(int type, const char* gateway) {
  if (int rc = operator_gate()) return rc;
  if (!any_type(type)) return kBadEbipaDevice;
  if (gateway == nullptr || !is_ip_address(gateway)) return kInvalidIpAddress;
  return set_every_position(type, Field::gateway, gateway);
}

extern "C" int set_ebipa_domain(int type, const char* domain) {
  if (int rc = operator_gate()) return rc;
  if (!any_type(type)) return kBadEbipaDevice;
  if (!is_hostname(domain)) {
    // The checker answers yes or no; the caller learns why from the rule.
    int rc = is_valid_string(domain, 1, 32, first_alnum, isalnum_dash);
    return rc != 0 ? rc : kInvalidCharacter;
  }
  return set_every_position(type, Field::domain, domain);
}

extern "C" int set_ebipa_dns_server(int type, int index, const char* address) {
  if (!single_type(type)) return kBadEbipaDevice;
  char key[32];
  std::snprintf(key, sizeof key, "%sDNS%d", type == EBIPA_DEVICE ? "svb" : "swm", index);
  char current[EBIPA_ADDRESS_SIZE] = {};
  find_tag_in_file(kEbipaConf, key, current, sizeof current - 1);
  if (address != nullptr && std::strcmp(current, address) == 0) return 0;
  if (int rc = operator_gate()) return rc;
  if (address == nullptr || !is_ip_address(address)) return kInvalidIpAddress;
  int rc = update_ebipa_key(type, "DNS", index, address, "set to");
  if (rc == 0) commit_ebipa_changes(type, 0);
  return rc;
}

extern "C" int set_ebipa_ntp_server(int type, int index, const char* address) {
  if (type != EBIPA_INTERCONNECT) return kBadEbipaDevice;
  if (index != 1 && index != 2) return kBadBayNumber;
  return change_ebipa_dev([&](EbipaDevInfo& dev) {
    for (auto& b : dev.swm)
      copy_text(index == 1 ? b.ntp1 : b.ntp2, EBIPA_ADDRESS_SIZE, address ? address : "");
  });
}

extern "C" int add_ebipa_dns_server(int type, const char* address) {
  return dns_list(type, address, true);
}

extern "C" int remove_ebipa_dns_server(int type, const char* address) {
  return dns_list(type, address, false);
}

extern "C" int add_ebipa_ntp_server(int type, const char* address) {
  return ntp_keys(type, address, true);
}

extern "C" int remove_ebipa_ntp_server(int type, const char* address) {
  return ntp_keys(type, address, false);
}
