// The enclosure and module theme's client stubs against the partner
// service stand-in: each request body exactly as sent, each response read
// back exactly in lax and strict mode, answers without their members; the
// shared answers of the module logs and the power-delay setters; inputs
// left out; the exported families and the operations without a stub; and
// the display PIN kept out of the traffic log.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testbed/root.hpp"
#include "testbed/soap_service.hpp"
#include "tests/schema/enclosure_samples.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "tests/support/own_namespaces.hpp"
#include "tests/support/soap_client.hpp"
#include "zor_schema.h"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using namespace enclosure;
using testbed::SoapMemory;
using testbed::SoapService;
using Client = testsupport::SoapClient;

const xsd__boolean yes = xsd__boolean__true_, no = xsd__boolean__false_;

const Calls &calls()
{
    static xsd__byte bays_1_2[] = {1, 2};
    static char *url_items[] = {text("http://[fd00::10]/qnm"), text(""), text("https://qnm.example/a?b=1&c")};
    static _vekr__urlArray url_list{3, url_items};
    static _vekr__extraData unit{text("s"), text("unit")};
    static _vekr__powerdelayBay delays[] = {{1, 30, 1, &unit}, {16, -1, 0, nullptr}};
    static const Calls table = {
        {"setRackName", THEME_CALL(_vekr__setRackNameResponse, soap_call_vekr__setRackName(s, ep, "", text("Rack 7"), r))},
        {"getRackName", THEME_CALL(_vekr__getRackNameResponse, soap_call_vekr__getRackName(s, ep, "", r))},
        {"getRackTopology", THEME_CALL(_vekr__getRackTopologyResponse, soap_call_vekr__getRackTopology(s, ep, "", r))},
        {"getRackTopology2", THEME_CALL(_vekr__getRackTopology2Response, soap_call_vekr__getRackTopology2(s, ep, "", r))},
        {"getEncLink2", THEME_CALL(_vekr__getEncLink2Response, soap_call_vekr__getEncLink2(s, ep, "", r))},
        {"getDeviceFru", THEME_CALL(_vekr__getDeviceFruResponse,
                              soap_call_vekr__getDeviceFru(s, ep, "", _vekr__device__DEVICE_INTERPOSER, 0, 0, 0, 0, r))},
        {"getEnclosureInfo", THEME_CALL(_vekr__getEnclosureInfoResponse, soap_call_vekr__getEnclosureInfo(s, ep, "", r))},
        {"getEnclosureStatus",
         THEME_CALL(_vekr__getEnclosureStatusResponse, soap_call_vekr__getEnclosureStatus(s, ep, "", r))},
        {"setEnclosureName", THEME_CALL(_vekr__setEnclosureNameResponse,
                                  soap_call_vekr__setEnclosureName(s, ep, "", text("Enc-A <new>"), r))},
        {"setEnclosureAssetTag", THEME_CALL(_vekr__setEnclosureAssetTagResponse,
                                      soap_call_vekr__setEnclosureAssetTag(s, ep, "", text("A-17"), r))},
        {"setEnclosureTime", THEME_CALL(_vekr__setEnclosureTimeResponse,
                                  soap_call_vekr__setEnclosureTime(s, ep, "", text("2026-12-28T10:00:00+01:00"), r))},
        {"setEnclosureTimeZone", THEME_CALL(_vekr__setEnclosureTimeZoneResponse,
                                      soap_call_vekr__setEnclosureTimeZone(s, ep, "", text("Europe/Oslo"), r))},
        {"setEnclosureUid", THEME_CALL(_vekr__setEnclosureUidResponse,
                                 soap_call_vekr__setEnclosureUid(s, ep, "", _vekr__uidControl__UID_CMD_TOGGLE, r))},
        {"setSolutionsId",
         THEME_CALL(_vekr__setSolutionsIdResponse, soap_call_vekr__setSolutionsId(s, ep, "", text("SOL-9"), r))},
        {"setEnclosureUsbMode", THEME_CALL(_vekr__setEnclosureUsbModeResponse,
                                     soap_call_vekr__setEnclosureUsbMode(s, ep, "", _vekr__usbMode__USB_DVD_ENABLED, r))},
        {"getEnclosureTime", THEME_CALL(_vekr__getEnclosureTimeResponse, soap_call_vekr__getEnclosureTime(s, ep, "", r))},
        {"getSolutionsId", THEME_CALL(_vekr__getSolutionsIdResponse, soap_call_vekr__getSolutionsId(s, ep, "", r))},
        {"getTimeZones", THEME_CALL(_vekr__getTimeZonesResponse, soap_call_vekr__getTimeZones(s, ep, "", r))},
        {"getKvmInfo", THEME_CALL(_vekr__getKvmInfoResponse, soap_call_vekr__getKvmInfo(s, ep, "", r))},
        {"getPowerdelaySettings",
         THEME_CALL(_vekr__getPowerdelaySettingsResponse, soap_call_vekr__getPowerdelaySettings(s, ep, "", r))},
        {"getDomainInfo", THEME_CALL(_vekr__getDomainInfoResponse, soap_call_vekr__getDomainInfo(s, ep, "", r))},
        {"vlqSetEnclosurePduType", THEME_CALL(_vekr__vlqSetEnclosurePduTypeResponse,
                                        soap_call_vekr__vlqSetEnclosurePduType(s, ep, "", -2, r))},
        {"setPowerdelayInterconnectSettings",
         THEME_CALL(_vekr__setPowerdelaySettingsResponse,
              soap_call_vekr__setPowerdelayInterconnectSettings(s, ep, "", {0, nullptr}, r))},
        {"setPowerdelayServerSettings",
         THEME_CALL(_vekr__setPowerdelaySettingsResponse,
              soap_call_vekr__setPowerdelayServerSettings(s, ep, "", {2, delays}, r))},

        {"clearKrelSyslog", THEME_CALL(_vekr__clearKrelSyslogResponse, soap_call_vekr__clearKrelSyslog(s, ep, "", 2, r))},
        {"getKrelInfo", THEME_CALL(_vekr__getKrelInfoResponse, soap_call_vekr__getKrelInfo(s, ep, "", 1, r))},
        {"getKrelInfoArray",
         THEME_CALL(_vekr__getKrelInfoArrayResponse, soap_call_vekr__getKrelInfoArray(s, ep, "", {2, bays_1_2}, r))},
        {"getKrelSysInfo", THEME_CALL(_vekr__getKrelSysInfoResponse, soap_call_vekr__getKrelSysInfo(s, ep, "", 2, r))},
        {"getKrelStatus", THEME_CALL(_vekr__getKrelStatusResponse, soap_call_vekr__getKrelStatus(s, ep, "", 1, r))},
        {"getKrelStatusArray",
         THEME_CALL(_vekr__getKrelStatusArrayResponse, soap_call_vekr__getKrelStatusArray(s, ep, "", {0, nullptr}, r))},
        {"getKrelUpTime", THEME_CALL(_vekr__getKrelUpTimeResponse, soap_call_vekr__getKrelUpTime(s, ep, "", 2, r))},
        {"getKrelSyslog", THEME_CALL(_vekr__getSyslogResponse, soap_call_vekr__getKrelSyslog(s, ep, "", 1, 8192, r))},
        {"getKrelSyslogExtended",
         THEME_CALL(_vekr__getSyslogResponse, soap_call_vekr__getKrelSyslogExtended(s, ep, "", 2, r))},
        {"getSyslogSettings", THEME_CALL(_vekr__getSyslogSettingsResponse, soap_call_vekr__getSyslogSettings(s, ep, "", r))},
        {"setRemoteSyslogEnabled", THEME_CALL(_vekr__setRemoteSyslogEnabledResponse,
                                        soap_call_vekr__setRemoteSyslogEnabled(s, ep, "", yes, r))},
        {"setRemoteSyslogServer", THEME_CALL(_vekr__setRemoteSyslogServerResponse,
                                       soap_call_vekr__setRemoteSyslogServer(s, ep, "", text("fd00::53"), r))},
        {"setRemoteSyslogPort",
         THEME_CALL(_vekr__setRemoteSyslogPortResponse, soap_call_vekr__setRemoteSyslogPort(s, ep, "", 65536, r))},
        {"testRemoteSyslog", THEME_CALL(_vekr__testRemoteSyslogResponse, soap_call_vekr__testRemoteSyslog(s, ep, "", r))},
        {"resetKrel", THEME_CALL(_vekr__resetKrelResponse, soap_call_vekr__resetKrel(s, ep, "", 2, 10, r))},
        {"setKrelUid",
         THEME_CALL(_vekr__setKrelUidResponse, soap_call_vekr__setKrelUid(s, ep, "", 1, _vekr__uidControl__UID_CMD_OFF, r))},
        {"krelManualFailover",
         THEME_CALL(_vekr__krelManualFailoverResponse, soap_call_vekr__krelManualFailover(s, ep, "", r))},
        {"getKrelId", THEME_CALL(_vekr__getKrelIdResponse, soap_call_vekr__getKrelId(s, ep, "", r))},
        {"setKrelName",
         THEME_CALL(_vekr__setKrelNameResponse, soap_call_vekr__setKrelName(s, ep, "", 1, text("KR-1 & spare"), r))},
        {"setKrelUserDomainName", THEME_CALL(_vekr__setKrelUserDomainNameResponse,
                                       soap_call_vekr__setKrelUserDomainName(s, ep, "", 2, text("ops.example"), r))},
        {"setKrelOverrideDHCPDomainNameState",
         THEME_CALL(_vekr__setKrelOverrideDHCPDomainNameStateResponse,
              soap_call_vekr__setKrelOverrideDHCPDomainNameState(s, ep, "", 1, no, r))},
        {"setKrelUserDomainNameAndState",
         THEME_CALL(_vekr__setKrelUserDomainNameAndStateResponse,
              soap_call_vekr__setKrelUserDomainNameAndState(s, ep, "", 2, text("ops.example"), yes, r))},
        {"setKrelQnmMode", THEME_CALL(_vekr__setKrelQnmModeResponse,
                                soap_call_vekr__setKrelQnmMode(s, ep, "", yes, text("https://qnm.example/"),
                                                               text("dom-1"), text("Domain One"), r))},
        {"setQnmIpv6UrlList",
         THEME_CALL(_vekr__setQnmIpv6UrlListResponse, soap_call_vekr__setQnmIpv6UrlList(s, ep, "", &url_list, r))},
        {"getQnmIpv6UrlList", THEME_CALL(_vekr__getQnmIpv6UrlListResponse, soap_call_vekr__getQnmIpv6UrlList(s, ep, "", r))},
        {"getKrelQnmMode", THEME_CALL(_vekr__getKrelQnmModeResponse, soap_call_vekr__getKrelQnmMode(s, ep, "", r))},
        {"setQnmKrelMinFwVersion", THEME_CALL(_vekr__setQnmKrelMinFwVersionResponse,
                                        soap_call_vekr__setQnmKrelMinFwVersion(s, ep, "", text("4.30"), r))},
        {"getQnmKrelMinFwVersion",
         THEME_CALL(_vekr__getQnmKrelMinFwVersionResponse, soap_call_vekr__getQnmKrelMinFwVersion(s, ep, "", r))},
        {"clearKrelQnmMode", THEME_CALL(_vekr__clearKrelQnmModeResponse, soap_call_vekr__clearKrelQnmMode(s, ep, "", r))},

        {"resetLcdUserNotesImage",
         THEME_CALL(_vekr__resetLcdUserNotesImageResponse, soap_call_vekr__resetLcdUserNotesImage(s, ep, "", r))},
        {"getLcdUserNotes", THEME_CALL(_vekr__getLcdUserNotesResponse, soap_call_vekr__getLcdUserNotes(s, ep, "", r))},
        {"setLcdUserNotes",
         THEME_CALL(_vekr__setLcdUserNotesResponse,
              soap_call_vekr__setLcdUserNotes(s, ep, "", text("Line 1 <ops>"), text("Line 2 <ops>"),
                                              text("Line 3 <ops>"), text(""), text("Line 5 <ops>"),
                                              text("Line 6 <ops>"), r))},
        {"resetLcdUserNotes", THEME_CALL(_vekr__resetLcdUserNotesResponse, soap_call_vekr__resetLcdUserNotes(s, ep, "", r))},
        {"pressLcdButton",
         THEME_CALL(_vekr__pressLcdButtonResponse,
              soap_call_vekr__pressLcdButton(s, ep, "", _vekr__lcdButton__LCD_USERNOTES,
                                             _vekr__lcdButtonState__RELEASED, r))},
        {"setLcdProtectionPin",
         THEME_CALL(_vekr__setLcdProtectionPinResponse, soap_call_vekr__setLcdProtectionPin(s, ep, "", text("4711&"), r))},
        {"sendLcdMessage", THEME_CALL(_vekr__sendLcdMessageResponse,
                                soap_call_vekr__sendLcdMessage(s, ep, "", text("Ops"), text("Back at 5"), r))},
        {"askLcdSimpleQuestion",
         THEME_CALL(_vekr__askLcdSimpleQuestionResponse,
              soap_call_vekr__askLcdSimpleQuestion(s, ep, "", text("Ops"), text("Replace fan 3?"),
                                                   _vekr__lcdSimpleQuestions__LCD_SQ_YES_NO_DUNNO, r))},
        {"askLcdCustomQuestion",
         THEME_CALL(_vekr__askLcdCustomQuestionResponse,
              soap_call_vekr__askLcdCustomQuestion(s, ep, "", text("Ops"), text("Rack row?"), text("OK;Cancel"), 255,
                                                   r))},
        {"withdrawLcdQuestion",
         THEME_CALL(_vekr__withdrawLcdQuestionResponse, soap_call_vekr__withdrawLcdQuestion(s, ep, "", r))},
        {"getLcdInfo", THEME_CALL(_vekr__getLcdInfoResponse, soap_call_vekr__getLcdInfo(s, ep, "", r))},
        {"getLcdStatus", THEME_CALL(_vekr__getLcdStatusResponse, soap_call_vekr__getLcdStatus(s, ep, "", r))},
        {"setLcdButtonLock", THEME_CALL(_vekr__setLcdButtonLockResponse, soap_call_vekr__setLcdButtonLock(s, ep, "", yes, r))},
        {"downloadConfigScript",
         THEME_CALL(_vekr__downloadConfigScriptResponse,
              soap_call_vekr__downloadConfigScript(s, ep, "", text("http://192.0.2.9/c.txt?a&b"), r))},
        {"getConfigScript", THEME_CALL(_vekr__getConfigScriptResponse, soap_call_vekr__getConfigScript(s, ep, "", r))},
        {"restoreFactoryDefaults",
         THEME_CALL(_vekr__restoreFactoryDefaultsResponse, soap_call_vekr__restoreFactoryDefaults(s, ep, "", r))},
        {"setWizardComplete",
         THEME_CALL(_vekr__setWizardCompleteResponse,
              soap_call_vekr__setWizardComplete(s, ep, "", _vekr__wizardStatus__LCD_WIZARD_COMPLETE, r))},
    };
    return table;
}

