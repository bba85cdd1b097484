// Enclosure firmware management image and bays: mounting the firmware ISO
// (root mounts, others ask by event), its version information, the manual
// selection of bays, the wait for a blade's type, the pacing by load and
// memory, and the storage-controller table.
#include <dirent.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "access/changes.hpp"
#include "core/clock.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/shared_paths.hpp"
#include "maintenance/firmware_mgmt.hpp"
#include "maintenance/transfers.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace zor::fwmgmt {
namespace {

constexpr const char* kMounted = shared_path(Shared::fwcd_mounted);
constexpr const char* kVersionFile = shared_path(Shared::fwcd_version);
constexpr const char* kPackageTool = shared_path(Shared::fwcd_package_tool);
constexpr const char* kIsoFolder = shared_path(Shared::fwcd_iso);
constexpr const char* kKrelImages = shared_path(Shared::fwcd_krel_images);
constexpr const char* kContent = shared_path(Shared::fwcd_content);
constexpr const char* kDaemonPid = shared_path(Shared::fw_daemon_pid);
constexpr int kNotReady = 0xCCDAF;
constexpr int kBladeInfoEvent = 272;
constexpr size_t kUrlOut = 129;

// The disc's tree and the daemon's pid file lie where every user can make
// names: they count only as root's, in folders no other user can change,
// and are otherwise taken as missing (no disc, no daemon).
bool exists(const char* logical) {
  const std::string host = host_path(logical);
  Fd fd(open_kept_file(host, O_RDONLY));
  if (fd.get() < 0 && errno == ELOOP) fd.reset(open_kept_folder(host));
  return fd.get() >= 0;
}

std::string slurp(const char* logical) {
  std::string text;
  Fd fd(open_kept_file(host_path(logical), O_RDONLY));
  if (fd.get() < 0 || !read_all(fd.get(), text)) return {};
  return text;
}

// An element's text: its name after '<', from the next '>' to "</" and the name.
bool element(const std::string& text, size_t from, const std::string& name, std::string& out,
             size_t* end = nullptr) {
  size_t at = text.find("<" + name, from);
  if (at == std::string::npos) return false;
  size_t open = text.find('>', at);
  if (open == std::string::npos) return false;
  size_t close = text.find("</" + name, open);
  if (close == std::string::npos) return false;
  out = text.substr(open + 1, close - open - 1);
  if (end != nullptr) *end = close;
  return true;
}

// The name or address after "://" (brackets dropped) and its port, 0 when
// none; literal for an address.
bool split_host(const char* url, std::string& host, int& port, bool& literal) {
  const char* p = std::strstr(url, "://");
  if (p == nullptr) return false;
  p += 3;
  std::string whole(p, std::strcspn(p, "/"));
  port = 0;
  literal = false;
  std::string rest;
  if (!whole.empty() && whole[0] == '[') {
    size_t close = whole.find(']');
    if (close == std::string::npos) return false;
    host = whole.substr(1, close - 1);
    rest = whole.substr(close + 1);
    literal = true;
  } else {
    size_t colon = whole.find(':');
    host = whole.substr(0, colon);
    if (colon != std::string::npos) rest = whole.substr(colon);
    literal = is_ip_address(host.c_str()) != 0;
  }
  if (!rest.empty()) {
    if (rest[0] != ':' || rest.size() < 2 ||
        rest.find_first_not_of("0123456789", 1) != std::string::npos)
      return false;
    port = std::atoi(rest.c_str() + 1);
  }
  return !host.empty();
}

// Root's own mount or unmount of the stored image.
int mount_here(const FirmwareMgmtSettings& stored, int32_t pid, bool mount) {
  FirmwareMgmtSettings s = stored;
  char url[kUrlOut] = {};
  int rc = get_new_url(stored.isoUrl, url, sizeof url);
  if (rc == 0 && std::strchr(url, ' ') == nullptr) {
    std::vector<std::string> argv = {mount ? "/usr/sbin/mount-firmware-mgmt"
                                           : "/usr/sbin/umount-firmware-mgmt",
                                     url};
    // The tool checks an https server against the module's CA folder.
    // (Only a folder no other user could have made or filled, as for downloads.)
    if (std::string ca = kept_folder_host(Shared::ca_folder);
        !ca.empty() && strncasecmp(url, "https://", 8) == 0) {
      argv.push_back("--capath");
      argv.push_back(ca);
    }
    int status = run_quietly(argv);
    rc = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : kMountFailed;
  } else {
    rc = kMountFailed;
  }
  if (rc != 0) {
    s.dvdStatus = 3;
  } else if (mount) {
    rc = write({line_int("dvdLastMountedAt", getUpTime(nullptr))}, false);
    firmware_mgmt_get_settings_noauth(&s);
    s.dvdStatus = 2;
  } else {
    s.dvdStatus = 4;
  }
  if (mount) {
    put_be32(s.requesterPid, static_cast<uint32_t>(pid));
    generate_event(kIsoStatus, 0, &s, sizeof s);
  }
  return rc;
}

// Another process asks root's daemon and, with wait, takes the answer
// addressed to its pid.
int ask_root(int32_t pid, int action, bool wait) {
  if (!wait) return generate_event(action, 0, &pid, sizeof pid);
  EmEventRegistration reg{};
  reg.fd = -1;
  if (em_register(&reg) != 0) return -1;
  int rc = generate_event(action, 0, &pid, sizeof pid);
  while (rc == 0) {
    if (em_wait_for_event(&reg) != 0) {
      rc = -1;
      break;
    }
    const EmEventRecord* e = reg.event;
    if (e->code != kIsoStatus ||
        e->length < EM_EVENT_HEADER_SIZE + static_cast<int32_t>(sizeof(FirmwareMgmtSettings)))
      continue;
    FirmwareMgmtSettings s;
    std::memcpy(&s, e->payload, sizeof s);
    if (static_cast<int32_t>(be32(s.requesterPid)) != pid) continue;
    rc = s.dvdStatus == 1 || s.dvdStatus == 2 || s.dvdStatus == 4 ? 0 : kMountFailed;
    break;
  }
  em_deregister(&reg);
  return rc;
}

// Presence, type and class of a blade: 1 supported, 0 not, -1 not known yet.
int judge(const BladeInfoRecord& info) {
  if (info.presence != BLADE_PRESENCE_PRESENT) return 0;
  if (info.bladeType == 0) return -1;
  if (info.bladeType != BLADE_TYPE_SERVER) return 0;
  return info.hardwareClass == 1 || info.hardwareClass == 6 ? 0 : 1;
}

uint32_t status_word(const BladeStatusRecord& status) {
  uint32_t word = 0;
  std::memcpy(&word, reinterpret_cast<const uint8_t*>(&status) + 16, sizeof word);
  return word;
}

// Why a bay of a manual selection is left out (0 when it stays), or a
// failed read's code in rc.
uint32_t reason_for(int bay, bool power_off_only, int& rc) {
  rc = 0;
  if (firmware_mgmt_is_blade_in_maintenance(bay) == kRunning) return FW_MGMT_INPROGRESS_ERR;
  BladeInfoRecord info;
  std::memset(&info, 0, sizeof info);
  get_blade_info(bay, &info);
  if (info.presence != BLADE_PRESENCE_PRESENT) return FW_MGMT_NOTPRESENT_ERR;
  uint32_t flags = 0;
  if ((rc = get_blade_flags(bay, &flags)) != 0) return 0;
  if ((flags & BLADE_REQUIRE_TORVIN) != BLADE_REQUIRE_TORVIN) return FW_MGMT_UNSUPPORTED_ERR;
  BladeStatusRecord status;
  if ((rc = get_blade_status(bay, &status)) != 0) return 0;
  return status_word(status) != 0 && power_off_only ? FW_MGMT_POWERNOTOFF_ERR : 0;
}

int manual_selection(const FirmwareMgmtBays* bays, FirmwareMgmtManualResult* result, int event) {
  if (int rc = admin_gate()) return rc;
  if (bays == nullptr || result == nullptr) return -1;
  std::memset(result, 0, sizeof *result);
  if (!exists(kDaemonPid)) return kNotReady;
  FirmwareMgmtSettings s;
  if (int rc = firmware_mgmt_get_settings(&s)) return rc;
  if (field(s.fwManagementEnabled) == 0) return kDisabled;
  if (s.isoUrl[0] == '\0') return kNoIsoUrl;
  const int32_t pid = getpid();
  if (firmware_mgmt_mount_iso(pid, 1) != 0) return kMountFailed;
  if (is_valid_fw_disc(s.isoUrl) != 1) {
    firmware_mgmt_umount_iso(pid, 0);
    return kMountFailed;
  }
  FirmwareMgmtBays left = *bays;
  BaySet set{{left.frontBays[0], left.frontBays[1]}};
  const bool power_off_only = field(s.powerPolicy) == 0;
  int rc = each_device_bay([&](int bay) {
    if (!bitismember(&set, bay - 1)) return 0;
    int failed = 0;
    uint32_t reason = reason_for(bay, power_off_only, failed);
    if (failed != 0) return failed;
    if (reason != 0) {
      result->bays[result->count].bay = static_cast<uint32_t>(bay);
      result->bays[result->count].reason = reason;
      ++result->count;
      bitdelset(&set, bay - 1);
    }
    return 0;
  });
  // The image is not left mounted on any path.
  firmware_mgmt_umount_iso(pid, 0);
  if (rc != 0) return rc;
  left.frontBays[0] = set.word[0];
  left.frontBays[1] = set.word[1];
  generate_event(event, 0, &left, sizeof left);
  return 0;
}

// Storage controllers by PCI subsystem id; the ids and names are this
// library's own.
const FirmwareMgmtPciProduct kPciProducts[] = {
    {"1A01     Storage Controller Model 1-1"}, {"1A02     Storage Controller Model 1-2"},
    {"1A03     Storage Controller Model 1-3"}, {"1A04     Storage Controller Model 1-4"},
    {"1A05     Storage Controller Model 1-5"}, {"1A06     Storage Controller Model 1-6"},
    {"2B01     Storage Controller Model 2-1"}, {"2B02     Storage Controller Model 2-2"},
    {"2B03     Storage Controller Model 2-3"}, {"2B04     Storage Controller Model 2-4"},
    {"2B05     Storage Controller Model 2-5"}, {"2B06     Storage Controller Model 2-6"},
    {"3C01     Storage Controller Model 3-1"}, {"3C02     Storage Controller Model 3-2"},
    {"3C03     Storage Controller Model 3-3"}, {"3C04     Storage Controller Model 3-4"},
    {"3C05     Storage Controller Model 3-5"}, {"3C06     Storage Controller Model 3-6"},
    {"4D01     Storage Controller Model 4-1"}, {"4D02     Storage Controller Model 4-2"},
    {"4D03     Storage Controller Model 4-3"}, {"4D04     Storage Controller Model 4-4"},
    {"5E01     Storage Controller Model 5-1"}, {"5E02     Storage Controller Model 5-2"},
    {"5E03     Storage Controller Model 5-3"}, {"5E04     Storage Controller Model 5-4"},
};
static_assert(std::size(kPciProducts) == 26, "26 controller rows");

// The kernel's load averages and free memory, as sysinfo gives them, read
// from /proc so that they follow the platform root.
bool load_and_memory(double (&loads)[3], unsigned long& free_kib) {
  std::ifstream avg(host_path("/proc/loadavg"));
  if (!(avg >> loads[0] >> loads[1] >> loads[2])) return false;
  std::ifstream mem(host_path("/proc/meminfo"));
  std::string key, unit;
  unsigned long value = 0;
  while (mem >> key >> value >> unit)
    if (key == "MemFree:") {
      free_kib = value;
      return true;
    }
  return false;
}

}  // namespace
}  // namespace zor::fwmgmt

