// What the SNMP agent settings share with their SNMPv3 side: the settings
// files' reader, the target rules, the line builder and the gates.
#pragma once

#include <syslog.h>

#include <string>
#include <vector>

#include "zor_core.h"
#include "zor_network.h"

namespace zor {

inline constexpr int kSnmpBadReceiver = 0xCCD44;  // "Invalid SNMP Trap receiver."
inline constexpr int kSnmpTooMany = 0xCCC1C;      // "The maximum SNMP trap receivers already exist."
inline constexpr int kSnmpDuplicate = 0xCCC1B;    // "The trap receiver already exists."
inline constexpr int kSnmpNotConfigured = 0xCCCE6;

// A settings file whole: 0 (a missing file is empty text), or the read
// failure's code for a file that cannot be read or does not fit.
int read_settings(const char* path, std::string& text);

// authorize_user with the module flag on the active module: 0 or its code.
int snmp_gate(unsigned level);
// 0 outside FIPS mode; 0xCCD85 in it; the mode read's failure as it is.
int fips_refusal();

// A host name (not an address), as is_domainName accepts it.
bool is_host_name(const char* host);
// A receiver host: 1 to 64 of letters, digits, '-', '.', ':' (a letter or
// digit first), not 0.0.0.0, and an address or a host name.
bool valid_receiver_host(const char* host);
// Transport empty or a known one; port empty or a port number.
bool valid_transport_and_port(const char* transport, const char* port);

// The target text of a receiver: [transport ":"] host (bracketed when IPv6)
// [":" port].
std::string build_target(const char* transport, const char* host, const char* port);

// Compares the target fields under the mask bits 1, 2, 4: 0 when equal.
int compare_target(const char* transport_a, const char* host_a, const char* port_a,
                   const char* transport_b, const char* host_b, const char* port_b,
                   unsigned mask);

// The full mask, less the transport when the held receiver is a host name
// without one (its twin line for IPv6 is the same receiver).
unsigned duplicate_mask(const char* held_transport, const char* held_host, unsigned all);

// 1 when the record matches one of the held receivers under its mask.
template <class R, class Held>
int matches_any(const R& r, const Held* held, int count) {
  for (int h = 0; h < count; ++h)
    if (compare(r, held[h], r.mask) == 0) return 1;
  return 0;
}

// One rewrite per record, each deleting the lines its change step matches
// and naming the record's host; the last carries the commit. The first
// failing rewrite is returned; 0xCCCE6 when none deleted a line.
template <class R>
int delete_lines(const char* path, const char* key, conf_change_cb drop, std::vector<R>& list,
                 conf_post_commit_cb commit, const char* audit, const std::string& user) {
  bool deleted = false;
  for (size_t i = 0; i < list.size(); ++i) {
    ConfUpdate entry{};
    entry.key = key;
    entry.change = drop;
    entry.value = &list[i];
    entry.post_commit = i + 1 == list.size() ? commit : nullptr;
    taglog(&entry, LOG_NOTICE, audit, list[i].host.c_str(), user.c_str());
    if (int rc = update_conf(path, ' ', 1, &entry)) return rc;
    deleted = deleted || entry.changed;
  }
  return deleted ? 0 : kSnmpNotConfigured;
}

}  // namespace zor
