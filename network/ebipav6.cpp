// Enclosure bay IPv6 addressing: every position's settings in
// /etc/ebipav6.conf, read into one record, validated and written back whole.
#include <syslog.h>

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
#include "zor_maintenance.h"
#include "zor_network.h"

namespace zor {
namespace {

constexpr const char* kEbipaV6Conf = "/etc/ebipav6.conf";
constexpr size_t kFileSize = 23552;
constexpr int kEventEbipaV6 = 8214;
constexpr int kEventEbipaV6Info = 8216;
constexpr int kConflict = 9;

std::mutex ebipav6Lock;

// The keys of one position, in file order.
const char kSuffixes[][23] = {"IPv6Enabled",  "IPv6Address",   "IPv6Domain",
                              "IPv6FirstDNS", "IPv6SecondDNS", "IPv6ThirdDNS",
                              "IPv6StaticRouteGateway"};

template <size_t N>
std::string text_of(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

bool zero(const std::string& address) { return is_ipv6_address_zero(address.c_str()) != 0; }

bool same_address(const std::string& a, const std::string& b, int ignore_prefix = 1) {
  return compare_ipv6_addresses(a.c_str(), b.c_str(), ignore_prefix) == 0;
}

int positions_of(int type) {
  return type == EBIPA_DEVICE ? EBIPA_DEVICE_POSITIONS : EBIPA_INTERCONNECT_BAYS;
}

EbipaV6Bay* bays_of(EbipaV6Info& info, int type) {
  return type == EBIPA_DEVICE ? info.svb : info.swm;
}

// The positions of a type that the enclosure has.
std::vector<int> walk(int type) {
  if (type == EBIPA_DEVICE) return device_positions();
  std::vector<int> out;
  for (int j = 0; j < get_max_switches() && j < EBIPA_INTERCONNECT_BAYS; ++j) out.push_back(j);
  return out;
}

void read_value(EbipaV6Bay& b, int field, const std::string& value) {
  char text[EBIPAV6_TEXT_SIZE] = {};
  switch (field) {
    case 0:
      b.enabled = static_cast<uint8_t>(std::atoi(value.c_str()));
      break;
    case 1:
      if (!compress_ipv6_address(text, sizeof text, value.c_str())) std::strcpy(text, "::/0");
      copy_text(b.ipAddress, sizeof b.ipAddress, text);
      break;
    case 2:
      copy_text(b.domain, sizeof b.domain, value);
      break;
    default: {
      if (compress_ipv6_address(text, sizeof text, value.c_str())) remove_prefix_length(text);
      else std::strcpy(text, "::");
      char* fields[] = {b.dns1, b.dns2, b.dns3, b.gateway};
      copy_text(fields[field - 3], EBIPAV6_TEXT_SIZE, text);
    }
  }
}

uint32_t validate(EbipaV6Bay* e) {
  if (e == nullptr) return 0;
  uint32_t mask = 0;
  std::string address = text_of(e->ipAddress);
  if (!zero(address) && !(is_ipv6_address(address.c_str()) && address.find('/') != std::string::npos))
    mask |= EBIPAV6_BAD_ADDRESS;
  if (e->enabled && zero(address)) mask |= EBIPAV6_NO_ADDRESS;
  std::string domain = text_of(e->domain);
  if (domain.size() >= sizeof e->domain ||
      is_valid_string(domain.c_str(), 0, 64, first_alnum, isalnum_dash_period) != 0)
    mask |= EBIPAV6_BAD_DOMAIN;
  std::string dns[3] = {text_of(e->dns1), text_of(e->dns2), text_of(e->dns3)};
  const uint32_t bits[3] = {EBIPAV6_BAD_DNS1, EBIPAV6_BAD_DNS2, EBIPAV6_BAD_DNS3};
  for (int n = 0; n < 3; ++n)
    if (!is_ipv6_address_no_prefix(dns[n].c_str())) mask |= bits[n];
  if (!zero(dns[0]) && same_address(dns[0], dns[1])) mask |= EBIPAV6_BAD_DNS1 | EBIPAV6_BAD_DNS2;
  else if (!zero(dns[0]) && same_address(dns[0], dns[2]))
    mask |= EBIPAV6_BAD_DNS1 | EBIPAV6_BAD_DNS3;
  if (!zero(dns[1]) && same_address(dns[1], dns[2])) mask |= EBIPAV6_BAD_DNS2 | EBIPAV6_BAD_DNS3;
  if (e->gateway[0] == '\0') std::strcpy(e->gateway, "::");
  if (!is_ipv6_address_no_prefix(text_of(e->gateway).c_str())) mask |= EBIPAV6_BAD_GATEWAY;
  set_be32(e->errorMask, mask);
  return mask;
}

bool in_use_elsewhere(const EbipaV6Info& info, int type, int index, const std::string& address) {
  for (int other : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
    const EbipaV6Bay* bays = bays_of(const_cast<EbipaV6Info&>(info), other);
    for (int i : walk(other)) {
      if (other == type && i == index) continue;
      std::string theirs = text_of(bays[i].ipAddress);
      if (!zero(theirs) && same_address(address, theirs)) return true;
    }
  }
  return false;
}

int validate_type(EbipaV6Info& info, int type) {
  bool conflict = false, errors = false;
  EbipaV6Bay* bays = bays_of(info, type);
  for (int i : walk(type)) {
    uint32_t mask = validate(&bays[i]);
    std::string address = text_of(bays[i].ipAddress);
    if (!zero(address) && in_use_elsewhere(info, type, i, address)) {
      mask |= EBIPAV6_ADDRESS_IN_USE;
      conflict = true;
    }
    set_be32(bays[i].errorMask, mask);
    errors = errors || mask != 0;
  }
  return conflict ? kConflict : errors ? -1 : 0;
}

std::string file_text(const EbipaV6Info& info) {
  std::string out = "version=" + std::to_string(static_cast<int32_t>(be32(info.version))) + "\n";
  for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
    const EbipaV6Bay* bays = bays_of(const_cast<EbipaV6Info&>(info), type);
    const char* prefix = type == EBIPA_DEVICE ? "svb" : "swm";
    for (int i = 0; i < positions_of(type); ++i) {
      const EbipaV6Bay& b = bays[i];
      const std::string values[] = {std::to_string(b.enabled), text_of(b.ipAddress),
                                    text_of(b.domain),         text_of(b.dns1),
                                    text_of(b.dns2),           text_of(b.dns3),
                                    text_of(b.gateway)};
      for (int k = 0; k < 7; ++k)
        out.append(prefix).append(kSuffixes[k]).append(std::to_string(i)).append("=")
            .append(values[k]).append("\n");
    }
  }
  return out;
}

void audit_changes(const EbipaV6Info& now, const EbipaV6Info& before, const std::string& user) {
  for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
    const bool device = type == EBIPA_DEVICE;
    const EbipaV6Bay* a = bays_of(const_cast<EbipaV6Info&>(now), type);
    const EbipaV6Bay* b = bays_of(const_cast<EbipaV6Info&>(before), type);
    const char* who = device ? "Server" : "Interconnect";
    for (int i = 0; i < positions_of(type); ++i) {
      unsigned label = device ? bay_label(i + 1) : static_cast<unsigned>(i + 1);
      // Device bays print as their labels; interconnect bays 1 to 8 read the
      // same in either form.
      char bay[16];
      std::snprintf(bay, sizeof bay, device ? "%X" : "%u", label);
      const char* u = user.c_str();
      std::string address = text_of(a[i].ipAddress);
      if (!same_address(address, text_of(b[i].ipAddress)))
        krel_syslog(LOG_NOTICE, "EBIPAv6 %s IP Address for bay %s set to %s by user %s", who, bay,
                    address.c_str(), u);
      if (a[i].enabled != b[i].enabled)
        krel_syslog(LOG_NOTICE, "EBIPAv6 was %s for %s bay %s by user %s",
                    a[i].enabled ? "enabled" : "disabled", device ? "device" : "Interconnect", bay,
                    u);
      if (std::strncmp(a[i].domain, b[i].domain, 64) != 0)
        krel_syslog(LOG_NOTICE, "EBIPAv6 %s domain for bay %s set to %s by user %s", who, bay,
                    text_of(a[i].domain).c_str(), u);
      const char* order[] = {"first", "second", "third"};
      const char* now_dns[] = {a[i].dns1, a[i].dns2, a[i].dns3};
      const char* old_dns[] = {b[i].dns1, b[i].dns2, b[i].dns3};
      for (int n = 0; n < 3; ++n) {
        std::string x(now_dns[n], strnlen(now_dns[n], EBIPAV6_TEXT_SIZE));
        std::string y(old_dns[n], strnlen(old_dns[n], EBIPAV6_TEXT_SIZE));
        if (!same_address(x, y))
          krel_syslog(LOG_NOTICE, "EBIPAv6 %s %s DNS IP for bay %s set to %s by user %s", who,
                      order[n], bay, x.c_str(), u);
      }
      std::string gateway = text_of(a[i].gateway);
      if (!same_address(gateway, text_of(b[i].gateway))) {
        if (gateway == "::")
          krel_syslog(LOG_NOTICE, "EBIPAv6 %s Gateway IP for bay %s cleared by user %s", who, bay,
                      u);
        else
          krel_syslog(LOG_NOTICE, "EBIPAv6 %s Gateway IP for bay %s set to %s by user %s", who,
                      bay, gateway.c_str(), u);
      }
    }
  }
}

void announce(const EbipaV6Info& info) {
  generate_event(kEventEbipaV6, 0, nullptr, 0);
  generate_event(kEventEbipaV6Info, 0, &info, sizeof info);
}

// The level the reader asks for; a refusal is logged as the reader logs it.
int reader_gate() {
  if (int rc = gate(PRIVILEGE_USER, module_requirement())) {
    krel_syslog(LOG_NOTICE, "My RC: %d\n", rc);
    return rc;
  }
  return 0;
}

// The record a text of the file holds.
void parse(const char* text, EbipaV6Info& info) {
  std::memset(&info, 0, sizeof info);
  LineReader lines(text);
  for (std::string_view line; lines.next(line);) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq);
    std::string value(line.substr(eq + 1));
    for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
      std::string_view prefix = type == EBIPA_DEVICE ? "svb" : "swm";
      if (key.substr(0, 3) != prefix) continue;
      for (int k = 0; k < 7; ++k) {
        std::string_view suffix = kSuffixes[k];
        if (key.substr(3, suffix.size()) != suffix) continue;
        std::string_view digits = key.substr(3 + suffix.size());
        if (digits.empty() || digits.size() > 2 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
          break;
        int index = std::atoi(std::string(digits).c_str());
        if (index >= positions_of(type)) break;
        EbipaV6Bay& b = bays_of(info, type)[index];
        read_value(b, k, value);
        set_be32(b.bayNumber, static_cast<uint32_t>(index + 1));
        break;
      }
    }
  }
}

