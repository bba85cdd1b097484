// Module firmware flash and firmware sync: em_flash for this module or for
// both modules of a pair (the partner first, followed through its events),
// and the copy of the newer firmware to the other module through an
// internal image. Progress texts go to standard error for the user at the
// console.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "access/audit.hpp"
#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/local_or_partner.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/shared_paths.hpp"
#include "hardware/enclosure_requests.hpp"
#include "maintenance/transfers.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr int kFlashFailed = 0xCCC5D;     // "There was a problem with the firmware update."
constexpr int kNotAnImage = 0xCCD25;
constexpr int kOlderNoForce = 0xCCD24;
constexpr int kOlderInFips = 0xCCDA2;
constexpr int kBelowMinimum = 0xCCDF3;
constexpr int kOtherHardware = 0xCCCDE;
constexpr int kSameVersion = 0xCCCE1;
constexpr int kPartnerTooOld = 0xCCCE2;

constexpr int kEmptyImage = -7;
constexpr int kTransferFirmware = 0;
constexpr int kTransferInternal = 7;
constexpr int kCmdStandbyReboot = 102;
constexpr int kDownloadSeconds = 90;
constexpr uint32_t kSyncMinimum = 521;  // 2.09
constexpr time_t kEventSilence = 25;
constexpr time_t kBuildSilence = 61;
constexpr int kRebootPolls = 90;
constexpr int kSmallCodeFailure = 5;

const char* const kEmFlash = "/sbin/em_flash";
const char* const kEmFlashInternal = "/sbin/em_flash_internal";
const char* const kBuildInternal = "/sbin/build_fw_internal";
const char* const kUnpack = "/usr/sbin/unpack-ktexe";
const char* const kStagedImage = shared_path(Shared::staged_image);
const char* const kStagedUrl = "file:///ramdisk/temp.rom";
const char* const kInternalImage = shared_path(Shared::internal_image);
const char* const kIsoTree = shared_path(Shared::fwcd_local);
const char* const kIsoImages = "/ramdisk/fwcd/local/krelupgrade/";
constexpr size_t kIsoNameSize = 128;

// em_flash's exit status (-1: it did not exit normally) as this module's
// result: the active module's library codes, or the standby's small codes
// its partner maps back.
int flash_result(int exit_status, bool active) {
  switch (exit_status) {
    case 0: return 0;
    case 4: return active ? kNotAnImage : 1;
    case 255: return active ? kOlderNoForce : 2;
    case 253: return active ? kOlderInFips : 3;
    case 254: return active ? kBelowMinimum : 4;
    default: return kFlashFailed;
  }
}

// The exit status the partner-flash child ends with: an exit status keeps
// only 8 bits, so a library code (0xCCD00 would read as 0) becomes a
// failure status; only 0 and the small codes 1 to 4 pass.
int standby_child_status(int partner_result) {
  return partner_result >= 0 && partner_result <= 4 ? partner_result : kSmallCodeFailure;
}

// The pair's result of that child's exit status.
int standby_result(int child_status) {
  switch (child_status) {
    case 0: return 0;
    case 1: return kNotAnImage;
    case 2: return kOlderNoForce;
    case 3: return kOlderInFips;
    case 4: return kBelowMinimum;
    default: return kFlashFailed;
  }
}

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fflush(stderr);
}

void event(int code) { generate_event(code, 0, nullptr, 0); }

int other_bay() { return get_em_id() == 1 ? 2 : 1; }

bool has_file_scheme(const char* url) { return strncasecmp(url, "file://", 7) == 0; }

// The URL rules every flash applies before a tool sees the URL: no blank
// (the tools split on them), no leading "-" (a tool would read an option),
// and a local image only a file the caller staged under /ramdisk, or the
// library's own staged image (the firmware ISO's link).
int check_url(const char* url, bool staged_by_library) {
  bool blank = url == nullptr || *url == '\0';
  for (const char* p = url; !blank && *p; ++p)
    blank = std::isspace(static_cast<unsigned char>(*p)) != 0;
  if (blank) {
    say("Image URL must not contain spaces\n");
    return kFlashFailed;
  }
  if (url[0] == '-') return kFlashFailed;
  if (has_file_scheme(url) && !staged_by_library && !is_staged_file(url + 7)) return kFlashFailed;
  // The tool opens the image by name: only where no other user can swap it.
  if (has_file_scheme(url) && !file_kept(host_path(url + 7))) return kFlashFailed;
  return 0;
}

