// Script variables: named texts in /etc/vars that configuration scripts
// read back, one "[key]" header line and its value per section.
#include <fcntl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/codes.hpp"
#include "core/conf_store.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/scratch_file.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"

namespace zor {
namespace {

constexpr int kKeyTooLong = 0xCCDF0;
constexpr int kBadKey = 0xCCDF1;
constexpr int kStorageFull = 0xCCDEF;
constexpr int kEventVariablesChanged = 4691;
constexpr const char* kVars = "/etc/vars";
constexpr size_t kKeyMax = 32;
constexpr size_t kFileMax = 4096;
constexpr int kDownloadSeconds = 30;

int gate() {
  int rc = authorize_use_variables();
  return rc == 1 ? 0 : rc;
}

int read_vars(std::string& out) {
  auto buf = std::make_unique<char[]>(kFileMax + 1);
  if (int rc = read_conf(kVars, buf.get(), kFileMax + 1)) return rc;
  out.assign(buf.get());
  return 0;
}

// One locked rewrite of the file: `edit` turns the text it holds now into
// the new one (0) or refuses with its result, so no other writer's change
// made meanwhile is lost. `after` runs once the new text is in place.
int change_vars(const std::function<int(std::string&)>& edit,
                const std::function<void()>& after = {}) {
  SettingsFile file;
  file.path = kVars;
  file.limit = kFileMax + 1;
  file.read_error = file.refused_error = kConfReadError;
  file.read_only_error = kConfWriteError;
  return rewrite_settings(file, [&](std::string& text, bool& changed) {
    // The readers see the text up to its first NUL.
    text.resize(std::strlen(text.c_str()));
    if (int rc = edit(text)) return rc;
    changed = true;
    return 0;
  }, after);
}

// A section: its header line "[key]" (at the start or after a line feed)
// and its value, which runs to the next line feed followed by '['.
struct Section {
  size_t header = std::string::npos;  // the '['
  size_t value = 0;
  size_t end = 0;                     // the line feed before the next header, or the end
  bool found() const { return header != std::string::npos; }
};

Section find_section(const std::string& text, const std::string& key) {
  const std::string header = "[" + key + "]\n";
  Section s;
  for (size_t at = 0; (at = text.find(header, at)) != std::string::npos; ++at) {
    if (at != 0 && text[at - 1] != '\n') continue;
    s.header = at;
    s.value = at + header.size();
    size_t next = text.find("\n[", s.value);
    s.end = next == std::string::npos ? text.size() : next;
    return s;
  }
  return s;
}

// The text without the section; the line feed that parted it from its
// neighbour goes with it, so no other value gains or loses a character.
std::string without(const std::string& text, const Section& s) {
  if (s.end < text.size()) return text.substr(0, s.header) + text.substr(s.end + 1);
  return text.substr(0, s.header > 0 ? s.header - 1 : 0);
}

void announce_change() {
  commit_config_changes();
  generate_event(kEventVariablesChanged, 0, nullptr, 0);
}

// The file's text without the key's section: 0, or -1 when it has none.
int remove_section(std::string& text, const char* key) {
  Section s = find_section(text, key);
  if (!s.found()) return -1;
  text = without(text, s);
  return 0;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int authorize_use_variables(void) {
  UserBayAccess requirement{};
  requirement.module = 1;
  return authorize_user(requirement, PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE);
}

int validate_key(const char* key) {
  if (key == nullptr || *key == '\0') return kBadKey;
  if (std::strlen(key) > kKeyMax) return kKeyTooLong;
  for (const char* p = key; *p != '\0'; ++p)
    if (!isalnum_dash_uscore(static_cast<unsigned char>(*p))) return kBadKey;
  return 0;
}

int validate_value(const char* value) {
  if (value == nullptr) return kInvalidVariableValue;
  bool line_start = true;
  for (const char* p = value; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (!std::isprint(c) && !std::isspace(c)) return kInvalidVariableValue;
    // A line that begins with '[' could be taken for the next header.
    if (line_start && c == '[') return kInvalidVariableValue;
    line_start = c == '\n';
  }
  return 0;
}

int get_variable(const char* key, char** value) {
  if (int rc = gate()) return rc;
  if (int rc = validate_key(key)) return rc;
  if (value == nullptr) return -1;
  std::string text;
  if (int rc = read_vars(text)) return rc;
  Section s = find_section(text, key);
  if (!s.found()) return -1;
  char* copy = strndup(text.c_str() + s.value, s.end - s.value);
  if (copy == nullptr) return -1;
  *value = copy;
  return 0;
}

int remove_variable(const char* key) {
  if (int rc = gate()) return rc;
  if (int rc = validate_key(key)) return rc;
  return change_vars([key](std::string& text) { return remove_section(text, key); });
}

int set_variable(const char* key, const char* value) {
  if (int rc = gate()) return rc;
  if (int rc = validate_key(key)) return rc;
  if (int rc = validate_value(value)) return rc;
  if (*value == '\0')
    return change_vars([key](std::string& text) { return remove_section(text, key); },
                       announce_change);
  return change_vars([key, value](std::string& text) {
    // The old section makes way first, so a value replaced in place counts once.
    remove_section(text, key);
    const size_t key_length = std::strlen(key), value_length = std::strlen(value);
    if (key_length + 4 + value_length + text.size() >= kFileMax + 1) return kStorageFull;
    text += (text.empty() ? "[" : "\n[") + std::string(key) + "]\n" + value;
    return 0;
  }, announce_change);
}

char** get_variable_list(int* count, int* error) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  if (count == nullptr) {
    *error = -1;
    return nullptr;
  }
  *count = 0;
  if ((*error = gate()) != 0) return nullptr;
  std::string text;
  if ((*error = read_vars(text)) != 0) return nullptr;
  std::vector<std::string> keys;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    at = nl == std::string::npos ? text.size() : nl + 1;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
      keys.push_back(line.substr(1, std::min(line.size() - 2, kKeyMax)));
  }
  if (keys.empty()) return nullptr;
  auto** list = static_cast<char**>(std::calloc(keys.size(), sizeof(char*)));
  if (list == nullptr) {
    *error = -1;
    return nullptr;
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    list[i] = static_cast<char*>(std::calloc(1, VARIABLE_KEY_SIZE));
    if (list[i] == nullptr) {
      free_variable_list(list, static_cast<int>(i));
      *error = -1;
      return nullptr;
    }
    std::memcpy(list[i], keys[i].data(), keys[i].size());
  }
  *count = static_cast<int>(keys.size());
  return list;
}

void free_variable_list(char** list, int count) {
  if (list == nullptr) return;
  for (int i = 0; i < count; ++i) std::free(list[i]);
  std::free(list);
}

int download_variable(const char* key, const char* url) {
  if (int rc = gate()) return rc;
  if (url == nullptr) return -1;
  ScratchFile scratch(shared_path(Shared::variable_download));
  if (!scratch.ok()) return -1;
  scratch.close_fd();
  if (int rc = download(url, scratch.logical().c_str(), kDownloadSeconds)) return rc;
  std::string content;
  {
    Fd fd(open_shared(scratch.host(), O_RDONLY, 0, SharedOwner::root_or_effective));
    if (fd.get() < 0 || !read_all(fd.get(), content)) return -1;
  }
  return set_variable(key, content.c_str());
}

}  // extern "C"
