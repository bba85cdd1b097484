// SNMPv3: the local engine id, the USM users and the SNMPv3 trap and inform
// receivers, kept in /etc/snmp/snmpd.local.conf and the agent's persistent
// file, with the agent stopped and restarted around user changes.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "access/changes.hpp"
#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/conf_store.hpp"
#include "core/fd.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/text_copy.hpp"
#include "network/be_fields.hpp"
#include "network/snmp.hpp"
#include "network/snmpv3_lines.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_network.h"

extern "C" {
const char conf_objid_auth_md5[] = ".1.3.6.1.6.3.10.1.1.2";
const char conf_objid_auth_sha[] = ".1.3.6.1.6.3.10.1.1.3";
const char conf_objid_priv_des[] = ".1.3.6.1.6.3.10.1.2.2";
const char conf_objid_priv_aes[] = ".1.3.6.1.6.3.10.1.2.4";
}

namespace zor {
using namespace snmpv3;
namespace {

constexpr const char* kLocalConf = "/etc/snmp/snmpd.local.conf";
constexpr const char* kAgentFile = "/var/net-snmp/snmpd.conf";
constexpr int kEventSnmpV3Info = 4211;
constexpr int kBadEngineHex = 0xCCDDC;
constexpr int kBadAuth = 0xCCDDD, kBadAuthPass = 0xCCDDE, kBadPriv = 0xCCDDF, kBadPrivPass = 0xCCDE0;
constexpr int kDuplicateUser = 0xCCDE1, kBadMinSecurity = 0xCCDE2, kBadSecurity = 0xCCDE3;
constexpr int kFipsAlgorithm = 0xCCDE4, kFipsReadWrite = 0xCCDE5;
constexpr int kRemoteTrap = 0xCCDE6, kLocalInform = 0xCCDE7;
constexpr int kBadEngineText = 0xCCE17;
constexpr int kMaxOctets = 32;
// The private enterprise number of the local engine id: the one set aside
// for documentation, with the top bit set as the text format asks.
constexpr uint8_t kEnterprise[4] = {0x80, 0x00, 0x7E, 0xD9};

const char kLevels[][13] = {"", "NoAuthNoPriv", "authNoPriv", "authPriv"};
// The rouser and rwuser lines' spelling, which the agent's reader takes
// exactly; receiver lines keep the one above.
const char kUserLevels[][13] = {"", "noAuthNoPriv", "authNoPriv", "authPriv"};

bool same_text(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string hex_of(const std::string& octets) {
  std::vector<char> out(2 * octets.size() + 3);
  format_snmpv3_engineid_hex(reinterpret_cast<const uint8_t*>(octets.data()),
                             static_cast<int>(octets.size()), out.data(), static_cast<int>(out.size()));
  return out.data();
}

// The next token: "0x" tokens decoded into octets (false for an odd or bad
// digit string), others read as text.
bool next_token(const char*& p, std::string& out, bool& hex) {
  char buf[CONF_LINE_SIZE];
  int n = sizeof buf;
  const char* next = read_string(p, buf, &n);
  if (next == nullptr || n == 0) return false;
  p = next;
  out.assign(buf, static_cast<size_t>(n));
  hex = out.size() >= 2 && out[0] == '0' && (out[1] == 'x' || out[1] == 'X');
  if (!hex) return true;
  std::string digits = out.substr(2), octets;
  if (digits.size() % 2 != 0) return false;
  for (size_t i = 0; i < digits.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(digits[i])) ||
        !std::isxdigit(static_cast<unsigned char>(digits[i + 1])))
      return false;
    octets += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  }
  out = octets;
  return true;
}

// A user name as a line may hold it: 1 to 32 octets ("0x" decodes to none)
// and no NUL, which every reader of the name as text would cut it at.
bool user_name_ok(const std::string& name) {
  return !name.empty() && name.size() <= 32 && name.find('\0') == std::string::npos;
}

std::string local_engine_octets(const std::string& text) {
  return std::string(reinterpret_cast<const char*>(kEnterprise), 4) + '\x04' + text;
}

}  // namespace

