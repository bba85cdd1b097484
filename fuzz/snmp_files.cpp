// The SNMP agent's files as the library reads and rewrites them. The token
// reader stays inside its buffer; a trap receiver, an SNMPv3 receiver or
// user read from a line and written back the way the library writes it
// reads again as the same receiver or user; the whole files read into
// records whose texts are terminated and whose counts stay within their
// slots, and the records written back read again to the same records.
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_module.hpp"
#include "fuzz/fuzz_support.hpp"
#include "network/snmp.hpp"
#include "network/snmpv3_lines.hpp"
#include "zor_core.h"
#include "zor_network.h"

namespace {

using zor::snmpv3::Receiver;
using zor::snmpv3::User;

// The local engine id of the rebuilt lines: the enterprise octets, the text
// format octet and "lab".
const std::string kLocal = "0x80007ed9046c6162";

// The search covers all N bytes of the array and no more, so a field without a NUL gives false
// instead of a read past its end.
template <size_t N>
bool terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}

// Big-endian: {0, 0, 1, 2} gives 258. The first byte is widened before its shift because a value
// of 0x80 or more, shifted by 24 as an int, would not fit.
uint32_t be32(const uint8_t (&w)[4]) {
  return static_cast<uint32_t>(w[0]) << 24 | w[1] << 16 | w[2] << 8 | w[3];
}

// Records compared as their readers see them: texts up to their NUL (a
// later line of a key may leave the tail of an earlier one behind it).
template <size_t N>
bool same(const char (&a)[N], const char (&b)[N]) {
  return std::strncmp(a, b, N) == 0;
}
// Counters need all four bytes compared: to strncmp {0, 0, 0, 1} and {0, 0, 0, 2} would both be
// empty texts, hence equal.
bool same(const uint8_t (&a)[4], const uint8_t (&b)[4]) { return std::memcmp(a, b, 4) == 0; }

bool same_info(const SnmpInfo& a, const SnmpInfo& b) {
  bool eq = same(a.sysName, b.sysName) && same(a.location, b.location) && same(a.contact, b.contact) &&
            same(a.readCommunity, b.readCommunity) && same(a.writeCommunity, b.writeCommunity) &&
            same(a.count, b.count);
  // Unlike the texts above, receivers are compared byte for byte, tails and unused slots included,
  // so the reader has to leave the same bytes behind a text's NUL both times.
  for (int i = 0; i < SNMP_TRAP_RECEIVERS; ++i)
    eq = eq && std::memcmp(&a.receivers[i], &b.receivers[i], sizeof a.receivers[i]) == 0;
  return eq;
}

// Goes over every slot, not just those the counts cover, so a caller that drops an entry from a
// record must also zero the slot it leaves.
bool same_info(const SnmpV3Info& a, const SnmpV3Info& b) {
  bool eq = same(a.engineIdHex, b.engineIdHex) && same(a.engineIdText, b.engineIdText) &&
            same(a.userCount, b.userCount) && same(a.receiverCount, b.receiverCount);
  for (int i = 0; i < SNMPV3_USERS; ++i) {
    const SnmpV3User &x = a.users[i], &y = b.users[i];
    eq = eq && same(x.name, y.name) && same(x.engineId, y.engineId) && same(x.authProtocol, y.authProtocol) &&
         same(x.privProtocol, y.privProtocol) && same(x.securityLevel, y.securityLevel) && same(x.access, y.access);
  }
  for (int i = 0; i < SNMP_TRAP_RECEIVERS; ++i) {
    const SnmpV3TrapReceiver &x = a.receivers[i], &y = b.receivers[i];
    eq = eq && same(x.transport, y.transport) && same(x.host, y.host) && same(x.port, y.port) &&
         same(x.user, y.user) && same(x.engineId, y.engineId) && same(x.securityLevel, y.securityLevel) &&
         same(x.inform, y.inform);
  }
  return eq;
}

