// The network records as choices of the event payload union: their choice
// numbers, each written under its own element and read back in place, and
// strict reading of the record inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/schema/network_samples.hpp"

namespace {

using namespace network;
using testbed::SoapMemory;

// The choices whose first member is required.
std::vector<Choice> choices_with_required_first_member()
{
    return {
        {24, el("snmpInfo", snmp_info), THEME_CODEC(_vekr__snmpInfo)},
        {25, el("snmpInfo3", snmp_info3), THEME_CODEC(_vekr__snmpInfo3)},
        {26, el("enclosureNetworkInfo", enclosure_network), THEME_CODEC(_vekr__enclosureNetworkInfo)},
        {27, el("krelNetworkInfo", krel_network), THEME_CODEC(_vekr__krelNetworkInfo)},
        {29, el("alertmailInfo", alertmail), THEME_CODEC(_vekr__alertmailInfo)},
        {31, el("ebipaInfo", ebipa_info), THEME_CODEC(_vekr__ebipaInfo)},
        {46, el("ebipaInfoEx", ebipa_info_ex), THEME_CODEC(_vekr__ebipaInfoEx)},
    };
}

std::vector<Choice> choices()
{
    std::vector<Choice> v = choices_with_required_first_member();
    v.push_back({57, el("vlanInfo", vlan_info), THEME_CODEC(_vekr__vlanInfo)});
    v.push_back({62, el("ebipav6InfoEx", v6_info_ex), THEME_CODEC(_vekr__ebipav6InfoEx)});
    return v;
}

TEST(NetworkUnion, ChoiceNumbers)
{
    EXPECT_EQ(SOAP_UNION__vekr__data_snmpInfo, 24);
    EXPECT_EQ(SOAP_UNION__vekr__data_snmpInfo3, 25);
    EXPECT_EQ(SOAP_UNION__vekr__data_enclosureNetworkInfo, 26);
    EXPECT_EQ(SOAP_UNION__vekr__data_krelNetworkInfo, 27);
    EXPECT_EQ(SOAP_UNION__vekr__data_alertmailInfo, 29);
    EXPECT_EQ(SOAP_UNION__vekr__data_ebipaInfo, 31);
    EXPECT_EQ(SOAP_UNION__vekr__data_ebipaInfoEx, 46);
    EXPECT_EQ(SOAP_UNION__vekr__data_vlanInfo, 57);
    EXPECT_EQ(SOAP_UNION__vekr__data_ebipav6InfoEx, 62);
}

TEST(NetworkUnion, EachChoiceReadInPlaceAndWrittenBack)
{
    expect_choices_read_in_place_and_written_back(choices());
}

TEST(NetworkUnion, StrictReadOfTheRecordInside)
{
    expect_strict_read_of_the_record_inside(choices_with_required_first_member());
    // A VLAN configuration without its one required byte, and extended IPv6
    // settings with neither half, which both may be missing.
    struct Case {
        std::string xml;
        int strict;
        int choice;
    } cases[] = {
        {el("vlanInfo", el("cfgArray", "") + el("portArray", "")), SOAP_OCCURS, 0},
        {el("vlanInfo", el("vlanEnable", "0") + el("cfgArray", "") + el("portArray", "")), SOAP_OK, 57},
        {el("ebipav6InfoEx", ""), SOAP_OK, 62},
    };
    for (const Case &c : cases) {
        SoapMemory strict(SOAP_XML_STRICT);
        strict.begin_read(c.xml);
        _vekr__data data;
        int choice = -7;
        soap_in__vekr__data(strict, &choice, &data);
        EXPECT_EQ(strict.get()->error, c.strict) << c.xml;
        EXPECT_EQ(choice, c.choice) << c.xml;
    }
}

} // namespace
