// The whole-schema reader, writer and marker over the types declared so
// far: by type number, by declared type, by element name, in the
// interface's order of name tests.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testbed/soap_service_io.hpp"

namespace {

using testbed::SoapMemory;

// Reads one element through the dispatch; type receives the number.
void *get(SoapMemory &m, const std::string &xml, int *type)
{
    // The null tag below leaves the choice of type to the element: its xsi:type when it declares
    // one, its name otherwise. The result is untyped, so a caller casts it by the number in *type;
    // null means the read failed, with the reason in the context's error.
    m.begin_read(xml);
    return soap_getelement(m, nullptr, type);
}

// A declared type wins over a known name: "vekr:faultInfo" with xsi:type "xsd:string" is read as a
// string, and the unknown name "x" does not matter once a type is declared.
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
        // Starts at a number no row expects, so a reader that leaves it untouched fails the
        // comparison.
        int type = -1;
        EXPECT_NE(get(m, c.xml, &type), nullptr) << c.xml << " error " << m.get()->error;
        EXPECT_EQ(type, c.type) << c.xml;
    }
    // Rows 0, 2 and 3 are read again by index and cast to their types; a row inserted before them
    // needs these indexes moved.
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
    // Consumes the start tag of "w", so that its end tag comes next.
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
    // The element with the id is read first, so its object is known when the two references to
    // "#f1" are met.
    ASSERT_NE(soap_getelement(m, nullptr, &type), nullptr);
    EXPECT_EQ(type, SOAP_TYPE__vekr__faultInfo);
    type = 0;
    auto *ref = static_cast<_vekr__faultInfo *>(soap_getelement(m, nullptr, &type));
    EXPECT_EQ(type, SOAP_TYPE__vekr__faultInfo) << "a reference is read as its target's type whatever its name";
    EXPECT_NE(ref, nullptr);
    EXPECT_EQ(soap_getelement(m, nullptr, &type), nullptr);
    EXPECT_EQ(m.get()->error, SOAP_TYPE) << "declared as another type";
}

// The fault record comes out under its own name, whatever tag the caller gives, while an
// enumeration, a text or a number keeps the caller's tag and names its type in xsi:type.
TEST(SchemaDispatch, Writer)
{
    SoapMemory m;
    _vekr__faultInfo info;
    // Fills the members the test does not set; ERROR_UNKNOWN in the expected text comes from here.
    soap_default__vekr__faultInfo(m, &info);
    info.errorText = const_cast<char *>("e");
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, &info, "fault", -1, SOAP_TYPE__vekr__faultInfo); }),
              "<vekr:faultInfo><vekr:errorType>ERROR_UNKNOWN</vekr:errorType><vekr:errorText>e</vekr:errorText>"
              "</vekr:faultInfo>");
    int presence = 3;
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, &presence, "fault", -1, SOAP_TYPE__vekr__presence); }),
              R"(<fault xsi:type="vekr:presence">PRESENT</fault>)");
    // A text is handed over as the char pointer itself, the integers by their address.
    const char *text = "t";
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, text, "fault", -1, SOAP_TYPE_xsd__string); }),
              R"(<fault xsi:type="xsd:string">t</fault>)");
    int number = 7;
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, &number, "v", -1, SOAP_TYPE_xsd__int); }),
              R"(<v xsi:type="xsd:int">7</v>)");
    // Numbers the writer has no case for give no output and still SOAP_OK, so the result alone
    // does not tell a caller that something was written.
    for (int none : {0, 4, 34, 1927, 1930, 1949, 1958, 2000, 2006, 5000, -1}) {
        int result = -1;
        EXPECT_EQ(m.write([&](soap *s) { result = soap_putelement(s, &info, "fault", -1, none); }), "") << none;
        EXPECT_EQ(result, SOAP_OK) << none;
    }
}

TEST(SchemaDispatch, Marker)
{
    SoapMemory m;
    // The marker runs here without m.write around it, so the context is reset by hand first.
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
    // soap_reference also enters the pointer it is asked about, so the answer 0 holds for the
    // first question only.
    EXPECT_EQ(soap_reference(m, other, SOAP_TYPE_xsd__string), 0);
}

