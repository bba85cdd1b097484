// Blade operations carried by the bay device nodes: the three wrappers, the
// reads and actions on one blade with their gates, and the requests of the
// module's own programs that need no authorization.
#include "hardware/blade_requests.hpp"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "hardware/bay_sets.hpp"
#include "maintenance/upgrade_output.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace zor {

namespace {

constexpr uint8_t kPlainPayload = 0xFF;

// Request and command codes of the bay nodes.
enum : int {
  kReqStatus = 256,
  kReqInfo = 257,
  kCmdPower = 258,
  kCmdUid = 260,
  kCmdNmi = 262,
  kReqMpInfo = 268,
  kReqEkeyInfo = 270,
  kCmdWarmReset = 272,
  kReqPresence = 273,
  kReqClpStatus = 275,
  kCmdClearSignature = 276,
  kReqSignatures = 277,
  kCmdSetSignature = 278,
  kCmdMezzClpStrings = 279,
  kCmdEfuseReset = 280,
  kReqMezzInfo = 282,
  kReqCnaInfo = 283,
  kReqMezzFruSize = 284,
  kReqSvb = 288,
  kReqTorvinSvb = 289,
  kReqDimmInfo = 290,
  kReqQrxSvb = 291,
  kReqDevid = 295,
  kReqEsi = 296,
  kCmdEsiRxEnd = 297,
  kCmdSetEsi = 298,
  kCmdSysClp = 299,
  kReqShortInfo = 300,
  kReqCpuInfo = 301,
  kReqFlags = 302,
  kReqDimmErrors = 303,
  kReqAuxiliary = 304,
  kReqConjoinable = 305,
  kReqMmp = 309,
  kReqJoxSize = 310,
  kReqPoh = 311,
  kReqPowerUsage = 312,
  kReqDmp = 313,
  kReqKpartSize = 320,
  kReqMmpBay = 321,
  kCmdIpmiReset = 322,
  kReqMezzInfoEx = 514,
};
constexpr int kEncReqSerialNumber = 370;  // on /dev/enc_req

// Result codes.
constexpr int kSetUidFailed = 0xCCC27;        // "Setting blade UID failed."
constexpr int kNmiFailed = 0xCCC26;           // "Crashing blade failed."
constexpr int kWarmResetFailed = 0xCCC7C;
constexpr int kStatusFailed = 0xCCC2F;        // "Getting blade Status failed."
constexpr int kClpStatusFailed = 0xCCCB9;     // "Error getting CLP status."
constexpr int kMezzFruSizeFailed = 0xCCD50;
constexpr int kCnaInfoFailed = 0xCCD4F;
constexpr int kClearSignatureFailed = 0xCCCBC;  // "Error clearing blade signature."
constexpr int kSetSignatureFailed = 0xCCCBD;    // "Error setting blade signature."
constexpr int kEfuseFailed = 0xCCCD7;           // "E-Fuse cannot be reset."
constexpr int kNotServer = 0xCCCBE;       // "Request is valid only for SERVER blades."
constexpr int kNotTorvin = 0xCCCBF;       // "Request is valid only for Torvin SERVER blades."
constexpr int kNotQrx = 0xCCCDD;          // "... only for Itanium/QRX/IPF blades."

constexpr int kSignatureNeedsNoBlade = 2;  // the one value accepted on an empty bay
constexpr int kEfusePauseSeconds = 10;
constexpr int kSideAOffset = 16;           // bay + 16: side A of a full bay
constexpr int kEsiTextMax = BLADE_ESI_SIZE - 1;
constexpr int kSysClpPathField = 80;       // the path's field of request 299
constexpr int kSysClpMaxLines = 255;       // the count travels in one byte
constexpr const char* kSysClpTemplate = shared_path(Shared::sys_clp);

std::string node(const char* prefix, int bay) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%d", prefix, bay);
  return name;
}

// What an operation asks of the bay after the gate.
enum class Needs { nothing, presence, server, torvin, qrx };

