// The users-and-security theme's records, requests and responses: each
// sample read in lax and strict mode and written back exactly; each member
// left out in turn; members in reverse order; unknown members; then the
// theme's departures: the hyphenated elements, the single extraData of the
// two-factor settings, the wrapped name list of the trust record, the
// trust mode's numbers, the list count in the session answer's result
// annotation, the simple-value answers, the defaults and the whole-schema
// dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/schema/users_samples.hpp"

namespace {

using namespace users;
using testbed::SoapMemory;

std::vector<Record> records()
{
    std::vector<Record> v = {
        {el("x509CertificateInfo", cert1), THEME_CODEC(_vekr__x509CertificateInfo), {}},
        {el("certificates", certificates), THEME_CODEC(_vekr__certificates), {"certificate"}},
        {el("x509CertificateData", cert_data), THEME_CODEC(_vekr__x509CertificateData),
         {"organizationalUnit", "contactPerson", "emailAddress", "surname", "givenName", "initials", "dnQualifier",
          "challengePassword", "unstructuredName"}},
        {el("x509CertificateDataEx", cert_data_ex), THEME_CODEC(_vekr__x509CertificateDataEx),
         {"subjectAlternativeName", "emailAddress", "challengePassword"}},
        {el("userInfo", user_info1), THEME_CODEC(_vekr__userInfo), {}},
        {el("userInfoArray", el("userInfo", user_info1) + el("userInfo", user_info2)),
         THEME_CODEC(_vekr__userInfoArray), {"userInfo"}},
        {el("krelSession", session1), THEME_CODEC(_vekr__krelSession), {"ipAddress", "idleTime", "ageTime"}},
        {el("passwordSettings", password_settings), THEME_CODEC(_vekr__passwordSettings), {}},
        {el("ldapInfo", ldap_info), THEME_CODEC(_vekr__ldapInfo), {}},
        {el("ldapGroupInfo", group1), THEME_CODEC(_vekr__ldapGroupInfo), {}},
        {el("ldapGroupInfoArray", el("ldapGroupInfo", group1) + el("ldapGroupInfo", group2)),
         THEME_CODEC(_vekr__ldapGroupInfoArray), {"ldapGroupInfo"}},
        {el("ldapTestStatusArray", test_steps), THEME_CODEC(_vekr__ldapTestStatusArray), {"ldapTestStatus"}},
        {el("ldapTestResult", test_result), THEME_CODEC(_vekr__ldapTestResult), {"testLog"}},
        {el("ldapSearchContexts", el("searchContext", "ou=a") + el("searchContext", "ou=b")),
         THEME_CODEC(_vekr__ldapSearchContexts), {"searchContext"}},
        {el("zoNameList", zo_names), THEME_CODEC(_vekr__zoNameList), {"zoName"}},
        {el("dravoInfo", dravo_info), THEME_CODEC(_vekr__dravoInfo), {}},
        {el("bannerConfigInfo", banner), THEME_CODEC(_vekr__bannerConfigInfo), {"bannerText"}},
        {el("tfaSettings", tfa), THEME_CODEC(_vekr__tfaSettings), {}},
        {el("userCertificateInfo", el("fingerprint", "01:23")), THEME_CODEC(_vekr__userCertificateInfo), {}},
        {el("caCertsInfo", el("certificates", certificates)), THEME_CODEC(_vekr__caCertsInfo), {}},
    };
    // Requests and responses follow the same rules.
    append_operations(v, operations());
    return v;
}

TEST(UsersRecords, EverySampleReadAndWrittenBackExactly)
{
    expect_read_and_written_back(records());
}

TEST(UsersRecords, EachMemberLeftOutInTurn)
{
    expect_members_left_out_in_turn(records());
}

TEST(UsersRecords, MembersInReverseOrderAndUnknownMembers)
{
    expect_members_in_any_order_and_unknown_ones_skipped(records());
}

TEST(UsersRecords, SuccessMarkersDefaultToEmptyText)
{
    expect_success_markers_default_to_empty_text(operations());
}

// Each case: what a lax read writes back, and the strict read's result.
struct Departure {
    const char *what;
    std::string xml;
    Codec codec;
    std::string lax;
    int strict;
};

void expect_departures(const std::vector<Departure> &cases)
{
    for (const Departure &c : cases) {
        std::string written;
        ASSERT_EQ(round_trip(c.codec, SOAP_IO_DEFAULT, c.xml, &written), SOAP_OK) << c.what;
        EXPECT_EQ(written, c.lax) << c.what;
        EXPECT_EQ(round_trip(c.codec, SOAP_XML_STRICT, c.xml), c.strict) << c.what;
    }
}

TEST(UsersRecords, HyphenatedElementsAndTheSingleExtraData)
{
    const std::string tfa_answer = el("getTwoFactorAuthenticationConfResponse", el("tfa-conf", tfa));
    const std::string cert_answer = el("getUserCertificateInfoResponse", el("user-cert", el("fingerprint", "01:23")));
    const std::string no_tfa = el("getTwoFactorAuthenticationConfResponse",
                                  el("tfa-conf", el("enableTwoFactor", "false") + el("enableCrl", "false") +
                                                     el("subjectAltName", "false")));
    expect_departures({
        {"the spelled-out hyphen is written as one", tfa_answer,
         THEME_CODEC(_vekr__getTwoFactorAuthenticationConfResponse), tfa_answer, SOAP_OK},
        {"\"vekr:user-cert\"", cert_answer, THEME_CODEC(_vekr__getUserCertificateInfoResponse), cert_answer, SOAP_OK},
        {"\"vekr:tfa_conf\" is no member",
         el("getTwoFactorAuthenticationConfResponse", el("tfa_conf", tfa)),
         THEME_CODEC(_vekr__getTwoFactorAuthenticationConfResponse), no_tfa, SOAP_TAG_MISMATCH},
        {"\"vekr:user_cert\" is no member",
         el("getUserCertificateInfoResponse", el("user_cert", el("fingerprint", "01:23"))),
         THEME_CODEC(_vekr__getUserCertificateInfoResponse),
         el("getUserCertificateInfoResponse", el("user-cert", "")), SOAP_TAG_MISMATCH},
        // One extraData at most: a second one is an unknown member.
        {"a second extraData", el("tfaSettings", tfa + extra("more", "1")), THEME_CODEC(_vekr__tfaSettings),
         el("tfaSettings", tfa), SOAP_TAG_MISMATCH},
        {"the extraData first", el("tfaSettings", extra("ocsp", "off") + el("enableTwoFactor", "true") +
                                                      el("enableCrl", "false") + el("subjectAltName", "true")),
         THEME_CODEC(_vekr__tfaSettings), el("tfaSettings", tfa), SOAP_OK},
    });
    // The single extraData is held by pointer and left out when null.
    SoapMemory m;
    _vekr__tfaSettings settings;
    soap_default__vekr__tfaSettings(m, &settings);
    EXPECT_EQ(settings.extraData, nullptr);
    settings.enableCrl = xsd__boolean__true_;
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__tfaSettings(s, "vekr:tfaSettings", -1, &settings, ""); }),
              el("tfaSettings", el("enableTwoFactor", "false") + el("enableCrl", "true") +
                                    el("subjectAltName", "false")));
}

