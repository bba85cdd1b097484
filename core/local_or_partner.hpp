// The local-or-partner rule of the operations that take a management-module
// bay: this module's bay is served here, the other one by the partner's
// service, and without a partner by nobody. Callers authorize and check the
// bay first, so the partner sees only callers this module admitted.
#pragma once

#include "core/codes.hpp"
#include "zor_maintenance.h"

namespace zor {

// local() for this module's bay; partner() for the other one when a partner
// is present, else kOtherKrelAbsent.
template <class Local, class Partner>
int local_or_partner(int bay, Local&& local, Partner&& partner) {
  if (bay == get_em_id()) return local();
  if (!is_redundant()) return kOtherKrelAbsent;
  return partner();
}

// 0 when the module in the bay can be served by the rule, else kOtherKrelAbsent.
inline int module_reachable(int bay) {
  return local_or_partner(bay, [] { return 0; }, [] { return 0; });
}

}  // namespace zor