TEST(EnclosureStubs, EveryStubSendsItsRequestAndReadsItsResponse)
{
    ASSERT_EQ(calls().size(), 70u);
    expect_every_stub_sends_and_reads(calls(), operations());
}

TEST(EnclosureStubs, AnswersWithoutTheirMembers)
{
    expect_answers_without_members_read_as_defaults(calls(), operations());
    // The empty texts of a bare answer, a null rack name; the time-zone
    // list is required.
    SoapService service;
    service.raw("restoreFactoryDefaults", SoapService::http(envelope("<vekr:restoreFactoryDefaultsResponse/>")));
    service.raw("downloadConfigScript", SoapService::http(envelope("<vekr:downloadConfigScriptResponse/>")));
    service.raw("getRackName", SoapService::http(envelope("<vekr:getRackNameResponse/>")));
    service.raw("getTimeZones",
                SoapService::http(envelope("<vekr:getTimeZonesResponse></vekr:getTimeZonesResponse>")));
    service.start();
    Client lax;
    void *response = nullptr;
    ASSERT_EQ(calls().at("restoreFactoryDefaults")(lax, service.endpoint().c_str(), &response), SOAP_OK);
    ASSERT_NE(static_cast<_vekr__restoreFactoryDefaultsResponse *>(response)->returnCodeOk, nullptr);
    EXPECT_STREQ(static_cast<_vekr__restoreFactoryDefaultsResponse *>(response)->returnCodeOk, "");
    ASSERT_EQ(calls().at("downloadConfigScript")(lax, service.endpoint().c_str(), &response), SOAP_OK);
    auto *script = static_cast<_vekr__downloadConfigScriptResponse *>(response);
    EXPECT_STREQ(script->returnCodeOk, "");
    EXPECT_STREQ(script->scriptLog, "");
    EXPECT_EQ(script->__sizeextraData, 0);
    ASSERT_EQ(calls().at("getRackName")(lax, service.endpoint().c_str(), &response), SOAP_OK);
    EXPECT_EQ(static_cast<_vekr__getRackNameResponse *>(response)->rackName, nullptr);
    ASSERT_EQ(calls().at("getTimeZones")(lax, service.endpoint().c_str(), &response), SOAP_OK);
    EXPECT_EQ(static_cast<_vekr__getTimeZonesResponse *>(response)->timeZoneArray.__sizetimeZone, 0);
    EXPECT_EQ(static_cast<_vekr__getTimeZonesResponse *>(response)->timeZoneArray.timeZone, nullptr);
    Client strict(SOAP_XML_STRICT);
    EXPECT_EQ(calls().at("getTimeZones")(strict, service.endpoint().c_str(), &response), SOAP_OCCURS);
}

