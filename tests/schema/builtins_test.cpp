// Built-in types and the extension pair: the exact text each writes and
// what each reader accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "testbed/soap_service_io.hpp"

namespace {

using testbed::SoapMemory;

TEST(SchemaBuiltins, UnsignedByteTravelsAsXsdByteFrom0To255)
{
    SoapMemory m;
    xsd__byte b = 200;
    EXPECT_EQ(m.write([&](soap *s) { soap_out_xsd__byte(s, "vekr:b", -1, &b, ""); }), "<vekr:b>200</vekr:b>");

    struct Case {
        const char *text;
        int error;
        int value;
    } cases[] = {{"200", SOAP_OK, 200}, {"255", SOAP_OK, 255}, {"0", SOAP_OK, 0},
                 {"-1", SOAP_TYPE, 0},  {"256", SOAP_TYPE, 0}, {"x", SOAP_TYPE, 0}};
    for (const Case &c : cases) {
        m.begin_read(std::string("<vekr:b>") + c.text + "</vekr:b>");
        xsd__byte *r = soap_in_xsd__byte(m, "vekr:b", nullptr, "xsd:byte");
        EXPECT_EQ(m.get()->error, c.error) << c.text;
        if (c.error == SOAP_OK) {
            ASSERT_NE(r, nullptr) << c.text;
            EXPECT_EQ(*r, c.value) << c.text;
        } else {
            EXPECT_EQ(r, nullptr) << c.text;
        }
    }
}

TEST(SchemaBuiltins, BooleanNamesNumbersAndStrictRange)
{
    SoapMemory m;
    for (auto [value, text] : {std::pair{0, "false"}, {1, "true"}, {5, "5"}}) {
        auto v = static_cast<xsd__boolean>(value);
        EXPECT_EQ(m.write([&](soap *s) { soap_out_xsd__boolean(s, "vekr:f", -1, &v, ""); }),
                  std::string("<vekr:f>") + text + "</vekr:f>");
    }
    struct Case {
        const char *text;
        bool strict;
        int error;
        int value;
    } cases[] = {{"true", false, SOAP_OK, 1}, {"1", false, SOAP_OK, 1},   {"false", false, SOAP_OK, 0},
                 {"0", false, SOAP_OK, 0},    {"TRUE", false, SOAP_TYPE, 0}, {"2", false, SOAP_OK, 2},
                 {"2", true, SOAP_TYPE, 0},   {"1", true, SOAP_OK, 1},     {"TRUE", true, SOAP_TYPE, 0}};
    for (const Case &c : cases) {
        SoapMemory r(c.strict ? SOAP_XML_STRICT : SOAP_IO_DEFAULT);
        r.begin_read(std::string("<vekr:f>") + c.text + "</vekr:f>");
        xsd__boolean *v = soap_in_xsd__boolean(r, "vekr:f", nullptr, "xsd:boolean");
        EXPECT_EQ(r.get()->error, c.error) << c.text << " strict " << c.strict;
        if (c.error == SOAP_OK) {
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(*reinterpret_cast<int *>(v), c.value) << c.text; // may lie outside the enum's range
        }
    }
}

TEST(SchemaBuiltins, CalendarTimeInUtc)
{
    SoapMemory m;
    xsd__dateTime_ t = 0;
    EXPECT_EQ(m.write([&](soap *s) { soap_out_xsd__dateTime_(s, "vekr:t", -1, &t, ""); }),
              "<vekr:t>1970-01-01T00:00:00Z</vekr:t>");
    m.begin_read("<vekr:t>1970-01-01T00:01:40Z</vekr:t>");
    xsd__dateTime_ *r = soap_in_xsd__dateTime_(m, "vekr:t", nullptr, "xsd:dateTime");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(*r, 100);
}

TEST(SchemaBuiltins, TextFormsPassThroughUnchecked)
{
    SoapMemory m;
    xsd__dateTime when = const_cast<char *>("not a date");
    xsd__base64Binary data = const_cast<char *>("%%not base64");
    EXPECT_EQ(m.write([&](soap *s) { soap_out_xsd__dateTime(s, "vekr:d", -1, &when, ""); }),
              "<vekr:d>not a date</vekr:d>");
    EXPECT_EQ(m.write([&](soap *s) { soap_out_xsd__base64Binary(s, "vekr:d", -1, &data, ""); }),
              "<vekr:d>%%not base64</vekr:d>");
}

TEST(SchemaBuiltins, StringEmptyAndNullDiffer)
{
    SoapMemory m;
    xsd__string empty = const_cast<char *>("");
    xsd__string null = nullptr;
    // The runtime closes an empty element in its start tag.
    EXPECT_EQ(m.write([&](soap *s) { soap_out_xsd__string(s, "vekr:s", -1, &empty, ""); }), "<vekr:s/>");
    EXPECT_EQ(m.write([&](soap *s) { soap_out_xsd__string(s, "vekr:s", -1, &null, ""); }), "");

    m.begin_read("<vekr:s></vekr:s>");
    char **r = soap_in_xsd__string(m, "vekr:s", nullptr, "xsd:string");
    ASSERT_NE(r, nullptr);
    ASSERT_NE(*r, nullptr);
    EXPECT_STREQ(*r, "");
}

TEST(SchemaBuiltins, FloatsInTheModulesFormat)
{
    SoapMemory m;
    struct Case {
        float value;
        const char *text;
    } cases[] = {{0.1f, "0.1"}, {1234.5f, "1234.5"}, {NAN, "NaN"}, {INFINITY, "INF"}, {-INFINITY, "-INF"}};
    for (const Case &c : cases) {
        xsd__float f = c.value;
        EXPECT_EQ(m.write([&](soap *s) { soap_out_xsd__float(s, "vekr:p", -1, &f, ""); }),
                  std::string("<vekr:p>") + c.text + "</vekr:p>");
    }
    m.begin_read("<vekr:p>+INF</vekr:p>");
    float *r = soap_in_xsd__float(m, "vekr:p", nullptr, "xsd:float");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(std::isinf(*r));

    // A format the caller chose stays in force.
    m.get()->float_format = "%.3f";
    xsd__float f = 0.5f;
    EXPECT_EQ(m.write([&](soap *s) { soap_out_xsd__float(s, "vekr:p", -1, &f, ""); }), "<vekr:p>0.500</vekr:p>");
}

TEST(SchemaBuiltins, UnsignedLongIsThirtyTwoBits)
{
    static_assert(sizeof(xsd__unsignedLong) == 4);
    SoapMemory m;
    m.begin_read("<vekr:u>4294967295</vekr:u>");
    xsd__unsignedLong *r = soap_in_xsd__unsignedLong(m, "vekr:u", nullptr, "xsd:unsignedLong");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(*r, 4294967295u);
    m.begin_read("<vekr:u>4294967296</vekr:u>");
    EXPECT_EQ(soap_in_xsd__unsignedLong(m, "vekr:u", nullptr, "xsd:unsignedLong"), nullptr);
    EXPECT_EQ(m.get()->error, SOAP_TYPE);
}

TEST(SchemaBuiltins, XsiTypeOfABuiltinMustAgree)
{
    SoapMemory m;
    m.begin_read(R"(<vekr:n xsi:type="xsd:string">7</vekr:n>)");
    EXPECT_EQ(soap_in_xsd__int(m, "vekr:n", nullptr, "xsd:int"), nullptr);
    EXPECT_EQ(m.get()->error, SOAP_TYPE);
    m.begin_read(R"(<vekr:n xsi:type="xsd:int">7</vekr:n>)");
    int *r = soap_in_xsd__int(m, "vekr:n", nullptr, "xsd:int");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(*r, 7);
}

TEST(SchemaBuiltins, ExtraDataIsTextWithANameAttribute)
{
    SoapMemory m;
    _vekr__extraData item{const_cast<char *>("b"), const_cast<char *>("a")};
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__extraData(s, "vekr:extraData", -1, &item, ""); }),
              R"(<vekr:extraData vekr:name="a">b</vekr:extraData>)");
    _vekr__extraData unnamed{const_cast<char *>("b"), nullptr};
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__extraData(s, "vekr:extraData", -1, &unnamed, ""); }),
              "<vekr:extraData>b</vekr:extraData>");
    _vekr__extraData empty{nullptr, nullptr};
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__extraData(s, "vekr:extraData", -1, &empty, ""); }), "");
    _vekr__extraData name_only{nullptr, const_cast<char *>("a")};
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__extraData(s, "vekr:extraData", -1, &name_only, ""); }),
              R"(<vekr:extraData vekr:name="a"/>)");

    m.begin_read(R"(<vekr:extraData vekr:name="n">v &amp; w</vekr:extraData>)");
    _vekr__extraData *r = soap_in__vekr__extraData(m, "vekr:extraData", nullptr, "");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "n");
    EXPECT_STREQ(r->__item, "v & w");

    // Without the name: lax keeps the value, strict refuses the missing
    // attribute (the runtime's SOAP_REQUIRED).
    m.begin_read("<vekr:extraData>v</vekr:extraData>");
    r = soap_in__vekr__extraData(m, "vekr:extraData", nullptr, "");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, nullptr);
    EXPECT_STREQ(r->__item, "v");
    SoapMemory strict(SOAP_XML_STRICT);
    strict.begin_read("<vekr:extraData>v</vekr:extraData>");
    EXPECT_EQ(soap_in__vekr__extraData(strict, "vekr:extraData", nullptr, ""), nullptr);
    EXPECT_EQ(strict.get()->error, SOAP_REQUIRED);
}