int check_needs(int bay, Needs needs) {
  switch (needs) {
    case Needs::nothing: return 0;
    case Needs::presence: return require_blade_present(bay);
    case Needs::server: return _require_flags(bay, BLADE_REQUIRE_SERVER, nullptr);
    case Needs::torvin: return _require_flags(bay, BLADE_REQUIRE_TORVIN, nullptr);
    case Needs::qrx: return _require_flags(bay, BLADE_REQUIRE_QRX, nullptr);
  }
  return -1;
}

// Gate and checks: 0 to go on, else the code to return.
int admit(int bay, uint32_t level, Needs needs) {
  if (int rc = authorize_blade(bay, level); rc != 1) return rc;
  return check_needs(bay, needs);
}

// A protected read of one record. failure 0 passes the request's result
// through; otherwise any failure becomes that code.
int protected_read(int bay, uint32_t level, Needs needs, int code, void* out, int size,
                   int failure = 0) {
  if (int rc = admit(bay, level, needs); rc != 0) return rc;
  int rc = blade_request(bay, code, out, size);
  return failure != 0 && rc != 0 ? failure : rc;
}

// A one-way command after the gate: 0, or failure when it was not sent.
int protected_command(int bay, uint32_t level, Needs needs, int code, const void* payload,
                      int length, int failure) {
  if (int rc = admit(bay, level, needs); rc != 0) return rc;
  return blade_command(bay, code, payload, length) == 0 ? 0 : failure;
}

// Power and identification light refuse auxiliary blades; a failed question
// is a failure of the operation, never a silent success.
int refuse_auxiliary(int bay) {
  uint32_t auxiliary = 0;
  if (int rc = is_blade_jox_auxiliary(bay, &auxiliary); rc != 0) return rc;
  return auxiliary != 0 ? kNotForAuxiliaryBlade : 0;
}

int require_qnm_user() { return user_is_qnmuser() ? 0 : kInsufficientPrivileges; }

// One answer word of a 4-byte request, stored only when the request succeeded.
int word_request(int bay, int code, uint32_t* out) {
  uint32_t word = 0;
  int rc = blade_request(bay, code, &word, sizeof word);
  if (rc == 0 && out != nullptr) *out = word;
  return rc;
}

int predicate(int bay, int code, uint32_t* out) {
  if (int rc = require_blade_present(bay); rc != 0) return rc;
  return word_request(bay, code, out);
}

int set_power(int bay, uint32_t action, bool audit) {
  // The name is taken first, so the line names the caller whatever follows.
  char user[256] = "";
  if (audit) get_username(user, sizeof user);
  if (int rc = admit(bay, PRIVILEGE_OPERATOR, Needs::server); rc != 0) return rc;
  if (int rc = refuse_auxiliary(bay); rc != 0) return rc;
  int rc = blade_command(bay, kCmdPower, &action, sizeof action) == 0 ? 0 : kSetBladePowerFailed;
  if (audit) {
    unsigned label = bay_label(bay);
    switch (action) {
      case BLADE_POWER_MOMENTARY_PRESS:
        krel_syslog(LOG_INFO, "Momentary Press virtual command enacted on blade %X by user %s.",
                    label, user);
        break;
      case BLADE_POWER_PRESS_AND_HOLD:
        krel_syslog(LOG_INFO, "Press and Hold virtual command enacted on blade %X by user %s.",
                    label, user);
        break;
      case BLADE_POWER_COLD_BOOT:
        krel_syslog(LOG_INFO, "Cold Boot virtual command enacted on blade %X by user %s.", label,
                    user);
        break;
      case BLADE_POWER_REBOOT:
        krel_syslog(LOG_INFO, "Reboot virtual command enacted on blade %X by user %s.", label,
                    user);
        break;
      default:
        break;
    }
  }
  return rc;
}

// The blade serial-number request on the enclosure node: operation, bay and
// text in, text and the daemon's status out.
constexpr int kSerialRecordSize = 36;
constexpr int kSerialOffset = 8;
constexpr int kSerialStatusOffset = 32;
constexpr size_t kSerialChars = BLADE_SERIAL_NO_SIZE - 1;

