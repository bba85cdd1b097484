// The module's media devices (the DVD drive and USB key of each module), the
// file search over the media trees, and the small text utilities of the
// media lists.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "hardware/enclosure_requests.hpp"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace zor {

namespace {

constexpr int kNoMediaArray = 0xCCCEC;  // "Cannot retrieve krel media device array."
constexpr int kReqMediaDevices = 112;
constexpr int kSearchDepth = 16;        // deeper trees are not searched
constexpr uint8_t kDvd = 1;
constexpr uint8_t kPresent = 3;

bool matches(const char* name, const char* suffix) {
  size_t n = std::strlen(name), s = std::strlen(suffix);
  if (s == 0) return false;
  if (n >= s && strcasecmp(name + n - s, suffix) == 0) return true;
  return strncasecmp(name, suffix, s - 1) == 0;
}

std::string joined(const std::string& dir, const char* name) {
  return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Searches the folder open at fd (logical path dir) without following any
// link and without changing the process's directory. all: every level.
bool search(StringList* list, int fd, const std::string& dir, const char* suffix, bool all,
            int depth) {
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    close(fd);
    return false;
  }
  bool found = false;
  while (struct dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st {};
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
      continue;
    std::string path = joined(dir, e->d_name);
    if (matches(e->d_name, suffix) && StringList_FindInList(list, path.c_str()) == nullptr) {
      StringList_AddTail(list, path.c_str());
      found = true;
      if (!all) break;
    }
    if (all && S_ISDIR(st.st_mode) && depth < kSearchDepth) {
      int sub = openat(dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) found = search(list, sub, path, suffix, true, depth + 1) || found;
    }
  }
  closedir(d);
  return found;
}

int find_files(StringList* list, const char* dir, const char* suffix, bool all) {
  if (list == nullptr || dir == nullptr || suffix == nullptr) return -1;
  int fd = open(host_path(dir).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  search(list, fd, dir, suffix, all, 0);
  return 0;
}

bool dvd_present(int bay, bool with_media) {
  uint8_t devices[EM_MEDIA_DEVICE_ARRAY_SIZE] = {};
  if (get_krel_media_device_array(bay, devices) != 0) return false;
  for (int i = 0; i < EM_MEDIA_DEVICES; ++i) {
    const uint8_t* e = devices + i * EM_MEDIA_DEVICE_ENTRY_SIZE;
    if (e[1] != 0 && e[2] == kDvd && e[24] == kPresent && (!with_media || e[25] == kPresent))
      return true;
  }
  return false;
}

}  // namespace

}  // namespace zor

using namespace zor;

extern "C" {

int media_request(uint8_t payload, int code, void* reply, int length) {
  return staged_request_byte(code, payload, reply, length);
}

int get_krel_media_device_array(int bay, uint8_t* out) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER, EM_ROLE_ACTIVE)) return rc;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  if (out == nullptr) return kNoMediaArray;
  if (bay != get_em_id()) {
    if (!is_redundant()) return kNoMediaArray;
    return remote_get_krel_media_device_array(
        bay, reinterpret_cast<struct KrelMediaDeviceArrayRecord*>(out));
  }
  return media_request(static_cast<uint8_t>(bay), kReqMediaDevices, out,
                       EM_MEDIA_DEVICE_ARRAY_SIZE) == 0
             ? 0
             : kNoMediaArray;
}

int physical_dvd_is_present(int bay) { return dvd_present(bay, false) ? 1 : 0; }

int physical_dvd_is_present_with_media(int bay) { return dvd_present(bay, true) ? 1 : 0; }

int FindFiles(StringList* list, const char* dir, const char* suffix) {
  return find_files(list, dir, suffix, true);
}

int FindFilesInDirectory(StringList* list, const char* dir, const char* suffix) {
  return find_files(list, dir, suffix, false);
}

int AddToLineFeedList(char** list, const char* text) {
  if (list == nullptr) return -1;
  const char* line = text != nullptr && *text != '\0' ? text : " ";
  size_t have = *list != nullptr ? std::strlen(*list) : 0;
  size_t add = std::strlen(line);
  auto* grown = static_cast<char*>(std::realloc(*list, have + add + 2));
  if (grown == nullptr) return -1;
  std::memcpy(grown + have, line, add);
  grown[have + add] = '\n';
  grown[have + add + 1] = '\0';
  *list = grown;
  return 0;
}

int IsWhitespace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' ? 1 : 0; }

char* TrimLeft(char* text) {
  if (text == nullptr) return nullptr;
  size_t skip = 0;
  while (text[skip] != '\0' && IsWhitespace(static_cast<unsigned char>(text[skip]))) ++skip;
  if (skip > 0) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
  return text;
}

char* TrimRight(char* text) {
  if (text == nullptr) return nullptr;
  size_t n = std::strlen(text);
  while (n > 0 && IsWhitespace(static_cast<unsigned char>(text[n - 1]))) --n;
  text[n] = '\0';
  return text;
}

char* TrimLeftRight(char* text) { return TrimLeft(TrimRight(text)); }

void replace_cr_with_space(char* text) {
  for (char* p = text; p != nullptr && *p != '\0'; ++p)
    if (*p == '\r') *p = ' ';
}

}  // extern "C"
