// The enclosure, module, rack and front-display records as choices of the
// event payload union: their choice numbers, each written under its own
// element and read back in place, strict reading of the record inside, and
// the two topology forms and the mode record under their payload names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/schema/enclosure_samples.hpp"
#include "tests/schema/union_checks.hpp"

namespace {

using namespace enclosure;
using testbed::SoapMemory;

using union_checks::Choice;

std::vector<Choice> choices()
{
    return {
        {2, el("rackTopology", rack_topology), ENCLOSURE_CODEC(_vekr__rackTopology), el("enclosures", enc_links)},
        {3, el("enclosureStatus", enclosure_status), ENCLOSURE_CODEC(_vekr__enclosureStatus),
         el("wizardStatus", "WIZARD_SETUP_COMPLETE")},
        {4, el("enclosureInfo", enclosure_info), ENCLOSURE_CODEC(_vekr__enclosureInfo), empty("pduSparePartNumber")},
        {5, el("krelStatus", krel_status), ENCLOSURE_CODEC(_vekr__krelStatus), el("krelRole", "ACTIVE")},
        {6, el("krelInfo", krel_info), ENCLOSURE_CODEC(_vekr__krelInfo), el("youAreHere", "true")},
        {28, el("enclosureTime", enclosure_time), ENCLOSURE_CODEC(_vekr__enclosureTime), el("timeZone", "CET")},
        {32, el("lcdChatMessage", lcd_chat_message), ENCLOSURE_CODEC(_vekr__lcdChatMessage),
         el("screenName", "Setup")},
        {33, el("lcdUserNotes", lcd_user_notes), ENCLOSURE_CODEC(_vekr__lcdUserNotes), empty("lcdUserNotesLine4")},
        {34, el("lcdButtonEvent", lcd_button_event), ENCLOSURE_CODEC(_vekr__lcdButtonEvent),
         el("buttonState", "PRESSED")},
        {35, el("lcdStatus", lcd_status), ENCLOSURE_CODEC(_vekr__lcdStatus), el("buttonLock", "false")},
        {36, el("lcdInfo", lcd_info), ENCLOSURE_CODEC(_vekr__lcdInfo), el("fwVersion", "2.1")},
        {40, el("krelQnmMode", qnm_mode), ENCLOSURE_CODEC(_vekr__krelQnmMode), el("qnmDomainName", "Domain One")},
        {42, el("qnmMinFwVersionInfo", qnm_min_fw), ENCLOSURE_CODEC(_vekr__qnmMinFwVersionInfo), qnm_min_fw},
        {49, el("rackTopology2", rack_topology2), ENCLOSURE_CODEC(_vekr__rackTopology2), el("enclosures", enc_links2)},
        {52, el("powerdelaySettings", powerdelay_settings), ENCLOSURE_CODEC(_vekr__powerdelaySettings),
         el("servers", delay_bays)},
        {55, el("domainInfo", domain_info), ENCLOSURE_CODEC(_vekr__domainInfo),
         el("domains", el("domain", domain1) + el("domain", domain2))},
    };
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
    union_checks::each_choice_read_in_place_and_written_back(choices());
}

TEST(EnclosureUnion, StrictReadOfTheRecordInside) { union_checks::strict_read_of_the_record_inside(choices()); }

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
