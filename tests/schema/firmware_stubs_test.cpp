// The firmware theme's client stubs against the partner service stand-in:
// each request body exactly as sent, each response read back exactly in
// lax and strict mode, answers without their members and under another
// element, a fault in place of the answer; the upload sent as a DIME
// message, compared on the wire; and the exported families.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "testbed/soap_service.hpp"
#include "tests/schema/firmware_samples.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "tests/support/dime.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_schema.h"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using namespace firmware;
using testbed::SoapMemory;

#define CALL(R, ...) THEME_CALL(R, __VA_ARGS__)

unsigned char file_data[] = {'A', 'B', 'C', '&', '\n'};

const std::map<std::string, Call> &calls()
{
    static const std::map<std::string, Call> table = {
        {"uploadFile", CALL(_vekr__uploadFileResponseType,
                            soap_call_vekr__uploadFile(s, ep, "", _vekr__fileType__FIRMWARE_IMAGE,
                                                       xsd__base64Binary_{file_data, 5, nullptr, nullptr, nullptr},
                                                       r))},
        {"downloadFile", CALL(_vekr__downloadFileResponse,
                              soap_call_vekr__downloadFile(s, ep, "", _vekr__fileType__LANGUAGE_x002d_PACK_FILE,
                                                           text("http://files.example.com/lang?a=1&b=2"), r))},
        {"flashKrelRom", CALL(_vekr__flashKrelRomResponse,
                              soap_call_vekr__flashKrelRom(s, ep, "", text("fw-zr01.bin"), xsd__boolean__false_, r))},
        {"flashKrelRomEnhanced",
         CALL(_vekr__flashKrelRomEnhancedResponse,
              soap_call_vekr__flashKrelRomEnhanced(s, ep, "", text("fw-zr01.bin"), xsd__boolean__true_,
                                                   xsd__boolean__false_, r))},
        {"flashKrelRomFirmwareISO", CALL(_vekr__flashKrelRomFirmwareISOResponse,
                                         soap_call_vekr__flashKrelRomFirmwareISO(s, ep, "", xsd__boolean__true_, r))},
        {"requestFirmwareImage",
         CALL(_vekr__requestFirmwareImageResponse, soap_call_vekr__requestFirmwareImage(s, ep, "", 2, r))},
        {"writeFirmwareInternal",
         CALL(_vekr__writeFirmwareInternalResponse, soap_call_vekr__writeFirmwareInternal(s, ep, "", 7, r))},
        {"syncKrelRomEnhanced",
         CALL(_vekr__syncKrelRomEnhancedResponse, soap_call_vekr__syncKrelRomEnhanced(s, ep, "", r))},
        {"vlqUpdateDevice",
         CALL(_vekr__vlqUpdateDeviceResponse, soap_call_vekr__vlqUpdateDevice(s, ep, "", text("show all"), r))},
    };
    return table;
}

// The operations whose answers hold nothing that a union must fill.
std::vector<Operation> plain()
{
    std::vector<Operation> v;
    for (const Operation &op : operations())
        if (std::string(op.op) != "vlqUpdateDevice")
            v.push_back(op);
    return v;
}

TEST(FirmwareStubs, EveryStubSendsItsRequestAndReadsItsResponse)
{
    EXPECT_EQ(calls().size(), 9u);
    expect_every_stub_sends_and_reads(calls(), operations());
}

TEST(FirmwareStubs, AnswersWithoutTheirMembers)
{
    std::map<std::string, Call> some;
    for (const Operation &op : plain())
        some.emplace(op.op, calls().at(op.op));
    expect_answers_without_members_read_as_defaults(some, plain());
}

TEST(FirmwareStubs, AnswersUnderAnotherElementAreRefused)
{
    const std::vector<Refused> cases = {
        // The upload's answer is named after its record, not its operation.
        {"uploadFile", el("uploadFileResponse", file_answer("FIRMWARE_IMAGE", "/ramdisk/fw.bin"))},
        {"downloadFile", el("uploadFileResponseType", file_answer("FIRMWARE_IMAGE", "/ramdisk/fw.bin"))},
        {"flashKrelRom", ok("flashKrelRomEnhanced")},
    };
    expect_answers_refused(calls(), cases);
}

TEST(FirmwareStubs, FaultInPlaceOfTheResponse)
{
    for (const Operation &op : operations())
        if (std::string(op.op) == "uploadFile" || std::string(op.op) == "vlqUpdateDevice")
            expect_fault_in_place_of_the_response(calls(), op);
}

TEST(FirmwareStubs, FamiliesAndStubsAreExported)
{
    expect_families_exported("firmware", 34, operations(), {},
                             {"vekr__uploadFile", "_vekr__updateDeviceShow", "_vekr__updateDeviceGo"},
                             {"_vekr__updateDeviceResult"});
}

// ---- the upload as a DIME message

using support::DimeRecord;
using support::dime_records;

TEST(FirmwareStubs, UploadTravelsAsDimeAttachment)
{
    SoapService service;
    service.start();
    Client client;
    // The option block names the file kind: type 0, then the text.
    const char *options = soap_dime_option(client, 0, "FIRMWARE_IMAGE");
    ASSERT_NE(options, nullptr);
    static_cast<struct soap *>(client)->omode |= SOAP_ENC_DIME;
    _vekr__uploadFileResponseType response;
    ASSERT_EQ(soap_call_vekr__uploadFile(client, service.endpoint().c_str(), "", _vekr__fileType__FIRMWARE_IMAGE,
                                         xsd__base64Binary_{file_data, 5, text("fw-zr01"),
                                                            text("application/octet-stream"), const_cast<char *>(options)},
                                         &response),
              SOAP_OK);
    ASSERT_EQ(service.requests().size(), 1u);
    const std::vector<testbed::SoapRequest> requests = service.requests();
    const std::string &raw = requests[0].raw;
    const size_t header_end = raw.find("\r\n\r\n");
    ASSERT_NE(header_end, std::string::npos);
    EXPECT_NE(raw.substr(0, header_end).find("Content-Type: application/dime"), std::string::npos);
    const std::vector<DimeRecord> records = dime_records(raw.substr(header_end + 4));
    ASSERT_EQ(records.size(), 2u);
    // The envelope first, the file last with its media type and kind.
    EXPECT_EQ(records[0].flags & 0xfe, 0x0c); // version 1, message begin
    EXPECT_EQ(records[0].format, 2u);         // an absolute URI
    EXPECT_EQ(records[0].type, "http://www.w3.org/2003/05/soap-envelope");
    EXPECT_NE(records[0].data.find(el("uploadFile", el("fileType", "FIRMWARE_IMAGE") +
                                                        R"(<vekr:file href="fw-zr01"/>)")),
              std::string::npos)
        << records[0].data;
    EXPECT_EQ(records[1].flags, 0x0a); // version 1, message end
    EXPECT_EQ(records[1].format, 1u);  // a media type
    EXPECT_EQ(records[1].id, "fw-zr01");
    EXPECT_EQ(records[1].type, "application/octet-stream");
    EXPECT_EQ(records[1].options, std::string("\0\0\0\x0e" "FIRMWARE_IMAGE", 18));
    EXPECT_EQ(records[1].data, std::string("ABC&\n"));
    EXPECT_EQ(requests[0].body,
              el("uploadFile", el("fileType", "FIRMWARE_IMAGE") + R"(<vekr:file href="fw-zr01"/>)"));
}

} // namespace
