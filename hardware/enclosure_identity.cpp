// The enclosure's identity: its two daemon records, the names and texts kept
// in /etc/wrexconf, the FRU texts and raw FRU access, the board type, and the
// restart of this module.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/scratch_file.hpp"
#include "core/shared_paths.hpp"
#include "hardware/enclosure_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_network.h"

namespace zor {

namespace {

constexpr int kGetEncStatusFailed = 0xCCC3D;   // "Getting enclosure status failed."
constexpr int kSetEncNameFailed = 0xCCC3E;     // "Setting enclosure name failed."
constexpr int kSetAssetTagFailed = 0xCCC3F;    // "Setting enclosure asset tag failed."
constexpr int kSetEncUidFailed = 0xCCC41;      // "Setting enclosure UID failed."
constexpr int kSetPduTypeFailed = 0xCCCD9;
constexpr int kSetPartNoFailed = 0xCCCDA;
constexpr int kSetSerialNoFailed = 0xCCCDB;
constexpr int kBadSessionTimeout = 0xCCD2F;
constexpr int kSetSolutionsIdFailed = 0xCCD6B; // "Setting SolutionsId failed"
constexpr int kBadSolutionsId = 0xCCD6C;
constexpr int kRemoteSupportEnabled = 0xCCD7B; // "Please disable Remote Support ..."

constexpr int kReqEncStatus = 1;
constexpr int kReqEncInfo = 2;
constexpr int kCmdEncName = 4;
constexpr int kCmdEncUid = 7;
constexpr int kCmdAssetTag = 11;
constexpr int kReqTrayPresence = 69;
constexpr int kCmdPduType = 109;
constexpr int kCmdPartNumber = 110;
constexpr int kCmdSerialNumber = 111;
constexpr int kCmdSolutionsId = 117;
constexpr int kCmdWizardStatus = 119;
constexpr int kCmdReadFru = 401;
constexpr int kCmdWriteFru = 407;

constexpr int kEventEncInfo = 4;
constexpr int kEventEncNames = 5;
constexpr int kEventKrelReboot = 4118;
constexpr int kEventEncWizardStatus = 4152;
constexpr int kEventSessionTimeoutChanged = 4664;

constexpr size_t kNameMax = 32;         // enclosure name, asset tag, rack name
constexpr size_t kStoredNameMax = 66;   // an escaped name as other programs store it
constexpr size_t kSolutionsIdLength = 16;
constexpr size_t kSerialLength = 10;
constexpr uint8_t kPresent = 3;
constexpr int kFruPolls = 10;

const char* const kGpioStates = "/etc/gpio_states";

// Payload of commands 401 and 407.
struct FruRequest {
  char path[32];
  uint32_t kind;
  uint32_t bay;
  uint32_t a;
  uint32_t b;
  uint32_t size;
};
static_assert(sizeof(FruRequest) == 52);

bool is_name_char(int c) { return isalnum_dash_uscore(c) != 0; }

int is_digit_char(int c) { return c >= '0' && c <= '9'; }

// The settings file read whole, once per operation.
struct Settings {
  char text[CONF_FILE_SIZE];
  int read() { return read_conf(kWrexconf, text, sizeof text); }
  // The value, empty when the key is absent.
  std::string value(const char* key, size_t max) const {
    std::string buf(max + 1, '\0');
    int n = dltem_find_tag(text, key, buf.data(), max);
    return buf.substr(0, n > 0 ? static_cast<size_t>(n) : 0);
  }
};

std::string unescaped(std::string text) {
  char buf[kStoredNameMax + 1] = {};
  std::memcpy(buf, text.data(), std::min(text.size(), kStoredNameMax));
  unescape_enc_name(buf);
  return std::string(buf, strnlen(buf, kNameMax));
}

int send_fixed_text(int code, const std::string& text, size_t width, bool status_only) {
  std::vector<char> field(width, '\0');
  put_field(field.data(), width, text);
  int length = static_cast<int>(width);
  return status_only ? status_command(code, field.data(), length)
                     : enc_command(code, field.data(), length);
}

// Event 4 with the record as it reads now; nothing when it cannot be read.
void announce_enc_info() {
  EnclosureInfoRecord info;
  if (get_enc_info_no_auth(&info) == 0)
    generate_event(kEventEncInfo, 0, &info, static_cast<int>(sizeof info));
}

bool remote_support_enabled() {
  // The settings record is large; only its ersEnabled word (big-endian i32
  // at 776) matters here.
  constexpr size_t kErsSettingsSize = 8360;
  constexpr size_t kErsEnabledAt = 776;
  auto raw = std::make_unique<uint64_t[]>(kErsSettingsSize / sizeof(uint64_t));
  auto* bytes = reinterpret_cast<unsigned char*>(raw.get());
  get_ers_settings_noauth(reinterpret_cast<ErsSettings*>(raw.get()));
  const unsigned char* w = bytes + kErsEnabledAt;
  int32_t enabled = static_cast<int32_t>(static_cast<uint32_t>(w[0]) << 24 |
                                         static_cast<uint32_t>(w[1]) << 16 |
                                         static_cast<uint32_t>(w[2]) << 8 | w[3]);
  return enabled != 0;
}

FruRequest fru_request(const std::string& path, int32_t kind, uint32_t bay, uint32_t a,
                       uint32_t b, uint32_t size) {
  FruRequest r{};
  put_field(r.path, sizeof r.path, path);
  r.kind = static_cast<uint32_t>(kind);
  r.bay = bay;
  r.a = a;
  r.b = b;
  r.size = size;
  return r;
}

// Copies the file's contents to the caller's path (created 0600 when new,
// never through a symbolic link).
bool copy_to(const std::string& from_host, const char* to_logical) {
  int in = open(from_host.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = open(host_path(to_logical).c_str(),
                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = out >= 0;
  char buf[4096];
  while (ok) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = write_all(out, buf, static_cast<size_t>(n));
  }
  close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  return ok;
}

std::atomic<int32_t> board_type{0};
std::once_flag board_type_once;

}  // namespace

}  // namespace zor

using namespace zor;

extern "C" {

int get_enc_info_no_auth(EnclosureInfoRecord* info) {
  if (info == nullptr) return -1;
  // A silent daemon is no failure: its fields stay cleared and the record
  // holds what the settings supply, so changes are still committed.
  EnclosureInfoRecord rec;
  std::memset(&rec, 0, sizeof rec);
  staged_request(kEncReqNode, kReqEncInfo, nullptr, 0, &rec, sizeof rec);
  auto settings = std::make_unique<Settings>();
  if (int rc = settings->read()) return rc;
  put_field(rec.enclosureName, sizeof rec.enclosureName,
            unescaped(settings->value("enclosureName", kStoredNameMax)));
  put_field(rec.rackName, sizeof rec.rackName, settings->value("rackName", kNameMax));
  put_field(rec.assetTag, sizeof rec.assetTag, settings->value("productAssetTag", kNameMax));
  put_field(rec.solutionsID, sizeof rec.solutionsID,
            settings->value("solutionsID", kSolutionsIdLength));
  *info = rec;
  return 0;
}

int get_enc_info(EnclosureInfoRecord* info) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER, 7)) return rc;
  return get_enc_info_no_auth(info);
}