// What the writer gives for a zeroed object of each number: the kinds show
// in the element's name, its declared type and its content.
struct Written {
    int number;
    std::string xml;
};

std::vector<Written> every_number_written()
{
    // One zeroed block serves as the object of whatever type the number names: null pointers and
    // zero counts leave the writers nothing to follow. It has to be at least as large and as
    // strictly aligned as the largest record.
    alignas(16) static unsigned char zero[1 << 16];
    // With SOAP_XML_NIL a null pointer is written as an element with xsi:nil instead of being
    // dropped, which is how the pointer types are recognised below.
    SoapMemory m(SOAP_XML_NIL);
    std::vector<Written> all;
    for (int n = -1; n <= 2010; ++n) {
        int result = -1;
        std::string xml = m.write([&](soap *s) { result = soap_putelement(s, zero, "t", -1, n); });
        EXPECT_EQ(result, SOAP_OK) << n;
        all.push_back({n, xml});
    }
    return all;
}

// The one a name test finds among the types that share its name.
int found_by_name(int n)
{
    // The key is the number written, the value the number the reader finds for the same name: 13
    // and 14 both read back as 15. A number without an entry reads back as itself.
    static const std::map<int, int> first = {{12, 2},  {8, 9},   {1, 7},   {17, 18},  {11, 21},  {19, 20}, {10, 22},
                                             {24, 25}, {14, 15}, {13, 15}, {16, 28},  {3, 6},    {933, 998},
                                             {939, 995}};
    auto it = first.find(n);
    return it == first.end() ? n : it->second;
}

TEST(SchemaDispatch, EveryNumberWrittenAndReadBackByItsName)
{
    int element = 0, pointer = 0, declared = 0, qname = 0, none = 0, enums = 0;
    for (const Written &w : every_number_written()) {
        if (w.xml.empty()) {
            // Empty texts outside 1 to 1999 are expected and not counted, which keeps the total
            // below at 1999.
            none += w.number >= 1 && w.number <= 1999;
            continue;
        }
        ASSERT_TRUE(w.number >= 1 && w.number <= 1999) << w.number << " " << w.xml;
        const bool under_tag = w.xml.rfind("<t ", 0) == 0 || w.xml.rfind("<t>", 0) == 0;
        if (under_tag && w.xml.substr(0, w.xml.find('>')).find("xsi:nil=\"true\"") != std::string::npos) {
            ++pointer;
            continue; // pointers are read by number only
        }
        if (w.xml.rfind("<QName", 0) == 0)
            ++qname;
        else if (under_tag) {
            ++declared;
            // An enumeration shows as text under a type that is not an xsd one: "vekr:presence"
            // with a word inside counts, "xsd:int" with a 0 inside does not. A self-closed
            // element, or one that starts with a child element, has no text.
            const size_t gt = w.xml.find('>');
            const bool text = w.xml[gt - 1] != '/' && w.xml[gt + 1] != '<';
            enums += text && w.xml.find("xsi:type=\"xsd:") == std::string::npos;
        } else
            ++element;
        // Read back through the name tests: the element's own name, or its
        // declared type.
        SoapMemory in;
        int type = -1;
        in.begin_read(w.xml);
        // The returned pointer is ignored, since the number alone is compared.
        soap_getelement(in, nullptr, &type);
        EXPECT_EQ(type, found_by_name(w.number)) << w.xml;
    }
#ifdef SOAP_TYPE__vekr__ersCertsInfo
    // The whole schema: 1603 numbers with a case.
    EXPECT_EQ(element, 630);
    EXPECT_EQ(pointer, 482);
    // 1999 less the 1603 numbers with a case is 396, and the binary type that writes nothing makes
    // 397. With 630, 482 and the one QName taken off as well, 489 are left for declared.
    EXPECT_EQ(none, 397);  // binary data without bytes among them
#endif
    EXPECT_EQ(element + pointer + declared + qname + none, 1999);
    EXPECT_EQ(qname, 1);
    // The schema's 64 enumerations and the fault codes; xsd:boolean goes
    // with the xsd types.
    EXPECT_EQ(enums, 65);
}

