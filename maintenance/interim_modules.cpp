// Stand-in bodies for operations of the management modules whose own code
// is not in the tree yet; each is replaced whole by the real one.
#include <unistd.h>

#include "core/codes.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"

namespace {
using zor::kBadBayNumber;
}

// INTERIM(management modules: module restart authorization) as the modules'
// own gate will decide it.
extern "C" int authorize_em_reboot(int bay) {
  if (getuid() == 0 || geteuid() == 0) return 1;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  UserBayAccess requirement{};
  requirement.module = 1;
  return authorize_user(requirement, PRIVILEGE_OPERATOR,
                        EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE);
}
