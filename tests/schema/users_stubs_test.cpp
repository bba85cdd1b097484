// The users-and-security theme's client stubs against the partner service
// stand-in: each request body exactly as sent, each response read back
// exactly in lax and strict mode, answers without their members, answers
// under another element (the certificate request's "ResponseEx" answer
// among them), the six simple-value answers; the exported families; and the
// passwords, challenge passwords and the session key kept out of the
// traffic log.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "testbed/soap_service.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "tests/schema/users_samples.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_schema.h"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using namespace users;
using testbed::SoapMemory;

#define CALL(R, ...) THEME_CALL(R, __VA_ARGS__)

// A simple-value stub hands back one value; the call puts it into a response
// record so that it is compared like every other answer. The value starts
// as `before`, which the stub resets to the default once the request is out.
template <typename R, typename V, typename Stub>
Call simple(V *R::*member, V before, Stub stub)
{
    return [member, before, stub](struct soap *s, const char *ep, void **response) {
        auto *r = static_cast<R *>(soap_malloc(s, sizeof(R)));
        auto *value = static_cast<V *>(soap_malloc(s, sizeof(V)));
        *value = before;
        r->*member = value;
        *response = r;
        const int result = stub(s, ep, value);
        if (*value == V{})
            r->*member = nullptr; // the default and a missing value read the same
        return result;
    };
}

