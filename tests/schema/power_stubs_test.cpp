// The power, cooling and interconnect theme's client stubs against the
// partner service stand-in: each request body exactly as sent, each
// response read back exactly in lax and strict mode, answers without their
// members, answers under another operation's element; the exported
// families, and no stub for the two operations that have none.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <string>

#include "testbed/soap_service.hpp"
#include "tests/schema/power_samples.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "tests/support/own_namespaces.hpp"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using namespace power;
using theme::Call;
using theme::Client;
using theme::text;
using testbed::SoapService;

const std::map<std::string, Call> &calls()
{
    static xsd__byte bays_1_2_6[] = {1, 2, 6}, bays_5_10[] = {5, 10}, bays_1_2[] = {1, 2}, bays_8[] = {8};
    static enum xsd__boolean opt_out_flags[] = {xsd__boolean__true_, xsd__boolean__false_, xsd__boolean__true_},
                             opt_out_one[] = {xsd__boolean__false_};
    static _vekr__extraData cap_extra[] = {{text("static"), text("cap")}}, ext_extra[] = {{text("2"), text("zone")}};
    static const _vekr__powerCapConfig cap{5200, {3, opt_out_flags}, 1, cap_extra};
    static const _vekr__powerCapExtConfig ext{6000,
                                              5500,
                                              6500,
                                              5800,
                                              5400,
                                              6400,
                                              text("https://192.0.2.40/edpc?a=1&b=2"),
                                              text("2026-12-28T10:00:00Z"),
                                              {1, opt_out_one},
                                              1,
                                              ext_extra};
    static const std::map<std::string, Call> table = {
        {"getPowerSupplyInfo",
         THEME_CALL(_vekr__getPowerSupplyInfoResponse, soap_call_vekr__getPowerSupplyInfo(s, ep, "", 2, r))},
        {"getPowerSupplyInfoArray", THEME_CALL(_vekr__getPowerSupplyInfoArrayResponse,
                                         soap_call_vekr__getPowerSupplyInfoArray(s, ep, "", {3, bays_1_2_6}, r))},
        {"getPowerSupplyStatus",
         THEME_CALL(_vekr__getPowerSupplyStatusResponse, soap_call_vekr__getPowerSupplyStatus(s, ep, "", 3, r))},
        {"getPowerSupplyStatusArray", THEME_CALL(_vekr__getPowerSupplyStatusArrayResponse,
                                           soap_call_vekr__getPowerSupplyStatusArray(s, ep, "", {0, nullptr}, r))},
        {"getPowerSubsystemInfo",
         THEME_CALL(_vekr__getPowerSubsystemInfoResponse, soap_call_vekr__getPowerSubsystemInfo(s, ep, "", r))},
        {"setPowerConfigInfo",
         THEME_CALL(_vekr__setPowerConfigInfoResponse,
              soap_call_vekr__setPowerConfigInfo(s, ep, "",
                                                 _vekr__powerRedundancy__NON_REDUNDANT_WITH_POWER_CEILING, 6500,
                                                 xsd__boolean__false_, r))},
        {"getPowerConfigInfo",
         THEME_CALL(_vekr__getPowerConfigInfoResponse, soap_call_vekr__getPowerConfigInfo(s, ep, "", r))},
        {"getPowerCapConfig", THEME_CALL(_vekr__getPowerCapConfigResponse, soap_call_vekr__getPowerCapConfig(s, ep, "", r))},
        {"getPowerCapExtConfig",
         THEME_CALL(_vekr__getPowerCapExtConfigResponse, soap_call_vekr__getPowerCapExtConfig(s, ep, "", r))},
        {"getPowerCapBladeStatus",
         THEME_CALL(_vekr__getPowerCapBladeStatusResponse, soap_call_vekr__getPowerCapBladeStatus(s, ep, "", r))},
        {"setPowerCapConfig",
         THEME_CALL(_vekr__setPowerCapConfigResponse, soap_call_vekr__setPowerCapConfig(s, ep, "", cap, r))},
        {"setPowerCapExtConfig",
         THEME_CALL(_vekr__setPowerCapExtConfigResponse, soap_call_vekr__setPowerCapExtConfig(s, ep, "", ext, r))},
        {"getPowerReductionStatus",
         THEME_CALL(_vekr__getPowerReductionStatusResponse, soap_call_vekr__getPowerReductionStatus(s, ep, "", r))},
        {"getEnclosurePowerSummary",
         THEME_CALL(_vekr__getEnclosurePowerSummaryResponse, soap_call_vekr__getEnclosurePowerSummary(s, ep, "", r))},
        {"getEnclosureBladePowerSummary", THEME_CALL(_vekr__getEnclosureBladePowerSummaryResponse,
                                               soap_call_vekr__getEnclosureBladePowerSummary(s, ep, "", r))},
        {"getEnclosurePowerData",
         THEME_CALL(_vekr__getEnclosurePowerDataResponse, soap_call_vekr__getEnclosurePowerData(s, ep, "", r))},
        {"getEnclosurePowerRecords",
         THEME_CALL(_vekr__getEnclosurePowerRecordsResponse, soap_call_vekr__getEnclosurePowerRecords(s, ep, "", r))},
        {"getEnclosurePowerCollectionInfo", THEME_CALL(_vekr__getEnclosurePowerCollectionInfoResponse,
                                                 soap_call_vekr__getEnclosurePowerCollectionInfo(s, ep, "", r))},
        {"setEnclosurePowerCollectionInfo",
         THEME_CALL(_vekr__setEnclosurePowerCollectionInfoResponse,
              soap_call_vekr__setEnclosurePowerCollectionInfo(
                  s, ep, "", _vekr__enclosurePowerCollectionMode__FIVE_MIN, 65535, r))},
        {"getFanInfo", THEME_CALL(_vekr__getFanInfoResponse, soap_call_vekr__getFanInfo(s, ep, "", 5, r))},
        {"getFanInfoArray",
         THEME_CALL(_vekr__getFanInfoArrayResponse, soap_call_vekr__getFanInfoArray(s, ep, "", {2, bays_5_10}, r))},
        {"getFanZoneArray",
         THEME_CALL(_vekr__getFanZoneArrayResponse, soap_call_vekr__getFanZoneArray(s, ep, "", {2, bays_1_2}, r))},
        {"getThermalInfo",
         THEME_CALL(_vekr__getThermalInfoResponse,
              soap_call_vekr__getThermalInfo(s, ep, "", _vekr__sensorType__SENSOR_TYPE_INTERCONNECT, 7, r))},
        {"getThermalSubsystemInfo",
         THEME_CALL(_vekr__getThermalSubsystemInfoResponse, soap_call_vekr__getThermalSubsystemInfo(s, ep, "", r))},
        {"getBladeThermalInfoArray", THEME_CALL(_vekr__getBladeThermalInfoArrayResponse,
                                          soap_call_vekr__getBladeThermalInfoArray(s, ep, "", 3, r))},
        {"getInterconnectTrayInfoArray",
         THEME_CALL(_vekr__getInterconnectTrayInfoArrayResponse,
              soap_call_vekr__getInterconnectTrayInfoArray(s, ep, "", {2, bays_1_2}, r))},
        {"getInterconnectTrayStatusArray",
         THEME_CALL(_vekr__getInterconnectTrayStatusArrayResponse,
              soap_call_vekr__getInterconnectTrayStatusArray(s, ep, "", {1, bays_8}, r))},
        {"getInterconnectTrayStatus", THEME_CALL(_vekr__getInterconnectTrayStatusResponse,
                                           soap_call_vekr__getInterconnectTrayStatus(s, ep, "", 1, r))},
        {"getInterconnectTrayInfo",
         THEME_CALL(_vekr__getInterconnectTrayInfoResponse, soap_call_vekr__getInterconnectTrayInfo(s, ep, "", 2, r))},
        {"resetInterconnectTray",
         THEME_CALL(_vekr__resetInterconnectTrayResponse, soap_call_vekr__resetInterconnectTray(s, ep, "", 3, r))},
        {"setInterconnectTrayUid",
         THEME_CALL(_vekr__setInterconnectTrayUidResponse,
              soap_call_vekr__setInterconnectTrayUid(s, ep, "", 4, _vekr__uidControl__UID_CMD_TOGGLE, r))},
        {"setInterconnectTrayPower", THEME_CALL(_vekr__setInterconnectTrayPowerResponse,
                                          soap_call_vekr__setInterconnectTrayPower(s, ep, "", 5, xsd__boolean__true_, r))},
        {"getInterconnectTrayPortMap", THEME_CALL(_vekr__getInterconnectTrayPortMapResponse,
                                            soap_call_vekr__getInterconnectTrayPortMap(s, ep, "", 1, r))},
        {"getInterconnectTrayVendorInfoBlock",
         THEME_CALL(_vekr__getInterconnectTrayVendorInfoBlockResponse,
              soap_call_vekr__getInterconnectTrayVendorInfoBlock(s, ep, "", 6, 2, 16, r))},
        {"setInterconnectTrayVendorInfoBlock",
         THEME_CALL(_vekr__setInterconnectTrayVendorInfoBlockResponse,
              soap_call_vekr__setInterconnectTrayVendorInfoBlock(s, ep, "", 7, -1, text("0A0B"), r))},
        {"getInterconnectTrayPortMapArray",
         THEME_CALL(_vekr__getInterconnectTrayPortMapArrayResponse,
              soap_call_vekr__getInterconnectTrayPortMapArray(s, ep, "", {2, bays_1_2}, r))},
        {"getInterconnectTrayQnmInfoArray", THEME_CALL(_vekr__getInterconnectTrayQnmInfoArrayResponse,
                                                 soap_call_vekr__getInterconnectTrayQnmInfoArray(s, ep, "", r))},
    };
    return table;
}