TEST(UsersRecords, TrustedNamesTravelWrapped)
{
    const std::string certs = el("certificates", el("numberOfCertificates", "0"));
    expect_departures({
        {"an empty name list, in strict mode too", el("dravoInfo", el("trustMode", "TRUST_ALL") + certs +
                                                                      el("zoNameList", "")),
         THEME_CODEC(_vekr__dravoInfo), el("dravoInfo", el("trustMode", "TRUST_ALL") + certs + el("zoNameList", "")),
         SOAP_OK},
        {"no name list", el("dravoInfo", el("trustMode", "TRUST_ALL") + certs), THEME_CODEC(_vekr__dravoInfo),
         el("dravoInfo", el("trustMode", "TRUST_ALL") + certs + el("zoNameList", "")), SOAP_OCCURS},
        {"names outside the list are skipped",
         el("dravoInfo", el("trustMode", "TRUST_BY_NAME") + certs + el("zoName", "zo9.example.com") +
                             el("zoNameList", el("zoName", "zo1.example.com"))),
         THEME_CODEC(_vekr__dravoInfo),
         el("dravoInfo", el("trustMode", "TRUST_BY_NAME") + certs + el("zoNameList", el("zoName", "zo1.example.com"))),
         SOAP_TAG_MISMATCH},
    });
    // A default trust record: disabled, no certificate, an empty name list.
    SoapMemory m;
    _vekr__dravoInfo info;
    soap_default__vekr__dravoInfo(m, &info);
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__dravoInfo(s, "vekr:dravoInfo", -1, &info, ""); }),
              el("dravoInfo", el("trustMode", "DRAVO_DISABLED") + certs + el("zoNameList", "")));
}

