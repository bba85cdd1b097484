// Session files of web, command-line and management-service users under
// /ramdisk/sessions: creation, resume (taking on the user's identity),
// expiry, deletion, bulk removal, and the session trace file.
//
// Every user can create names in that folder, and a session file decides
// whose identity a resuming root process takes on, so a file counts as a
// session only when it is opened without following a link and the opened
// file is a regular file with one link, mode 0600, owned by a uid other than
// 0 with a group of 0 to 3, in a root-owned sticky folder. What the file
// claims holds only while the account files still give it: the resume checks
// the account every time, so an account change ends its sessions whoever
// made it.
//
// The sticky folder lets only root and a file's owner remove it. A removal
// asked for by an Administrator's own process ends another user's session by
// leaving an end mark beside it, "<id>.<inode>.<random>": a file of group 0
// (made by a level-0 process) or of root, which every check reads and root
// clears with the session.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/account_state.hpp"
#include "access/accounts.hpp"
#include "access/changes.hpp"
#include "core/clock.hpp"
#include "core/fd.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "core/text_copy.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_network.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr const char* kSessionDir = shared_path(Shared::sessions);
constexpr const char* kBadLoginDelayer = "BadLoginDelayer";
constexpr const char* kSessionDebug = "SessionDebug";
constexpr size_t kIdMax = 16;
constexpr unsigned kFailedResumePause = 10;
constexpr unsigned kDefaultTimeoutMinutes = 30;
constexpr long kServiceIdleLimit = 1199;
constexpr uid_t kServiceUid = 101;
constexpr off_t kTraceMax = 1048576;
constexpr size_t kDravoReadMax = 1024;
constexpr size_t kAddressPeek = 64;
constexpr int kAddressSlots = 5;
constexpr size_t kAddressKept = 46;
constexpr uid_t kBuiltInAdministrator = 1, kFirstLocalLogin = 500, kLastLocalLogin = 3999;
constexpr uid_t kFirstDirectoryUser = 5000;

std::string session_host_path(std::string_view id) {
  return host_path(kSessionDir) + "/" + std::string(id);
}

bool valid_id(const char* id) {
  if (id == nullptr) return false;
  size_t n = strnlen(id, kIdMax + 1);
  if (n == 0 || n > kIdMax) return false;
  for (size_t i = 0; i < n; ++i)
    if (!std::isalnum(static_cast<unsigned char>(id[i]))) return false;
  return true;
}

bool reserved_id(const char* id) {
  return std::strcmp(id, kBadLoginDelayer) == 0 || std::strcmp(id, kSessionDebug) == 0;
}

// The trace never records a whole session id: the first four characters
// tell sessions apart in a trace without handing anyone a usable id.
std::string shown_id(const char* id) {
  if (id == nullptr) return "(null)";
  std::string s(id, strnlen(id, kIdMax));
  return s.size() <= 4 ? std::string(s.size(), '*') : s.substr(0, 4) + "****";
}

