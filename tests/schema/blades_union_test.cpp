// The blade records as choices of the event payload union: their choice
// numbers, each written under its own element and read back in place, and
// strict reading of the record inside.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/schema/blades_samples.hpp"

namespace {

using namespace blades;
using testbed::SoapMemory;

struct Choice {
    int number;
    std::string xml;
    Codec codec; // the record's own families, to compare with
};

std::vector<Choice> choices()
{
    return {
        {7, el("bladeInfo", blade_info), BLADES_CODEC(_vekr__bladeInfo)},
        {8, el("bladeMpInfo", mp_info), BLADES_CODEC(_vekr__bladeMpInfo)},
        {9, el("bladeStatus", blade_status), BLADES_CODEC(_vekr__bladeStatus)},
        {10, el("bladePortMap", port_map), BLADES_CODEC(_vekr__bladePortMap)},
        {39, el("bladeBootInfo", boot_info), BLADES_CODEC(_vekr__bladeBootInfo)},
    };
}

TEST(BladesUnion, ChoiceNumbers)
{
    EXPECT_EQ(SOAP_UNION__vekr__data_bladeInfo, 7);
    EXPECT_EQ(SOAP_UNION__vekr__data_bladeMpInfo, 8);
    EXPECT_EQ(SOAP_UNION__vekr__data_bladeStatus, 9);
    EXPECT_EQ(SOAP_UNION__vekr__data_bladePortMap, 10);
    EXPECT_EQ(SOAP_UNION__vekr__data_bladeBootInfo, 39);
}

TEST(BladesUnion, EachChoiceReadInPlaceAndWrittenBack)
{
    for (const Choice &c : choices()) {
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
            SoapMemory m(mode);
            _vekr__data data;
            int choice = -7;
            m.begin_read(c.xml);
            ASSERT_EQ(soap_in__vekr__data(m, &choice, &data), &data) << c.xml << " " << m.get()->error;
            EXPECT_EQ(choice, c.number);
            // The record sits at the start of the union, as the record's
            // own writer sees it.
            SoapMemory out;
            EXPECT_EQ(out.write([&](soap *s) { soap_out__vekr__data(s, choice, &data); }), c.xml);
            EXPECT_EQ(out.write([&](soap *s) { c.codec.write(s, root_tag(c.xml).c_str(), &data); }), c.xml);
        }
    }
}

TEST(BladesUnion, StrictReadOfTheRecordInside)
{
    for (const Choice &c : choices()) {
        // The record without its first member: required in each of them.
        const size_t first = c.xml.find('>') + 1;
        const std::string name = c.xml.substr(first + 1, c.xml.find('>', first) - first - 1);
        const size_t end = c.xml.find("</" + name + ">", first) + name.size() + 3;
        const std::string without = c.xml.substr(0, first) + c.xml.substr(end);
        _vekr__data data;
        int choice = -7;
        SoapMemory strict(SOAP_XML_STRICT);
        strict.begin_read(without);
        EXPECT_EQ(soap_in__vekr__data(strict, &choice, &data), nullptr) << without;
        EXPECT_EQ(choice, 0) << without;
        EXPECT_EQ(strict.get()->error, SOAP_OCCURS) << without;
        SoapMemory lax;
        lax.begin_read(without);
        EXPECT_EQ(soap_in__vekr__data(lax, &choice, &data), &data) << without;
        EXPECT_EQ(choice, c.number);
    }
}

TEST(BladesUnion, MarkingReachesTheSelectedRecord)
{
    SoapMemory m(SOAP_XML_GRAPH);
    char text[] = "192.0.2.33";
    _vekr__data data{};
    soap_default__vekr__bladeMpInfo(m, &data.bladeMpInfo);
    data.bladeMpInfo.ipAddress = text;
    soap_plist *pp = nullptr;
    soap_begin(m);
    soap_serialize__vekr__data(m, SOAP_UNION__vekr__data_bladeInfo, &data);
    EXPECT_EQ(soap_pointer_lookup(m, text, SOAP_TYPE_xsd__string, &pp), 0);
    soap_begin(m);
    soap_serialize__vekr__data(m, SOAP_UNION__vekr__data_bladeMpInfo, &data);
    EXPECT_NE(soap_pointer_lookup(m, text, SOAP_TYPE_xsd__string, &pp), 0);
}

} // namespace
