// The call frame: time-out classes and the identity header, the partner's
// endpoints by this module's bay, the identity token of every kind of
// caller, the interpretation of each kind of failure, and the conversions
// the translations share.
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "peer/frame.hpp"
#include "tests/peer/partner_fixture.hpp"
#include "zor_access.h"

namespace {

using namespace peertest;

const char* key_of(struct soap* soap) {
  if (soap->header == nullptr || soap->header->wsse__Security == nullptr ||
      soap->header->wsse__Security->vekr__VekrSessionKeyToken == nullptr)
    return nullptr;
  return soap->header->wsse__Security->vekr__VekrSessionKeyToken->krelSessionKey;
}

TEST(Frame, TimeoutClassesOnTheContext) {
  struct Case {
    int cls;
    int timeout;
    bool header;
  } cases[] = {{0, 5, false}, {1, 33, true}, {2, 63, true}, {3, 93, true}, {4, 123, true}};
  for (const auto& c : cases) {
    struct soap* soap = peer_soap_new(c.cls);
    ASSERT_NE(soap, nullptr);
    EXPECT_EQ(soap->recv_timeout, c.timeout) << c.cls;
    EXPECT_EQ(soap->send_timeout, c.timeout) << c.cls;
    // The connection is bounded by the same time-out.
    EXPECT_EQ(soap->connect_timeout, c.timeout) << c.cls;
    EXPECT_NE(soap->omode & SOAP_XML_INDENT, 0) << c.cls;
    EXPECT_EQ(soap->header != nullptr, c.header) << c.cls;
    if (c.header) {
      EXPECT_EQ(soap->header->wsse__Security->vekr__VekrSessionKeyToken->wsu__Id, nullptr);
      EXPECT_STREQ(key_of(soap), "gid-0-uid-0-");
    }
    cleanSoap(soap);
    free(soap);
  }
}

// What travels: class 0 no header at all, class 4 the security header with
// the caller's token; both on the partner's production endpoint.
TEST_F(PartnerTest, HeaderOnTheWire) {
  partner.start();
  for (int cls : {0, 4}) {
    zor::peer::Call call(cls);
    _vekr__getKrelNetworkInfoResponse response;
    int stub = soap_call_vekr__getKrelNetworkInfo(call, partner.endpoint().c_str(),
                                                  zor::peer::kAction, 2, &response);
    EXPECT_EQ(call.result(stub), 0) << cls;
  }
  auto requests = partner.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header, "");
  EXPECT_EQ(requests[0].session_key, "");
  EXPECT_EQ(requests[1].header,
            "<SOAP-ENV:Header>\n"
            "\t\t<wsse:Security>\n"
            "\t\t\t<vekr:VekrSessionKeyToken>\n"
            "\t\t\t\t<vekr:krelSessionKey>gid-0-uid-0-</vekr:krelSessionKey>\n"
            "\t\t\t</vekr:VekrSessionKeyToken>\n"
            "\t\t</wsse:Security>\n"
            "\t</SOAP-ENV:Header>");
  EXPECT_EQ(requests[1].session_key, "gid-0-uid-0-");
  for (const auto& r : requests)
    EXPECT_EQ(r.body, body("getKrelNetworkInfo", {"<vekr:bayNumber>2</vekr:bayNumber>"}));
}