TEST(PowerStubs, EveryStubSendsItsRequestAndReadsItsResponse)
{
    EXPECT_EQ(operations().size(), 37u);
    theme::expect_every_stub_sends_and_reads(calls(), operations());
}

TEST(PowerStubs, AnswersWithoutTheirMembers)
{
    theme::expect_answers_without_members_read_as_defaults(calls(), operations());
    // The vendor block read without its data: null, in strict mode too.
    SoapService service;
    service.raw("getInterconnectTrayVendorInfoBlock",
                SoapService::http(theme::envelope("<vekr:getInterconnectTrayVendorInfoBlockResponse> "
                                                    "</vekr:getInterconnectTrayVendorInfoBlockResponse>")));
    service.start();
    Client strict(SOAP_XML_STRICT);
    void *response = nullptr;
    ASSERT_EQ(calls().at("getInterconnectTrayVendorInfoBlock")(strict, service.endpoint().c_str(), &response), SOAP_OK);
    EXPECT_EQ(static_cast<_vekr__getInterconnectTrayVendorInfoBlockResponse *>(response)->blockData, nullptr);
}

TEST(PowerStubs, AnswersUnderAnotherElementAreRefused)
{
    // The same member inside another operation's response.
    theme::expect_answers_refused(
        calls(), {
                     {"getPowerCapConfig", el("getPowerCapExtConfigResponse", el("powerCapConfig", cap_config_info))},
                     {"getEnclosureBladePowerSummary",
                      el("getEnclosurePowerSummaryResponse", el("enclosureBladePowerSummary", blade_summary_ext))},
                     {"getEnclosurePowerRecords",
                      el("getEnclosurePowerDataResponse", el("enclosurePowerRecords", power_records))},
                     {"setInterconnectTrayUid", ok("setInterconnectTrayPower")},
                     {"getFanInfo", el("getFanInfoArrayResponse", el("fanInfo", fan1))},
                 });
}