TEST(EnclosureStubs, SharedAnswersAndAnswersUnderAnotherElement)
{
    // Either log stub takes the shared log answer, either power-delay
    // setter the shared power-delay answer, whatever was asked; an answer
    // named after the operation is refused and leaves the defaults.
    struct Case {
        const char *op;
        std::string body;
        int result;
    } cases[] = {
        {"getKrelSyslog", syslog_response(2, "ready"), SOAP_OK},
        {"getKrelSyslogExtended", syslog_response(1, "boot&lt;1&gt;"), SOAP_OK},
        {"setPowerdelayServerSettings", ok("setPowerdelaySettings"), SOAP_OK},
        {"setPowerdelayInterconnectSettings", ok("setPowerdelaySettings"), SOAP_OK},
        {"getKrelSyslog", el("getKrelSyslogResponse", el("syslog", "")), SOAP_TAG_MISMATCH},
        {"getKrelSyslogExtended", el("getKrelSyslogExtendedResponse", el("syslog", "")), SOAP_TAG_MISMATCH},
        {"setPowerdelayServerSettings", ok("setPowerdelayServerSettings"), SOAP_TAG_MISMATCH},
        {"setPowerdelayInterconnectSettings", ok("setPowerdelayInterconnectSettings"), SOAP_TAG_MISMATCH},
        {"getKrelQnmMode", el("getKrelQnmModeResponse", el("krelQnmMode", qnm_mode)), SOAP_OK},
        {"getEnclosureInfo", el("getKrelInfoResponse", el("krelInfo", krel_info)), SOAP_TAG_MISMATCH},
    };
    for (const Case &c : cases) {
        SoapService service;
        service.raw(c.op, SoapService::http(envelope(c.body)));
        service.start();
        Client client;
        void *response = nullptr;
        EXPECT_EQ(calls().at(c.op)(client, service.endpoint().c_str(), &response), c.result) << c.op << c.body;
        if (c.result != SOAP_OK) {
            const Operation *op = nullptr;
            for (const Operation &o : operations())
                if (std::string(o.op) == c.op)
                    op = &o;
            ASSERT_NE(op, nullptr);
            SoapMemory m;
            EXPECT_EQ(written_back(*op, response), written_back(*op, op->response_codec.make_default(m))) << c.op;
        }
    }
    // The shared log answer as either stub reads it.
    SoapService service;
    service.raw("getKrelSyslogExtended", SoapService::http(envelope(syslog_response(2, "ready"))));
    service.start();
    Client client;
    _vekr__getSyslogResponse log;
    ASSERT_EQ(soap_call_vekr__getKrelSyslogExtended(client, service.endpoint().c_str(), "", 2, &log), SOAP_OK);
    EXPECT_EQ(log.syslog.bayNumber, 2);
    EXPECT_STREQ(log.syslog.logContents, "ready");
}

