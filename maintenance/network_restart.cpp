// The detached network restart the addressing code ends with, and the
// configuration save of both modules.
#include <sys/wait.h>

#include <cstdio>

#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/detached.hpp"
#include "core/platform.hpp"
#include "network/vlan.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"
#include "zor_network.h"
#include "zor_peer.h"

namespace {

constexpr int kRestartDoneRequest = 18;
constexpr int kRestartDoneCommands[] = {124, 125};
// A VLAN sub-interface takes longer to come up before it can be restarted.
constexpr unsigned kVlanPause = 25, kPause = 3;

int restart_work(int flags) {
  zor::pause_seconds(vln_krel_if() ? kVlanPause : kPause);
  if (flags & 1) {
    commit_network_changes();
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }
  zor::run_template(flags & 2 ? "/sbin/ifrestart apache >/dev/null 2>&1"
                              : "/sbin/ifrestart >/dev/null 2>&1");
  em_get("/dev/enc_req", kRestartDoneRequest, nullptr, 0);
  for (int code : kRestartDoneCommands) enc_command(code, nullptr, 0);
  return 0;
}

}  // namespace

extern "C" {

int restart_network(int flags) {
  return zor::start_detached([flags] { return restart_work(flags); }) == 0 ? 0 : zor::kSystemError;
}

int save_config(void) {
  UserBayAccess requirement{};
  requirement.module = 1;
  int rc = authorize_user(requirement, PRIVILEGE_OPERATOR,
                          EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE);
  if (rc != 1) {
    std::fputs("\nInsufficient privileges for operation.\n", stderr);
    return rc;
  }
  std::fputs("\nSaving config data to FLASH...\n", stderr);
  if (int saved = zor::commit_vlan_changes(1)) return saved;
  if (is_redundant() && is_active_krel(get_em_id())) return remote_save_config();
  return 0;
}

}  // extern "C"