const std::map<std::string, Call> &calls()
{
    static _vekr__bayAccess blades[] = {{1, xsd__boolean__true_}, {16, xsd__boolean__false_}},
                            trays[] = {{2, xsd__boolean__true_}};
    static _vekr__enclosureBaysSelection bays_record = {xsd__boolean__true_, {2, blades}, {1, trays}, 0, nullptr};
    static char *allowed[] = {text("192.0.2.10"), text("192.0.2.11")};
    static _vekr__ipAddressArray allow_record = {2, allowed};
    static char *contexts[] = {text("ou=ops,dc=example,dc=com"), text("cn=Users & Groups")};
    static _vekr__ldapSearchContexts contexts_record = {2, contexts};
    static _vekr__x509CertificateData cert_data_record = {
        text("enc-zr01.example.com"), text("Example & Co"), text("Springfield"), text("Region 4"), text("ZZ"),
        text("Ops"), text("Ada Example"), text("ops@example.com"), text("Example"), text("Ada"), text("AE"),
        text("q1"), text("ch4llenge"), text("enc zr01")};
    static _vekr__x509CertificateDataEx cert_data_ex_record = {
        text("enc-zr02.example.com"), text("Example"), text("DNS:enc-zr02, IP:192.0.2.21"), text("Springfield"),
        text("Region 4"), text("ZZ"), nullptr, nullptr, text("ops@example.com"), nullptr, nullptr, nullptr, nullptr,
        text("ch4llenge2"), nullptr};
    static const std::map<std::string, Call> table = {
        {"getPasswordSettings", CALL(_vekr__getPasswordSettingsResponse, soap_call_vekr__getPasswordSettings(s, ep, "", r))},
        {"setStrictPasswordsEnabled", CALL(_vekr__setStrictPasswordsEnabledResponse, soap_call_vekr__setStrictPasswordsEnabled(s, ep, "", xsd__boolean__true_, r))},
        {"setMinimumPasswordLength", CALL(_vekr__setMinimumPasswordLengthResponse, soap_call_vekr__setMinimumPasswordLength(s, ep, "", 8, r))},
        {"addUser", CALL(_vekr__addUserResponse, soap_call_vekr__addUser(s, ep, "", text("newuser"), text("Secr3t&pw"), r))},
        {"removeUser", CALL(_vekr__removeUserResponse, soap_call_vekr__removeUser(s, ep, "", text("operator1"), r))},
        {"enableUser", CALL(_vekr__enableUserResponse, soap_call_vekr__enableUser(s, ep, "", text("operator1"), r))},
        {"disableUser", CALL(_vekr__disableUserResponse, soap_call_vekr__disableUser(s, ep, "", text("operator1"), r))},
        {"isValidSession", CALL(_vekr__isValidSessionResponse, soap_call_vekr__isValidSession(s, ep, "", r))},
        {"setUserContact", CALL(_vekr__setUserContactResponse, soap_call_vekr__setUserContact(s, ep, "", text("operator1"), text("Desk 4, ext. 12"), r))},
        {"setUserFullname", CALL(_vekr__setUserFullnameResponse, soap_call_vekr__setUserFullname(s, ep, "", text("operator1"), text("Ada Example"), r))},
        {"setUserPassword", CALL(_vekr__setUserPasswordResponse, soap_call_vekr__setUserPassword(s, ep, "", text("operator1"), text("N3w&pass"), r))},
        {"addUserBayAccess", CALL(_vekr__addUserBayAccessResponse, soap_call_vekr__addUserBayAccess(s, ep, "", text("operator1"), bays_record, r))},
        {"removeUserBayAccess", CALL(_vekr__removeUserBayAccessResponse, soap_call_vekr__removeUserBayAccess(s, ep, "", text("operator1"), bays_record, r))},
        {"setUserBayAcl", CALL(_vekr__setUserBayAclResponse, soap_call_vekr__setUserBayAcl(s, ep, "", text("operator1"), _vekr__userAcl__OPERATOR, r))},
        {"getUserInfo", CALL(_vekr__getUserInfoResponse, soap_call_vekr__getUserInfo(s, ep, "", text("operator1"), r))},
        {"getCurrentUserInfo", CALL(_vekr__getCurrentUserInfoResponse, soap_call_vekr__getCurrentUserInfo(s, ep, "", r))},
        {"getUsers", CALL(_vekr__getUsersResponse, soap_call_vekr__getUsers(s, ep, "", r))},
        {"userLogOut", CALL(_vekr__userLogOutResponse, soap_call_vekr__userLogOut(s, ep, "", r))},
        {"userLogIn", CALL(_vekr__userLogInResponse, soap_call_vekr__userLogIn(s, ep, "", text("Administrator"), text("l0gin&pw"), r))},
        {"getKrelSessionArray", CALL(_vekr__getKrelSessionArrayResponse, soap_call_vekr__getKrelSessionArray(s, ep, "", 1, r))},
        {"removeKrelSession", CALL(_vekr__removeKrelSessionResponse, soap_call_vekr__removeKrelSession(s, ep, "", 2, text("0123456789abcdef"), r))},
        {"removeKrelSessionsAndProcesses", CALL(_vekr__removeKrelSessionsAndProcessesResponse, soap_call_vekr__removeKrelSessionsAndProcesses(s, ep, "", 500, 3999, 0, 0, allow_record, r))},
        {"getKrelSessionTimeout", CALL(_vekr__getKrelSessionTimeoutResponse, soap_call_vekr__getKrelSessionTimeout(s, ep, "", r))},
        {"setKrelSessionTimeout", CALL(_vekr__setKrelSessionTimeoutResponse, soap_call_vekr__setKrelSessionTimeout(s, ep, "", 30, r))},
        {"testLdap", CALL(_vekr__testLdapResponse, soap_call_vekr__testLdap(s, ep, "", text("dirtester"), text("d1r&pw"), r))},
        {"getLdapTestStatus", CALL(_vekr__getLdapTestStatusResponse, soap_call_vekr__getLdapTestStatus(s, ep, "", r))},
        {"getLdapGroups", CALL(_vekr__getLdapGroupsResponse, soap_call_vekr__getLdapGroups(s, ep, "", r))},
        {"enableLdapAuthentication", CALL(_vekr__enableLdapAuthenticationResponse, soap_call_vekr__enableLdapAuthentication(s, ep, "", xsd__boolean__true_, xsd__boolean__false_, r))},
        {"setLdapInfo", CALL(_vekr__setLdapInfoResponse, soap_call_vekr__setLdapInfo(s, ep, "", text("ldap.example.com"), -1, text("ou=ops,dc=example,dc=com"), text("ou=lab,dc=example,dc=com"), text(""), xsd__boolean__true_, r))},
        {"setLdapInfo2", CALL(_vekr__setLdapInfo2Response, soap_call_vekr__setLdapInfo2(s, ep, "", text("ldap.example.com"), 65535, xsd__boolean__false_, contexts_record, r))},
        {"setLdapInfo3", CALL(_vekr__setLdapInfo3Response, soap_call_vekr__setLdapInfo3(s, ep, "", text("ldap.example.com"), 636, 3269, xsd__boolean__true_, contexts_record, r))},
        {"setLdapInfoEx", CALL(_vekr__setLdapInfoExResponse, soap_call_vekr__setLdapInfoEx(s, ep, "", text("ldap.example.com"), 40000, text("ou=ops,dc=example,dc=com"), text(""), text(""), xsd__boolean__false_, r))},
        {"getLdapInfo", CALL(_vekr__getLdapInfoResponse, soap_call_vekr__getLdapInfo(s, ep, "", r))},
        {"addLdapGroup", CALL(_vekr__addLdapGroupResponse, soap_call_vekr__addLdapGroup(s, ep, "", text("Enclosure Admins"), r))},
        {"removeLdapGroup", CALL(_vekr__removeLdapGroupResponse, soap_call_vekr__removeLdapGroup(s, ep, "", text("Enclosure Admins"), r))},
        {"addLdapGroupBayAccess", CALL(_vekr__addLdapGroupBayAccessResponse, soap_call_vekr__addLdapGroupBayAccess(s, ep, "", text("Enclosure Admins"), bays_record, r))},
        {"removeLdapGroupBayAccess", CALL(_vekr__removeLdapGroupBayAccessResponse, soap_call_vekr__removeLdapGroupBayAccess(s, ep, "", text("Enclosure Admins"), bays_record, r))},
        {"setLdapGroupBayAcl", CALL(_vekr__setLdapGroupBayAclResponse, soap_call_vekr__setLdapGroupBayAcl(s, ep, "", text("Enclosure Admins"), _vekr__userAcl__ANONYMOUS, r))},
        {"getLdapGroupInfo", CALL(_vekr__getLdapGroupInfoResponse, soap_call_vekr__getLdapGroupInfo(s, ep, "", text("Enclosure Admins"), r))},
        {"setLdapGroupDescription", CALL(_vekr__setLdapGroupDescriptionResponse, soap_call_vekr__setLdapGroupDescription(s, ep, "", text("Enclosure Admins"), text("Full rights & all bays"), r))},
        {"addLdapDirectoryServerCertificate", CALL(_vekr__addLdapDirectoryServerCertificateResponse, soap_call_vekr__addLdapDirectoryServerCertificate(s, ep, "", text("-----BEGIN CERTIFICATE-----ZR0001"), r))},
        {"downloadLdapDirectoryServerCertificate", CALL(_vekr__downloadLdapDirectoryServerCertificateResponse, soap_call_vekr__downloadLdapDirectoryServerCertificate(s, ep, "", text("http://192.0.2.80/dir.pem"), r))},
        {"removeLdapDirectoryServerCertificate", CALL(_vekr__removeLdapDirectoryServerCertificateResponse, soap_call_vekr__removeLdapDirectoryServerCertificate(s, ep, "", text("0A:1B:2C:3D"), r))},
        {"getSslCertificateInfo", CALL(_vekr__getSslCertificateInfoResponse, soap_call_vekr__getSslCertificateInfo(s, ep, "", r))},
        {"getSslCertificateInfoEx", CALL(_vekr__getSslCertificateInfoExResponse, soap_call_vekr__getSslCertificateInfoEx(s, ep, "", 2, r))},
        {"createCertificateRequest", CALL(_vekr__createCertificateRequestResponse, soap_call_vekr__createCertificateRequest(s, ep, "", r))},
        {"generateCsr", CALL(_vekr__generateCsrResponse, soap_call_vekr__generateCsr(s, ep, "", 1, &cert_data_record, r))},
        {"generateCsrEx", CALL(_vekr__generateCsrResponseEx, soap_call_vekr__generateCsrEx(s, ep, "", 2, &cert_data_ex_record, r))},
        {"createSelfSignedCertificate", CALL(_vekr__createSelfSignedCertificateResponse, soap_call_vekr__createSelfSignedCertificate(s, ep, "", r))},
        {"generateSelfSignedCertificateEx", CALL(_vekr__generateSelfSignedCertificateExResponse, soap_call_vekr__generateSelfSignedCertificateEx(s, ep, "", 1, &cert_data_ex_record, r))},
        {"generateSelfSignedCertificate", CALL(_vekr__generateSelfSignedCertificateResponse, soap_call_vekr__generateSelfSignedCertificate(s, ep, "", 2, &cert_data_record, r))},
        {"downloadCertificate", CALL(_vekr__downloadCertificateResponse, soap_call_vekr__downloadCertificate(s, ep, "", text("https://192.0.2.80/web.pem"), r))},
        {"downloadCertificateEx", CALL(_vekr__downloadCertificateExResponse, soap_call_vekr__downloadCertificateEx(s, ep, "", 2, text("https://192.0.2.80/web2.pem"), r))},
        {"setCertificate", CALL(_vekr__setCertificateResponse, soap_call_vekr__setCertificate(s, ep, "", text("-----BEGIN CERTIFICATE-----ZR0002"), r))},
        {"setCertificateEx", CALL(_vekr__setCertificateExResponse, soap_call_vekr__setCertificateEx(s, ep, "", 1, text("-----BEGIN CERTIFICATE-----ZR0003"), r))},
        {"setSshKeys", CALL(_vekr__setSshKeysResponse, soap_call_vekr__setSshKeys(s, ep, "", text("ssh-ed25519 AAAAC3Nza-invented ops@example.com"), r))},
        {"downloadSshKeysFile", CALL(_vekr__downloadSshKeysFileResponse, soap_call_vekr__downloadSshKeysFile(s, ep, "", text("http://192.0.2.80/keys.txt"), r))},
        {"getSshKeys", CALL(_vekr__getSshKeysResponse, soap_call_vekr__getSshKeys(s, ep, "", r))},
        {"getSshFingerprint", CALL(_vekr__getSshFingerprintResponse, soap_call_vekr__getSshFingerprint(s, ep, "", r))},
        {"clearSshKeys", CALL(_vekr__clearSshKeysResponse, soap_call_vekr__clearSshKeys(s, ep, "", r))},
        {"getLoginBannerSettings", CALL(_vekr__getLoginBannerSettingsResponse, soap_call_vekr__getLoginBannerSettings(s, ep, "", r))},
        {"setLoginBannerSettings", CALL(_vekr__setLoginBannerSettingsResponse, soap_call_vekr__setLoginBannerSettings(s, ep, "", xsd__boolean__true_, text("Authorized use only & logged."), r))},
        {"setDravoTrustMode", CALL(_vekr__setDravoTrustModeResponse, soap_call_vekr__setDravoTrustMode(s, ep, "", _vekr__dravoTrustMode__TRUST_BY_CERTIFICATE, r))},
        {"getDravoInfo", CALL(_vekr__getDravoInfoResponse, soap_call_vekr__getDravoInfo(s, ep, "", r))},
        {"downloadDravoCertificate", CALL(_vekr__downloadDravoCertificateResponse, soap_call_vekr__downloadDravoCertificate(s, ep, "", text("http://192.0.2.81/zo.pem"), r))},
        {"addDravoCertificate", CALL(_vekr__addDravoCertificateResponse, soap_call_vekr__addDravoCertificate(s, ep, "", text("-----BEGIN CERTIFICATE-----ZR0004"), r))},
        {"removeDravoCertificate", CALL(_vekr__removeDravoCertificateResponse, soap_call_vekr__removeDravoCertificate(s, ep, "", text("zo1.example.com"), r))},
        {"addDravoZoName", CALL(_vekr__addDravoZoNameResponse, soap_call_vekr__addDravoZoName(s, ep, "", text("zo1.example.com"), r))},
        {"removeDravoZoName", CALL(_vekr__removeDravoZoNameResponse, soap_call_vekr__removeDravoZoName(s, ep, "", text("zo2.example.com"), r))},
        {"addCaCertificate", CALL(_vekr__addCaCertificateResponse, soap_call_vekr__addCaCertificate(s, ep, "", text("-----BEGIN CERTIFICATE-----ZR0005"), r))},
        {"downloadCaCertificate", CALL(_vekr__downloadCaCertificateResponse, soap_call_vekr__downloadCaCertificate(s, ep, "", text("http://192.0.2.82/ca.pem"), r))},
        {"removeCaCertificate", CALL(_vekr__removeCaCertificateResponse, soap_call_vekr__removeCaCertificate(s, ep, "", text("AA:BB:CC:DD"), r))},
        {"setUserCertificate", CALL(_vekr__setUserCertificateResponse, soap_call_vekr__setUserCertificate(s, ep, "", text("operator1"), text("-----BEGIN CERTIFICATE-----ZR0006"), r))},
        {"downloadUserCertificate", CALL(_vekr__downloadUserCertificateResponse, soap_call_vekr__downloadUserCertificate(s, ep, "", text("operator1"), text("http://192.0.2.82/user.pem"), r))},
        {"enableTwoFactorAuthentication", CALL(_vekr__enableTwoFactorAuthenticationResponse, soap_call_vekr__enableTwoFactorAuthentication(s, ep, "", xsd__boolean__true_, xsd__boolean__false_, xsd__boolean__true_, r))},
        {"getTwoFactorAuthenticationConf", CALL(_vekr__getTwoFactorAuthenticationConfResponse, soap_call_vekr__getTwoFactorAuthenticationConf(s, ep, "", r))},
        {"getUserCertificateInfo", CALL(_vekr__getUserCertificateInfoResponse, soap_call_vekr__getUserCertificateInfo(s, ep, "", text("operator1"), r))},
        {"removeUserCertificate", CALL(_vekr__removeUserCertificateResponse, soap_call_vekr__removeUserCertificate(s, ep, "", text("operator1"), r))},
        {"getCaCertificatesInfo", CALL(_vekr__getCaCertificatesInfoResponse, soap_call_vekr__getCaCertificatesInfo(s, ep, "", r))},
        {"userExists", simple(&vekr__userExistsResponse::userExists, xsd__boolean__true_,
                              [](struct soap *s, const char *ep, xsd__boolean *v) {
                                  return soap_call_vekr__userExists(s, ep, "", text("operator1"), v);
                              })},
        {"isMaxUsersReached", simple(&vekr__isMaxUsersReachedResponse::isMaxUsersReached, xsd__boolean__true_,
                                     [](struct soap *s, const char *ep, xsd__boolean *v) {
                                         return soap_call_vekr__isMaxUsersReached(s, ep, "", v);
                                     })},
        {"isKrelAccess", simple(&vekr__isKrelAccessResponse::isKrelAccess, xsd__boolean__true_,
                                [](struct soap *s, const char *ep, xsd__boolean *v) {
                                    return soap_call_vekr__isKrelAccess(s, ep, "", v);
                                })},
        {"getCurrentAccessLevel", simple(&vekr__getCurrentAccessLevelResponse::acl, _vekr__userAcl__ANONYMOUS,
                                         [](struct soap *s, const char *ep, _vekr__userAcl *v) {
                                             return soap_call_vekr__getCurrentAccessLevel(s, ep, "", v);
                                         })},
        {"ldapGroupExists", simple(&vekr__ldapGroupExistsResponse::ldapGroupExists, xsd__boolean__true_,
                                   [](struct soap *s, const char *ep, xsd__boolean *v) {
                                       return soap_call_vekr__ldapGroupExists(s, ep, "", text("Enclosure Admins"), v);
                                   })},
        {"isMaxLdapGroupsReached",
         simple(&vekr__isMaxLdapGroupsReachedResponse::isMaxLdapGroupsReached, xsd__boolean__true_,
                [](struct soap *s, const char *ep, xsd__boolean *v) {
                    return soap_call_vekr__isMaxLdapGroupsReached(s, ep, "", v);
                })},
    };
    return table;
}

