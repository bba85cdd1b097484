// The whole-schema reader, writer and marker over the types declared so
// far: by type number, by declared type, by element name, in the
// interface's order of name tests.
#include <gtest/gtest.h>

#include <string>

#include "testbed/soap_service_io.hpp"

namespace {

using testbed::SoapMemory;

// Reads one element through the dispatch; type receives the number.
void *get(SoapMemory &m, const std::string &xml, int *type)
{
    m.begin_read(xml);
    return soap_getelement(m, nullptr, type);
}

TEST(SchemaDispatch, ByNameAndDeclaredType)
{
    SoapMemory m;
    struct Case {
        const char *xml;
        int type;
    } cases[] = {
        {"<vekr:faultInfo><vekr:errorText>e</vekr:errorText></vekr:faultInfo>", SOAP_TYPE__vekr__faultInfo},
        {"<vekr:getSoapInterfaceInfo/>", SOAP_TYPE_vekr__getSoapInterfaceInfo},
        {R"(<vekr:faultInfo xsi:type="xsd:string">text</vekr:faultInfo>)", SOAP_TYPE_xsd__string},
        {R"(<x xsi:type="xsd:dateTime">1970-01-01T00:00:10Z</x>)", SOAP_TYPE_xsd__dateTime_},
        {R"(<x xsi:type="xsd:base64Binary">YWJj</x>)", SOAP_TYPE_xsd__base64Binary_},
        {R"(<x xsi:type="xsd:int">5</x>)", SOAP_TYPE_xsd__int},
        {R"(<x xsi:type="xsd:byte">-5</x>)", SOAP_TYPE_byte},
        {R"(<x xsi:type="xsd:unsignedLong">5</x>)", SOAP_TYPE_xsd__unsignedLong},
        {R"(<x xsi:type="vekr:presence">ABSENT</x>)", SOAP_TYPE__vekr__presence},
        {R"(<x xsi:type="xsd:boolean">true</x>)", SOAP_TYPE_xsd__boolean},
        {R"(<x xsi:type="vekr:faultInfo"><vekr:errorText>e</vekr:errorText></x>)", SOAP_TYPE__vekr__faultInfo},
    };
    for (const Case &c : cases) {
        int type = -1;
        EXPECT_NE(get(m, c.xml, &type), nullptr) << c.xml << " error " << m.get()->error;
        EXPECT_EQ(type, c.type) << c.xml;
    }
    int type = -1;
    auto *info = static_cast<_vekr__faultInfo *>(get(m, cases[0].xml, &type));
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->errorText, "e");
    EXPECT_STREQ(static_cast<char *>(get(m, cases[2].xml, &type)), "text");
    EXPECT_EQ(*static_cast<time_t *>(get(m, cases[3].xml, &type)), 10);
}

TEST(SchemaDispatch, NoTypeFound)
{
    SoapMemory m;
    int type = -1;
    EXPECT_EQ(get(m, "<vekr:noSuchType/>", &type), nullptr);
    EXPECT_EQ(m.get()->error, SOAP_TAG_MISMATCH);
    EXPECT_EQ(type, 0);

    // At an end tag nothing is read and the number is left alone.
    m.begin_read("<w></w>");
    ASSERT_EQ(soap_element_begin_in(m, "w", 0, nullptr), SOAP_OK);
    type = 1234;
    EXPECT_EQ(soap_getelement(m, nullptr, &type), nullptr);
    EXPECT_EQ(m.get()->error, SOAP_NO_TAG);
    EXPECT_EQ(type, 1234);
}

TEST(SchemaDispatch, ByIdReference)
{
    // Multi-reference ids and hrefs are SOAP 1.1 encoding.
    SoapMemory m;
    m.begin_read(R"(<w><vekr:faultInfo id="f1"><vekr:errorText>e</vekr:errorText></vekr:faultInfo>)"
                 R"(<any href="#f1"/><typed href="#f1" xsi:type="xsd:string"/></w>)");
    m.get()->version = 1;
    ASSERT_EQ(soap_element_begin_in(m, "w", 0, nullptr), SOAP_OK);
    int type = 0;
    ASSERT_NE(soap_getelement(m, nullptr, &type), nullptr);
    EXPECT_EQ(type, SOAP_TYPE__vekr__faultInfo);
    type = 0;
    auto *ref = static_cast<_vekr__faultInfo *>(soap_getelement(m, nullptr, &type));
    EXPECT_EQ(type, SOAP_TYPE__vekr__faultInfo) << "a reference is read as its target's type whatever its name";
    EXPECT_NE(ref, nullptr);
    EXPECT_EQ(soap_getelement(m, nullptr, &type), nullptr);
    EXPECT_EQ(m.get()->error, SOAP_TYPE) << "declared as another type";
}

TEST(SchemaDispatch, Writer)
{
    SoapMemory m;
    _vekr__faultInfo info;
    soap_default__vekr__faultInfo(m, &info);
    info.errorText = const_cast<char *>("e");
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, &info, "fault", -1, SOAP_TYPE__vekr__faultInfo); }),
              "<vekr:faultInfo><vekr:errorType>ERROR_UNKNOWN</vekr:errorType><vekr:errorText>e</vekr:errorText>"
              "</vekr:faultInfo>");
    int presence = 3;
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, &presence, "fault", -1, SOAP_TYPE__vekr__presence); }),
              R"(<fault xsi:type="vekr:presence">PRESENT</fault>)");
    const char *text = "t";
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, text, "fault", -1, SOAP_TYPE_xsd__string); }),
              R"(<fault xsi:type="xsd:string">t</fault>)");
    int number = 7;
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, &number, "v", -1, SOAP_TYPE_xsd__int); }),
              R"(<v xsi:type="xsd:int">7</v>)");
    for (int none : {0, 4, 34, 2000, 2006, 5000, -1}) {
        int result = -1;
        EXPECT_EQ(m.write([&](soap *s) { result = soap_putelement(s, &info, "fault", -1, none); }), "") << none;
        EXPECT_EQ(result, SOAP_OK) << none;
    }
}

TEST(SchemaDispatch, Marker)
{
    SoapMemory m;
    soap_begin(m);
    int presence = 1;
    soap_markelement(m, &presence, SOAP_TYPE__vekr__presence); // nothing to mark
    int number = 1;
    soap_markelement(m, &number, SOAP_TYPE_xsd__int);
    soap_markelement(m, &number, 2000);
    _vekr__faultInfo info;
    soap_default__vekr__faultInfo(m, &info);
    info.errorText = const_cast<char *>("e");
    soap_markelement(m, &info, SOAP_TYPE__vekr__faultInfo);
    // The record's text was marked: marking it again finds it, a text not
    // reached is new.
    EXPECT_NE(soap_reference(m, info.errorText, SOAP_TYPE_xsd__string), 0);
    char other[] = "o";
    EXPECT_EQ(soap_reference(m, other, SOAP_TYPE_xsd__string), 0);
}

} // namespace
