// The network theme's client stubs against the partner service stand-in:
// each request body exactly as sent, each response read back exactly in
// lax and strict mode, answers without their members, answers under another
// element (the IPv6 get answer under its record's own element among them),
// the simple-value answer of isValidNtpServer; the exported families, no
// stub for the record-only operations; and the SNMP communities and pass
// phrases and the FIPS password kept out of the traffic log.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "testbed/root.hpp"
#include "testbed/soap_service.hpp"
#include "tests/schema/network_samples.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_schema.h"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using namespace network;
using testbed::SoapMemory;

#define CALL(R, ...) THEME_CALL(R, __VA_ARGS__)

// The simple-value stub hands back a boolean; the call puts it into a
// response record so that it is compared like every other answer.
Call is_valid_ntp_server(const char *address)
{
    return [address](struct soap *s, const char *ep, void **response) {
        auto *r = static_cast<vekr__isValidNtpServerResponse *>(soap_malloc(s, sizeof(vekr__isValidNtpServerResponse)));
        auto *value = static_cast<xsd__boolean *>(soap_malloc(s, sizeof(xsd__boolean)));
        *value = xsd__boolean__true_; // the stub sets it to false before it reads
        r->isValidNtpServer = value;
        *response = r;
        const int result = soap_call_vekr__isValidNtpServer(s, ep, "", text(address), value);
        if (*value == xsd__boolean__false_)
            r->isValidNtpServer = nullptr; // false and missing read the same
        return result;
    };
}

