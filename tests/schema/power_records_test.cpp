// The power, cooling and interconnect theme's records, requests and
// responses: the checks every theme runs (each sample read in lax and
// strict mode and written back exactly, each member left out in turn,
// members in any order, unknown members), then the power samples'
// attributes, the element names that carry two record types, the list
// items named "vekr:port" and "vekr:slot", widths, number texts, defaults
// and the whole-schema dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/schema/power_samples.hpp"

namespace {

using namespace power;
using testbed::SoapMemory;
using theme::Record;

#define C(T) THEME_CODEC(T)

std::vector<Record> records()
{
    std::vector<Record> v = {
        {el("powerSupplyStatus", supply_status), C(_vekr__powerSupplyStatus), {"diagnosticChecksEx"}},
        {el("powerSupplyStatusArray", el("powerSupplyStatus", supply_status) + el("powerSupplyStatus", supply_status2)),
         C(_vekr__powerSupplyStatusArray), {"powerSupplyStatus"}},
        {el("powerSupplyInfo", supply_info), C(_vekr__powerSupplyInfo), {}},
        {el("powerSupplyInfoArray", el("powerSupplyInfo", supply_info2)), C(_vekr__powerSupplyInfoArray),
         {"powerSupplyInfo"}},
        {el("powerSubsystemInfo", subsystem), C(_vekr__powerSubsystemInfo), {"inputPower", "inputPowerCapacity"}},
        {el("powerConfigInfo", power_config), C(_vekr__powerConfigInfo), {}},
        {el("bayOptOutArray", opt_out), C(_vekr__bayOptOutArray), {"bay"}},
        {el("powerCapConfig", cap_config), C(_vekr__powerCapConfig), {"optOutBayArray"}},
        {el("powerCapConfigInfo", cap_config_info), C(_vekr__powerCapConfigInfo), {}},
        {el("powerCapExtConfig", cap_ext_config), C(_vekr__powerCapExtConfig),
         {"activeManagerURL", "activeTimeStamp", "optOutBayArray"}},
        {el("powerCapBladeStatus", blade_cap_status), C(_vekr__powerCapBladeStatus), {"symbolicBladeNumber", "codes"}},
        {el("powerCapBladeStatusArray", blade_cap_status_array), C(_vekr__powerCapBladeStatusArray), {"status"}},
        {el("enclosurePowerStatistics", power_statistics), C(_vekr__enclosurePowerStatistics), {}},
        {el("enclosurePowerRecords", power_records), C(_vekr__enclosurePowerRecords), {"enclosurePowerRecord"}},
        {el("enclosurePowerData", power_data), C(_vekr__enclosurePowerData), {}},
        {el("enclosurePowerCollectionInfo", collection_info), C(_vekr__enclosurePowerCollectionInfo), {}},
        {el("powerReductionStatus", reduction), C(_vekr__powerReductionStatus), {}},
        {el("enclosureOutputSummary", output_summary), C(_vekr__enclosureOutputSummary), {}},
        {el("enclosureInputSummary", input_summary), C(_vekr__enclosureInputSummary), {}},
        {el("enclosureBayOutputSummary", bay_output_summary), C(_vekr__enclosureBayOutputSummary), {}},
        {el("bladePowerSummary", blade_figures), C(_vekr__bladePowerSummary), {"symbolicBladeNumber"}},
        {el("enclosureBladePowerSummary", blade_summary), C(_vekr__enclosureBladePowerSummary), {"bladePowerSummary"}},
        {el("interconnectPowerSummary", interconnect_figures), C(_vekr__interconnectPowerSummary), {}},
        {el("enclosureInterconnectPowerSummary", interconnect_summary), C(_vekr__enclosureInterconnectPowerSummary),
         {"interconnectPowerSummary"}},
        {el("enclosureFanPowerSummary", fan_summary), C(_vekr__enclosureFanPowerSummary), {}},
        {el("enclosurePowerSummary", power_summary), C(_vekr__enclosurePowerSummary), {}},
        {el("bladePowerSummary", blade_figures_ext), C(_vekr__bladePowerSummaryExt), {"symbolicBladeNumber"}},
        {el("enclosureBladePowerSummary", blade_summary_ext), C(_vekr__enclosureBladePowerSummaryExt),
         {"bladePowerSummary"}},
        {el("fanInfo", fan1), C(_vekr__fanInfo), {"diagnosticChecksEx"}},
        {el("fanInfoArray", fan_array), C(_vekr__fanInfoArray), {"fanInfo"}},
        {el("fanZone", fan_zone), C(_vekr__fanZone), {}},
        {el("fanZoneArray", fan_zone_array), C(_vekr__fanZoneArray), {"fanZone"}},
        {el("thermalSubsystemInfo", thermal_subsystem), C(_vekr__thermalSubsystemInfo), {}},
        {el("thermalInfo", thermal), C(_vekr__thermalInfo), {}},
        {el("bladeThermalInfo", blade_sensor), C(_vekr__bladeThermalInfo), {}},
        {el("bladeThermalInfoArray", blade_sensors), C(_vekr__bladeThermalInfoArray), {"bladeThermalInfo"}},
        {el("port", port_enabled1), C(_vekr__portEnabled), {}},
        {el("ports", ports), C(_vekr__portEnabledArray), {"port"}},
        {el("interconnectTrayStatus", tray_status), C(_vekr__interconnectTrayStatus), {"diagnosticChecksEx"}},
        {el("interconnectTrayStatusArray", el("interconnectTrayStatus", tray_status)),
         C(_vekr__interconnectTrayStatusArray), {"interconnectTrayStatus"}},
        {el("interconnectTrayInfo", tray_info), C(_vekr__interconnectTrayInfo), {}},
        {el("interconnectTrayInfoArray", el("interconnectTrayInfo", tray_info)), C(_vekr__interconnectTrayInfoArray),
         {"interconnectTrayInfo"}},
        {el("port", tray_port(3) + extra("x", "y")), C(_vekr__interconnectTrayPortInfo), {}},
        {el("slot", tray_slot), C(_vekr__interconnectTraySlotInfo), {"port"}},
        {el("interconnectTrayPortMap", tray_port_map), C(_vekr__interconnectTrayPortMap), {"slot"}},
        {el("interconnectTrayPortMapArray", el("interconnectTrayPortMap", tray_port_map2)),
         C(_vekr__interconnectTrayPortMapArray), {"interconnectTrayPortMap"}},
        {el("interconnectTrayQnmInfo", tray_qnm), C(_vekr__interconnectTrayQnmInfo), {}},
        {el("interconnectTrayQnmInfoArray", el("interconnectTrayQnmInfo", tray_qnm)),
         C(_vekr__interconnectTrayQnmInfoArray), {"interconnectTrayQnmInfo"}},
    };
    theme::append_operations(v, operations());
    theme::append_operations(v, stubless_operations());
    return v;
}

TEST(PowerRecords, EverySampleReadAndWrittenBackExactly) { theme::expect_read_and_written_back(records()); }

TEST(PowerRecords, EachMemberLeftOutInTurn) { theme::expect_members_left_out_in_turn(records()); }

TEST(PowerRecords, MembersInAnyOrderAndUnknownMembers)
{
    theme::expect_members_in_any_order_and_unknown_ones_skipped(records());
}

TEST(PowerRecords, PowerSamplesCarryAttributes)
{
    SoapMemory m;
    auto *rec = read_as(m, power_record1, soap_in__vekr__enclosurePowerRecord);
    ASSERT_NE(rec, nullptr);
    EXPECT_STREQ(rec->timeStamp, "2026-12-28T10:05:00Z");
    EXPECT_EQ(rec->averageWattage, 1200);
    EXPECT_EQ(rec->minWattage, 1100);
    EXPECT_EQ(rec->peakWattage, 65535);
    EXPECT_EQ(rec->powerCeiling, 0);
    EXPECT_EQ(rec->ambientTemperature, 255);
    // The time stamp is text, kept as it came.
    rec = read_as(m, with(power_record2, "2026-12-28T11:10:00+01:00", "no date &amp; no time"),
                  soap_in__vekr__enclosurePowerRecord);
    ASSERT_NE(rec, nullptr);
    EXPECT_STREQ(rec->timeStamp, "no date & no time");

    struct Case {
        std::string xml;
        int strict; // the strict read's result
        int lax;
    };
    const Codec codec = C(_vekr__enclosurePowerRecord);
    const Case cases[] = {
        // Each attribute is required: a strict read without it fails.
        {with(power_record1, R"( vekr:timeStamp="2026-12-28T10:05:00Z")", ""), SOAP_REQUIRED, SOAP_OK},
        {with(power_record1, R"( vekr:averageWattage="1200")", ""), SOAP_REQUIRED, SOAP_OK},
        {with(power_record1, R"( vekr:minWattage="1100")", ""), SOAP_REQUIRED, SOAP_OK},
        {with(power_record1, R"( vekr:peakWattage="65535")", ""), SOAP_REQUIRED, SOAP_OK},
        {with(power_record1, R"( vekr:powerCeiling="0")", ""), SOAP_REQUIRED, SOAP_OK},
        {with(power_record1, R"( vekr:ambientTemperature="255")", ""), SOAP_REQUIRED, SOAP_OK},
        // Numbers outside their widths, or no numbers, fail in either mode.
        {with(power_record1, R"("65535")", R"("65536")"), SOAP_TYPE, SOAP_TYPE},
        {with(power_record1, R"(vekr:averageWattage="1200")", R"(vekr:averageWattage="-1")"), SOAP_TYPE, SOAP_TYPE},
        {with(power_record1, R"(vekr:minWattage="1100")", R"(vekr:minWattage="11OO")"), SOAP_TYPE, SOAP_TYPE},
        {with(power_record1, R"("255")", R"("300")"), SOAP_TYPE, SOAP_TYPE},
        {with(power_record1, R"("255")", R"("256")"), SOAP_TYPE, SOAP_TYPE},
        // Any order; an empty element carries them as well.
        {R"(<vekr:enclosurePowerRecord vekr:ambientTemperature="1" vekr:powerCeiling="2" vekr:peakWattage="3" )"
         R"(vekr:minWattage="4" vekr:averageWattage="5" vekr:timeStamp="t"/>)",
         SOAP_OK, SOAP_OK},
        // A child element is no member.
        {with(power_record1, "></vekr:enclosurePowerRecord>",
              "><vekr:averageWattage>7</vekr:averageWattage></vekr:enclosurePowerRecord>"),
         SOAP_TAG_MISMATCH, SOAP_OK},
        // An attribute in no namespace is not the qualified one.
        {with(power_record1, R"( vekr:minWattage=)", R"( minWattage=)"), SOAP_REQUIRED, SOAP_OK},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(round_trip(codec, SOAP_XML_STRICT, c.xml), c.strict) << c.xml;
        EXPECT_EQ(round_trip(codec, SOAP_IO_DEFAULT, c.xml), c.lax) << c.xml;
    }
    rec = read_as(m, cases[0].xml, soap_in__vekr__enclosurePowerRecord);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->timeStamp, nullptr);
    rec = read_as(m, cases[11].xml, soap_in__vekr__enclosurePowerRecord);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->averageWattage, 5);
    EXPECT_EQ(rec->ambientTemperature, 1);
    EXPECT_STREQ(rec->timeStamp, "t");
    rec = read_as(m, cases[12].xml, soap_in__vekr__enclosurePowerRecord);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->averageWattage, 1200) << "the child is skipped";

    // A null time stamp is left out; numbers are written when 0.
    _vekr__enclosurePowerRecord r;
    soap_default__vekr__enclosurePowerRecord(m, &r);
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__enclosurePowerRecord(s, "vekr:enclosurePowerRecord", -1, &r, ""); }),
              R"(<vekr:enclosurePowerRecord vekr:averageWattage="0" vekr:minWattage="0" vekr:peakWattage="0" )"
              R"(vekr:powerCeiling="0" vekr:ambientTemperature="0"></vekr:enclosurePowerRecord>)");
    // An empty list of samples satisfies the power data's required member.
    const std::string data = el("enclosurePowerData", el("enclosurePowerStatistics", power_statistics) +
                                                          el("enclosurePowerRecords", ""));
    EXPECT_EQ(round_trip(C(_vekr__enclosurePowerData), SOAP_XML_STRICT, data), SOAP_OK);
    auto *d = read_as(m, data, soap_in__vekr__enclosurePowerData);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->enclosurePowerRecords.__sizeenclosurePowerRecord, 0);
    EXPECT_EQ(d->enclosurePowerRecords.__sizeextraData, 0);
}

