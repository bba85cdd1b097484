// Account lookups in the password and directory-group files.
#include "access/accounts.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "core/fd.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "zor_access.h"

namespace zor {

namespace {

constexpr const char* kPasswdFile = "/etc/passwd";
constexpr const char* kLdapGroupFile = "/etc/ldapgroup";

template <typename T>
bool parse_id(std::string_view text, T& out) {
  if (text.empty()) return false;
  unsigned long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (v != static_cast<unsigned long long>(static_cast<T>(v))) return false;
  out = static_cast<T>(v);
  return true;
}

// The whole file, read while a shared flock is held.
std::optional<std::string> read_locked(const char* logical_path) {
  Fd fd(open(host_path(logical_path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  if (!lock_fd(fd.get(), LOCK_SH)) return std::nullopt;
  std::string text;
  if (!read_all(fd.get(), text)) return std::nullopt;
  return text;  // closing fd releases the lock
}

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

// Copies the strings of a split line into buf and points entry at them; the
// entry is left untouched when buf is too small.
bool fill_entry(const AccountFields& f, struct passwd* entry, char* buf, size_t buflen) {
  std::string_view parts[] = {f.name, f.password, f.details, f.home, f.shell};
  size_t need = 0;
  for (auto p : parts) need += p.size() + 1;
  if (buf == nullptr || need > buflen) return false;
  char* at[5];
  char* w = buf;
  for (int i = 0; i < 5; ++i) {
    at[i] = w;
    std::memcpy(w, parts[i].data(), parts[i].size());
    w += parts[i].size();
    *w++ = '\0';
  }
  *entry = {};
  entry->pw_name = at[0];
  entry->pw_passwd = at[1];
  entry->pw_uid = f.uid;
  entry->pw_gid = f.gid;
  entry->pw_gecos = at[2];
  entry->pw_dir = at[3];
  entry->pw_shell = at[4];
  return true;
}

// The C lookups of the password file hand out per-thread storage, as
// getpwnam does, sized to the line found.
struct passwd* thread_entry(const std::string& line) {
  thread_local struct passwd entry;
  thread_local std::vector<char> strings;
  AccountFields f;
  if (!split_account_line(line, f)) return nullptr;
  strings.resize(line.size() + 5);
  if (!fill_entry(f, &entry, strings.data(), strings.size())) return nullptr;
  return &entry;
}

struct passwd* ldap_lookup(const std::function<bool(const AccountFields&)>& match,
                           struct passwd* entry, char* buf, size_t buflen) {
  if (entry == nullptr || buf == nullptr) return nullptr;
  auto line = find_account_line(kLdapGroupFile, match);
  AccountFields f;
  if (!line || !split_account_line(*line, f)) return nullptr;
  return fill_entry(f, entry, buf, buflen) ? entry : nullptr;
}

}  // namespace

bool split_account_line(std::string_view line, AccountFields& out) {
  // Its fields are handed out as C strings: past a NUL a name would read
  // as another account's.
  if (line.find('\0') != std::string_view::npos) return false;
  std::string_view field[7];
  for (int i = 0; i < 6; ++i) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    field[i] = line.substr(0, colon);
    line.remove_prefix(colon + 1);
  }
  field[6] = line;  // the shell takes the rest, as the system's parser does
  if (field[0].empty()) return false;
  AccountFields f;
  if (!parse_id(field[2], f.uid) || !parse_id(field[3], f.gid)) return false;
  f.name = field[0];
  f.password = field[1];
  f.details = field[4];
  f.home = field[5];
  f.shell = field[6];
  out = f;
  return true;
}

std::optional<std::string> find_account_line(
    const char* logical_path, const std::function<bool(const AccountFields&)>& match) {
  auto text = read_locked(logical_path);
  if (!text) return std::nullopt;
  LineReader lines(*text);
  for (std::string_view line; lines.next(line);) {
    AccountFields f;
    if (split_account_line(line, f) && match(f)) return std::string(line);
  }
  return std::nullopt;
}

std::optional<std::string> account_name_of_uid(uid_t uid) {
  auto line = find_account_line(kPasswdFile, [uid](const AccountFields& f) { return f.uid == uid; });
  AccountFields f;
  if (!line || !split_account_line(*line, f)) return std::nullopt;
  return std::string(f.name);
}

}  // namespace zor

using zor::AccountFields;

extern "C" {

struct passwd* file_getpwnam(const char* name) {
  if (name == nullptr) return nullptr;
  std::string_view want(name);
  auto line = zor::find_account_line(zor::kPasswdFile,
                                     [want](const AccountFields& f) { return f.name == want; });
  return line ? zor::thread_entry(*line) : nullptr;
}

struct passwd* file_getpwuid(uid_t uid) {
  auto line = zor::find_account_line(zor::kPasswdFile,
                                     [uid](const AccountFields& f) { return f.uid == uid; });
  return line ? zor::thread_entry(*line) : nullptr;
}

// The directory group's id is its third field, which lands in pw_uid.
struct passwd* ldap_getpwuid_r(gid_t gid, struct passwd* entry, char* buf, size_t buflen) {
  return zor::ldap_lookup([gid](const AccountFields& f) { return f.uid == gid; }, entry, buf,
                          buflen);
}

struct passwd* ldap_getpwnam_r(char* name, struct passwd* entry, char* buf, size_t buflen) {
  if (name == nullptr) return nullptr;
  std::string_view want(name);
  struct passwd* found = zor::ldap_lookup(
      [want](const AccountFields& f) { return zor::ascii_iequal(f.name, want); }, entry, buf,
      buflen);
  // A case-insensitive match has the same length, so the stored spelling fits.
  if (found) std::memcpy(name, found->pw_name, std::strlen(found->pw_name));
  return found;
}

int username_is_qnmuser(const char* name) {
  return name != nullptr && std::strncmp(name, "qnmuser", 7) == 0;
}

int username_is_zgmuser(const char* name) {
  return name != nullptr && (std::strcmp(name, "zgmuser_") == 0 || std::strcmp(name, "zgmuser") == 0);
}

int user_is_qnm(const char* name) {
  return name != nullptr && (std::strcmp(name, "qnmuser_") == 0 || std::strcmp(name, "qnmuser") == 0);
}

int user_is_zgm(const char* name) { return name != nullptr && std::strcmp(name, "zgmuser_") == 0; }

int uid_is_qnmuser(uid_t uid) {
  auto name = zor::account_name_of_uid(uid);
  return name && username_is_qnmuser(name->c_str());
}

int uid_is_zgmuser(uid_t uid) {
  auto name = zor::account_name_of_uid(uid);
  return name && username_is_zgmuser(name->c_str());
}

}  // extern "C"