int serial_request(int bay, uint32_t operation, const char* serial, char* out) {
  uint8_t payload[kSerialRecordSize] = {};
  uint32_t words[2] = {operation, static_cast<uint32_t>(bay)};
  std::memcpy(payload, words, sizeof words);
  if (serial != nullptr) std::memcpy(payload + kSerialOffset, serial, strnlen(serial, kSerialChars));
  uint8_t reply[kSerialRecordSize] = {};
  int rc = em_get_ex("/dev/enc_req", kEncReqSerialNumber, payload, sizeof payload, reply,
                     sizeof reply, kBladeWaitMs);
  if (rc != 0) return rc;
  int32_t status = 0;
  std::memcpy(&status, reply + kSerialStatusOffset, sizeof status);
  if (status <= 0) return upgradeStatusToError(-status, 0);
  if (out != nullptr) {
    const char* text = reinterpret_cast<const char*>(reply + kSerialOffset);
    size_t n = strnlen(text, kSerialChars);
    std::memcpy(out, text, n);
    out[n] = '\0';
  }
  return 0;
}

// A temporary file under /ramdisk that is removed unless handed over.
class HandedFile {
 public:
  explicit HandedFile(std::string host) : host_(std::move(host)) {}
  ~HandedFile() {
    if (!host_.empty()) unlink(host_.c_str());
  }
  HandedFile(const HandedFile&) = delete;
  HandedFile& operator=(const HandedFile&) = delete;
  void hand_over() { host_.clear(); }

 private:
  std::string host_;
};

}  // namespace

std::string bay_request_node(int bay) { return node("/dev/bay_req_", bay); }
std::string bay_command_node(int bay) { return node("/dev/bay_cmd_", bay); }

int authorize_blade(int bay, uint32_t level) {
  if (!is_bay_number(bay, 'B')) return kBadBayNumber;
  UserBayAccess requirement{};
  bitaddset(&requirement.bays, bay - 1);
  return authorize_user(requirement, level, EM_ROLE_ACTIVE);
}

int require_blade_present(int bay) {
  uint32_t present = 0;
  if (int rc = blade_present(bay, &present); rc != 0) return rc;
  return present != 0 ? 0 : kBladeNotPresent;
}

int blade_command_request(int bay, int code, const void* payload, int length, void* reply,
                          int reply_length) {
  return em_get_ex(bay_command_node(bay).c_str(), code, payload, length, reply, reply_length,
                   kBladeWaitMs);
}

}  // namespace zor

using namespace zor;