using namespace zor;
using namespace zor::fwmgmt;

extern "C" {

int firmware_mgmt_mount_umount_iso(int32_t pid, int32_t action, int32_t wait) {
  FirmwareMgmtSettings s;
  if (firmware_mgmt_get_settings_noauth(&s) != 0) return -1;
  if (field(s.fwManagementEnabled) == 0 || s.isoUrl[0] == '\0') return 0;
  if (geteuid() == 0) return mount_here(s, pid, action == kMountRequest);
  return ask_root(pid, action, wait != 0);
}

int firmware_mgmt_mount_iso(int32_t pid, int32_t wait) {
  return firmware_mgmt_mount_umount_iso(pid, kMountRequest, wait);
}

int firmware_mgmt_umount_iso(int32_t pid, int32_t) {
  return firmware_mgmt_mount_umount_iso(pid, kUnmountRequest, 0);
}

int replace_url_name(const char* url, const char* host, const char* address, int port, char* out,
                     size_t size, int family) {
  if (url == nullptr || host == nullptr || address == nullptr || out == nullptr || size == 0 ||
      host[0] == '\0')
    return -1;
  size = std::min(size, kUrlOut);
  std::string text = url;
  size_t start = text.find("://");
  if (start == std::string::npos) return -1;
  start += 3;
  const size_t host_length = std::strlen(host);
  if (text.compare(start, host_length, host) != 0) return -1;
  const size_t after = start + host_length;
  if (port > 0) {
    std::string with_port = ":" + std::to_string(port);
    if (text.compare(after, with_port.size(), with_port) != 0) return -1;
  }
  std::string addr = family == AF_INET6 ? "[" + std::string(address) + "]" : address;
  std::string made = text.substr(0, start) + addr + text.substr(after);
  if (made.size() >= size) return -1;
  std::memcpy(out, made.c_str(), made.size() + 1);
  return 0;
}

int get_new_url(const char* url, char* out, size_t size) {
  if (url == nullptr || out == nullptr || size == 0) return -1;
  if (url[0] == '\0') return kMountFailed;
  std::string host;
  int port = 0;
  bool literal = false;
  if (!split_host(url, host, port, literal)) return kMountFailed;
  if (literal) {
    if (std::strlen(url) >= std::min(size, kUrlOut)) return -1;
    std::snprintf(out, size, "%s", url);
    return 0;
  }
  char address[64] = {};
  int family = 0;
  if (resolve_hostname(host.c_str(), address, sizeof address, &family) != 0) return kMountFailed;
  return replace_url_name(url, host.c_str(), address, port, out, size, family) == 0
             ? 0
             : kMountFailed;
}

int firmware_mgmt_is_fwdvd(void) { return exists(kVersionFile) ? 1 : 0; }

int firmware_mgmt_is_fdt(void) { return exists(kPackageTool) ? 1 : 0; }

int is_valid_fw_disc(const char* url) {
  if (!exists(kMounted) || !firmware_mgmt_is_fwdvd()) return 0;
  if (geteuid() != 0) return 1;
  if (url == nullptr) return 0;
  std::string rest = url, piece;
  bool found = false;
  for (size_t at = 0; at <= rest.size() && !found;) {
    size_t slash = rest.find('/', at);
    if (slash == std::string::npos) slash = rest.size();
    piece = rest.substr(at, slash - at);
    found = piece.find(".iso") != std::string::npos;
    at = slash + 1;
  }
  if (!found || piece.find(' ') != std::string::npos) return 0;
  std::string image = host_path(std::string(kIsoFolder) + "/" + piece);
  if (Fd fd(open_kept_file(image, O_RDONLY)); fd.get() < 0) return 0;
  return run_quietly({"/bin/dd", "if=" + image, "of=/dev/null", "count=1", "bs=1"}) == 0 ? 1 : 0;
}

int firmware_mgmt_get_dvd_info(char out[128]) {
  if (out == nullptr) return -1;
  std::memset(out, 0, 128);
  if (exists(kMounted) && firmware_mgmt_is_fwdvd()) {
    std::string version_file = slurp(kVersionFile);
    size_t at = version_file.find("firmware_dvd");
    std::string version, name, krel;
    size_t end = 0;
    if (at == std::string::npos || !element(version_file, at, "version", version, &end) ||
        !element(version_file, end, "name", name))
      return -1;
    std::string content = slurp(kContent);
    size_t line = content.find("Velmor Skarn Krel Firmware");
    size_t next = line == std::string::npos ? line : content.find('\n', line);
    if (next == std::string::npos) return -1;
    size_t next_end = content.find('\n', next + 1);
    std::string following = content.substr(
        next + 1, next_end == std::string::npos ? std::string::npos : next_end - next - 1);
    if (!element(following, 0, "Version", krel)) return -1;
    std::snprintf(out, 32, "%s", version.substr(0, 31).c_str());
    std::snprintf(out + 32, 64, "%s", name.substr(0, 63).c_str());
    std::snprintf(out + 96, 32, "%s", krel.substr(0, 31).c_str());
    return write({line_text("dvdVersion", out), line_text("dvdName", out + 32),
                  line_text("krelVersion", out + 96)},
                 false);
  }
  FirmwareMgmtSettings s;
  firmware_mgmt_get_settings_noauth(&s);
  std::memcpy(out, s.dvdVersion, 32);
  std::memcpy(out + 32, s.dvdName, 64);
  std::memcpy(out + 96, s.krelVersion, 32);
  out[31] = out[95] = out[127] = '\0';
  return 0;
}

int firmware_mgmt_get_krel_flash_info(uint32_t* version, char* name, size_t size) {
  if (version == nullptr || name == nullptr || size == 0) return -1;
  Fd dir(open_kept_folder(host_path(kKrelImages)));
  if (dir.get() < 0) return -1;
  std::vector<std::string> names;
  for (auto& n : folder_names(dir.get()))
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".bin") == 0) names.push_back(n);
  if (names.empty()) return -1;
  std::sort(names.begin(), names.end());
  std::string path = std::string(kKrelImages) + "/" + names.front();
  // The image goes on to the flash: only root's plain file of the image
  // tree, never a link to a file elsewhere nor a file another user made.
  if (Fd image(open_kept_file(host_path(path), O_RDONLY)); image.get() < 0 || path.size() >= size)
    return -1;
  if (get_fw_image_version(path.c_str(), version) != 0) return -1;
  std::memcpy(name, path.c_str(), path.size() + 1);
  return 0;
}