TEST(PowerRecords, OneElementNameForTwoRecordTypes)
{
    const std::vector<theme::Misread> cases = {
        // The cap response holds the cap with its measured range: a plain
        // cap there misses the required measurements.
        {"a plain cap in the cap response",
         el("getPowerCapConfigResponse", el("powerCapConfig", el("powerCap", "5200"))),
         C(_vekr__getPowerCapConfigResponse), SOAP_OCCURS,
         el("getPowerCapConfigResponse",
            el("powerCapConfig",
               el("enclosureMinWattageMeasured", "0") + el("enclosureMaxWattageMeasured", "0") +
                   el("enclosurePowerCapLowerBound", "0") + el("enclosurePowerCapUpperBound", "0") +
                   el("enclosureHighLine", "false") + el("enclosureAcPhaseType", "0") +
                   el("enclosureEstimatedVoltage", "0") + el("powerCap", "5200") + el("optOutBayArray", "")))},
        // The same element read as the plain cap, as an event carries it:
        // the measurements are no members of it.
        {"the cap response's record read as the plain cap", el("powerCapConfig", cap_config_info),
         C(_vekr__powerCapConfig), SOAP_TAG_MISMATCH,
         el("powerCapConfig", el("powerCap", "5200") + el("optOutBayArray", opt_out) + extra("measured", "24h"))},
        // An extended blade item inside the whole summary: its minimum cap
        // and extension items are no members of the plain item.
        {"an extended blade item in the plain summary",
         el("enclosureBladePowerSummary", el("bladePowerSummary", blade_figures_ext) + el("powerAllocated", "1")),
         C(_vekr__enclosureBladePowerSummary), SOAP_TAG_MISMATCH,
         el("enclosureBladePowerSummary", el("bladePowerSummary", blade_figures) + el("powerAllocated", "1"))},
        // A plain blade item inside the extended summary misses its minimum cap.
        {"a plain blade item in the extended summary",
         el("getEnclosureBladePowerSummaryResponse",
            el("enclosureBladePowerSummary",
               el("bladePowerSummary", blade_figures) + el("powerAllocated", "1") + el("minPowerCap", "2"))),
         C(_vekr__getEnclosureBladePowerSummaryResponse), SOAP_OCCURS,
         el("getEnclosureBladePowerSummaryResponse",
            el("enclosureBladePowerSummary", el("bladePowerSummary", blade_figures + el("minPowerCap", "0")) +
                                                 el("powerAllocated", "1") + el("minPowerCap", "2")))},
        // "vekr:port" is a port's flag inside "vekr:ports" ...
        {"a slot's port inside the enabled flags", el("ports", el("port", tray_port(1))),
         C(_vekr__portEnabledArray), SOAP_TAG_MISMATCH,
         el("ports", el("port", el("portNumber", "0") + el("enabled", "false")))},
        // ... and a port of a slot inside "vekr:slot", where "vekr:portEnabled"
        // is the port's enumeration.
        {"an enabled flag inside a slot", el("slot", el("interconnectTraySlotNumber", "1") +
                                                         el("type", "INTERCONNECT_TRAY_TYPE_FC") +
                                                         el("port", port_enabled1)),
         C(_vekr__interconnectTraySlotInfo), SOAP_TAG_MISMATCH,
         el("slot", el("interconnectTraySlotNumber", "1") + el("type", "INTERCONNECT_TRAY_TYPE_FC") +
                        el("port", el("interconnectTraySlotPortNumber", "0") + el("bladeBayNumber", "0") +
                                       el("bladeMezzNumber", "0") + el("bladeMezzPortNumber", "0") +
                                       el("portStatus", "INTERCONNECT_TRAY_PORT_STATUS_UNKNOWN") +
                                       el("portEnabled", "INTERCONNECT_TRAY_PORT_ENABLED_UNKNOWN") +
                                       el("portUidStatus", "INTERCONNECT_TRAY_UID_UNKNOWN") +
                                       el("portLinkLedStatus", "INTERCONNECT_TRAY_LINK_LED_UNKNOWN")))},
        {"the port-info enumeration is no enabled-flag record",
         el("port", with(tray_port(1), el("portEnabled", "INTERCONNECT_TRAY_PORT_ENABLED"),
                         el("portEnabled", port_enabled1))),
         C(_vekr__interconnectTrayPortInfo), SOAP_TYPE,
         // Its text is empty outside strict mode: the enumeration's 0.
         el("port", with(tray_port(1), el("portEnabled", "INTERCONNECT_TRAY_PORT_ENABLED"),
                         el("portEnabled", "INTERCONNECT_TRAY_PORT_ENABLED_UNKNOWN")))},
        // A list record holds only its items.
        {"extension items in a list record",
         el("interconnectTrayInfoArray", el("interconnectTrayInfo", tray_info) + extra("a", "b")),
         C(_vekr__interconnectTrayInfoArray), SOAP_TAG_MISMATCH,
         el("interconnectTrayInfoArray", el("interconnectTrayInfo", tray_info))},
        {"extension items in the supply list", el("powerSupplyInfoArray", extra("a", "b")),
         C(_vekr__powerSupplyInfoArray), SOAP_TAG_MISMATCH, el("powerSupplyInfoArray", "")},
    };
    theme::expect_misreads(cases);

    // The same item read in the two places yields the two record types.
    SoapMemory m;
    auto *plain = read_as(m, el("enclosurePowerSummary", power_summary), soap_in__vekr__enclosurePowerSummary);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->enclosureBladePowerSummary.__sizebladePowerSummary, 2);
    EXPECT_EQ(plain->enclosureBladePowerSummary.bladePowerSummary[0].powerCap, -32768);
    auto *ext = read_as(m, el("getEnclosureBladePowerSummaryResponse", el("enclosureBladePowerSummary", blade_summary_ext)),
                        soap_in__vekr__getEnclosureBladePowerSummaryResponse);
    ASSERT_NE(ext, nullptr);
    ASSERT_EQ(ext->enclosureBladePowerSummary.__sizebladePowerSummary, 2);
    EXPECT_EQ(ext->enclosureBladePowerSummary.bladePowerSummary[0].minPowerCap, 120);
    EXPECT_EQ(ext->enclosureBladePowerSummary.bladePowerSummary[1].minPowerCap, -1);
    EXPECT_EQ(ext->enclosureBladePowerSummary.minPowerCap, 70000);
    auto *cap = read_as(m, el("getPowerCapConfigResponse", el("powerCapConfig", cap_config_info)),
                        soap_in__vekr__getPowerCapConfigResponse);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->powerCapConfig.enclosureMaxWattageMeasured, 4100);
    ASSERT_EQ(cap->powerCapConfig.optOutBayArray.__sizebay, 3);
    EXPECT_EQ(cap->powerCapConfig.optOutBayArray.bay[1], xsd__boolean__false_);
    auto *status = read_as(m, el("interconnectTrayStatus", tray_status), soap_in__vekr__interconnectTrayStatus);
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->ports.__sizeport, 2);
    EXPECT_EQ(status->ports.port[1].portNumber, 16);
    EXPECT_EQ(status->ports.port[1].enabled, xsd__boolean__false_);
    auto *map = read_as(m, el("interconnectTrayPortMap", tray_port_map), soap_in__vekr__interconnectTrayPortMap);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->numberOfSlots, 4) << "carried beside the two slots";
    ASSERT_EQ(map->__sizeslot, 2);
    ASSERT_EQ(map->slot[0].__sizeport, 2);
    EXPECT_EQ(map->slot[0].port[1].bladeBayNumber, 4);
    EXPECT_EQ(map->slot[0].port[0].portEnabled, _vekr__interconnectTrayPortEnabled__INTERCONNECT_TRAY_PORT_ENABLED);
    EXPECT_EQ(map->slot[1].__sizeport, 0);
    EXPECT_EQ(map->slot[1].port, nullptr);
    EXPECT_EQ(map->sizeType, _vekr__interconnectTraySizeType__INTERCONNECT_TRAY_SIZE_TYPE_x002d_1X1);
    auto *codes = read_as(m, el("powerCapBladeStatus", blade_cap_status), soap_in__vekr__powerCapBladeStatus);
    ASSERT_NE(codes, nullptr);
    ASSERT_EQ(codes->__sizecodes, 3);
    EXPECT_EQ(codes->codes[1], -2);
}

