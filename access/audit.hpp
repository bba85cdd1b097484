// Who leaves no audit line: shared by the audit writer and the settings
// store's change logger so both apply one rule.
#pragma once

namespace zor {

// True when changes made by the calling process (its real uid) are not audited.
bool audit_suppressed();

}  // namespace zor