TEST(UsersRecords, TrustModeNumbers)
{
    const Codec request = THEME_CODEC(vekr__setDravoTrustMode);
    expect_departures({
        {"a number names a mode", el("setDravoTrustMode", el("trustMode", "2")), request,
         el("setDravoTrustMode", el("trustMode", "TRUST_BY_CERTIFICATE")), SOAP_OK},
        {"a number without a name", el("setDravoTrustMode", el("trustMode", "7")), request,
         el("setDravoTrustMode", el("trustMode", "7")), SOAP_TYPE},
        {"a negative number", el("setDravoTrustMode", el("trustMode", "-1")), request,
         el("setDravoTrustMode", el("trustMode", "-1")), SOAP_TYPE},
    });
    EXPECT_EQ(round_trip(request, SOAP_IO_DEFAULT, el("setDravoTrustMode", el("trustMode", "trusted"))), SOAP_TYPE);
}

// Writes a record as a response of an encoded SOAP 1.2 message, where the
// runtime emits the result annotation.
template <typename T>
std::string annotated(SoapMemory &m, int (*out)(struct soap *, const char *, int, const T *, const char *),
                      const T *record)
{
    return m.write([&](soap *s) {
        s->version = 2;
        s->encodingStyle = "";
        out(s, "vekr:r", -1, record, "");
    });
}

std::string annotation(const std::string &name) { return "<SOAP-RPC:result>" + name + "</SOAP-RPC:result>"; }

TEST(UsersRecords, ResultAnnotationsNameTheFirstMember)
{
    SoapMemory m;
    // The session list names its count, also when it is empty.
    _vekr__getKrelSessionArrayResponse sessions{0, nullptr};
    EXPECT_EQ(annotated(m, soap_out__vekr__getKrelSessionArrayResponse, &sessions), el("r", annotation("-size")));
    // An absent text is no result; a record by value always is.
    _vekr__getSshKeysResponse keys{nullptr};
    EXPECT_EQ(annotated(m, soap_out__vekr__getSshKeysResponse, &keys), el("r", ""));
    _vekr__getKrelSessionTimeoutResponse timeout{0};
    EXPECT_EQ(annotated(m, soap_out__vekr__getKrelSessionTimeoutResponse, &timeout),
              el("r", annotation("vekr:timeout") + el("timeout", "0")));
    char request[] = "CSR";
    _vekr__generateCsrResponseEx csr{request};
    EXPECT_EQ(annotated(m, soap_out__vekr__generateCsrResponseEx, &csr),
              el("r", annotation("vekr:certificateRequest") + el("certificateRequest", "CSR")));
}

TEST(UsersRecords, SimpleValueAnswers)
{
    struct Case {
        std::string xml;
        int strict;        // the strict read's result; a lax read always succeeds
        const char *value; // the value written back, or null for none
    } cases[] = {
        {el("userExistsResponse", el("userExists", "true")), SOAP_OK, "true"},
        {el("userExistsResponse", el("userExists", "1")), SOAP_OK, "true"},
        {el("userExistsResponse", ""), SOAP_OK, nullptr},
        {el("userExistsResponse", el("userExists", "2")), SOAP_TYPE, "2"},
    };
    for (const Case &c : cases) {
        const Codec codec = THEME_CODEC(vekr__userExistsResponse);
        std::string written;
        ASSERT_EQ(round_trip(codec, SOAP_IO_DEFAULT, c.xml, &written), SOAP_OK) << c.xml;
        EXPECT_EQ(written, el("userExistsResponse", c.value ? el("userExists", c.value) : "")) << c.xml;
        EXPECT_EQ(round_trip(codec, SOAP_XML_STRICT, c.xml), c.strict) << c.xml;
    }
    // The access level is a pointer to the enumeration.
    SoapMemory m;
    auto *acl = read_as(m, el("getCurrentAccessLevelResponse", el("acl", "ANONYMOUS")),
                        soap_in_vekr__getCurrentAccessLevelResponse);
    ASSERT_NE(acl, nullptr);
    ASSERT_NE(acl->acl, nullptr);
    EXPECT_EQ(*acl->acl, _vekr__userAcl__ANONYMOUS);
    EXPECT_EQ(round_trip(THEME_CODEC(vekr__getCurrentAccessLevelResponse), SOAP_XML_STRICT,
                         el("getCurrentAccessLevelResponse", el("acl", "4"))),
              SOAP_TYPE);
}