TEST(EnclosureStubs, InputsLeftOut)
{
    // Null texts send no element, also where the member is required; a
    // null URL list sends no list, an empty one an empty list.
    SoapService service;
    for (const char *op : {"setEnclosureTime", "setRemoteSyslogServer", "setQnmIpv6UrlList", "setLcdUserNotes",
                           "setRackName"})
        service.raw(op, SoapService::http(envelope("<vekr:" + std::string(op) + "Response/>")));
    service.start();
    const std::string endpoint = service.endpoint();
    const char *ep = endpoint.c_str();
    _vekr__urlArray none{0, nullptr};
    Client client;
    _vekr__setEnclosureTimeResponse time;
    _vekr__setRemoteSyslogServerResponse server;
    _vekr__setQnmIpv6UrlListResponse urls;
    _vekr__setLcdUserNotesResponse notes;
    _vekr__setRackNameResponse rack;
    ASSERT_EQ(soap_call_vekr__setEnclosureTime(client, ep, "", nullptr, &time), SOAP_OK);
    ASSERT_EQ(soap_call_vekr__setRemoteSyslogServer(client, ep, "", nullptr, &server), SOAP_OK);
    ASSERT_EQ(soap_call_vekr__setQnmIpv6UrlList(client, ep, "", nullptr, &urls), SOAP_OK);
    ASSERT_EQ(soap_call_vekr__setQnmIpv6UrlList(client, ep, "", &none, &urls), SOAP_OK);
    ASSERT_EQ(soap_call_vekr__setLcdUserNotes(client, ep, "", text("1"), nullptr, text("3"), text("4"), text("5"),
                                              text("6"), &notes),
              SOAP_OK);
    ASSERT_EQ(soap_call_vekr__setRackName(client, ep, "", nullptr, &rack), SOAP_OK);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].body, bare("setEnclosureTime"));
    EXPECT_EQ(requests[1].body, bare("setRemoteSyslogServer"));
    EXPECT_EQ(requests[2].body, bare("setQnmIpv6UrlList"));
    EXPECT_EQ(requests[3].body, el("setQnmIpv6UrlList", el("urlList", "")));
    EXPECT_EQ(requests[4].body, el("setLcdUserNotes", el("lcdUserNotesLine1", "1") + el("lcdUserNotesLine3", "3") +
                                                          el("lcdUserNotesLine4", "4") + el("lcdUserNotesLine5", "5") +
                                                          el("lcdUserNotesLine6", "6")));
    EXPECT_EQ(requests[5].body, bare("setRackName"));
    // Which of these a strict reader takes.
    struct Read {
        size_t request;
        Codec codec;
        int strict;
    } reads[] = {
        {0, ENCLOSURE_CODEC(vekr__setEnclosureTime), SOAP_OK},
        {1, ENCLOSURE_CODEC(vekr__setRemoteSyslogServer), SOAP_OK},
        {2, ENCLOSURE_CODEC(vekr__setQnmIpv6UrlList), SOAP_OCCURS},
        {3, ENCLOSURE_CODEC(vekr__setQnmIpv6UrlList), SOAP_OK},
        {4, ENCLOSURE_CODEC(vekr__setLcdUserNotes), SOAP_OCCURS},
    };
    for (const Read &r : reads) {
        SoapMemory m(SOAP_XML_STRICT);
        // Read from its element with content: an empty element reads as
        // defaults in either mode.
        std::string body = requests[r.request].body;
        const std::string tag = root_tag(body);
        if (body == "<" + tag + "></" + tag + ">")
            body = "<" + tag + "> </" + tag + ">";
        m.begin_read(body);
        const void *read = r.codec.read(m, tag.c_str());
        EXPECT_EQ(read == nullptr ? m.get()->error : SOAP_OK, r.strict) << body;
    }
}