TEST(PowerRecords, EmptyListsSatisfyTheirRecords)
{
    SoapMemory m;
    // An empty "vekr:ports" is the required member, with no port in it.
    const std::string status = el("interconnectTrayStatus", with(tray_status, el("ports", ports), el("ports", "")));
    EXPECT_EQ(round_trip(C(_vekr__interconnectTrayStatus), SOAP_XML_STRICT, status), SOAP_OK);
    auto *s = read_as(m, status, soap_in__vekr__interconnectTrayStatus);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ports.__sizeport, 0);
    EXPECT_EQ(s->ports.port, nullptr);
    // A summary without blade items holds only the blades' allocation, and
    // reads back without items.
    _vekr__enclosureBladePowerSummary blades{0, nullptr, 700};
    const std::string written = m.write([&](soap *x) {
        soap_out__vekr__enclosureBladePowerSummary(x, "vekr:enclosureBladePowerSummary", -1, &blades, "");
    });
    EXPECT_EQ(written, el("enclosureBladePowerSummary", el("powerAllocated", "700")));
    auto *back = read_as(m, written, soap_in__vekr__enclosureBladePowerSummary);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->__sizebladePowerSummary, 0);
    EXPECT_EQ(back->bladePowerSummary, nullptr);
    EXPECT_EQ(back->powerAllocated, 700);
    // A fan zone whose fan list is empty still has the member.
    EXPECT_EQ(round_trip(C(_vekr__fanZone), SOAP_XML_STRICT, el("fanZone", fan_zone2)), SOAP_OK);
    // The port map's slot count travels beside its slots, either way.
    _vekr__interconnectTraySlotInfo slot;
    soap_default__vekr__interconnectTraySlotInfo(m, &slot);
    _vekr__interconnectTrayPortMap map;
    soap_default__vekr__interconnectTrayPortMap(m, &map);
    map.numberOfSlots = 0;
    map.__sizeslot = 1;
    map.slot = &slot;
    EXPECT_NE(m.write([&](soap *x) { soap_out__vekr__interconnectTrayPortMap(x, "vekr:m", -1, &map, ""); })
                  .find(el("numberOfSlots", "0") + el("slot", el("interconnectTraySlotNumber", "0") +
                                                                   el("type", "INTERCONNECT_TRAY_TYPE_NO_CONNECTION"))),
              std::string::npos);
}

