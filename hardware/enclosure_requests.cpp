#include "hardware/enclosure_requests.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/conf_store.hpp"
#include "zor_hardware.h"

namespace zor {

namespace {

constexpr size_t kUserNameSize = 64;

// The value of a single-key edit; seen records whether the key has a line,
// since the store runs the add callback also after a kept line.
struct Setting {
  const char* key;
  const char* value;
  mutable bool seen;
};

void write_setting_line(char* line, const Setting& s) {
  ConfLineWriter(line).put(s.key).put('=').put(s.value);
}

int change_setting(const char* old_line, char* line, const void* value) {
  const auto& setting = *static_cast<const Setting*>(value);
  setting.seen = true;
  write_setting_line(line, setting);
  return std::strcmp(old_line, line) == 0 ? 0 : 1;
}

int add_setting(char* line, const void* value) {
  const auto& setting = *static_cast<const Setting*>(value);
  if (setting.seen) return 0;
  write_setting_line(line, setting);
  return 1;
}

}  // namespace

int staged_request(const char* node, int code, const void* payload, int length, void* out,
                   int size, int timeout_ms) {
  if (size < 0 || (size > 0 && out == nullptr)) return -1;
  std::vector<unsigned char> reply(static_cast<size_t>(size));
  int rc = em_get_ex(node, code, payload, length, size > 0 ? reply.data() : nullptr, size,
                     timeout_ms);
  if (rc == 0 && size > 0) std::memcpy(out, reply.data(), reply.size());
  return rc;
}

int staged_request_byte(int code, uint8_t arg, void* out, int size) {
  return staged_request(kEncReqNode, code, &arg, 1, out, size);
}

int status_command(int code, const void* payload, int length) {
  return em_get_ex(kEncCmdNode, code, payload, length, nullptr, 0, kRequestTimeoutMs);
}

UserBayAccess no_access_needed() { return UserBayAccess{}; }

UserBayAccess module_access() {
  UserBayAccess r{};
  r.module = 1;
  return r;
}

UserBayAccess bay_access(int bay) {
  UserBayAccess r{};
  bitaddset(&r.bays, bay - 1);
  return r;
}

UserBayAccess tray_access(int tray) {
  UserBayAccess r{};
  if (tray >= 1 && tray <= 8) r.interconnects = static_cast<uint8_t>(1u << (tray - 1));
  return r;
}

int authorize(const UserBayAccess& requirement, uint32_t level, uint32_t roles) {
  int rc = authorize_user(requirement, level, roles);
  return rc == 1 ? 0 : rc;
}

std::string caller_name() {
  char name[kUserNameSize] = {};
  get_username(name, sizeof name);
  return std::string(name, strnlen(name, sizeof name));
}

int store_setting(const char* key, const std::string& value, conf_post_commit_cb post_commit,
                  int priority, const std::string* audit, bool* changed) {
  return store_setting_in(kWrexconf, key, value, post_commit, priority, audit, changed);
}

int store_setting_in(const char* path, const char* key, const std::string& value,
                     conf_post_commit_cb post_commit, int priority, const std::string* audit,
                     bool* changed) {
  Setting setting{key, value.c_str(), false};
  ConfUpdate entry;
  std::memset(&entry, 0, sizeof entry);
  entry.key = key;
  entry.change = change_setting;
  entry.add = add_setting;
  entry.value = &setting;
  entry.post_commit = post_commit;
  if (audit != nullptr && taglog(&entry, priority, "%s", audit->c_str()) != 0) return -1;
  int rc = update_conf(path, '=', 1, &entry);
  if (changed != nullptr) *changed = rc == 0 && entry.changed != 0;
  return rc;
}

std::string wrexconf_value(const char* key, size_t max, int& rc) {
  auto text = std::make_unique<char[]>(CONF_FILE_SIZE);
  rc = read_conf(kWrexconf, text.get(), CONF_FILE_SIZE);
  if (rc != 0) return {};
  std::string buf(max + 1, '\0');
  int n = dltem_find_tag(text.get(), key, buf.data(), max);
  return buf.substr(0, n > 0 ? static_cast<size_t>(n) : 0);
}

void log_acting_user(const char* format, ...) {
  uid_t real = 0, effective = 0, saved = 0;
  if (getresuid(&real, &effective, &saved) == 0 && real == 0 && effective == 0 && saved == 0)
    return;
  char sentence[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(sentence, sizeof sentence, format, args);
  va_end(args);
  char user[kUserNameSize] = {};
  if (get_username(user, sizeof user) != 0) std::snprintf(user, sizeof user, "Unknown");
  krel_syslog(2, "%s by %s.", sentence, user);
}

std::string field_text(const char* field, size_t width) {
  return std::string(field, strnlen(field, width));
}

void put_field(char* field, size_t width, const std::string& text) {
  std::memset(field, 0, width);
  if (width == 0) return;
  std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

}  // namespace zor