int firmware_mgmt_discover_blade_manual(const FirmwareMgmtBays* bays,
                                        FirmwareMgmtManualResult* result) {
  return manual_selection(bays, result, kDiscovery);
}

int firmware_mgmt_update_blade_manual(const FirmwareMgmtBays* bays,
                                      FirmwareMgmtManualResult* result) {
  return manual_selection(bays, result, kUpdate);
}

int is_supported_blade(int bay) {
  BladeInfoRecord info;
  if (get_blade_info(bay, &info) != 0) return 0;
  int verdict = judge(info);
  if (verdict >= 0) return verdict;
  EmEventRegistration reg{};
  reg.fd = -1;
  if (em_register(&reg) != 0) return 0;
  // Read again once registered, so a change between the reads is not missed.
  if (get_blade_info(bay, &info) == 0) verdict = judge(info);
  while (verdict < 0) {
    if (em_wait_for_event(&reg) != 0) break;
    const EmEventRecord* e = reg.event;
    if (e->code != kBladeInfoEvent || e->location != bay ||
        e->length < EM_EVENT_HEADER_SIZE + static_cast<int32_t>(sizeof info))
      continue;
    std::memcpy(&info, e->payload, sizeof info);
    verdict = judge(info);
  }
  em_deregister(&reg);
  return verdict == 1 ? 1 : 0;
}

