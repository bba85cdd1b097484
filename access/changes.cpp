#include "access/changes.hpp"

#include <cstring>

#include "core/conf_store.hpp"
#include "zor_hardware.h"

namespace zor {

UserBayAccess module_requirement() {
  UserBayAccess r{};
  r.module = 1;
  return r;
}

UserBayAccess every_right() {
  UserBayAccess r{};
  bitfillset(&r.bays);
  r.interconnects = 0xFF;
  r.module = 1;
  return r;
}

int gate(uint32_t level, const UserBayAccess& requirement, uint32_t roles) {
  int rc = authorize_user(requirement, level, roles);
  return rc == 1 ? 0 : rc;
}

std::string acting_user() {
  char name[SSO_USER_NAME_SIZE + 16] = {};
  get_username(name, sizeof name);
  return name;
}

std::string acting_user_or_unknown() {
  std::string user = acting_user();
  return user.empty() ? "Unknown" : user;
}

int generate_name_event(int code, const char* name) {
  return generate_event(code, 0, name, static_cast<int>(std::strlen(name) + 1));
}

int keep_existing_line(const char* old_line, char* new_line, const void* line) {
  static_cast<const NewLine*>(line)->seen = true;
  ConfLineWriter(new_line).put(old_line);
  return 0;
}

int add_if_missing(char* new_line, const void* line) {
  const auto* l = static_cast<const NewLine*>(line);
  return l->seen ? 0 : l->write(new_line, l->value);
}

}  // namespace zor
