// SNMP agent settings: contact, location, communities and the v1/v2c trap
// receivers of /etc/snmp/snmpd.conf, with the token and target readers the
// SNMPv3 side shares.
#include "network/snmp.hpp"

#include <strings.h>
#include <sys/stat.h>
#include <syslog.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "access/changes.hpp"
#include "core/codes.hpp"
#include "core/conf_store.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/text_copy.hpp"
#include "network/be_fields.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"

namespace zor {
namespace {

constexpr const char* kSnmpdConf = "/etc/snmp/snmpd.conf";
constexpr int kEventSnmpInfo = 4098;
constexpr int kBadCommunity = 0xCCCC6;       // "Invalid SNMP Trap community."
constexpr int kBadReadCommunity = 0xCCCF7;   // "Invalid SNMP Read Community string."
constexpr int kBadWriteCommunity = 0xCCCF6;  // "Invalid SNMP Write Community string."
constexpr const char* kEmptyText = "\"\"";    // how the file holds an empty contact or location

const char kTransports[][8] = {"udp",  "tcp",    "udp6",    "tcp6",
                               "udpv6", "tcpv6", "udpipv6", "tcpipv6"};
const char kAddTransports[][8] = {"udp", "udp6", "udpv6", "udpipv6"};

int first_alnum(int c) { return std::isalnum(c) ? 1 : 0; }

bool is_transport(std::string_view text) {
  for (const char* t : kTransports)
    if (text.size() == std::strlen(t) && strncasecmp(text.data(), t, text.size()) == 0) return true;
  return false;
}

bool is_ipv6_transport(const char* transport) { return std::strchr(transport, '6') != nullptr; }

// A community as the file can hold it: the trap community rule, and no blank
// or quote, since the value is written unquoted into a blank-delimited line.
bool community_ok(const char* c) {
  return c != nullptr && is_valid_snmp_trap_co(c) == 0 && std::strpbrk(c, " \t\"'") == nullptr;
}

// A record's text field, NUL-terminated whatever the caller left in it.
template <size_t N>
std::string field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

struct Receiver {
  std::string transport, host, port, community;
  unsigned mask = 0;
};

Receiver from_record(const TrapReceiver& r) {
  return {field(r.transport), field(r.host), field(r.port), field(r.community),
          be32(r.matchMask)};
}

int compare(const Receiver& a, const TrapReceiver& b, unsigned mask) {
  if (mask & SNMP_MATCH_COMMUNITY)
    if (int c = std::strcmp(a.community.c_str(), b.community)) return c;
  return compare_target(a.transport.c_str(), a.host.c_str(), a.port.c_str(), b.transport, b.host,
                        b.port, mask);
}

bool is_duplicate(const Receiver& r, const SnmpInfo& info, int held) {
  for (int i = 0; i < held; ++i) {
    const TrapReceiver& h = info.receivers[i];
    if (compare(r, h, duplicate_mask(h.transport, h.host, SNMP_MATCH_ALL)) == 0) return true;
  }
  return false;
}

int held_count(const SnmpInfo& info) { return static_cast<int>(be32(info.count)); }

void fill_info(const std::string& text, SnmpInfo& info) {
  int held = 0;
  LineReader lines(text);
  for (std::string_view line; lines.next(line);) {
    std::string l(line);
    char key[64] = {}, value[CONF_LINE_SIZE] = {};
    getkeyvalue(l.c_str(), " ", key, sizeof key, value, sizeof value);
    if (strcasecmp(key, "syslocation") == 0 || strcasecmp(key, "syscontact") == 0) {
      char* out = strcasecmp(key, "syslocation") == 0 ? info.location : info.contact;
      if (std::strncmp(value, kEmptyText, 2) == 0) out[0] = '\0';
      else copy_text(out, SNMP_COMMUNITY_SIZE, value);
    } else if (strcasecmp(key, "rocommunity") == 0) {
      copy_text(info.readCommunity, SNMP_COMMUNITY_SIZE, value);
    } else if (strcasecmp(key, "rwcommunity") == 0) {
      copy_text(info.writeCommunity, SNMP_COMMUNITY_SIZE, value);
    } else if (strcasecmp(key, "trapsink") == 0 && held < SNMP_TRAP_RECEIVERS) {
      TrapReceiver& slot = info.receivers[held];
      if (parse_trapsink(&slot, 0, value) && !is_duplicate(from_record(slot), info, held)) ++held;
      else std::memset(&slot, 0, sizeof slot);
    }
  }
  set_be32(info.count, static_cast<uint32_t>(held));
}

// The add step of an appended line: the line is the value.
int append_text(char* new_line, const void* value) {
  ConfLineWriter(new_line).put(*static_cast<const std::string*>(value));
  return 1;
}

int append_line(const std::string& line, const std::string& audit, bool commit) {
  ConfUpdate entry{};
  entry.key = "trapsink";
  entry.add = append_text;
  entry.value = &line;
  entry.post_commit = commit ? commit_snmp_changes : nullptr;
  taglog(&entry, LOG_NOTICE, "%s", audit.c_str());
  return update_conf(kSnmpdConf, ' ', 1, &entry);
}

// The change step of a delete: drops the receiver lines the record matches.
int drop_matching(const char* old_line, char*, const void* value) {
  const auto& r = *static_cast<const Receiver*>(value);
  TrapReceiver line{};
  if (!parse_trapsink(&line, 1, old_line)) return 0;
  return compare(r, line, r.mask) == 0 ? -1 : 0;
}

// Rewrites single-valued keys in place (a key without a line stays
// without one); the first entry's rewrite carries the commit.
int set_keys(std::initializer_list<const char*> keys, std::initializer_list<const char*> values,
             const std::string& audit) {
  ConfUpdate entries[2] = {};
  int n = 0;
  for (const char* key : keys) entries[n++].key = key;
  n = 0;
  for (const char* value : values) {
    entries[n].change = do_change_string;
    entries[n++].value = value;
  }
  entries[0].post_commit = commit_snmp_changes;
  if (!audit.empty()) taglog(&entries[0], LOG_NOTICE, "%s", audit.c_str());
  return update_conf(kSnmpdConf, ' ', n, entries);
}

std::string sentence(const char* format, const std::string& a, const std::string& b = {}) {
  char text[512];
  std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
  return text;
}

// The community setters: the IPv4 keys and then their IPv6 twins, or the
// twins alone; both halves under the same gate and checks.
int set_communities(std::initializer_list<const char*> keys,
                    std::initializer_list<const char*> values, int bad, const char* audit,
                    bool ipv4) {
  if (int rc = snmp_gate(PRIVILEGE_OPERATOR)) return rc;
  if (int rc = fips_refusal()) return rc;
  for (const char* v : values)
    if (!community_ok(v)) return bad;
  std::string text = audit != nullptr ? sentence(audit, acting_user()) : std::string();
  std::vector<std::string> twins;
  for (const char* k : keys) twins.push_back(std::string(k) + "6");
  const char* twin_keys[2] = {twins[0].c_str(), twins.size() > 1 ? twins[1].c_str() : nullptr};
  if (ipv4) {
    if (int rc = set_keys(keys, values, text)) return rc;
  }
  if (keys.size() == 1) return set_keys({twin_keys[0]}, values, std::string());
  return set_keys({twin_keys[0], twin_keys[1]}, values, std::string());
}

int set_text(const char* key, const char* text, const char* what) {
  if (int rc = snmp_gate(PRIVILEGE_OPERATOR)) return rc;
  std::string user = acting_user();
  if (text == nullptr) text = "";
  if (int rc = is_valid_string(text, 0, 20, nullptr, nullptr)) return rc;
  const char* value = *text == '\0' ? kEmptyText : text;
  std::string change = *text == '\0' ? std::string("cleared") : std::string("set to ") + value;
  std::string audit = std::string("SNMP ") + what + " " + change + " by user " + user + ".";
  return set_keys({key}, {value}, audit);
}

}  // namespace

int read_settings(const char* path, std::string& text) {
  text.clear();
  struct stat st;
  if (stat(host_path(path).c_str(), &st) != 0 && errno == ENOENT) return 0;
  std::vector<char> buf(CONF_FILE_SIZE);
  if (int rc = read_conf(path, buf.data(), buf.size())) return rc;
  text.assign(buf.data());
  return 0;
}

int snmp_gate(unsigned level) { return gate(level, module_requirement()); }

int fips_refusal() {
  uint32_t mode = 0;
  if (int rc = get_encryption_mode_no_auth(&mode)) return rc;
  return mode != 0 ? kNotInFipsMode : 0;
}

bool is_host_name(const char* host) { return is_domainName(host) == 0; }

bool valid_receiver_host(const char* host) {
  if (is_valid_string(host, 1, 64, first_alnum, isalnum_dash_period_colon) != 0) return false;
  if (is_ip_address(host)) return std::strcmp(host, "0.0.0.0") != 0;
  return is_ipv6_address(host) || is_host_name(host);
}

bool valid_transport_and_port(const char* transport, const char* port) {
  return (*transport == '\0' || is_transport(transport)) && (*port == '\0' || is_port_number(port));
}

std::string build_target(const char* transport, const char* host, const char* port) {
  std::string t;
  if (*transport) t.append(transport).append(":");
  if (is_ipv6_address(host)) t.append("[").append(host).append("]");
  else t.append(host);
  if (*port) t.append(":").append(port);
  return t;
}

namespace {
const char* effective_transport(const char* transport, const char* host) {
  if (*transport) return transport;
  return is_ipv6_address(host) ? "udp6" : "udp";
}
}  // namespace

int compare_target(const char* transport_a, const char* host_a, const char* port_a,
                   const char* transport_b, const char* host_b, const char* port_b,
                   unsigned mask) {
  if (mask & SNMP_MATCH_TRANSPORT)
    if (int c = std::strcmp(effective_transport(transport_a, host_a),
                            effective_transport(transport_b, host_b)))
      return c;
  if (mask & SNMP_MATCH_HOST)
    if (int c = std::strcmp(host_a, host_b)) return c;
  if (mask & SNMP_MATCH_PORT)
    if (int c = std::strcmp(*port_a ? port_a : "162", *port_b ? port_b : "162")) return c;
  return 0;
}

unsigned duplicate_mask(const char* held_transport, const char* held_host, unsigned all) {
  return *held_transport == '\0' && is_host_name(held_host) ? all & ~SNMP_MATCH_TRANSPORT : all;
}

}  // namespace zor