uint32_t random_delay(int bay, const char* message, uint32_t a, uint32_t b) {
  srand(static_cast<unsigned>(clock_now() ^ getpid()));
  const uint32_t lo = std::min(a, b), range = std::max(a, b) - lo;
  const uint32_t seconds =
      lo + static_cast<uint32_t>(static_cast<double>(range) * rand() / 2147483648.0);
  if (message != nullptr) fwmgmtlog(bay, "%s\n", message);
  pause_seconds(seconds);
  return seconds;
}

int loadavg_memory(int, float limit1, float limit2, uint32_t free_kib) {
  double loads[3] = {};
  unsigned long free_now = 0;
  if (!load_and_memory(loads, free_now)) return 1;
  if (free_now <= free_kib) {
    run_template("echo 3 > /proc/sys/vm/drop_caches");
    return 0;
  }
  if (loads[0] <= limit1) return 1;
  return loads[0] > limit2 || loads[1] > limit2 || loads[2] > limit2 ? 0 : 1;
}

uint32_t delay_loadavg_memory(int bay, const char* message, uint32_t budget) {
  uint32_t waited = 0;
  while (waited < budget) {
    if (loadavg_memory(bay, 1.0f, 6.0f, 8192) == 1) break;
    const uint32_t remaining = budget - waited;
    waited += random_delay(bay, message, std::min(remaining, 10u), std::min(remaining, 90u));
  }
  return waited;
}

int firmware_mgmt_get_pci_product_id(char* text) {
  if (text == nullptr) return 0;
  for (const auto& row : kPciProducts) {
    if (strncasecmp(text, row.text, 4) != 0) continue;
    std::snprintf(text + 9, 257, "%s", row.text + 9);
    return 1;
  }
  return 0;
}

const FirmwareMgmtPciProduct* firmware_mgmt_get_pci_product_id_list(uint32_t* count) {
  if (count != nullptr) *count = static_cast<uint32_t>(std::size(kPciProducts));
  return kPciProducts;
}

}  // extern "C"