const std::map<std::string, Call> &calls()
{
    static xsd__byte bays_1_2_16[] = {1, 2, 16}, bays_1_3[] = {1, 3};
    static _vekr__extraData slaac[] = {{text("no"), text("slaac")}}, tagged[] = {{text("no"), text("tagged")}},
                            lane[] = {{text("a"), text("lane")}}, mode[] = {{text("pvid"), text("mode")}};
    static _vekr__ebipav6DevBay v6_bays[] = {
        {1, xsd__boolean__true_, text("2001:db8::101/64"), text("example.com"), text("2001:db8::53"),
         text("2001:db8::54"), text("2001:db8::55"), 1, slaac},
        {17, xsd__boolean__false_, text(""), nullptr, nullptr, nullptr, nullptr, 0, nullptr}};
    static _vekr__ebipav6Info v6_info_record = {{2, v6_bays}, {1, v6_bays}};
    static _vekr__ebipaBay ebipa_bays_[] = {{1, xsd__boolean__true_, text("192.0.2.101")},
                                            {2, xsd__boolean__false_, text("")}};
    static _vekr__ebipaConfig config = {text("255.255.255.0"), text("192.0.2.1"), text("example.com"),
                                        text("192.0.2.53"),    text("192.0.2.54"), text("192.0.2.55"),
                                        text("192.0.2.123"),   text("192.0.2.124"), {2, ebipa_bays_}};
    static _vekr__ebipaDevBay dev_bays[] = {
        {1, xsd__boolean__true_, text("192.0.2.101"), text("255.255.255.0"), text("192.0.2.1"), text("example.com"),
         text("192.0.2.53"), text("192.0.2.54"), text("192.0.2.55"), text("192.0.2.123"), text("192.0.2.124")},
        {16, xsd__boolean__false_, text("192.0.2.116"), text("255.255.255.0"), nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr}};
    static _vekr__ebipaDevInfo dev_info = {{2, dev_bays}, {1, dev_bays + 1}};
    static _vekr__vlanCfg cfgs[] = {{1, text("default"), 1, tagged}, {4094, text("mgmt & ops"), 0, nullptr}};
    static _vekr__vlanPort ports[] = {{10, 1, 3, text("SERVER"), 1, lane}, {65535, 0, 0, nullptr, 0, nullptr}};
    static _vekr__vlanInfo vlan = {2, 1, 255, {2, cfgs}, {2, ports}, 1, mode};
    static const std::map<std::string, Call> table = {
        {"getSnmpInfo", CALL(_vekr__getSnmpInfoResponse, soap_call_vekr__getSnmpInfo(s, ep, "", r))},
        {"setSnmpCommunity", CALL(_vekr__setSnmpCommunityResponse,
                                  soap_call_vekr__setSnmpCommunity(s, ep, "", text("r0-c0mmunity"),
                                                                   text("rw-c0mmunity"), r))},
        {"setSnmpReadCommunity", CALL(_vekr__setSnmpReadCommunityResponse,
                                      soap_call_vekr__setSnmpReadCommunity(s, ep, "", text("public&1"), r))},
        {"setSnmpWriteCommunity",
         CALL(_vekr__setSnmpWriteCommunityResponse, soap_call_vekr__setSnmpWriteCommunity(s, ep, "", text(""), r))},
        {"setSnmpContact",
         CALL(_vekr__setSnmpContactResponse, soap_call_vekr__setSnmpContact(s, ep, "", text("ops@example.com"), r))},
        {"setSnmpLocation",
         CALL(_vekr__setSnmpLocationResponse, soap_call_vekr__setSnmpLocation(s, ep, "", text("Row 4"), r))},
        {"addSnmpTrapReceiver", CALL(_vekr__addSnmpTrapReceiverResponse,
                                     soap_call_vekr__addSnmpTrapReceiver(s, ep, "", text("192.0.2.50"),
                                                                         text("tr4p&c0m"), r))},
        {"removeSnmpTrapReceiver", CALL(_vekr__removeSnmpTrapReceiverResponse,
                                        soap_call_vekr__removeSnmpTrapReceiver(s, ep, "", text("192.0.2.50"), r))},
        {"removeSnmpTrapReceiverEx", CALL(_vekr__removeSnmpTrapReceiverExResponse,
                                          soap_call_vekr__removeSnmpTrapReceiverEx(s, ep, "", text("192.0.2.51"),
                                                                                   text("tr4p2"), r))},

        {"getKrelNetworkInfo",
         CALL(_vekr__getKrelNetworkInfoResponse, soap_call_vekr__getKrelNetworkInfo(s, ep, "", 2, r))},
        {"configureKrelStatic", CALL(_vekr__configureKrelStaticResponse,
                                     soap_call_vekr__configureKrelStatic(s, ep, "", 1, text("192.0.2.20"),
                                                                         text("255.255.255.0"), r))},
        {"setIpConfigStatic", CALL(_vekr__setIpConfigStaticResponse,
                                   soap_call_vekr__setIpConfigStatic(s, ep, "", 2, text("192.0.2.21"),
                                                                     text("255.255.255.0"), text("192.0.2.1"),
                                                                     text("192.0.2.53"), text(""), r))},
        {"configureKrelDhcp", CALL(_vekr__configureKrelDhcpResponse,
                                   soap_call_vekr__configureKrelDhcp(s, ep, "", 1, xsd__boolean__true_, r))},
        {"setIpConfigDhcp", CALL(_vekr__setIpConfigDhcpResponse,
                                 soap_call_vekr__setIpConfigDhcp(s, ep, "", 2, xsd__boolean__false_, r))},
        {"setKrelDefaultGateway", CALL(_vekr__setKrelDefaultGatewayResponse,
                                       soap_call_vekr__setKrelDefaultGateway(s, ep, "", 1, text("192.0.2.1"), r))},
        {"setKrelDns", CALL(_vekr__setKrelDnsResponse,
                            soap_call_vekr__setKrelDns(s, ep, "", 2, text("192.0.2.53"), text("192.0.2.54"), r))},
        {"setIpConfigIpv6", CALL(_vekr__setIpConfigIpv6Response,
                                 soap_call_vekr__setIpConfigIpv6(s, ep, "", 1, xsd__boolean__true_, r))},
        {"setIpConfigDhcpIpv6", CALL(_vekr__setIpConfigDhcpIpv6Response,
                                     soap_call_vekr__setIpConfigDhcpIpv6(s, ep, "", 2, xsd__boolean__false_, r))},
        {"setRouterAdvertisementIpv6",
         CALL(_vekr__setRouterAdvertisementIpv6Response,
              soap_call_vekr__setRouterAdvertisementIpv6(s, ep, "", 1, xsd__boolean__true_, r))},
        {"setKrelIpv6Settings",
         CALL(_vekr__setKrelIpv6SettingsResponse,
              soap_call_vekr__setKrelIpv6Settings(s, ep, "", 2, xsd__boolean__true_, xsd__boolean__false_,
                                                  xsd__boolean__true_, r))},
        {"setStaticIpv6", CALL(_vekr__setStaticIpv6Response,
                               soap_call_vekr__setStaticIpv6(s, ep, "", 1, text("2001:db8::20"), 64, 1, r))},
        {"setKrelNetworkStaticIpv6",
         CALL(_vekr__setKrelNetworkStaticIpv6Response,
              soap_call_vekr__setKrelNetworkStaticIpv6(s, ep, "", 2, text("2001:db8::21/64"), text("2001:db8::22/64"),
                                                       text(""), text("2001:db8::53"), text("2001:db8::54"), r))},
        {"setKrelIpv6StaticDefaultGateway",
         CALL(_vekr__setKrelIpv6StaticDefaultGatewayResponse,
              soap_call_vekr__setKrelIpv6StaticDefaultGateway(s, ep, "", 1, text("2001:db8::1"), r))},
        {"setKrelDnsIpv6", CALL(_vekr__setKrelDnsIpv6Response,
                                soap_call_vekr__setKrelDnsIpv6(s, ep, "", 2, text("2001:db8::53"),
                                                               text("2001:db8::54"), r))},
        {"configureKrelIpv6DyndnsBay",
         CALL(_vekr__configureKrelIpv6DyndnsBayResponse,
              soap_call_vekr__configureKrelIpv6DyndnsBay(s, ep, "", 1, xsd__boolean__true_, r))},
        {"configureKrelNicAuto",
         CALL(_vekr__configureKrelNicAutoResponse, soap_call_vekr__configureKrelNicAuto(s, ep, "", 2, r))},
        {"configureKrelNicForced",
         CALL(_vekr__configureKrelNicForcedResponse,
              soap_call_vekr__configureKrelNicForced(s, ep, "", 1, _vekr__nicSpeed__NIC_SPEED_100,
                                                     _vekr__nicDuplex__NIC_DUPLEX_FULL, r))},
        {"setLinkFailoverEnabled", CALL(_vekr__setLinkFailoverEnabledResponse,
                                        soap_call_vekr__setLinkFailoverEnabled(s, ep, "", xsd__boolean__true_, r))},
        {"setLinkFailoverInterval",
         CALL(_vekr__setLinkFailoverIntervalResponse, soap_call_vekr__setLinkFailoverInterval(s, ep, "", 30, r))},

        {"getEnclosureNetworkInfo",
         CALL(_vekr__getEnclosureNetworkInfoResponse, soap_call_vekr__getEnclosureNetworkInfo(s, ep, "", r))},
        {"setNetworkProtocol",
         CALL(_vekr__setNetworkProtocolResponse,
              soap_call_vekr__setNetworkProtocol(s, ep, "", _vekr__networkProtocol__NET_PROTO_TELNET,
                                                 xsd__boolean__false_, r))},
        {"setNetworkProtocols",
         CALL(_vekr__setNetworkProtocolsResponse,
              soap_call_vekr__setNetworkProtocols(s, ep, "", xsd__boolean__true_, xsd__boolean__true_,
                                                  xsd__boolean__false_, xsd__boolean__true_, xsd__boolean__false_, r))},
        {"setFipsMode", CALL(_vekr__setFipsModeResponse,
                             soap_call_vekr__setFipsMode(s, ep, "", _vekr__fipsMode__FIPS_x002d_ON, text("f1ps&pw"), r))},
        {"setFipsEnabled",
         CALL(_vekr__setFipsEnabledResponse, soap_call_vekr__setFipsEnabled(s, ep, "", xsd__boolean__true_, r))},
        {"configureNtp", CALL(_vekr__configureNtpResponse,
                              soap_call_vekr__configureNtp(s, ep, "", text("192.0.2.123"), text("192.0.2.124"), 720,
                                                           r))},
        {"setNtpPrimary",
         CALL(_vekr__setNtpPrimaryResponse, soap_call_vekr__setNtpPrimary(s, ep, "", text("192.0.2.123"), r))},
        {"setNtpSecondary",
         CALL(_vekr__setNtpSecondaryResponse, soap_call_vekr__setNtpSecondary(s, ep, "", text("ntp2.example.com"), r))},
        {"setNtpPoll", CALL(_vekr__setNtpPollResponse, soap_call_vekr__setNtpPoll(s, ep, "", 3600, r))},
        {"isValidNtpServer", is_valid_ntp_server("192.0.2.123")},
        {"addTrustedIpAddress", CALL(_vekr__addTrustedIpAddressResponse,
                                     soap_call_vekr__addTrustedIpAddress(s, ep, "", text("192.0.2.0/24"), r))},
        {"removeTrustedIpAddress", CALL(_vekr__removeTrustedIpAddressResponse,
                                        soap_call_vekr__removeTrustedIpAddress(s, ep, "", text("192.0.2.7"), r))},
        {"getAlertmailInfo", CALL(_vekr__getAlertmailInfoResponse, soap_call_vekr__getAlertmailInfo(s, ep, "", r))},
        {"setAlertmailServer", CALL(_vekr__setAlertmailServerResponse,
                                    soap_call_vekr__setAlertmailServer(s, ep, "", text("192.0.2.25"), r))},
        {"setAlertmailReceiver", CALL(_vekr__setAlertmailReceiverResponse,
                                      soap_call_vekr__setAlertmailReceiver(s, ep, "", text("alerts@example.com"), r))},
        {"setAlertmailDomain", CALL(_vekr__setAlertmailDomainResponse,
                                    soap_call_vekr__setAlertmailDomain(s, ep, "", text("example.com"), r))},
        {"setAlertmailSenderEmail",
         CALL(_vekr__setAlertmailSenderEmailResponse,
              soap_call_vekr__setAlertmailSenderEmail(s, ep, "", text("enc-zr01@example.com"), r))},
        {"setAlertmailSenderName",
         CALL(_vekr__setAlertmailSenderNameResponse,
              soap_call_vekr__setAlertmailSenderName(s, ep, "", text("Enclosure <ZR01>"), r))},
        {"testAlertmail", CALL(_vekr__testAlertmailResponse, soap_call_vekr__testAlertmail(s, ep, "", r))},
        {"testSnmp", CALL(_vekr__testSnmpResponse, soap_call_vekr__testSnmp(s, ep, "", r))},
        {"pingUrl", CALL(_vekr__pingUrlResponse, soap_call_vekr__pingUrl(s, ep, "", text("192.0.2.1"), 4, 2048, r))},

        {"getEbipav6Info", CALL(_vekr__ebipav6InfoResponse, soap_call_vekr__getEbipav6Info(s, ep, "", r))},
        {"setEbipav6Info",
         CALL(_vekr__setEbipav6InfoResponse, soap_call_vekr__setEbipav6Info(s, ep, "", &v6_info_record, r))},
        {"getEbipav6AddressList",
         CALL(_vekr__getEbipav6AddressListResponse,
              soap_call_vekr__getEbipav6AddressList(s, ep, "", text("2001:db8::100"), {3, bays_1_2_16}, r))},

        {"getEbipaInfo", CALL(_vekr__getEbipaInfoResponse, soap_call_vekr__getEbipaInfo(s, ep, "", r))},
        {"getEbipaInfoEx", CALL(_vekr__getEbipaInfoExResponse, soap_call_vekr__getEbipaInfoEx(s, ep, "", r))},
        {"getEbipaDevInfo", CALL(_vekr__getEbipaDevInfoResponse, soap_call_vekr__getEbipaDevInfo(s, ep, "", r))},
        {"setEbipaIpAddress",
         CALL(_vekr__setEbipaIpAddressResponse,
              soap_call_vekr__setEbipaIpAddress(s, ep, "", _vekr__bayType__SERVER_BLADE_BAY, text("192.0.2.101"), r))},
        {"setEbipaNetmask",
         CALL(_vekr__setEbipaNetmaskResponse,
              soap_call_vekr__setEbipaNetmask(s, ep, "", _vekr__bayType__INTERCONNECT_TRAY_BAY,
                                              text("255.255.255.128"), r))},
        {"setEbipaGateway",
         CALL(_vekr__setEbipaGatewayResponse,
              soap_call_vekr__setEbipaGateway(s, ep, "", _vekr__bayType__SERVER_BLADE_BAY, text("192.0.2.1"), r))},
        {"setEbipaDomain",
         CALL(_vekr__setEbipaDomainResponse,
              soap_call_vekr__setEbipaDomain(s, ep, "", _vekr__bayType__EBIPA_DEVICE_BOTH, text("example.com"), r))},
        {"addEbipaDnsServer",
         CALL(_vekr__addEbipaDnsServerResponse,
              soap_call_vekr__addEbipaDnsServer(s, ep, "", _vekr__bayType__SERVER_BLADE_BAY, text("192.0.2.53"), r))},
        {"removeEbipaDnsServer",
         CALL(_vekr__removeEbipaDnsServerResponse,
              soap_call_vekr__removeEbipaDnsServer(s, ep, "", _vekr__bayType__INTERCONNECT_TRAY_BAY,
                                                   text("192.0.2.54"), r))},
        {"addEbipaNtpServer",
         CALL(_vekr__addEbipaNtpServerResponse,
              soap_call_vekr__addEbipaNtpServer(s, ep, "", _vekr__bayType__SERVER_BLADE_BAY, text("192.0.2.123"), r))},
        {"removeEbipaNtpServer",
         CALL(_vekr__removeEbipaNtpServerResponse,
              soap_call_vekr__removeEbipaNtpServer(s, ep, "", _vekr__bayType__KREL_BAY, text("192.0.2.124"), r))},
        {"setEbipaNtpServers",
         CALL(_vekr__setEbipaNtpServersResponse,
              soap_call_vekr__setEbipaNtpServers(s, ep, "", _vekr__bayType__SERVER_BLADE_BAY, text("192.0.2.123"),
                                                 text(""), r))},
        {"setEbipaDnsServers",
         CALL(_vekr__setEbipaDnsServersResponse,
              soap_call_vekr__setEbipaDnsServers(s, ep, "", _vekr__bayType__POWER_SUPPLIES, text("192.0.2.53"),
                                                 text("192.0.2.54"), text("192.0.2.55"), r))},
        {"configureEbipa", CALL(_vekr__configureEbipaResponse,
                                soap_call_vekr__configureEbipa(s, ep, "", _vekr__bayType__SERVER_BLADE_BAY, &config,
                                                               r))},
        {"configureEbipaEx",
         CALL(_vekr__configureEbipaExResponse,
              soap_call_vekr__configureEbipaEx(s, ep, "", _vekr__bayType__INTERCONNECT_TRAY_BAY, &config, r))},
        {"configureEbipaDev",
         CALL(_vekr__configureEbipaDevResponse, soap_call_vekr__configureEbipaDev(s, ep, "", dev_info, r))},
        {"getEbipaAddressList",
         CALL(_vekr__getEbipaAddressListResponse,
              soap_call_vekr__getEbipaAddressList(s, ep, "", text("192.0.2.101"), text("255.255.255.0"),
                                                  {2, bays_1_3}, r))},

        {"getVlanInfo", CALL(_vekr__getVlanInfoResponse, soap_call_vekr__getVlanInfo(s, ep, "", r))},
        {"setVlanInfo", CALL(_vekr__setVlanInfoResponse, soap_call_vekr__setVlanInfo(s, ep, "", vlan, r))},
        {"addVlan", CALL(_vekr__addVlanResponse, soap_call_vekr__addVlan(s, ep, "", 100, text("backup"), r))},
        {"editVlan",
         CALL(_vekr__editVlanResponse, soap_call_vekr__editVlan(s, ep, "", 100, text("backup & restore"), r))},
        {"removeVlan", CALL(_vekr__removeVlanResponse, soap_call_vekr__removeVlan(s, ep, "", 100, r))},
        {"saveConfig", CALL(_vekr__saveConfigResponse, soap_call_vekr__saveConfig(s, ep, "", r))},
        {"revertVlan", CALL(_vekr__revertVlanResponse, soap_call_vekr__revertVlan(s, ep, "", 300, r))},
    };
    return table;
}