int get_enc_names(EnclosureNamesRecord* names) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER, 7)) return rc;
  if (names == nullptr) return -1;
  auto settings = std::make_unique<Settings>();
  if (int rc = settings->read()) return rc;
  std::memset(names, 0, sizeof *names);
  put_field(names->enclosureName, sizeof names->enclosureName,
            unescaped(settings->value("enclosureName", kStoredNameMax)));
  put_field(names->rackName, sizeof names->rackName, settings->value("rackName", kNameMax));
  return 0;
}

int get_wiz_status_no_auth(uint8_t* status) {
  if (status == nullptr) return -1;
  char value[17] = {};
  if (find_tag_in_file(kWrexconf, "wizardCompleteFlag", value, 16) <= 0) return -1;
  unsigned long v = std::strtoul(value, nullptr, 0);
  *status = static_cast<uint8_t>(v >= 2 ? 2 : v);
  return 0;
}

int get_enc_status_no_auth(EnclosureStatusRecord* status) {
  if (status == nullptr) return -1;
  EnclosureStatusRecord rec;
  if (staged_request(kEncReqNode, kReqEncStatus, nullptr, 0, &rec, sizeof rec) != 0)
    return kGetEncStatusFailed;
  int rc = get_wiz_status_no_auth(&rec.wizardStatus);
  *status = rec;
  return rc;
}

