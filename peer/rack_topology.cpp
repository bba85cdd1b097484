// The rack topology: the enclosures listed in the topology section of the
// hosts file, each asked over the enclosure link for its details (one
// thread per enclosure, or one after the other), sorted by rack position
// and cleared of duplicates.
#include <pthread.h>
#include <sys/file.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/clock.hpp"
#include "core/platform.hpp"
#include "core/text_copy.hpp"
#include "peer/frame.hpp"
#include "peer/records.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_network.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr int kNoRackTopology = 0xCCC5E;  // "Unable to acquire rack topology."
constexpr char kSectionMarker[] = "# Enclosure Topology";
constexpr char kTooManyMarker[] = "#tooManyEncs:";
constexpr char kDenied[] = "[Access Denied]";
constexpr char kNoAddress[] = "0.0.0.0";
constexpr size_t kLineBuffer = 3072;
constexpr size_t kHostNameMax = 125;

constexpr int kModeSequential = 1;
constexpr int kModeThreads = 2;
constexpr int kModeFirstOnly = 4;
constexpr int kModeKeepAll = 16;

constexpr int kThreadStartTries = 5;
constexpr auto kThreadStartPause = std::chrono::milliseconds(500);

// Older firmware shows every caller its details; from this version on the
// enclosure says whether it does ("GuiLoginDetail").
constexpr uint32_t kDetailCheckFrom = (2u << 8) | 30u;  // 2.30

// The mode of the last get_rack_topology call, read by the per-entry
// query; written before any discovery thread starts.
std::atomic<int> cli{0};

int rack_mode() { return cli.load(std::memory_order_acquire); }

template <size_t N>
bool field_is(const char (&field)[N], const char* text) {
  return std::strncmp(field, text, N) == 0;
}

template <size_t N>
void put(char (&field)[N], std::string_view text) {
  copy_text(field, N, text);
}

// The next white-space separated word of rest.
std::string_view next_word(std::string_view& rest) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  size_t start = rest.find_first_not_of(kSpace);
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  size_t end = std::min(rest.find_first_of(kSpace), rest.size());
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// One line of the section; false when it gives no entry. A word longer
// than its field is cut, never carried over into the next field.
bool parse_topology_line(const char* line, LinkedEnclosureEntry& entry) {
  if (std::strstr(line, "guestpc") != nullptr || std::strstr(line, "#0.0.0.0") != nullptr)
    return false;
  std::string_view rest(line);
  std::string_view address = next_word(rest);
  if (address.empty()) return false;
  std::string_view host = next_word(rest);
  put(entry.ipAddress, address);
  entry.local = std::strstr(line, "localenc") != nullptr ? 1 : 0;
  const char* first = std::strchr(line, '#');
  const char* second = first != nullptr ? std::strchr(first + 1, '#') : nullptr;
  if (second == nullptr) return false;
  entry.rackPosition = std::atoi(second + 1);
  if (entry.rackPosition == 0) return false;
  put(entry.url, "/" + std::string(host.substr(0, kHostNameMax)) + "/");
  return true;
}

// Whether the enclosure's details are shown without asking who calls.
bool details_open(const _vekr__encLink2& link) {
  const _vekr__encLinkKrelArray& modules = link.encLinkKrelArray;
  if (modules.__sizeencLinkKrel < 1 || modules.encLinkKrel == nullptr) return false;
  const char* fw = modules.encLinkKrel[0].fwVersion;
  if (fw == nullptr) return false;
  // Compared as numbers: "10.00" is newer than "2.30". A text that is no
  // version counts as new firmware, which asks.
  uint32_t version = 0;
  if (peer::read_version(fw, version) && version < kDetailCheckFrom) return true;
  for (int i = 0; i < link.__sizeextraData; ++i) {
    const _vekr__extraData& item = link.extraData[i];
    if (item.name != nullptr && std::strcmp(item.name, "GuiLoginDetail") == 0)
      return item.__item != nullptr && std::strcmp(item.__item, "true") == 0;
  }
  return false;
}

// Another entry with this one's address, host name or (once details were
// read) enclosure UUID.
bool duplicated(const RackTopology& t, int i, int mode) {
  const LinkedEnclosureEntry& e = t.enclosures[i];
  const bool by_uuid = e.serialNumber[0] != '\0' && e.uuid[0] != '\0' &&
                       (mode & (kModeSequential | kModeThreads)) != 0;
  for (int j = 0; j < t.count; ++j) {
    if (j == i) continue;
    const LinkedEnclosureEntry& o = t.enclosures[j];
    if (std::strncmp(e.ipAddress, o.ipAddress, sizeof e.ipAddress) == 0 ||
        std::strncmp(e.url, o.url, sizeof e.url) == 0 ||
        (by_uuid && std::strncmp(e.uuid, o.uuid, sizeof e.uuid) == 0))
      return true;
  }
  return false;
}

