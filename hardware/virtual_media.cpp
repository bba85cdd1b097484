// Virtual media: the menus of media the module offers its blades, connecting
// and disconnecting one bay or a range of bays (one thread per bay), and the
// per-bay connection state.
#include <pthread.h>
#include <strings.h>
#include <syslog.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/codes.hpp"
#include "core/shared_paths.hpp"
#include "core/text_copy.hpp"
#include "core/urls.hpp"
#include "hardware/bay_sets.hpp"
#include "hardware/blade_requests.hpp"
#include "hardware/enclosure_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace zor {

namespace {

constexpr int kReqStatus = 292;
constexpr int kCmdConnect = 293;
constexpr int kAppletConnected = 0xCCCF5; // "A virtual media applet is connected. ..."
constexpr int kNoDvdMedia = 4;            // the connect's own answer for an empty drive
constexpr uint32_t kAuxiliaryMark = 4;
constexpr int kLastBay = 48;

const char* const kUsbKeyFolder = shared_path(Shared::usb_key);
const char* const kMediaFolder = shared_path(Shared::media_folder);

// Command 293: the caller's option word and the URL, both as the daemon
// takes them.
struct ConnectPayload {
  uint32_t option;
  char url[VM_URL_MAX + 1];
};
static_assert(sizeof(ConnectPayload) == 260);

struct InsertArgs {
  int bay;
  uint32_t option;
  const char* url;  // shared by every thread of a call, read only
};

void* insert_thread(void* arg) {
  const auto* a = static_cast<const InsertArgs*>(arg);
  int rc = a == nullptr ? -1 : em_virtual_media_insert(a->bay, a->option, a->url);
  return reinterpret_cast<void*>(static_cast<intptr_t>(rc));
}

std::string reference_url(const char* path) {
  char url[64];
  std::snprintf(url, sizeof url, "http://169.254.0.%d/%s", get_em_id(), path);
  return url;
}

// The record of one bay: cleared, its bay number, then the access and
// presence answer or the daemon's record.
void fill_status(int bay, VirtualMediaStatusRecord& rec, int check) {
  std::memset(&rec, 0, sizeof rec);
  rec.bay = static_cast<uint8_t>(bay);
  if (int rc = em_check_for_server_blade_access_and_presence(bay, check); rc != 0) {
    rec.status = static_cast<uint32_t>(rc);
    if (rc == kNotForAuxiliaryBlade) rec.auxiliary = kAuxiliaryMark;
    return;
  }
  VirtualMediaStatusRecord reply{};
  // A request that failed must not read as "nothing connected".
  if (int rc = blade_request(bay, kReqStatus, &reply, sizeof reply); rc != 0) {
    rec.status = static_cast<uint32_t>(rc);
    return;
  }
  rec = reply;
  rec.bay = static_cast<uint8_t>(bay);
}

// The two line lists under construction; freed unless handed to the caller.
class LineLists {
 public:
  LineLists() = default;
  ~LineLists() {
    std::free(urls_);
    std::free(labels_);
  }
  LineLists(const LineLists&) = delete;
  LineLists& operator=(const LineLists&) = delete;

  bool add(std::string url, std::string label) {
    if (url.size() > VM_URL_MAX) url.resize(VM_URL_MAX);
    if (label.size() > VM_URL_MAX) label.resize(VM_URL_MAX);
    return AddToLineFeedList(&urls_, url.c_str()) == 0 &&
           AddToLineFeedList(&labels_, label.c_str()) == 0;
  }
  void hand_over(char** urls, char** labels) {
    *urls = urls_;
    *labels = labels_;
    urls_ = labels_ = nullptr;
  }

