// The lines of the SNMPv3 files as the library reads and writes them: the
// users of the agent's file and the trap receivers of the local file.
#pragma once

#include <string>

#include "zor_network.h"

namespace zor::snmpv3 {

struct User {
  std::string name, engine;  // engine as hexadecimal text, "" for none
  int auth = 0, priv = 0;
};

struct Receiver {
  std::string transport, host, port, user, engine;
  int level = 1;
  bool inform = false;
  unsigned mask = 0;
};

// A createUser value ("-e" engine, user, protocols): false when unusable.
bool parse_create_user(const char* value, User& u);
// A usmUser value (the agent's nine leading fields): false when unusable.
bool parse_usm_user(const char* value, User& u);
// A trapsess line (or its value without the keyword): false when unusable.
bool parse_trapsess(const char* line, bool with_keyword, Receiver& r);
// Compares a receiver with a record under the mask bits (1 transport, 2
// host, 4 port, 16 user, 32 engine id): 0 when equal.
int compare(const Receiver& a, const SnmpV3TrapReceiver& b, unsigned mask);
// The trapsess value that writes the receiver for the given local engine id.
std::string receiver_value(const Receiver& r, const std::string& local);

}  // namespace zor::snmpv3