int get_enc_status(EnclosureStatusRecord* status) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER, EM_ROLE_ACTIVE)) return rc;
  return get_enc_status_no_auth(status);
}

int set_enc_wizard_complete_status(uint32_t status) {
  if (int rc = authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  if (status > 3) return -1;
  uint32_t stored = status == 3 ? 2 : status;
  if (int rc = store_setting("wizardCompleteFlag", "0x" + std::to_string(stored), nullptr))
    return rc;
  int rc = enc_command(kCmdWizardStatus, &status, sizeof status);
  EnclosureStatusRecord rec;
  if (get_enc_status_no_auth(&rec) == 0)
    generate_event(kEventEncWizardStatus, 0, &rec, sizeof rec);
  return rc;
}

int commit_enc_changes(void) { return commit_nvram("-e"); }

int commit_enc_name_change(void) {
  EnclosureInfoRecord info;
  if (get_enc_info(&info) == 0) {
    commit_enc_changes();
    // A leading '-' would reach the tool as an option; no host name has one.
    std::string name = field_text(info.enclosureName, sizeof info.enclosureName);
    if (!name.empty() && name[0] != '-') run_program({"/bin/hostname", name}, -1, -1, -1);
    generate_event(kEventEncNames, 0, &info, sizeof info);
  } else {
    zor::log(2, "Enclosure Name change failed.");
  }
  generate_snmp_event();
  return 0;
}

int set_enc_name(const char* name) {
  if (int rc = authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  if (int rc = is_valid_string(name, 1, kNameMax, isalnum_dash_uscore, isalnum_dash_uscore))
    return rc;
  std::string audit =
      "Enclosure Name was changed to " + std::string(name) + " by user " + caller_name();
  if (store_setting("enclosureName", name, commit_enc_name_change, 5, &audit) != 0)
    return kSetEncNameFailed;
  return send_fixed_text(kCmdEncName, name, kNameMax + 1, false);
}

int commit_enc_asset_tag_change(void) {
  EnclosureInfoRecord info;
  if (get_enc_info(&info) != 0) return 0;
  commit_enc_changes();
  send_fixed_text(kCmdAssetTag, field_text(info.assetTag, sizeof info.assetTag), kNameMax + 1,
                  false);
  generate_event(kEventEncInfo, 0, &info, sizeof info);
  return 0;
}

int set_enc_asset_tag(const char* tag) {
  if (int rc = authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  if (int rc = is_valid_string_ex(tag, 0, kNameMax, 0, isalnum_dash_uscore, isalnum_dash_uscore,
                                  nullptr))
    return rc;
  if (store_setting("productAssetTag", tag != nullptr ? tag : "", commit_enc_asset_tag_change) !=
      0)
    return kSetAssetTagFailed;
  return 0;
}

int get_solutionsid_no_auth(char* id) {
  if (id == nullptr) return -1;
  char value[kSolutionsIdLength + 1] = {};
  if (find_tag_in_file(kWrexconf, "solutionsID", value, kSolutionsIdLength) <= 0) return -1;
  std::memcpy(id, value, sizeof value);
  return 0;
}

int verify_solutionsid_str(const char* id) {
  if (id == nullptr || std::strlen(id) != kSolutionsIdLength) return kBadSolutionsId;
  for (size_t i = 0; i < kSolutionsIdLength; ++i)
    if (HexVal(static_cast<unsigned char>(id[i])) < 0) return kBadSolutionsId;
  return 0;
}

int set_solutionsid(const char* id) {
  if (int rc = authorize(module_access(), PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE)) return rc;
  if (int rc = verify_solutionsid_str(id)) return rc;
  if (store_setting("solutionsID", id, commit_enc_changes) != 0) return kSetSolutionsIdFailed;
  int rc = send_fixed_text(kCmdSolutionsId, id, kSolutionsIdLength + 1, false);
  announce_enc_info();
  return rc;
}

int solutionsid_str_to_hex(const char* id, uint8_t* bytes) {
  if (id == nullptr || bytes == nullptr) return -1;
  int last = 0;
  bool ended = false;  // a short text is never read past its end
  for (size_t i = 0; i < kSolutionsIdLength / 2; ++i) {
    char pair[3] = {};
    for (int k = 0; k < 2 && !ended; ++k) {
      pair[k] = id[2 * i + k];
      ended = pair[k] == '\0';
    }
    bytes[i] = static_cast<uint8_t>(std::strtoul(pair, nullptr, 16));
    last = bytes[i];
  }
  return last;
}

char* solutionsid_hex_to_str(const uint8_t* bytes, char* buffer, int count, size_t size) {
  if (buffer == nullptr || size == 0) return buffer;
  size_t used = strnlen(buffer, size);
  if (used == size) {
    buffer[size - 1] = '\0';
    used = size - 1;
  }
  for (int i = 0; bytes != nullptr && i < count && used + 1 < size; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    for (int k = 0; k < 2 && used + 1 < size; ++k) buffer[used++] = hex[k];
    buffer[used] = '\0';
  }
  return buffer;
}

int get_session_timeout_no_auth(uint32_t* minutes) {
  if (minutes == nullptr) return -1;
  char value[6] = {};
  if (find_tag_in_file(kWrexconf, "sessionTimeout", value, 5) <= 0) return -1;
  *minutes = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
  return 0;
}

int set_session_timeout(int32_t minutes) {
  if (int rc = authorize(module_access(), PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE)) return rc;
  // Negative values would be stored as time-outs no session reader accepts.
  if (minutes < 0 || (minutes >= 1 && minutes <= 9) || minutes > 1440) return kBadSessionTimeout;
  if (int rc = store_setting("sessionTimeout", std::to_string(minutes), commit_enc_changes))
    return rc;
  uint32_t value = static_cast<uint32_t>(minutes);
  generate_event(kEventSessionTimeoutChanged, 0, &value, sizeof value);
  return 0;
}

int set_enc_uid(uint32_t state) {
  if (int rc = authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  return enc_command(kCmdEncUid, &state, sizeof state) == 0 ? 0 : kSetEncUidFailed;
}

int set_enc_pdu_type(uint32_t type) {
  if (int rc = authorize(module_access(), PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE)) return rc;
  EnclosureInfoRecord before;
  if (int rc = get_enc_info_no_auth(&before)) return rc;
  if (field_text(before.name, sizeof before.name).find("qb500") != std::string::npos)
    return kNotOnQb500;
  if (type < 1 || type > 6) return -1;
  std::string old_type = field_text(before.pduProductName, sizeof before.pduProductName);
  if (status_command(kCmdPduType, &type, sizeof type) != 0) return kSetPduTypeFailed;
  EnclosureInfoRecord after;
  std::string new_type;
  if (get_enc_info_no_auth(&after) == 0) {
    generate_event(kEventEncInfo, 0, &after, sizeof after);
    new_type = field_text(after.pduProductName, sizeof after.pduProductName);
  }
  log_acting_user("Enclosure PDU type changed from '%s' to '%s'", old_type.c_str(),
                  new_type.c_str());
  return 0;
}

int set_enc_serial_no(const char* serial) {
  if (int rc = authorize(module_access(), PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE)) return rc;
  if (remote_support_enabled()) return kRemoteSupportEnabled;
  if (int rc = is_valid_string_ex(serial, kSerialLength, kSerialLength, 0, isalnum_dash_uscore,
                                  isalnum_dash_uscore, nullptr))
    return rc;
  EnclosureInfoRecord before;
  std::string old_serial;
  if (get_enc_info_no_auth(&before) == 0)
    old_serial = field_text(before.serialNumber, sizeof before.serialNumber);
  if (send_fixed_text(kCmdSerialNumber, serial, sizeof before.serialNumber, true) != 0)
    return kSetSerialNoFailed;
  announce_enc_info();
  log_acting_user("Enclosure serial number changed from '%s' to '%s'", old_serial.c_str(),
                  serial);
  return 0;
}

int set_enc_part_no(const char* part) {
  if (int rc = authorize(module_access(), PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE)) return rc;
  if (int rc = is_valid_string_ex(part, kSerialLength, kSerialLength, 0, is_digit_char,
                                  isalnum_dash, nullptr))
    return rc;
  EnclosureInfoRecord before;
  std::string old_part;
  if (get_enc_info_no_auth(&before) == 0)
    old_part = field_text(before.partNumber, sizeof before.partNumber);
  if (send_fixed_text(kCmdPartNumber, part, sizeof before.partNumber, true) != 0)
    return kSetPartNoFailed;
  announce_enc_info();
  log_acting_user("Enclosure part number changed from '%s' to '%s'", old_part.c_str(), part);
  return 0;
}

int get_device_presence(int32_t kind, uint32_t bay, int32_t flag) {
  switch (kind) {
    case DEVICE_BLADE: {
      uint32_t present = 0;
      if (int rc = blade_present(static_cast<int>(bay), &present)) return rc;
      return present ? 0 : kBladeNotPresent;
    }
    case DEVICE_INTERCONNECT_TRAY: {
      uint8_t presence = 0;
      if (int rc = staged_request_byte(kReqTrayPresence, static_cast<uint8_t>(bay), &presence, 1))
        return rc;
      return presence == kPresent ? 0 : kTrayNotPresent;
    }
    case DEVICE_POWER_SUPPLY: {
      if (flag != 0) return -1;
      uint8_t info[PS_INFO_SIZE];
      if (ps_request(static_cast<int>(bay), 49, info, sizeof info) != 0) return -1;
      return info[3] == kPresent ? 0 : -1;
    }
    case DEVICE_FAN: {
      uint8_t info[FAN_INFO_SIZE];
      if (fan_request(static_cast<int>(bay), 16, info, sizeof info) != 0) return -1;
      return info[6] == kPresent ? 0 : -1;
    }
    case DEVICE_KREL: {
      if (!is_bay_number(static_cast<int>(bay), 'M')) return kBadBayNumber;
      if (static_cast<int>(bay) == get_em_id()) return 0;
      return flag != 0 && is_redundant() ? 0 : -1;
    }
    case DEVICE_LCD:
    case DEVICE_ENCLOSURE:
      return flag != 0 ? -1 : 0;
    case DEVICE_INTERPOSER: {
      if (flag != 0) return -1;
      int type = get_em_type();
      return type == 0 || type == 2 || type == 3 || type == 5 ? 0 : -1;
    }
    default:
      return -1;
  }
}

int get_dev_fru(int32_t kind, uint32_t bay, uint32_t a, uint32_t b, int32_t size,
                const char* path) {
  if (int rc = authorize(module_access(), PRIVILEGE_ADMINISTRATOR, 7)) return rc;
  if (path == nullptr || std::strlen(path) >= sizeof(FruRequest::path)) return -1;
  if (int rc = get_device_presence(kind, bay, 0)) return rc;
  // The daemon writes with its own rights wherever the record points, so it
  // is pointed only at a file this library made; the caller gets a copy.
  ScratchFile file(shared_path(Shared::fru_get));
  if (!file.ok()) return -1;
  FruRequest req = fru_request(file.logical(), kind, bay, a, b, static_cast<uint32_t>(size));
  if (enc_command(kCmdReadFru, &req, sizeof req) != 0) return -1;
  for (int i = 0; i < kFruPolls; ++i) {
    struct stat st;
    if (fstat(file.fd(), &st) == 0 && st.st_size > size)
      return copy_to(file.host(), path) ? 0 : -1;
    if (i + 1 < kFruPolls) pause_seconds(1);
  }
  return -1;
}

int set_dev_fru(int32_t kind, uint32_t bay, uint32_t a, uint32_t b, uint32_t size,
                const char* data) {
  if (int rc = authorize_factory(); rc != 1) return rc;
  if (data == nullptr || !is_valid_b64(data)) return kNotBase64;
  if (int rc = get_device_presence(kind, bay, 0)) return rc;
  ScratchFile file(shared_path(Shared::fru_set));
  if (!file.ok()) return -1;
  size_t length = std::strlen(data);
  std::vector<uint8_t> bytes(length / 4 * 3 + 3);
  int n = b64_decode_buffer(data, length, bytes.data(), bytes.size());
  if (n < 0 || !write_all(file.fd(), bytes.data(), static_cast<size_t>(n))) return -1;
  struct stat st;
  if (fstat(file.fd(), &st) != 0 || static_cast<uint64_t>(st.st_size) != size) return -1;
  FruRequest req = fru_request(file.logical(), kind, bay, a, b, size);
  return enc_command(kCmdWriteFru, &req, sizeof req) == 0 ? 0 : -1;
}

int is_enclosure_reset_all_capable(void) {
  EnclosureInfoRecord info;
  if (get_enc_info_no_auth(&info) != 0) return 0;
  if (is_vantle()) return 0;
  std::string part = field_text(info.hwPartNumber, sizeof info.hwPartNumber);
  const char* threshold = part == "012912-001" ? "A5" : part == "012912-501" ? "A2" : "";
  std::string revision = field_text(info.hwRevision, sizeof info.hwRevision);
  return revision.compare(threshold) > 0 ? 1 : 0;
}

int32_t get_krel_board_type(void) {
  std::call_once(board_type_once, [] {
    board_type.store(static_cast<int32_t>(find_tag_in_file_strtol(kGpioStates, "KRELBOARDTYPE")));
  });
  return board_type.load();
}

bool is_vantle(void) {
  int32_t type = get_krel_board_type();
  return type == 1 || type == 3 || type == 5;
}

int get_num_blade_bays(void) { return is_vantle() ? 8 : 16; }

int enc_reboot(int32_t delay) {
  if (int rc = authorize_em_reboot(get_em_id()); rc != 1) return rc;
  return enc_reboot_no_auth(delay);
}

int enc_reboot_no_auth(int32_t delay) {
  sigset_t old;
  signalblock(&old, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, 0);
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGHUP, SIG_IGN);
    setsid();
    signalrestore(&old);
    int null_fd = open_null(O_WRONLY);
    run_program({"/etc/genkeys", "-save_seed"}, -1, null_fd, -1);
    uint32_t seconds = static_cast<uint32_t>(delay);
    generate_event(kEventKrelReboot, 0, &seconds, sizeof seconds);
    if (delay > 0) pause_seconds(static_cast<unsigned>(delay));
    char program[] = "/sbin/reboot";
    char* argv[] = {program, nullptr};
    exec_child(program, argv);
  }
  int rc = kSystemError;
  if (pid > 0) {
    run_program({"/usr/sbin/wall", "-p", std::to_string(getpid()), "-p",
                 std::to_string(getppid()), "-m",
                 "Restarting Krel in " + std::to_string(delay) + " seconds..."});
    rc = 0;
  }
  signalrestore(&old);
  return rc;
}

char* escape_enc_name(char* name) {
  if (name == nullptr) return name;
  char copy[kNameMax + 1] = {};
  std::memcpy(copy, name, strnlen(name, kNameMax));
  std::memset(name, 0, kNameMax + 1);
  size_t out = 0;
  for (size_t i = 0; copy[i] != '\0'; ++i) {
    if (!is_name_char(static_cast<unsigned char>(copy[i]))) name[out++] = '\\';
    name[out++] = copy[i];
  }
  name[out] = '\0';
  return name;
}

char* unescape_enc_name(char* name) {
  if (name == nullptr) return name;
  // Other programs store escaped names of up to 66 characters; the whole
  // text is unescaped before the name is cut to its 32 characters.
  char copy[kStoredNameMax + 1] = {};
  std::memcpy(copy, name, strnlen(name, kStoredNameMax));
  std::memset(name, 0, kNameMax + 1);
  size_t out = 0;
  for (size_t i = 0; copy[i] != '\0' && out < kNameMax; ++i) {
    if (copy[i] == '\\') {
      if (copy[++i] == '\0') break;
    }
    name[out++] = copy[i];
  }
  return name;
}

}  // extern "C"