// Real, effective and saved ids need real root (no user namespace): each
// case runs in a child that drops to them.
TEST(Frame, IdentityTokenOfEveryCaller) {
  struct Case {
    uid_t ruid, suid;
    gid_t rgid, sgid;
    const char* un;
    const char* zo;
    const char* token;
  } cases[] = {
      // A root program acting for a single-sign-on session user.
      {0, 4500, 2, 2, "sso.user", "zo.example", "gid-2-uid-4500-:UN:sso.user:ZO:zo.example:"},
      {0, 100, 0, 100, "sso.user", "zo.example", "gid-0-uid-0-"},
      {0, 0, 0, 5001, nullptr, nullptr, "gid-5001-uid-0-"},
      {600, 600, 1, 1, nullptr, nullptr, "gid-1-uid-600-"},
      // Names that would end their fields early are not sent.
      {4200, 4200, 2, 2, "a:ZO:forged", "zo.example", "gid-2-uid-4200-"},
      {4200, 4200, 2, 2, "sso.user", "zo:x", "gid-2-uid-4200-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testbed::in_child([&c] {
                if (c.un != nullptr) em_session_set_dravo_username(c.un, c.zo);
                if (setresgid(c.rgid, c.rgid, c.sgid) != 0 || setresuid(c.ruid, c.ruid, c.suid) != 0)
                  return 1;
                struct soap* soap = peer_soap_new(1);
                const bool ok = soap != nullptr && std::strcmp(key_of(soap), c.token) == 0;
                if (!ok && soap != nullptr) std::fprintf(stderr, "token %s\n", key_of(soap));
                cleanSoap(soap);
                free(soap);
                return ok ? 0 : 2;
              }),
              0)
        << c.token;
  }
}

// Each kind of failure as a service sends it; every one is non-zero.
TEST(Frame, FaultInterpretation) {
  using testbed::SoapService;
  using Setup = std::function<void(SoapService&)>;
  auto detail = [](enum _vekr__errorType type, const char* code, const char* internal) -> Setup {
    return [=](SoapService& s) {
      s.on("getKrelInfo", [=](struct soap* soap, void*) {
        _vekr__faultInfo info{};
        info.errorType = type;
        info.errorCode = code != nullptr ? soap_strdup(soap, code) : nullptr;
        info.internalErrorCode = internal != nullptr ? soap_strdup(soap, internal) : nullptr;
        info.errorText = soap_strdup(soap, "refused");
        return SoapService::fault(soap, "SOAP-ENV:Receiver", "refused", &info);
      });
    };
  };
  struct Case {
    const char* what;
    Setup setup;
    int expected;
  } cases[] = {
      {"user request", detail(_vekr__errorType__USER_REQUEST, "31", nullptr), 0xCCC1F},
      {"module", detail(_vekr__errorType__KREL, "148 trailing", nullptr), 0xCCC94},
      {"upload type", detail(_vekr__errorType__KREL_UPLOAD_FILE, "7", nullptr), 7},
      {"internal", detail(_vekr__errorType__KREL, nullptr, "0xFFFFFFFE"), -2},
      {"code reads 0", detail(_vekr__errorType__USER_REQUEST, "0", nullptr), kCallFailed},
      {"code not a number", detail(_vekr__errorType__ERROR_UNKNOWN, "x1", nullptr), kCallFailed},
      {"internal 0", detail(_vekr__errorType__KREL, nullptr, "0x0"), kCallFailed},
      {"internal unreadable", detail(_vekr__errorType__KREL, nullptr, "12"), kCallFailed},
      {"no detail", [](SoapService& s) {
         s.on("getKrelInfo", [](struct soap* soap, void*) {
           return SoapService::fault(soap, "SOAP-ENV:Receiver", "something else");
         });
       }, kCallFailed},
      {"unknown operation", [](SoapService& s) { s.unknown("getKrelInfo"); }, kNotImplemented},
      {"library fault", [](SoapService& s) { s.fail("getKrelInfo", 0xCCC5E); }, 0xCCC5E},
      {"library code outside the range", [](SoapService& s) { s.fail("getKrelInfo", -6); }, -6},
      {"not XML", [](SoapService& s) { s.raw("getKrelInfo", SoapService::http("<<<", 500)); },
       kCallFailed},
      {"cut answer", [](SoapService& s) { s.raw("getKrelInfo", "HTTP/1.1 200 OK\r\n"); },
       kCallFailed},
  };
  for (const auto& c : cases) {
    SoapService service;
    c.setup(service);
    service.start();
    zor::peer::Call call(1);
    _vekr__getKrelInfoResponse response;
    EXPECT_EQ(call.result(soap_call_vekr__getKrelInfo(call, service.endpoint().c_str(),
                                                      zor::peer::kAction, 2, &response)),
              c.expected)
        << c.what;
  }
  // Nobody listening.
  SoapService closed;
  closed.start();
  const std::string endpoint = closed.endpoint();
  closed.stop();
  zor::peer::Call call(0);
  _vekr__getKrelInfoResponse response;
  EXPECT_EQ(call.result(soap_call_vekr__getKrelInfo(call, endpoint.c_str(), "", 2, &response)),
            kCallFailed);
  EXPECT_EQ(parseSoapFaultError(nullptr, 1), kCallFailed);
}

