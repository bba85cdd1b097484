// Blade firmware and the firmware management log: records, requests and
// responses read in lax and strict mode and written back exactly, members
// left out in turn, in reverse order and unknown ones; the answer three log
// operations share; the left-out bays under their list's name; the stubs
// against the partner service stand-in and their exported families.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testbed/soap_service.hpp"
#include "tests/schema/blade_firmware_samples.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_schema.h"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using namespace blade_firmware;
using testbed::SoapMemory;

std::vector<Record> records()
{
    std::vector<Record> v = {
        {el("bladeFirmwareInfo", report), THEME_CODEC(_vekr__bladeFirmwareInfo), {"lastUpdateDate", "bladeFirmwareXml"}},
        {el("bladeFirmwareLog", log_text), THEME_CODEC(_vekr__bladeFirmwareLog), {"logContents"}},
        {el("postLog", log_text), THEME_CODEC(_vekr__postLog), {"logContents"}},
        {left_out, THEME_CODEC(_vekr__fwmgmtErrorInfo), {}},
        {el("firmwareManagementLog", el("logContents", "x")), THEME_CODEC(_vekr__firmwareManagementLog),
         {"logContents"}},
    };
    for (size_t i = 0; i < operations().size(); ++i) {
        const Operation &op = operations()[i];
        v.push_back({op.request, op.request_codec, op.optional_request});
        if (i != 3 && i != 4) // the shared answer once
            v.push_back({op.response, op.response_codec, op.optional_response});
    }
    return v;
}

TEST(BladeFirmwareRecords, EverySampleReadAndWrittenBackExactly)
{
    expect_read_and_written_back(records());
}

TEST(BladeFirmwareRecords, EachMemberLeftOutInTurn)
{
    expect_members_left_out_in_turn(records());
}

TEST(BladeFirmwareRecords, MembersInReverseOrderAndUnknownMembers)
{
    expect_members_in_any_order_and_unknown_ones_skipped(records());
}

TEST(BladeFirmwareRecords, LeftOutBaysUnderTheirListsName)
{
    SoapMemory m;
    m.begin_read(left_out);
    auto *info = soap_in__vekr__fwmgmtErrorInfo(m, "vekr:fwmgmtErrorInfo", nullptr, "");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->bladeErrorInfo.__sizefwmgmtErrorArray, 2);
    EXPECT_EQ(info->bladeErrorInfo.fwmgmtErrorArray[0].fwmgmtError, _vekr__fwmgmtErr__POWERNOTOFF_ERR);
    EXPECT_EQ(info->bladeErrorInfo.fwmgmtErrorArray[1].fwmgmtError, _vekr__fwmgmtErr__NOTPRESENT_ERR);
    EXPECT_EQ(info->bladeErrorInfo.fwmgmtErrorArray[1].symbolicBladeNumber, nullptr);
    const Codec c = THEME_CODEC(_vekr__fwmgmtErrorInfo);
    const std::string none = el("fwmgmtErrorInfo", el("bladeErrorInfo", "") + el("interconnectErrorInfo", ""));
    struct Case {
        std::string xml;
        soap_mode mode;
        int result;
        std::string back;
    } cases[] = {
        // Both lists are written, empty ones too.
        {none, SOAP_XML_STRICT, SOAP_OK, none},
        {el("fwmgmtErrorInfo", el("bladeErrorInfo", "")), SOAP_XML_STRICT, SOAP_OCCURS, ""},
        // Items under the entry record's own name are no items.
        {el("fwmgmtErrorInfo", el("bladeErrorInfo", el("fwmgmtErrorData", el("fwmgmtError", "NO_ERR"))) +
                                   el("interconnectErrorInfo", "")),
         SOAP_IO_DEFAULT, SOAP_OK, none},
        {with(left_out, "POWERNOTOFF_ERR", "5"), SOAP_XML_STRICT, SOAP_TYPE, ""},
        {with(left_out, "POWERNOTOFF_ERR", "5"), SOAP_IO_DEFAULT, SOAP_OK, with(left_out, "POWERNOTOFF_ERR", "5")},
        {with(left_out, "POWERNOTOFF_ERR", "POWER_ERR"), SOAP_IO_DEFAULT, SOAP_TYPE, ""},
    };
    for (const Case &k : cases) {
        std::string back;
        EXPECT_EQ(round_trip(c, k.mode, k.xml, &back), k.result) << k.xml;
        if (k.result == SOAP_OK)
            EXPECT_EQ(back, k.back);
    }
}