// What a broken contract prints of the two records, to tell them apart.
void show(const SnmpInfo& x) {
  std::fprintf(stderr, "location [%s] contact [%s] ro [%s] rw [%s] receivers %u\n", x.location,
               x.contact, x.readCommunity, x.writeCommunity, be32(x.count));
  for (const auto& r : x.receivers)
    std::fprintf(stderr, "  [%s] [%s] [%s] [%s]\n", r.transport, r.host, r.port, r.community);
}
void show(const SnmpV3Info& x) {
  std::fprintf(stderr, "engine [%s] [%s] users %u receivers %u\n", x.engineIdHex, x.engineIdText,
               be32(x.userCount), be32(x.receiverCount));
  for (const auto& u : x.users)
    std::fprintf(stderr, "  user [%s] [%s] %u %u %u %u\n", u.name, u.engineId, be32(u.authProtocol),
                 be32(u.privProtocol), be32(u.securityLevel), be32(u.access));
  for (const auto& r : x.receivers)
    std::fprintf(stderr, "  receiver [%s] [%s] [%s] [%s] [%s] %u %u\n", r.transport, r.host, r.port,
                 r.user, r.engineId, be32(r.securityLevel), be32(r.inform));
}
// The record's type picks the same_info and show overloads. Both records and the rewritten text
// are printed before false is returned, so they are already out when the caller's check fails.
template <typename Info>
bool same_or_shown(const Info& a, const Info& b, const std::string& written) {
  if (same_info(a, b)) return true;
  show(a);
  show(b);
  std::fprintf(stderr, "written back:\n%s\n", written.c_str());
  return false;
}


// Walks the line with read_string, giving it room bytes followed by 8 guard bytes that it must
// leave alone.
void tokens(const std::string& line, size_t room) {
  auto buf = std::make_unique<char[]>(room + 8);
  const char* p = line.c_str();
  // A round either moves p forward by at least one character or returns, so a line of 10
  // characters can't need more than 10 rounds; guard turns an endless walk into a failed check.
  for (int guard = 0; p != nullptr && *p != '\0'; ++guard) {
    FUZZ_CHECK(guard <= static_cast<int>(line.size()));
    // Refilled each round, so that the guard bytes and the terminator are judged for this call and
    // not for an earlier one.
    std::memset(buf.get(), 'Z', room + 8);
    // n goes in as the size of the buffer and is checked afterwards as the length of the token,
    // which must be below room to leave a place for the NUL.
    int n = static_cast<int>(room);
    const char* next = read_string(p, buf.get(), &n);
    for (size_t i = room; i < room + 8; ++i) FUZZ_CHECK(buf[i] == 'Z');
    if (room == 0) {
      FUZZ_CHECK(next == nullptr);
      return;
    }
    FUZZ_CHECK(next != nullptr && next >= p && next <= p + std::strlen(p));
    FUZZ_CHECK(n >= 0 && static_cast<size_t>(n) < room && std::strlen(buf.get()) == static_cast<size_t>(n));
    // No progress ends the walk: the same call would only be repeated from the same place.
    if (next == p) return;
    p = next;
  }
}

// A trap receiver line as add_snmp_trapreceiver writes it.
std::string trapsink_line(const TrapReceiver& r) {
  return std::string("trapsink ") + zor::build_target(r.transport, r.host, r.port) + " " + r.community;
}

// Checks one line as a trap receiver; keyword tells the parser whether the line starts with its
// key. A line the parser refuses breaks nothing.
void trapsink(const std::string& line, bool keyword) {
  TrapReceiver r;
  // The fill exposes what the parser leaves unset: a text without its NUL fails the next check,
  // and stray bytes behind a text would show in the memcmp of the whole record.
  std::memset(&r, 'Z', sizeof r);
  if (!parse_trapsink(&r, keyword ? 1 : 0, line.c_str())) return;
  FUZZ_CHECK(terminated(r.transport) && terminated(r.host) && terminated(r.port) && terminated(r.community));
  TrapReceiver again;
  // The rebuilt line starts with its key, so it is read with the keyword flag set, whatever the
  // first read used.
  FUZZ_CHECK(parse_trapsink(&again, 1, trapsink_line(r).c_str()) == 1);
  FUZZ_CHECK(std::memcmp(&again, &r, sizeof r) == 0);
}

