// Environment variables of a blade's management processor and the boot
// settings kept in them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/codes.hpp"
#include "core/result_codes.hpp"
#include "hardware/bay_sets.hpp"
#include "hardware/blade_requests.hpp"
#include "hardware/mp_operations.hpp"
#include "hardware/xvcl.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"

using namespace zor;

namespace {

constexpr int kUefiBoot = 0xCCE1F;
constexpr int kBadOneTimeBoot = 0xCCC97;
constexpr int kBootListedTwice = 0xCCC99;
constexpr int kEventBootConfig = 4163;  // EVENT_BLADE_BOOT_CONFIG
constexpr size_t kShortNameMax = 10;    // names the daemon reads itself

const char kDeviceNames[][13] = {"Not Changed", "Floppy Drive", "CD-ROM", "HDD", "Tape Drive"};
const char kAgentNames[][12] = {"Normal", "Sys Part", "Quick Diags", "POMSEL", "PXE"};

bool name_ok(const BladeMpEvRecord* r) {
  return r != nullptr && r->name[0] != '\0' && std::memchr(r->name, '\0', sizeof r->name);
}

BladeMpEvRecord named(const char* name, uint32_t length = 0) {
  BladeMpEvRecord r{};
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.length = length;
  return r;
}

// Boot options are not offered to blades that boot in UEFI mode.
int refuse_uefi(int bay) {
  BladeInfoRecord info{};
  int rc = get_blade_info(bay, &info);
  if (rc != 0) return rc;
  return info.bootFlags & BLADE_BOOT_UEFI_BITS ? kUefiBoot : 0;
}

// What a boot-order change passes first: a blade bay, a blade that does not
// boot UEFI, an operator for it. 1 to go on, else the code to return.
int boot_gate(int bay) {
  if (!is_bay_number(bay, 'B')) return kBadBayNumber;
  if (int rc = refuse_uefi(bay); rc != 0) return rc;
  return authorize_blade(bay, PRIVILEGE_OPERATOR);
}

// A variable read by the daemon (request 281): the status; the record is
// replaced by the reply only when the request succeeded.
int daemon_read(int bay, BladeMpEvRecord& record) {
  BladeMpEvRecord reply = record;
  int rc = blade_command_request(bay, 281, &record, sizeof record, &reply, sizeof reply);
  if (rc == 0) record = reply;
  if (record.length > BLADE_MP_EV_VALUE_SIZE) record.length = BLADE_MP_EV_VALUE_SIZE;
  return rc;
}

int encode_into(BladeMpEvRecord& r, const uint8_t* bytes, size_t count) {
  std::memset(r.base64, 0, sizeof r.base64);
  b64_encode_buffer(bytes, count, r.base64, sizeof r.base64 - 1);
  return 0;
}

int boot_event(int bay) {
  int32_t payload = bay;
  return generate_event(kEventBootConfig, 0, &payload, sizeof payload);
}

int onetime_boot(int bay, int device, int agent, int parameter, int bypass, bool audit) {
  BladeMpEvRecord r = named("DLTBT1", 2);
  int rc = boot_gate(bay);
  if (rc != 1) return rc;
  if (device < 0 || device > 4 || agent < 0 || agent > 4 || (agent != 0 && (parameter < 0 || parameter > 3)))
    return kBadOneTimeBoot;
  uint8_t value[2] = {static_cast<uint8_t>(device | agent << 4),
                      static_cast<uint8_t>(agent != 0 ? parameter : bypass != 0 ? 1 : 0)};
  encode_into(r, value, sizeof value);
  rc = set_blade_mp_ev(bay, &r);
  if (rc != 0 || !audit) return rc;
  rc = refuse_uefi(bay);
  if (rc != 0) return rc;
  char user[256] = {};
  get_username(user, sizeof user);
  krel_syslog(6, "Blade #%X boot order settings changed by user %s. First Boot Device: %s. Boot Agent: %s.",
              bay_label(bay), user, kDeviceNames[device], kAgentNames[agent]);
  return boot_event(bay);
}

}  // namespace