bool snmpv3::parse_create_user(const char* value, User& u) {
  const char* p = value;
  std::string t;
  bool hex = false;
  if (!next_token(p, t, hex)) return false;
  if (t == "-e") {
    if (!next_token(p, t, hex) || t.size() > kMaxOctets) return false;
    u.engine = hex_of(t);
    if (!next_token(p, t, hex)) return false;
  }
  if (!user_name_ok(t)) return false;
  u.name = t;
  if (!next_token(p, t, hex)) return false;
  if (same_text(t, "MD5")) u.auth = SNMPV3_AUTH_MD5;
  else if (same_text(t, "SHA")) u.auth = SNMPV3_AUTH_SHA;
  else return false;
  if (!next_token(p, t, hex)) return false;  // the pass phrase
  if (!next_token(p, t, hex)) return false;
  if (same_text(t, "DES")) u.priv = SNMPV3_PRIV_DES;
  else if (same_text(t, "AES")) u.priv = SNMPV3_PRIV_AES;
  else return false;
  return true;
}

bool snmpv3::parse_usm_user(const char* value, User& u) {
  const char* p = value;
  std::string f[9];
  bool hex = false;
  for (auto& field : f)
    if (!next_token(p, field, hex)) return false;
  if (f[2].size() > kMaxOctets || !user_name_ok(f[3])) return false;
  u.engine = hex_of(f[2]);
  u.name = f[3];
  if (same_text(f[6], conf_objid_auth_md5)) u.auth = SNMPV3_AUTH_MD5;
  else if (same_text(f[6], conf_objid_auth_sha)) u.auth = SNMPV3_AUTH_SHA;
  else return false;
  if (same_text(f[8], conf_objid_priv_des)) u.priv = SNMPV3_PRIV_DES;
  else if (same_text(f[8], conf_objid_priv_aes)) u.priv = SNMPV3_PRIV_AES;
  else return false;
  return true;
}

namespace {

// A user line of the agent's file ("createUser" or "usmUser").
bool parse_user_line(const std::string& key, const char* value, User& u) {
  if (same_text(key, "createUser")) return parse_create_user(value, u);
  if (same_text(key, "usmUser")) return parse_usm_user(value, u);
  return false;
}

// Key and value of a settings line; false for comments and empty lines.
bool split_line(std::string_view line, std::string& key, std::string& value) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] == '#') return false;
  line.remove_prefix(start);
  size_t blank = line.find_first_of(" \t");
  key.assign(line.substr(0, blank));
  value.assign(blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1));
  return true;
}

}  // namespace

bool snmpv3::parse_trapsess(const char* line, bool with_keyword, Receiver& r) {
  const char* p = line;
  std::string t;
  bool hex = false;
  if (with_keyword && (!next_token(p, t, hex) || !same_text(t, "trapsess"))) return false;
  bool target = false;
  while (*p != '\0') {
    if (!next_token(p, t, hex)) return false;
    if (!hex && t == "-v") {
      if (!next_token(p, t, hex) || t != "3") return false;
    } else if (!hex && t == "-u") {
      if (!next_token(p, t, hex) || t.empty() || t.size() > 32) return false;
      r.user = t;
    } else if (!hex && t == "-Ci") {
      r.inform = true;
    } else if (!hex && t == "-l") {
      if (!next_token(p, t, hex)) return false;
      int level = 0;
      for (int l = 1; l <= 3; ++l)
        if (same_text(t, kLevels[l])) level = l;
      if (level == 0) return false;
      r.level = level;
    } else if (!hex && t == "-e") {
      if (!next_token(p, t, hex) || !hex || t.empty() || t.size() > kMaxOctets) return false;
      r.engine = hex_of(t);
    } else {
      TrapReceiver tr{};
      if (!parse_trapsink(&tr, 0, t.c_str())) return false;
      r.transport = tr.transport;
      r.host = tr.host;
      r.port = tr.port;
      target = true;
    }
  }
  return target;
}

int snmpv3::compare(const Receiver& a, const SnmpV3TrapReceiver& b, unsigned mask) {
  if (int c = compare_target(a.transport.c_str(), a.host.c_str(), a.port.c_str(), b.transport,
                             b.host, b.port, mask))
    return c;
  if (mask & SNMPV3_MATCH_USER)
    if (int c = std::strcmp(a.user.c_str(), b.user)) return c;
  if (mask & SNMPV3_MATCH_ENGINE)
    if (int c = std::strcmp(a.engine.c_str(), b.engineId)) return c;
  return 0;
}