using namespace zor;

extern "C" const char* read_string(const char* text, char* buffer, int* size) {
  if (text == nullptr || buffer == nullptr || size == nullptr || *size < 1) return nullptr;
  const int room = *size - 1;
  int n = 0;
  auto put = [&](char c) {
    if (n < room) buffer[n++] = c;
  };
  const char* p = text;
  while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"' && !blank(*p)) {
      if (*p == '\\' && p[1] == '"') {
        put(*p++);
      }
      put(*p++);
    }
    if (*p == '"') ++p;
  } else {
    while (*p != '\0' && !blank(*p)) put(*p++);
  }
  buffer[n] = '\0';
  *size = n;
  while (*p != '\0' && blank(*p)) ++p;
  return p;
}

extern "C" int read_snmp_trapsink(char* target, char** transport_out, char** host_out,
                                  char** port_out) {
  if (target == nullptr) return 1;
  char* transport = nullptr;
  char* host = target;
  char* port = nullptr;
  for (int i = 0; i < 8; ++i) {
    char c = target[i];
    if (c == '\0' || c == '.' || c == '[' || c == ']') break;
    if (c != ':') continue;
    if (i == 0) return 1;
    if (is_transport(std::string_view(target, static_cast<size_t>(i)))) {
      target[i] = '\0';
      transport = target;
      host = target + i + 1;
      break;
    }
  }
  char* close = host[0] == '[' ? std::strrchr(host, ']') : nullptr;
  if (close != nullptr) {
    *close = '\0';
    ++host;
    if (!is_ipv6_address(host)) return 1;
    if (close[1] == ':') {
      port = close + 2;
      if (!is_port_number(port)) return 1;
    }
    if (transport != nullptr && !is_ipv6_transport(transport)) return 1;
  } else if (is_ipv6_address(host)) {
    if (transport != nullptr && !is_ipv6_transport(transport)) return 1;
  } else {
    if (char* colon = std::strchr(host, ':')) {
      *colon = '\0';
      port = colon + 1;
      if (!is_port_number(port)) return 1;
    }
    if (is_ip_address(host) && transport != nullptr && is_ipv6_transport(transport)) return 1;
  }
  if (transport_out) *transport_out = transport;
  if (host_out) *host_out = host;
  if (port_out) *port_out = port;
  return 0;
}