// The service answers with the samples; the simple-value operations hand
// their value back in place of a response record.
void answer(SoapService &service)
{
    answer_with_samples(service, operations());
    for (const char *op : {"userExists", "isMaxUsersReached", "isKrelAccess", "ldapGroupExists",
                           "isMaxLdapGroupsReached"})
        service.on(op, [](struct soap *, void *value) {
            *static_cast<xsd__boolean *>(value) = xsd__boolean__true_;
            return SOAP_OK;
        });
    service.on("getCurrentAccessLevel", [](struct soap *, void *value) {
        *static_cast<_vekr__userAcl *>(value) = _vekr__userAcl__USER;
        return SOAP_OK;
    });
}

TEST(UsersStubs, EveryStubSendsItsRequestAndReadsItsResponse)
{
    EXPECT_EQ(calls().size(), 85u);
    expect_every_stub_sends_and_reads(calls(), operations(), answer);
}

TEST(UsersStubs, AnswersWithoutTheirMembers)
{
    expect_answers_without_members_read_as_defaults(calls(), operations());
}

TEST(UsersStubs, AnswersUnderAnotherElementAreRefused)
{
    const std::vector<Refused> cases = {
        // The certificate request's answer under the regular name.
        {"generateCsrEx", el("generateCsrExResponse", el("certificateRequest", "CSR"))},
        {"generateCsr", el("generateCsrResponseEx", el("certificateRequest", "CSR"))},
        // One member name in the answers of related operations.
        {"getLdapTestStatus", el("testLdapResponse", el("ldapTestResult", test_result))},
        {"getUserInfo", el("getCurrentUserInfoResponse", current_user)},
        {"userExists", el("ldapGroupExistsResponse", el("ldapGroupExists", "true"))},
        {"getCurrentAccessLevel", el("getCurrentAccessLevel", el("acl", "USER"))},
    };
    expect_answers_refused(calls(), cases);
}

