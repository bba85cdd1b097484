// Sub-component upgrade: the daemon's step-by-step show and go protocol on
// /dev/upgrade_req, the printed table (standard output or a caller's
// buffer), the microcode image fetched for devices that need one, and the
// parsers that read the table back.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "maintenance/staging.hpp"
#include "maintenance/upgrade_output.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace zor {
namespace {

constexpr const char* kNode = "/dev/upgrade_req";
constexpr int kRequest = 369;
constexpr int kTimeoutMs = 150000;
constexpr int kMaxSteps = 128;
constexpr int kSkipped = -13;
constexpr int kNoImage = -11;
constexpr const char* kStagingFolder = shared_path(Shared::staging_folder);
constexpr const char* kStaging = shared_path(Shared::staged_microcode);
constexpr int kDownloadSeconds = 120;

enum Command : uint32_t { kShow = 1, kGo = 2, kReserve = 3 };

struct Request {
  uint32_t words[7];
};
static_assert(sizeof(Request) == 28);

struct Reply {
  uint32_t reserved0;
  uint32_t next;
  uint32_t continuation;
  int32_t status;
  uint8_t end;  // the end flag's low byte; the device's text follows it
  char text[259];
};
static_assert(sizeof(Reply) == 276);

struct Output {
  std::mutex mutex;
  char* buffer = nullptr;
  size_t size = 0;
  size_t used = 0;
};
Output& output() {
  static Output out;
  return out;
}

Request request(uint32_t command, uint32_t type, int location, uint32_t continuation,
                uint32_t query, uint32_t kind, uint32_t image_size) {
  Request r;
  const uint32_t host[7] = {command, type, static_cast<uint32_t>(location), continuation, query,
                            kind, image_size};
  for (int i = 0; i < 7; ++i) r.words[i] = htonl(host[i]);
  return r;
}

// The channel's result; the reply counts only when it is 0.
int send(const Request& req, Reply& reply, int timeout_ms) {
  std::memset(&reply, 0, sizeof reply);
  if (upgrade_output_redirected())
    return em_get_ex(kNode, kRequest, &req, sizeof req, &reply, sizeof reply, timeout_ms);
  return em_get_ex_with_progress(kNode, kRequest, &req, sizeof req, &reply, sizeof reply,
                                 timeout_ms);
}

std::string text_of(const Reply& r) { return std::string(r.text, strnlen(r.text, sizeof r.text)); }

int admin() {
  UserBayAccess requirement{};
  requirement.module = 1;
  int rc = authorize_user(requirement, PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE);
  return rc == 1 ? 0 : rc;
}

// The image as a device needs it: the size on success, else -11 (not
// fetched) or -12 (wrong size) or -1. Others can write the staging folder,
// so the image is checked and given its owner, mode and times through one
// descriptor of the file itself, never by name.
int fetch_image(const char* url, uint32_t& size) {
  const std::string host = host_path(kStaging);
  // The daemon is handed the image by name: never in a folder of another user's.
  if (!make_shared_folder(host_path(kStagingFolder))) return -1;
  unlink(host.c_str());
  if (download(url, kStaging, kDownloadSeconds) != 0) {
    unlink(host.c_str());
    return -EAGAIN;
  }
  Fd fd(open_shared(host, O_RDONLY, 0, SharedOwner::root_or_effective));
  struct stat st;
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0) {
    unlink(host.c_str());
    return -1;
  }
  if (st.st_size < 1025 || st.st_size > 1048576) {
    unlink(host.c_str());
    return -ENOMEM;
  }
  std::string image;
  if (!read_all(fd.get(), image) || image.size() != static_cast<size_t>(st.st_size) ||
      fchown(fd.get(), getuid(), 1) != 0 || fchmod(fd.get(), 0664) != 0) {
    unlink(host.c_str());
    return -1;
  }
  stamp_with_uptime(fd.get());
  size = static_cast<uint32_t>(st.st_size);
  return 0;
}

int trim_field(std::string_view& line, char* out, size_t width) {
  size_t bar = line.find('|');
  std::string_view f = line.substr(0, bar);
  line = bar == std::string_view::npos ? std::string_view{} : line.substr(bar + 1);
  while (!f.empty() && std::isspace(static_cast<unsigned char>(f.front()))) f.remove_prefix(1);
  while (!f.empty() && std::isspace(static_cast<unsigned char>(f.back()))) f.remove_suffix(1);
  std::memset(out, 0, width);
  // Past a line's last field the view is empty and may hold no pointer.
  if (!f.empty()) std::memcpy(out, f.data(), std::min(f.size(), width - 1));
  return 0;
}

template <typename List, typename Fill>
int parse_table(const char* text, List* list, Fill fill) {
  if (text == nullptr || list == nullptr) return -1;
  std::memset(list, 0, sizeof *list);
  std::string_view rest(text);
  while (!rest.empty() && list->count < UPGRADE_MAX_RECORDS) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    fill(line, list->records[list->count]);
    ++list->count;
  }
  return 0;
}

}  // namespace

bool upgrade_output_redirected() {
  std::lock_guard lock(output().mutex);
  return output().buffer != nullptr;
}

void upgrade_output_write(const char* text) {
  Output& out = output();
  std::lock_guard lock(out.mutex);
  if (out.buffer == nullptr) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    return;
  }
  size_t n = std::strlen(text);
  size_t room = out.size - 1 - out.used;
  if (n > room) n = room;
  std::memcpy(out.buffer + out.used, text, n);
  out.used += n;
  out.buffer[out.used] = '\0';
}

}  // namespace zor

using namespace zor;

