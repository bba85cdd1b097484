// Files to the partner: the DIME upload compared on the wire, the CRC-32
// answers the partner's file service can give, the local failures that
// make no connection; the flash token, and the certificate subject.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "testbed/file_service.hpp"
#include "tests/support/dime.hpp"
#include "tests/peer/partner_fixture.hpp"
#include "zor_peer.h"

namespace {

using namespace peertest;

using support::dime_records;

struct Files : PartnerTest {
  testbed::SoapService files;
  // Longer than one read block, not a multiple of four.
  const std::string image = [] {
    std::string s;
    for (int i = 0; i < 2501; ++i) s += static_cast<char>('A' + i % 23);
    return s;
  }();

  Files() {
    testbed::loopback_address("169.254.0.2");
    files.bind("169.254.0.2", 9911);
    root.write("/ramdisk/fw.img", image);
  }
  void serve(testbed::CrcAnswer crc, bool token = true) {
    testbed::serve_files(files, root, crc, token);
    files.start();
  }
};

TEST_F(Files, UploadIsOneDimeAttachmentAfterTheEnvelope) {
  serve(testbed::CrcAnswer::Right);
  char name[PEER_FILE_NAME_SIZE] = "unset";
  ASSERT_EQ(remote_file_transfer("/ramdisk/fw.img", name, PEER_FILE_FIRMWARE_INTERNAL), 0);
  EXPECT_STREQ(name, "/ramdisk/upload-1");
  EXPECT_EQ(root.read("/ramdisk/upload-1"), image);

  auto requests = files.requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& raw = requests[0].raw;
  const size_t header_end = raw.find("\r\n\r\n");
  ASSERT_NE(header_end, std::string::npos);
  EXPECT_NE(raw.substr(0, header_end).find("Content-Type: application/dime"), std::string::npos);
  auto records = dime_records(raw.substr(header_end + 4));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].type, "http://www.w3.org/2003/05/soap-envelope");
  EXPECT_NE(records[0].data.find("<vekr:fileType>FIRMWARE_INTERNAL_IMAGE</vekr:fileType>"),
            std::string::npos);
  // The toolkit names the attachment and refers to it by content id.
  EXPECT_NE(records[0].data.find("<vekr:file href=\"cid:" + records[1].id + "\"/>"),
            std::string::npos)
      << records[0].data;
  EXPECT_FALSE(records[1].id.empty());
  EXPECT_EQ(records[1].flags, 0x0au);  // version 1, message end, not chunked
  EXPECT_EQ(records[1].format, 1u);    // a media type
  EXPECT_EQ(records[1].type, "application/vekr-firmware");
  EXPECT_EQ(records[1].options, std::string("\0\0\0\x16Krel Firmware Internal", 26));
  EXPECT_EQ(records[1].data, image);
  EXPECT_NE(requests[0].session_key.find("gid-"), std::string::npos);
}

// The file kind of each type; the type itself travels unchanged.
TEST_F(Files, KindOfEachType) {
  serve(testbed::CrcAnswer::Right);
  struct Case {
    int type;
    const char *wire, *description, *media;
  } cases[] = {
      {0, "FIRMWARE_IMAGE", "Krel Firmware", "application/vekr-firmware"},
      {1, "LCD_IMAGE", "LCD Image", "image/x-ms-bmp"},
      {4, nullptr, "Other", "text/plain"},
  };
  size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    char name[PEER_FILE_NAME_SIZE] = "";
    ASSERT_EQ(remote_file_transfer("/ramdisk/fw.img", name, c.type), 0);
    auto requests = files.requests();
    ASSERT_EQ(requests.size(), ++n);
    const std::string& raw = requests.back().raw;
    auto records = dime_records(raw.substr(raw.find("\r\n\r\n") + 4));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].type, c.media);
    EXPECT_EQ(records[1].options.substr(4), c.description);
    if (c.wire != nullptr)
      EXPECT_NE(records[0].data.find(std::string("<vekr:fileType>") + c.wire), std::string::npos);
  }
}

// The partner's CRC-32 text must be the file's exactly; without one the
// name is still taken, and without a name the upload fails.
TEST_F(Files, CrcAnswers) {
  struct Case {
    testbed::CrcAnswer crc;
    bool token;
    int rc;
    const char* name;
  } cases[] = {
      {testbed::CrcAnswer::Wrong, true, -1, "unset"},
      {testbed::CrcAnswer::None, true, 0, "/ramdisk/upload-1"},
      {testbed::CrcAnswer::None, false, -1, "unset"},
      {testbed::CrcAnswer::Right, false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.crc) * 10 + c.token);
    testbed::SoapService service;
    service.bind("169.254.0.2", 9911);
    testbed::serve_files(service, root, c.crc, c.token);
    service.start();
    char name[PEER_FILE_NAME_SIZE] = "unset";
    EXPECT_EQ(remote_file_transfer("/ramdisk/fw.img", name, PEER_FILE_FIRMWARE), c.rc);
    EXPECT_STREQ(name, c.name);
  }
}

