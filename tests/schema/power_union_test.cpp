// The power, cooling and interconnect records as choices of the event
// payload union: their choice numbers, each written under its own element
// and read back in place, and strict reading of the record inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/schema/power_samples.hpp"

namespace {

using namespace power;
using theme::Choice;

std::vector<Choice> choices()
{
    return {
        {11, el("fanInfo", fan1), THEME_CODEC(_vekr__fanInfo)},
        {12, el("interconnectTrayStatus", tray_status), THEME_CODEC(_vekr__interconnectTrayStatus)},
        {13, el("interconnectTrayInfo", tray_info), THEME_CODEC(_vekr__interconnectTrayInfo)},
        {14, el("interconnectTrayPortMap", tray_port_map), THEME_CODEC(_vekr__interconnectTrayPortMap)},
        {15, el("powerSupplyInfo", supply_info), THEME_CODEC(_vekr__powerSupplyInfo)},
        {16, el("powerSupplyStatus", supply_status), THEME_CODEC(_vekr__powerSupplyStatus)},
        {17, el("powerSubsystemInfo", subsystem), THEME_CODEC(_vekr__powerSubsystemInfo)},
        {18, el("powerConfigInfo", power_config), THEME_CODEC(_vekr__powerConfigInfo)},
        {19, el("thermalInfo", thermal), THEME_CODEC(_vekr__thermalInfo)},
        {38, el("thermalSubsystemInfo", thermal_subsystem), THEME_CODEC(_vekr__thermalSubsystemInfo)},
        {41, el("powerReductionStatus", reduction), THEME_CODEC(_vekr__powerReductionStatus)},
        {45, el("fanZone", fan_zone), THEME_CODEC(_vekr__fanZone)},
        // The plain cap, not the one the cap response holds.
        {56, el("powerCapConfig", cap_config), THEME_CODEC(_vekr__powerCapConfig)},
    };
}

TEST(PowerUnion, ChoiceNumbers)
{
    EXPECT_EQ(SOAP_UNION__vekr__data_fanInfo, 11);
    EXPECT_EQ(SOAP_UNION__vekr__data_interconnectTrayStatus, 12);
    EXPECT_EQ(SOAP_UNION__vekr__data_interconnectTrayInfo, 13);
    EXPECT_EQ(SOAP_UNION__vekr__data_interconnectTrayPortMap, 14);
    EXPECT_EQ(SOAP_UNION__vekr__data_powerSupplyInfo, 15);
    EXPECT_EQ(SOAP_UNION__vekr__data_powerSupplyStatus, 16);
    EXPECT_EQ(SOAP_UNION__vekr__data_powerSubsystemInfo, 17);
    EXPECT_EQ(SOAP_UNION__vekr__data_powerConfigInfo, 18);
    EXPECT_EQ(SOAP_UNION__vekr__data_thermalInfo, 19);
    EXPECT_EQ(SOAP_UNION__vekr__data_thermalSubsystemInfo, 38);
    EXPECT_EQ(SOAP_UNION__vekr__data_powerReductionStatus, 41);
    EXPECT_EQ(SOAP_UNION__vekr__data_fanZone, 45);
    EXPECT_EQ(SOAP_UNION__vekr__data_powerCapConfig, 56);
}

TEST(PowerUnion, EachChoiceReadInPlaceAndWrittenBack) { theme::expect_choices_read_in_place_and_written_back(choices()); }

TEST(PowerUnion, StrictReadOfTheRecordInside) { theme::expect_strict_read_of_the_record_inside(choices()); }

TEST(PowerUnion, TheCapChoiceIsThePlainCap)
{
    // The cap response's record under the choice's element: the
    // measurements are no members of the plain cap.
    SoapMemory strict(SOAP_XML_STRICT);
    _vekr__data data;
    int choice = -7;
    strict.begin_read(el("powerCapConfig", cap_config_info));
    EXPECT_EQ(soap_in__vekr__data(strict, &choice, &data), nullptr);
    EXPECT_EQ(choice, 0);
    SoapMemory lax;
    lax.begin_read(el("powerCapConfig", cap_config_info));
    ASSERT_EQ(soap_in__vekr__data(lax, &choice, &data), &data);
    EXPECT_EQ(choice, 56);
    EXPECT_EQ(data.powerCapConfig.powerCap, 5200);
    EXPECT_EQ(data.powerCapConfig.optOutBayArray.__sizebay, 3);
}

} // namespace