 private:
  char* urls_ = nullptr;
  char* labels_ = nullptr;
};

// One entry per file under folder with the suffix: url_prefix and
// label_prefix followed by the path below the folder. A name that holds a
// line break is left out: it would split the lists' lines apart. The count
// added, or -1 when memory ran out.
int add_files(LineLists& lists, const char* folder, const char* suffix,
              const std::string& url_prefix, const std::string& label_prefix) {
  // Only a folder of root's is offered: another user's lists nothing.
  if (Fd kept(open_kept_folder(host_path(folder))); kept.get() < 0) return 0;
  StringList* found = StringList_new();
  if (found == nullptr) return -1;
  FindFiles(found, folder, suffix);
  const size_t below = std::strlen(folder) + 1;
  int added = 0;
  for (char* path = StringList_GetFirst(found); path != nullptr; path = StringList_GetNext(found)) {
    std::string rest = std::strlen(path) > below ? std::string(path + below) : std::string();
    if (rest.find_first_of("\r\n") != std::string::npos) continue;
    if (!lists.add(url_prefix + rest, label_prefix + rest)) {
      added = -1;
      break;
    }
    ++added;
  }
  StringList_delete(found);
  return added;
}

}  // namespace

}  // namespace zor

using namespace zor;

extern "C" {

int em_virtual_media_get_list_of_urls(int kind, char** urls, char** labels) {
  if (urls == nullptr || labels == nullptr || *urls != nullptr || *labels != nullptr) return -1;
  char base[VM_URL_MAX + 1] = {};
  if (int rc = compute_virtual_media_url(get_em_id(), base, "", sizeof base); rc != 0) return rc;
  const std::string b = base;
  LineLists lists;
  bool ok = true;
  if (kind == VM_LIST_DVD) {
    if (physical_dvd_is_present_with_media(get_em_id()))
      ok = lists.add(b + "fcgi-bin/dvd.iso", "Connect to Enclosure DVD");
    ok = ok && add_files(lists, kUsbKeyFolder, ".iso", b + "media/usbkey/",
                         "Connect to usb://") >= 0;
    ok = ok && lists.add("", "Disconnect Blade from DVD/iso");
  } else if (kind == VM_LIST_FLOPPY) {
    int found = add_files(lists, kMediaFolder, ".img", b + "media/", "Connect to ");
    ok = found >= 0 && (found == 0 || lists.add("", "Disconnect Floppy Hardware"));
  } else {
    ok = lists.add("", "Disconnect");
  }
  if (!ok) return -1;
  lists.hand_over(urls, labels);
  return 0;
}

int em_virtual_media_insert(int bay, uint32_t option, const char* url) {
  if (url == nullptr) url = "";
  const bool usb = strncasecmp(url, "usb://", 6) == 0;
  if (usb && !check_usb_url(url)) return kBadUsbUrl;
  if (int rc = authorize_blade(bay, PRIVILEGE_OPERATOR); rc != 1) return rc;
  if (int rc = _require_flags(bay, BLADE_REQUIRE_SERVER, nullptr); rc != 0) return rc;
  if (int rc = firmware_mgmt_is_blade_in_maintenance(bay); rc != 0) return rc;
  // A question that could not be asked is no licence to connect.
  uint32_t auxiliary = 0;
  if (int rc = is_blade_jox_auxiliary(bay, &auxiliary); rc != 0) return rc;
  if (auxiliary != 0) return kNotForAuxiliaryBlade;

  ConnectPayload payload{};
  payload.option = option;
  std::string reference;
  if (usb) {
    // The module's own web address of the file on its USB key.
    if (int rc = compute_virtual_media_url(bay, payload.url, url, sizeof payload.url); rc != 0)
      return rc;
    reference = reference_url("media/usbkey/");
  } else {
    copy_text(payload.url, sizeof payload.url, url);
    reference = reference_url("fcgi-bin/dvd.iso");
  }
  TrimLeftRight(payload.url);

  if (reference == payload.url) {
    if (!physical_dvd_is_present_with_media(get_em_id())) return kNoDvdMedia;
  } else if (std::strncmp(payload.url, reference.c_str(), reference.size()) == 0) {
    if (int rc = check_usb_media_presence(get_em_id(), nullptr); rc != 0) return rc;
  }

  VirtualMediaStatusRecord status;
  if (int rc = em_virtual_media_get_status(bay, &status, 0); rc != 0) return rc;
  if (status.appletConnected != 0) return kAppletConnected;

  if (int rc = blade_command(bay, kCmdConnect, &payload, sizeof payload); rc != 0) return rc;
  krel_syslog(LOG_INFO, "Blade %X DVD connection changed by user %s to '%s'.", bay_label(bay),
              caller_name().c_str(),
              payload.url[0] != '\0' ? masked_url(payload.url).c_str() : "Disconnected");
  return 0;
}

int em_virtual_media_eject(int bay, uint32_t option) {
  return em_virtual_media_insert(bay, option, "");
}

int em_virtual_media_insert_array(int first, int count, uint32_t option, const char* url,
                                  int* results) {
  if (first < 1 || count < 0 || count > kLastBay + 1 - first) return kBadBayNumber;
  if (count == 0) return 0;
  if (results == nullptr) return -1;
  std::unique_ptr<InsertArgs[]> args(new (std::nothrow) InsertArgs[count]);
  std::unique_ptr<void*[]> records(new (std::nothrow) void*[count]);
  if (!args || !records) return -2;
  for (int i = 0; i < count; ++i) {
    args[i] = InsertArgs{first + i, option, url};
    records[i] = &args[i];
  }
  return run_threads_and_join(first, count, insert_thread, records.get(), results);
}

int em_virtual_media_eject_array(int first, int count, uint32_t option, int* results) {
  return em_virtual_media_insert_array(first, count, option, "", results);
}

int em_virtual_media_get_status(int bay, VirtualMediaStatusRecord* rec, int check_access) {
  if (rec == nullptr) {
    std::printf("%s %d: Invlalid Parameter", "virtual_media", __LINE__);
    std::fflush(stdout);
    return 2;
  }
  fill_status(bay, *rec, check_access);
  return static_cast<int>(rec->status);
}

int em_virtual_media_get_status_array(int first, int count, VirtualMediaStatusRecord* recs,
                                      int check_access) {
  if (recs == nullptr || count < 0) return -1;
  if (count == 0) return 0;
  const bool in_range =
      first >= 1 && count <= kLastBay + 1 - first && is_bay_number(first + count - 1, 'B');
  for (int i = 0; i < count; ++i) {
    if (in_range) {
      fill_status(first + i, recs[i], check_access);
    } else {
      std::memset(&recs[i], 0, sizeof recs[i]);
      recs[i].bay = static_cast<uint8_t>(first + i);
      recs[i].status = static_cast<uint32_t>(kBadBayNumber);
    }
  }
  return 0;
}

int em_check_for_server_blade_access_and_presence(int bay, int check_access) {
  if (!is_bay_number(bay, 'B')) return kBadBayNumber;
  // The caller's rights count only when asked for, and only once the bay
  // itself has passed.
  int admitted = check_access ? authorize_user(bay_access(bay), PRIVILEGE_USER, EM_ROLE_ACTIVE) : 1;
  const int unknown = check_access ? admitted : 1;
  uint32_t present = 0;
  if (blade_present(bay, &present) != 0) return unknown;
  if (present == 0) return kBladeNotPresent;
  uint32_t auxiliary = 0;
  if (is_blade_jox_auxiliary(bay, &auxiliary) != 0) return unknown;
  if (auxiliary != 0) return kNotForAuxiliaryBlade;
  return admitted != 1 ? admitted : 0;
}

int run_threads_and_join(int first, int count, void* (*routine)(void*), void** args,
                         int* results) {
  (void)first;
  if (count <= 0) return 0;
  if (routine == nullptr || results == nullptr) return -1;
  std::unique_ptr<pthread_t[]> threads(new (std::nothrow) pthread_t[count]);
  std::unique_ptr<bool[]> started(new (std::nothrow) bool[count]());
  if (!threads || !started) return -2;
  // All started before any is joined: the bays are served at once.
  for (int i = 0; i < count; ++i) {
    started[i] = pthread_create(&threads[i], nullptr, routine, args != nullptr ? args[i] : nullptr) == 0;
    if (!started[i]) results[i] = kSystemError;
  }
  for (int i = 0; i < count; ++i) {
    if (!started[i]) continue;
    void* value = nullptr;
    results[i] = pthread_join(threads[i], &value) == 0
                     ? static_cast<int>(reinterpret_cast<intptr_t>(value))
                     : kSystemError;
  }
  return 0;
}

}  // extern "C"
