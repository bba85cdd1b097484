// The enclosure records of linked enclosures and of the partner's
// enclosure: information, status and the active module's bay, read over
// the management interface, and the rack name set on a linked enclosure.
#include <cstring>

#include "peer/frame.hpp"
#include "peer/records.hpp"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace zor {
namespace {

// The enclosure's maker as its record names it.
constexpr char kMakerCode[] = "ZR";

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

void elink_translateEncInfo(EnclosureInfoRecord* record, const struct _vekr__enclosureInfo* info) {
  if (record == nullptr) return;
  std::memset(record, 0, sizeof *record);
  if (info == nullptr) return;
  translateVersionNo(&record->hwVersion, info->hwVersion);
  record->bladeBays = info->bladeBays;
  record->fanBays = info->fanBays;
  record->powerSupplyBays = info->powerSupplyBays;
  record->thermalSensors = info->thermalSensors;
  record->interconnectTrayBays = info->interconnectTrayBays;
  peer::copy_text(record->name, info->name);
  peer::copy_text(record->partNumber, info->partNumber);
  peer::copy_text(record->serialNumber, info->serialNumber);
  peer::copy_text(record->assetTag, info->assetTag);
  peer::copy_text(record->manufacturer, info->manufacturer);
  peer::copy_text(record->interposerManufacturer, info->interposerManufacturer);
  peer::copy_text(record->interposerName, info->interposerName);
  peer::copy_text(record->interposerPartNumber, info->interposerPartNumber);
  peer::copy_text(record->interposerSerialNumber, info->interposerSerialNumber);
  peer::copy_text(record->chassisSparePartNumber, info->chassisSparePartNumber);
  record->mmHeight = static_cast<uint16_t>(info->mmHeight);
  record->mmWidth = static_cast<uint16_t>(info->mmWidth);
  record->mmDepth = static_cast<uint16_t>(info->mmDepth);
  peer::copy_text(record->enclosureName, info->enclosureName);
  peer::copy_text(record->rackName, info->rackName);
  peer::copy_text(record->pduPartNumber, info->pduPartNumber);
  peer::copy_text(record->pduSparePartNumber, info->pduSparePartNumber);
  peer::copy_text(record->shortText, kMakerCode);
  peer::copy_text(record->uuid, info->uuid);

  auto extra = [info](const char* name) {
    return peer::extra_item(info->extraData, info->__sizeextraData, name);
  };
  peer::copy_text(record->pduProductName, extra("pduProductName"));
  peer::copy_text(record->solutionsID, extra("solutionsID"));
  peer::copy_text(record->enclosureCuuid, extra("enclosureCuuid"));
  record->enclosureLocationState = peer::low_byte(extra("enclosureLocationState"));
  record->enclosureTagVersion = peer::low_byte(extra("enclosureTagVersion"));
  record->enclosureTagLength = peer::low_byte(extra("enclosureTagLength"));
  peer::copy_text(record->enclosureRackIdentifier, extra("enclosureRackIdentifier"));
  peer::copy_text(record->enclosureRackProductPartNumber, extra("enclosureRackProductPartNumber"));
  peer::copy_text(record->enclosureRackProductDesc, extra("enclosureRackProductDesc"));
  record->enclosureRackUHeight = peer::low_byte(extra("enclosureRackUHeight"));
  record->enclosureUPosition = peer::low_byte(extra("enclosureUPosition"));
  record->enclosureULocation = peer::low_byte(extra("enclosureULocation"));
  record->enclosureLocationCRC = peer::low_byte(extra("enclosureLocationCRC"));
}

void elink_translateEncStatus(EnclosureStatusRecord* record,
                              const struct _vekr__enclosureStatus* status) {
  if (record == nullptr) return;
  std::memset(record, 0, sizeof *record);
  if (status == nullptr) return;
  record->status = static_cast<uint8_t>(TranslateCimStatus(status->operationalStatus));
  record->operationalStatus = static_cast<uint8_t>(status->operationalStatus);
  record->uid = static_cast<uint8_t>(status->uid);
  record->wizardStatus = static_cast<uint8_t>(status->wizardStatus);
}

int elink_get_enc_info(const char* endpoint, EnclosureInfoRecord* info) {
  if (info == nullptr) return -1;
  if (!peer::has_endpoint(endpoint)) return peer::kCallFailed;
  return peer::run<_vekr__getEnclosureInfoResponse>(
      PEER_CLASS_NO_IDENTITY, endpoint,
      [](struct soap* s, const char* ep, _vekr__getEnclosureInfoResponse* r) {
        return soap_call_vekr__getEnclosureInfo(s, ep, peer::kAction, r);
      },
      [info](_vekr__getEnclosureInfoResponse& r) { elink_translateEncInfo(info, &r.enclosureInfo); });
}

int remote_get_enc_info(EnclosureInfoRecord* info) {
  if (info == nullptr) return -1;
  return peer::run<_vekr__getEnclosureInfoResponse>(
      PEER_CLASS_DEFAULT, peer::kPartnerService,
      [](struct soap* s, const char* ep, _vekr__getEnclosureInfoResponse* r) {
        return soap_call_vekr__getEnclosureInfo(s, ep, peer::kAction, r);
      },
      [info](_vekr__getEnclosureInfoResponse& r) { elink_translateEncInfo(info, &r.enclosureInfo); });
}

int elink_get_enc_status(const char* endpoint, EnclosureStatusRecord* status) {
  if (status == nullptr) return -1;
  if (!peer::has_endpoint(endpoint)) return peer::kCallFailed;
  return peer::run<_vekr__getEnclosureStatusResponse>(
      PEER_CLASS_NO_IDENTITY, endpoint,
      [](struct soap* s, const char* ep, _vekr__getEnclosureStatusResponse* r) {
        return soap_call_vekr__getEnclosureStatus(s, ep, peer::kAction, r);
      },
      [status](_vekr__getEnclosureStatusResponse& r) {
        elink_translateEncStatus(status, &r.enclosureStatus);
      });
}

int elink_get_em_id(const char* endpoint, int* bay) {
  int found = 0;
  int rc = peer::kCallFailed;
  if (peer::has_endpoint(endpoint))
    rc = peer::run<_vekr__getKrelIdResponse>(
        PEER_CLASS_NO_IDENTITY, endpoint,
        [](struct soap* s, const char* ep, _vekr__getKrelIdResponse* r) {
          return soap_call_vekr__getKrelId(s, ep, peer::kAction, r);
        },
        [&found](_vekr__getKrelIdResponse& r) { found = r.krelId; });
  if (bay != nullptr) *bay = rc == 0 ? found : 0;
  return rc;
}

int elink_set_rack_name(const char* endpoint, const char* rack_name) {
  if (!peer::has_endpoint(endpoint)) return peer::kCallFailed;
  return peer::run<_vekr__setRackNameResponse>(
      PEER_CLASS_NO_IDENTITY, endpoint,
      [rack_name](struct soap* s, const char* ep, _vekr__setRackNameResponse* r) {
        return soap_call_vekr__setRackName(s, ep, peer::kAction, peer::text(rack_name), r);
      },
      [](_vekr__setRackNameResponse&) {});
}

}  // extern "C"