// The positions not of the type keep the values the file holds, so only
// validated entries are taken from the caller.
void keep_stored(const EbipaV6Info& before, EbipaV6Info& info, int type) {
  if (type == EBIPA_DEVICE) std::memcpy(info.swm, before.swm, sizeof info.swm);
  if (type == EBIPA_INTERCONNECT) std::memcpy(info.svb, before.svb, sizeof info.svb);
  if (type != EBIPA_INTERCONNECT) {
    // Positions the enclosure does not have were not validated either.
    std::vector<bool> present(EBIPA_DEVICE_POSITIONS, false);
    for (int i : device_positions()) present[i] = true;
    for (int i = 0; i < EBIPA_DEVICE_POSITIONS; ++i)
      if (!present[i]) info.svb[i] = before.svb[i];
  }
  if (type != EBIPA_DEVICE) {
    for (int j = static_cast<int>(walk(EBIPA_INTERCONNECT).size()); j < EBIPA_INTERCONNECT_BAYS;
         ++j)
      info.swm[j] = before.swm[j];
  }
}

// Writes the record whole in one locked rewrite: `merge` makes it from the
// values the file holds then, so no other writer's change made meanwhile is
// lost. Audit, commit and events follow the write in the writer's turn.
using Merge = std::function<void(const EbipaV6Info& before, EbipaV6Info& info)>;
int write_record(EbipaV6Info& info, bool commit, const Merge& merge) {
  char name[SSO_USER_NAME_SIZE + 16] = {};
  if (int rc = get_username(name, sizeof name)) return rc;
  if (int rc = reader_gate()) {
    print_error(rc);
    return rc;
  }
  EbipaV6Info before;
  std::lock_guard<std::mutex> hold(ebipav6Lock);
  SettingsFile file;
  file.path = kEbipaV6Conf;
  file.limit = kFileSize;
  file.read_error = file.refused_error = kConfReadError;
  file.read_only_error = kConfWriteError;
  bool read = false;
  auto change = [&](std::string& text, bool& changed) {
    read = true;
    parse(text.c_str(), before);
    merge(before, info);
    text = file_text(info);
    changed = true;
    return 0;
  };
  int rc = rewrite_settings(file, change, [&] {
    audit_changes(info, before, name);
    if (commit) {
      run_template("/etc/config -put");
      announce(info);
    }
  });
  if (rc != 0 && !read && rc != file.read_only_error) print_error(rc);
  return rc;
}