TEST(EnclosureStubs, EnumerationsOutsideTheirNamesTravelAsNumbers)
{
    SoapService service;
    service.raw("pressLcdButton", SoapService::http(envelope("<vekr:pressLcdButtonResponse/>")));
    service.raw("setWizardComplete", SoapService::http(envelope("<vekr:setWizardCompleteResponse/>")));
    service.start();
    Client client;
    _vekr__pressLcdButtonResponse press;
    _vekr__setWizardCompleteResponse wizard;
    ASSERT_EQ(soap_call_vekr__pressLcdButton(client, service.endpoint().c_str(), "", static_cast<_vekr__lcdButton>(14),
                                             static_cast<_vekr__lcdButtonState>(1), &press),
              SOAP_OK);
    ASSERT_EQ(soap_call_vekr__setWizardComplete(client, service.endpoint().c_str(), "",
                                                static_cast<_vekr__wizardStatus>(-1), &wizard),
              SOAP_OK);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, el("pressLcdButton", el("lcdButton", "14") + el("lcdButtonState", "1")));
    EXPECT_EQ(requests[1].body, el("setWizardComplete", el("wizardStatus", "-1")));
}

// Every family of the theme and every stub leaves the library, except the
// stubs of the variable operations; the generator's extras do not. Pointer
// families exist only for list items, responses and the URL list.
TEST(EnclosureStubs, FamiliesAndStubsAreExported)
{
    std::vector<std::string> record_only;
    for (const Operation &op : record_only_operations())
        record_only.push_back(op.op);
    expect_families_exported("enclosure", 258, operations(), record_only,
                             {"_vekr__enclosureInfo", "_vekr__enclosureStatus", "_vekr__kvmInfo",
                              "_vekr__timeZoneArray", "_vekr__krelUpTime", "_vekr__krelSysInfo", "_vekr__krelQnmMode",
                              "_vekr__lcdStatus", "_vekr__rackTopology", "_vekr__domainInfo", "vekr__getKrelInfo",
                              "vekr__setQnmIpv6UrlList", "_vekr__powerdelayBayArray"});
}

