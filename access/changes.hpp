// What the account, bay-list and directory changes share: their access
// requirements and gate, the acting user's name for audit lines, the one
// result of two steps, and the add step that writes a new line only where
// no line of its key exists.
#pragma once

#include <cstdint>
#include <string>

#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"

namespace zor {

UserBayAccess module_requirement();  // the module flag alone
UserBayAccess every_right();         // every bay, interconnect bay and the module flag

// authorize_user as a step: 0 to go on, else its code.
int gate(uint32_t level, const UserBayAccess& requirement, uint32_t roles = EM_ROLE_ACTIVE);
// An Administrator with module rights.
inline int admin_gate(uint32_t roles = EM_ROLE_ACTIVE) {
  return gate(PRIVILEGE_ADMINISTRATOR, module_requirement(), roles);
}

// The acting user's name as get_username gives it.
std::string acting_user();
// The same, "Unknown" when it cannot be had.
std::string acting_user_or_unknown();

// The first non-zero result: two failures never add up to another code or
// to success.
inline int first_failure(int a, int b) { return a != 0 ? a : b; }

// The deletion events carry the name and its NUL.
int generate_name_event(int code, const char* name);

// A new line for update_conf: its change step keeps an existing line of the
// key (and notes that it saw one), its add step writes the line only when
// none was seen. Nothing written and nothing seen means the writer refused.
struct NewLine {
  conf_add_cb write;
  const void* value;
  mutable bool seen = false;
};
int keep_existing_line(const char* old_line, char* new_line, const void* line);
int add_if_missing(char* new_line, const void* line);

}  // namespace zor
