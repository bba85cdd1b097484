// The factory-default restore of one module or, from the active module, of
// both: users warned and locked out, the settings reset and committed, the
// event raised and the module restarted.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/clock.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "hardware/enclosure_requests.hpp"
#include "maintenance/factory_defaults.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_network.h"
#include "zor_peer.h"

namespace zor {

namespace {

constexpr int kFipsOnActive = 0xCCDB3;   // "Cannot restore the factory defaults while in FIPS mode."
constexpr int kEventFactoryDefaults = 4643;
constexpr int kWarningSeconds = 10;
constexpr unsigned kVlanSettleSeconds = 20;

const char* const kLoginDisabled = "Reset Factory Defaults in progress. Login disabled.\n";

std::string pid_text() { return std::to_string(getpid()); }
std::string ppid_text() { return std::to_string(getppid()); }

// The configuration files' factory content; 0, or the failure's code.
int reset_config_files() {
  int status = run_program({"/etc/config", "-factory"});
  if (status == 0) return 0;
  log(3, "Restoring the factory configuration failed (status %d).", status);
  return kSystemError;
}

// The reset files committed; once they are, the log cleared, the audit line,
// the event and the restart (whose result lands in restart). The commit's
// status.
int commit_and_announce(const std::string& user, const char* audit_format, int& restart) {
  clear_storage_partition();
  int rc = commit_nvram("-f");
  if (rc != 0) return rc;
  clear_em_syslog(get_em_id(), user.c_str());
  krel_syslog(5, audit_format, user.c_str());
  generate_event(kEventFactoryDefaults, 0, nullptr, 0);
  restart = enc_reboot(5);
  return 0;
}

}  // namespace

bool restore_start_page() {
  Fd in(open(host_path("/usr/www/index.html").c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return false;
  Fd out(create_fresh(host_path(shared_path(Shared::index_page)), O_WRONLY, 0644));
  if (out.get() < 0) return false;
  char buf[8192];
  for (;;) {
    ssize_t n = read(in.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!write_all(out.get(), buf, static_cast<size_t>(n))) return false;
  }
}

}  // namespace zor

using namespace zor;

extern "C" {

int kill_sessions_and_keep_logins(void) {
  run_program({"/usr/sbin/wall", "-p", pid_text(), "-p", ppid_text(), "-m",
               "Reset Factory Defaults initiated, logging off in " +
                   std::to_string(kWarningSeconds) + " seconds..."});
  pause_seconds(kWarningSeconds);
  int fd = open(host_path("/etc/nologin").c_str(),
                O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    write_all(fd, kLoginDisabled, std::strlen(kLoginDisabled));
    close(fd);
  }
  restore_start_page();
  return run_program({"/usr/sbin/wall", "-k", "12", "-p", pid_text(), "-p", ppid_text(), "-m",
                      "Reset Factory Defaults in progress, logging off..."});
}

int restore_factory_defaults_intl(int mode) {
  int allowed = authorize_user(module_access(), PRIVILEGE_ADMINISTRATOR,
                               EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE);
  if (allowed != 1 && getuid() != 0) return allowed;
  QnmModeRecord qnm{};
  if (get_em_qnm_mode_ex(&qnm) == 0 && qnm.isQnmMode != 0) return kInQnMode;
  ModuleStatusRecord status;
  if (int rc = get_em_status(get_em_id(), &status)) return rc;
  std::string user = "System";
  if (mode == 2) {
    mode = 1;
  } else {
    char name[64] = {};
    get_username(name, sizeof name);
    user = name;
  }
  int rc = 0;
  if (status.role == EM_ROLE_STANDBY) {
    factory_reset_firmware_mgmt_logs_noauth();
    kill_sessions_and_keep_logins();
    int restart = 0;
    if ((rc = reset_config_files()) == 0 &&
        (rc = commit_and_announce(user, "Factory defaults restored by %s.", restart)) == 0)
      return restart;
  } else if (status.role == EM_ROLE_ACTIVE) {
    if (is_redundant()) {
      if (int partner = remote_restore_factory_defaults(mode)) return partner;
    }
    factory_reset_firmware_mgmt_logs_noauth();
    kill_sessions_and_keep_logins();
    vln_factory_set();
    pause_seconds(kVlanSettleSeconds);
    int restart = 0;
    if ((rc = reset_config_files()) == 0)
      rc = commit_and_announce(user, "Factory defaults restored by %s", restart);
  } else {
    // Nothing was reset: say so rather than report a restore.
    rc = status.role == EM_ROLE_TRANSITION ? kNotInTransition : kStillInitializing;
  }
  get_nvram("-a");
  return rc;
}

int restore_factory_defaults(void) {
  uint32_t encryption = 0;
  if (int rc = get_encryption_mode_no_auth(&encryption)) return rc;
  if (encryption != 0) {
    ModuleStatusRecord status;
    if (int rc = get_em_status(get_em_id(), &status)) return rc;
    if (status.role == EM_ROLE_ACTIVE) return kFipsOnActive;
  }
  return restore_factory_defaults_intl(0);
}

int restore_factory_defaults_for_fips(void) { return restore_factory_defaults_intl(1); }

}  // extern "C"