extern "C" int parse_trapsink(TrapReceiver* receiver, int with_keyword, const char* line) {
  if (receiver == nullptr || line == nullptr || *line == '\0') return 0;
  std::memset(receiver, 0, sizeof *receiver);
  char token[CONF_LINE_SIZE];
  int n = sizeof token;
  const char* p = line;
  if (with_keyword) {
    p = read_string(p, token, &n);
    if (p == nullptr || strcasecmp(token, "trapsink") != 0) return 0;
  }
  n = sizeof token;
  p = read_string(p, token, &n);
  if (p == nullptr || n == 0) return 0;
  char *transport = nullptr, *host = nullptr, *port = nullptr;
  if (read_snmp_trapsink(token, &transport, &host, &port) != 0) return 0;
  if (is_valid_string(host, 0, 64, first_alnum, isalnum_dash_period_colon) != 0) return 0;
  copy_text(receiver->transport, 10, transport ? transport : "");
  copy_text(receiver->host, sizeof receiver->host, host);
  copy_text(receiver->port, 10, port ? port : "");
  n = sizeof token;
  p = read_string(p, token, &n);
  if (p == nullptr || n == 0) return 1;
  if (is_valid_snmp_trap_co(token) != 0) {
    std::memset(receiver, 0, sizeof *receiver);
    return 0;
  }
  copy_text(receiver->community, sizeof receiver->community, token);
  return 1;
}