TEST(UsersRecords, Defaults)
{
    SoapMemory m;
    // Absent texts stay absent; only the success marker is an empty text.
    _vekr__generateCsrResponseEx csr;
    soap_default__vekr__generateCsrResponseEx(m, &csr);
    EXPECT_EQ(csr.certificateRequest, nullptr);
    _vekr__getSshFingerprintResponse fingerprint;
    soap_default__vekr__getSshFingerprintResponse(m, &fingerprint);
    EXPECT_EQ(fingerprint.sshFingerprint, nullptr);
    // A log-in answer without its key: a null key out of strict mode.
    auto *login = read_as(m, el("userLogInResponse", el("VekrSessionKeyToken", "")), soap_in__vekr__userLogInResponse);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->VekrSessionKeyToken.krelSessionKey, nullptr);
    EXPECT_EQ(login->VekrSessionKeyToken.wsu__Id, nullptr);
    EXPECT_EQ(round_trip(THEME_CODEC(_vekr__userLogInResponse), SOAP_XML_STRICT,
                         el("userLogInResponse", el("VekrSessionKeyToken", " "))),
              SOAP_OCCURS);
    // The session ranges are written with their zeros and an empty address
    // list.
    vekr__removeKrelSessionsAndProcesses request;
    soap_default_vekr__removeKrelSessionsAndProcesses(m, &request);
    EXPECT_EQ(m.write([&](soap *s) {
                  soap_out_vekr__removeKrelSessionsAndProcesses(s, "vekr:removeKrelSessionsAndProcesses", -1, &request,
                                                                 "");
              }),
              el("removeKrelSessionsAndProcesses", el("uidStart", "0") + el("uidEnd", "0") + el("lgroupStart", "0") +
                                                       el("lgroupEnd", "0") + el("ipAllow", "")));
    // A certificate request without its subject data leaves the element
    // out; a strict reader refuses it.
    vekr__generateCsrEx csr_request;
    soap_default_vekr__generateCsrEx(m, &csr_request);
    const std::string without_data = el("generateCsrEx", el("bayNumber", "0"));
    EXPECT_EQ(m.write([&](soap *s) { soap_out_vekr__generateCsrEx(s, "vekr:generateCsrEx", -1, &csr_request, ""); }),
              without_data);
    EXPECT_EQ(round_trip(THEME_CODEC(vekr__generateCsrEx), SOAP_XML_STRICT, without_data), SOAP_OCCURS);
    // A request without members skips what it is given out of strict mode
    // and refuses it in strict mode.
    const std::string with_child = el("getSshKeys", el("all", "1"));
    EXPECT_EQ(round_trip(THEME_CODEC(vekr__getSshKeys), SOAP_IO_DEFAULT, with_child), SOAP_OK);
    EXPECT_EQ(round_trip(THEME_CODEC(vekr__getSshKeys), SOAP_XML_STRICT, with_child), SOAP_TAG_MISMATCH);
}

TEST(UsersRecords, WholeSchemaDispatch)
{
    SoapMemory m;
    struct Case {
        std::string xml;
        int type;
    } cases[] = {
        {el("x509CertificateInfo", cert1), SOAP_TYPE__vekr__x509CertificateInfo},
        {el("certificates", certificates), SOAP_TYPE__vekr__certificates},
        {el("x509CertificateDataEx", cert_data_ex), SOAP_TYPE__vekr__x509CertificateDataEx},
        {el("userInfo", user_info1), SOAP_TYPE__vekr__userInfo},
        {el("generateCsrResponseEx", ""), SOAP_TYPE__vekr__generateCsrResponseEx},
        {el("getCurrentAccessLevelResponse", ""), SOAP_TYPE_vekr__getCurrentAccessLevelResponse},
        {el("getTwoFactorAuthenticationConfResponse", el("tfa-conf", tfa)),
         SOAP_TYPE__vekr__getTwoFactorAuthenticationConfResponse},
        {el("dravoInfo", dravo_info), SOAP_TYPE__vekr__dravoInfo},
        {el("bannerConfigInfo", banner), SOAP_TYPE__vekr__bannerConfigInfo},
        {el("getCaCertificatesInfo", ""), SOAP_TYPE_vekr__getCaCertificatesInfo},
        {R"(<x xsi:type="vekr:tfaSettings"></x>)", SOAP_TYPE__vekr__tfaSettings},
    };
    for (const Case &c : cases) {
        m.begin_read(c.xml);
        int type = -1;
        EXPECT_NE(soap_getelement(m, nullptr, &type), nullptr) << c.xml << " " << m.get()->error;
        EXPECT_EQ(type, c.type) << c.xml;
    }
    // The regular name of the certificate request's answer names no type.
    m.begin_read(el("generateCsrExResponse", ""));
    int type = 0;
    EXPECT_EQ(soap_getelement(m, nullptr, &type), nullptr);
    EXPECT_EQ(m.get()->error, SOAP_TAG_MISMATCH);
}

} // namespace
