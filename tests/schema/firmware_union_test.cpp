// The device update's answer: the union of its two listings, selected by
// the choice number in front of it, written by that number and read by the
// first alternative that fits.
#include <gtest/gtest.h>

#include <string>

#include "tests/schema/firmware_samples.hpp"

namespace {

using namespace firmware;
using testbed::SoapMemory;

const char *const tag = "vekr:vlqUpdateDeviceResponse";

// Reads a response body; the record, or null with the error in *error.
_vekr__vlqUpdateDeviceResponse *read(SoapMemory &m, const std::string &xml, int *error)
{
    m.begin_read(xml);
    auto *r = soap_in__vekr__vlqUpdateDeviceResponse(m, tag, nullptr, "");
    *error = r ? SOAP_OK : m.get()->error;
    return r;
}

std::string written(const _vekr__vlqUpdateDeviceResponse &r)
{
    SoapMemory m;
    return m.write([&](soap *s) {
        soap_serialize__vekr__vlqUpdateDeviceResponse(s, &r);
        soap_out__vekr__vlqUpdateDeviceResponse(s, tag, -1, &r, "");
    });
}

TEST(FirmwareUnion, ChoiceNumbers)
{
    EXPECT_EQ(SOAP_UNION__vekr__updateDeviceResult_show, 1);
    EXPECT_EQ(SOAP_UNION__vekr__updateDeviceResult_go, 2);
}

TEST(FirmwareUnion, ReadByTheFirstAlternativeThatFits)
{
    struct Case {
        std::string body;
        int error;
        int choice;
        int entries;
        std::string back; // written back; empty: the body itself
    } cases[] = {
        {el("vlqUpdateDeviceResponse", el("show", show_listing)), SOAP_OK, 1, 2, ""},
        {el("vlqUpdateDeviceResponse", el("go", go_listing)), SOAP_OK, 2, 2, ""},
        {el("vlqUpdateDeviceResponse", el("show", "")), SOAP_OK, 1, 0, ""},
        // The first child decides; a later listing is not read.
        {el("vlqUpdateDeviceResponse", el("go", el("goEntry", go_entry2)) + el("show", show_listing)), SOAP_OK, 2, 1,
         el("vlqUpdateDeviceResponse", el("go", el("goEntry", go_entry2)))},
        {el("vlqUpdateDeviceResponse", el("list", show_listing)), SOAP_TAG_MISMATCH, 0, 0, ""},
        {el("vlqUpdateDeviceResponse", el("go", el("showEntry", show_entry1))), SOAP_OK, 2, 0,
         el("vlqUpdateDeviceResponse", el("go", ""))},
    };
    for (const Case &c : cases) {
        SoapMemory m;
        int error = -1;
        auto *r = read(m, c.body, &error);
        EXPECT_EQ(error, c.error) << c.body;
        if (r == nullptr)
            continue;
        EXPECT_EQ(r->__union, c.choice) << c.body;
        EXPECT_EQ(c.choice == 1 ? r->result.show.__sizeshowEntry : r->result.go.__sizegoEntry, c.entries) << c.body;
        EXPECT_EQ(written(*r), c.back.empty() ? c.body : c.back) << c.body;
    }
}

TEST(FirmwareUnion, EntriesInDocumentOrderAndMissingTexts)
{
    SoapMemory m;
    int error = -1;
    auto *r = read(m, el("vlqUpdateDeviceResponse", el("go", go_listing)), &error);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->result.go.__sizegoEntry, 2);
    EXPECT_STREQ(r->result.go.goEntry[0].status, "updated");
    EXPECT_STREQ(r->result.go.goEntry[1].bayNumber, "10");
    // A lax entry with only its kind; a strict one fails the whole answer.
    const std::string partial = el("vlqUpdateDeviceResponse", el("show", el("showEntry", el("deviceType", "ILO"))));
    SoapMemory lax;
    r = read(lax, partial, &error);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->result.show.__sizeshowEntry, 1);
    const _vekr__updateDeviceShowEntry &e = r->result.show.showEntry[0];
    EXPECT_STREQ(e.deviceType, "ILO");
    EXPECT_EQ(e.deviceDescription, nullptr);
    EXPECT_EQ(e.bayNumber, nullptr);
    EXPECT_EQ(e.currentVersion, nullptr);
    EXPECT_EQ(e.availableVersion, nullptr);
    SoapMemory strict(SOAP_XML_STRICT);
    EXPECT_EQ(read(strict, partial, &error), nullptr);
    EXPECT_EQ(error, SOAP_OCCURS);
}

TEST(FirmwareUnion, WrittenByItsChoiceNumber)
{
    _vekr__updateDeviceShowEntry show_entries[] = {
        {const_cast<char *>("ILO"), const_cast<char *>("Model 4-2"), const_cast<char *>("3"), nullptr,
         const_cast<char *>("1.30")}};
    for (int choice : {0, 1, 2, 3, -1}) {
        _vekr__vlqUpdateDeviceResponse r{};
        r.__union = choice;
        if (choice == 1)
            r.result.show = {1, show_entries};
        const std::string out = written(r);
        if (choice == 1) {
            EXPECT_EQ(out, el("vlqUpdateDeviceResponse",
                              el("show", el("showEntry", el("deviceType", "ILO") + el("deviceDescription", "Model 4-2") +
                                                             el("bayNumber", "3") + el("availableVersion", "1.30")))));
        } else if (choice == 2) {
            EXPECT_EQ(out, el("vlqUpdateDeviceResponse", el("go", "")));
        } else {
            // Nothing named: an empty answer, which a reader rejects.
            EXPECT_EQ(out, el("vlqUpdateDeviceResponse", "")) << choice;
            for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
                SoapMemory m(mode);
                int error = SOAP_OK;
                EXPECT_EQ(read(m, out, &error), nullptr) << choice;
                EXPECT_NE(error, SOAP_OK) << choice;
            }
        }
    }
}

} // namespace
