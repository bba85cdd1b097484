// The client stub pattern, on getSoapInterfaceInfo against the partner
// service stand-in: the request sent, the response read, every kind of
// fault, and malformed answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testbed/soap_service.hpp"
#include "tests/support/own_namespaces.hpp"
#include "tests/support/soap_client.hpp"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using testbed::SoapService;

using Client = testsupport::SoapClient;

int answer_info(struct soap *soap, void *response)
{
    auto *r = static_cast<_vekr__getSoapInterfaceInfoResponse *>(response);
    r->soapInterfaceInfo.version = soap_strdup(soap, "1.20");
    r->soapInterfaceInfo.manufacturer = soap_strdup(soap, "Velmor");
    r->soapInterfaceInfo.name = soap_strdup(soap, "Krel SOAP interface");
    r->soapInterfaceInfo.compiledDateTime = soap_strdup(soap, "2026-12-01T10:00:00");
    r->soapInterfaceInfo.credits = soap_strdup(soap, "none");
    return SOAP_OK;
}

std::string envelope(const std::string &body)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://www.w3.org/2003/05/soap-envelope" xmlns:vekr="vekr.xsd">)"
           "<SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TEST(SchemaClientStub, InterfaceInfoRoundTrip)
{
    SoapService service;
    service.on("getSoapInterfaceInfo", answer_info);
    service.start();

    Client client;
    _vekr__getSoapInterfaceInfoResponse resp;
    ASSERT_EQ(soap_call_vekr__getSoapInterfaceInfo(client, service.endpoint().c_str(), "", &resp), SOAP_OK);
    EXPECT_STREQ(resp.soapInterfaceInfo.version, "1.20");
    EXPECT_STREQ(resp.soapInterfaceInfo.manufacturer, "Velmor");
    EXPECT_STREQ(resp.soapInterfaceInfo.compiledDateTime, "2026-12-01T10:00:00");
    EXPECT_STREQ(resp.soapInterfaceInfo.credits, "none");
    EXPECT_EQ(resp.soapInterfaceInfo.__sizeextraData, 0);

    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].op, "getSoapInterfaceInfo");
    EXPECT_EQ(requests[0].body, "<vekr:getSoapInterfaceInfo></vekr:getSoapInterfaceInfo>");
    EXPECT_EQ(requests[0].header, "") << "no header record, no header element";
    EXPECT_NE(requests[0].raw.find("application/soap+xml"), std::string::npos) << "SOAP 1.2";
    EXPECT_EQ(requests[0].raw.find("encodingStyle"), std::string::npos) << "literal";
}

TEST(SchemaClientStub, SecurityHeaderIsSentAndNotEchoed)
{
    SoapService service;
    service.start();

    Client client;
    _vekr__VekrSessionKeyToken token{const_cast<char *>("0123456789abcdef"), nullptr};
    _wsse__Security security{&token};
    SOAP_ENV__Header header{&security};
    client->header = &header;
    _vekr__getSoapInterfaceInfoResponse resp;
    ASSERT_EQ(soap_call_vekr__getSoapInterfaceInfo(client, service.endpoint().c_str(), "", &resp), SOAP_OK);
    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].session_key, "0123456789abcdef");
    EXPECT_EQ(requests[0].header, "<SOAP-ENV:Header><wsse:Security><vekr:VekrSessionKeyToken><vekr:krelSessionKey>"
                                  "0123456789abcdef</vekr:krelSessionKey></vekr:VekrSessionKeyToken></wsse:Security>"
                                  "</SOAP-ENV:Header>");
    // The answer carried no header, and receiving replaced ours.
    EXPECT_EQ(client->header, nullptr);
    EXPECT_EQ(resp.soapInterfaceInfo.version, nullptr) << "a default response";
}

TEST(SchemaClientStub, FaultCodesDecideTheResult)
{
    struct Case {
        const char *code;
        int result;
    } cases[] = {{"SOAP-ENV:Receiver", SOAP_SVR_FAULT},
                 {"SOAP-ENV:Sender", SOAP_CLI_FAULT},
                 {"SOAP-ENV:MustUnderstand", SOAP_MUSTUNDERSTAND},
                 {"SOAP-ENV:VersionMismatch", SOAP_VERSIONMISMATCH},
                 {"SOAP-ENV:DataEncodingUnknown", SOAP_FAULT}};
    for (const Case &c : cases) {
        SoapService service;
        const char *code = c.code;
        service.on("getSoapInterfaceInfo", [code](struct soap *soap, void *) {
            _vekr__faultInfo info;
            soap_default__vekr__faultInfo(soap, &info);
            info.errorType = _vekr__errorType__KREL;
            info.errorCode = const_cast<char *>("150");
            info.errorText = const_cast<char *>("The operation failed.");
            return SoapService::fault(soap, code, "failed", &info);
        });
        service.start();

        Client client;
        _vekr__getSoapInterfaceInfoResponse resp;
        EXPECT_EQ(soap_call_vekr__getSoapInterfaceInfo(client, service.endpoint().c_str(), "", &resp), c.result)
            << c.code;
        EXPECT_EQ(resp.soapInterfaceInfo.version, nullptr) << "the response stays at its defaults";
        ASSERT_NE(client->fault, nullptr) << c.code;
        EXPECT_STREQ(*soap_faultcode(client), c.code);
        EXPECT_STREQ(*soap_faultstring(client), "failed");
        ASSERT_NE(client->fault->SOAP_ENV__Detail, nullptr) << c.code;
        EXPECT_EQ(client->fault->SOAP_ENV__Detail->__type, SOAP_TYPE__vekr__faultInfo);
        auto *info = static_cast<_vekr__faultInfo *>(client->fault->SOAP_ENV__Detail->fault);
        ASSERT_NE(info, nullptr) << c.code;
        EXPECT_STREQ(info->errorCode, "150");
        EXPECT_STREQ(info->errorText, "The operation failed.");
        EXPECT_EQ(static_cast<int>(info->errorType), 2);
    }
}