TEST(BladeFirmwareRecords, ReportsAndLogs)
{
    SoapMemory m;
    m.begin_read(el("bladeFirmwareInfo", report));
    auto *info = soap_in__vekr__bladeFirmwareInfo(m, "vekr:bladeFirmwareInfo", nullptr, "");
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->bladeFirmwareXml, "<fw><rom v=\"1.2\"/></fw> & more");
    std::string back;
    EXPECT_EQ(round_trip(THEME_CODEC(_vekr__getBladeFirmwareArrayResponse), SOAP_XML_STRICT,
                         el("getBladeFirmwareArrayResponse", el("bladeFirmwareArray", "")), &back),
              SOAP_OK);
    EXPECT_EQ(back, el("getBladeFirmwareArrayResponse", el("bladeFirmwareArray", "")));
    const Codec log = THEME_CODEC(_vekr__bladeFirmwareLog);
    EXPECT_EQ(round_trip(log, SOAP_XML_STRICT, el("bladeFirmwareLog", el("bayNumber", "1")), &back), SOAP_OK);
    EXPECT_EQ(back, el("bladeFirmwareLog", el("bayNumber", "1")));
    EXPECT_EQ(round_trip(log, SOAP_IO_DEFAULT, el("bladeFirmwareLog", el("logContents", "x")), &back), SOAP_OK);
    EXPECT_EQ(back, el("bladeFirmwareLog", el("bayNumber", "0") + el("logContents", "x")));
}

TEST(BladeFirmwareRecords, Defaults)
{
    std::vector<Operation> markers = {operations()[7]};
    expect_success_markers_default_to_empty_text(markers);
    SoapMemory m;
    _vekr__bladeManualUpdateResponse r;
    soap_default__vekr__bladeManualUpdateResponse(m, &r);
    EXPECT_STREQ(r.returnCodeOk, "");
    EXPECT_EQ(r.fwmgmtErrorInfo.bladeErrorInfo.__sizefwmgmtErrorArray, 0);
}

const Calls &calls()
{
    static xsd__byte bays[] = {3, 16};
    static _vekr__bayAccess blade[] = {{3, xsd__boolean__true_}};
    static const _vekr__enclosureBaysSelection selection{xsd__boolean__false_, {1, blade}, {0, nullptr}, 0, nullptr};
    static const Calls table = {
        {"getBladeFirmware",
         THEME_CALL(_vekr__getBladeFirmwareResponse, soap_call_vekr__getBladeFirmware(s, ep, "", 3, r))},
        {"getBladeFirmwareArray", THEME_CALL(_vekr__getBladeFirmwareArrayResponse,
                                             soap_call_vekr__getBladeFirmwareArray(s, ep, "", {2, bays}, r))},
        {"getBladeFirmwareLog",
         THEME_CALL(_vekr__getBladeFirmwareLogResponse, soap_call_vekr__getBladeFirmwareLog(s, ep, "", 3, r))},
        {"getBladeFirmwareUPDEXLog",
         THEME_CALL(_vekr__getBladeFirmwareLogResponse, soap_call_vekr__getBladeFirmwareUPDEXLog(s, ep, "", 3, r))},
        {"getBladeFirmwareExecLog",
         THEME_CALL(_vekr__getBladeFirmwareLogResponse, soap_call_vekr__getBladeFirmwareExecLog(s, ep, "", 3, r))},
        {"getBladePostLog",
         THEME_CALL(_vekr__getBladePostLogResponse, soap_call_vekr__getBladePostLog(s, ep, "", 3, r))},
        {"getFirmwareManagementLog", THEME_CALL(_vekr__getFirmwareManagementLogResponse,
                                                soap_call_vekr__getFirmwareManagementLog(s, ep, "", r))},
        {"clearFirmwareManagementLog", THEME_CALL(_vekr__clearFirmwareManagementLogResponse,
                                                  soap_call_vekr__clearFirmwareManagementLog(s, ep, "", r))},
        {"bladeManualDiscovery", THEME_CALL(_vekr__bladeManualDiscoveryResponse,
                                            soap_call_vekr__bladeManualDiscovery(s, ep, "", selection, r))},
        {"bladeManualUpdate",
         THEME_CALL(_vekr__bladeManualUpdateResponse, soap_call_vekr__bladeManualUpdate(s, ep, "", selection, r))},
    };
    return table;
}

TEST(BladeFirmwareStubs, EveryStubSendsItsRequestAndReadsItsResponse)
{
    expect_every_stub_sends_and_reads(calls(), operations());
}

TEST(BladeFirmwareStubs, AnswersWithoutTheirMembers)
{
    expect_answers_without_members_read_as_defaults(calls(), operations());
}

TEST(BladeFirmwareStubs, TheSharedLogAnswerOnly)
{
    const std::string log = el("bladeFirmwareLog", log_text);
    expect_answers_refused(calls(), {{"getBladeFirmwareUPDEXLog", el("getBladeFirmwareUPDEXLogResponse", log)},
                                     {"getBladeFirmwareExecLog", el("getBladeFirmwareExecLogResponse", log)}});
    expect_fault_in_place_of_the_response(calls(), operations()[8]);
}

TEST(BladeFirmwareStubs, FamiliesAndStubsAreExported)
{
    expect_families_exported("blade_firmware", 36, operations(), {},
                             {"_vekr__bladeFirmwareArray", "_vekr__fwmgmtErrorArray", "_vekr__fwmgmtErrorInfo"});
}

} // namespace
