// The account files that users' programs change: /etc/passwd, /etc/ldapgroup,
// /etc/bayconf, the single-sign-on trust names and uid map, and session
// files. A malformed line never yields an account, a grant or an identity:
// a lookup answers with the first well-formed entry that matches, exactly
// as its line holds it, or with nothing; a grant comes only from a value of
// one or two 32-bit numbers; a uid-map name only from a record as the map
// writes it; a session's single-sign-on fields stay inside their buffers.
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_module.hpp"
#include "fuzz/fuzz_support.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"

namespace {

const testbed::Root& root() { return fuzz::active_module(); }

bool decimal_id(const std::string& t, uint32_t& out) {
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return false;
  uint64_t v = 0;
  for (char c : t)
    if ((v = v * 10 + static_cast<uint64_t>(c - '0')) > 0xFFFFFFFFu) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// A well-formed account line: seven fields (the shell takes the rest), a
// name, two decimal ids, and no NUL anywhere.
struct Account {
  std::string fields[7];
  uint32_t uid = 0, gid = 0;
};

std::optional<Account> account(const std::string& line) {
  if (line.find('\0') != std::string::npos) return std::nullopt;
  Account a;
  std::string rest = line;
  for (int i = 0; i < 6; ++i) {
    size_t colon = rest.find(':');
    if (colon == std::string::npos) return std::nullopt;
    a.fields[i] = rest.substr(0, colon);
    rest.erase(0, colon + 1);
  }
  a.fields[6] = rest;
  if (a.fields[0].empty() || !decimal_id(a.fields[2], a.uid) || !decimal_id(a.fields[3], a.gid))
    return std::nullopt;
  return a;
}

template <typename Match>
std::optional<Account> first(const std::string& text, Match match) {
  for (const auto& l : fuzz::lines_of(text))
    if (auto a = account(l); a && match(*a)) return a;
  return std::nullopt;
}

void same_entry(const struct passwd* p, const std::optional<Account>& want) {
  FUZZ_CHECK((p != nullptr) == want.has_value());
  if (p == nullptr) return;
  const Account& a = *want;
  FUZZ_CHECK(a.fields[0] == p->pw_name && a.fields[1] == p->pw_passwd && a.fields[4] == p->pw_gecos &&
             a.fields[5] == p->pw_dir && a.fields[6] == p->pw_shell);
  FUZZ_CHECK(p->pw_uid == a.uid && p->pw_gid == a.gid);
}

// Names and ids to look up: every line's, and a few of the input's own.
std::vector<std::string> names_in(const std::string& text) {
  std::vector<std::string> out{"Administrator", "root", "qnmuser"};
  for (const auto& l : fuzz::lines_of(text)) out.push_back(l.substr(0, l.find(':')).c_str());
  return out;
}
std::vector<uint32_t> ids_in(const std::string& text) {
  std::vector<uint32_t> out{0, 1, 500, 5001};
  for (const auto& l : fuzz::lines_of(text)) {
    auto parts = l.find(':');
    if (parts == std::string::npos) continue;
    out.push_back(static_cast<uint32_t>(std::strtoul(l.c_str() + parts + 1, nullptr, 10)));
    size_t second = l.find(':', parts + 1);
    if (second != std::string::npos)
      out.push_back(static_cast<uint32_t>(std::strtoul(l.c_str() + second + 1, nullptr, 10)));
  }
  return out;
}

void passwd_file(const std::string& text) {
  root().write("/etc/passwd", text);
  for (const auto& name : names_in(text))
    same_entry(file_getpwnam(name.c_str()), first(text, [&](const Account& a) { return a.fields[0] == name; }));
  for (uint32_t uid : ids_in(text))
    same_entry(file_getpwuid(uid), first(text, [&](const Account& a) { return a.uid == uid; }));
}

void ldapgroup_file(const std::string& text, size_t room) {
  root().write("/etc/ldapgroup", text);
  auto buf = std::make_unique<char[]>(room + 8);
  auto fits = [&](const std::optional<Account>& a) {
    if (!a) return a;
    size_t need = 0;
    for (int i : {0, 1, 4, 5, 6}) need += a->fields[i].size() + 1;
    return need <= room ? a : std::nullopt;
  };
  for (const auto& name : names_in(text)) {
    if (name.empty()) continue;
    std::memset(buf.get(), 'Z', room + 8);
    struct passwd entry;
    std::string asked = name;
    auto want = fits(first(text, [&](const Account& a) { return strcasecmp(a.fields[0].c_str(), name.c_str()) == 0 &&
                                                               a.fields[0].size() == name.size(); }));
    struct passwd* p = ldap_getpwnam_r(asked.data(), &entry, buf.get(), room);
    for (size_t i = room; i < room + 8; ++i) FUZZ_CHECK(buf[i] == 'Z');
    same_entry(p, want);
    if (p != nullptr) FUZZ_CHECK(asked == want->fields[0]);  // the stored spelling
  }
  for (uint32_t gid : ids_in(text)) {
    std::memset(buf.get(), 'Z', room + 8);
    struct passwd entry;
    struct passwd* p = ldap_getpwuid_r(gid, &entry, buf.get(), room);
    for (size_t i = room; i < room + 8; ++i) FUZZ_CHECK(buf[i] == 'Z');
    same_entry(p, fits(first(text, [&](const Account& a) { return a.uid == gid; })));
  }
}

// The grant a bayconf value stands for: one or two 32-bit decimal numbers
// (with blanks around them), or none at all.
bool grant_value(const std::string& v, uint32_t& a, uint32_t& b) {
  std::vector<std::string> words;
  for (size_t at = v.find_first_not_of(" \t\r"); at != std::string::npos;
       at = v.find_first_not_of(" \t\r", at)) {
    size_t end = v.find_first_of(" \t\r", at);
    words.push_back(v.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? v.size() : end;
  }
  if (words.empty() || words.size() > 2 || !decimal_id(words[0], a)) return false;
  if (words.size() == 2) return decimal_id(words[1], b);
  b = (a & 0xFFFF) | (a & 0xFFFF) << 16;
  return true;
}

bool bit(const BaySet& s, int index) {
  BaySet copy = s;
  return bitismember(&copy, index) != 0;
}

void bayconf_file(const std::string& text) {
  root().write("/etc/bayconf", text);
  std::vector<uint32_t> ids{1, 500, 5001};
  for (const auto& l : fuzz::lines_of(text)) ids.push_back(static_cast<uint32_t>(std::strtoul(l.c_str(), nullptr, 10)));
  for (uint32_t id : ids) {
    if (id >= 4000 && id <= 4999) continue;  // single sign-on: every bay
    UserBayAccess g;
    std::memset(&g, 'Z', sizeof g);
    FUZZ_CHECK(get_bay_access_id(&g, static_cast<uid_t>(id)) == 0);
    bool empty = g.interconnects == 0 && g.module == 0;
    for (int i = 0; i < 48 && empty; ++i) empty = !bit(g.bays, i);
    if (empty) continue;
    // A grant: the first line of the id with a value holds a grant value.
    const std::string key = std::to_string(static_cast<int>(id)) + "=";  // "%d", as the file holds ids
    std::string value;
    for (const auto& l : fuzz::lines_of(text)) {
      if (l.compare(0, key.size(), key) != 0) continue;
      std::string v = l.substr(key.size());
      if (!v.empty() && (v[0] == '\'' || v[0] == '"')) v.erase(0, 1);
      v = v.substr(0, v.find_first_of("'\""));
      if (v.empty()) continue;
      value = v;
      break;
    }
    uint32_t a = 0, b = 0;
    FUZZ_CHECK(grant_value(value, a, b));
    for (int i = 0; i < 16; ++i) FUZZ_CHECK(bit(g.bays, i) == ((a >> i & 1) != 0));
    for (int i = 0; i < 32; ++i) FUZZ_CHECK(bit(g.bays, 16 + i) == ((b >> i & 1) != 0));
    FUZZ_CHECK(g.interconnects == (a >> 16 & 0xFF) && g.module == (a >> 24 & 1));
  }
}

// The uid map: a name only from a record as the map writes it (the name,
// then NULs), and the uid the map gives that name back.
void uid_map(const std::string& bytes, const std::string& names) {
  root().write("/ramdisk/umap", bytes);
  chmod(root().path("/ramdisk/umap").c_str(), 0600);
  const size_t records = bytes.size() / UMAP_RECORD_SIZE;
  for (uid_t uid = 4000; uid <= 4000 + records && uid <= 4999; ++uid) {
    const char* name = umap_getname(uid);
    if (name == nullptr) continue;
    size_t at = static_cast<size_t>(uid - 4000) * UMAP_RECORD_SIZE;
    FUZZ_CHECK(at + UMAP_RECORD_SIZE <= bytes.size());
    std::string rec = bytes.substr(at, UMAP_RECORD_SIZE);
    size_t n = std::strlen(name);
    FUZZ_CHECK(n >= 1 && n <= UMAP_RECORD_SIZE && rec.compare(0, n, name) == 0);
    FUZZ_CHECK(rec.find_first_not_of('\0', n) == std::string::npos);
  }
  for (const auto& name : fuzz::lines_of(names)) {
    if (name.empty() || name.size() > UMAP_RECORD_SIZE) continue;
    uid_t uid = umap_getuid(name.c_str());
    if (uid == UMAP_NO_UID) continue;
    FUZZ_CHECK(uid >= 4000 && uid <= 4999);
    const char* back = umap_getname(uid);
    FUZZ_CHECK(back != nullptr && name.c_str() == std::string(back));
  }
}

// Trusted server names: one exactly as its file is named, nothing else.
void trusted_names(const std::string& stored, const std::string& asked) {
  const std::string dir = root().path("/etc/sso");
  std::vector<std::string> held;
  for (const auto& name : fuzz::lines_of(stored)) {
    if (name.empty() || name.size() > 114 || name.find('/') != std::string::npos || held.size() >= 5) continue;
    std::ofstream(dir + "/" + name + ".tzo");
    held.push_back(name);
  }
  for (const auto& line : fuzz::lines_of(stored + "\n" + asked)) {
    const std::string name = line.c_str();
    bool want = false;
    for (const auto& h : held) want = want || h == name;
    FUZZ_CHECK((em_verify_SSO_zoname_trusted(name.c_str()) == 0) == want);
  }
  for (const auto& h : held) std::remove((dir + "/" + h + ".tzo").c_str());
}

std::string field_after(const std::string& text, const char* tag, size_t max) {
  size_t at = text.find(tag);
  if (at == std::string::npos) return {};
  std::string v = text.substr(at + std::strlen(tag));
  return v.substr(0, std::min(v.find(';'), max)).c_str();
}

void session_file(const std::string& content, size_t user_room, size_t server_room) {
  root().write("/ramdisk/sessions/0123456789abcdef", content);
  // A single-sign-on user's session, as the login program leaves it.
  const std::string path = root().path("/ramdisk/sessions/0123456789abcdef");
  FUZZ_CHECK(chown(path.c_str(), 4001, 0) == 0 && chmod(path.c_str(), 0600) == 0);
  auto user = std::make_unique<char[]>(user_room + 8), server = std::make_unique<char[]>(server_room + 8);
  std::memset(user.get(), 'Z', user_room + 8);
  std::memset(server.get(), 'Z', server_room + 8);
  int rc = em_session_load_dravo_info("0123456789abcdef", user.get(), user_room, server.get(), server_room);
  for (size_t i = user_room; i < user_room + 8; ++i) FUZZ_CHECK(user[i] == 'Z');
  for (size_t i = server_room; i < server_room + 8; ++i) FUZZ_CHECK(server[i] == 'Z');
  FUZZ_CHECK(rc == 0);
  const std::string head = content.substr(0, 1024);
  if (user_room > 0) FUZZ_CHECK(std::string(user.get()) == field_after(head, ";UN;", user_room - 1));
  if (server_room > 0) FUZZ_CHECK(std::string(server.get()) == field_after(head, ";ZO;", server_room - 1));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  root().mkdir("/etc/sso");
  root().mkdir("/ramdisk/sessions");
  chmod(root().path("/ramdisk/sessions").c_str(), 01777);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  fuzz::Input in(data, size);
  uint8_t kind = in.byte();
  size_t room = in.byte() * 8, small = in.byte() % 64;
  switch (kind % 6) {
    case 0: passwd_file(in.rest()); break;
    case 1: ldapgroup_file(in.rest(), room); break;
    case 2: bayconf_file(in.rest().c_str()); break;
    case 3: {
      std::string names = in.text();
      uid_map(in.rest(), names);
      break;
    }
    case 4: {
      std::string stored = in.text();
      trusted_names(stored, in.rest());
      break;
    }
    default: session_file(in.rest(), small, room % 200); break;
  }
  return 0;
}