bool folder_trusted() {
  struct stat st;
  return lstat(host_path(kSessionDir).c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == 0 && (st.st_mode & S_ISVTX) != 0;
}

bool session_file_ok(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && (st.st_mode & 07777) == 0600 &&
         st.st_uid != 0 && st.st_gid <= 3;
}

// Opens a session file that may decide identity; -1 (errno set) for a
// missing id or anything that is not a trusted session file.
int open_session(const char* id, int flags, struct stat& st) {
  if (!valid_id(id) || reserved_id(id)) {
    errno = EINVAL;
    return -1;
  }
  if (!folder_trusted()) {
    errno = EPERM;
    return -1;
  }
  // The times are the session's data: reading its text must not move them.
  Fd fd(open(session_host_path(id).c_str(),
             flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOATIME));
  if (fd.get() < 0) return -1;
  if (fstat(fd.get(), &st) != 0) return -1;
  if (!session_file_ok(st)) {
    errno = EPERM;
    return -1;
  }
  return fd.release();
}

// The session's status for a check: opened when the caller may, else (a
// caller reading another user's 0600 file) as the folder shows it. fd is
// left -1 when not opened.
bool find_session(const char* id, struct stat& st, Fd& fd) {
  fd.reset(open_session(id, O_RDONLY, st));
  if (fd.get() >= 0) return true;
  if (errno != EACCES) return false;
  return lstat(session_host_path(id).c_str(), &st) == 0 && session_file_ok(st);
}

// Up to max bytes of an open session's text; empty when not opened.
std::string text_of(int fd, size_t max) {
  std::string text;
  if (fd < 0) return text;
  text.resize(max);
  ssize_t n = pread(fd, text.data(), max, 0);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

// The prefix of the end marks of one session file: the inode binds them to
// that file, so a later file of the same name is not ended by them.
std::string mark_prefix(std::string_view id, const struct stat& st) {
  return std::string(id) + "." + std::to_string(static_cast<unsigned long long>(st.st_ino)) + ".";
}

// The session name of an end mark's name; empty for any other name.
std::string marked_id(std::string_view name) {
  size_t dot = name.find('.');
  size_t second = dot == std::string_view::npos ? dot : name.find('.', dot + 1);
  if (second == std::string_view::npos || second == dot + 1 || name.size() != second + 7)
    return {};
  for (size_t i = dot + 1; i < second; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return {};
  std::string id(name.substr(0, dot));
  return valid_id(id.c_str()) ? id : std::string();
}

// A mark counts when root or a level-0 process made it.
bool mark_trusted(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && (st.st_uid == 0 || st.st_gid == 0);
}

bool ended(const char* id, const struct stat& st, const std::vector<std::string>& names) {
  const std::string prefix = mark_prefix(id, st);
  for (const auto& name : names) {
    struct stat mark;
    if (name.rfind(prefix, 0) == 0 && lstat(session_host_path(name).c_str(), &mark) == 0 &&
        mark_trusted(mark))
      return true;
  }
  return false;
}

// Ends a session the caller may not remove; 0 only when the mark counts.
int mark_ended(const char* id, const struct stat& st) {
  std::string name = session_host_path(mark_prefix(id, st) + "XXXXXX");
  Fd fd(mkostemp(name.data(), O_CLOEXEC));
  if (fd.get() < 0) return errno;
  struct stat made;
  if (fstat(fd.get(), &made) == 0 && mark_trusted(made)) return 0;
  unlink(name.c_str());
  return EPERM;
}

// Removes the marks of a session name; those of other callers need root.
void drop_marks(const char* id, const std::vector<std::string>& names) {
  for (const auto& name : names)
    if (marked_id(name) == id) unlink(session_host_path(name).c_str());
}

// The value after a ";TAG;" field of a session's text, up to the next ';'.
std::string field_after(std::string_view text, std::string_view tag, size_t max) {
  size_t at = text.find(tag);
  if (at == std::string_view::npos) return {};
  std::string_view rest = text.substr(at + tag.size());
  std::string value(rest.substr(0, rest.find(';')));
  if (value.size() > max) value.resize(max);
  return value;
}

// Whether the account files still give the identity a session file claims
// (its owner and group, and for single sign-on the user name it holds): the
// local account with that uid, enabled and of that level, while local login
// is on; a directory user whose recorded groups are all still known, the
// lowest of their levels that group, while directory login is on; a
// single-sign-on uid still mapped to that user, while trust is not disabled.
// The system's and service processes' uids (2-499) have no account here.
bool account_holds(uid_t uid, gid_t gid, std::string_view text) {
  if (uid > kBuiltInAdministrator && uid < kFirstLocalLogin) return true;
  if (is_dravo_uid(uid)) {
    if (sso_trust_mode() <= SSO_TRUST_DISABLED) return false;
    const char* mapped = umap_getname(uid);
    std::string user = field_after(text, ";UN;", UMAP_RECORD_SIZE);
    return mapped != nullptr && !user.empty() && user == mapped;
  }
  // No settings file reads as its defaults: local login on, directory off.
  LdapInfo ldap{};
  bool settings = get_ldap_info(&ldap) == 0;
  if (uid >= kFirstDirectoryUser) {
    auto level = directory_user_level(uid);
    return settings && ldap.enableFlag && level && *level == gid;
  }
  if (uid >= kFirstLocalLogin && uid <= kLastLocalLogin && settings && !ldap.enableLocalUsers)
    return false;
  auto line =
      find_account_line("/etc/passwd", [uid](const AccountFields& f) { return f.uid == uid; });
  AccountFields f;
  if (!line || !split_account_line(*line, f)) return false;
  return f.gid == gid && (f.password.empty() || f.password[0] != '!');
}

// Not ended and its account still holds: the session may be resumed once
// its idle time allows. A process that cannot read another user's
// single-sign-on file or the root-only uid map cannot tell whether the
// mapping holds: unless strict, that part is taken as holding, so such a
// process never ends or hides a session on what it cannot see. The resume,
// which takes the identity on, is always strict.
bool can_resume(const char* id, const struct stat& st, int fd,
                const std::vector<std::string>& names, bool strict = false) {
  if (ended(id, st, names)) return false;
  if (!strict && is_dravo_uid(st.st_uid) && (fd < 0 || !umap_readable()))
    return sso_trust_mode() > SSO_TRUST_DISABLED;
  std::string text = is_dravo_uid(st.st_uid) ? text_of(fd, kDravoReadMax) : std::string();
  return account_holds(st.st_uid, st.st_gid, text);
}

// Sets the file's times on an open descriptor; a value below 1 keeps the
// current one.
int set_times(int fd, time_t atime, time_t mtime) {
  struct timespec times[2];
  times[0].tv_sec = atime;
  times[0].tv_nsec = atime < 1 ? UTIME_OMIT : 0;
  times[1].tv_sec = mtime;
  times[1].tv_nsec = mtime < 1 ? UTIME_OMIT : 0;
  return futimens(fd, times) == 0 ? 0 : errno;
}

// Every entry name of the session folder.
std::vector<std::string> session_names() {
  std::vector<std::string> out;
  DIR* d = opendir(host_path(kSessionDir).c_str());
  if (d == nullptr) return out;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") out.push_back(std::move(name));
  }
  closedir(d);
  return out;
}

// Ends every session whose file status the predicate picks: 0, or the
// error of the first that could not be ended.
int remove_sessions_where(const std::function<bool(const struct stat&)>& pick) {
  int failed = 0;
  for (const auto& name : session_names()) {
    if (!valid_id(name.c_str()) || reserved_id(name.c_str())) continue;
    struct stat st;
    Fd fd;
    if (!find_session(name.c_str(), st, fd) || !pick(st)) continue;
    fd.reset();
    failed = first_failure(failed, em_session_delete(name.c_str()));
  }
  return failed;
}

// Idle too long (or the clock is in trouble).
bool idle_expired(const char* id, const struct stat& st) {
  uint32_t minutes = kDefaultTimeoutMinutes;
  if (get_session_timeout_no_auth(&minutes) != 0) minutes = kDefaultTimeoutMinutes;
  long last = st.st_atime;
  long now = getUpTime(nullptr);
  if (last > now) {
    LsDbgOutput(__FILE__, __LINE__, LSDBG_ERROR,
                "Invalid time readings! Session %s, uptime = %ld, idle = %ld",
                shown_id(id).c_str(), now, last);
    return true;
  }
  long idle = now - last;
  if (st.st_uid == kServiceUid || uid_is_qnmuser(st.st_uid)) return idle > kServiceIdleLimit;
  if (minutes == 0) return false;
  return idle >= static_cast<long>(minutes) * 60;
}

// Fills the single-sign-on user and server from a session's text.
void dravo_fields(std::string_view text, char* user, size_t user_size, char* server,
                  size_t server_size) {
  if (user != nullptr && user_size > 0) std::memset(user, 0, user_size);
  if (server != nullptr && server_size > 0) std::memset(server, 0, server_size);
  if (server != nullptr && server_size > 0)
    copy_text(server, server_size, field_after(text, ";ZO;", server_size - 1));
  if (user != nullptr && user_size > 0)
    copy_text(user, user_size, field_after(text, ";UN;", user_size - 1));
}

// The groups a local account's processes hold: its own group and every
// group of the root's /etc/group that lists the account, as initgroups
// gives them from the group file.
std::vector<gid_t> account_groups(const std::string& name, gid_t gid) {
  std::vector<gid_t> groups{gid};
  std::string text;
  if (!read_host_file(host_path("/etc/group"), text)) return groups;
  LineReader lines(text);
  for (std::string_view line; lines.next(line);) {
    std::string_view f[4];
    size_t i = 0;
    for (; i < 3; ++i) {
      size_t colon = line.find(':');
      if (colon == std::string_view::npos) break;
      f[i] = line.substr(0, colon);
      line.remove_prefix(colon + 1);
    }
    if (i < 3) continue;
    f[3] = line;
    char* end = nullptr;
    std::string id(f[2]);
    unsigned long g = std::strtoul(id.c_str(), &end, 10);
    if (id.empty() || *end != '\0') continue;
    for (std::string_view members = f[3]; !members.empty();) {
      size_t comma = members.find(',');
      if (members.substr(0, comma) == name) {
        if (static_cast<gid_t>(g) != gid) groups.push_back(static_cast<gid_t>(g));
        break;
      }
      if (comma == std::string_view::npos) break;
      members.remove_prefix(comma + 1);
    }
  }
  return groups;
}

// The supplementary groups a resumed session's process takes on; always
// set, so nothing of the resuming process's own groups stays behind.
std::vector<gid_t> session_groups(uid_t uid, gid_t gid) {
  if (is_dravo_uid(uid)) {
    if (gid == 0) return {0, 1, 2};
    if (gid == 1) return {1, 2};
    return {gid};
  }
  if (auto name = account_name_of_uid(uid)) return account_groups(*name, gid);
  return {gid};
}

int failed_resume() {
  pause_seconds(kFailedResumePause);
  return EINVAL;
}

// The trace file, opened for appending only when it is a regular file of
// the two ids that may start tracing.
int open_trace() {
  Fd fd(open_shared(session_host_path(kSessionDebug), O_WRONLY | O_APPEND));
  struct stat st;
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || st.st_uid > 1) return -1;
  if (st.st_size > kTraceMax) {
    fd.reset();
    em_session_stop_debug();
    em_session_start_debug();
    fd.reset(open_shared(session_host_path(kSessionDebug), O_WRONLY | O_APPEND));
  }
  return fd.release();
}

void trace_write(const std::string& record) {
  Fd fd(open_trace());
  if (fd.get() >= 0) write_all(fd.get(), record.data(), record.size());
}

const char* level_word(int level) { return level == LSDBG_ERROR ? "ERROR" : "INFO"; }

const char* base_name(const char* file) {
  if (file == nullptr) return "";
  const char* slash = std::strrchr(file, '/');
  return slash ? slash + 1 : file;
}

#define TRACE_ENTRY() LsDbgOutputFunction(__FILE__, __LINE__, LSDBG_INFO, __func__)

// A forwarded client address is taken only when it is one IP address: the
// header is the client's own text, and the session file separates its
// fields with ';'.
bool one_address(const char* text) {
  return text != nullptr && (is_ip_address(text) || is_ipv6_address_no_prefix(text));
}

std::string client_address(const char* id, const char* address) {
  if (address == nullptr) return "[Unknown]";
  LsDbgOutput(__FILE__, __LINE__, LSDBG_INFO, "%s; REMOTE_ADDR %s", shown_id(id).c_str(), address);
  std::string result = address;
  if (std::strncmp(address, "169.254.1.", 10) != 0) return result;
  RackTopology topology;
  if (get_rack_topology(&topology, 0) != 0) return result;
  int count = topology.count < 0 ? 0 : std::min(topology.count, RACK_MAX_ENCLOSURES);
  for (int i = 0; i < count; ++i) {
    const auto& enc = topology.enclosures[i];
    if (std::strncmp(enc.ipAddress, address, sizeof enc.ipAddress) != 0) continue;
    const char* forwarded = std::getenv("HTTP_X_FORWARDED_FOR");
    if (forwarded != nullptr && one_address(forwarded)) {
      LsDbgOutput(__FILE__, __LINE__, LSDBG_INFO, "%s; HTTP_X_FORWARDED_FOR %s",
                  shown_id(id).c_str(), forwarded);
      result = forwarded;
    }
    break;
  }
  return result;
}

bool queried_silence() {
  const char* query = std::getenv("QUERY_STRING");
  return getuid() == 0 && query != nullptr && std::strstr(query, "suppress_log=true") != nullptr;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

long getUpTime(long* seconds) {
  long up = 0;
  std::string text;
  if (read_host_file(host_path("/proc/uptime"), text)) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() && value >= 0) up = static_cast<long>(value);
  }
  if (seconds != nullptr) *seconds = up;
  return up;
}