TEST(PowerRecords, WidthsFollowTheEnclosingRecord)
{
    struct Case {
        std::string xml;
        Codec codec;
        int result; // in both modes
    };
    const Case cases[] = {
        // powerAllocated: 32 bits in the blade records, 16 in the others.
        {el("enclosureBladePowerSummary", el("powerAllocated", "40000")), C(_vekr__enclosureBladePowerSummary), SOAP_OK},
        {el("enclosureInterconnectPowerSummary", el("powerAllocated", "40000")),
         C(_vekr__enclosureInterconnectPowerSummary), SOAP_TYPE},
        {with(el("enclosureFanPowerSummary", fan_summary), el("powerAllocated", "400"), el("powerAllocated", "40000")),
         C(_vekr__enclosureFanPowerSummary), SOAP_TYPE},
        {el("interconnectPowerSummary", el("bayNumber", "1") + el("powerAllocated", "-32769")),
         C(_vekr__interconnectPowerSummary), SOAP_TYPE},
        {el("enclosureInputSummary", with(input_summary, "1500", "40000")), C(_vekr__enclosureInputSummary), SOAP_OK},
        {el("bladePowerSummary", with(blade_figures, el("presentPower", "210"), el("presentPower", "40000"))),
         C(_vekr__bladePowerSummary), SOAP_TYPE},
        // minPowerCap: 16 bits in a blade item, 32 in the summary.
        {el("bladePowerSummary", with(blade_figures_ext, el("minPowerCap", "120"), el("minPowerCap", "70000"))),
         C(_vekr__bladePowerSummaryExt), SOAP_TYPE},
        // bayNumber: a byte in the records, an int in the requests and
        // the summaries.
        {with(el("fanInfo", fan1), bay(5), bay(256)), C(_vekr__fanInfo), SOAP_TYPE},
        {with(el("thermalInfo", thermal), bay(3), bay(-1)), C(_vekr__thermalInfo), SOAP_TYPE},
        {with(el("powerSupplyInfo", supply_info), bay(4), bay(300)), C(_vekr__powerSupplyInfo), SOAP_TYPE},
        {el("getFanInfo", bay(256)), C(vekr__getFanInfo), SOAP_OK},
        {el("getInterconnectTrayStatus", bay(-1)), C(vekr__getInterconnectTrayStatus), SOAP_OK},
        {el("interconnectPowerSummary", bay(1000) + el("powerAllocated", "1")), C(_vekr__interconnectPowerSummary),
         SOAP_OK},
        // The sample count is 16 bits unsigned.
        {el("setEnclosurePowerCollectionInfo", el("enclosurePowerCollectionMode", "FIVE_MIN") + el("sampleCount", "65536")),
         C(vekr__setEnclosurePowerCollectionInfo), SOAP_TYPE},
        // sensorType: the enumeration's name in a thermal record, a number
        // in a blade sensor.
        {el("bladeThermalInfo", with(blade_sensor, el("sensorType", "1"), el("sensorType", "SENSOR_TYPE_BLADE"))),
         C(_vekr__bladeThermalInfo), SOAP_TYPE},
        {el("thermalInfo", with(thermal, "SENSOR_TYPE_BLADE", "1")), C(_vekr__thermalInfo), SOAP_OK},
        {el("getThermalInfo", el("sensorType", "SENSOR_STATUS_OK") + bay(1)), C(vekr__getThermalInfo), SOAP_TYPE},
        // The redundancy of a zone and of the cooling subsystem is the
        // plain redundancy, not the power redundancy.
        {el("fanZone", with(fan_zone, ">REDUNDANT<", ">AC_REDUNDANT<")), C(_vekr__fanZone), SOAP_TYPE},
        // A failing item fails the list record.
        {el("ports", el("port", port_enabled1) + el("port", el("portNumber", "256") + el("enabled", "true"))),
         C(_vekr__portEnabledArray), SOAP_TYPE},
        {el("bayOptOutArray", el("bay", "yes")), C(_vekr__bayOptOutArray), SOAP_TYPE},
    };
    for (const Case &c : cases)
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT})
            EXPECT_EQ(round_trip(c.codec, mode, c.xml), c.result) << mode << " " << c.xml;
    SoapMemory m;
    auto *bay_int = read_as(m, el("interconnectPowerSummary", bay(1000) + el("powerAllocated", "1")),
                            soap_in__vekr__interconnectPowerSummary);
    ASSERT_NE(bay_int, nullptr);
    EXPECT_EQ(bay_int->bayNumber, 1000);
    auto *sensor = read_as(m, el("thermalInfo", with(thermal, "SENSOR_TYPE_BLADE", "4")), soap_in__vekr__thermalInfo);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->sensorType, _vekr__sensorType__SENSOR_TYPE_ENC);
}

