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
    expect_choices_read_in_place_and_written_back(choices());
}

TEST(BladesUnion, StrictReadOfTheRecordInside)
{
    expect_strict_read_of_the_record_inside(choices());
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