// The service answers with the samples; the simple-value operation hands
// its boolean back in place of a response record.
void answer(SoapService &service)
{
    answer_with_samples(service, stubbed());
    answer_with_boolean(service, "isValidNtpServer", xsd__boolean__true_);
}

TEST(NetworkStubs, EveryStubSendsItsRequestAndReadsItsResponse)
{
    EXPECT_EQ(calls().size(), 77u);
    expect_every_stub_sends_and_reads(calls(), stubbed(), answer);
}

TEST(NetworkStubs, AnswersWithoutTheirMembers)
{
    expect_answers_without_members_read_as_defaults(calls(), stubbed());
    // An empty success marker, a null ping result.
    SoapService service;
    service.raw("saveConfig", SoapService::http(envelope("<vekr:saveConfigResponse/>")));
    service.raw("pingUrl", SoapService::http(envelope("<vekr:pingUrlResponse/>")));
    service.raw("getKrelNetworkInfo", SoapService::http(envelope("<vekr:getKrelNetworkInfoResponse/>")));
    service.start();
    Client strict(SOAP_XML_STRICT);
    _vekr__saveConfigResponse saved;
    ASSERT_EQ(soap_call_vekr__saveConfig(strict, service.endpoint().c_str(), "", &saved), SOAP_OK);
    ASSERT_NE(saved.returnCodeOk, nullptr);
    EXPECT_STREQ(saved.returnCodeOk, "");
    _vekr__pingUrlResponse ping;
    ASSERT_EQ(soap_call_vekr__pingUrl(strict, service.endpoint().c_str(), "", text("192.0.2.1"), 1, 64, &ping), SOAP_OK);
    EXPECT_EQ(ping.pingUrlResult, nullptr);
    _vekr__getKrelNetworkInfoResponse info;
    ASSERT_EQ(soap_call_vekr__getKrelNetworkInfo(strict, service.endpoint().c_str(), "", 1, &info), SOAP_OK);
    EXPECT_EQ(info.krelNetworkInfo.bayNumber, 0);
    EXPECT_EQ(info.krelNetworkInfo.macAddress, nullptr);
}