// Each pointer family reads the record its pointer names and writes it
// back exactly, reached by name as the module's other programs reach it.
TEST(EnclosureStubs, PointerFamiliesCarryTheirRecords)
{
    using In = void **(*)(struct soap *, const char *, void **, const char *);
    using Out = int (*)(struct soap *, const char *, int, void *const *, const char *);
    void *lib = ::dlopen(ZOR_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr)
        lib = ::dlopen(ZOR_LIBRARY_PATH, RTLD_NOW);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    struct Sample {
        std::string type; // the record the pointer points to
        std::string xml;
    };
    std::vector<Sample> samples = {
        {"_vekr__encLink", el("enclosure", enc_link1)},
        {"_vekr__encLinkKrel", el("encLinkKrel", enc_link_krel2)},
        {"_vekr__encLink2", el("enclosure", enc_link2_full)},
        {"_vekr__powerdelayBay", el("bays", delay_bay1)},
        {"_vekr__partition", el("partition", partition1)},
        {"_vekr__domain", el("domain", domain1)},
        {"_vekr__krelStatus", el("krelStatus", krel_status)},
        {"_vekr__krelInfo", el("krelInfo", krel_info)},
        {"_vekr__urlArray", el("urlList", urls)},
    };
    for (const auto *ops : {&operations(), &record_only_operations()})
        for (const Operation &op : *ops)
            samples.push_back({"_vekr__" + root_tag(op.response).substr(5), op.response});
    std::set<std::string> families;
    for (const Sample &sample : samples) {
        if (sample.type == "_vekr__getSyslogResponse" || !families.insert(sample.type).second)
            continue; // the core's, and one answer of two operations
        In in = nullptr;
        Out out = nullptr;
        // dlsym hands back object pointers; the families are functions.
        void *in_symbol = ::dlsym(lib, ("soap_in_PointerTo" + sample.type).c_str()),
             *out_symbol = ::dlsym(lib, ("soap_out_PointerTo" + sample.type).c_str());
        ASSERT_TRUE(in_symbol && out_symbol) << sample.type;
        std::memcpy(&in, &in_symbol, sizeof in);
        std::memcpy(&out, &out_symbol, sizeof out);
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
            SoapMemory m(mode);
            m.begin_read(sample.xml);
            const std::string tag = root_tag(sample.xml);
            void **pointer = in(m, tag.c_str(), nullptr, "");
            ASSERT_NE(pointer, nullptr) << sample.type << " " << m.get()->error;
            ASSERT_NE(*pointer, nullptr) << sample.type;
            SoapMemory back;
            EXPECT_EQ(back.write([&](soap *s) { out(s, tag.c_str(), -1, pointer, ""); }), sample.xml) << sample.type;
        }
        // A null pointer writes nothing.
        SoapMemory m;
        void *null = nullptr;
        EXPECT_EQ(m.write([&](soap *s) { out(s, "vekr:x", -1, &null, ""); }), "") << sample.type;
    }
    // Every pointer type of the theme's table; the shared log answer's is
    // numbered with the core.
    EXPECT_EQ(families.size(), 80u);
    EXPECT_NE(::dlsym(lib, "soap_in_PointerTo_vekr__getSyslogResponse"), nullptr);
    ::dlclose(lib);
}

