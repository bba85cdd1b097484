// Enclosure firmware management logs: the module log and the per-bay
// folders under /ramdisk/fw_mgmt, and their saving to and restoring from the
// flash partition.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "access/changes.hpp"
#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "maintenance/firmware_mgmt.hpp"
#include "maintenance/transfers.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace zor::fwmgmt {
namespace {

constexpr const char* kFactoryLock = shared_path(Shared::fw_save_lock);
constexpr int kPersistFailed = 0xCCDA3;
constexpr int kLockFailed = 0xCCDA4;
constexpr char kBayFiles[][24] = {"log", "txt", "fwreport.xml", "updex_execution_log.log"};

// /ramdisk is writable by every user: the log folders are root's own, made
// 0755 without following a link, and the logs are 0644 files opened the same
// way.
bool make_folders(int bay) {
  if (!make_shared_folder(host_path(kLogFolder))) return false;
  return bay <= 0 || make_shared_folder(host_path(bay_folder(bay)));
}

int open_log(const std::string& logical, int flags) {
  return open_shared(host_path(logical), O_WRONLY | O_CREAT | flags, 0644,
                     SharedOwner::root_or_effective);
}

std::string time_prefix() {
  static const char months[][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  time_t now = clock_now();
  struct tm tm {};
  localtime_r(&now, &tm);
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%s %2d %02d:%02d:%02d ", months[tm.tm_mon], tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return prefix;
}

bool known_bay_file(const char* name) {
  if (name == nullptr || std::strchr(name, '/') != nullptr) return false;
  for (const char* known : kBayFiles)
    if (std::strcmp(name, known) == 0) return true;
  return false;
}

// Removes the file by its absolute path: 0 when it is gone. Only through a
// folder of root's that no other user can change: a link on the way would
// point the removal at another folder's file of that name.
int remove_file(const std::string& logical) {
  const std::string host = host_path(logical);
  const size_t slash = host.rfind('/');
  Fd folder(open_kept_folder(host.substr(0, slash)));
  if (folder.get() < 0) return errno == ENOENT ? 0 : -1;
  return unlinkat(folder.get(), host.c_str() + slash + 1, 0) == 0 || errno == ENOENT ? 0 : -1;
}

// tar archives the log tree by name and the archive goes to flash: only a
// tree of root's own that no other user can change, down to the bay folders.
bool logs_kept() {
  Fd top(open_kept_folder(shared_host(Shared::fw_logs)));
  if (top.get() < 0) return false;
  for (const auto& name : folder_names(top.get())) {
    struct stat st;
    if (fstatat(top.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISDIR(st.st_mode) && !(st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0))
      return false;
  }
  return true;
}

// Runs the save or restore template under the caller's lock file.
int persist(const char* lock, int32_t* status, bool save) {
  if (lock == nullptr || lock[0] == '\0') return -1;
  int fd = acquire_lock(lock, 30, 10);
  if (fd < 0) {
    log(4, "Unable to acquire lock to firmware management settings: %s\n", std::strerror(errno));
    return kLockFailed;
  }
  int shell = -1;
  if (save) {
    // The archive is made in a folder of root's own, and removed whatever
    // the steps gave; the status is that of the steps, not of the removal.
    std::string folder;
    if (logs_kept() && private_folder(folder)) {
      std::string archive = folder + "/fw_mgmt.tgz";
      shell = run_template("( [ -f /etc/fw_mgmt.tgz.default ] && cd /ramdisk && /bin/tar zcf " +
                           archive + " fw_mgmt && /bin/dd if=" + archive +
                           " of=/dev/mtd-fwmgmt ) 2> /dev/null");
      unlink(host_path(archive).c_str());
      rmdir(host_path(folder).c_str());
    }
  } else {
    // The factory file stays: every later save needs it.
    shell = run_template(
        "( [ -f /etc/fw_mgmt.tgz.default ] && /bin/dd if=/etc/fw_mgmt.tgz.default "
        "of=/dev/mtd-fwmgmt ) 2> /dev/null");
  }
  if (status != nullptr) *status = shell;
  release_lock(lock, fd);
  generate_event(kLogSaved, 0, nullptr, 0);
  return shell == 0 ? 0 : kPersistFailed;
}

}  // namespace

std::string bay_folder(int bay) {
  // The bay's usual name: the device bay, then A or B for a side.
  int device = bay > 16 ? (bay - 1) % 16 + 1 : bay;
  std::string name = std::to_string(device);
  if (bay > 32) name += "B";
  else if (bay > 16) name += "A";
  return std::string(kLogFolder) + "/blade" + name;
}

}  // namespace zor::fwmgmt

using namespace zor;
using namespace zor::fwmgmt;

extern "C" {

int fwmgmtlog(int bay, const char* format, ...) {
  if (format == nullptr || (bay > 0 && !is_bay_number(bay, 'B'))) return -1;
  if (!make_folders(bay)) return -1;
  Fd fd(open_log(bay <= 0 ? kModuleLog : bay_folder(bay) + "/log", O_APPEND));
  if (fd.get() < 0) return -1;
  char message[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  std::string line = time_prefix() + message;
  if (!write_all(fd.get(), line.data(), line.size())) return -1;
  fd.reset();
  if (bay <= 0) generate_event(kLogLine, 0, nullptr, 0);
  return 0;
}

int firmware_mgmt_clear_log(void) {
  if (int rc = admin_gate()) return rc;
  std::string user = acting_user_or_unknown();
  if (!make_folders(0)) return kLogOpenFailed;
  Fd fd(open_log(kModuleLog, O_TRUNC));
  if (fd.get() < 0) return kLogOpenFailed;
  std::string text = "Enclosure Firmware Management Log cleared by " + user + ".\n";
  std::string line = time_prefix() + text;
  write_all(fd.get(), line.data(), line.size());
  fd.reset();
  krel_syslog(2, "%s", text.c_str());
  generate_event(kLogCleared, 0, nullptr, 0);
  return 0;
}

int clear_bay_firmware_log(int bay) {
  if (!is_bay_number(bay, 'B')) return kBadBayNumber;
  UserBayAccess requirement{};
  bitaddset(&requirement.bays, bay - 1);
  if (int ok = authorize_user(requirement, PRIVILEGE_USER, EM_ROLE_ACTIVE); ok != 1) return ok;
  for (const char* name : kBayFiles)
    if (remove_file(bay_folder(bay) + "/" + name) != 0) return kLogOpenFailed;
  return 0;
}

int clear_all_bay_firmware_mgmt_logs(void) {
  int first = 0;
  each_device_bay([&](int bay) {
    first = first_failure(first, clear_bay_firmware_log(bay));
    return 0;
  });
  return first;
}

int firmware_mgmt_remove_blade_log(int bay) {
  if (bay <= 0) return remove_file(kModuleLog);
  if (!is_bay_number(bay, 'B')) return kBadBayNumber;
  return remove_file(bay_folder(bay) + "/log");
}

int firmware_mgmt_remove_blade_file(int bay, const char* name) {
  if (!is_bay_number(bay, 'B')) return kBadBayNumber;
  if (!known_bay_file(name)) return -1;
  return remove_file(bay_folder(bay) + "/" + name);
}

int create_blade_dir(int bay) {
  if (!is_bay_number(bay, 'B')) return kBadBayNumber;
  return make_folders(bay) ? 0 : -1;
}

int firmware_mgmt_get_blade_last_update(int bay, char* out) {
  if (out == nullptr || !is_bay_number(bay, 'B')) return -1;
  struct stat report, log_stat;
  std::string folder = host_path(bay_folder(bay));
  if (lstat((folder + "/fwreport.xml").c_str(), &report) != 0 ||
      lstat((folder + "/log").c_str(), &log_stat) != 0)
    return -1;
  struct tm tm {};
  localtime_r(&log_stat.st_mtime, &tm);
  if (strftime(out, 32, "%a %Y-%m-%d %H:%M:%S", &tm) == 0) return -1;
  return 0;
}

int firmware_mgmt_log_flash(const char* lock, int32_t* status) {
  return persist(lock, status, true);
}

int firmware_mgmt_log_factory_reset(const char* lock, int32_t* status) {
  return persist(lock, status, false);
}

int factory_reset_firmware_mgmt_logs_noauth(void) {
  int32_t status = 0;
  int rc = firmware_mgmt_log_factory_reset(kFactoryLock, &status);
  if (rc != 0)
    log(5, "Could not factory reset firmware management log: %s (Code: %d)", interpretError(rc),
        status);
  return rc;
}

int factory_reset_firmware_mgmt_logs(void) {
  if (int rc = admin_gate()) return rc;
  return factory_reset_firmware_mgmt_logs_noauth();
}

}  // extern "C"