TEST(UsersStubs, SimpleValueAnswers)
{
    struct Case {
        std::string body;
        int result;
        xsd__boolean value;
    } cases[] = {
        {el("userExistsResponse", el("userExists", "true")), SOAP_OK, xsd__boolean__true_},
        {el("userExistsResponse", el("userExists", "false")), SOAP_OK, xsd__boolean__false_},
        // Without its element: false, and success.
        {el("userExistsResponse", ""), SOAP_OK, xsd__boolean__false_},
        {"<vekr:userExistsResponse/>", SOAP_OK, xsd__boolean__false_},
        // Not a boolean: the read fails after the reset.
        {el("userExistsResponse", el("userExists", "maybe")), SOAP_TYPE, xsd__boolean__false_},
    };
    for (const Case &c : cases) {
        SoapService service;
        service.raw("userExists", SoapService::http(envelope(c.body)));
        service.start();
        Client client;
        xsd__boolean value = xsd__boolean__true_;
        EXPECT_EQ(soap_call_vekr__userExists(client, service.endpoint().c_str(), "", text("operator1"), &value),
                  c.result)
            << c.body;
        EXPECT_EQ(value, c.value) << c.body;
        ASSERT_EQ(service.requests().size(), 1u);
        EXPECT_EQ(service.requests()[0].body, el("userExists", el("username", "operator1")));
    }
    // The access level: reset to 0, the level of the answer, or 0 without one.
    for (const auto &[body, level] : {std::pair<std::string, _vekr__userAcl>{el("acl", "OPERATOR"),
                                                                              _vekr__userAcl__OPERATOR},
                                      {el("acl", "3"), _vekr__userAcl__ANONYMOUS},
                                      {"", _vekr__userAcl__ADMINISTRATOR}}) {
        SoapService service;
        service.raw("getCurrentAccessLevel",
                    SoapService::http(envelope(el("getCurrentAccessLevelResponse", body))));
        service.start();
        Client client;
        _vekr__userAcl acl = _vekr__userAcl__USER;
        EXPECT_EQ(soap_call_vekr__getCurrentAccessLevel(client, service.endpoint().c_str(), "", &acl), SOAP_OK);
        EXPECT_EQ(acl, level) << body;
    }
    // A fault: the fault reader's result, and false.
    SoapService service;
    service.on("isMaxLdapGroupsReached", [](struct soap *soap, void *) {
        return SoapService::fault(soap, "SOAP-ENV:Receiver", "no directory");
    });
    service.start();
    Client client;
    xsd__boolean value = xsd__boolean__true_;
    EXPECT_EQ(soap_call_vekr__isMaxLdapGroupsReached(client, service.endpoint().c_str(), "", &value), SOAP_SVR_FAULT);
    EXPECT_EQ(value, xsd__boolean__false_);
    // No connection: the value keeps what the caller put there.
    service.stop();
    Client unreachable;
    value = xsd__boolean__true_;
    EXPECT_NE(soap_call_vekr__isKrelAccess(unreachable, service.endpoint().c_str(), "", &value), SOAP_OK);
    EXPECT_EQ(value, xsd__boolean__true_);
}

