// The partner's media devices, and the thermal sensor record of the
// management interface in the library's form.
#include <cstdint>
#include <cstring>

#include "peer/frame.hpp"
#include "zor_hardware.h"
#include "zor_peer.h"

namespace zor {
namespace {

// Offsets in a media device slot and in the thermal sensor record.
constexpr size_t kSlotBay = 0, kSlotIndex = 1, kSlotType = 2, kSlotDevicePresence = 24,
                 kSlotMediaPresence = 25, kSlotLabel = 27, kLabelWidth = 32;

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

void translateKrelMediaDeviceArray(struct KrelMediaDeviceArrayRecord* record,
                                   const struct _vekr__krelMediaDeviceArray* devices) {
  if (record == nullptr) return;
  auto* bytes = reinterpret_cast<uint8_t*>(record);
  std::memset(bytes, 0, EM_MEDIA_DEVICE_ARRAY_SIZE);
  if (devices == nullptr || devices->krelMediaDevice == nullptr) return;
  for (int i = 0; i < devices->__sizekrelMediaDevice; ++i) {
    const _vekr__krelMediaDevice& d = devices->krelMediaDevice[i];
    if (d.deviceIndex < 0 || d.deviceIndex >= EM_MEDIA_DEVICES) continue;
    uint8_t* slot = bytes + d.deviceIndex * EM_MEDIA_DEVICE_ENTRY_SIZE;
    std::memset(slot, 0, EM_MEDIA_DEVICE_ENTRY_SIZE);
    slot[kSlotBay] = static_cast<uint8_t>(d.bayNumber);
    slot[kSlotIndex] = static_cast<uint8_t>(d.deviceIndex);
    slot[kSlotType] = static_cast<uint8_t>(d.deviceType);
    slot[kSlotDevicePresence] = static_cast<uint8_t>(d.devicePresence);
    slot[kSlotMediaPresence] = static_cast<uint8_t>(d.mediaPresence);
    copy_soap_string(reinterpret_cast<char*>(slot + kSlotLabel), d.volumeLabel, kLabelWidth);
  }
}

int remote_get_krel_media_device_array(int bay, struct KrelMediaDeviceArrayRecord* array) {
  if (array == nullptr) return peer::kLocalFailure;
  return peer::run<_vekr__getKrelMediaDeviceArrayResponse>(
      PEER_CLASS_DEFAULT, peer::kPartnerService,
      [bay](struct soap* s, const char* ep, _vekr__getKrelMediaDeviceArrayResponse* r) {
        return soap_call_vekr__getKrelMediaDeviceArray(s, ep, peer::kAction, bay, r);
      },
      [array](_vekr__getKrelMediaDeviceArrayResponse& r) {
        translateKrelMediaDeviceArray(array, &r.krelMediaDeviceArray);
      });
}

void translateThermalInfoEx(void* record, const struct _vekr__thermalInfo* info) {
  if (record == nullptr) return;
  auto* bytes = static_cast<uint8_t*>(record);
  std::memset(bytes, 0, THERMAL_INFO_SIZE);
  if (info == nullptr) return;
  bytes[2] = static_cast<uint8_t>(info->sensorType);
  bytes[3] = info->bayNumber;
  bytes[4] = static_cast<uint8_t>(info->sensorStatus);
  bytes[5] = static_cast<uint8_t>(info->operationalStatus);
  bytes[6] = info->temperatureC;
  bytes[7] = info->cautionThreshold;
  bytes[8] = info->criticalThreshold;
  bytes[9] = info->bayNumber;
}

}  // extern "C"