// Every copy of a repeated entry goes, as no copy can be told to be the
// real one; this enclosure's own entry always stays.
void remove_duplicates(RackTopology& t, int mode) {
  auto kept = std::make_unique<RackTopology>();
  std::memset(kept.get(), 0, sizeof *kept);
  t.count = std::clamp<int>(t.count, 0, RACK_MAX_ENCLOSURES);
  for (int i = 0; i < t.count; ++i) {
    const LinkedEnclosureEntry& e = t.enclosures[i];
    if (e.local != 0 || (!field_is(e.ipAddress, kNoAddress) && !duplicated(t, i, mode)))
      kept->enclosures[kept->count++] = e;
  }
  kept->tooManyEncs = t.tooManyEncs;
  t = *kept;
}

// Each thread is handed its own entry and writes nothing else; no entry is
// read before every thread has ended.
void discover_in_threads(RackTopology& t) {
  pthread_t threads[RACK_MAX_ENCLOSURES];
  bool started[RACK_MAX_ENCLOSURES] = {};
  rack_trace("\nDetecting linked enclosures ");
  for (int i = 0; i < t.count; ++i) {
    int rc = 0;
    for (int attempt = 0; attempt < kThreadStartTries; ++attempt) {
      if (attempt > 0) pause_for(kThreadStartPause);
      rc = pthread_create(&threads[i], nullptr, discover_elink_enc, &t.enclosures[i]);
      if (rc == 0) break;
    }
    if (rc != 0) {
      std::printf("Error creating thread!: %s\n", std::strerror(rc));
      continue;
    }
    started[i] = true;
    rack_trace(".");
  }
  for (int i = 0; i < t.count; ++i) {
    if (!started[i]) continue;
    int rc = pthread_join(threads[i], nullptr);
    if (rc != 0)
      std::printf("Error joining thread!: %s\n", std::strerror(rc));
    else
      rack_trace(".");
  }
}

