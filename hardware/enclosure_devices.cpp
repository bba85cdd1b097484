// Fans, power supplies, thermal sensors and the enclosure-wide summaries:
// one or a few daemon requests each, the records handed over as they came.
#include <cstring>
#include <vector>

#include "core/codes.hpp"
#include "core/local_or_partner.hpp"
#include "hardware/enclosure_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

static_assert(sizeof(PowerSupplyMeasurementRecord) == 88);

namespace zor {

namespace {

constexpr int kGetSensorInfoFailed = 0xCCC30; // "Getting sensor Information failed."
constexpr int kGetPsInfoFailed = 0xCCC32;     // "Getting power supply Information failed."
constexpr int kGetPsStatusFailed = 0xCCC33;   // "Getting power supply status failed."
constexpr int kGetPsMeasureFailed = 0xCCC34;  // "Getting power supply measurements failed."
constexpr int kGetFanInfoFailed = 0xCCC38;    // "Getting fan Information failed."
constexpr int kGetEbInfoFailed = 0xCCCD3;     // "Error getting blade power reduction status."

constexpr int kReqFanInfo = 16;
constexpr int kReqThermalInfo = 32;
constexpr int kReqCoolingInfo = 33;
constexpr int kReqBladeThermal = 34;
constexpr int kReqZoneInfo = 35;
constexpr int kCmdFanSpeed = 36;
constexpr int kReqPsStatus = 48;
constexpr int kReqPsInfo = 49;
constexpr int kReqPsMeasurements = 50;
constexpr int kReqColDataHead = 52;
constexpr int kReqDataColMode = 53;
constexpr int kCmdDataColMode = 54;
constexpr int kReqColData = 55;
constexpr int kReqColData24 = 56;
constexpr int kReqPsCeilings = 57;
constexpr int kReqColLockTake = 58;
constexpr int kReqColLockRelease = 59;
constexpr int kReqEbInfo = 60;
constexpr int kReqPowerSummary = 114;
constexpr int kReqDomainInfo = 115;
constexpr int kReqInputPowerSummary = 118;
constexpr int kCmdI2c = 592;
constexpr int kCmdEfuse = 593;

constexpr uint32_t kMinFanRpm = 3000;
constexpr uint32_t kMaxFanRpm = 18000;
constexpr uint32_t kI2cDataMax = 96;

// Payload of command 592, also its reply.
struct I2cRequest {
  uint8_t selector;
  char target[16];
  uint8_t data[96];
  uint8_t write_length;
  uint8_t read_length;
};
static_assert(sizeof(I2cRequest) == 115);

int user_on_active() { return authorize(no_access_needed(), PRIVILEGE_USER, EM_ROLE_ACTIVE); }

// A request whose any failure is one code.
int request_or(int failure, int code, const void* payload, int length, void* out, int size) {
  return staged_request(kEncReqNode, code, payload, length, out, size) == 0 ? 0 : failure;
}

// The daemon's lock on the power supplies' collected data, released once
// taken whatever happened meanwhile.
class DataCollectionLock {
 public:
  DataCollectionLock() {
    uint8_t reply[2];
    taken_ = enc_request(kReqColLockTake, reply, sizeof reply) == 0;
  }
  ~DataCollectionLock() {
    if (!taken_) return;
    uint8_t reply[2];
    enc_request(kReqColLockRelease, reply, sizeof reply);
  }
  DataCollectionLock(const DataCollectionLock&) = delete;
  DataCollectionLock& operator=(const DataCollectionLock&) = delete;
  bool taken() const { return taken_; }

 private:
  bool taken_ = false;
};

// Collected data of one supply into out.
bool collected(int code, uint8_t supply, uint8_t* out) {
  return staged_request_byte(code, supply, out, PS_COL_DATA_SIZE) == 0;
}

bool is_active_module() { return is_active_krel(get_em_id()) == 1; }

}  // namespace

}  // namespace zor

