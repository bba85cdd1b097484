// The enclosure, module, rack and front-display records as choices of the
// event payload union: their choice numbers, each written under its own
// element and read back in place, strict reading of the record inside, and
// the two topology forms and the mode record under their payload names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/schema/enclosure_samples.hpp"

namespace {

using namespace enclosure;
using testbed::SoapMemory;


// The choices whose first member is required.
std::vector<Choice> choices_with_required_first_member()
{
    return {
        {3, el("enclosureStatus", enclosure_status), ENCLOSURE_CODEC(_vekr__enclosureStatus)},
        {4, el("enclosureInfo", enclosure_info), ENCLOSURE_CODEC(_vekr__enclosureInfo)},
        {5, el("krelStatus", krel_status), ENCLOSURE_CODEC(_vekr__krelStatus)},
        {6, el("krelInfo", krel_info), ENCLOSURE_CODEC(_vekr__krelInfo)},
        {28, el("enclosureTime", enclosure_time), ENCLOSURE_CODEC(_vekr__enclosureTime)},
        {32, el("lcdChatMessage", lcd_chat_message), ENCLOSURE_CODEC(_vekr__lcdChatMessage)},
        {33, el("lcdUserNotes", lcd_user_notes), ENCLOSURE_CODEC(_vekr__lcdUserNotes)},
        {34, el("lcdButtonEvent", lcd_button_event), ENCLOSURE_CODEC(_vekr__lcdButtonEvent)},
        {35, el("lcdStatus", lcd_status), ENCLOSURE_CODEC(_vekr__lcdStatus)},
        {36, el("lcdInfo", lcd_info), ENCLOSURE_CODEC(_vekr__lcdInfo)},
        {40, el("krelQnmMode", qnm_mode), ENCLOSURE_CODEC(_vekr__krelQnmMode)},
        {42, el("qnmMinFwVersionInfo", qnm_min_fw), ENCLOSURE_CODEC(_vekr__qnmMinFwVersionInfo)},
        {52, el("powerdelaySettings", powerdelay_settings), ENCLOSURE_CODEC(_vekr__powerdelaySettings)},
        {55, el("domainInfo", domain_info), ENCLOSURE_CODEC(_vekr__domainInfo)},
    };
}

// The two topology forms open with the optional rack identifier.
std::vector<Choice> topologies()
{
    return {
        {2, el("rackTopology", rack_topology), ENCLOSURE_CODEC(_vekr__rackTopology)},
        {49, el("rackTopology2", rack_topology2), ENCLOSURE_CODEC(_vekr__rackTopology2)},
    };
}

std::vector<Choice> choices()
{
    std::vector<Choice> v = topologies();
    for (const Choice &c : choices_with_required_first_member())
        v.push_back(c);
    std::sort(v.begin(), v.end(), [](const Choice &a, const Choice &b) { return a.number < b.number; });
    return v;
}

TEST(EnclosureUnion, ChoiceNumbers)
{
    const int numbers[] = {SOAP_UNION__vekr__data_rackTopology,   SOAP_UNION__vekr__data_enclosureStatus,
                           SOAP_UNION__vekr__data_enclosureInfo,  SOAP_UNION__vekr__data_krelStatus,
                           SOAP_UNION__vekr__data_krelInfo,       SOAP_UNION__vekr__data_enclosureTime,
                           SOAP_UNION__vekr__data_lcdChatMessage, SOAP_UNION__vekr__data_lcdUserNotes,
                           SOAP_UNION__vekr__data_lcdButtonEvent, SOAP_UNION__vekr__data_lcdStatus,
                           SOAP_UNION__vekr__data_lcdInfo,        SOAP_UNION__vekr__data_krelQnmMode,
                           SOAP_UNION__vekr__data_qnmMinFwVersionInfo, SOAP_UNION__vekr__data_rackTopology2,
                           SOAP_UNION__vekr__data_powerdelaySettings, SOAP_UNION__vekr__data_domainInfo};
    size_t i = 0;
    for (const Choice &c : choices())
        EXPECT_EQ(numbers[i++], c.number);
}

TEST(EnclosureUnion, EachChoiceReadInPlaceAndWrittenBack)
{
    expect_choices_read_in_place_and_written_back(choices());
}

TEST(EnclosureUnion, StrictReadOfTheRecordInside)
{
    expect_strict_read_of_the_record_inside(choices_with_required_first_member());
    // A topology without its enclosures.
    for (const Choice &c : topologies()) {
        const std::string without = with(c.xml, el("enclosures", c.number == 2 ? enc_links : enc_links2), "");
        _vekr__data data;
        int choice = -7;
        SoapMemory strict(SOAP_XML_STRICT);
        strict.begin_read(without);
        EXPECT_EQ(soap_in__vekr__data(strict, &choice, &data), nullptr) << without;
        EXPECT_EQ(strict.get()->error, SOAP_OCCURS) << without;
        SoapMemory lax;
        lax.begin_read(without);
        EXPECT_EQ(soap_in__vekr__data(lax, &choice, &data), &data) << without;
        EXPECT_EQ(choice, c.number);
    }
}

TEST(EnclosureUnion, PayloadNamesChooseTheRecord)
{
    // The mode record is "vekr:krelQnmMode" in the payload; its response
    // name is no choice. The two topology forms are told apart by name.
    SoapMemory m;
    _vekr__data data;
    int choice = -7;
    m.begin_read(el("qnmMode", qnm_mode));
    EXPECT_EQ(soap_in__vekr__data(m, &choice, &data), nullptr);
    EXPECT_EQ(choice, 0);
    m.begin_read(el("rackTopology2", el("enclosures", el("enclosure", enc_link2_bare))));
    ASSERT_EQ(soap_in__vekr__data(m, &choice, &data), &data);
    EXPECT_EQ(choice, 49);
    ASSERT_EQ(data.rackTopology2.enclosures.__sizeenclosure, 1);
    EXPECT_STREQ(data.rackTopology2.enclosures.enclosure[0].enclosureProductName, "Enclosure Model 8-1");
}

} // namespace