TEST(SchemaClientStub, MalformedAnswers)
{
    struct Case {
        const char *what;
        std::string bytes;
        int result;
    } cases[] = {
        {"empty body", SoapService::http(envelope("")), SOAP_NO_TAG},
        {"another element where the response belongs", SoapService::http(envelope("<vekr:other/>")), SOAP_TAG_MISMATCH},
        // The 2.8 runtime reports an answer that is no XML by its HTTP status.
        {"not XML", SoapService::http("garbage"), 200},
    };
    for (const Case &c : cases) {
        SoapService service;
        service.raw("getSoapInterfaceInfo", c.bytes);
        service.start();
        Client client;
        _vekr__getSoapInterfaceInfoResponse resp;
        EXPECT_EQ(soap_call_vekr__getSoapInterfaceInfo(client, service.endpoint().c_str(), "", &resp), c.result)
            << c.what;
    }
    // A fault read that fails leaves a Sender code.
    SoapService service;
    service.raw("getSoapInterfaceInfo", SoapService::http(envelope("<vekr:other/>")));
    service.start();
    Client client;
    _vekr__getSoapInterfaceInfoResponse resp;
    soap_call_vekr__getSoapInterfaceInfo(client, service.endpoint().c_str(), "", &resp);
    EXPECT_STREQ(*soap_faultcode(client), "SOAP-ENV:Sender");
}

TEST(SchemaClientStub, StrictResponseNeedsEveryRequiredMember)
{
    const std::string partial =
        "<vekr:getSoapInterfaceInfoResponse><vekr:soapInterfaceInfo><vekr:version>1</vekr:version>"
        "<vekr:manufacturer>m</vekr:manufacturer><vekr:name>n</vekr:name>"
        "<vekr:compiledDateTime>d</vekr:compiledDateTime></vekr:soapInterfaceInfo></vekr:getSoapInterfaceInfoResponse>";
    SoapService service;
    service.raw("getSoapInterfaceInfo", SoapService::http(envelope(partial)));
    service.start();
    Client strict(SOAP_XML_STRICT);
    _vekr__getSoapInterfaceInfoResponse resp;
    EXPECT_EQ(soap_call_vekr__getSoapInterfaceInfo(strict, service.endpoint().c_str(), "", &resp), SOAP_OCCURS);
    Client lax;
    EXPECT_EQ(soap_call_vekr__getSoapInterfaceInfo(lax, service.endpoint().c_str(), "", &resp), SOAP_OK);
    EXPECT_STREQ(resp.soapInterfaceInfo.name, "n");
    EXPECT_EQ(resp.soapInterfaceInfo.credits, nullptr);
}

TEST(SchemaClientStub, NoServiceListening)
{
    testbed::loopback_up();
    Client client;
    _vekr__getSoapInterfaceInfoResponse resp;
    EXPECT_EQ(soap_call_vekr__getSoapInterfaceInfo(client, "http://127.0.0.1:1", "", &resp), SOAP_TCP_ERROR);
}

TEST(SchemaClientStub, LogOperationsShareOneResponseElement)
{
    SoapService service;
    service.on("getBladeMpIml", [](struct soap *soap, void *response) {
        auto *r = static_cast<_vekr__getSyslogResponse *>(response);
        r->syslog.bayNumber = 3;
        r->syslog.logContents = soap_strdup(soap, "IML entry");
        r->syslog.syslogStrlen = 9;
        return SOAP_OK;
    });
    service.start();
    Client client;
    _vekr__getSyslogResponse resp;
    ASSERT_EQ(soap_call_vekr__getBladeMpIml(client, service.endpoint().c_str(), "", 3, 4096, &resp), SOAP_OK);
    EXPECT_EQ(resp.syslog.bayNumber, 3);
    EXPECT_STREQ(resp.syslog.logContents, "IML entry");
    EXPECT_EQ(resp.syslog.syslogStrlen, 9);
    ASSERT_EQ(soap_call_vekr__getKrelSyslogExtended(client, service.endpoint().c_str(), "", 1, &resp), SOAP_OK);
    ASSERT_EQ(soap_call_vekr__getKrelSyslog(client, service.endpoint().c_str(), "", 2, 10, &resp), SOAP_OK);
    ASSERT_EQ(soap_call_vekr__getBladeMpEventLog(client, service.endpoint().c_str(), "", 4, 20, &resp), SOAP_OK);

    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].body, "<vekr:getBladeMpIml><vekr:bayNumber>3</vekr:bayNumber><vekr:maxsize>4096</vekr:maxsize>"
                                "</vekr:getBladeMpIml>");
    EXPECT_EQ(requests[1].body, "<vekr:getKrelSyslogExtended><vekr:bayNumber>1</vekr:bayNumber>"
                                "</vekr:getKrelSyslogExtended>");
    EXPECT_EQ(requests[3].op, "getBladeMpEventLog");
}

} // namespace
