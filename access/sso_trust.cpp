// Single sign-on: the trust mode, the servers trusted by name (empty files
// in /etc/sso) and the uid map that ties uids 4000-4999 to server-side
// user names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "access/account_state.hpp"
#include "access/changes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "hardware/enclosure_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr int kNotTrusted = 0xCCC85;
constexpr int kAlreadyTrusted = 0xCCC84;
constexpr int kTooManyTrusted = 0xCCC87;
constexpr int kModeUnreadable = 0xCCCB1;
constexpr int kBadMode = 0xCCCB2;
constexpr int kRemoveFailed = 0xCCCC4;
constexpr int kAddFailed = 0xCCCC5;

constexpr const char* kSsoDir = "/etc/sso";
constexpr const char* kSuffix = ".tzo";
constexpr const char* kUmap = shared_path(Shared::umap);
constexpr size_t kNameMax = 114;
constexpr int kMaxTrusted = 5;
constexpr uid_t kFirstSso = 4000, kLastSso = 4999;
constexpr int kRecords = 1000;

const char* mode_name(int32_t mode) {
  static const char names[][12] = {"Disabled", "Name", "Certificate", "All"};
  return mode >= 0 && mode <= 3 ? names[mode] : "Unknown";
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

Dir open_sso_dir() { return Dir(opendir(host_path(kSsoDir).c_str())); }

using Record = char[UMAP_RECORD_SIZE];

// The map lies in the shared scratch folder: only root's own file, never a
// link, and every reader and writer holds its lock. Readers open it for
// reading alone, so a session's own user may check it at resume too.
int open_map(int lock) {
  Fd fd(open_shared(host_path(kUmap), lock == LOCK_SH ? O_RDONLY : O_RDWR, 0,
                    SharedOwner::root_alone));
  if (fd.get() < 0 || !lock_fd(fd.get(), lock)) return -1;
  return fd.release();
}

bool read_record(int fd, int index, Record& out, bool& at_end) {
  ssize_t n = pread(fd, out, sizeof(Record), static_cast<off_t>(index) * UMAP_RECORD_SIZE);
  at_end = n == 0;
  return n == static_cast<ssize_t>(sizeof(Record));
}

bool write_record(int fd, int index, const Record& rec) {
  return pwrite(fd, rec, sizeof(Record), static_cast<off_t>(index) * UMAP_RECORD_SIZE) ==
         static_cast<ssize_t>(sizeof(Record));
}

void padded(const char* name, Record& out) {
  std::memset(out, 0, sizeof(Record));
  std::memcpy(out, name, strnlen(name, sizeof(Record)));
}

}  // namespace

int32_t sso_trust_mode() {
  auto text = std::make_unique<char[]>(CONF_FILE_SIZE);
  if (read_conf(kWrexconf, text.get(), CONF_FILE_SIZE) != 0) return -1;
  char value[16] = {};
  if (dltem_find_tag(text.get(), "ssoTrustMode", value, sizeof value - 1) <= 0) return -1;
  char* end = nullptr;
  long v = std::strtol(value, &end, 10);
  if (*end != '\0' || v < 0 || v > 3) return -1;
  return static_cast<int32_t>(v);
}

bool umap_readable() {
  Fd fd(open_map(LOCK_SH));
  return fd.get() >= 0 || errno != EACCES;
}

}  // namespace zor

using namespace zor;

extern "C" {

int em_get_trust_mode(int32_t* mode) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(),
                    EM_ROLE_ACTIVE | EM_ROLE_STANDBY | EM_ROLE_TRANSITION))
    return rc;
  if (mode == nullptr) return -1;
  *mode = sso_trust_mode();
  return *mode < 0 ? kModeUnreadable : 0;
}

int em_set_trust_mode(int32_t mode) {
  if (int rc = admin_gate()) return rc;
  const std::string user = acting_user();
  int32_t current = -1;
  if (int rc = em_get_trust_mode(&current)) return rc;
  if (mode == current) return 0;
  if (mode != SSO_TRUST_DISABLED && mode != SSO_TRUST_CERTIFICATE) return kBadMode;
  if (int rc = store_setting("ssoTrustMode", std::to_string(mode), commit_enc_changes)) return rc;
  int ended = 0;
  if (mode != SSO_TRUST_ALL) {
    remote_kill_users(kFirstSso, kLastSso);
    ended = em_session_remove_uid_range(kFirstSso, kLastSso);
  }
  generate_event(EVENT_DRAVO_TRUST_MODE_CHANGED, 0, &mode, static_cast<int>(sizeof mode));
  krel_syslog(5, "Velmor SSO Trust Mode changed to %s by user %s.", mode_name(mode), user.c_str());
  // Sessions that could not be ended are not passed over in silence.
  return ended;
}