extern "C" {

int blade_request(int bay, int code, void* reply, int reply_length) {
  return device_request(bay_request_node(bay).c_str(), kPlainPayload, code, reply, reply_length);
}

int blade_request_ex(int bay, uint8_t arg, int code, void* reply, int reply_length) {
  return device_request(bay_request_node(bay).c_str(), arg, code, reply, reply_length);
}

int blade_command(int bay, int code, const void* payload, int length) {
  return em_set(bay_command_node(bay).c_str(), code, payload, length);
}

// ---- reads at level 2 ----

int get_blade_status(int bay, BladeStatusRecord* status) {
  return protected_read(bay, PRIVILEGE_USER, Needs::nothing, kReqStatus, status, sizeof *status,
                        kStatusFailed);
}

int get_blade_info(int bay, BladeInfoRecord* info) {
  return protected_read(bay, PRIVILEGE_USER, Needs::nothing, kReqInfo, info, sizeof *info,
                        kGetBladeInfoFailed);
}

int get_blade_ekey_info(int bay, void* out) {
  return protected_read(bay, PRIVILEGE_USER, Needs::nothing, kReqEkeyInfo, out,
                        BLADE_EKEY_INFO_SIZE);
}

int get_mezz_info_ex(int bay, int mezzanine, void* out) {
  if (int rc = admit(bay, PRIVILEGE_USER, Needs::nothing); rc != 0) return rc;
  return blade_request_ex(bay, static_cast<uint8_t>(mezzanine), kReqMezzInfoEx, out,
                          BLADE_MEZZ_INFO_EX_SIZE);
}

int get_blade_dimm_info(int bay, void* out) {
  return protected_read(bay, PRIVILEGE_USER, Needs::server, kReqDimmInfo, out,
                        BLADE_DIMM_INFO_SIZE);
}

int get_blade_cpu_info(int bay, void* out) {
  return protected_read(bay, PRIVILEGE_USER, Needs::presence, kReqCpuInfo, out,
                        BLADE_CPU_INFO_SIZE);
}

int get_blade_mezz_info(int bay, void* out) {
  return protected_read(bay, PRIVILEGE_USER, Needs::server, kReqMezzInfo, out,
                        BLADE_MEZZ_INFO_SIZE);
}

int get_blade_dimm_errors(int bay, void* out) {
  return protected_read(bay, PRIVILEGE_USER, Needs::torvin, kReqDimmErrors, out,
                        BLADE_DIMM_ERRORS_SIZE);
}

int get_blade_poh(int bay, uint32_t* hours) {
  return protected_read(bay, PRIVILEGE_USER, Needs::nothing, kReqPoh, hours, sizeof *hours);
}

int get_blade_mp_info(int bay, BladeMpInfoRecord* mp) {
  int rc = protected_read(bay, PRIVILEGE_USER, Needs::presence, kReqMpInfo, mp, sizeof *mp);
  if (rc == 0) get_blade_mp_fqdn_info_noauth(bay, mp);
  return rc;
}

int set_blade_uid(int bay, uint32_t state) {
  if (int rc = admit(bay, PRIVILEGE_USER, Needs::presence); rc != 0) return rc;
  if (int rc = refuse_auxiliary(bay); rc != 0) return rc;
  return blade_command(bay, kCmdUid, &state, sizeof state) == 0 ? 0 : kSetUidFailed;
}

// ---- actions and reads at level 1 ----

int set_blade_power(int bay, uint32_t action) { return set_power(bay, action, true); }

int set_blade_power_no_syslog(int bay, uint32_t action) { return set_power(bay, action, false); }

int generate_nmi(int bay) {
  return protected_command(bay, PRIVILEGE_OPERATOR, Needs::presence, kCmdNmi, nullptr, 0,
                           kNmiFailed);
}

int warm_reset(int bay) {
  return protected_command(bay, PRIVILEGE_OPERATOR, Needs::presence, kCmdWarmReset, nullptr, 0,
                           kWarmResetFailed);
}

int get_blade_clp_status(int bay, void* out) {
  return protected_read(bay, PRIVILEGE_OPERATOR, Needs::presence, kReqClpStatus, out,
                        BLADE_CLP_STATUS_SIZE, kClpStatusFailed);
}

int get_blade_mezz_fru_size(int bay, void* out) {
  return protected_read(bay, PRIVILEGE_OPERATOR, Needs::presence, kReqMezzFruSize, out,
                        BLADE_MEZZ_FRU_SIZES_SIZE, kMezzFruSizeFailed);
}

int get_blade_cna_info(int bay, void* out) {
  return protected_read(bay, PRIVILEGE_OPERATOR, Needs::presence, kReqCnaInfo, out,
                        BLADE_CNA_INFO_SIZE, kCnaInfoFailed);
}

int blade_ipmi_reset(int bay, uint32_t value) {
  if (int rc = admit(bay, PRIVILEGE_OPERATOR, Needs::presence); rc != 0) return rc;
  return blade_command_request(bay, kCmdIpmiReset, &value, sizeof value, nullptr, 0);
}

// ---- signatures: the interconnect-manager service account ----

int get_blade_signatures(int bay, void* out) {
  if (int rc = authorize_blade(bay, PRIVILEGE_OPERATOR); rc != 1) return rc;
  if (int rc = require_qnm_user(); rc != 0) return rc;
  if (int rc = require_blade_present(bay); rc != 0) return rc;
  return blade_request(bay, kReqSignatures, out, BLADE_SIGNATURES_SIZE) == 0
             ? 0
             : kClearSignatureFailed;
}

int clear_blade_signature(int bay) {
  if (int rc = authorize_blade(bay, PRIVILEGE_ADMINISTRATOR); rc != 1) return rc;
  if (int rc = require_qnm_user(); rc != 0) return rc;
  // Asked, but an empty bay may be cleared too.
  uint32_t present = 0;
  if (int rc = blade_present(bay, &present); rc != 0) return rc;
  return blade_command(bay, kCmdClearSignature, nullptr, 0) == 0 ? 0 : kClearSignatureFailed;
}

int set_blade_signature(int bay, uint8_t signature) {
  if (int rc = authorize_blade(bay, PRIVILEGE_ADMINISTRATOR); rc != 1) return rc;
  if (int rc = require_qnm_user(); rc != 0) return rc;
  if (signature != kSignatureNeedsNoBlade)
    if (int rc = require_blade_present(bay); rc != 0) return rc;
  return blade_command(bay, kCmdSetSignature, &signature, sizeof signature) == 0
             ? 0
             : kSetSignatureFailed;
}

int set_blade_mezz_clp_strings(int bay, const void* payload, int length) {
  if (int rc = authorize_blade(bay, PRIVILEGE_ADMINISTRATOR); rc != 1) return rc;
  if (int rc = require_qnm_user(); rc != 0) return rc;
  if (int rc = require_blade_present(bay); rc != 0) return rc;
  return blade_command(bay, kCmdMezzClpStrings, payload, length);
}

// ---- level 0 ----

int reset_blade_efuse(int bay, int single) {
  if (int rc = authorize_blade(bay, PRIVILEGE_ADMINISTRATOR); rc != 1) return rc;
  uint32_t present = 0;
  if (int rc = blade_present(bay, &present); rc != 0) return rc;
  if (present == 0) {
    uint32_t side_a = 0;
    if (int rc = blade_present(bay + kSideAOffset, &side_a); rc != 0) return rc;
    if (side_a == 0) return kBladeNotPresent;
  }
  uint32_t mmp = 0;
  if (present != 0)
    if (int rc = is_blade_jox_mmp(bay, &mmp); rc != 0) return rc;
  if (single == 0 && mmp > 0) {
    uint32_t size = 0;
    if (int rc = get_blade_kpart_size(bay, &size); rc != 0) return rc;
    // A partition reaching past the last bay fails at its first command.
    if (size > static_cast<uint32_t>(BAY_INDEX_END)) return kEfuseFailed;
    for (int i = static_cast<int>(size) - 1; i >= 0; --i) {
      if (blade_command(bay + i, kCmdEfuseReset, nullptr, 0) != 0) return kEfuseFailed;
      if (i > 0) pause_seconds(kEfusePauseSeconds);
    }
    return 0;
  }
  return blade_command(bay, kCmdEfuseReset, nullptr, 0) == 0 ? 0 : kEfuseFailed;
}

int get_blade_esi(int bay, char out[BLADE_ESI_SIZE]) {
  if (int rc = authorize_blade(bay, PRIVILEGE_ADMINISTRATOR); rc != 1) return rc;
  if (out == nullptr) return -1;
  if (int rc = check_needs(bay, Needs::qrx); rc != 0) return rc;
  int rc = blade_request(bay, kReqEsi, out, BLADE_ESI_SIZE);
  if (rc == 0) out[kEsiTextMax] = '\0';
  return rc;
}

int set_blade_esi(int bay, const char* text) {
  if (int rc = authorize_blade(bay, PRIVILEGE_ADMINISTRATOR); rc != 1) return rc;
  if (text == nullptr || *text == '\0') return -1;
  if (int rc = check_needs(bay, Needs::qrx); rc != 0) return rc;
  char payload[BLADE_ESI_SIZE] = {};
  std::memcpy(payload, text, strnlen(text, kEsiTextMax));
  return blade_command_request(bay, kCmdSetEsi, payload, sizeof payload, nullptr, 0);
}

int set_blade_esi_rx_end(int bay, uint32_t value) {
  if (int rc = admit(bay, PRIVILEGE_ADMINISTRATOR, Needs::qrx); rc != 0) return rc;
  return blade_command_request(bay, kCmdEsiRxEnd, &value, sizeof value, nullptr, 0);
}

int set_blade_sys_clp(int bay, int count, const char* const* lines) {
  if (int rc = admit(bay, PRIVILEGE_ADMINISTRATOR, Needs::qrx); rc != 0) return rc;
  // The count travels in one byte: more lines would reach the daemon miscounted.
  if (count < 1 || count > kSysClpMaxLines || lines == nullptr) return -1;
  for (int i = 0; i < count; ++i)
    if (lines[i] == nullptr) return -1;
  std::string host = host_path(kSysClpTemplate);
  // Made 0600, what the umask 0133 of the daemon's convention leaves of
  // it, and where no other user can swap it before the daemon reads it.
  int fd = make_unique_shared(host);
  if (fd < 0) return -1;
  HandedFile file(host);
  bool written = true;
  for (int i = 0; i < count && written; ++i) {
    size_t n = std::strlen(lines[i]);
    bool ends_line = n > 0 && lines[i][n - 1] == '\n';
    written = write_all(fd, lines[i], n) && (ends_line || write_all(fd, "\n", 1));
  }
  if (close(fd) != 0 || !written) return -1;
  char payload[kSysClpPathField + 1] = {};
  std::string logical = std::string(kSysClpTemplate, std::strlen(kSysClpTemplate) - 6) +
                        host.substr(host.size() - 6);
  std::memcpy(payload, logical.data(), std::min(logical.size(), size_t{kSysClpPathField - 1}));
  payload[kSysClpPathField] = static_cast<char>(count);
  file.hand_over();  // the daemon owns it from here
  return blade_command_request(bay, kCmdSysClp, payload, sizeof payload, nullptr, 0);
}

int set_blade_serial_no(int bay, const char* serial) {
  if (int rc = authorize_blade(bay, PRIVILEGE_ADMINISTRATOR); rc != 1) return rc;
  if (int rc = is_valid_string(serial, kSerialChars, kSerialChars, nullptr, nullptr); rc != 0)
    return rc;
  if (int rc = require_blade_present(bay); rc != 0) return rc;
  return serial_request(bay, 1, serial, nullptr);
}

int get_blade_serial_no(int bay, char out[BLADE_SERIAL_NO_SIZE]) {
  if (int rc = admit(bay, PRIVILEGE_USER, Needs::presence); rc != 0) return rc;
  if (out == nullptr) return -1;
  return serial_request(bay, 0, nullptr, out);
}

// ---- without authorization ----

int blade_present(int bay, uint32_t* present) {
  if (present != nullptr) *present = 0;
  if (!is_bay_number(bay, 'B')) return kBadBayNumber;
  uint8_t byte = 0;
  int rc = blade_request(bay, kReqPresence, &byte, sizeof byte);
  if (present != nullptr) *present = rc == 0 && byte == BLADE_PRESENCE_PRESENT ? 1 : 0;
  return rc;
}

int get_blade_flags(int bay, uint32_t* flags) {
  if (!is_bay_number(bay, 'B')) return kBadBayNumber;
  return word_request(bay, kReqFlags, flags);
}

int get_blade_power_usage(int bay, uint32_t* usage) {
  if (!is_bay_number(bay, 'B')) return kBadBayNumber;
  return word_request(bay, kReqPowerUsage, usage);
}

int get_blade_devid(int bay, uint32_t* devid) { return word_request(bay, kReqDevid, devid); }

int get_noauth_blade_info(int bay, uint8_t out[BLADE_SHORT_INFO_SIZE]) {
  return blade_request(bay, kReqShortInfo, out, BLADE_SHORT_INFO_SIZE) == 0 ? 0
                                                                           : kGetBladeInfoFailed;
}

int _require_flags(int bay, uint32_t mask, uint32_t* flags_out) {
  uint32_t flags = 0;
  if (int rc = get_blade_flags(bay, &flags); rc != 0) return rc;
  if (flags_out != nullptr) *flags_out = flags;
  if ((flags & mask) == mask) return 0;
  auto has = [&](uint32_t bits) { return (flags & bits) == bits; };
  if ((mask & BLADE_FLAG_PRESENT) && !has(BLADE_FLAG_PRESENT)) return kBladeNotPresent;
  if ((mask & BLADE_FLAG_SERVER) && !has(BLADE_FLAG_PRESENT | BLADE_FLAG_SERVER)) return kNotServer;
  if ((mask & BLADE_FLAG_TORVIN) && !has(BLADE_REQUIRE_TORVIN)) return kNotTorvin;
  if ((mask & BLADE_FLAG_QRX) && !has(BLADE_REQUIRE_QRX)) return kNotQrx;
  return -1;
}

int generate_blade_event(int bay, int event_code) {
  // Events of the blade-status family carry this record; other codes are
  // not a level-2 caller's to raise.
  constexpr int kFirstStatusEvent = 256;  // EVENT_BLADE_STATUS
  constexpr int kLastStatusEvent = 264;   // EVENT_BLADE_THERMAL
  if (event_code < kFirstStatusEvent || event_code > kLastStatusEvent)
    return kInsufficientPrivileges;
  BladeStatusRecord status{};
  if (int rc = get_blade_status(bay, &status); rc != 0) return rc;
  return generate_event(event_code, bay, &status, sizeof status);
}

int is_blade_svb(int bay, uint32_t* out) { return predicate(bay, kReqSvb, out); }
int is_blade_torvin_svb(int bay, uint32_t* out) { return predicate(bay, kReqTorvinSvb, out); }
int is_blade_qrx_svb(int bay, uint32_t* out) { return predicate(bay, kReqQrxSvb, out); }
int is_blade_jox_auxiliary(int bay, uint32_t* out) { return predicate(bay, kReqAuxiliary, out); }
int is_blade_conjoinable(int bay, uint32_t* out) { return predicate(bay, kReqConjoinable, out); }
int is_blade_jox_mmp(int bay, uint32_t* out) { return predicate(bay, kReqMmp, out); }
int get_blade_jox_size(int bay, uint32_t* out) { return predicate(bay, kReqJoxSize, out); }
int is_blade_jox_dmp(int bay, uint32_t* out) { return predicate(bay, kReqDmp, out); }
int get_blade_kpart_size(int bay, uint32_t* out) { return predicate(bay, kReqKpartSize, out); }
int get_blade_mmp(int bay, uint32_t* out) { return predicate(bay, kReqMmpBay, out); }

int is_amc_telco_blade(uint32_t devid) { return devid >> 16 == 82 && (devid & 0xFFFF) == 0x2015; }
int is_kv12t_blade(uint32_t devid) { return devid >> 16 == 81 && (devid & 0xFFFF) == 0x2014; }

int set_blade_power_mode() { return 0; }

int upgradeStatusToError(int status, int print) {
  int code;
  switch (status) {
    case 1: code = kDeviceNotReady; break;
    case 2: code = 0xCCCEE; break;   // "Power off (or remove) partner blade."
    case 3: code = 0xCCCEF; break;   // "The current firmware does not support this operation."
    case 5: code = kNoDeviceOrNoUpgrade; break;
    case 8: code = 0xCCCF2; break;   // "The operation cannot be performed on the requested device."
    case 10: code = 0xCCCF0; break;  // "Serial Number update requires newer firmware version. ..."
    case 11: code = 0xCCD2E; break;  // "URL flash image for microcode download not available."
    default: code = -1; break;
  }
  if (print == 1) {
    std::string line = upgrade_output_redirected() ? ": " : "\n";
    line += interpretError(code);
    line += '\n';
    upgrade_output_write(line.c_str());
  }
  return code;
}

int check_pellum_and_print_help(int bay) {
  if (bay < 1 || bay > kSideAOffset) return 0;
  uint32_t present = 0;
  if (blade_present(bay + kSideAOffset, &present) == 0 && present != 0) {
    std::printf("\nBay %X: The blade is not present. Did you mean %dA or %dB?\n", bay_label(bay),
                bay, bay);
    std::fflush(stdout);
  }
  return 0;
}

}  // extern "C"
