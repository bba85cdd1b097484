// What the SNMP agent settings share with their SNMPv3 side: the settings
// files' reader, the target rules, the line builder and the gates.
#pragma once

#include <string>

#include "zor_network.h"

namespace zor {

inline constexpr int kSnmpBadReceiver = 0xCCD44;  // "Invalid SNMP Trap receiver."
inline constexpr int kSnmpTooMany = 0xCCC1C;      // "The maximum SNMP trap receivers already exist."
inline constexpr int kSnmpDuplicate = 0xCCC1B;    // "The trap receiver already exists."
inline constexpr int kSnmpNotConfigured = 0xCCCE6;
inline constexpr int kFipsRefused = 0xCCD85;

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

}  // namespace zor
