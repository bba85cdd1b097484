// Language packs: the installed packs read from their manifests in
// /etc/languages beside the built-in English one, and installing or
// removing a pack through the module's storage and language tools.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "maintenance/staging.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"

namespace zor {
namespace {

constexpr int kAddFailed = 0xCCDE9;
constexpr int kRemoveFailed = 0xCCDEA;
constexpr int kNotAnImage = 0xCCDEB;
constexpr int kCannotRemoveEnglish = 0xCCDEC;
constexpr int kNotInstalled = 0xCCDED;
constexpr int kEventAdded = 4689;
constexpr int kEventRemoved = 4690;
constexpr int kDownloadSeconds = 120;

constexpr const char* kLanguages = "/etc/languages";
constexpr const char* kInstallLock = shared_path(Shared::language_install_lock);
constexpr const char* kStorageLock = shared_path(Shared::language_lock);
constexpr const char* kInstalledName = shared_path(Shared::installed_language);
constexpr const char* kStagingTemplate = shared_path(Shared::staged_language_pack);

int gate() {
  UserBayAccess requirement{};
  requirement.module = 1;
  int rc = authorize_user(requirement, PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE);
  return rc == 1 ? 0 : rc;
}

bool has_space(const std::string& s) {
  for (unsigned char c : s)
    if (std::isspace(c)) return true;
  return false;
}

std::string strip_file_scheme(const std::string& path) {
  return path.rfind("file://", 0) == 0 ? path.substr(7) : path;
}

std::string lower_code(const char* code) {
  std::string c(code, strnlen(code, LANGUAGE_CODE_SIZE - 1));
  for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return c;
}

// The content of <element> after the outer element (when given).
std::string element(const std::string& text, const char* outer, const char* name, size_t width) {
  size_t at = 0;
  if (outer != nullptr) {
    at = text.find(std::string("<") + outer);
    if (at == std::string::npos) return {};
    at += std::strlen(outer) + 1;
  }
  size_t open = text.find(std::string("<") + name, at);
  if (open == std::string::npos) return {};
  size_t gt = text.find('>', open);
  if (gt == std::string::npos) return {};
  size_t close = text.find(std::string("</") + name, gt);
  if (close == std::string::npos) return {};
  std::string v = text.substr(gt + 1, close - gt - 1);
  if (v.size() > width - 1) v.resize(width - 1);
  return v;
}

void put(char* field, size_t width, const std::string& text) {
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

std::string version_text(long n) {
  char b[24];
  std::snprintf(b, sizeof b, "%ld.%02ld", n / 100, n % 100);
  return b;
}

std::string build_text(const std::string& iso) {
  struct tm t{};
  if (std::sscanf(iso.c_str(), "%4d-%2d-%2d", &t.tm_year, &t.tm_mon, &t.tm_mday) != 3) return iso;
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  char b[32];
  static const char months[][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (t.tm_mon < 0 || t.tm_mon > 11) return iso;
  std::snprintf(b, sizeof b, "%s %02d %04d", months[t.tm_mon], t.tm_mday, t.tm_year + 1900);
  return b;
}

LanguagePackInfo embedded() {
  LanguagePackInfo e{};
  put(e.packName, sizeof e.packName, "Embedded");
  ModuleInfoRecord info{};
  if (get_em_info(get_em_id(), &info) == 0) {
    uint32_t v = 0;
    std::memcpy(&v, info.fwVersion, sizeof v);
    char b[24];
    std::snprintf(b, sizeof b, "%u.%02u", (v >> 8) & 0xFF, v & 0xFF);
    put(e.version, sizeof e.version, b);
    put(e.buildTime, sizeof e.buildTime, std::string(info.build, strnlen(info.build, sizeof info.build)));
  }
  put(e.languageName, sizeof e.languageName, "English");
  put(e.localizedName, sizeof e.localizedName, "English");
  put(e.code, sizeof e.code, "en");
  return e;
}

std::vector<std::string> manifests(const char* folder, bool& readable) {
  std::vector<std::string> out;
  DIR* d = opendir(host_path(folder).c_str());
  readable = d != nullptr;
  if (d == nullptr) return out;
  while (const dirent* e = readdir(d))
    if (std::strstr(e->d_name, "LanguageManifest_") != nullptr)
      out.push_back(std::string(folder) + "/" + e->d_name);
  closedir(d);
  return out;
}

std::vector<LanguagePackInfo> installed(const char* folder, bool& readable) {
  std::vector<LanguagePackInfo> list{embedded()};
  for (const auto& file : manifests(folder, readable)) {
    LanguagePackInfo e;
    if (queryLanguagePack(file.c_str(), &e) == 0) list.push_back(e);
  }
  return list;
}

std::vector<uint8_t> list_bytes(const std::vector<LanguagePackInfo>& list) {
  std::vector<uint8_t> out(4 + list.size() * sizeof(LanguagePackInfo));
  uint32_t n = static_cast<uint32_t>(list.size());
  std::memcpy(out.data(), &n, 4);
  if (!list.empty()) std::memcpy(out.data() + 4, list.data(), list.size() * sizeof(LanguagePackInfo));
  return out;
}

std::string user_name() {
  char name[SSO_USER_NAME_SIZE + 16] = {};
  get_username(name, sizeof name);
  return name;
}

int clear_pack(const char* code) {
  const std::string user = user_name();
  ModuleStatusRecord st{};
  if (int rc = get_em_status(get_em_id(), &st)) return rc;
  if (code == nullptr || *code == '\0' || has_space(code)) return kRemoveFailed;
  const std::string wanted = lower_code(code);
  if (wanted == "en") return kCannotRemoveEnglish;
  const bool all = wanted == "zz";
  bool readable = false;
  auto list = installed(kLanguages, readable);
  if (!readable) return kRemoveFailed;
  int lock = acquire_lock(kStorageLock, 30, 10);
  if (lock < 0) return -1;
  int rc = 0;
  bool matched = false;
  std::string removed_name;
  for (const auto& e : list) {
    const std::string c = lower_code(e.code);
    if (c == "en") continue;
    if (!all && c != wanted) continue;
    matched = true;
    if (clear_storage_partition() != 0 ||
        run_quietly({"/usr/sbin/config_lang", "--uninstall=" + c}) != 0) {
      rc = kRemoveFailed;
      break;
    }
    removed_name = e.languageName;
    if (!all) break;
  }
  if (!matched && !all) rc = kNotInstalled;
  if (rc == 0 && matched && st.role == EM_ROLE_ACTIVE)
    krel_syslog(6, "User %s successfully removed the %s language pack.", user.c_str(),
                removed_name.c_str());
  release_lock(kStorageLock, lock);
  return rc;
}

// The image is removed only when the caller could have removed it: a file
// of the caller's own, or one the staging step made. A path a caller names,
// allowed to install or not, never has root remove another file for them;
// no link on the way is followed.
void remove_image(const std::string& path) {
  if (path.empty() || path[0] != '/') return;
  const std::string host = host_path(path);
  const std::string name = host.substr(host.rfind('/') + 1);
  Fd folder(open_folder_no_links(host.substr(0, host.rfind('/'))));
  struct stat st;
  if (folder.get() < 0 || fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode) || st.st_nlink != 1)
    return;
  const std::string made = kStagingTemplate;
  const bool staged = path.size() == made.size() &&
                      path.compare(0, made.size() - 6, made, 0, made.size() - 6) == 0 &&
                      (st.st_uid == geteuid() || st.st_uid == getuid());
  if (staged || st.st_uid == getuid()) unlinkat(folder.get(), name.c_str(), 0);
}

int install_to_storage(const char* given) {
  const std::string user = user_name();
  ModuleStatusRecord st{};
  if (int rc = get_em_status(get_em_id(), &st)) return rc;
  if (given == nullptr || *given == '\0') return kAddFailed;
  const std::string path = strip_file_scheme(given);
  if (has_space(path)) return kNotAnImage;
  int lock = acquire_lock(kStorageLock, 30, 10);
  if (lock < 0) return -1;
  int rc = kAddFailed;
  std::string language;
  if (run_quietly({"/usr/sbin/config_lang", "--install=" + path}) == 0) {
    // The tool's answer counts only as root's own file: another user's, or
    // a link, could put any file's text into the audit line.
    Fd answer(open_shared(host_path(kInstalledName), O_RDONLY, 0,
                          shared_row(Shared::installed_language).owner));
    if (answer.get() >= 0) read_all(answer.get(), language);
    while (!language.empty() && (language.back() == '\n' || language.back() == '\r'))
      language.pop_back();
    if (run_quietly({"/usr/sbin/flashput", "-storage", "lang", path}) == 0) rc = 0;
  }
  if (st.role == EM_ROLE_ACTIVE) {
    if (rc == 0)
      krel_syslog(6, "User %s successfully installed language pack %s", user.c_str(),
                  language.c_str());
    else
      krel_syslog(6, "Unable to download language pack from the url provided. Supported "
                     "protocols are http, https, tftp and ftp.");
  }
  unlink(host_path(kInstalledName).c_str());
  release_lock(kStorageLock, lock);
  return rc;
}

int remove_pack(const char* code, int event) {
  if (code == nullptr || *code == '\0' || has_space(code)) return kRemoveFailed;
  if (lower_code(code) == "en") return kCannotRemoveEnglish;
  if (int rc = clear_pack(code)) return rc;
  if (event > 0 && throw_lang_events(kEventRemoved) != 0) return kRemoveFailed;
  return 0;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int queryLanguagePack(const char* file, LanguagePackInfo* entry) {
  if (file == nullptr || entry == nullptr) return -1;
  std::string text;
  if (!read_host_file(host_path(file), text)) return -1;
  // A file that is no pack, or names no language, cannot be listed: its
  // empty code would match every removal.
  if (text.find("<languagepack") == std::string::npos ||
      element(text, nullptr, "code", sizeof entry->code).c_str()[0] == '\0')
    return -1;
  LanguagePackInfo e{};
  put(e.packName, sizeof e.packName, element(text, "languagepack", "name", sizeof e.packName));
  const std::string version = element(text, nullptr, "version", sizeof e.version);
  put(e.version, sizeof e.version, version_text(std::strtol(version.c_str(), nullptr, 10)));
  put(e.buildTime, sizeof e.buildTime,
      build_text(element(text, nullptr, "buildtime", sizeof e.buildTime)));
  put(e.languageName, sizeof e.languageName,
      element(text, "languages", "name", sizeof e.languageName));
  put(e.localizedName, sizeof e.localizedName,
      element(text, nullptr, "localized", sizeof e.localizedName));
  put(e.code, sizeof e.code, element(text, nullptr, "code", sizeof e.code));
  *entry = e;
  return 0;
}

int getNumLanguagePacks(const char* folder) {
  if (folder == nullptr) return 0;
  bool readable = false;
  auto files = manifests(folder, readable);
  return readable ? static_cast<int>(files.size()) + 1 : 0;
}

int readLanguagePacksInfo(const char* folder, LanguageList* list) {
  if (folder == nullptr || list == nullptr) return -1;
  bool readable = false;
  auto entries = installed(folder, readable);
  if (!readable) return -1;
  const size_t n = std::min<size_t>(list->count, entries.size());
  std::memcpy(list->entries, entries.data(), n * sizeof(LanguagePackInfo));
  list->count = static_cast<uint32_t>(n);
  return 0;
}

int getLanguages(const char* folder, LanguageList** list) {
  if (list == nullptr) return 2;
  *list = nullptr;
  if (folder == nullptr) return -1;
  bool readable = false;
  auto entries = installed(folder, readable);
  if (!readable) return -1;
  auto bytes = list_bytes(entries);
  auto* out = static_cast<LanguageList*>(std::malloc(bytes.size()));
  if (out == nullptr) return -1;
  std::memcpy(out, bytes.data(), bytes.size());
  *list = out;
  return 0;
}

int getLanguageName(const char* code, char* dst, size_t n) {
  if (code == nullptr || dst == nullptr || n == 0) return -1;
  const std::string wanted = lower_code(code);
  bool readable = false;
  std::string name = code;
  for (const auto& e : installed(kLanguages, readable))
    if (lower_code(e.code) == wanted) {
      name = e.languageName;
      break;
    }
  put(dst, n, name);
  return 0;
}

int getLanguageCode(const char* name, char* dst, size_t n) {
  if (name == nullptr || dst == nullptr || n < LANGUAGE_CODE_SIZE) return -1;
  bool readable = false;
  for (const auto& e : installed(kLanguages, readable))
    if (strncasecmp(e.languageName, name, sizeof e.languageName) == 0) {
      put(dst, n, e.code);
      return 0;
    }
  return -1;
}

int throw_lang_events(int event) {
  bool readable = false;
  auto bytes = list_bytes(installed(kLanguages, readable));
  return generate_event(event, 0, bytes.data(), static_cast<int>(bytes.size()));
}

int delete_tempFile(const char* path) {
  if (path == nullptr) return -1;
  const std::string host = host_path(path);
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return 0;
  return unlink(host.c_str());
}

int download_language_pack_image(const char* url, char* path, size_t n) {
  if (url == nullptr || path == nullptr || n == 0) return -1;
  std::string host = host_path(kStagingTemplate);
  const size_t prefix = host.size() - std::strlen(kStagingTemplate);
  if (!make_shared_folder(host_path(shared_path(Shared::staging_folder)))) return -1;
  // Private to its maker: mkstemp's 0600, never widened for others.
  Fd fd(mkostemp(host.data(), O_CLOEXEC));
  if (fd.get() < 0) return -1;
  fchown(fd.get(), getuid(), 1);
  const std::string logical = host.substr(prefix);
  if (logical.size() >= n) {
    unlink(host.c_str());
    return -1;
  }
  put(path, n, logical);
  if (download(url, logical.c_str(), kDownloadSeconds) != 0) {
    unlink(host.c_str());
    return kInvalidDownloadUrl;
  }
  stamp_with_uptime(host);
  return 0;
}

int clear_language_pack(const char* code) {
  if (int rc = gate()) return rc;
  return clear_pack(code);
}

int install_language_to_storage(const char* path) {
  if (int rc = gate()) return rc;
  return install_to_storage(path);
}

int remove_language_pack(const char* code, int event) {
  if (int rc = gate()) return rc;
  return remove_pack(code, event);
}

int install_language_pack(const char* given) {
  const std::string path = given != nullptr ? strip_file_scheme(given) : "";
  if (int rc = gate()) {
    remove_image(path);
    return rc;
  }
  if (path.empty()) return kAddFailed;
  int lock = acquire_lock(kInstallLock, 30, 10);
  if (lock < 0) {
    remove_image(path);
    return -1;
  }
  int rc = 0;
  if (has_space(path) || run_quietly({"/sbin/stg_flash", "-t", path}) != 0) {
    rc = kNotAnImage;
  } else {
    bool readable = false;
    auto list = installed(kLanguages, readable);
    if (!readable) rc = kAddFailed;
    for (size_t i = 0; rc == 0 && i < list.size(); ++i) {
      if (lower_code(list[i].code) == "en") continue;
      if (remove_pack(list[i].code, 0) != 0) rc = kAddFailed;
    }
    if (rc == 0) rc = install_to_storage(path.c_str());
    if (rc == 0 && throw_lang_events(kEventAdded) != 0) rc = kAddFailed;
  }
  remove_image(path);
  release_lock(kInstallLock, lock);
  return rc;
}

int add_language_pack(const char* url) {
  if (int rc = gate()) return rc;
  if (url == nullptr || *url == '\0') return kAddFailed;
  if (int rc = is_valid_string_ex(url, 1, 1023, 0, nullptr, isnot_space, nullptr)) return rc;
  std::string path;
  if (std::strncmp(url, "file:///", 8) == 0) {
    path = std::string(url).substr(7);
  } else {
    char staged[128] = {};
    if (int rc = download_language_pack_image(url, staged, sizeof staged)) return rc;
    path = staged;
  }
  return install_language_pack(path.c_str());
}

}  // extern "C"
