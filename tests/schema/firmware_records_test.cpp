// The firmware theme's records, requests and responses: each sample read in
// lax and strict mode and written back exactly; each member left out in
// turn; members in reverse order; unknown members; then the file kept
// inline or sent as an attachment, and the defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/schema/firmware_samples.hpp"

namespace {

using namespace firmware;
using testbed::SoapMemory;

// The device update's answer holds a union, checked on its own.
std::vector<Record> records()
{
    std::vector<Record> v = {
        {el("updateDeviceShowEntry", show_entry1), THEME_CODEC(_vekr__updateDeviceShowEntry), {}},
        {el("updateDeviceShow", show_listing), THEME_CODEC(_vekr__updateDeviceShow), {"showEntry"}},
        {el("updateDeviceGoEntry", go_entry1), THEME_CODEC(_vekr__updateDeviceGoEntry), {}},
        {el("updateDeviceGo", go_listing), THEME_CODEC(_vekr__updateDeviceGo), {"goEntry"}},
    };
    for (const Operation &op : operations()) {
        v.push_back({op.request, op.request_codec, op.optional_request});
        if (std::string(op.op) != "vlqUpdateDevice")
            v.push_back({op.response, op.response_codec, op.optional_response});
    }
    return v;
}

TEST(FirmwareRecords, EverySampleReadAndWrittenBackExactly)
{
    expect_read_and_written_back(records());
}

TEST(FirmwareRecords, EachMemberLeftOutInTurn)
{
    expect_members_left_out_in_turn(records());
}

TEST(FirmwareRecords, MembersInReverseOrderAndUnknownMembers)
{
    expect_members_in_any_order_and_unknown_ones_skipped(records());
}

TEST(FirmwareRecords, Defaults)
{
    std::vector<Operation> markers;
    for (const Operation &op : operations())
        if (split(op.response).children.size() == 1 && op.optional_response.count("returnCodeOk"))
            markers.push_back(op);
    EXPECT_EQ(markers.size(), 6u);
    // The file answers' kind is held by value, so it is written too.
    const Codec upload = THEME_CODEC(_vekr__uploadFileResponseType);
    std::string back;
    EXPECT_EQ(round_trip(upload, SOAP_IO_DEFAULT, el("uploadFileResponseType", ""), &back), SOAP_OK);
    EXPECT_EQ(back, el("uploadFileResponseType", el("fileType", "FIRMWARE_IMAGE") + empty("returnCodeOk")));
    expect_success_markers_default_to_empty_text(markers);
    SoapMemory m;
    _vekr__uploadFileResponseType up;
    soap_default__vekr__uploadFileResponseType(m, &up);
    EXPECT_STREQ(up.returnCodeOk, "");
    EXPECT_EQ(up.krelFileToken, nullptr);
    EXPECT_EQ(up.scriptLog, nullptr);
    EXPECT_EQ(up.__sizeextraData, 0);
    vekr__uploadFile request;
    soap_default_vekr__uploadFile(m, &request);
    EXPECT_EQ(request.file.__ptr, nullptr);
    EXPECT_EQ(request.file.id, nullptr);
    _vekr__vlqUpdateDeviceResponse update;
    update.__union = 2;
    soap_default__vekr__vlqUpdateDeviceResponse(m, &update);
    EXPECT_EQ(update.__union, 0);
}

TEST(FirmwareRecords, FlashWithoutItsFileToken)
{
    // A null token is left out; a strict reader then misses it.
    vekr__flashKrelRom flash{nullptr, xsd__boolean__true_};
    SoapMemory m;
    const std::string written = m.write([&](soap *s) { soap_out_vekr__flashKrelRom(s, "vekr:flashKrelRom", -1, &flash, ""); });
    EXPECT_EQ(written, el("flashKrelRom", el("krelReset", "true")));
    const Codec c = THEME_CODEC(vekr__flashKrelRom);
    EXPECT_EQ(round_trip(c, SOAP_XML_STRICT, written), SOAP_OCCURS);
    EXPECT_EQ(round_trip(c, SOAP_IO_DEFAULT, el("flashKrelRom", el("krelFileToken", "fw.bin"))), SOAP_OK);
    EXPECT_EQ(round_trip(c, SOAP_XML_STRICT, el("flashKrelRom", el("krelFileToken", "fw.bin"))), SOAP_OCCURS);
}

TEST(FirmwareRecords, FileKindsByNameAndNumber)
{
    const Codec c = THEME_CODEC(vekr__downloadFile);
    struct Case {
        const char *kind;
        soap_mode mode;
        int result;
        const char *written; // the kind as written back
    } cases[] = {
        {"LANGUAGE-PACK_FILE", SOAP_XML_STRICT, SOAP_OK, "LANGUAGE-PACK_FILE"},
        {"9", SOAP_XML_STRICT, SOAP_OK, "LANGUAGE-PACK_FILE"},
        {"TORVIN_MP_IMAGE", SOAP_IO_DEFAULT, SOAP_OK, "TORVIN_MP_IMAGE"},
        {"10", SOAP_XML_STRICT, SOAP_TYPE, nullptr},
        {"10", SOAP_IO_DEFAULT, SOAP_OK, "10"},
        {"LANGUAGE_PACK_FILE", SOAP_IO_DEFAULT, SOAP_TYPE, nullptr},
    };
    for (const Case &k : cases) {
        const std::string url = el("fileUrl", "http://files.example.com/a");
        std::string written;
        EXPECT_EQ(round_trip(c, k.mode, el("downloadFile", el("fileType", k.kind) + url), &written), k.result)
            << k.kind;
        if (k.written)
            EXPECT_EQ(written, el("downloadFile", el("fileType", k.written) + url)) << k.kind;
    }
}

TEST(FirmwareRecords, FileInlineOrAsAttachment)
{
    unsigned char bytes[] = {'A', 'B', 'C', '&', '\n'};
    struct Case {
        const char *id, *type;
        std::string file;
    } cases[] = {
        {nullptr, nullptr, el("file", file_bytes)},
        {"fw-1", nullptr, R"(<vekr:file href="fw-1"/>)"},
        {"fw-1", "application/octet-stream", R"(<vekr:file href="fw-1"/>)"},
    };
    for (const Case &k : cases) {
        vekr__uploadFile up{_vekr__fileType__FIRMWARE_IMAGE, {bytes, 5, const_cast<char *>(k.id), const_cast<char *>(k.type), nullptr}};
        SoapMemory m;
        const std::string written = m.write([&](soap *s) {
            s->omode |= SOAP_ENC_DIME;
            soap_serialize_vekr__uploadFile(s, &up);
            soap_out_vekr__uploadFile(s, "vekr:uploadFile", -1, &up, "");
        });
        EXPECT_EQ(written, el("uploadFile", el("fileType", "FIRMWARE_IMAGE") + k.file)) << (k.id ? k.id : "inline");
    }
}

} // namespace