using namespace zor;

extern "C" {

int fan_request(int index, int code, void* reply, int reply_length) {
  return device_request(kEncReqNode, static_cast<uint8_t>(index), code, reply, reply_length);
}

int ps_request(int index, int code, void* reply, int reply_length) {
  return device_request(kEncReqNode, static_cast<uint8_t>(index), code, reply, reply_length);
}

int sensor_request(int kind, int index, int code, void* reply, int reply_length) {
  const uint8_t payload[2] = {static_cast<uint8_t>(index), static_cast<uint8_t>(kind)};
  return em_get_ex(kEncReqNode, code, payload, sizeof payload, reply, reply_length,
                   kRequestTimeoutMs);
}

int get_fan_info(uint32_t fan, void* info) {
  if (!is_bay_number(static_cast<int>(fan), 'F')) return kBadBayNumber;
  if (int rc = user_on_active()) return rc;
  return staged_request_byte(kReqFanInfo, static_cast<uint8_t>(fan), info, FAN_INFO_SIZE) == 0
             ? 0
             : kGetFanInfoFailed;
}

int get_cooling_info(void* info) {
  if (int rc = user_on_active()) return rc;
  return staged_request_byte(kReqCoolingInfo, 1, info, COOLING_INFO_SIZE);
}

int get_zone_info(uint32_t zone, void* info) {
  if (!is_bay_number(static_cast<int>(zone), 'Z')) return kBadBayNumber;
  if (int rc = user_on_active()) return rc;
  return staged_request_byte(kReqZoneInfo, static_cast<uint8_t>(zone), info, FAN_ZONE_INFO_SIZE);
}

int set_fan_rpm(uint32_t fan, uint32_t speed) {
  if (int rc = authorize_factory(); rc != 1) return rc;
  if (fan != 0 && !is_bay_number(static_cast<int>(fan), 'F')) return kBadBayNumber;
  if (speed != 0 && (speed < kMinFanRpm || speed > kMaxFanRpm)) return -1;
  const uint32_t payload[2] = {fan, speed};
  return status_command(kCmdFanSpeed, payload, sizeof payload);
}

int get_ps_info(uint32_t supply, void* info) {
  if (!is_bay_number(static_cast<int>(supply), 'P')) return kBadBayNumber;
  if (int rc = user_on_active()) return rc;
  return staged_request_byte(kReqPsInfo, static_cast<uint8_t>(supply), info, PS_INFO_SIZE) == 0
             ? 0
             : kGetPsInfoFailed;
}

int get_ps_status(uint32_t supply, void* status) {
  if (!is_bay_number(static_cast<int>(supply), 'P')) return kBadBayNumber;
  if (int rc = user_on_active()) return rc;
  return staged_request_byte(kReqPsStatus, static_cast<uint8_t>(supply), status,
                             PS_STATUS_SIZE) == 0
             ? 0
             : kGetPsStatusFailed;
}

int get_ps_measurements(PowerSupplyMeasurementRecord* measurements) {
  if (int rc = user_on_active()) return rc;
  return request_or(kGetPsMeasureFailed, kReqPsMeasurements, nullptr, 0, measurements,
                    sizeof *measurements);
}

int get_ps_ceilings(void* ceilings) {
  if (int rc = user_on_active()) return rc;
  return request_or(kGetPsMeasureFailed, kReqPsCeilings, nullptr, 0, ceilings,
                    PS_CEILINGS_SIZE);
}

int get_ps_data_col_mode(void* mode) {
  if (int rc = user_on_active()) return rc;
  return request_or(kGetPsInfoFailed, kReqDataColMode, nullptr, 0, mode, PS_DATA_COL_MODE_SIZE);
}

int set_ps_data_col_mode(const uint32_t* mode) {
  if (int rc = user_on_active()) return rc;
  if (mode == nullptr) return -1;
  DataCollectionLock lock;
  if (!lock.taken()) return kGetPsInfoFailed;
  return enc_command(kCmdDataColMode, mode, sizeof *mode) == 0 ? 0 : kGetPsInfoFailed;
}

int get_ps_col_data(void* data) {
  if (int rc = user_on_active()) return rc;
  if (data == nullptr) return -1;
  std::vector<uint8_t> staged(PS_COL_DATA_ALL_SIZE);
  {
    DataCollectionLock lock;
    if (!lock.taken()) return kGetPsInfoFailed;
    if (!collected(kReqColData, 1, staged.data()) ||
        !collected(kReqColData, 2, staged.data() + PS_COL_DATA_SIZE))
      return kGetPsInfoFailed;
  }
  std::memcpy(data, staged.data(), staged.size());
  return 0;
}

int get_ps_col_data_24(void* data) {
  if (int rc = user_on_active()) return rc;
  if (data == nullptr) return -1;
  std::vector<uint8_t> staged(PS_COL_DATA_24_SIZE);
  {
    DataCollectionLock lock;
    if (!lock.taken()) return kGetPsInfoFailed;
    uint8_t* head = staged.data();
    if (staged_request(kEncReqNode, kReqColDataHead, nullptr, 0, head, PS_COL_DATA_HEAD_SIZE) !=
            0 ||
        !collected(kReqColData24, 1, head + PS_COL_DATA_HEAD_SIZE) ||
        !collected(kReqColData24, 2, head + PS_COL_DATA_HEAD_SIZE + PS_COL_DATA_SIZE))
      return kGetPsInfoFailed;
  }
  std::memcpy(data, staged.data(), staged.size());
  return 0;
}

int get_eb_info(void* info) {
  if (int rc = user_on_active()) return rc;
  return request_or(kGetEbInfoFailed, kReqEbInfo, nullptr, 0, info, EB_INFO_SIZE);
}

int sensor_index(int32_t sensor) {
  if (sensor == 1) return 1;
  if (sensor >= 2 && sensor <= 3) return sensor - 1;
  if (sensor >= 4 && sensor <= 51) return sensor - 3;
  return sensor - 51;
}

int get_thermal_info(uint32_t sensor, void* info) {
  if (info == nullptr) return -1;
  std::memset(info, 0, THERMAL_INFO_SIZE);
  int32_t n = static_cast<int32_t>(sensor);
  int32_t kind = n == 1                ? SENSOR_KIND_ENCLOSURE
                 : n >= 2 && n <= 3    ? SENSOR_KIND_KREL
                 : n >= 4 && n <= 51   ? SENSOR_KIND_BLADE
                                       : SENSOR_KIND_INTERCONNECT;
  return get_thermal_info_ex(kind, sensor_index(n), info);
}

int get_thermal_info_ex(int32_t kind, int32_t index, void* info) {
  switch (kind) {
    case SENSOR_KIND_INTERCONNECT: {
      if (!is_bay_number(index, 'I')) return kBadBayNumber;
      if (int rc = authorize(tray_access(index), PRIVILEGE_USER, EM_ROLE_ACTIVE)) return rc;
      if (int rc = get_device_presence(DEVICE_INTERCONNECT_TRAY, static_cast<uint32_t>(index), 0))
        return rc;
      break;
    }
    case SENSOR_KIND_BLADE: {
      if (!is_bay_number(index, 'B')) return kBadBayNumber;
      if (int rc = authorize(bay_access(index), PRIVILEGE_USER, EM_ROLE_ACTIVE)) return rc;
      if (int rc = get_device_presence(DEVICE_BLADE, static_cast<uint32_t>(index), 0)) return rc;
      break;
    }
    case SENSOR_KIND_KREL: {
      if (!is_bay_number(index, 'M')) return kBadBayNumber;
      if (int rc = user_on_active()) return rc;
      if (int rc = module_reachable(index)) return rc;
      // The daemon answers for the module it runs beside.
      index = get_em_id();
      break;
    }
    case SENSOR_KIND_ENCLOSURE:
      if (int rc = user_on_active()) return rc;
      break;
    default:
      // A kind no check covers would reach the daemon unauthorized.
      return -1;
  }
  const uint8_t payload[2] = {static_cast<uint8_t>(index), static_cast<uint8_t>(kind)};
  return request_or(kGetSensorInfoFailed, kReqThermalInfo, payload, sizeof payload, info,
                    THERMAL_INFO_SIZE);
}

int get_blade_all_thermal_info(uint32_t bay, void* info) {
  int b = static_cast<int>(bay);
  if (!is_bay_number(b, 'B')) return kBadBayNumber;
  if (int rc = authorize(bay_access(b), PRIVILEGE_USER, EM_ROLE_ACTIVE)) return rc;
  std::string node = "/dev/bay_req_" + std::to_string(b);
  uint8_t arg = static_cast<uint8_t>(b);
  int rc = staged_request(node.c_str(), kReqBladeThermal, &arg, 1, info,
                          BLADE_ALL_THERMAL_INFO_SIZE);
  if (rc > 0 && (rc <= kCodeBase || rc > kUndocumentedError)) return kGetSensorInfoFailed;
  return rc;
}

const char* locale_string(uint32_t code) {
  static const char kNames[][20] = {
      "System",  "System",       "IO Board", "CPU",         "Memory",
      "Storage", "Removable Media", "Power Supply", "Ambient", "Enclosure",
      "BridgeBoard", "??",       "Backplane", "Interconnect Module", "Blade Bay",
      "??",      "Fan Exhaust",  "Krel"};
  return code < sizeof kNames / sizeof kNames[0] ? kNames[code] : "??";
}

int get_blade_domain_info(void* info) {
  return request_or(kGetBladeInfoFailed, kReqDomainInfo, nullptr, 0, info,
                    BLADE_DOMAIN_INFO_SIZE);
}

int get_enclosure_power_summary(void* summary) {
  if (!is_active_module()) return kNotInStandby;
  if (int rc = authorize(module_access(), PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE)) return rc;
  return staged_request_byte(kReqPowerSummary, 0, summary, ENC_POWER_SUMMARY_SIZE);
}

int get_enclosure_input_power_summary(void* summary) {
  if (!is_active_module()) return kNotInStandby;
  return staged_request_byte(kReqInputPowerSummary, 0, summary, ENC_INPUT_POWER_SUMMARY_SIZE);
}

int em_i2c(uint8_t selector, const char* target, const uint8_t* write_data,
           uint32_t write_length, uint8_t* read_data, uint32_t read_length) {
  if (int rc = authorize_factory(); rc != 1) return rc;
  if (write_length == 0 && read_length == 0) return -1;
  if (write_length > kI2cDataMax || (write_length > 0 && write_data == nullptr)) return -1;
  if (read_length > kI2cDataMax || (read_length > 0 && read_data == nullptr)) return -1;
  I2cRequest req{};
  req.selector = selector;
  put_field(req.target, sizeof req.target, target != nullptr ? target : "0");
  if (write_length > 0) std::memcpy(req.data, write_data, write_length);
  req.write_length = static_cast<uint8_t>(write_length);
  req.read_length = static_cast<uint8_t>(read_length);
  I2cRequest reply{};
  int rc = em_get_ex(kEncCmdNode, kCmdI2c, &req, sizeof req, &reply, sizeof reply,
                     kRequestTimeoutMs);
  if (rc == 0 && read_length > 0) std::memcpy(read_data, reply.data, read_length);
  return rc;
}

int dlt_set_efuse(uint32_t a, uint32_t b, uint32_t c) {
  if (int rc = authorize_factory(); rc != 1) return rc;
  const uint32_t payload[3] = {c != 0 ? 1u : 0u, a, b};
  return status_command(kCmdEfuse, payload, sizeof payload) == 0 ? 0 : -1;
}

}  // extern "C"