TEST(EnclosureStubs, DisplayPinNeverReachesTheTrafficLog)
{
    testbed::Root root;
    ::mkdir(root.path("/ramdisk/www").c_str(), 0755);
    std::ofstream(root.path("/ramdisk/www/SOAPDBG")) << "";
    SoapService service;
    answer_with_samples(service, operations());
    service.start();
    for (const char *op : {"setLcdProtectionPin", "getLcdStatus"}) {
        Client client;
        soap_init_logs(client);
        void *response = nullptr;
        ASSERT_EQ(calls().at(op)(client, service.endpoint().c_str(), &response), SOAP_OK) << op;
        soap_close_logfiles(client);
    }
    const std::string sent = slurp(root.path("/ramdisk/www/SENT.log.0"));
    const std::string received = slurp(root.path("/ramdisk/www/RECV.log.0"));
    ASSERT_NE(sent.find("<vekr:setLcdProtectionPin>"), std::string::npos) << "the log is on";
    // The messages alone: the log holds each request's HTTP header too, and
    // the service's port, picked by the system, may hold the PIN's digits.
    std::string messages;
    const std::string end = "</SOAP-ENV:Envelope>";
    for (size_t at = sent.find('<'); at != std::string::npos; at = sent.find('<', at)) {
        const size_t close = sent.find(end, at);
        ASSERT_NE(close, std::string::npos) << "a message is cut";
        messages += sent.substr(at, close + end.size() - at);
        at = close + end.size();
    }
    ASSERT_NE(messages.find("<vekr:setLcdProtectionPin>"), std::string::npos);
    EXPECT_EQ(messages.find("4711"), std::string::npos);
    EXPECT_NE(sent.find("<vekr:lcdPin>********</vekr:lcdPin>"), std::string::npos);
    EXPECT_NE(received.find("<vekr:getLcdStatusResponse>"), std::string::npos);
}

} // namespace