int is_dravo_uid(uid_t uid) { return is_sso_id(uid) ? 1 : 0; }

int em_session_create(char* id, const char* address, int type) {
  return em_session_create_ex(id, address, type, nullptr);
}

int em_session_create_ex(char* id, const char* address, int type, const char* extra) {
  TRACE_ENTRY();
  if (id == nullptr) return EINVAL;
  unsigned char bytes[8];
  if (LIBZOR_RAND_bytes(bytes, sizeof bytes) != 1) return errno != 0 ? errno : EIO;
  for (size_t i = 0; i < sizeof bytes; ++i) std::snprintf(id + 2 * i, 3, "%2.2x", bytes[i]);
  id[2 * sizeof bytes] = '\0';
  em_safe_memset(bytes, 0, sizeof bytes);
  return em_session_create_manual(id, address, type, extra);
}

int em_session_create_manual(const char* id, const char* address, int type, const char* extra) {
  TRACE_ENTRY();
  // The reserved names are the module's own files, never a user's session.
  if (!valid_id(id) || reserved_id(id)) return EINVAL;
  // A chosen id must never take over another user's file of that name.
  Fd fd(open(session_host_path(id).c_str(),
             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
  if (fd.get() < 0) return errno;
  fchmod(fd.get(), 0600);
  std::string content = "UIPAddress;";
  if (std::strchr("FHKLST", type) != nullptr && type != 0) content[0] = static_cast<char>(type);
  content += client_address(id, address);
  content += ';';
  if (extra != nullptr) content += extra;
  if (!write_all(fd.get(), content.data(), content.size())) return errno != 0 ? errno : EIO;
  long now = getUpTime(nullptr);
  LsDbgOutput(__FILE__, __LINE__, LSDBG_INFO, "Finished Creating session %s, now setting time to %ld\n",
              shown_id(id).c_str(), now);
  return set_times(fd.get(), now, now);
}

int em_session_exists(const char* id, struct stat* st) {
  TRACE_ENTRY();
  struct stat found;
  Fd fd;
  if (!find_session(id, found, fd)) {
    if (!valid_id(id) || reserved_id(id)) errno = EINVAL;
    return 0;
  }
  // An ended session, or one whose account has changed, is gone.
  if (!can_resume(id, found, fd.get(), session_names())) return 0;
  if (st != nullptr) *st = found;
  return 1;
}

int em_session_file_exists(const char* id, struct stat* st) {
  TRACE_ENTRY();
  if (!valid_id(id)) return 0;
  Fd fd(open(session_host_path(id).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat found;
  if (fd.get() < 0 || fstat(fd.get(), &found) != 0 || !S_ISREG(found.st_mode)) return 0;
  if (st != nullptr) *st = found;
  return 1;
}

int em_session_is_expired(const char* id) {
  TRACE_ENTRY();
  struct stat st;
  Fd fd;
  if (!find_session(id, st, fd)) return 1;
  // Ended, or its account no longer holds: as good as expired.
  if (!can_resume(id, st, fd.get(), session_names())) return 1;
  return idle_expired(id, st) ? 1 : 0;
}

int em_session_resume(const char* id) {
  TRACE_ENTRY();
  struct stat st;
  Fd fd(open_session(id, O_RDONLY, st));
  if (fd.get() < 0) return failed_resume();
  // Checked on the file whose owner and group the process takes on.
  if (!can_resume(id, st, fd.get(), session_names(), true) || idle_expired(id, st)) {
    LsDbgOutput(__FILE__, __LINE__, LSDBG_INFO, "Session '%s' is expired, deleting!",
                shown_id(id).c_str());
    fd.reset();
    em_session_delete(id);
    return failed_resume();
  }
  uid_t uid = st.st_uid;
  gid_t gid = st.st_gid;
  std::vector<gid_t> groups = session_groups(uid, gid);
  if (setgroups(groups.size(), groups.data()) != 0) return failed_resume();
  if (is_dravo_uid(uid)) {
    char user[SSO_USER_NAME_SIZE], server[SSO_SERVER_NAME_SIZE];
    dravo_fields(text_of(fd.get(), kDravoReadMax), user, sizeof user, server, sizeof server);
    em_session_set_dravo_username(user, server);
    if (user[0] != '\0') {
      char display[SSO_USER_NAME_SIZE + 16];
      em_session_get_dravo_username(user, display, sizeof display);
      setenv("DRAVO_USERNAME", display, 1);
    }
  }
  set_times(fd.get(), getUpTime(nullptr), 0);
  // Never go on under the identity the process had before.
  if (setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) return failed_resume();
  return 0;
}

int em_session_delete(const char* id) {
  TRACE_ENTRY();
  if (!valid_id(id) || reserved_id(id)) return EINVAL;
  struct stat st;
  char name[SSO_USER_NAME_SIZE + 16] = {};
  std::vector<std::string> names = session_names();
  Fd fd;
  if (!find_session(id, st, fd)) return 0;
  // A session ended before (by a mark) logged out then.
  const bool already = ended(id, st, names);
  const bool log_out = !already && !uid_is_qnmuser(st.st_uid) && !uid_is_zgmuser(st.st_uid);
  if (log_out) {
    // Another user's file cannot be read: the name the uid has without it.
    if (is_dravo_uid(st.st_uid) && fd.get() >= 0) {
      char user[SSO_USER_NAME_SIZE];
      dravo_fields(text_of(fd.get(), kDravoReadMax), user, sizeof user, nullptr, 0);
      em_session_get_dravo_username(user, name, sizeof name);
    } else {
      get_username_ex(st.st_gid, st.st_uid, name, sizeof name, nullptr, 0, nullptr);
    }
  }
  fd.reset();
  if (unlink(session_host_path(id).c_str()) == 0 || errno == ENOENT) {
    drop_marks(id, names);
  } else {
    // The sticky folder keeps another user's file: a mark ends it instead.
    if (errno != EPERM && errno != EACCES) return errno;
    if (!already)
      if (int rc = mark_ended(id, st)) return rc;
  }
  if (log_out && !queried_silence()) krel_syslog(LOG_WARNING, "%s logged out of the Krel", name);
  return 0;
}

int em_session_touch(const char* id) {
  TRACE_ENTRY();
  return em_session_set_atime(id, getUpTime(nullptr));
}

int em_session_set_atime(const char* id, time_t atime) {
  return em_session_set_amtime(id, atime < 1 ? 0 : atime, 0);
}

int em_session_set_amtime(const char* id, time_t atime, time_t mtime) {
  TRACE_ENTRY();
  if (!valid_id(id)) return EINVAL;
  struct stat st;
  Fd fd(open_session(id, O_RDONLY, st));
  if (fd.get() < 0) return errno;
  return set_times(fd.get(), atime, mtime);
}

time_t em_session_age(const char* id) {
  TRACE_ENTRY();
  struct stat st;
  Fd fd(open_session(id, O_RDONLY, st));
  return fd.get() < 0 ? 0 : st.st_mtime;
}

time_t em_session_idle(const char* id) {
  TRACE_ENTRY();
  struct stat st;
  Fd fd(open_session(id, O_RDONLY, st));
  return fd.get() < 0 ? 0 : st.st_atime;
}

int em_session_count(void) {
  TRACE_ENTRY();
  int count = 0;
  std::vector<std::string> names = session_names();
  // Only the sessions that could still be resumed.
  for (const auto& name : names) {
    if (!valid_id(name.c_str()) || reserved_id(name.c_str())) continue;
    struct stat st;
    Fd fd;
    if (find_session(name.c_str(), st, fd) && can_resume(name.c_str(), st, fd.get(), names) &&
        !idle_expired(name.c_str(), st))
      ++count;
  }
  return count;
}

void em_session_clean_up(void) {
  TRACE_ENTRY();
  if (getUpTime(nullptr) == 0) return;
  std::vector<std::string> names = session_names();
  for (const auto& name : names) {
    if (em_session_is_expired(name.c_str()) == 1) em_session_delete(name.c_str());
    // A mark outlives its session when the session's own user removed it.
    std::string id = marked_id(name);
    struct stat st;
    if (!id.empty() && (lstat(session_host_path(id).c_str(), &st) != 0 ||
                        name.rfind(mark_prefix(id, st), 0) != 0))
      unlink(session_host_path(name).c_str());
  }
}

int em_session_remove_uid(uid_t uid) { return em_session_remove_uid_range(uid, uid); }

int em_session_remove_uid_range(uid_t low, uid_t high) {
  TRACE_ENTRY();
  uid_t from = low > 2 ? low : 2;
  // "No upper limit" is a high below the caller's own low: uid 1 alone must
  // stay uid 1 alone, not become every uid from 2 up.
  bool unbounded = high < low;
  return remove_sessions_where([=](const struct stat& st) {
    return st.st_uid >= from && (unbounded || st.st_uid <= high);
  });
}

int em_session_remove_gid_range(gid_t low, gid_t high) {
  TRACE_ENTRY();
  return remove_sessions_where([=](const struct stat& st) {
    return st.st_uid > 1 && st.st_gid >= low && (high < low || st.st_gid <= high);
  });
}

int em_session_remove_ip(const char* addresses, int count) {
  TRACE_ENTRY();
  if (addresses == nullptr || count <= 0) return 0;
  NetworkInfo info;
  if (int rc = get_network_info(&info)) return rc;
  int failed = 0;
  for (const auto& name : session_names()) {
    if (!valid_id(name.c_str()) || reserved_id(name.c_str())) continue;
    struct stat st;
    Fd fd;
    if (!find_session(name.c_str(), st, fd) || st.st_uid == 100 || st.st_uid == kServiceUid)
      continue;
    // Its address cannot be read here, so whether it may stay is not known.
    if (fd.get() < 0) {
      failed = first_failure(failed, EACCES);
      continue;
    }
    char head[kAddressPeek + 1] = {};
    size_t n = read_at_most(fd.get(), head, kAddressPeek);
    // Reading is no use: the access time goes back as it was.
    set_times(fd.get(), st.st_atime, st.st_mtime);
    std::string_view text(head, n);
    char type = n > 0 ? head[0] : 'U';
    // "UIPAddress;" is 11 bytes: the address runs from there to the next ';'.
    std::string address;
    if (text.size() > 11) address = std::string(text.substr(11, text.find(';', 11) - 11));
    bool drop = false;
    if (info.ipFlag) {
      drop = true;
      for (int i = 0; i < count; ++i) {
        const char* entry = addresses + static_cast<size_t>(i) * NETWORK_IP_ALLOW_SIZE;
        if (address == std::string(entry, strnlen(entry, NETWORK_IP_ALLOW_SIZE))) drop = false;
      }
    }
    if ((type == 'S' && !info.httpFlag) || (type == 'H' && !info.sshFlag) ||
        (type == 'T' && !info.telnetFlag))
      drop = true;
    fd.reset();
    if (drop) failed = first_failure(failed, em_session_delete(name.c_str()));
  }
  return failed;
}

int em_remove_sessions_and_processes(uid_t uid_low, uid_t uid_high, gid_t gid_low, gid_t gid_high,
                                     char* const* addresses, int count) {
  UserBayAccess requirement{};
  requirement.module = 1;
  int rc = authorize_user(requirement, PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE);
  if (rc != 1) return rc;
  // A removal that could not be made is reported, not hidden behind 0.
  int failed = 0;
  if (uid_low > 1) {
    failed = em_session_remove_uid_range(uid_low, uid_high);
    kill_by_uid_range(uid_low, uid_high);
  }
  if (gid_low > 4999) failed = first_failure(failed, eradicate_lgroup_range(gid_low, gid_high));
  if (addresses != nullptr && count > 0) {
    char slots[kAddressSlots][NETWORK_IP_ALLOW_SIZE] = {};
    int n = count < kAddressSlots ? count : kAddressSlots;
    for (int i = 0; i < n; ++i)
      if (addresses[i] != nullptr) std::strncpy(slots[i], addresses[i], kAddressKept);
    failed = first_failure(failed, em_session_remove_ip(&slots[0][0], n));
  }
  return failed;
}

int em_session_load_dravo_info(const char* id, char* user, size_t user_size, char* server,
                               size_t server_size) {
  TRACE_ENTRY();
  dravo_fields({}, user, user_size, server, server_size);
  struct stat st;
  Fd fd(open_session(id, O_RDONLY, st));
  if (fd.get() < 0) return errno != 0 ? errno : ENOENT;
  dravo_fields(text_of(fd.get(), kDravoReadMax), user, user_size, server, server_size);
  return 0;
}

int em_session_start_debug(void) {
  uid_t uid = getuid();
  if (uid != 0 && uid != 1) return 0;
  Fd fd(open(session_host_path(kSessionDebug).c_str(),
             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
  if (fd.get() < 0) return 0;
  fchmod(fd.get(), 0600);
  const char head[] = "UIPAddress;[Unknown];";
  write_all(fd.get(), head, sizeof head - 1);
  long now = getUpTime(nullptr);
  set_times(fd.get(), now, now);
  return 0;
}

int em_session_stop_debug(void) {
  uid_t uid = getuid();
  if (uid != 0 && uid != 1) return 0;
  unlink(session_host_path(kSessionDebug).c_str());
  return 0;
}

void LsDbgOutput(const char* file, int line, int level, const char* format, ...) {
  if (format == nullptr) return;
  struct stat st;
  if (lstat(session_host_path(kSessionDebug).c_str(), &st) != 0) return;
  char message[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  time_t now = time(nullptr);
  char when[32] = {};
  ctime_r(&now, when);
  char head[128];
  std::snprintf(head, sizeof head, "DEBUG::%11s:%04d:%s:%s\t", base_name(file), line,
                level_word(level), when);
  trace_write(std::string(head) + message + "\n");
}

void LsDbgOutputFunction(const char* file, int line, int level, const char* function) {
  struct stat st;
  if (lstat(session_host_path(kSessionDebug).c_str(), &st) != 0) return;
  char record[256];
  std::snprintf(record, sizeof record, "PID(%4d)::%10s:%04d:%s::::%s\n", static_cast<int>(getpid()),
                base_name(file), line, level_word(level), function ? function : "");
  trace_write(record);
}

void LsDbgOutputSessionTime(const char* file, int line, int level, const char* id) {
  struct stat probe;
  if (lstat(session_host_path(kSessionDebug).c_str(), &probe) != 0) return;
  char record[512];
  struct stat st;
  Fd fd(open_session(id, O_RDONLY, st));
  if (fd.get() >= 0) {
    std::snprintf(record, sizeof record,
                  "PID(%4d)::%10s:%04d:%s--------Timecheck\n\t%s Atime=%ld, Mtime=%ld\n",
                  static_cast<int>(getpid()), base_name(file), line, level_word(level),
                  shown_id(id).c_str(), static_cast<long>(st.st_atime),
                  static_cast<long>(st.st_mtime));
  } else {
    int e = errno;
    std::snprintf(record, sizeof record,
                  "PID(%4d)::%10s:%04d:%s--------Timecheck\n\t%s Error!! %02Xh:%s\n",
                  static_cast<int>(getpid()), base_name(file), line, level_word(level),
                  shown_id(id).c_str(), e, std::strerror(e));
  }
  trace_write(record);
}

}  // extern "C"
