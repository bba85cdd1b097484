// The blade theme's client stubs against the partner service stand-in:
// each request body exactly as sent, each response read back exactly in
// lax and strict mode, answers without their members, answers under
// another operation's element; the exported families; and the
// management-processor passwords kept out of the traffic log.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "testbed/root.hpp"
#include "testbed/soap_service.hpp"
#include "tests/schema/blades_samples.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "zor_schema.h"
#include "tests/support/own_namespaces.hpp"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using namespace blades;
using namespace theme;
using testbed::SoapMemory;

#define CALL(R, ...) THEME_CALL(R, __VA_ARGS__)

const std::map<std::string, Call> &calls()
{
    static xsd__byte bays_1_2_16[] = {1, 2, 16}, bays_1_3[] = {1, 3}, bays_2[] = {2}, bays_5_6[] = {5, 6},
                     bays_6_7[] = {6, 7}, bays_7_8[] = {7, 8}, bays_12_13[] = {12, 13};
    static _vekr__bladeIpl ipls[] = {{_vekr__iplDevice__PXE_NIC1, 1}, {_vekr__iplDevice__HDD, 2}};
    static _vekr__bladeClpString strings[] = {{1, text("BootOrder=PXE,HDD")}, {2, text("a<b")}};
    static char *guids[] = {text("02000000000A1B2C"), text("")};
    static _vekr__bladeClpPortStringArray ports[] = {{1, 2, guids, 2, strings}, {2, 0, nullptr, 0, nullptr}};
    static const std::map<std::string, Call> table = {
        {"getBladeInfo", CALL(_vekr__getBladeInfoResponse, soap_call_vekr__getBladeInfo(s, ep, "", 3, r))},
        {"getBladeInfoArray", CALL(_vekr__getBladeInfoArrayResponse,
                                   soap_call_vekr__getBladeInfoArray(s, ep, "", {3, bays_1_2_16}, r))},
        {"getBladeStatus", CALL(_vekr__getBladeStatusResponse, soap_call_vekr__getBladeStatus(s, ep, "", 4, r))},
        {"getBladeStatusArray", CALL(_vekr__getBladeStatusArrayResponse,
                                     soap_call_vekr__getBladeStatusArray(s, ep, "", {0, nullptr}, r))},
        {"setBladePower", CALL(_vekr__setBladePowerResponse,
                               soap_call_vekr__setBladePower(s, ep, "", 5, _vekr__powerControl__COLD_BOOT, r))},
        {"setBladeUid", CALL(_vekr__setBladeUidResponse,
                             soap_call_vekr__setBladeUid(s, ep, "", 6, _vekr__uidControl__UID_CMD_BLINK, r))},
        {"bladeCrashNmi", CALL(_vekr__bladeCrashNmiResponse, soap_call_vekr__bladeCrashNmi(s, ep, "", 7, r))},
        {"getBladePowerEfficiencyMode", CALL(_vekr__getBladePowerEfficiencyModeResponse,
                                             soap_call_vekr__getBladePowerEfficiencyMode(s, ep, "", 8, r))},
        {"setBladePowerEfficiencyMode",
         CALL(_vekr__setBladePowerEfficiencyModeResponse,
              soap_call_vekr__setBladePowerEfficiencyMode(s, ep, "", 9, _vekr__powerState__PS_LOW, r))},
        {"getBladeCpuInfoExArray",
         CALL(_vekr__getBladeCpuInfoExArrayResponse, soap_call_vekr__getBladeCpuInfoExArray(s, ep, "", 10, r))},
        {"getBladeDimmInfoArray",
         CALL(_vekr__getBladeDimmInfoArrayResponse, soap_call_vekr__getBladeDimmInfoArray(s, ep, "", 11, r))},
        {"getBladeMpInfo", CALL(_vekr__getBladeMpInfoResponse, soap_call_vekr__getBladeMpInfo(s, ep, "", 12, r))},
        {"getBladeMpEv",
         CALL(_vekr__getBladeMpEvResponse, soap_call_vekr__getBladeMpEv(s, ep, "", 13, text("BOOT_ORDER"), r))},
        {"setBladeMpEv", CALL(_vekr__setBladeMpEvResponse,
                              soap_call_vekr__setBladeMpEv(s, ep, "", 14,
                                                           {text("BOOT_ORDER"), 5, text("Qk9PVF9PUkRFUg==")}, r))},
        {"submitMpXvcl", CALL(_vekr__submitMpXvclResponse,
                              soap_call_vekr__submitMpXvcl(s, ep, "", {2, bays_1_3},
                                                           text("<XVCL VERSION=\"2.0\"></XVCL>"), 0, r))},
        {"addBladeMpUser",
         CALL(_vekr__addBladeMpUserResponse,
              soap_call_vekr__addBladeMpUser(s, ep, "", 15, text("opsuser"), text("Ops User"), text("pw&1"),
                                             xsd__boolean__true_, xsd__boolean__false_, xsd__boolean__true_,
                                             xsd__boolean__false_, xsd__boolean__false_, r))},
        {"getBladeMpCredentials",
         CALL(_vekr__getBladeMpCredentialsResponse, soap_call_vekr__getBladeMpCredentials(s, ep, "", 16, r))},
        {"removeBladeMpCredentials",
         CALL(_vekr__removeBladeMpCredentialsResponse,
              soap_call_vekr__removeBladeMpCredentials(s, ep, "", 1,
                                                       {text("Kreltmp-admin-5f3a91c0"), text("p4ss&w0rd")}, r))},
        {"updateTorvinMp",
         CALL(_vekr__updateTorvinMpResponse,
              soap_call_vekr__updateTorvinMp(s, ep, "", {1, bays_2}, text("http://192.0.2.9/mp.bin?v=1&x"),
                                             text("0x1F2E3D4C"), r))},
        {"getBladeBootInfo", CALL(_vekr__getBladeBootInfoResponse, soap_call_vekr__getBladeBootInfo(s, ep, "", 2, r))},
        {"setBladeIplBootPriority", CALL(_vekr__setBladeIplBootPriorityResponse,
                                         soap_call_vekr__setBladeIplBootPriority(s, ep, "", 3, {2, ipls}, r))},
        {"setBladeOneTimeBoot",
         CALL(_vekr__setBladeOneTimeBootResponse,
              soap_call_vekr__setBladeOneTimeBoot(s, ep, "", 4, _vekr__oneTimeBootDevice__ONE_TIME_BOOT_HARD_DRIVE,
                                                  _vekr__oneTimeBootAgent__PXE, xsd__boolean__true_, r))},
        {"getBladePortMap", CALL(_vekr__getBladePortMapResponse, soap_call_vekr__getBladePortMap(s, ep, "", 5, r))},
        {"getBladePortMapArray", CALL(_vekr__getBladePortMapArrayResponse,
                                      soap_call_vekr__getBladePortMapArray(s, ep, "", {2, bays_5_6}, r))},
        {"getBladeMezzInfoEx",
         CALL(_vekr__getBladeMezzInfoExResponse, soap_call_vekr__getBladeMezzInfoEx(s, ep, "", 6, r))},
        {"getBladeMezzInfoExArray", CALL(_vekr__getBladeMezzInfoExArrayResponse,
                                         soap_call_vekr__getBladeMezzInfoExArray(s, ep, "", {2, bays_6_7}, r))},
        {"getBladeMezzDevInfoEx",
         CALL(_vekr__getBladeMezzDevInfoExResponse, soap_call_vekr__getBladeMezzDevInfoEx(s, ep, "", 7, r))},
        {"getBladeMezzDevInfoExArray",
         CALL(_vekr__getBladeMezzDevInfoExArrayResponse,
              soap_call_vekr__getBladeMezzDevInfoExArray(s, ep, "", {2, bays_7_8}, r))},
        {"getBladeClpStrings",
         CALL(_vekr__getBladeClpStringsResponse, soap_call_vekr__getBladeClpStrings(s, ep, "", 8, 2, r))},
        {"getBladeClpStatus",
         CALL(_vekr__getBladeClpStatusResponse, soap_call_vekr__getBladeClpStatus(s, ep, "", 9, r))},
        {"setBladeMezzClpStrings", CALL(_vekr__setBladeMezzClpStringsResponse,
                                        soap_call_vekr__setBladeMezzClpStrings(s, ep, "", 10, 1, {2, ports}, r))},
        {"setSkarnClpStrings",
         CALL(_vekr__setSkarnClpStringsResponse, soap_call_vekr__setSkarnClpStrings(s, ep, "", 11, {2, strings}, r))},
        {"getBladePortMapWithClpInfo", CALL(_vekr__getBladePortMapWithClpInfoResponse,
                                            soap_call_vekr__getBladePortMapWithClpInfo(s, ep, "", 12, r))},
        {"getBladePortMapWithClpInfoArray",
         CALL(_vekr__getBladePortMapWithClpInfoArrayResponse,
              soap_call_vekr__getBladePortMapWithClpInfoArray(s, ep, "", {2, bays_12_13}, r))},
        {"getBladeCNAInfo", CALL(_vekr__getBladeCNAInfoResponse, soap_call_vekr__getBladeCNAInfo(s, ep, "", 13, r))},
        {"getBladeMezzFruSize",
         CALL(_vekr__getBladeMezzFruSizeResponse, soap_call_vekr__getBladeMezzFruSize(s, ep, "", 14, r))},
        {"getBladeSignatures",
         CALL(_vekr__getBladeSignaturesResponse, soap_call_vekr__getBladeSignatures(s, ep, "", 15, r))},
        {"setBladeSignature",
         CALL(_vekr__setBladeSignatureResponse, soap_call_vekr__setBladeSignature(s, ep, "", 16, r))},
        {"setBladeSignatureHold",
         CALL(_vekr__setBladeSignatureHoldResponse, soap_call_vekr__setBladeSignatureHold(s, ep, "", 1, r))},
        {"clearBladeSignature",
         CALL(_vekr__clearBladeSignatureResponse, soap_call_vekr__clearBladeSignature(s, ep, "", 2, r))},
        {"getBladeEfiStateInfo",
         CALL(_vekr__getBladeEfiStateInfoResponse, soap_call_vekr__getBladeEfiStateInfo(s, ep, "", 3, r))},
        {"setBladeEfiStateInfo", CALL(_vekr__setBladeEfiStateInfoResponse,
                                      soap_call_vekr__setBladeEfiStateInfo(s, ep, "", 4, text("RUZJ"), r))},
        {"setBladeEfiStateInfoRxEnd",
         CALL(_vekr__setBladeEfiStateInfoRxEndResponse,
              soap_call_vekr__setBladeEfiStateInfoRxEnd(s, ep, "", 5, 4294967295u, r))},
        {"getBladeMpIml", CALL(_vekr__getSyslogResponse, soap_call_vekr__getBladeMpIml(s, ep, "", 6, 4096, r))},
        {"getBladeMpEventLog", CALL(_vekr__getSyslogResponse, soap_call_vekr__getBladeMpEventLog(s, ep, "", 7, 1, r))},
    };
    return table;
}

