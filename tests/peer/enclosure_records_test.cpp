// The enclosure records of linked enclosures and of the partner, the
// partner's media devices and the thermal sensor record, translated into
// the library's records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/peer/partner_fixture.hpp"
#include "zor_hardware.h"
#include "zor_peer.h"

namespace {

using namespace peertest;

TEST(EnclosureRecords, InformationAndStatus) {
  _vekr__extraData extra[] = {
      {const_cast<char*>("300"), const_cast<char*>("enclosureUPosition")},
      {const_cast<char*>("abc"), const_cast<char*>("enclosureULocation")},
      {const_cast<char*>("PDU-1"), const_cast<char*>("pduProductName")},
      {const_cast<char*>("PDU-2"), const_cast<char*>("pduProductName")},
      {const_cast<char*>("x"), const_cast<char*>("EnclosureUPosition")},
  };
  _vekr__enclosureInfo info{};
  info.hwVersion = const_cast<char*>("2.1");
  info.bladeBays = 16;
  info.krelBays = 2;
  info.enclosureName = const_cast<char*>("Enc-A");
  info.name = const_cast<char*>("Model 4-2");
  info.mmHeight = 442;
  info.__sizeextraData = 5;
  info.extraData = extra;
  EnclosureInfoRecord rec;
  std::memset(&rec, 0x5A, sizeof rec);
  elink_translateEncInfo(&rec, &info);
  EXPECT_EQ(rec.hwVersion, 0x0201u);
  EXPECT_EQ(rec.bladeBays, 16);
  EXPECT_EQ(rec.moduleBays, 0);
  EXPECT_STREQ(rec.enclosureName, "Enc-A");
  EXPECT_STREQ(rec.name, "Model 4-2");
  EXPECT_EQ(rec.mmHeight, 442);
  EXPECT_EQ(rec.enclosureUPosition, 44);
  EXPECT_EQ(rec.enclosureULocation, 0);
  EXPECT_STREQ(rec.pduProductName, "PDU-2");
  EXPECT_EQ(std::strlen(rec.shortText), 2u);

  info = {};
  info.hwVersion = const_cast<char*>("2");
  elink_translateEncInfo(&rec, &info);
  EXPECT_EQ(rec.hwVersion, 0u);
  EXPECT_STREQ(rec.pduProductName, "");
  EXPECT_STREQ(rec.solutionsID, "");
  EXPECT_EQ(rec.enclosureLocationState, 0);
  EXPECT_EQ(std::strlen(rec.shortText), 2u);

  _vekr__enclosureStatus status{};
  status.operationalStatus = _vekr__opStatus__OP_STATUS_PREDICTIVE_FAILURE;
  status.uid = static_cast<enum _vekr__uidStatus>(2);
  EnclosureStatusRecord st;
  std::memset(&st, 0x5A, sizeof st);
  elink_translateEncStatus(&st, &status);
  EXPECT_EQ(st.status, 1);
  EXPECT_EQ(st.operationalStatus, 5);
  EXPECT_EQ(st.uid, 2);
  EXPECT_EQ(st.diagnostics[0], 0);
}

TEST(EnclosureRecords, ThermalRecord) {
  _vekr__thermalInfo info{};
  info.sensorType = static_cast<enum _vekr__sensorType>(2);
  info.bayNumber = 3;
  info.temperatureC = 41;
  info.cautionThreshold = 60;
  info.criticalThreshold = 70;
  uint8_t rec[THERMAL_INFO_SIZE];
  std::memset(rec, 0x5A, sizeof rec);
  translateThermalInfoEx(rec, &info);
  const uint8_t want[THERMAL_INFO_SIZE] = {0, 0, 2, 3, 0, 0, 41, 60, 70, 3, 0, 0};
  EXPECT_EQ(std::memcmp(rec, want, sizeof want), 0);
}

TEST_F(PartnerTest, LinkedEnclosureCallsAndPartnerRecords) {
  partner.respond<_vekr__getEnclosureInfoResponse>("getEnclosureInfo", [](struct soap* s, auto& r) {
    r.enclosureInfo.enclosureName = soap_strdup(s, "Enc-P");
  });
  partner.respond<_vekr__getKrelMediaDeviceArrayResponse>(
      "getKrelMediaDeviceArray", [](struct soap* s, auto& r) {
        auto* d = static_cast<_vekr__krelMediaDevice*>(soap_malloc(s, 2 * sizeof(_vekr__krelMediaDevice)));
        std::memset(d, 0, 2 * sizeof *d);
        d[0].bayNumber = 2;
        d[0].deviceIndex = 1;
        d[0].deviceType = 1;
        d[0].devicePresence = _vekr__presence__PRESENT;
        d[0].volumeLabel = soap_strdup(s, std::string(40, 'L').c_str());
        d[1].deviceIndex = 9;
        d[1].deviceType = 2;
        r.krelMediaDeviceArray = {2, d};
      });
  partner.start();
  EnclosureInfoRecord info;
  ASSERT_EQ(remote_get_enc_info(&info), 0);
  EXPECT_STREQ(info.enclosureName, "Enc-P");
  EXPECT_FALSE(only_request().session_key.empty());

  uint8_t devices[EM_MEDIA_DEVICE_ARRAY_SIZE];
  std::memset(devices, 0x5A, sizeof devices);
  ASSERT_EQ(remote_get_krel_media_device_array(2, reinterpret_cast<KrelMediaDeviceArrayRecord*>(devices)), 0);
  uint8_t want[EM_MEDIA_DEVICE_ARRAY_SIZE] = {};
  uint8_t* slot = want + EM_MEDIA_DEVICE_ENTRY_SIZE;
  slot[0] = 2, slot[1] = 1, slot[2] = 1, slot[24] = 3;
  std::memset(slot + 27, 'L', 31);
  EXPECT_EQ(std::memcmp(devices, want, sizeof want), 0);
  EXPECT_EQ(physical_dvd_is_present(2), 1);
  EXPECT_EQ(physical_dvd_is_present_with_media(2), 0);

  // Nothing listens on the enclosure's port: the bay is 0.
  int bay = 7;
  EXPECT_EQ(elink_get_em_id("http://169.254.255.2:9912", &bay), kCallFailed);
  EXPECT_EQ(bay, 0);
  // No endpoint, no call (the runtime would use standard input and output).
  bay = 7;
  EXPECT_EQ(elink_get_em_id("", &bay), kCallFailed);
  EXPECT_EQ(bay, 0);
  EnclosureStatusRecord status;
  EXPECT_EQ(elink_get_enc_status(nullptr, &status), kCallFailed);
  // An enclosure that does not know the operation.
  testbed::SoapService old;
  old.bind("169.254.255.2", 9912);
  old.unknown("setRackName");
  old.start();
  EXPECT_EQ(elink_set_rack_name("http://169.254.255.2:9912", "R1"), kNotImplemented);
  EXPECT_EQ(old.requests().at(0).header, "");
}

}  // namespace