TEST(NetworkStubs, AnswersUnderAnotherElementAreRefused)
{
    const std::vector<Refused> cases = {
        // The IPv6 get answer under its record's own element.
        {"getEbipav6Info", el("ebipav6InfoResponse", el("ebipav6Info", v6_info))},
        // One member name in the answers of related operations.
        {"getEbipaInfo", el("getEbipaInfoExResponse", el("ebipaInfo", ebipa_info_ex))},
        {"getVlanInfo", el("setVlanInfoResponse", el("vlanInfo", vlan_info))},
        {"isValidNtpServer", el("isValidNtpServer", el("isValidNtpServer", "true"))},
        {"getEbipaAddressList", el("getEbipav6AddressListResponse", ip("192.0.2.101"))},
    };
    expect_answers_refused(calls(), cases);
}

TEST(NetworkStubs, SimpleValueAnswer)
{
    struct Case {
        std::string body;
        int result;
        xsd__boolean value; // the caller's boolean afterwards; it holds true before the call
    } cases[] = {
        {el("isValidNtpServerResponse", el("isValidNtpServer", "true")), SOAP_OK, xsd__boolean__true_},
        {el("isValidNtpServerResponse", el("isValidNtpServer", "false")), SOAP_OK, xsd__boolean__false_},
        {"<vekr:isValidNtpServerResponse/>", SOAP_OK, xsd__boolean__false_},
        {el("isValidNtpServerResponse",
            R"(<vekr:isValidNtpServer xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:nil="true"/>)"),
         SOAP_OK, xsd__boolean__false_},
        // An empty value element reads as the boolean's default.
        {el("isValidNtpServerResponse", "<vekr:isValidNtpServer/>"), SOAP_OK, xsd__boolean__false_},
        // A failure after sending leaves it false too.
        {el("isValidNtpServerResponse", el("isValidNtpServer", "maybe")), SOAP_TYPE, xsd__boolean__false_},
    };
    for (const Case &c : cases) {
        SoapService service;
        service.raw("isValidNtpServer", SoapService::http(envelope(c.body)));
        service.start();
        Client client;
        xsd__boolean value = xsd__boolean__true_;
        EXPECT_EQ(soap_call_vekr__isValidNtpServer(client, service.endpoint().c_str(), "", text("192.0.2.123"), &value),
                  c.result)
            << c.body;
        EXPECT_EQ(value, c.value) << c.body;
        ASSERT_EQ(service.requests().size(), 1u);
        EXPECT_EQ(service.requests()[0].body, el("isValidNtpServer", ip("192.0.2.123")));
    }
    // A fault: the fault reader's result, and false.
    SoapService service;
    service.on("isValidNtpServer", [](struct soap *soap, void *) {
        return SoapService::fault(soap, "SOAP-ENV:Receiver", "no resolver");
    });
    service.start();
    Client client;
    xsd__boolean value = xsd__boolean__true_;
    EXPECT_EQ(soap_call_vekr__isValidNtpServer(client, service.endpoint().c_str(), "", text("ntp.example.com"), &value),
              SOAP_SVR_FAULT);
    EXPECT_EQ(value, xsd__boolean__false_);
    // No connection: the boolean keeps what the caller put there.
    service.stop();
    Client unreachable;
    value = xsd__boolean__true_;
    EXPECT_NE(soap_call_vekr__isValidNtpServer(unreachable, service.endpoint().c_str(), "", text("192.0.2.1"), &value),
              SOAP_OK);
    EXPECT_EQ(value, xsd__boolean__true_);
}