// The active module's bay, addresses and the enclosure status.
int read_module_details(const char* url, LinkedEnclosureEntry& entry) {
  rack_trace(" .");
  int bay = 0;
  int rc = elink_get_em_id(url, &bay);
  if (rc != 0) return rc;
  rack_trace(" .");
  LinkedEnclosureModule& module = entry.modules[0];
  module.bayNumber = static_cast<uint8_t>(bay);
  entry.activeModuleBay = static_cast<uint8_t>(bay);
  auto network = std::make_unique<ModuleNetworkInfoRecord>();
  rc = elink_get_em_network_info(url, bay, network.get());
  if (rc != 0) return rc;
  rack_trace(" .");
  put(module.ipAddress, peer::field_view(network->ipAddress, 15));
  const char* v6 = get_one_valid_ipv6address(network.get(), nullptr);
  put(module.ipv6Address, std::string_view(v6 != nullptr ? v6 : "").substr(0, 43));
  put(module.macAddress, peer::field_view(network->macAddress, 19));
  EnclosureStatusRecord status;
  rc = elink_get_enc_status(url, &status);
  if (rc != 0) return rc;
  rack_trace(" .");
  entry.status = std::max(entry.status, status.status);
  entry.operationalStatus = status.operationalStatus;
  return 0;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

void rack_trace(const char* text) {
  if ((rack_mode() & kModeThreads) == 0 || text == nullptr) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}

int compare_rack_position(const void* a, const void* b) {
  return static_cast<const LinkedEnclosureEntry*>(a)->rackPosition -
         static_cast<const LinkedEnclosureEntry*>(b)->rackPosition;
}

int read_rack_topology_hosts(RackTopology* topology) {
  if (topology == nullptr) return -1;
  std::memset(topology, 0, sizeof *topology);
  FILE* hosts = std::fopen(host_path("/etc/hosts").c_str(), "re");
  if (hosts == nullptr) return kNoRackTopology;
  flock(fileno(hosts), LOCK_EX);
  char line[kLineBuffer];
  bool inside = false;
  while (std::fgets(line, sizeof line, hosts) != nullptr) {
    const bool marker = std::strstr(line, kSectionMarker) != nullptr;
    if (!inside) {
      if (marker)
        inside = true;
      else if (line[0] == '#' && std::strstr(line, kTooManyMarker) != nullptr)
        topology->tooManyEncs = std::atoi(line + sizeof kTooManyMarker - 1);
      continue;
    }
    if (marker) {
      inside = false;
      continue;
    }
    if (topology->count >= RACK_MAX_ENCLOSURES) continue;
    LinkedEnclosureEntry entry{};
    if (parse_topology_line(line, entry)) topology->enclosures[topology->count++] = entry;
  }
  flock(fileno(hosts), LOCK_UN);
  std::fclose(hosts);
  // Equal positions keep the file's order.
  std::stable_sort(topology->enclosures, topology->enclosures + topology->count,
                   [](const LinkedEnclosureEntry& a, const LinkedEnclosureEntry& b) {
                     return compare_rack_position(&a, &b) < 0;
                   });
  return 0;
}

void translateEncLink2(LinkedEnclosureEntry* entry, const struct _vekr__encLink2* link) {
  if (entry == nullptr || link == nullptr) return;
  if (!details_open(*link)) {
    UserBayAccess none{};
    if (authorize_user(none, PRIVILEGE_USER, EM_ROLE_ACTIVE) != 1) {
      peer::copy_text(entry->enclosureName, link->enclosureName);
      put(entry->uuid, kDenied);
      put(entry->serialNumber, kDenied);
      put(entry->productName, kDenied);
      put(entry->ipAddress, kDenied);
      put(entry->rackName, kDenied);
      put(entry->modules[0].name, kDenied);
      return;
    }
  }
  entry->operationalStatus = static_cast<uint8_t>(link->enclosureStatus);
  entry->status = static_cast<uint8_t>(TranslateCimStatus(link->enclosureStatus));
  std::snprintf(entry->productId, sizeof entry->productId, "0x%04X", link->productId);
  std::snprintf(entry->mfgId, sizeof entry->mfgId, "%d", link->mfgId);
  peer::copy_text(entry->uuid, link->enclosureUuid);
  peer::copy_text(entry->serialNumber, link->enclosureSerialNumber);
  peer::copy_text(entry->enclosureName, link->enclosureName);
  peer::copy_text(entry->productName, link->enclosureProductName);
  peer::copy_text(entry->ipAddress, link->enclosureRackIpAddress);
  peer::copy_text(entry->rackName, link->rackName);
  std::memset(entry->rackIdentifier, 0, sizeof entry->rackIdentifier);
  for (int i = 0; i < link->__sizeextraData; ++i) {
    const _vekr__extraData& item = link->extraData[i];
    if (item.name == nullptr) continue;
    if (std::strcmp(item.name, "enclosureLocationState") == 0)
      entry->locationState = peer::low_byte(item.__item);
    else if (std::strcmp(item.name, "enclosureUPosition") == 0)
      entry->uPosition = peer::low_byte(item.__item);
    else if (std::strcmp(item.name, "enclosureULocation") == 0)
      entry->uLocation = peer::low_byte(item.__item);
    else if (std::strcmp(item.name, "enclosureRackIdentifier") == 0)
      peer::copy_text(entry->rackIdentifier, item.__item);
  }
  const _vekr__encLinkKrelArray& modules = link->encLinkKrelArray;
  const int count = modules.encLinkKrel == nullptr ? 0 : std::min(modules.__sizeencLinkKrel, 2);
  for (int i = 0; i < count; ++i) {
    const _vekr__encLinkKrel& from = modules.encLinkKrel[i];
    LinkedEnclosureModule& to = entry->modules[i];
    to.active = from.activeKrel == xsd__boolean__true_ ? 1 : 0;
    to.bayNumber = from.bayNumber;
    peer::copy_text(to.name, from.krelName);
    peer::copy_text(to.ipAddress, from.ipAddress);
    peer::copy_text(to.macAddress, from.macAddress);
    translateVersionNo(&to.firmwareVersion, from.fwVersion);
    if (const char* v6 = peer::extra_item(from.extraData, from.__sizeextraData, "ipv6Address"))
      peer::copy_text(to.ipv6Address, v6);
    if (to.active) entry->activeModuleBay = from.bayNumber;
  }
}

int elink_get_enc_link_info(const char* url, LinkedEnclosureEntry* entry) {
  if (entry == nullptr) return -1;
  if (!peer::has_endpoint(url)) return peer::kCallFailed;
  return peer::run<_vekr__getEncLink2Response>(
      PEER_CLASS_NO_IDENTITY, url,
      [](struct soap* s, const char* ep, _vekr__getEncLink2Response* r) {
        return soap_call_vekr__getEncLink2(s, ep, peer::kAction, r);
      },
      [entry](_vekr__getEncLink2Response& r) { translateEncLink2(entry, &r.encLink2); });
}

int get_elink_enc_info(LinkedEnclosureEntry* entry) {
  if (entry == nullptr) return -1;
  const int mode = rack_mode();
  put(entry->productId, "0x00000");
  put(entry->mfgId, "0");
  entry->status = 1;
  // The whole listed address is kept, not only an IPv4 address's length.
  const std::string listed(peer::field_view(entry->ipAddress));
  const std::string url = peer::endpoint_of(listed.c_str());

  int rc = 0;
  if (mode != kModeFirstOnly) {
    rc = elink_get_enc_link_info(url.c_str(), entry);
    if (rc == 0 && entry->ipAddress[0] != '\0') {
      if (field_is(entry->ipAddress, kNoAddress)) put(entry->ipAddress, listed);
      return 0;
    }
    if (entry->ipAddress[0] == '\0') put(entry->ipAddress, listed);
    if (mode == kModeThreads && entry->local != 0) print_error(rc);
  }

  EnclosureInfoRecord info;
  rc = elink_get_enc_info(url.c_str(), &info);
  if (rc == 0) {
    entry->uPosition = info.enclosureUPosition;
    entry->uLocation = info.enclosureULocation;
    put(entry->enclosureName, peer::field_view(info.enclosureName, 32));
    put(entry->rackName, peer::field_view(info.rackName, 32));
    put(entry->serialNumber, peer::field_view(info.serialNumber, 20));
    put(entry->uuid, peer::field_view(info.uuid, 36));
    put(entry->productName, peer::field_view(info.name, 63));
    put(entry->mfgId, "232");
    if (info.bladeBays == 16) std::snprintf(entry->productId, sizeof entry->productId, "0x%04X", 9);
    entry->modules[0].active = 1;
  }
  if (mode == kModeFirstOnly) return rc;
  if (rc == 0 && mode != 0) rc = read_module_details(url.c_str(), *entry);
  rack_trace(rc != 0 ? " !" : " .");
  return rc;
}

void* discover_elink_enc(void* entry) {
  get_elink_enc_info(static_cast<LinkedEnclosureEntry*>(entry));
  return nullptr;
}

int get_rack_topology(RackTopology* topology, int mode) {
  UserBayAccess none{};
  int rc = authorize_user(none, PRIVILEGE_ANONYMOUS, EM_ROLE_ACTIVE);
  if (rc != 1) return rc;
  if (topology == nullptr) return -1;
  cli.store(mode, std::memory_order_release);
  if (int err = read_rack_topology_hosts(topology)) return err;
  // This module's bay, behind the partner endpoints every context sets, is
  // read once here rather than first by the threads.
  get_em_id();
  if (mode & kModeThreads) {
    discover_in_threads(*topology);
  } else if (mode & kModeSequential) {
    for (int i = 0; i < topology->count; ++i) get_elink_enc_info(&topology->enclosures[i]);
  } else if ((mode & kModeFirstOnly) && topology->count > 0) {
    get_elink_enc_info(&topology->enclosures[0]);
  }
  if ((mode & kModeKeepAll) == 0) remove_duplicates(*topology, mode);
  std::memset(topology->ruid, 0, sizeof topology->ruid);
  if (topology->count > 0) put(topology->ruid, peer::field_view(topology->enclosures[0].uuid, 16));
  rack_trace("\n");
  return 0;
}

void print_rack_topology(const RackTopology* topology) {
  if (topology == nullptr) return;
  std::printf("\nRack Topology\n");
  std::printf("num_enclosures=%d\n", topology->count);
  std::printf("RUID: %.*s\n", static_cast<int>(sizeof topology->ruid), topology->ruid);
  const int count = std::clamp<int>(topology->count, 0, RACK_MAX_ENCLOSURES);
  for (int i = 0; i < count; ++i) {
    const LinkedEnclosureEntry& e = topology->enclosures[i];
    std::printf("%.*s\n", static_cast<int>(sizeof e.enclosureName), e.enclosureName);
    std::printf("         URL: %.*s\n", static_cast<int>(sizeof e.url), e.url);
    std::printf("     RackPos: %d\n", e.rackPosition);
    std::printf("        UUID: %.*s\n", static_cast<int>(sizeof e.uuid), e.uuid);
    std::printf("       local: %s\n", e.local ? "Yes" : "No");
  }
}

}  // extern "C"