TEST(Frame, SharedConversions) {
  struct Version {
    const char* text;
    uint32_t value;
  } versions[] = {{"3.60", 828}, {"2.1", 513}, {"12", 0}, {"1234", 0}, {nullptr, 0}, {"1.x", 256}};
  for (const auto& v : versions) {
    uint32_t out = 99;
    translateVersionNo(&out, v.text);
    EXPECT_EQ(out, v.value) << (v.text ? v.text : "(null)");
  }
  char field[33];
  std::memset(field, 'x', sizeof field);
  copy_soap_string(field, "", sizeof field);
  EXPECT_EQ(std::string(field, sizeof field), std::string(33, '\0'));
  std::memset(field, 'x', sizeof field);
  copy_soap_string(field, nullptr, sizeof field);
  EXPECT_EQ(std::string(field, sizeof field), std::string(33, '\0'));
  copy_soap_string(field, std::string(40, 'a').c_str(), sizeof field);
  EXPECT_EQ(std::string(field), std::string(32, 'a'));
  copy_soap_string(field, "ab", sizeof field);
  EXPECT_EQ(std::string(field, sizeof field), "ab" + std::string(31, '\0'));

}

TEST(Frame, CertificateTranslation) {
  _vekr__getSslCertificateInfoExResponse r{};
  _vekr__extraData extra[] = {{nullptr, const_cast<char*>("algorithm")},
                              {const_cast<char*>("2048"), const_cast<char*>("keyStrength")}};
  std::string long_alg(40, 'h');
  extra[0].__item = long_alg.data();
  r.sslCertificateInfo.certificateVersion = 3;
  r.sslCertificateInfo.subjectCommonName = const_cast<char*>("krel.example");
  r.sslCertificateInfo.validFrom = const_cast<char*>("2026-01-01T00:00:00Z");
  r.sslCertificateInfo.extensionCount = 4;
  r.sslCertificateInfo.__sizeextraData = 2;
  r.sslCertificateInfo.extraData = extra;
  std::string country = "ZZX";
  r.certData.country = country.data();
  r.certData.cityOrLocality = const_cast<char*>("Sample City");
  CertificateInfoRecord info;
  CertificateDataRecord data;
  std::memset(&info, 0x5A, sizeof info);
  std::memset(&data, 0x5A, sizeof data);
  translate_cert_info_ex(&info, &data, &r);
  EXPECT_EQ(info.version, 3);
  EXPECT_STREQ(info.subjectCommonName, "krel.example");
  EXPECT_STREQ(info.validFrom, "2026-01-01T00:00:00Z");
  EXPECT_STREQ(info.issuerCommonName, "");
  EXPECT_EQ(info.reserved0[0], 0);
  EXPECT_EQ(info.extensionCount, 4);
  EXPECT_EQ(std::string(info.algorithm), std::string(32, 'h'));
  EXPECT_EQ(info.keyStrength, 2048);
  EXPECT_STREQ(data.country, "ZZ");
  EXPECT_STREQ(data.cityOrLocality, "Sample City");
  EXPECT_STREQ(data.surname, "");
}

}  // namespace
