// The USB key of the active module and the module's optical drive: the key's
// presence, its usb:// URLs, the images and scripts found on it, the version
// of a module firmware image, configuration files written to it, the web
// URLs blades fetch media by, and the DVD mount.
#include <fcntl.h>
#include <linux/cdrom.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_paths.hpp"
#include "hardware/enclosure_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_network.h"

namespace zor {

namespace {

constexpr int kNoUsbKey = 0xCCD26;
constexpr int kNoConfigScripts = 0xCCD28;
constexpr int kUsbUploadFailed = 0xCCD2C;
constexpr int kNoIsoImages = 0xCCD3B;
constexpr int kNoBinImages = 0xCCE30;
constexpr int kEventUsbConfigScripts = 4663;
constexpr uint8_t kUsb = 2;
constexpr uint8_t kPresent = 3;
constexpr size_t kHeaderSize = 213;
constexpr size_t kVersionSize = 14;

const char* const kKeyRoot = "/ramdisk/www/media/usbkey/";
constexpr size_t kKeyRootLength = 26;

uint32_t be32_at(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Every file under the key matching one of the patterns, as usb:// URLs.
std::vector<std::string> key_files(const std::vector<const char*>& patterns) {
  std::vector<std::string> out;
  // Only the key root mounted: a folder another user made there lists nothing.
  if (Fd key(open_kept_folder(shared_host(Shared::usb_key))); key.get() < 0) return out;
  StringList* list = StringList_new();
  if (list == nullptr) return out;
  for (const char* p : patterns) FindFiles(list, shared_path(Shared::usb_key), p);
  for (char* path = StringList_GetFirst(list); path != nullptr; path = StringList_GetNext(list))
    out.push_back(std::string(path));
  StringList_delete(list);
  return out;
}

std::string usb_url_of(const std::string& path) {
  return "usb://" + (path.size() > kKeyRootLength ? path.substr(kKeyRootLength) : std::string());
}

bool key_present() { return check_usb_media_presence(get_em_id(), nullptr) == 0; }

int url_list(UsbImageList* list, const std::vector<const char*>& patterns, int failure) {
  if (list == nullptr) return -1;
  if (int rc = authorize_usb_media_commands()) return rc;
  list->count = 0;
  list->urls = nullptr;
  if (!key_present()) return 0;
  auto files = key_files(patterns);
  if (files.empty()) return 0;
  auto** urls = static_cast<char**>(std::calloc(files.size(), sizeof(char*)));
  if (urls == nullptr) return failure;
  for (size_t i = 0; i < files.size(); ++i) {
    urls[i] = strdup(usb_url_of(files[i]).c_str());
    if (urls[i] == nullptr) {
      for (size_t k = 0; k < i; ++k) std::free(urls[k]);
      std::free(urls);
      return failure;
    }
  }
  list->urls = urls;
  list->count = static_cast<int32_t>(files.size());
  return 0;
}

// The folder of a key path must lie on the key itself, not behind a link.
bool folder_on_key(const std::string& logical) {
  std::string folder = host_path(logical.substr(0, logical.rfind('/')));
  char real[PATH_MAX];
  std::string key = host_path(kKeyRoot);
  return realpath(folder.c_str(), real) != nullptr &&
         (std::string(real) + "/").compare(0, key.size(), key) == 0;
}

}  // namespace

}  // namespace zor

using namespace zor;

extern "C" {

int authorize_usb_media_commands(void) {
  return authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE);
}

int check_usb_media_presence(int bay, int* drive) {
  ModuleStatusRecord status;
  if (int rc = get_em_status(bay, &status)) return rc;
  if (status.role != EM_ROLE_ACTIVE) return kNotInStandby;
  uint8_t devices[EM_MEDIA_DEVICE_ARRAY_SIZE] = {};
  if (int rc = get_krel_media_device_array(bay, devices)) return rc;
  int count = 0;
  for (int i = 0; i < EM_MEDIA_DEVICES; ++i) {
    const uint8_t* e = devices + i * EM_MEDIA_DEVICE_ENTRY_SIZE;
    if (e[2] != kUsb) continue;
    ++count;
    if (e[1] != 0 && e[25] == kPresent) {
      if (drive != nullptr) *drive = count;
      return 0;
    }
  }
  return kNoUsbKey;
}

int check_usb_url(const char* url) {
  if (url == nullptr || strncasecmp(url, "usb://", 6) != 0) return 0;
  for (const char* bad : {"..", " ~", "$", "`", ";"})
    if (std::strstr(url, bad) != nullptr) return 0;
  return 1;
}

int usb_to_file_url(char* dst, const char* url, size_t n, int scheme) {
  if (dst == nullptr || url == nullptr || n == 0) return -1;
  if (!check_usb_url(url)) return kUnsupportedUrlProtocol;
  std::memset(dst, 0, n);
  std::snprintf(dst, n, "%s%s%s", scheme ? "file://" : "", kKeyRoot, url + 6);
  return 0;
}

int get_fw_image_version(const char* path, uint32_t* version) {
  if (path == nullptr || version == nullptr) return -1;
  *version = 0;
  Fd fd(open(host_path(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return -1;
  unsigned char header[kHeaderSize];
  if (read(fd.get(), header, sizeof header) != static_cast<ssize_t>(sizeof header)) return -1;
  if (header[0] != 1 && header[0] != 2) return -1;
  for (size_t at : {2u, 23u, 44u, 65u})
    if (lseek(fd.get(), static_cast<off_t>(be32_at(header + at)), SEEK_CUR) < 0) return -1;
  unsigned char record[kVersionSize];
  if (read(fd.get(), record, sizeof record) != static_cast<ssize_t>(sizeof record)) return -1;
  *version = record[0] != 0 ? be32_at(record + 2) * 256 + be32_at(record + 6) : 0;
  return 0;
}

int getStringVersion(uint32_t version, char* dst, size_t n) {
  if (dst == nullptr) return -1;
  std::snprintf(dst, n, "%x.%02x", (version >> 8) & 0xFF, version & 0xFF);
  return 0;
}

int get_usb_media_data_firmware_images(UsbFwImageList* list) {
  if (list == nullptr) return -1;
  if (int rc = authorize_usb_media_commands()) return rc;
  list->count = 0;
  list->images = nullptr;
  if (!key_present()) return 0;
  std::vector<std::pair<std::string, uint32_t>> found;
  for (const auto& path : key_files({".bin", "vlem", "vekr"})) {
    uint32_t v = 0;
    if (get_fw_image_version(path.c_str(), &v) == 0) found.emplace_back(usb_url_of(path), v);
  }
  if (found.empty()) return 0;
  auto** images = static_cast<UsbFwImage**>(std::calloc(found.size(), sizeof(UsbFwImage*)));
  if (images == nullptr) return -1;
  for (size_t i = 0; i < found.size(); ++i) {
    images[i] = static_cast<UsbFwImage*>(std::calloc(1, sizeof(UsbFwImage)));
    if (images[i] != nullptr) images[i]->url = strdup(found[i].first.c_str());
    if (images[i] == nullptr || images[i]->url == nullptr) {
      UsbFwImageList partial{static_cast<int32_t>(i + 1), images};
      free_fw_images(&partial);
      return -1;
    }
    images[i]->version = found[i].second;
  }
  list->images = images;
  list->count = static_cast<int32_t>(found.size());
  return 0;
}

int get_usb_media_data_generic_images(UsbImageList* list, int kind) {
  if (kind == 2) return url_list(list, {".iso"}, kNoIsoImages);
  if (kind == 3) return url_list(list, {".bin"}, kNoBinImages);
  return -1;
}

int get_usb_media_data_iso_images(UsbImageList* list) {
  return get_usb_media_data_generic_images(list, 2);
}

int get_usb_media_data_bin_images(UsbImageList* list) {
  return get_usb_media_data_generic_images(list, 3);
}

int get_usb_media_data_config_scripts(UsbImageList* list) {
  return url_list(list, {".cfg"}, kNoConfigScripts);
}

void free_fw_images(UsbFwImageList* list) {
  if (list == nullptr) return;
  for (int32_t i = 0; list->images != nullptr && i < list->count; ++i) {
    if (list->images[i] != nullptr) std::free(list->images[i]->url);
    std::free(list->images[i]);
  }
  std::free(list->images);
  list->images = nullptr;
  list->count = 0;
}

void free_generic_images(UsbImageList* list) {
  if (list == nullptr) return;
  for (int32_t i = 0; list->urls != nullptr && i < list->count; ++i) std::free(list->urls[i]);
  std::free(list->urls);
  list->urls = nullptr;
  list->count = 0;
}

void free_iso_images(UsbImageList* list) { free_generic_images(list); }
void free_bin_images(UsbImageList* list) { free_generic_images(list); }
void free_config_scripts(UsbImageList* list) { free_generic_images(list); }

int upload_config_usb(const char* url, const char* local_file) {
  if (int rc = check_usb_media_presence(get_em_id(), nullptr)) return rc;
  char path[PATH_MAX] = {};
  if (int rc = usb_to_file_url(path, url, sizeof path, 0)) return rc;
  if (!is_filename(path, ".cfg")) return kBadUsbUrl;
  // The key is the user's: a name there may be a link. The file is written
  // fresh, in a folder that lies on the key.
  if (!folder_on_key(path)) return kUsbUploadFailed;
  unlink(host_path(path).c_str());
  if (copy_file_ex(local_file, path, 0644, static_cast<uid_t>(-1), static_cast<gid_t>(-1)) != 0)
    return kUsbUploadFailed;
  generate_event(kEventUsbConfigScripts, 0, nullptr, 0);
  return 0;
}

int upload_config_to_first_key(const char* name, const char* local_file) {
  if (name == nullptr) return -1;
  int drive = 0;
  if (int rc = check_usb_media_presence(get_em_id(), &drive)) return rc;
  char url[137];
  std::snprintf(url, sizeof url, "usb://d%i/%s", drive, name);
  return upload_config_usb(url, local_file);
}

const char* get_em_valid_ip_addr_internal(const ModuleNetworkInfoRecord* record, int ipv6_only,
                                          char* dst, size_t n) {
  if (dst == nullptr || n == 0) return nullptr;
  std::memset(dst, 0, n);
  if (record == nullptr) return nullptr;
  std::string chosen;
  char v4[sizeof record->ipAddress + 1] = {};
  std::memcpy(v4, record->ipAddress, sizeof record->ipAddress);
  if (!ipv6_only && is_ip_address(v4) && !is_ipv4_address_zero(v4)) {
    chosen = be32_at(record->bay) == 1 ? "169.254.0.1" : "169.254.0.2";
  } else {
    for (int i = 0; i < EM_NETWORK_IPV6_SLOTS; ++i) {
      std::string a(record->ipv6Address[i], strnlen(record->ipv6Address[i], 44));
      if (!a.empty() && be32_at(record->ipv6Origin[i]) == 1) {
        chosen = a;
        break;
      }
    }
  }
  if (chosen.empty()) return nullptr;
  std::snprintf(dst, n, "%s", chosen.c_str());
  return dst;
}

int compute_virtual_media_url(int bay, char* dst, const char* url, size_t n) {
  if (dst == nullptr || url == nullptr || n == 0) return -1;
  int with_ipv4 = 0;
  for (int b = bay == 0 ? 1 : bay; b <= (bay == 0 ? 48 : bay); ++b) {
    BladeMpInfoRecord mp;
    char address[64] = {};
    if (get_blade_mp_info(b, &mp) == 0 &&
        get_blade_valid_ip_addr_internal(&mp, address, sizeof address) != nullptr &&
        is_ip_address(address) && !is_ipv4_address_zero(address))
      ++with_ipv4;
  }
  ModuleNetworkInfoRecord record;
  if (int rc = get_em_network_info(get_em_id(), &record)) return rc;
  char address[64] = {};
  if (get_em_valid_ip_addr_internal(&record, with_ipv4 == 0, address, sizeof address) == nullptr)
    return kInvalidIpAddress;
  std::string host = address;
  bool v6 = host.find(':') != std::string::npos;
  if (v6) host = host.substr(0, host.find('/'));
  std::string media, path = url;
  if (strncasecmp(url, "usb://", 6) == 0) {
    media = "media/usbkey/";
    path = url + 6;
  }
  std::snprintf(dst, n, "http://%s%s%s/%s%s", v6 ? "[" : "", host.c_str(), v6 ? "]" : "",
                media.c_str(), path.c_str());
  return 0;
}

int vlq_mount_dvd(void) {
  if (authorize_factory() != 1) return -1;
  std::string device;
  for (int i = 0; i <= 3 && device.empty(); ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "/dev/sr%d", i);
    Fd fd(open(host_path(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
      std::fprintf(stderr, "%s: %s\n", name, std::strerror(errno));
      continue;
    }
    if (ioctl(fd.get(), CDROM_DRIVE_STATUS, CDSL_CURRENT) == CDS_DISC_OK)
      device = name;
    else
      std::fprintf(stderr, "%s: no media detected\n", name);
  }
  if (device.empty()) return -1;
  // Made and mounted by name only in folders root keeps: a link or another
  // user's folder on the way would carry the mount elsewhere.
  const std::string point = shared_host(Shared::dvd_mount);
  if (!make_shared_folder(shared_host(Shared::media_folder))) return -1;
  if (mkdir(point.c_str(), shared_row(Shared::dvd_mount).mode) != 0 && errno != EEXIST) return -1;
  if (Fd kept(open_kept_folder(point)); kept.get() < 0) return -1;
  for (const char* type : {"iso9660", "udf"})
    if (mount(host_path(device).c_str(), point.c_str(), type, MS_RDONLY | MS_NOSUID, nullptr) == 0)
      return 0;
  rmdir(point.c_str());
  return -1;
}

int vlq_unmount_dvd(void) {
  if (authorize_factory() != 1) return -1;
  const std::string point = shared_host(Shared::dvd_mount);
  if (Fd kept(open_kept_folder(point)); kept.get() < 0) return -1;
  if (umount(point.c_str()) != 0) return -1;
  rmdir(point.c_str());
  return 0;
}

}  // extern "C"
