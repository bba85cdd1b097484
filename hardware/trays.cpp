// Interconnect trays: status and information records, presence, reset,
// power and identification light, vendor information blocks, the serial
// console session and the tray resets.
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "hardware/enclosure_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace zor {

namespace {

constexpr int kSetTrayUidFailed = 0xCCC42;   // "Setting interconnect tray UID failed."
constexpr int kResetTrayFailed = 0xCCC43;    // "Resetting interconnect tray failed."
constexpr int kGetTrayInfoFailed = 0xCCC44;  // "Getting interconnect tray Information failed."
constexpr int kGetTrayStatusFailed = 0xCCC45;
constexpr int kSetVendorBlockFailed = 0xCCCBA;   // "Error setting ISMIC info block."
constexpr int kReadVendorBlockFailed = 0xCCCBB;  // "Error reading ISMIC info block."

constexpr int kReqTrayStatus = 64;
constexpr int kReqTrayInfo = 65;
constexpr int kCmdTrayReset = 66;
constexpr int kReqTrayEkey = 68;
constexpr int kReqTrayPresence = 69;
constexpr int kCmdTrayPowerOff = 337;
constexpr int kCmdTrayPowerOn = 338;
constexpr int kCmdTrayUidOn = 343;
constexpr int kCmdTrayUidOff = 344;
constexpr int kCmdVendorBlockWrite = 360;
constexpr int kReqVendorBlockRead = 361;
constexpr int kReqQnmInfoArray = 368;
constexpr int kReqTrayAdminReset = 371;
constexpr int kReqTrayFactoryReset = 372;

constexpr uint32_t kUidToggle = 1;
constexpr uint32_t kUidOn = 2;

constexpr int kVendorBlockFirst = 14;
constexpr int kVendorBlockLastRead = 27;
constexpr int kVendorBlockLastWrite = 26;
constexpr int kVendorBlockMax = 45;

// Events that carry a tray's status record, as the event filter knows them
// (interconnect events whose bay is read from the payload).
bool is_tray_event(uint32_t event) {
  return (event >= 64 && event <= 72) || event == 74 || event == 77;
}

bool valid_tray(uint32_t tray) { return is_bay_number(static_cast<int>(tray), 'I') != 0; }

// The number check and the tray's authorization at a level.
int tray_gate(uint32_t tray, uint32_t level) {
  if (!valid_tray(tray)) return kBadBayNumber;
  return authorize(tray_access(static_cast<int>(tray)), level, EM_ROLE_ACTIVE);
}

// 0 when the tray is there; the request's failure or the absence code.
int require_present(uint32_t tray) {
  uint32_t present = 0;
  if (int rc = net_tray_present(tray, &present)) return rc;
  return present ? 0 : kTrayNotPresent;
}

// The vendor-block caller check: the service accounts only, the
// interconnect-manager one with the tray's Administrator rights.
int vendor_block_gate(uint32_t tray) {
  if (!valid_tray(tray)) return kBadBayNumber;
  if (user_is_qnmuser()) {
    if (int rc = authorize(tray_access(static_cast<int>(tray)), PRIVILEGE_ADMINISTRATOR,
                           EM_ROLE_ACTIVE))
      return rc;
  } else if (!user_is_zgmuser()) {
    return kInsufficientPrivileges;
  }
  return require_present(tray);
}

int tray_number(uint32_t tray) { return static_cast<int>(tray); }

}  // namespace

}  // namespace zor

using namespace zor;