namespace {

template <size_t N>
std::string text_of(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

Receiver from_record(const SnmpV3TrapReceiver& r) {
  Receiver out;
  out.transport = text_of(r.transport);
  out.host = text_of(r.host);
  out.port = text_of(r.port);
  out.user = text_of(r.user);
  out.engine = text_of(r.engineId);
  out.level = static_cast<int>(be32(r.securityLevel));
  out.inform = be32(r.inform) != 0;
  out.mask = be32(r.matchMask);
  return out;
}

void to_record(const Receiver& r, SnmpV3TrapReceiver& out) {
  std::memset(&out, 0, sizeof out);
  copy_text(out.transport, sizeof out.transport, r.transport);
  copy_text(out.host, sizeof out.host, r.host);
  copy_text(out.port, sizeof out.port, r.port);
  copy_text(out.user, sizeof out.user, r.user);
  copy_text(out.engineId, sizeof out.engineId, r.engine);
  set_be32(out.securityLevel, static_cast<uint32_t>(r.level));
  set_be32(out.inform, r.inform ? 1 : 0);
}

bool is_duplicate(const Receiver& r, const SnmpV3Info& info, int held) {
  for (int i = 0; i < held; ++i) {
    const SnmpV3TrapReceiver& h = info.receivers[i];
    if (compare(r, h, duplicate_mask(h.transport, h.host, 255)) == 0) return true;
  }
  return false;
}

int users_held(const SnmpV3Info& info) { return static_cast<int>(be32(info.userCount)); }
int receivers_held(const SnmpV3Info& info) { return static_cast<int>(be32(info.receiverCount)); }

bool holds_user(const SnmpV3Info& info, const std::string& name, const std::string& engine) {
  for (int i = 0; i < users_held(info); ++i)
    if (strncasecmp(info.users[i].name, name.c_str(), SNMPV3_NAME_SIZE) == 0 &&
        same_text(text_of(info.users[i].engineId), engine))
      return true;
  return false;
}

}  // namespace

std::string snmpv3::receiver_value(const Receiver& r, const std::string& local) {
  std::string engine = r.engine.empty() ? local : r.engine;
  // Whole: a host may take 64 characters alone, and a cut target names
  // another receiver.
  std::string target = build_target(r.transport.c_str(), r.host.c_str(), r.port.c_str());
  std::string v = " -e " + engine + " -v 3 -u \"" + r.user + "\"";
  if (!same_text(engine, local)) v += " -Ci";
  v += std::string(" -l ") + kLevels[r.level >= 1 && r.level <= 3 ? r.level : 1] + " " + target;
  return v;
}

namespace {

void agent_log(const char* text) { log(LOG_LOCAL0 | LOG_INFO, "%s", text); }

// A createUser line carries pass phrases in the clear until the agent takes
// it over.
bool pending_pass_phrases(std::string_view line) {
  std::string key, value;
  return split_line(line, key, value) && same_text(key, "createUser");
}

// Every change reaches flash; pending pass phrases never do: the agent's
// file goes there without them, and keeps them for the agent.
void commit_settings() {
  bool committed = false;
  if (with_lines_held_out(kAgentFile, pending_pass_phrases, [&] {
        commit_config_changes();
        committed = true;
      }) != 0)
    agent_log(committed ? "SNMPv3 pass phrases could not be put back after the commit."
                        : "SNMPv3 pass phrases could not be held back: commit skipped.");
}

void stop_agent() {
  agent_log("TERM snmpd.");
  run_template("/usr/bin/killall snmpd > /dev/null 2>&1");
  pause_seconds(2);
}

void restart_agent() {
  agent_log("Restarting snmp daemon.");
  run_template("/etc/restart-snmp > /dev/null 2>&1");
  pause_seconds(2);
  agent_log("Commit config changes.");
  commit_settings();
  agent_log("Generate snmpv3 events.");
  generate_snmpv3_event();
}

int receiver_commit() {
  commit_settings();
  run_template("/etc/snmpd-update-conf > /dev/null 2>&1");
  generate_snmpv3_event();
  return 0;
}

int append_whole(char* new_line, const void* value) {
  ConfLineWriter(new_line).put(*static_cast<const std::string*>(value));
  return 1;
}

int append(const char* path, const char* key, const std::string& line, const std::string& audit,
           conf_post_commit_cb commit) {
  ConfUpdate entry{};
  entry.key = key;
  entry.add = append_whole;
  entry.value = &line;
  entry.post_commit = commit;
  if (!audit.empty()) taglog(&entry, LOG_NOTICE, "%s", audit.c_str());
  return update_conf(path, ' ', 1, &entry);
}

// The agent's file exists and is root's alone before a pass phrase goes in.
int prepare_agent_file() {
  std::string host = host_path(kAgentFile);
  Fd fd(open(host.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0 || fchmod(fd.get(), 0600) != 0) return kConfWriteError;
  return 0;
}

std::string sentence(const char* format, const std::string& a, const std::string& b) {
  char text[512];
  std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
  return text;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" int format_snmpv3_engineid_hex(const uint8_t* octets, int count, char* out, int size) {
  if (out == nullptr || count < 0 || (octets == nullptr && count > 0)) return -1;
  if (2 * count + 3 > size) return kStringTooLong;
  std::strcpy(out, "0x");
  for (int i = 0; i < count; ++i) std::snprintf(out + 2 + 2 * i, 3, "%02x", octets[i]);
  return 0;
}

extern "C" int format_snmpv3_trap_security(int level, char* out, int size) {
  if (out == nullptr || size < 1) return kBadSecurity;
  bool known = level >= 1 && level <= 3;
  copy_text(out, static_cast<size_t>(size), known ? kLevels[level] : "");
  return known ? 0 : kBadSecurity;
}

extern "C" int fixup_snmpv3_string(const char* text, char* out, int size) {
  if (text == nullptr || out == nullptr || size < 1) return -1;
  int n = 0, escaped = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    bool esc = *p == '"' || *p == '\\';
    if (n + (esc ? 2 : 1) >= size) return -2;
    if (esc) {
      out[n++] = '\\';
      escaped = 1;
    }
    out[n++] = *p;
  }
  out[n] = '\0';
  return escaped;
}

extern "C" int get_snmpv3_info(SnmpV3Info* info) {
  if (info == nullptr) return -1;
  std::memset(info, 0, sizeof *info);
  if (int rc = snmp_gate(PRIVILEGE_USER)) return rc;
  std::string agent, local;
  if (int rc = read_settings(kAgentFile, agent)) return rc;
  if (int rc = read_settings(kLocalConf, local)) return rc;
  int users = 0, receivers = 0;
  std::string key, value;
  LineReader agent_lines(agent);
  for (std::string_view line; agent_lines.next(line);) {
    if (!split_line(line, key, value) || value.empty() || users >= SNMPV3_USERS) continue;
    User u;
    if (!parse_user_line(key, value.c_str(), u)) continue;
    SnmpV3User& slot = info->users[users++];
    copy_text(slot.name, sizeof slot.name, u.name);
    copy_text(slot.engineId, sizeof slot.engineId, u.engine);
    set_be32(slot.authProtocol, static_cast<uint32_t>(u.auth));
    set_be32(slot.privProtocol, static_cast<uint32_t>(u.priv));
  }
  LineReader local_lines(local);
  for (std::string_view line; local_lines.next(line);) {
    if (!split_line(line, key, value) || value.empty()) continue;
    if (same_text(key, "engineID")) {
      copy_text(info->engineIdText, 28, value);
      copy_text(info->engineIdHex, sizeof info->engineIdHex,
                hex_of(local_engine_octets(info->engineIdText)));
    } else if (same_text(key, "rouser") || same_text(key, "rwuser")) {
      char name[64], level_text[64];
      int n = sizeof name;
      const char* p = read_string(value.c_str(), name, &n);
      n = sizeof level_text;
      if (p == nullptr || read_string(p, level_text, &n) == nullptr) continue;
      int level = 0;
      for (int l = 1; l <= 3; ++l)
        if (strcasecmp(level_text, kLevels[l]) == 0) level = l;
      uint32_t access = same_text(key, "rouser") ? SNMPV3_ACCESS_READ_ONLY : SNMPV3_ACCESS_READ_WRITE;
      for (int i = 0; i < users; ++i)
        if (strcasecmp(info->users[i].name, name) == 0) {
          set_be32(info->users[i].securityLevel, static_cast<uint32_t>(level));
          set_be32(info->users[i].access, access);
        }
    } else if (same_text(key, "trapsess") && receivers < SNMP_TRAP_RECEIVERS) {
      Receiver r;
      if (!parse_trapsess(value.c_str(), false, r) || is_duplicate(r, *info, receivers)) continue;
      to_record(r, info->receivers[receivers++]);
      set_be32(info->receiverCount, static_cast<uint32_t>(receivers));
    }
  }
  for (int i = 0; i < users; ++i) {
    SnmpV3User& u = info->users[i];
    if (u.engineId[0] == '\0') copy_text(u.engineId, sizeof u.engineId, info->engineIdHex);
    if (strcasecmp(u.engineId, info->engineIdHex) != 0) {
      set_be32(u.securityLevel, 0);
      set_be32(u.access, 0);
    }
  }
  set_be32(info->userCount, static_cast<uint32_t>(users));
  set_be32(info->receiverCount, static_cast<uint32_t>(receivers));
  return 0;
}

extern "C" int generate_snmpv3_event(void) {
  SnmpV3Info info;
  if (int rc = get_snmpv3_info(&info)) return rc;
  return generate_event(kEventSnmpV3Info, 0, &info, sizeof info);
}

namespace {

// The engineID line's change step: the new text, and a note that the line
// is there.
struct EngineLine {
  std::string text;
  mutable bool seen = false;
};
int write_engine_line(const char*, char* new_line, const void* value) {
  const auto& e = *static_cast<const EngineLine*>(value);
  e.seen = true;
  ConfLineWriter(new_line).put("engineID ").put(e.text);
  return 1;
}

struct Rebuild {
  std::string local;
};
int rebuild_receiver(const char* old_line, char* new_line, const void* value) {
  Receiver r;
  if (!parse_trapsess(old_line, true, r)) return 0;
  ConfLineWriter(new_line).put("trapsess ").put(receiver_value(r, static_cast<const Rebuild*>(value)->local));
  return 1;
}

int drop_old_engine(const char*, char*, const void*) { return -1; }

}  // namespace

extern "C" int set_snmpv3_engineid(const char* text, char* out, int size) {
  if (int rc = snmp_gate(PRIVILEGE_OPERATOR)) return rc;
  std::string user = acting_user();
  if (text == nullptr || is_snmpv3_engineid_str(text) != 0) return kBadEngineText;
  std::string hex = hex_of(local_engine_octets(text));
  if (hex.size() >= SNMPV3_ENGINE_SIZE) return kBadEngineText;
  stop_agent();
  // The id first: receivers are rebuilt only for an id that was stored.
  EngineLine line{text};
  ConfUpdate entry{};
  entry.key = "engineID";
  entry.change = write_engine_line;
  entry.value = &line;
  taglog(&entry, LOG_NOTICE, "SNMPv3 engine id set to %s (%s) by user %s.", text, hex.c_str(),
         user.c_str());
  int rc = update_conf(kLocalConf, ' ', 1, &entry);
  if (rc == 0 && !line.seen) rc = kConfWriteError;
  if (rc != 0) {
    restart_agent();
    return rc;
  }
  Rebuild rebuild{hex};
  ConfUpdate receivers{};
  receivers.key = "trapsess";
  receivers.change = rebuild_receiver;
  receivers.value = &rebuild;
  update_conf(kLocalConf, ' ', 1, &receivers);
  ConfUpdate old{};
  old.key = "oldEngineID";
  old.change = drop_old_engine;
  update_conf(kAgentFile, ' ', 1, &old);
  restart_agent();
  if (out != nullptr && size > 0) copy_text(out, static_cast<size_t>(size), hex);
  return 0;
}

extern "C" int create_snmpv3_user(const char* name, int auth, const char* auth_pass, int priv,
                                  const char* priv_pass, const char* engine, int security,
                                  int access) {
  if (int rc = snmp_gate(PRIVILEGE_ADMINISTRATOR)) return rc;
  uint32_t mode = 0;
  if (int rc = get_encryption_mode_no_auth(&mode)) return rc;
  SnmpV3Info info;
  if (int rc = get_snmpv3_info(&info)) return rc;
  if (name == nullptr || is_snmpv3_user_name(name) != 0) return kInvalidUserName;
  if (auth != SNMPV3_AUTH_MD5 && auth != SNMPV3_AUTH_SHA) return kBadAuth;
  if (auth_pass == nullptr || is_snmpv3_password(auth_pass) != 0) return kBadAuthPass;
  if (priv != SNMPV3_PRIV_DES && priv != SNMPV3_PRIV_AES) return kBadPriv;
  if (priv_pass == nullptr || (*priv_pass != '\0' && is_snmpv3_password(priv_pass) != 0))
    return kBadPrivPass;
  if (users_held(info) >= SNMPV3_USERS) return kTooManyUsers;
  if (mode != 0) {
    if (auth != SNMPV3_AUTH_SHA || priv != SNMPV3_PRIV_AES) return kFipsAlgorithm;
    uint32_t strict = 0;
    if (get_strict_passwords_enabled_no_auth(&strict) == 0 && strict == 1) {
      if (int rc = is_strict_password(auth_pass)) return rc;
      if (*priv_pass != '\0')
        if (int rc = is_strict_password(priv_pass)) return rc;
    }
  }
  char auth_escaped[81], priv_escaped[81];
  std::string line;
  struct WipeAll {
    char* a;
    char* b;
    std::string& l;
    ~WipeAll() {
      em_safe_memset(a, 0, 81);
      em_safe_memset(b, 0, 81);
      em_safe_memset(l.data(), 0, l.size());
    }
  } wipe{auth_escaped, priv_escaped, line};
  if (fixup_snmpv3_string(auth_pass, auth_escaped, sizeof auth_escaped) < 0) return kBadAuthPass;
  if (fixup_snmpv3_string(priv_pass, priv_escaped, sizeof priv_escaped) < 0) return kBadPrivPass;
  std::string local = text_of(info.engineIdHex);
  bool remote = engine != nullptr && *engine != '\0' && !same_text(engine, local);
  if (remote && is_snmpv3_engineid_hex(engine) != 0) return kBadEngineHex;
  if (!remote && mode != 0 && access != SNMPV3_ACCESS_READ_ONLY) return kFipsReadWrite;
  if (!remote) {
    if (security == -1) security = SNMPV3_AUTH_NO_PRIV;
    if (security < 1 || security > 3) return kBadMinSecurity;
  }
  if (int rc = get_snmpv3_info(&info)) return rc;
  if (remote && users_held(info) >= SNMPV3_USERS) return kTooManyUsers;
  std::string id = remote ? std::string(engine) : local;
  if (holds_user(info, name, id)) return kDuplicateUser;
  line = std::string("createUser -e ") + id + " \"" + name + "\" " + (auth ? "SHA" : "MD5") + " \"" +
         auth_escaped + "\" " + (priv ? "AES" : "DES");
  if (*priv_escaped != '\0') line += std::string(" \"") + priv_escaped + "\"";
  std::string audit = sentence("SNMPv3 user %s was added by user %s.", name, acting_user());
  stop_agent();
  int rc = prepare_agent_file();
  if (rc == 0) rc = append(kAgentFile, "createUser", line, audit, nullptr);
  if (rc != 0 || remote) {
    restart_agent();
    return rc;
  }
  std::string access_line = std::string(access == SNMPV3_ACCESS_READ_WRITE ? "rwuser" : "rouser") +
                            " \"" + name + "\" " + kUserLevels[security];
  rc = append(kLocalConf, access == SNMPV3_ACCESS_READ_WRITE ? "rwuser" : "rouser", access_line, "",
              nullptr);
  restart_agent();
  return rc;
}

namespace {

struct UserMatch {
  std::string name, engine;
};
int drop_access_line(const char* old_line, char*, const void* value) {
  const auto& m = *static_cast<const UserMatch*>(value);
  return strcasestr(old_line, ("\"" + m.name + "\"").c_str()) != nullptr ? -1 : 0;
}
int drop_user_line(const char* old_line, char*, const void* value) {
  const auto& m = *static_cast<const UserMatch*>(value);
  std::string key, rest;
  if (!split_line(old_line, key, rest)) return 0;
  User u;
  if (!parse_user_line(key, rest.c_str(), u)) return 0;
  return same_text(u.name, m.name) && same_text(u.engine, m.engine) ? -1 : 0;
}

}  // namespace

extern "C" int remove_snmpv3_user(const char* name, const char* engine) {
  if (int rc = snmp_gate(PRIVILEGE_ADMINISTRATOR)) return rc;
  std::string user = acting_user();
  if (name == nullptr || is_snmpv3_user_name(name) != 0) return kInvalidUserName;
  bool given = engine != nullptr && *engine != '\0';
  if (given && is_snmpv3_engineid_hex(engine) != 0) return kBadEngineHex;
  SnmpV3Info info;
  if (int rc = get_snmpv3_info(&info)) return rc;
  std::string local = text_of(info.engineIdHex);
  std::string id = given ? std::string(engine) : local;
  stop_agent();
  const SnmpV3User* found = nullptr;
  for (int i = 0; i < users_held(info) && found == nullptr; ++i)
    if (strncasecmp(info.users[i].name, name, SNMPV3_NAME_SIZE) == 0 &&
        same_text(text_of(info.users[i].engineId), id))
      found = &info.users[i];
  if (found == nullptr) {
    restart_agent();
    return kNoSuchUser;
  }
  UserMatch match{text_of(found->name), text_of(found->engineId)};
  if (same_text(match.engine, local)) {
    ConfUpdate access[2] = {};
    access[0].key = "rwuser";
    access[1].key = "rouser";
    for (auto& a : access) {
      a.change = drop_access_line;
      a.value = &match;
    }
    update_conf(kLocalConf, ' ', 2, access);
  }
  ConfUpdate lines[2] = {};
  lines[0].key = "createUser";
  lines[1].key = "usmUser";
  for (auto& l : lines) {
    l.change = drop_user_line;
    l.value = &match;
    taglog(&l, LOG_NOTICE, "SNMPv3 user %s was deleted by user %s.", match.name.c_str(), user.c_str());
  }
  update_conf(kAgentFile, ' ', 2, lines);
  for (int i = 0; i < receivers_held(info); ++i) {
    const SnmpV3TrapReceiver& r = info.receivers[i];
    if (strncasecmp(r.user, match.name.c_str(), SNMPV3_NAME_SIZE) == 0 &&
        same_text(text_of(r.engineId), match.engine))
      delete_snmpv3_trapreceiver(r.host, r.user, r.engineId,
                                 SNMP_MATCH_HOST | SNMPV3_MATCH_USER | SNMPV3_MATCH_ENGINE);
  }
  restart_agent();
  return 0;
}

namespace {
// A record of the single-receiver forms: the target parsed as for v1/v2c.
bool v3_record(const char* target, const char* user, const char* engine, SnmpV3TrapReceiver& r) {
  TrapReceiver t{};
  if (target == nullptr || !parse_trapsink(&t, 0, target)) return false;
  std::memset(&r, 0, sizeof r);
  std::memcpy(r.transport, t.transport, sizeof r.transport);
  std::memcpy(r.host, t.host, sizeof r.host);
  std::memcpy(r.port, t.port, sizeof r.port);
  copy_text(r.user, sizeof r.user, user ? user : "");
  copy_text(r.engineId, sizeof r.engineId, engine ? engine : "");
  return true;
}
}  // namespace

extern "C" int add_snmpv3_trapreceiver(const char* target, const char* user, const char* engine,
                                       int security, int inform) {
  SnmpV3TrapReceiver r;
  if (!v3_record(target, user, engine, r)) return kSnmpBadReceiver;
  set_be32(r.securityLevel, static_cast<uint32_t>(security));
  set_be32(r.inform, inform ? 1 : 0);
  return add_snmpv3_trapreceivers(1, &r);
}

extern "C" int add_snmpv3_trapreceivers(int count, const SnmpV3TrapReceiver* receivers) {
  if (int rc = snmp_gate(PRIVILEGE_OPERATOR)) return rc;
  std::string user = acting_user();
  SnmpV3Info info;
  if (int rc = get_snmpv3_info(&info)) return rc;
  if (count <= 0 || receivers == nullptr) return kInvalidUserName;
  if (count + receivers_held(info) > SNMP_TRAP_RECEIVERS) return kSnmpTooMany;
  std::string local = text_of(info.engineIdHex);
  std::vector<Receiver> list;
  for (int i = 0; i < count; ++i) {
    Receiver r = from_record(receivers[i]);
    if (!valid_receiver_host(r.host.c_str())) return kSnmpBadReceiver;
    if (!valid_transport_and_port(r.transport.c_str(), r.port.c_str())) return kSnmpBadReceiver;
    if (r.engine.empty()) r.engine = local;
    if (r.level < 1 || r.level > 3) return kBadSecurity;
    if (is_snmpv3_engineid_hex(r.engine.c_str()) != 0) return kBadEngineHex;
    bool local_engine = same_text(r.engine, local);
    if (r.inform && local_engine) return kLocalInform;
    if (!r.inform && !local_engine) return kRemoteTrap;
    if (is_duplicate(r, info, receivers_held(info))) return kSnmpDuplicate;
    // Every line written names a user the agent holds, so the name is one
    // that passes the user-name rule and cannot break the line.
    if (is_snmpv3_user_name(r.user.c_str()) != 0 || !holds_user(info, r.user, r.engine))
      return kInvalidUserName;
    list.push_back(r);
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const Receiver& r = list[i];
    conf_post_commit_cb commit = i + 1 == list.size() ? receiver_commit : nullptr;
    std::string line = "trapsess " + receiver_value(r, local);
    if (int rc = append(kLocalConf, "trapsess", line,
                        sentence("SNMPv3 Trap Receiver %s was added by user %s.", r.host, user),
                        commit))
      return rc;
    if (r.transport.empty() && is_host_name(r.host.c_str())) {
      Receiver twin = r;
      twin.transport = "udp6";
      line = "trapsess " + receiver_value(twin, local);
      if (int rc = append(
              kLocalConf, "trapsess", line,
              sentence("SNMPv3 Trap Receiver %s was added as alternative for IPv6 by user %s.",
                       r.host, user),
              commit))
        return rc;
    }
  }
  return 0;
}

extern "C" int delete_snmpv3_trapreceiver(const char* target, const char* user,
                                          const char* engine, uint32_t mask) {
  SnmpV3TrapReceiver r;
  if (!v3_record(target, user, engine, r)) return kSnmpBadReceiver;
  if (mask != 0) set_be32(r.matchMask, mask);
  return delete_snmpv3_trapreceivers(1, &r);
}

namespace {
int drop_matching_receiver(const char* old_line, char*, const void* value) {
  const auto& r = *static_cast<const Receiver*>(value);
  Receiver line;
  if (!parse_trapsess(old_line, true, line)) return 0;
  SnmpV3TrapReceiver record;
  to_record(line, record);
  return compare(r, record, r.mask) == 0 ? -1 : 0;
}
}  // namespace

extern "C" int delete_snmpv3_trapreceivers(int count, const SnmpV3TrapReceiver* receivers) {
  if (int rc = snmp_gate(PRIVILEGE_OPERATOR)) return rc;
  std::string user = acting_user();
  SnmpV3Info info;
  if (int rc = get_snmpv3_info(&info)) return rc;
  if (count <= 0 || receivers == nullptr) return 0;
  std::string local = text_of(info.engineIdHex);
  std::vector<Receiver> list;
  int matched = 0;
  for (int i = 0; i < count; ++i) {
    Receiver r = from_record(receivers[i]);
    if (r.engine.empty()) r.engine = local;
    if (r.mask == 0) {
      r.mask = 254;
      if (r.user.empty()) r.mask &= ~static_cast<unsigned>(SNMPV3_MATCH_USER);
    }
    matched += matches_any(r, info.receivers, receivers_held(info));
    list.push_back(r);
  }
  if (matched < count) return kSnmpNotConfigured;
  return delete_lines(kLocalConf, "trapsess", drop_matching_receiver, list, receiver_commit,
                      "SNMPv3 Trap Receiver %s was deleted by user %s.", user);
}