TEST(NetworkStubs, FaultInPlaceOfTheResponse)
{
    // A record by pointer in the request, a success marker and a list in
    // the answer.
    for (const Operation &op : stubbed())
        if (std::string(op.op) == "configureEbipaEx")
            expect_fault_in_place_of_the_response(calls(), op);
}

TEST(NetworkStubs, FamiliesAndStubsAreExported)
{
    std::vector<std::string> requests;
    for (const std::string &op : record_only())
        requests.push_back(op);
    expect_families_exported(
        "network", 310, stubbed(), requests,
        {"_vekr__snmpInfo", "_vekr__trapInfoArray", "_vekr__snmpInfo3", "_vekr__trapInfo3Array",
         "_vekr__snmpUserInfoArray", "_vekr__krelNetworkInfo", "_vekr__enclosureNetworkInfo", "_vekr__alertmailInfo",
         "vekr__isValidNtpServerResponse", "_vekr__ebipav6DevBayArray", "_vekr__ebipav6OperationResult",
         "_vekr__setEbipav6InfoResultEx", "_vekr__ebipav6OperationResultEx", "_vekr__ebipaInfo", "_vekr__ebipaInfoEx",
         "_vekr__ebipaDevInfo", "_vekr__ebipaBayArray", "_vekr__vlanInfo", "_vekr__vlanCfgArray",
         "_vekr__vlanPortArray", "vekr__getSnmpInfo", "vekr__setVlanInfo"});
}