extern "C" {

void setUpgradeOut(char* buffer, size_t size) {
  Output& out = output();
  std::lock_guard lock(out.mutex);
  out.buffer = size > 0 ? buffer : nullptr;
  out.size = out.buffer != nullptr ? size : 0;
  out.used = 0;
  if (out.buffer != nullptr) std::memset(out.buffer, 0, size);
}

void UpPrintf(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  upgrade_output_write(text);
}

int upgradeCmdReserve(uint32_t deviceType) {
  if (int rc = admin()) return rc;
  Reply reply;
  if (send(request(kReserve, deviceType, 0, 0, 0, 0, 0), reply, kTimeoutMs) != 0) return -1;
  return reply.status > 0 ? 0 : kDeviceNotReady;
}

int upgradeSubComponents(int mode, uint32_t deviceType, int location, uint32_t kind,
                         int printHeader, const char* imageUrl, const char* imageArg) {
  (void)imageArg;
  if (int rc = admin()) return rc;
  if (mode != kShow && mode != kGo) return kUndocumentedError;
  const bool go = mode == kGo;
  if (printHeader) {
    UpPrintf("\n");
    UpPrintf(go ? "Device  Name                                          Location NewVersion  Status\n"
                : "Device  Name                                          Location Version    NewVersion\n");
    UpPrintf("---------------------------------------------------");
    UpPrintf("--------------------------------\n");
  }
  int loc = location, printed = 0, result = 0;
  uint32_t continuation = 0, image_size = 0;
  bool image_fetched = false;
  Reply r;
  for (int step = 0; step < kMaxSteps; ++step) {
    int timeout = kTimeoutMs;
    int32_t status = 0;
    bool report_now = false;
    if (go) {
      if (send(request(kGo, deviceType, loc, continuation, 1, kind, image_size), r, timeout) != 0) {
        result = -1;  // no reply came: nothing of it is read
        break;
      }
      status = r.status;
      const std::string text = text_of(r);
      if (!text.empty()) {
        UpPrintf("%s | ", text.c_str());
        ++printed;
      }
      if (status > 0 && text.find("AMC Expansion") != std::string::npos) {
        if (imageUrl == nullptr) {
          status = kNoImage;
        } else if (!image_fetched) {
          if (int e = fetch_image(imageUrl, image_size)) status = e;
          else image_fetched = true;
        }
      }
      uint32_t devid = 0;
      if (deviceType == 39 && get_blade_devid(loc, &devid) == 0 && is_amc_telco_blade(devid))
        timeout = image_size > 0 ? static_cast<int>(image_size / 2048 * 1000) : kTimeoutMs;
      if (status <= 0) {
        if (deviceType != 32) {
          if (-status < 11 && !text.empty()) UpPrintf("%-7s\n", "FAILED");
          result = upgradeStatusToError(-status, 0);
          break;
        }
        report_now = true;
      }
    }
    if (!report_now) {
      int rc = send(request(mode, deviceType, loc, continuation, 0, kind, image_size), r, timeout);
      if (rc != 0) {
        result = -1;
        break;
      }
      if (!go && kind == 48 && deviceType == 40 && loc >= 1 && loc <= 25) {
        const std::string first = text_of(r);
        if (!first.empty()) UpPrintf("%s\n", first.c_str());
        if (send(request(mode, deviceType, loc * 16 + 10, r.continuation, 0, kind, image_size), r,
                 timeout) != 0) {
          result = -1;
          break;
        }
      }
      status = r.status;
      result = 0;
    }
    if (go) {
      if (r.end == 1 && kind != 48) break;
      const bool ok = status > 0 || status == kSkipped;
      UpPrintf("%-7s", status > 0 ? "SUCCESS" : status == kSkipped ? "SKIPPED" : "FAILED");
      if (ok) {
        UpPrintf("\n");
        result = 0;
      } else {
        result = upgradeStatusToError(-status, 1);
      }
      if (!(loc <= 0 && deviceType != 33)) break;
    } else {
      const std::string text = text_of(r);
      if (!text.empty()) {
        UpPrintf("%s\n", text.c_str());
        ++printed;
      } else if (status == -8 && deviceType == 39) {
        uint32_t flags = 0;
        if (_require_flags(loc, 3, &flags) == 0) {
          char label[16];
          if (loc <= 16) std::snprintf(label, sizeof label, "%d", loc);
          else std::snprintf(label, sizeof label, "%d%c", (loc - 17) % 16 + 1, loc > 32 ? 'B' : 'A');
          UpPrintf("BLADE %s: The operation cannot be performed on the requested device.\n", label);
        }
      }
    }
    if (r.end == 1) break;
    loc = static_cast<int>(r.next);
    continuation = r.continuation;
  }
  if (imageUrl != nullptr) unlink(host_path(kStaging).c_str());
  return printed > 0 ? result : kNoDeviceOrNoUpgrade;
}

int ParseUpShow(const char* text, UpShowList* records) {
  return parse_table(text, records, [](std::string_view line, UpShowRecord& rec) {
    trim_field(line, rec.device, sizeof rec.device);
    trim_field(line, rec.name, sizeof rec.name);
    trim_field(line, rec.location, sizeof rec.location);
    trim_field(line, rec.version, sizeof rec.version);
    trim_field(line, rec.newVersion, sizeof rec.newVersion);
  });
}

int ParseUpGo(const char* text, UpGoList* records) {
  return parse_table(text, records, [](std::string_view line, UpGoRecord& rec) {
    trim_field(line, rec.device, sizeof rec.device);
    trim_field(line, rec.name, sizeof rec.name);
    trim_field(line, rec.location, sizeof rec.location);
    trim_field(line, rec.newVersion, sizeof rec.newVersion);
    trim_field(line, rec.status, sizeof rec.status);
  });
}

}  // extern "C"