// Waits for a forked helper: its exit status, or -1 when it was killed.
int join(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a module tool in a session of its own with SIGHUP ignored, as the
// tools must outlive a hung-up console; its exit status, or -1 when it did
// not exit normally or could not start. banner is printed by the child.
int run_in_session(const std::vector<std::string>& argv, bool quiet, const char* banner = nullptr) {
  std::vector<char*> words;
  for (const auto& w : argv) words.push_back(const_cast<char*>(w.c_str()));
  words.push_back(nullptr);
  int null = quiet ? open_null(O_WRONLY) : -1;
  sigset_t hup, saved;
  sigemptyset(&hup);
  sigaddset(&hup, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &hup, &saved);
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGHUP, SIG_IGN);
    setsid();
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    if (banner != nullptr) (void)!write(STDERR_FILENO, banner, std::strlen(banner));
    // The tool gets the null device rather than closed descriptors, so a
    // file it opens never lands on 1 or 2.
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    exec_child(words[0], words.data());
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  if (null >= 0) close(null);
  return pid < 0 ? -1 : join(pid);
}

// The caller's process and its parent, for the tools' "-x" options.
std::vector<std::string> caller_ids() {
  return {"-x", std::to_string(getpid()), "-x", std::to_string(getppid())};
}

std::vector<std::string> em_flash_argv(const char* url, int force) {
  std::vector<std::string> argv{kEmFlash};
  if (force) argv.push_back("-f");
  argv.insert(argv.end(), {"-p", "-v", url});
  for (auto& w : caller_ids()) argv.push_back(w);
  return argv;
}

void warn(const char* line) {
  say("\n%s\n", line);
  krel_syslog(LOG_WARNING, "%s", line);
}

// Forks work in a child with standard output on the null device; its exit
// status is work's. -1 when no child could be made.
pid_t fork_quiet(const std::function<int()>& work) {
  std::fflush(nullptr);
  int null = open_null(O_WRONLY);
  pid_t pid = fork();
  if (pid == 0) {
    if (null >= 0) dup2(null, STDOUT_FILENO);
    _exit(work());
  }
  if (null >= 0) close(null);
  return pid;
}

// A partner subscription: its event record is the library's own buffer,
// never freed here.
struct Subscription {
  EmEventRegistration reg{};
  Subscription() { reg.fd = -1; }
};