bool same_receiver(const Receiver& a, const Receiver& b) {
  return a.transport == b.transport && a.host == b.host && a.port == b.port && a.user == b.user &&
         a.engine == b.engine && a.level == b.level && a.inform == b.inform;
}

void trapsess(const std::string& line, bool keyword) {
  Receiver r;
  if (!zor::snmpv3::parse_trapsess(line.c_str(), keyword, r)) return;
  FUZZ_CHECK(r.user.size() <= 32 && r.engine.size() <= 2 + 64 && r.level >= 1 && r.level <= 3);
  // Only names the library writes can be written back.
  if (is_snmpv3_user_name(r.user.c_str()) != 0) return;
  Receiver want = r;
  // The default engine has to be filled in before inform is worked out: an empty engine would
  // compare as foreign and wrongly expect an inform.
  if (want.engine.empty()) want.engine = kLocal;
  // Case is ignored as these are hex digits: "0x80007ED9046C6162" is still the local engine, so
  // inform is expected to be false. What r.inform said doesn't count, since the rebuilt line
  // follows the engine.
  want.inform = strcasecmp(want.engine.c_str(), kLocal.c_str()) != 0;
  Receiver again;
  const std::string rebuilt = "trapsess " + zor::snmpv3::receiver_value(r, kLocal);
  FUZZ_CHECK(zor::snmpv3::parse_trapsess(rebuilt.c_str(), true, again));
  FUZZ_CHECK(same_receiver(again, want));
}

// A createUser value as create_snmpv3_user writes it.
std::string create_value(const User& u, const std::string& engine) {
  // The fixed passphrase holds an escaped quote, so a reader that stopped at the inner quote would
  // miss the privacy protocol behind it. An auth of 1 writes SHA and 0 MD5; a priv of 1 writes AES
  // and 0 DES.
  return "-e " + engine + " \"" + u.name + "\" " + (u.auth ? "SHA" : "MD5") + " \"pass\\\"phrase\" " +
         (u.priv ? "AES" : "DES");
}

void user_line(const std::string& line) {
  size_t blank = line.find(' ');
  if (blank == std::string::npos) return;
  std::string key = line.substr(0, blank), value = line.substr(blank + 1);
  User u;
  // Any key other than usmUser, in whatever case, goes to the createUser parser, so that one also
  // meets values of unrelated lines.
  bool ok = strcasecmp(key.c_str(), "usmUser") == 0 ? zor::snmpv3::parse_usm_user(value.c_str(), u)
                                                     : zor::snmpv3::parse_create_user(value.c_str(), u);
  if (!ok) return;
  FUZZ_CHECK(!u.name.empty() && u.name.size() <= 32 && u.engine.size() <= 2 + 64);
  FUZZ_CHECK(u.auth >= 0 && u.auth <= 1 && u.priv >= 0 && u.priv <= 1);
  if (is_snmpv3_user_name(u.name.c_str()) != 0) return;
  // create_value always writes an engine after -e, so a user without one is given the local engine
  // and is expected to come back with it.
  std::string engine = u.engine.empty() ? kLocal : u.engine;
  User again;
  // Read as createUser even when the user came from a usmUser line: both forms must yield the same
  // name, engine and protocols.
  FUZZ_CHECK(zor::snmpv3::parse_create_user(create_value(u, engine).c_str(), again));
  FUZZ_CHECK(again.name == u.name && again.engine == engine && again.auth == u.auth && again.priv == u.priv);
}