// The communities, the SNMPv3 pass phrases and the FIPS password travel in
// clear text; the traffic log holds none of them.
TEST(NetworkStubs, SecretsNeverReachTheTrafficLog)
{
    const TrafficLog log = logged_calls(calls(),
                                        {"getSnmpInfo", "setSnmpCommunity", "setSnmpReadCommunity",
                                         "addSnmpTrapReceiver", "removeSnmpTrapReceiverEx", "setFipsMode"},
                                        answer);
    const std::string &sent = log.sent, &received = log.received;
    ASSERT_NE(sent.find("<vekr:setFipsMode>"), std::string::npos) << "the log is on";
    ASSERT_NE(received.find("<vekr:getSnmpInfoResponse>"), std::string::npos);
    for (const std::string &log : {sent, received}) {
        for (const char *secret : {"r0-c0mmunity", "rw-c0mmunity", "public&amp;1", "tr4p&amp;c0m", "tr4p2",
                                   "f1ps&amp;pw"})
            EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
    for (const char *masked : {"<vekr:ro>********</vekr:ro>", "<vekr:rw>********</vekr:rw>",
                               "<vekr:community>********</vekr:community>",
                               "<vekr:password>********</vekr:password>"})
        EXPECT_NE(sent.find(masked), std::string::npos) << masked;
    for (const char *masked : {"<vekr:roCommunity>********</vekr:roCommunity>",
                               "<vekr:rwCommunity>********</vekr:rwCommunity>",
                               "<vekr:community>********</vekr:community>"})
        EXPECT_NE(received.find(masked), std::string::npos) << masked;
    EXPECT_NE(sent.find("<vekr:ipAddress>192.0.2.50</vekr:ipAddress>"), std::string::npos) << "addresses stay";
    EXPECT_NE(received.find("<vekr:sysName>enc-zr01</vekr:sysName>"), std::string::npos);
}

} // namespace