// vlog_as takes a va_list: the finished line goes through a "%s" call.
void log_as_rovari(int priority, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log_as_rovari(int priority, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog_as("ROVari", LOG_USER | (priority & 7), format, args);
  va_end(args);
}

int redundant_flash(const char* url, int force);

// /ramdisk is writable by everyone: the tree goes only when it is root's, in
// folders no other user can change, so no link could point the removal
// elsewhere.
void remove_iso_tree() {
  std::string host = host_path(kIsoTree);
  if (Fd tree(open_kept_folder(host)); tree.get() < 0) return;
  char real[PATH_MAX];
  if (realpath(host.c_str(), real) == nullptr || host != real) return;
  std::error_code ignored;
  std::filesystem::remove_all(host, ignored);
}

int authorize_flash(uint32_t roles) {
  int rc = authorize(module_access(), PRIVILEGE_OPERATOR, roles);
  return rc != 0 && geteuid() == 0 ? 0 : rc;
}

// The internal image of this module's firmware, built and sent to the partner.
int build_and_send_image() {
  event(EVENT_FLASHSYNC_BUILD);
  say("Building firmware image from this (ACTIVE) Krel....");
  int rc = run_in_session({kBuildInternal}, false);
  if (rc == 0) {
    // Sent by name: only the tool's image of root's own, where no other user
    // can swap it.
    char partner_name[PEER_FILE_NAME_SIZE] = {};
    Fd image(open_kept_file(host_path(kInternalImage), O_RDONLY));
    rc = image.get() < 0 ? -1 : remote_file_transfer(kInternalImage, partner_name, kTransferInternal);
  }
  if (rc == 0) {
    say("Done\n");
    event(EVENT_FLASHSYNC_BUILDDONE);
  } else {
    say("Failed\n");
    event(EVENT_FLASHSYNC_FAILED);
  }
  unlink(host_path(kInternalImage).c_str());
  return rc;
}

// The internal image the partner sent, written on this module.
int write_received_image() {
  std::vector<std::string> argv{kEmFlashInternal};
  for (auto& w : caller_ids()) argv.push_back(w);
  int status = run_program(argv);
  unlink(host_path(kInternalImage).c_str());
  if (status < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int fips_force_check(int force) {
  uint32_t mode = 0;
  if (int rc = get_encryption_mode_no_auth(&mode)) return rc;
  return force && mode != 0 ? kOlderInFips : 0;
}

int flash(const char* url, int force, bool staged_by_library) {
  if (int rc = authorize_flash(EM_ROLE_ACTIVE)) return rc;
  ModuleStatusRecord own{};
  if (int rc = get_em_status(get_em_id(), &own)) return rc;
  if (int rc = fips_force_check(force)) return rc;
  // The tool and the partner's upload open the image by name: a caller's
  // staged file that its owner could still swap reaches them as the
  // library's own copy, read once through the shared opener.
  if (url != nullptr && has_file_scheme(url) && !staged_by_library && is_staged_file(url + 7) &&
      !file_kept(host_path(url + 7))) {
    if (download(url, kStagedImage, 0) != 0) return kFlashFailed;
    url = kStagedUrl;
    staged_by_library = true;
  }
  if (int rc = check_url(url, staged_by_library)) return rc;
  bool active = own.role == EM_ROLE_ACTIVE;
  if (is_redundant() && active) {
    say("\nDetected 2 Krels, performing redundant flash upgrade\n");
    return redundant_flash(url, force);
  }
  int status = run_in_session(em_flash_argv(url, force), !active);
  // A caller's staged file stays: only the library's own image is removed.
  if (has_file_scheme(url) && std::strcmp(url + 7, kStagedImage) == 0)
    unlink(host_path(kStagedImage).c_str());
  return flash_result(status, active);
}

// Runs on the active module, its caller authorized and the URL checked.
int redundant_flash(const char* url, int force) {
  std::string user = caller_name();
  int other = other_bay();
  ModuleStatusRecord other_status{};
  if (int rc = get_em_status(other, &other_status)) return rc;
  std::string image = kStagedImage;
  std::string flash_url = kStagedUrl;
  if (std::strncmp(url, "file:///", 8) == 0) {
    image = url + 7;
    flash_url = url;
  } else {
    say("\nDownloading image from %s...\n", url);
    unlink(host_path(kStagedImage).c_str());
    if (int rc = download_partial(url, kStagedImage, kDownloadSeconds, max_file_size())) {
      unlink(host_path(kStagedImage).c_str());
      return rc;
    }
  }
  const bool library_image = image == kStagedImage;

  say("\nPreparing to flash redundant Krel...\n");
  char partner_file[PEER_FILE_NAME_SIZE] = {};
  int rc = remote_file_transfer(image.c_str(), partner_file, kTransferFirmware);
  int partner_status = 0;
  if (rc == kEmptyImage) {
    say("\nPlease verify the firmware image.\n");
    krel_syslog(LOG_WARNING, "Firmware image corrupt. Please verify the image and retry\n");
  } else if (rc != 0) {
    warn("Failed to copy firmware image to the Standby Krel");
    warn("The Active and Standby Krels may not be communicating reliably");
    warn("Consider resetting the Standby and/or Active Krels and retrying");
  } else {
    Subscription sub;
    rc = remote_em_register(&sub.reg);
    if (rc != 0) {
      say("\nFailed to register for events on the Standby Krel.(error=0x%X)\n", rc);
      krel_syslog(LOG_WARNING, "Failed to register for events on the Standby Krel(error=0x%X)", rc);
    } else {
      pid_t child = fork_quiet([&] {
        return standby_child_status(remote_update_firmware_ex(partner_file, 1, force));
      });
      if (child < 0) {
        rc = -1;
      } else {
        pause_seconds(5);
        rc = wait_standby_boot(other, &other_status, &sub.reg);
        partner_status = join(child);
        // A partner flash that was killed has no answer: it failed.
        if (partner_status < 0) partner_status = kSmallCodeFailure;
        // The partner's own failure keeps this module from being flashed.
        if (rc == 0 && partner_status != 0) rc = -1;
      }
    }
  }

  int own_status = 0;
  if (rc != 0 && rc != kEmptyImage) {
    event(EVENT_STANDBY_FLASH_FAILED);
    say("\nFailed flashing Standby Krel.\n");
    say("Please inspect the system log on the Standby Krel\nfor further details\n");
    say("\nActive Krel will not be flashed.\n");
    krel_syslog(LOG_WARNING, "Failed flashing Standby Krel");
    krel_syslog(LOG_WARNING, "Please inspect the system log on the Standby Krel for further details\n");
    krel_syslog(LOG_WARNING, "Active Krel will not be flashed\n");
  } else if (rc == 0) {
    krel_syslog(LOG_INFO, "Standby Krel flashed successfully");
    krel_syslog(LOG_WARNING, "Flashing Active Krel. Initiated by user %s", user.c_str());
    own_status = run_in_session(em_flash_argv(flash_url.c_str(), force), false,
                                "\nFlashing Active Krel\nActive flash:      ");
  }
  int result = 0;
  if (rc != 0 || own_status != 0) {
    if (library_image) unlink(host_path(kStagedImage).c_str());
    result = kFlashFailed;
  }
  return partner_status != 0 ? standby_result(partner_status) : result;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

void logger(int priority, const char* format, ...) {
  if (format == nullptr || audit_suppressed()) return;
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  log_as_rovari(priority, "%s", text);
}

int update_firmware(const char* url, int force) { return flash(url, force, false); }

// An exported step: it takes update_firmware's checks itself.
int update_firmware_redundant(const char* url, int force) {
  if (int rc = authorize_flash(EM_ROLE_ACTIVE)) return rc;
  if (int rc = check_url(url, false)) return rc;
  return redundant_flash(url, force);
}

int wait_standby_boot(int bay, ModuleStatusRecord* status, EmEventRegistration* subscription) {
  std::string user = caller_name();
  if (subscription == nullptr || status == nullptr) return -1;
  time_t noted = clock_now();
  bool started = false;
  while (remote_em_wait_for_event(subscription) == 0 && subscription->event != nullptr) {
    const EmEventRecord& e = *subscription->event;
    if (e.code == EVENT_FLASH_STARTED) {
      krel_syslog(LOG_WARNING, "Flashing Standby Krel. Initiated by user %s", user.c_str());
      say("\nFlashing Standby Krel\n");
      event(EVENT_STANDBY_FLASH_STARTED);
      noted = clock_now();
      say("Standby flash:     ");
      started = true;
    } else if (e.code == EVENT_FLASH_PROGRESS) {
      noted = clock_now();
      uint32_t percent = e.payload[0];
      say("\b\b\b\b%3d%%", static_cast<int>(percent));
      generate_event(EVENT_STANDBY_FLASH_PROGRESS, 0, &percent, sizeof percent);
    } else if (e.code == EVENT_FLASH_COMPLETE) {
      say("\b\b\b\bDone");
      event(EVENT_STANDBY_FLASH_COMPLETE);
      break;
    } else if (clock_now() - noted > kEventSilence) {
      if (started) say("Failed\n");
      return -1;
    }
  }
  if (!started) return -1;
  say("\nWaiting for standby to reboot...");
  pause_seconds(10);
  status->status = 1;
  enc_command(kCmdStandbyReboot, status, sizeof *status);
  event(EVENT_STANDBY_FLASH_BOOTING);
  pause_seconds(5);
  for (int poll = 1; poll <= kRebootPolls; ++poll) {
    ModuleStatusRecord now{};
    if (get_em_status(bay, &now) == 0 && now.status != 1) {
      say("Done\n");
      event(EVENT_STANDBY_FLASH_BOOTED);
      return 0;
    }
    if (poll < kRebootPolls) pause_seconds(2);
  }
  say("Failed\n");
  return -1;
}

int wait_sync_prepare(EmEventRegistration* subscription) {
  if (subscription == nullptr) return -1;
  time_t noted = clock_now();
  bool building = false;
  while (clock_now() - noted < kBuildSilence) {
    if (remote_em_wait_for_event(subscription) != 0 || subscription->event == nullptr)
      return building ? 0 : -1;
    int code = subscription->event->code;
    if (code == EVENT_FLASHSYNC_BUILD) {
      say("Building firmware image from other (STANDBY) Krel....");
      building = true;
      event(EVENT_FLASHSYNC_STANDBY_BUILD);
      noted = clock_now();
    } else if (code == EVENT_FLASHSYNC_BUILDDONE) {
      say("Done\n");
      event(EVENT_FLASHSYNC_STANDBY_BUILDDONE);
      return building ? 0 : -1;
    } else if (code == EVENT_FLASHSYNC_FAILED) {
      break;
    }
  }
  event(EVENT_FLASHSYNC_STANDBY_FAILED);
  if (building) say("Failed\n");
  return -1;
}

int sync_krel_firmware(void) {
  if (int rc = authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  std::string user = caller_name();
  if (!is_redundant()) return kNoRedundantKrel;
  logger(LOG_WARNING, "Krel firmware sync initiated by user %s", user.c_str());
  int own = get_em_id(), other = other_bay();
  ModuleInfoRecord mine{}, theirs{};
  ModuleStatusRecord own_status{}, other_status{};
  if (get_em_info(own, &mine) != 0 || get_em_info(other, &theirs) != 0 ||
      get_em_status(own, &own_status) != 0 || get_em_status(other, &other_status) != 0)
    return -1;
  if (be32(mine.boardVersion) != be32(theirs.boardVersion)) {
    logger(LOG_NOTICE,
           "Sync failed because the Active and Standby Krels do not have the same hardware "
           "version.");
    return kOtherHardware;
  }
  uint32_t this_version = be32(mine.fwVersion), other_version = be32(theirs.fwVersion);
  if (this_version <= kSyncMinimum || other_version <= kSyncMinimum) return kPartnerTooOld;
  auto major = [](uint32_t v) { return static_cast<int>(v / 256); };
  auto minor = [](uint32_t v) { return static_cast<int>(v % 256); };
  say("\nDetecting Krel firmware version and settings...\n");
  say("This Krel      (ACTIVE) :\t %d.%02d\n", major(this_version), minor(this_version));
  say("Redundant Krel (STANDBY):\t %d.%02d\n\n", major(other_version), minor(other_version));
  if (this_version == other_version) return kSameVersion;

  bool ok = false;
  Subscription sub;
  if (this_version > other_version) {
    const char* line = "Other (STANDBY) Krel will be upgraded to firmware v%d.%02d\n";
    say(line, major(this_version), minor(this_version));
    logger(LOG_WARNING, line, major(this_version), minor(this_version));
    if (request_firmware_image(own) != 0) {
      logger(LOG_WARNING, "Krel firmware sync failed to create firmware image from the Active Krel");
    } else {
      if (remote_em_register(&sub.reg) != 0) return -1;
      say("\nStarting flash...\n");
      pid_t child = fork_quiet([other] {
        pause_seconds(2);
        write_firmware_internal(other);
        return 0;
      });
      ok = child >= 0 && wait_standby_boot(other, &other_status, &sub.reg) == 0;
      if (child >= 0) join(child);
      set_other_em_update_status(0);
      if (ok)
        logger(LOG_NOTICE, "Krel firmware sync to v%d.%02d complete", major(this_version),
               minor(this_version));
      else
        logger(LOG_WARNING, "Krel firmware sync of the Standby Krel failed");
    }
  } else {
    const char* line = "This (ACTIVE) Krel will be upgraded to firmware v%d.%02d\n";
    say(line, major(other_version), minor(other_version));
    logger(LOG_WARNING, line, major(other_version), minor(other_version));
    if (remote_em_register(&sub.reg) != 0) return -1;
    pid_t child = fork_quiet([other] {
      pause_seconds(2);
      if (request_firmware_image(other) != 0)
        logger(LOG_WARNING,
               "Krel firmware sync failed to create firmware image from the Standby Krel");
      return 0;
    });
    bool prepared = child >= 0 && wait_sync_prepare(&sub.reg) == 0;
    if (child >= 0) join(child);
    if (prepared) {
      say("\nStarting flash...\n");
      say("\nFlashing Active Krel\n");
      say("Active flash:     ");
      ok = write_firmware_internal(own) == 0;
      if (!ok) logger(LOG_WARNING, "Krel firmware sync of the Active Krel failed");
    } else {
      logger(LOG_WARNING, "Krel firmware sync failed to create firmware image from the Standby Krel");
    }
  }
  if (ok) {
    say("\n\nKrel firmware sync complete.\n");
    return 0;
  }
  event(EVENT_FLASHSYNC_FAILED);
  say("\n\nFailed to flash Krel.");
  say("\nPlease try again or use the normal firmware update process.\n");
  return -1;
}

int request_firmware_image(int bay) {
  if (int rc = authorize_flash(EM_ROLE_STANDBY | EM_ROLE_ACTIVE)) return rc;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  return local_or_partner(bay, build_and_send_image,
                          [bay] { return remote_request_firmware_image(bay); });
}

int write_firmware_internal(int bay) {
  if (int rc = authorize_flash(EM_ROLE_STANDBY | EM_ROLE_ACTIVE)) return rc;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  return local_or_partner(bay, write_received_image,
                          [bay] { return remote_write_firmware_internal(bay); });
}

int update_firmware_efm(int force) {
  if (int rc = authorize_flash(EM_ROLE_ACTIVE)) return rc;
  if (int rc = fips_force_check(force)) return rc;
  const pid_t self = getpid();
  if (int rc = firmware_mgmt_mount_iso(self, 1)) return rc;
  int result = 0;
  int unpack = run_quietly({kUnpack, "krelupgrade"});
  int unpacked = unpack >= 0 && WIFEXITED(unpack) ? WEXITSTATUS(unpack) : -1;
  if (unpacked == 0) {
    krel_syslog(LOG_INFO, "Successfully unpacked Velmor Kitlets.\n");
  } else if (unpacked == 2) {
    krel_syslog(LOG_INFO, "Velmor Kitlets already unpacked.\n");
  } else {
    krel_syslog(LOG_INFO,
                "Unable to locate and/or unpack Velmor Kitlets. Mavo will not be updated.\n");
    result = -1;
  }
  if (result == 0) {
    uint32_t version = 0;
    char name[kIsoNameSize] = {};
    result = firmware_mgmt_get_krel_flash_info(&version, name, sizeof name);
    if (result == 0) {
      std::string image = name[0] == '/' ? name : std::string(kIsoImages) + name;
      // The library's own name for the image: a stale one is replaced.
      if (replace_with_link(host_path(image), host_path(kStagedImage)) != 0) {
        krel_syslog(LOG_WARNING, " Could not create a symbolic link \n ");
        result = -1;
      } else {
        result = flash(kStagedUrl, force, true);
      }
    }
  }
  if (firmware_mgmt_umount_iso(self, 0) != 0) remove_iso_tree();
  unlink(host_path(kStagedImage).c_str());
  return result;
}

}  // extern "C"