TEST(BladesStubs, EveryStubSendsItsRequestAndReadsItsResponse)
{
    expect_every_stub_sends_and_reads(calls(), operations());
}

TEST(BladesStubs, AnswersWithoutTheirMembers)
{
    expect_answers_without_members_read_as_defaults(calls(), operations());
    SoapService service;
    service.raw("setBladeUid", SoapService::http(envelope("<vekr:setBladeUidResponse/>")));
    service.raw("submitMpXvcl", SoapService::http(envelope("<vekr:submitMpXvclResponse/>")));
    service.start();
    // An empty success marker, a null script answer.
    Client lax;
    void *response = nullptr;
    ASSERT_EQ(calls().at("setBladeUid")(lax, service.endpoint().c_str(), &response), SOAP_OK);
    auto *uid = static_cast<_vekr__setBladeUidResponse *>(response);
    ASSERT_NE(uid->returnCodeOk, nullptr);
    EXPECT_STREQ(uid->returnCodeOk, "");
    ASSERT_EQ(calls().at("submitMpXvcl")(lax, service.endpoint().c_str(), &response), SOAP_OK);
    EXPECT_EQ(static_cast<_vekr__submitMpXvclResponse *>(response)->xvclResponse, nullptr);
}

TEST(BladesStubs, AnswersUnderAnotherElementAreRefused)
{
    const std::vector<Refused> cases = {
        // The processor logs answer only with the shared element.
        {"getBladeMpIml", el("getBladeMpImlResponse", el("syslog", ""))},
        {"getBladeMpEventLog", el("getBladeMpEventLogResponse", el("syslog", ""))},
        // The same member inside another operation's response.
        {"getBladePortMap", el("getBladePortMapWithClpInfoResponse", el("bladePortMap", port_map))},
        {"getBladePortMapWithClpInfoArray", el("getBladePortMapArrayResponse", el("bladePortMapArray", ""))},
        {"getBladeCNAInfo", el("getBladeMezzFruSizeResponse", el("fruSize-info", fru_sizes))},
    };
    expect_answers_refused(calls(), cases);
}