// Fixes the winners of shared names as plain numbers: "vekr:getBladeCNAInfo" is read as 995, the
// number that 939 also reads back to in the map above.
TEST(SchemaDispatch, SharedNamesAndDeclaredTypes)
{
    SoapMemory m;
    struct Case {
        const char *xml;
        int type;
    } cases[] = {
        {"<vekr:getBladeCNAInfo><vekr:bayNumber>1</vekr:bayNumber></vekr:getBladeCNAInfo>", 995},
        {"<vekr:getBladeMezzFruSize/>", 998},
        {R"(<vekr:bladeInfo xsi:type="xsd:string">x</vekr:bladeInfo>)", 6},
        {R"(<x xsi:type="xsd:dateTime">2026-01-01T00:00:00Z</x>)", 15},
        {R"(<x xsi:type="xsd:base64Binary">YWJj</x>)", 28},
        {"<vekr:eventInfo/>", SOAP_TYPE__vekr__eventInfo},
        {"<vekr:getAllEventsWithoutPayloadEx/>", 1999},
        {"<vekr:eventPid><vekr:pid>3</vekr:pid></vekr:eventPid>", SOAP_TYPE__vekr__eventPid},
        {R"(<x xsi:type="vekr:eventType">EVENT_FLASH_COMPLETE</x>)", 1948},
    };
    for (const Case &c : cases) {
        int type = -1;
        EXPECT_NE(get(m, c.xml, &type), nullptr) << c.xml << " error " << m.get()->error;
        EXPECT_EQ(type, c.type) << c.xml;
    }
    int type = -1;
    EXPECT_EQ(*static_cast<int *>(get(m, cases[8].xml, &type)), 4612);
}

TEST(SchemaDispatch, ByNumberFromTheIdTable)
{
    // A reference to an object read as 1921 is read as that type whatever
    // its name; declared as another type it fails, and the number stays.
    SoapMemory m;
    m.begin_read(R"(<w><vekr:updateDeviceShowEntry id="e1"><vekr:bayNumber>3</vekr:bayNumber>)"
                 R"(</vekr:updateDeviceShowEntry><other href="#e1"/><typed href="#e1" xsi:type="vekr:bladeInfo"/></w>)");
    m.get()->version = 1;
    ASSERT_EQ(soap_element_begin_in(m, "w", 0, nullptr), SOAP_OK);
    int type = 0;
    ASSERT_NE(soap_getelement(m, nullptr, &type), nullptr) << m.get()->error;
    EXPECT_EQ(type, 1921);
    type = 0;
    EXPECT_NE(soap_getelement(m, nullptr, &type), nullptr) << m.get()->error;
    EXPECT_EQ(type, 1921);
    type = 0;
    // The number is 1921 again although it was cleared and the read failed: it comes from the
    // target of the reference, not from the type declared.
    EXPECT_EQ(soap_getelement(m, nullptr, &type), nullptr);
    EXPECT_EQ(m.get()->error, SOAP_TYPE);
    EXPECT_EQ(type, 1921);
}

// The type is found before the content is refused, so the number names it although nothing is
// returned. A caller has to judge success by the pointer.
TEST(SchemaDispatch, FailedReadLeavesItsNumber)
{
    SoapMemory strict(SOAP_XML_STRICT);
    int type = -1;
    EXPECT_EQ(get(strict, "<vekr:faultInfo><vekr:other/></vekr:faultInfo>", &type), nullptr);
    EXPECT_EQ(strict.get()->error, SOAP_TAG_MISMATCH);
    EXPECT_EQ(type, SOAP_TYPE__vekr__faultInfo);
    SoapMemory lax;
    type = -1;
    // 256 is one more than a byte holds, and lax mode does not forgive a value out of range.
    EXPECT_EQ(get(lax, "<vekr:syslog><vekr:bayNumber>256</vekr:bayNumber></vekr:syslog>", &type), nullptr);
    EXPECT_EQ(lax.get()->error, SOAP_TYPE);
    EXPECT_EQ(type, SOAP_TYPE__vekr__syslog);
}

} // namespace