int set(int type, EbipaV6Info* info, bool commit) {
  int rc = authorize_ebipav6();
  if (rc != 1) return rc;
  if (type < EBIPA_DEVICE || type > EBIPA_BOTH) return kBadEbipaDevice;
  if (info == nullptr) return -1;
  if (type != EBIPA_INTERCONNECT)
    if (int v = validate_type(*info, EBIPA_DEVICE)) return v;
  if (type != EBIPA_DEVICE)
    if (int v = validate_type(*info, EBIPA_INTERCONNECT)) return v;
  return write_record(*info, commit, [type](const EbipaV6Info& before, EbipaV6Info& next) {
    keep_stored(before, next, type);
  });
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" int authorize_ebipav6(void) {
  return authorize_user(module_requirement(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE);
}

namespace zor {
namespace {

// The stored settings, for callers that have authorized already.
int read_stored(EbipaV6Info* info) {
  if (info == nullptr) return -1;
  std::vector<char> buf(kFileSize);
  if (int rc = read_conf(kEbipaV6Conf, buf.data(), buf.size())) return rc;
  parse(buf.data(), *info);
  return 0;
}

}  // namespace
}  // namespace zor

extern "C" int get_ebipav6_info(EbipaV6Info* info) {
  if (int rc = reader_gate()) return rc;
  return read_stored(info);
}

extern "C" uint32_t validate_ebipav6_svb_entry(EbipaV6Bay* entry) { return validate(entry); }
extern "C" uint32_t validate_ebipav6_swm_entry(EbipaV6Bay* entry) { return validate(entry); }

extern "C" int set_ebipav6(int type, EbipaV6Info* info) { return set(type, info, true); }
extern "C" int set_ebipav6_no_save(int type, EbipaV6Info* info) { return set(type, info, false); }

extern "C" int save_ebipav6(void) {
  int rc = gate(PRIVILEGE_OPERATOR, module_requirement(),
                EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE);
  if (rc != 0) {
    std::fputs("\nInsufficient privileges for operation.\n", stderr);
    return rc;
  }
  run_template("/etc/config -put");
  // Saving is allowed in every role; the reader refuses all but the active.
  EbipaV6Info info;
  if (int read = read_stored(&info)) {
    print_error(read);
    return read;
  }
  announce(info);
  return 0;
}

extern "C" int fix_ebipav6_config(void) {
  EbipaV6Info info;
  if (int rc = get_ebipav6_info(&info)) return rc;
  // Converted as the file holds it when its lock is taken.
  return write_record(info, true, [](const EbipaV6Info& before, EbipaV6Info& next) {
    next = before;
    if (static_cast<int32_t>(be32(next.version)) < 1) {
      set_be32(next.version, 1);
      for (auto* bays : {next.svb, next.swm}) {
        int count = bays == next.svb ? EBIPA_DEVICE_POSITIONS : EBIPA_INTERCONNECT_BAYS;
        for (int i = 0; i < count; ++i)
          if (bays[i].gateway[0] == '\0') std::strcpy(bays[i].gateway, "::");
      }
    }
  });
}

extern "C" int compare_ebipav6_svb_entry(const EbipaV6Bay* a, const EbipaV6Bay* b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : -1;
  if (std::memcmp(a->bayNumber, b->bayNumber, 4) != 0) return 1;
  if (std::memcmp(a->errorMask, b->errorMask, 4) != 0) return 2;
  if (a->enabled != b->enabled) return 3;
  if (std::strncmp(a->domain, b->domain, sizeof a->domain) != 0) return 4;
  struct {
    const char *x, *y;
    int code;
  } pairs[] = {{a->ipAddress, b->ipAddress, 5}, {a->dns1, b->dns1, 6}, {a->dns2, b->dns2, 6},
               {a->dns3, b->dns3, 6},           {a->gateway, b->gateway, 8}};
  for (const auto& p : pairs) {
    std::string x(p.x, strnlen(p.x, EBIPAV6_TEXT_SIZE)), y(p.y, strnlen(p.y, EBIPAV6_TEXT_SIZE));
    int c = compare_ipv6_addresses(x.c_str(), y.c_str(), 0);
    if (c < -1) return c;
    if (c != 0) return p.code;
  }
  return 0;
}
