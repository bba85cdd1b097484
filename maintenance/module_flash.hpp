// The result maps of a module flash, shared with their tests.
#pragma once

namespace zor {

// em_flash's exit status (-1: it did not exit normally) as this module's
// result: the active module's library codes, or the standby's small codes
// its partner maps back.
int flash_result(int exit_status, bool active);

// The exit status the child that runs the partner's flash ends with: only
// 0 and the small codes 1 to 4 pass; any other answer (a library code
// whose low byte may be 0) becomes 5, a failure.
int standby_child_status(int partner_result);

// The pair's result of that child's exit status (-1: killed).
int standby_result(int child_status);

}  // namespace zor
