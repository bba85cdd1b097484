// Stands in for the power-delay filter until the power settings are built.
#include <cstddef>

#include "core/codes.hpp"
#include "zor_hardware.h"

static_assert(sizeof(PowerDelayRecord) == 114);
static_assert(offsetof(PowerDelayRecord, interconnect_delay) == 2);
static_assert(offsetof(PowerDelayRecord, server_delay) == 18);

namespace {
using zor::kInsufficientPrivileges;
}

extern "C" {

// INTERIM(power settings): hides every entry and refuses, so that no caller
// learns a delay it may not see before the real filter exists.
int filter_auth_powerdelay_settings(PowerDelayRecord* record) {
  if (record == nullptr) return kInsufficientPrivileges;
  for (auto& d : record->interconnect_delay) d = POWERDELAY_HIDDEN;
  for (auto& d : record->server_delay) d = POWERDELAY_HIDDEN;
  return kInsufficientPrivileges;
}

}  // extern "C"