TEST(PowerRecords, FloatTexts)
{
    SoapMemory m;
    auto read = [&](const std::string &text, soap_mode mode = SOAP_IO_DEFAULT) -> const _vekr__powerSubsystemInfo * {
        SoapMemory in(mode);
        const std::string xml = el("powerSubsystemInfo", with(subsystem, el("inputPower", "0.1"), el("inputPower", text)));
        in.begin_read(xml);
        auto *r = soap_in__vekr__powerSubsystemInfo(in, "vekr:powerSubsystemInfo", nullptr, "");
        if (r == nullptr)
            return nullptr;
        static _vekr__powerSubsystemInfo copy;
        copy = *r;
        return &copy;
    };
    struct Case {
        const char *text;
        float value; // NAN when the read fails
    } cases[] = {
        {"INF", INFINITY}, {"+INF", INFINITY}, {"-INF", -INFINITY}, {"inf", INFINITY}, {"-Inf", -INFINITY},
        {"1e3", 1000.0f}, {"-2.5", -2.5f}, {"", NAN}, {"W12", NAN},
        // The runtime takes no number with characters after it.
        {"12W", NAN},
    };
    for (const Case &c : cases) {
        const _vekr__powerSubsystemInfo *r = read(c.text);
        if (std::isnan(c.value)) {
            EXPECT_EQ(r, nullptr) << c.text;
            EXPECT_EQ(read(c.text, SOAP_XML_STRICT), nullptr) << c.text;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.text;
        EXPECT_EQ(r->inputPower, c.value) << c.text;
    }
    const _vekr__powerSubsystemInfo *nan = read("nan");
    ASSERT_NE(nan, nullptr);
    EXPECT_TRUE(std::isnan(nan->inputPower));

    _vekr__powerSubsystemInfo s;
    soap_default__vekr__powerSubsystemInfo(m, &s);
    s.inputPowerVa = NAN;
    s.inputPowerCapacityVa = -INFINITY;
    s.inputPower = 123456789.0f;
    s.inputPowerCapacity = 1.0f / 3.0f;
    const std::string written =
        m.write([&](soap *x) { soap_out__vekr__powerSubsystemInfo(x, "vekr:p", -1, &s, ""); });
    EXPECT_NE(written.find(el("inputPowerVa", "NaN")), std::string::npos) << written;
    EXPECT_NE(written.find(el("inputPowerCapacityVa", "-INF")), std::string::npos) << written;
    EXPECT_NE(written.find(el("inputPower", "1.2345679e+08")), std::string::npos) << written;
    EXPECT_NE(written.find(el("inputPowerCapacity", "0.33333334")), std::string::npos) << written;
}

TEST(PowerRecords, Defaults)
{
    SoapMemory m;
    using theme::written_default;
    std::vector<Operation> all = operations();
    all.insert(all.end(), stubless_operations().begin(), stubless_operations().end());
    theme::expect_success_markers_default_to_empty_text(all);
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const Operation &op) { return op.optional_response.count("returnCodeOk") > 0; }),
              10);
    struct Case {
        Codec codec;
        std::string tag;
        std::string xml;
    } cases[] = {
        {C(_vekr__getInterconnectTrayVendorInfoBlockResponse), "vekr:r", "<vekr:r></vekr:r>"},
        // Requests without inputs are empty elements.
        {C(vekr__getPowerSubsystemInfo), "vekr:getPowerSubsystemInfo",
         "<vekr:getPowerSubsystemInfo></vekr:getPowerSubsystemInfo>"},
        {C(vekr__getInterconnectTrayQnmInfoArray), "vekr:q", "<vekr:q></vekr:q>"},
        // Enumerations without a value 0 write the number.
        {C(vekr__setEnclosurePowerCollectionInfo), "vekr:s",
         el("s", el("enclosurePowerCollectionMode", "0") + el("sampleCount", "0"))},
        {C(vekr__setInterconnectTrayUid), "vekr:u", el("u", bay(0) + el("uid", "0"))},
        {C(vekr__getThermalInfo), "vekr:t", el("t", el("sensorType", "0") + bay(0))},
        {C(vekr__setPowerConfigInfo), "vekr:c",
         el("c", el("redundancyMode", "REDUNDANT_UNKNOWN") + el("powerCeiling", "0") +
                     el("dynamicPowerSaverEnabled", "false"))},
        // Required records are written with their own required members;
        // empty lists write nothing.
        {C(_vekr__fanZone), "vekr:fanZone",
         el("fanZone", el("zoneNumber", "0") + el("redundant", "REDUNDANCY_NO_OP") +
                           el("operationalStatus", "OP_STATUS_UNKNOWN") + el("targetRpm", "0") +
                           el("targetPwm", "0") + el("deviceBayArray", "") + el("fanInfoArray", ""))},
        {C(_vekr__powerCapExtConfig), "vekr:x",
         el("x", el("startupEDPCCap", "0") + el("startupDeratedCapacity", "0") + el("startupRatedCapacity", "0") +
                     el("activeEDPCCap", "0") + el("activeDeratedCapacity", "0") + el("activeRatedCapacity", "0") +
                     el("optOutBayArray", ""))},
        {C(_vekr__interconnectTrayPortMap), "vekr:m",
         el("m", el("interconnectTrayBayNumber", "0") + el("status", "UNKNOWN") +
                     el("sizeType", "INTERCONNECT_TRAY_SIZE_TYPE_MT") +
                     el("passThroughModeEnabled", "INTERCONNECT_TRAY_PASSTHROUGH_UNKNOWN") +
                     el("numberOfSlots", "0"))},
        {C(_vekr__enclosureBladePowerSummaryExt), "vekr:e",
         el("e", el("powerAllocated", "0") + el("minPowerCap", "0"))},
        {C(_vekr__getEnclosurePowerDataResponse), "vekr:d",
         el("d", el("enclosurePowerData",
                    el("enclosurePowerStatistics", el("sampleCount", "0") + el("averageWattage", "0") +
                                                       el("minWattage", "0") + el("peakWattage", "0")) +
                        el("enclosurePowerRecords", "")))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(written_default(c.codec, c.tag), c.xml);

    // Missing members read as defaults outside strict mode.
    auto *block = read_as(m, std::string("<vekr:getInterconnectTrayVendorInfoBlockResponse/>"),
                          soap_in__vekr__getInterconnectTrayVendorInfoBlockResponse);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->blockData, nullptr);
    auto *summary = read_as(m, el("enclosurePowerSummary", el("enclosureOutputSummary", output_summary)),
                            soap_in__vekr__enclosurePowerSummary);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->enclosureOutputSummary.availablePower, 3350);
    EXPECT_EQ(summary->enclosureFanPowerSummary.fanCount, 0);
    EXPECT_EQ(summary->enclosureBladePowerSummary.bladePowerSummary, nullptr);
    // Hexadecimal text is carried as it stands, in either direction.
    auto *hex = read_as(m, el("setInterconnectTrayVendorInfoBlock", bay(1) + el("blockNumber", "0") +
                                                                       el("blockData", "zz&amp;")),
                        soap_in_vekr__setInterconnectTrayVendorInfoBlock);
    ASSERT_NE(hex, nullptr);
    EXPECT_STREQ(hex->blockData, "zz&");
}