TEST(BladesStubs, FaultInPlaceOfTheResponse)
{
    for (const Operation &op : operations())
        if (std::string(op.op) == "setBladePower")
            expect_fault_in_place_of_the_response(calls(), op);
}

// Every family of the theme and every stub leaves the library; the
// generator's extras do not.
TEST(BladesStubs, FamiliesAndStubsAreExported)
{
    expect_families_exported("blades", 217, operations(), {},
                             {"_vekr__bladeInfoArray", "_vekr__bladeCpuInfoArray", "_vekr__bladeMpInfo",
                             "_vekr__bladeMpCredentials", "_vekr__bladeBootInfo", "_vekr__bladeIplArray",
                             "_vekr__bladeMezzSlotInfo", "_vekr__bladeMezzDevInfo", "_vekr__bladeMezzDevInfoWithClpInfo",
                             "_vekr__getBladeCNAInfo", "_vekr__getBladeMezzFruSize", "_vekr__bladeSignatures",
                              "vekr__getBladeInfo", "vekr__setBladeMpEv"});
}

TEST(BladesStubs, ProcessorPasswordsNeverReachTheTrafficLog)
{
    static xsd__byte bay1[] = {1};
    const TrafficLog log = logged_calls(
        calls(), {"addBladeMpUser", "getBladeMpCredentials", "removeBladeMpCredentials"},
        [](SoapService &service) { answer_with_samples(service, operations()); },
        // A script that logs in to the processor carries its password too.
        [](struct soap *client, const char *endpoint) {
            _vekr__submitMpXvclResponse xvcl;
            EXPECT_EQ(soap_call_vekr__submitMpXvcl(
                          client, endpoint, "", {1, bay1},
                          text(R"(<XVCL VERSION="2.0"><LOGIN USER_LOGIN="admin" PASSWORD="scr1pt-pw"></LOGIN></XVCL>)"),
                          512, &xvcl),
                      SOAP_OK);
        });
    const std::string &sent = log.sent, &received = log.received;
    ASSERT_NE(sent.find("<vekr:addBladeMpUser>"), std::string::npos) << "the log is on";
    ASSERT_NE(received.find("<vekr:getBladeMpCredentialsResponse>"), std::string::npos);
    for (const std::string &log : {sent, received}) {
        for (const char *secret : {"pw&amp;1", "p4ss&amp;w0rd", "scr1pt-pw"})
            EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(sent.find("<vekr:password>********</vekr:password>"), std::string::npos);
    EXPECT_NE(received.find("<vekr:password>********</vekr:password>"), std::string::npos);
    EXPECT_NE(sent.find("<vekr:username>opsuser</vekr:username>"), std::string::npos) << "user names stay";
}

} // namespace