int em_verify_SSO_zoname_trusted(const char* name) {
  if (name == nullptr || *name == '\0') return kNotTrusted;
  // Compared with the folder's own entries: the caller's text never
  // becomes a path.
  const std::string wanted = std::string(name) + kSuffix;
  Dir dir = open_sso_dir();
  if (!dir) return kNotTrusted;
  while (const dirent* e = readdir(dir.get()))
    if (wanted == e->d_name) return 0;
  return kNotTrusted;
}

int em_add_to_zoname_trusted_list(const char* name) {
  if (int rc = admin_gate()) return rc;
  if (name == nullptr || *name == '\0' || std::strlen(name) > kNameMax ||
      std::strchr(name, '/') != nullptr)
    return -1;
  if (Dir dir = open_sso_dir()) {
    int stored = 0;
    while (const dirent* e = readdir(dir.get())) {
      if (std::strstr(e->d_name, kSuffix) == nullptr) continue;
      if (std::strncmp(e->d_name, name, std::strlen(name)) == 0) return kAlreadyTrusted;
      if (++stored >= kMaxTrusted) return kTooManyTrusted;
    }
  }
  const std::string path = host_path(std::string(kSsoDir) + "/" + name + kSuffix);
  Fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.get() < 0) return kAddFailed;
  generate_event(EVENT_DRAVO_ZONAME_ADDED, 0, nullptr, 0);
  return 0;
}

int em_remove_from_zoname_trusted_list(const char* name) {
  if (int rc = admin_gate()) return rc;
  if (name == nullptr || std::strchr(name, '/') != nullptr) return kRemoveFailed;
  const std::string path = host_path(std::string(kSsoDir) + "/" + name + kSuffix);
  if (unlink(path.c_str()) != 0) return kRemoveFailed;
  generate_event(EVENT_DRAVO_ZONAME_REMOVED, 0, nullptr, 0);
  return 0;
}

uid_t umap_getuid(const char* name) {
  if (name == nullptr || std::strlen(name) > UMAP_RECORD_SIZE) return UMAP_NO_UID;
  Fd fd(open_map(LOCK_EX));
  if (fd.get() < 0) return UMAP_NO_UID;
  Record wanted, rec;
  padded(name, wanted);
  int first_free = -1, chosen = -1;
  for (int i = 0; i < kRecords; ++i) {
    bool at_end = false;
    if (!read_record(fd.get(), i, rec, at_end)) {
      // The next record is appended; a torn last record is overwritten.
      chosen = i;
      break;
    }
    if (std::memcmp(rec, wanted, sizeof(Record)) == 0) return kFirstSso + static_cast<uid_t>(i);
    if (rec[0] == '\0' && first_free < 0) first_free = i;
  }
  if (chosen < 0) chosen = first_free;
  if (chosen < 0 || !write_record(fd.get(), chosen, wanted)) return UMAP_NO_UID;
  return kFirstSso + static_cast<uid_t>(chosen);
}

const char* umap_getname(uid_t uid) {
  static char name[UMAP_RECORD_SIZE + 1];
  if (uid < kFirstSso || uid > kLastSso) return nullptr;
  Fd fd(open_map(LOCK_SH));
  if (fd.get() < 0) return nullptr;
  Record rec;
  bool at_end = false;
  if (!read_record(fd.get(), static_cast<int>(uid - kFirstSso), rec, at_end) || rec[0] == '\0')
    return nullptr;
  // Only a record as the map writes it (the name, then NULs) names anyone.
  const size_t n = strnlen(rec, sizeof rec);
  for (size_t i = n; i < sizeof rec; ++i)
    if (rec[i] != '\0') return nullptr;
  std::memcpy(name, rec, sizeof rec);
  name[UMAP_RECORD_SIZE] = '\0';
  return name;
}

int umap_delete(uid_t uid, const char* name) {
  Fd fd(open_map(LOCK_EX));
  if (fd.get() < 0) return 1;
  if (name != nullptr && std::strlen(name) <= UMAP_RECORD_SIZE) {
    Record wanted, rec;
    padded(name, wanted);
    for (int i = 0; i < kRecords; ++i) {
      bool at_end = false;
      if (!read_record(fd.get(), i, rec, at_end)) {
        if (!at_end) return 2;
        break;
      }
      if (std::memcmp(rec, wanted, sizeof(Record)) == 0) {
        uid = kFirstSso + static_cast<uid_t>(i);
        break;
      }
    }
  }
  if (uid < kFirstSso || uid > kLastSso) return 0;
  // A record past the end is free already; writing it would grow the map.
  const off_t at = static_cast<off_t>(uid - kFirstSso) * UMAP_RECORD_SIZE;
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return 2;
  if (at >= st.st_size) return 0;
  Record zero = {};
  return write_record(fd.get(), static_cast<int>(uid - kFirstSso), zero) ? 0 : 3;
}

}  // extern "C"