extern "C" {

int net_tray_request(int tray, int code, void* reply, int reply_length) {
  return device_request(kEncReqNode, static_cast<uint8_t>(tray), code, reply, reply_length);
}

int net_tray_request_ex(uint32_t value, int code, void* reply, int reply_length) {
  return device_request_ex(kEncReqNode, value, code, reply, reply_length);
}

int net_tray_command(int tray, int code, const void* data, int length) {
  if (length < 0) return -1;
  std::unique_ptr<uint8_t[]> payload(new (std::nothrow) uint8_t[length + 1]());
  if (!payload) return -1;
  payload[0] = static_cast<uint8_t>(tray);
  bool with_data = data != nullptr && length > 0;
  if (with_data) std::memcpy(payload.get() + 1, data, static_cast<size_t>(length));
  return em_set(kTrayCmdNode, code, payload.get(), with_data ? length + 1 : 1);
}

int get_net_tray_status(uint32_t tray, NetTrayStatusRecord* status) {
  if (int rc = tray_gate(tray, PRIVILEGE_USER)) return rc;
  return staged_request_byte(kReqTrayStatus, static_cast<uint8_t>(tray), status,
                             sizeof *status) == 0
             ? 0
             : kGetTrayStatusFailed;
}

int generate_net_tray_event(uint32_t tray, uint32_t event) {
  // Callers of level 2 reach this; they may announce a tray's own events and
  // nothing else.
  if (!is_tray_event(event)) return -1;
  NetTrayStatusRecord status;
  if (int rc = get_net_tray_status(tray, &status)) return rc;
  return generate_event(static_cast<int>(event), tray_number(tray), &status, sizeof status);
}

int get_net_tray_fqdn_info_noauth(uint32_t tray, NetTrayInfoRecord* info) {
  if (info == nullptr) return -1;
  std::memset(info->fqdnUrl, 0, sizeof info->fqdnUrl);
  if (authorize_for_fqdn_info() != 1) return 0;
  char host[256] = {};
  std::string address = field_text(info->ipAddress, sizeof info->ipAddress);
  if (int rc = resolve_host_from_ipaddr(address.c_str(), AF_INET, host, sizeof host)) return rc;
  std::string url = field_text(info->managementUrl, sizeof info->managementUrl);
  char fqdn[sizeof info->fqdnUrl] = {};
  int rc = convert_ipaddrUrl_to_fqdnUrl(url.c_str(), host, fqdn, sizeof fqdn);
  if (rc != 0) fqdn[0] = '\0';
  put_field(info->fqdnUrl, sizeof info->fqdnUrl, fqdn);
  return rc;
}

int get_net_tray_info(uint32_t tray, NetTrayInfoRecord* info) {
  if (int rc = tray_gate(tray, PRIVILEGE_USER)) return rc;
  if (info == nullptr) return -1;
  if (staged_request_byte(kReqTrayInfo, static_cast<uint8_t>(tray), info, sizeof *info) != 0)
    return kGetTrayInfoFailed;
  get_net_tray_fqdn_info_noauth(tray, info);
  return 0;
}

int get_net_tray_ekey_info(uint32_t tray, void* info) {
  if (int rc = tray_gate(tray, PRIVILEGE_USER)) return rc;
  return staged_request_byte(kReqTrayEkey, static_cast<uint8_t>(tray), info,
                             NET_TRAY_EKEY_INFO_SIZE) == 0
             ? 0
             : kGetTrayInfoFailed;
}

int net_tray_present(uint32_t tray, uint32_t* present) {
  if (present == nullptr) return -1;
  uint8_t presence = 0;
  int rc = staged_request_byte(kReqTrayPresence, static_cast<uint8_t>(tray), &presence, 1);
  *present = rc == 0 && presence == 3 ? 1 : 0;
  return rc;
}

int authorize_net_tray_reset(uint32_t tray) {
  int rc = tray_gate(tray, PRIVILEGE_OPERATOR);
  return rc == 0 ? 1 : rc;
}

int authorize_net_tray_admin_priv(uint32_t tray) {
  int rc = tray_gate(tray, PRIVILEGE_ADMINISTRATOR);
  return rc == 0 ? 1 : rc;
}

int reset_net_tray(uint32_t tray) {
  std::string user = caller_name();
  if (int rc = tray_gate(tray, PRIVILEGE_OPERATOR)) return rc;
  if (int rc = require_present(tray)) return rc;
  int rc = net_tray_command(tray_number(tray), kCmdTrayReset, nullptr, 0);
  krel_syslog(6, "Interconnect module %d has been reset by user %s.", tray_number(tray),
              user.c_str());
  return rc == 0 ? 0 : kResetTrayFailed;
}

int set_net_tray_power(uint32_t tray, uint32_t on) {
  std::string user = caller_name();
  if (int rc = tray_gate(tray, PRIVILEGE_OPERATOR)) return rc;
  if (int rc = require_present(tray)) return rc;
  krel_syslog(6, "Virtual power command enacted on interconnect %d by user %s",
              tray_number(tray), user.c_str());
  int code = on != 0 ? kCmdTrayPowerOn : kCmdTrayPowerOff;
  return net_tray_command(tray_number(tray), code, nullptr, 0) == 0 ? 0 : kSetBladePowerFailed;
}

int set_net_tray_uid(uint32_t tray, uint32_t command) {
  if (int rc = tray_gate(tray, PRIVILEGE_USER)) return rc;
  if (int rc = require_present(tray)) return rc;
  int code = kCmdTrayUidOff;
  if (command == kUidToggle) {
    NetTrayStatusRecord status;
    if (int rc = get_net_tray_status(tray, &status)) return rc;
    code = status.uid == NET_TRAY_UID_ON ? kCmdTrayUidOff : kCmdTrayUidOn;
  } else if (command == kUidOn) {
    code = kCmdTrayUidOn;
  }
  return net_tray_command(tray_number(tray), code, nullptr, 0) == 0 ? 0 : kSetTrayUidFailed;
}

int get_vendor_info_block(uint32_t tray, int32_t block, int32_t length, uint8_t* out) {
  if (int rc = vendor_block_gate(tray)) return rc;
  if (block < kVendorBlockFirst || block > kVendorBlockLastRead || length < 1 ||
      length > kVendorBlockMax || out == nullptr)
    return kReadVendorBlockFailed;
  std::vector<uint8_t> reply(static_cast<size_t>(length) + 4, 0);
  reply[0] = 0xFF;  // a reply that never arrives must not read as success
  uint32_t value = tray | static_cast<uint32_t>(block) << 8 | static_cast<uint32_t>(length) << 16;
  if (net_tray_request_ex(value, kReqVendorBlockRead, reply.data(),
                          static_cast<int>(reply.size())) != 0)
    return kReadVendorBlockFailed;
  uint32_t status = 0;
  std::memcpy(&status, reply.data(), sizeof status);
  if (status != 0) return kReadVendorBlockFailed;
  std::memcpy(out, reply.data() + 4, static_cast<size_t>(length));
  return 0;
}

int set_vendor_info_block(uint32_t tray, int32_t block, uint32_t length, const uint8_t* data) {
  if (int rc = vendor_block_gate(tray)) return rc;
  if (block < kVendorBlockFirst || block > kVendorBlockLastWrite || length < 1 ||
      length > kVendorBlockMax || data == nullptr)
    return kReadVendorBlockFailed;
  uint8_t payload[2 + kVendorBlockMax];
  payload[0] = static_cast<uint8_t>(block);
  payload[1] = static_cast<uint8_t>(length);
  std::memcpy(payload + 2, data, length);
  return net_tray_command(tray_number(tray), kCmdVendorBlockWrite, payload,
                          static_cast<int>(length) + 2) == 0
             ? 0
             : kSetVendorBlockFailed;
}

int get_qnm_info_array(uint32_t* count, void* array) {
  if (count == nullptr || array == nullptr) return -1;
  EnclosureInfoRecord info;
  if (get_enc_info_no_auth(&info) != 0) return -1;
  uint8_t reply[QNM_INFO_ARRAY_SIZE];
  if (staged_request_byte(kReqQnmInfoArray, 0, reply, sizeof reply) != 0) return -1;
  *count = info.interconnectTrayBays;
  std::memcpy(array, reply, sizeof reply);
  return 0;
}

int net_tray_session_exists(uint32_t tray, uint32_t* exists) {
  if (int rc = tray_gate(tray, PRIVILEGE_OPERATOR)) return rc;
  if (exists == nullptr) return -1;
  *exists = 0;
  DIR* dir = opendir("/proc");
  if (dir == nullptr) return 0;
  static constexpr char kSession[] = "connect-switch";
  while (dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    std::string path = std::string("/proc/") + e->d_name + "/cmdline";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char cmdline[32] = {};
    ssize_t n = read(fd, cmdline, sizeof cmdline - 1);
    close(fd);
    if (n <= 0) continue;
    // Arguments are NUL-separated; the session's name is the first one.
    const char* at = std::strstr(cmdline, kSession);
    if (at != nullptr && std::atoi(at + sizeof kSession - 1) == tray_number(tray)) {
      *exists = 1;
      break;
    }
  }
  closedir(dir);
  return 0;
}

int clear_net_tray_session(uint32_t tray) {
  std::string user = caller_name();
  if (int rc = tray_gate(tray, PRIVILEGE_OPERATOR)) return rc;
  std::string name = "connect-switch" + std::to_string(tray_number(tray));
  if (kill_by_name(name.c_str()) != 0) return -1;
  krel_syslog(6, "Session on interconnect %d cleared by %s", tray_number(tray), user.c_str());
  return 0;
}

int reset_net_tray_admin_password(uint32_t tray) {
  std::string user = caller_name();
  if (int rc = tray_gate(tray, PRIVILEGE_ADMINISTRATOR)) return rc;
  if (int rc = require_present(tray)) return rc;
  if (int rc = net_tray_request(tray_number(tray), kReqTrayAdminReset, nullptr, 0)) return rc;
  krel_syslog(6, "Interconnect module %d Admin password has been reset by user %s.",
              tray_number(tray), user.c_str());
  return 0;
}

int reset_factory_net_tray(uint32_t tray) {
  std::string user = caller_name();
  if (int rc = tray_gate(tray, PRIVILEGE_ADMINISTRATOR)) return rc;
  if (int rc = require_present(tray)) return rc;
  if (int rc = net_tray_request(tray_number(tray), kReqTrayFactoryReset, nullptr, 0)) return rc;
  krel_syslog(6, "Interconnect module %d has been Factory Reset by user %s.", tray_number(tray),
              user.c_str());
  return 0;
}

const char* get_net_tray_valid_ip_addr_internal(const NetTrayInfoRecord* info, char* out,
                                                uint32_t size) {
  const char* chosen = nullptr;
  std::string text;
  if (info != nullptr) {
    std::string v4 = field_text(info->ipAddress, sizeof info->ipAddress);
    if (is_ip_address(v4.c_str()) && !is_ipv4_address_zero(v4.c_str())) {
      chosen = info->ipAddress;
      text = v4;
    } else {
      for (const auto& entry : info->ipv6) {
        std::string v6 = field_text(entry.address, sizeof entry.address);
        if (!v6.empty() && !is_ipv6_address_zero(v6.c_str()) && entry.state == 1) {
          chosen = entry.address;
          text = v6;
          break;
        }
      }
    }
  }
  if (out != nullptr && size > 0) {
    if (chosen != nullptr) put_field(out, size, text);
    else std::memset(out, 0, size);
  }
  return chosen;
}

int HexVal(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int HexConvert(uint8_t* out, const char* text, int32_t room) {
  if (out == nullptr || text == nullptr) return -1;
  size_t length = std::strlen(text);
  for (size_t i = 0; i < length; ++i)
    if (HexVal(static_cast<unsigned char>(text[i])) < 0) return -1;
  size_t count = (length + 1) / 2;
  if (room < 0 || count > static_cast<size_t>(room)) return -1;
  size_t i = 0, n = 0;
  if (length % 2 == 1) out[n++] = static_cast<uint8_t>(HexVal(static_cast<unsigned char>(text[i++])));
  for (; i < length; i += 2)
    out[n++] = static_cast<uint8_t>(HexVal(static_cast<unsigned char>(text[i])) << 4 |
                                    HexVal(static_cast<unsigned char>(text[i + 1])));
  return static_cast<int>(count);
}

}  // extern "C"