TEST(SchemaBuiltins, Base64RecordInline)
{
    SoapMemory m;
    unsigned char bytes[] = {'a', 'b', 'c'};
    xsd__base64Binary_ inline_data{bytes, 3, nullptr, nullptr, nullptr};
    EXPECT_EQ(m.write([&](soap *s) { soap_out_xsd__base64Binary_(s, "vekr:file", -1, &inline_data, ""); }),
              "<vekr:file>YWJj</vekr:file>");
    m.begin_read("<vekr:file>YWJj</vekr:file>");
    xsd__base64Binary_ *r = soap_in_xsd__base64Binary_(m, "vekr:file", nullptr, "xsd:base64Binary");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->__size, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(r->__ptr), 3), "abc");
}

// No data, no element: alone, under an attachment's id and type, as the
// upload request's member and through the whole-schema writer.
TEST(SchemaBuiltins, Base64RecordWithoutDataWritesNoElement)
{
    SoapMemory m;
    xsd__base64Binary_ none{nullptr, 0, nullptr, nullptr, nullptr};
    xsd__base64Binary_ attachment{nullptr, 0, const_cast<char *>("fw-zr01"),
                                  const_cast<char *>("application/octet-stream"), nullptr};
    for (auto *b : {&none, &attachment}) {
        EXPECT_EQ(m.write([&](soap *s) { soap_out_xsd__base64Binary_(s, "vekr:file", -1, b, ""); }), "");
        EXPECT_EQ(m.write([&](soap *s) {
                      soap_putelement(s, b, "vekr:file", -1, SOAP_TYPE_xsd__base64Binary_);
                  }),
                  "");
    }
    vekr__uploadFile upload{_vekr__fileType__FIRMWARE_IMAGE, none};
    EXPECT_EQ(m.write([&](soap *s) { soap_out_vekr__uploadFile(s, "vekr:uploadFile", -1, &upload, ""); }),
              "<vekr:uploadFile><vekr:fileType>FIRMWARE_IMAGE</vekr:fileType></vekr:uploadFile>");
}

TEST(SchemaBuiltins, DefaultsAreZeroOrNull)
{
    SoapMemory m;
    xsd__base64Binary_ b;
    std::memset(&b, 0x5a, sizeof b);
    soap_default_xsd__base64Binary_(m, &b);
    EXPECT_EQ(b.__ptr, nullptr);
    EXPECT_EQ(b.__size, 0);
    EXPECT_EQ(b.id, nullptr);
    EXPECT_EQ(b.type, nullptr);
    EXPECT_EQ(b.options, nullptr);
    _vekr__extraData e{const_cast<char *>("x"), const_cast<char *>("y")};
    soap_default__vekr__extraData(m, &e);
    EXPECT_EQ(e.__item, nullptr);
    EXPECT_EQ(e.name, nullptr);
}

} // namespace