TEST(UsersStubs, FaultInPlaceOfTheResponse)
{
    // A record by pointer in the request and the irregular answer; a list
    // of records in the answer.
    for (const Operation &op : operations())
        if (std::string(op.op) == "generateCsrEx" || std::string(op.op) == "getKrelSessionArray")
            expect_fault_in_place_of_the_response(calls(), op);
}

TEST(UsersStubs, FamiliesAndStubsAreExported)
{
    // The records held only by value have no pointer family.
    expect_families_exported("users", 278, operations(), {},
                             {"_vekr__bannerConfigInfo", "_vekr__passwordSettings", "_vekr__userInfoArray",
                              "_vekr__ldapInfo", "_vekr__ldapGroupInfoArray", "_vekr__ldapTestResult",
                              "_vekr__ldapTestStatusArray", "_vekr__ldapSearchContexts", "_vekr__certificates",
                              "_vekr__zoNameList", "_vekr__dravoInfo", "_vekr__tfaSettings",
                              "_vekr__userCertificateInfo", "_vekr__caCertsInfo", "vekr__userExistsResponse",
                              "vekr__getCurrentAccessLevelResponse", "vekr__userLogIn", "vekr__generateCsrEx"});
}

// The passwords, the certificate requests' challenge passwords and the
// session key travel in clear text; the traffic log holds none of them.
TEST(UsersStubs, SecretsNeverReachTheTrafficLog)
{
    const TrafficLog log = logged_calls(
        calls(), {"addUser", "setUserPassword", "userLogIn", "testLdap", "generateCsr", "generateCsrEx", "getUserInfo"},
        answer);
    const std::string &sent = log.sent, &received = log.received;
    ASSERT_NE(sent.find("<vekr:userLogIn>"), std::string::npos) << "the log is on";
    ASSERT_NE(received.find("<vekr:userLogInResponse>"), std::string::npos);
    for (const std::string &log : {sent, received}) {
        for (const char *secret : {"Secr3t&amp;pw", "N3w&amp;pass", "l0gin&amp;pw", "d1r&amp;pw", "ch4llenge",
                                   "0123456789abcdef"})
            EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
    for (const char *masked :
         {"<vekr:password>********</vekr:password>", "<vekr:challengePassword>********</vekr:challengePassword>"})
        EXPECT_NE(sent.find(masked), std::string::npos) << masked;
    EXPECT_NE(received.find("<vekr:krelSessionKey>********</vekr:krelSessionKey>"), std::string::npos);
    EXPECT_NE(sent.find("<vekr:username>Administrator</vekr:username>"), std::string::npos) << "names stay";
    EXPECT_NE(received.find("<vekr:fullname>Ada Example</vekr:fullname>"), std::string::npos);
}

} // namespace