extern "C" {

int do_get_blade_mp_evs(int bay, int count, BladeMpEvRecord* records) {
  if (records == nullptr || count <= 0) return -1;
  std::vector<std::vector<char>> names;
  std::vector<XvclItem> items;
  for (int i = 0; i < count; ++i) {
    if (!name_ok(&records[i])) return -1;
    static char get_ev[] = "GET_EV";
    std::vector<char> element(get_ev, get_ev + sizeof get_ev);
    names.push_back(std::move(element));
  }
  for (int i = 0; i < count; ++i)
    items.push_back({names[i].data(), 1, {{"NAME", records[i].name}}});
  XvclItemList list{count, items.data()};
  std::string request, answer;
  int rc = mp_document(request, [&](char** holder) { return createServerInfoReqXml(holder, nullptr, &list); });
  if (rc == 0) rc = mp_exchange(bay, request, answer);
  if (rc != 0) return rc;
  std::vector<BladeMpEvRecord> got(records, records + count);
  for (BladeMpEvRecord& r : got) {
    int length = 0;
    rc = parseXmlResponseCopyRawEvValue(answer.c_str(), r.name, sizeof r.base64, r.base64, &length);
    if (rc != 0) {
      std::fprintf(stderr, "%s:parseXmlResponseCopyRawEvValue Error: %s\n", r.name, interpretError(rc));
      return rc;
    }
    // The processor's length never fills more than the record holds.
    if (length < 0) length = 0;
    if (length > BLADE_MP_EV_VALUE_SIZE) length = BLADE_MP_EV_VALUE_SIZE;
    r.length = static_cast<uint32_t>(length);
    if (length > 0) {
      std::memset(r.value, 0, sizeof r.value);
      b64_decode_buffer(r.base64, sizeof r.base64, r.value, static_cast<size_t>(length));
    }
  }
  std::copy(got.begin(), got.end(), records);
  return 0;
}

int get_blade_mp_ev(int bay, BladeMpEvRecord* record) {
  if (!name_ok(record)) return -1;
  int rc = authorize_blade(bay, PRIVILEGE_USER);
  if (rc != 1) return rc;
  rc = _require_flags(bay, BLADE_REQUIRE_SERVER, nullptr);
  if (rc != 0) return rc;
  if (std::strlen(record->name) <= kShortNameMax) return daemon_read(bay, *record);
  rc = _require_flags(bay, BLADE_REQUIRE_TORVIN, nullptr);
  return rc != 0 ? rc : do_get_blade_mp_evs(bay, 1, record);
}

int set_blade_mp_ev(int bay, BladeMpEvRecord* record) {
  if (!name_ok(record) || record->length > BLADE_MP_EV_VALUE_SIZE) return -1;
  int rc = authorize_blade(bay, PRIVILEGE_OPERATOR);
  if (rc != 1) return rc;
  BladeMpEvRecord send = *record;
  if (send.length > 0 &&
      (!std::memchr(send.base64, '\0', sizeof send.base64) || !is_valid_b64(send.base64)))
    return kNotBase64;
  rc = _require_flags(bay, BLADE_REQUIRE_SERVER, nullptr);
  if (rc != 0) return rc;
  if (send.length > 0)
    b64_decode_buffer(send.base64, sizeof send.base64, send.value, send.length);
  return blade_command_request(bay, 265, &send, sizeof send, nullptr, 0);
}

int set_blade_mp_onetime_boot(int bay, int device, int agent, int parameter, int bypass) {
  return onetime_boot(bay, device, agent, parameter, bypass, true);
}

int set_blade_mp_onetime_boot_no_syslog(int bay, int device, int agent, int parameter,
                                        int bypass) {
  return onetime_boot(bay, device, agent, parameter, bypass, false);
}

int set_blade_mp_boot_priority(int bay, int count, const uint8_t* devices) {
  BladeMpEvRecord r = named("DLHIPL", 16);
  char user[256] = {};
  get_username(user, sizeof user);
  int rc = boot_gate(bay);
  if (rc != 1) return rc;
  if (count < 0 || count > 16 || (count > 0 && devices == nullptr)) return -1;
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (devices[i] == devices[j]) return kBootListedTwice;
  uint8_t value[16];
  std::memset(value, 0xFF, sizeof value);
  for (int i = 0; i < count; ++i) value[i] = static_cast<uint8_t>(devices[i] - 1);
  encode_into(r, value, sizeof value);
  rc = set_blade_mp_ev(bay, &r);
  if (rc != 0) return rc;
  krel_syslog(6, "Blade #%X boot order settings changed by user %s.", bay_label(bay), user);
  return boot_event(bay);
}

int do_get_blade_mp_boot_info(BladeBootInfo* info) {
  if (info == nullptr) return -1;
  int bay = info->bayNumber;
  int rc = authorize_blade(bay, PRIVILEGE_USER);
  if (rc != 1) return rc;
  BladeMpEvRecord vars[] = {named("DLHNIPL"), named("DLHLIPL"), named("DLHIPL"), named("DLTBT1"),
                            named("DLHORD")};
  int first_failure = 0;
  for (BladeMpEvRecord& v : vars) {
    BladeMpEvRecord read = v;
    int r = daemon_read(bay, read);
    if (r == 0) {
      v = read;
      std::memset(v.value + v.length, 0, sizeof v.value - v.length);
    } else if (first_failure == 0) {
      first_failure = r;
    }
  }
  const uint8_t* nipl = vars[0].value;
  const uint8_t* lipl = vars[1].value;
  const BladeMpEvRecord& ipl = vars[2];
  const uint8_t* tbt = vars[3].value;
  info->numberOfIpls = nipl[0] > 16 ? 16 : nipl[0];
  info->lastIplDeviceBooted = static_cast<uint8_t>(lipl[0] + 1);
  std::memset(info->ipls, 0, sizeof info->ipls);
  for (uint32_t i = 0; i < ipl.length && i < 16; ++i)
    if (ipl.value[i] < 16) info->ipls[i] = static_cast<uint8_t>(ipl.value[i] + 1);
  uint8_t agent = tbt[0] >> 4;
  info->oneTimeBootDevice = tbt[0] & 0x0F;
  info->oneTimeBootAgent = agent;
  info->oneTimeBootAgentParameter = agent != 0 ? tbt[1] : 0;
  info->oneTimeBypassF1F2Messages = agent != 0 || tbt[1] != 0 ? 1 : 0;
  return first_failure;
}

int get_uefi_blade_boot_mode(int bay, uint8_t* mode) {
  if (mode == nullptr) return -1;
  *mode = 255;
  BladeMpEvRecord r = named("DLHBOOT");
  int rc = get_blade_mp_ev(bay, &r);
  if (rc != 0) return rc;
  uint8_t bytes[3] = {};
  b64_decode_buffer(r.base64, sizeof r.base64, bytes, 2);
  *mode = !(bytes[0] & 1) ? 1 : (bytes[1] & 1) ? 4 : 2;
  return 0;
}

}  // extern "C"