TEST(PowerRecords, WholeSchemaDispatch)
{
    SoapMemory m;
    struct Case {
        std::string xml;
        int type;
    } cases[] = {
        {el("fanInfo", ""), SOAP_TYPE__vekr__fanInfo},
        {el("powerCapConfig", ""), SOAP_TYPE__vekr__powerCapConfig},
        {el("bladePowerSummary", ""), SOAP_TYPE__vekr__bladePowerSummary},
        {el("enclosureBladePowerSummary", ""), SOAP_TYPE__vekr__enclosureBladePowerSummary},
        {el("interconnectTrayPortMap", ""), SOAP_TYPE__vekr__interconnectTrayPortMap},
        {el("getInterconnectTrayQnmInfoArray", ""), SOAP_TYPE_vekr__getInterconnectTrayQnmInfoArray},
        {el("setInterconnectTrayAdminPassword", bay(2)), SOAP_TYPE_vekr__setInterconnectTrayAdminPassword},
        {el("getThermalInfoResponse", ""), SOAP_TYPE__vekr__getThermalInfoResponse},
        {power_record1, SOAP_TYPE__vekr__enclosurePowerRecord},
        {R"(<x xsi:type="vekr:enclosurePowerCollectionInfo"></x>)", SOAP_TYPE__vekr__enclosurePowerCollectionInfo},
    };
    for (const Case &c : cases) {
        m.begin_read(c.xml);
        int type = -1;
        EXPECT_NE(soap_getelement(m, nullptr, &type), nullptr) << c.xml << " " << m.get()->error;
        EXPECT_EQ(type, c.type) << c.xml;
    }
    // Records are written under their own element names whatever the tag.
    _vekr__interconnectPowerSummary figures{3, -4};
    EXPECT_EQ(m.write([&](soap *s) {
                  soap_putelement(s, &figures, "fault", -1, SOAP_TYPE__vekr__interconnectPowerSummary);
              }),
              el("interconnectPowerSummary", el("bayNumber", "3") + el("powerAllocated", "-4")));
    vekr__getFanInfo request{9};
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, &request, "q", -1, SOAP_TYPE_vekr__getFanInfo); }),
              R"(<q xsi:type="vekr:getFanInfo"><vekr:bayNumber>9</vekr:bayNumber></q>)");
}

} // namespace