TEST(PowerStubs, FaultInPlaceOfTheResponse)
{
    for (const Operation &op : operations())
        if (std::string(op.op) == "setPowerCapConfig" || std::string(op.op) == "getEnclosurePowerData")
            theme::expect_fault_in_place_of_the_response(calls(), op);
    // A receiver's fault has the runtime's server code.
    SoapService service;
    service.on("setPowerCapConfig", [](struct soap *soap, void *) {
        return SoapService::fault(soap, "SOAP-ENV:Receiver", "cap below the lower bound");
    });
    service.start();
    Client client;
    void *response = nullptr;
    EXPECT_EQ(calls().at("setPowerCapConfig")(client, service.endpoint().c_str(), &response), SOAP_SVR_FAULT);
    EXPECT_STREQ(static_cast<_vekr__setPowerCapConfigResponse *>(response)->returnCodeOk, "");
    EXPECT_STREQ(*soap_faultstring(client), "cap below the lower bound");
}

TEST(PowerStubs, FamiliesAndStubsAreExported)
{
    // The two operations without a stub keep their records' families;
    // pointer families exist only for list items and responses.
    std::vector<std::string> record_only;
    for (const Operation &op : stubless_operations())
        record_only.push_back(op.op);
    theme::expect_families_exported(
        "power", 184, operations(), record_only,
        {"_vekr__powerSupplyInfoArray", "_vekr__powerSubsystemInfo", "_vekr__bayOptOutArray", "_vekr__powerCapConfig",
         "_vekr__powerCapBladeStatusArray", "_vekr__enclosurePowerRecords", "_vekr__enclosurePowerSummary",
         "_vekr__enclosureBladePowerSummaryExt", "_vekr__fanInfoArray", "_vekr__thermalInfo", "_vekr__portEnabledArray",
         "_vekr__interconnectTrayQnmInfoArray", "vekr__getFanInfo", "vekr__setPowerCapConfig"});
    // The shared pointer family of the lists of booleans.
    void *lib = ::dlopen(ZOR_LIBRARY_PATH, RTLD_NOW);
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(::dlsym(lib, "soap_in_PointerToxsd__boolean"), nullptr);
    ::dlclose(lib);
}

} // namespace