// Reads the text as the agent's file, writes the record back over the same path and reads again.
// No sysName line is written back, yet same_info compares sysName, so its value must not depend on
// the file's content.
void v1_file(const std::string& text) {
  fuzz::active_module().write("/etc/snmp/snmpd.conf", text);
  SnmpInfo a;
  FUZZ_CHECK(get_snmp_info(&a) == 0);
  FUZZ_CHECK(terminated(a.sysName) && terminated(a.location) && terminated(a.contact) &&
             terminated(a.readCommunity) && terminated(a.writeCommunity));
  // Checked against the slot count before it serves as a loop bound over receivers.
  const uint32_t n = be32(a.count);
  FUZZ_CHECK(n <= SNMP_TRAP_RECEIVERS);
  // Slots past the count must be all zero, which the bytewise comparison of receivers in same_info
  // also relies on.
  for (uint32_t i = n; i < SNMP_TRAP_RECEIVERS; ++i)
    for (size_t b = 0; b < sizeof(TrapReceiver); ++b)
      FUZZ_CHECK(reinterpret_cast<const uint8_t*>(&a.receivers[i])[b] == 0);
  std::string back;
  // An empty location or contact is written as a pair of quotes, so that its key still has a value
  // on the line.
  auto text_or_empty = [](const char* v) { return *v ? std::string(v) : std::string("\"\""); };
  back += "syslocation " + text_or_empty(a.location) + "\n";
  back += "syscontact " + text_or_empty(a.contact) + "\n";
  back += std::string("rocommunity ") + a.readCommunity + "\n";
  back += std::string("rwcommunity ") + a.writeCommunity + "\n";
  for (uint32_t i = 0; i < n; ++i) back += trapsink_line(a.receivers[i]) + "\n";
  fuzz::active_module().write("/etc/snmp/snmpd.conf", back);
  SnmpInfo b;
  FUZZ_CHECK(get_snmp_info(&b) == 0);
  FUZZ_CHECK(same_or_shown(a, b, back));
}

// Indexed by security level; v3_files checks that the level is at most 3 before it looks a name
// up.
const char* const kLevelNames[] = {"", "NoAuthNoPriv", "authNoPriv", "authPriv"};

// inform is not carried over, since the rebuilt line takes it from whether the engine is ours.
Receiver receiver_of(const SnmpV3TrapReceiver& t) {
  Receiver r;
  r.transport = t.transport;
  r.host = t.host;
  r.port = t.port;
  r.user = t.user;
  r.engine = t.engineId;
  r.level = static_cast<int>(be32(t.securityLevel));
  return r;
}