TEST_F(Files, LocalFailuresMakeNoConnection) {
  serve(testbed::CrcAnswer::Right);
  root.write("/ramdisk/empty.img", "");
  char name[PEER_FILE_NAME_SIZE] = "unset";
  testing::internal::CaptureStderr();
  EXPECT_EQ(remote_file_transfer("/ramdisk/missing.img", name, 0), ENOENT);
  EXPECT_EQ(remote_file_transfer("/ramdisk/empty.img", name, 0), -7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "I could not find a valid file in /ramdisk/missing.img.\n"
            "Cannot handle zero file size for /ramdisk/empty.img.\n");
  EXPECT_STREQ(name, "unset");
  EXPECT_TRUE(files.requests().empty());
  // No file service: the call's failure.
  files.stop();
  EXPECT_EQ(remote_file_transfer("/ramdisk/fw.img", name, 0), kCallFailed);
}

// Only a leading "/ramdisk/" is left out of the token; the flags are sent
// as true for any non-zero value.
TEST_F(PartnerTest, FlashToken) {
  partner.start();
  ASSERT_EQ(remote_update_firmware_ex("/ramdisk/upload-1", 5, -1), 0);
  ASSERT_EQ(remote_update_firmware_ex("/data/ramdisk/x.img", 0, 0), 0);
  ASSERT_EQ(remote_update_firmware("/ramdisk/upload-2"), 0);
  auto requests = partner.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].body, body("flashKrelRomEnhanced", {"<vekr:krelFileToken>upload-1</vekr:krelFileToken>",
                                                            "<vekr:krelReset>true</vekr:krelReset>",
                                                            "<vekr:forceFlash>true</vekr:forceFlash>"}));
  EXPECT_EQ(requests[1].body,
            body("flashKrelRomEnhanced", {"<vekr:krelFileToken>/data/ramdisk/x.img</vekr:krelFileToken>",
                                          "<vekr:krelReset>false</vekr:krelReset>",
                                          "<vekr:forceFlash>false</vekr:forceFlash>"}));
  EXPECT_EQ(requests[2].body, body("flashKrelRom", {"<vekr:krelFileToken>upload-2</vekr:krelFileToken>",
                                                    "<vekr:krelReset>false</vekr:krelReset>"}));
}

// The subject's fixed texts travel even when empty, the others only when
// set; the request text is cut to the caller's buffer.
TEST_F(PartnerTest, CertificateRequest) {
  partner.respond<_vekr__generateCsrResponseEx>("generateCsrEx", [](struct soap* s, auto& r) {
    r.certificateRequest = soap_strdup(s, "-----BEGIN CERTIFICATE REQUEST-----");
  });
  partner.fail("generateSelfSignedCertificateEx", 0xCCC1F);
  partner.start();
  CertificateDataRecord data{};
  std::strcpy(data.organizationName, "Org-1");
  std::strcpy(data.country, "ZZ");
  std::strcpy(data.contactPerson, "Zed");
  char request[10];
  std::memset(request, 'x', sizeof request);
  ASSERT_EQ(remote_generate_csr_ex(1, &data, request, sizeof request), 0);
  EXPECT_STREQ(request, "-----BEGI");
  const std::string sent = only_request().body;
  EXPECT_NE(sent.find("<vekr:subjectCommonName/>"), std::string::npos) << sent;
  EXPECT_NE(sent.find("<vekr:organizationName>Org-1</vekr:organizationName>"), std::string::npos);
  EXPECT_NE(sent.find("<vekr:contactPerson>Zed</vekr:contactPerson>"), std::string::npos);
  EXPECT_EQ(sent.find("organizationalUnit"), std::string::npos);
  EXPECT_EQ(sent.find("subjectAlternativeName"), std::string::npos);
  EXPECT_EQ(remote_generate_selfsigned_ex(1, &data), 0xCCC1F);
}

TEST_F(PartnerTest, CertificateInformationAndInstall) {
  partner.respond<_vekr__getSslCertificateInfoExResponse>(
      "getSslCertificateInfoEx", [](struct soap* s, auto& r) {
        r.sslCertificateInfo.subjectCommonName = soap_strdup(s, "krel-1.example.com");
        r.certData.organizationName = soap_strdup(s, "Org-1");
        r.certData.country = soap_strdup(s, "ZZZ");
      });
  partner.fail("setCertificateEx", 0xCCC2A);
  partner.start();
  CertificateInfoRecord info;
  CertificateDataRecord data;
  std::memset(&info, 0x5A, sizeof info);
  std::memset(&data, 0x5A, sizeof data);
  ASSERT_EQ(remote_get_ssl_cert_info_ex(2, &info, &data), 0);
  EXPECT_STREQ(info.subjectCommonName, "krel-1.example.com");
  EXPECT_STREQ(data.organizationName, "Org-1");
  EXPECT_STREQ(data.country, "ZZ");
  EXPECT_STREQ(data.surname, "");
  EXPECT_EQ(only_request().body, body("getSslCertificateInfoEx", {"<vekr:bayNumber>2</vekr:bayNumber>"}));
  EXPECT_EQ(remote_set_em_cert_ex(2, "-----BEGIN CERTIFICATE-----"), 0xCCC2A);
  EXPECT_EQ(remote_download_certificate_ex(2, "http://files.example.com/c.pem"), 0);
  auto requests = partner.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].body, body("downloadCertificateEx", {"<vekr:bayNumber>2</vekr:bayNumber>",
                                                             "<vekr:url>http://files.example.com/c.pem</vekr:url>"}));
}

}  // namespace