extern "C" int get_snmp_info(SnmpInfo* info) {
  if (info == nullptr) return -1;
  std::memset(info, 0, sizeof *info);
  if (int rc = snmp_gate(PRIVILEGE_USER)) return rc;
  std::string text;
  if (int rc = read_settings(kSnmpdConf, text)) return rc;
  EnclosureNamesRecord names{};
  if (get_enc_names(&names) == 0) copy_text(info->sysName, sizeof info->sysName, names.enclosureName);
  fill_info(text, *info);
  // The write community lets its holder change the agent: Operators and up.
  if (!current_has_operator_rights()) std::memset(info->writeCommunity, 0, SNMP_COMMUNITY_SIZE);
  return 0;
}

extern "C" int add_snmp_trapreceiver(const char* target, const char* community) {
  TrapReceiver r{};
  if (target == nullptr || !parse_trapsink(&r, 0, target)) return kSnmpBadReceiver;
  bool udp = r.transport[0] == '\0';
  for (const char* t : kAddTransports) udp = udp || strcasecmp(r.transport, t) == 0;
  if (!udp) return kSnmpBadReceiver;
  if (community == nullptr || *community == '\0') community = "public";
  // A longer community would be stored cut, as another one than asked for.
  if (std::strlen(community) >= sizeof r.community) return kBadCommunity;
  copy_text(r.community, sizeof r.community, community);
  return add_snmp_trapreceivers(1, &r);
}

extern "C" int add_snmp_trapreceivers(int count, const TrapReceiver* receivers) {
  if (int rc = snmp_gate(PRIVILEGE_OPERATOR)) return rc;
  if (int rc = fips_refusal()) return rc;
  std::string user = acting_user();
  SnmpInfo info;
  if (int rc = get_snmp_info(&info)) return rc;
  if (count <= 0 || receivers == nullptr) return 0;
  int held = held_count(info);
  if (count + held > SNMP_TRAP_RECEIVERS) return kSnmpTooMany;
  std::vector<Receiver> list;
  for (int i = 0; i < count; ++i) {
    Receiver r = from_record(receivers[i]);
    if (!valid_receiver_host(r.host.c_str())) return kSnmpBadReceiver;
    if (!valid_transport_and_port(r.transport.c_str(), r.port.c_str())) return kSnmpBadReceiver;
    if (!community_ok(r.community.c_str())) return kBadCommunity;
    if (is_duplicate(r, info, held)) return kSnmpDuplicate;
    list.push_back(r);
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const Receiver& r = list[i];
    bool last = i + 1 == list.size();
    std::string line = "trapsink " +
                       build_target(r.transport.c_str(), r.host.c_str(), r.port.c_str()) + " " +
                       r.community;
    if (int rc = append_line(line, sentence("Trap Receiver %s was added by user %s.", r.host, user),
                             last))
      return rc;
    // The agent reaches a name over IPv4 only unless told to try IPv6 too.
    if (r.transport.empty() && is_host_name(r.host.c_str())) {
      line = "trapsink udp6:" + build_target("", r.host.c_str(), r.port.c_str()) + " " +
             r.community;
      if (int rc = append_line(
              line,
              sentence("Trap Receiver %s was also added as alternative for IPv6 host by user %s",
                       r.host, user),
              last))
        return rc;
    }
  }
  return 0;
}