// Users go back as createUser lines in the agent's file, their access, the engine text and the
// receivers in the local one. Both files are rewritten before the second read, as one record is
// gathered from the two.
void v3_files(const std::string& agent, const std::string& local) {
  fuzz::active_module().write("/var/net-snmp/snmpd.conf", agent);
  fuzz::active_module().write("/etc/snmp/snmpd.local.conf", local);
  auto a = std::make_unique<SnmpV3Info>();
  FUZZ_CHECK(get_snmpv3_info(a.get()) == 0);
  FUZZ_CHECK(terminated(a->engineIdHex) && terminated(a->engineIdText));
  const uint32_t users = be32(a->userCount), receivers = be32(a->receiverCount);
  FUZZ_CHECK(users <= SNMPV3_USERS && receivers <= SNMP_TRAP_RECEIVERS);
  // Cleared when something read can't be written back: no engine of our own, a user without an
  // engine, or a name the library refuses. The loops still run to their end, so each entry is
  // checked before the early return.
  bool writable = a->engineIdHex[0] != '\0';
  std::string agent_back, local_back = std::string("engineID ") + a->engineIdText + "\n";
  for (uint32_t i = 0; i < users; ++i) {
    const SnmpV3User& u = a->users[i];
    FUZZ_CHECK(terminated(u.name) && terminated(u.engineId) && be32(u.securityLevel) <= 3);
    writable = writable && is_snmpv3_user_name(u.name) == 0 && u.engineId[0] != '\0';
    User w;
    w.name = u.name;
    w.auth = static_cast<int>(be32(u.authProtocol));
    w.priv = static_cast<int>(be32(u.privProtocol));
    agent_back += "createUser " + create_value(w, u.engineId) + "\n";
    // An access of 0 writes no rouser or rwuser line, leaving the user with createUser alone.
    if (be32(u.access) != 0)
      local_back += std::string(be32(u.access) == SNMPV3_ACCESS_READ_WRITE ? "rwuser" : "rouser") +
                    " \"" + u.name + "\" " + kLevelNames[be32(u.securityLevel)] + "\n";
  }
  for (uint32_t i = 0; i < receivers; ++i) {
    const SnmpV3TrapReceiver& t = a->receivers[i];
    FUZZ_CHECK(terminated(t.transport) && terminated(t.host) && terminated(t.port) &&
               terminated(t.user) && terminated(t.engineId));
    writable = writable && is_snmpv3_user_name(t.user) == 0;
    local_back += "trapsess " + zor::snmpv3::receiver_value(receiver_of(t), a->engineIdHex) + "\n";
  }
  if (!writable) return;
  fuzz::active_module().write("/var/net-snmp/snmpd.conf", agent_back);
  fuzz::active_module().write("/etc/snmp/snmpd.local.conf", local_back);
  auto b = std::make_unique<SnmpV3Info>();
  FUZZ_CHECK(get_snmpv3_info(b.get()) == 0);
  // A rebuilt receiver takes our engine when it named none, and is an
  // inform exactly when its engine is not ours; one that thereby equals a
  // receiver before it is that receiver, listed once.
  uint32_t kept = 0;
  // Turns the first record into what the second read should give, packing it in place. kept never
  // passes i and t is a copy, so no entry is overwritten before it is read. If the second of three
  // receivers repeats the first once it has our engine, slots 0 and 1 hold the first and third,
  // slot 2 is zeroed and the count becomes 2.
  for (uint32_t i = 0; i < receivers; ++i) {
    SnmpV3TrapReceiver t = a->receivers[i];
    if (t.engineId[0] == '\0') std::memcpy(t.engineId, a->engineIdHex, sizeof t.engineId);
    // Index 3 is the low byte of the big-endian value. This must follow the engine's default, or a
    // receiver that named no engine would be expected as an inform.
    t.inform[3] = strcasecmp(t.engineId, a->engineIdHex) != 0 ? 1 : 0;
    const Receiver r = receiver_of(t);
    bool duplicate = false;
    for (uint32_t h = 0; h < kept && !duplicate; ++h) {
      const SnmpV3TrapReceiver& held = a->receivers[h];
      // Compared only with entries already kept, under a mask taken from the held receiver's
      // transport and host; a result of 0 means the same receiver.
      duplicate = zor::snmpv3::compare(r, held, zor::duplicate_mask(held.transport, held.host, 255)) == 0;
    }
    if (!duplicate) a->receivers[kept++] = t;
  }
  // same_info looks at all slots, so the ones freed by dropped duplicates have to be as empty as
  // in a fresh read.
  for (uint32_t i = kept; i < receivers; ++i) std::memset(&a->receivers[i], 0, sizeof a->receivers[i]);
  a->receiverCount[3] = static_cast<uint8_t>(kept);
  FUZZ_CHECK(same_or_shown(*a, *b, agent_back + local_back));
}

}  // namespace

// Runs once before the first input: the directories must be there before the file cases write into
// them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const testbed::Root& root = fuzz::active_module();
  root.mkdir("/etc/snmp");
  root.mkdir("/var/net-snmp");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 12000) return 0;
  fuzz::Input in(data, size);
  // The low seven bits choose the reader and the top bit is the keyword flag: 0x81 gives 1 % 5 =
  // 1, trapsess lines read with their key. The user and whole-file cases ignore the flag.
  uint8_t kind = in.byte();
  // 0 to 71, with 0 kept on purpose: tokens expects a null result for a buffer without room.
  size_t room = in.byte() % 72;
  std::string first = in.text();
  std::string second = in.text();
  switch ((kind & 0x7F) % 5) {
    case 0:
      for (const auto& l : fuzz::lines_of(first)) {
        tokens(l, room);
        trapsink(l, kind & 0x80);
      }
      break;
    case 1:
      for (const auto& l : fuzz::lines_of(first)) trapsess(l, kind & 0x80);
      break;
    case 2:
      for (const auto& l : fuzz::lines_of(first)) user_line(l);
      break;
    case 3: v1_file(first); break;
    default: v3_files(first, second); break;
  }
  return 0;
}