extern "C" int delete_snmp_trapreceiver(const char* target, const char* community,
                                        uint32_t mask) {
  TrapReceiver r{};
  if (target == nullptr || !parse_trapsink(&r, 0, target)) return kSnmpBadReceiver;
  copy_text(r.community, sizeof r.community, community ? community : "");
  if (mask != 0) set_be32(r.matchMask, mask);
  return delete_snmp_trapreceivers(1, &r);
}

extern "C" int delete_snmp_trapreceivers(int count, const TrapReceiver* receivers) {
  if (int rc = snmp_gate(PRIVILEGE_OPERATOR)) return rc;
  uint32_t mode = 0;
  if (int rc = get_encryption_mode_no_auth(&mode)) return rc;
  std::string user = acting_user();
  SnmpInfo info;
  if (int rc = get_snmp_info(&info)) return rc;
  if (count <= 0 || receivers == nullptr) return 0;
  std::vector<Receiver> list;
  int matched = 0;
  for (int i = 0; i < count; ++i) {
    Receiver r = from_record(receivers[i]);
    if (r.mask == 0) {
      r.mask = r.transport.empty() ? SNMP_MATCH_ALL & ~SNMP_MATCH_TRANSPORT : SNMP_MATCH_ALL;
      if (r.community.empty()) r.mask &= ~SNMP_MATCH_COMMUNITY;
    }
    matched += matches_any(r, info.receivers, held_count(info));
    list.push_back(r);
  }
  if (matched < count) return kSnmpNotConfigured;
  return delete_lines(kSnmpdConf, "trapsink", drop_matching, list, commit_snmp_changes,
                      "Trap Receiver %s was deleted by user %s.", user);
}

extern "C" int set_snmp_community(const char* read_community, const char* write_community) {
  return set_communities({"rocommunity", "rwcommunity"}, {read_community, write_community},
                         kBadCommunity, nullptr, true);
}

extern "C" int set_snmp_community6(const char* read_community, const char* write_community) {
  return set_communities({"rocommunity", "rwcommunity"}, {read_community, write_community},
                         kBadCommunity, nullptr, false);
}

// The audit lines say that a community changed, never what it now is.
extern "C" int set_snmp_read_community(const char* community) {
  return set_communities({"rocommunity"}, {community}, kBadReadCommunity,
                         "SNMP ReadOnly community string changed by user %s.", true);
}

extern "C" int set_snmp_write_community(const char* community) {
  return set_communities({"rwcommunity"}, {community}, kBadWriteCommunity,
                         "SNMP ReadWrite community string changed by user %s.", true);
}

extern "C" int set_snmp_read_community6(const char* community) {
  return set_communities({"rocommunity"}, {community}, kBadReadCommunity, nullptr, false);
}

extern "C" int set_snmp_write_community6(const char* community) {
  return set_communities({"rwcommunity"}, {community}, kBadWriteCommunity, nullptr, false);
}

extern "C" int set_snmp_contact(const char* contact) {
  return set_text("syscontact", contact, "Contact");
}

extern "C" int set_snmp_location(const char* location) {
  return set_text("syslocation", location, "Location");
}

extern "C" int commit_snmp_changes(void) {
  commit_nvram("-n");
  run_template("/etc/snmpd-update-conf > /dev/null 2>&1");
  generate_snmp_event();
  return 0;
}

extern "C" int generate_snmp_event(void) {
  SnmpInfo info;
  if (get_snmp_info(&info) != 0) std::memset(&info, 0, sizeof info);
  return generate_event(kEventSnmpInfo, 0, &info, sizeof info);
}
