// Sample messages of the power, cooling and interconnect theme in the
// exact form the writers give them, shared by the record and the stub
// tests: every member set, lists of more than one item, nested records,
// the power samples' attributes and the theme's irregular names. Each
// record's sample is one string, so that it is the same wherever it is
// nested.
#pragma once

#include <string>
#include <vector>

#include "tests/schema/theme_samples.hpp"

namespace power {

using namespace theme;

inline const std::string diagnostics_ex =
    R"(<vekr:diagnosticChecksEx><vekr:diagnosticData vekr:name="fuse">ERROR</vekr:diagnosticData>)"
    R"(<vekr:diagnosticData vekr:name="inlet">NO_ERROR</vekr:diagnosticData></vekr:diagnosticChecksEx>)";

// ---- power supplies and the power subsystem

inline const std::string supply_status =
    el("bayNumber", "2") + el("presence", "PRESENT") + el("operationalStatus", "OP_STATUS_OK") +
    el("inputStatus", "OP_STATUS_DEGRADED") + el("diagnosticChecks", diagnostic_checks("acFailure")) +
    diagnostics_ex + extra("inlet", "C19");
inline const std::string supply_status2 = el("bayNumber", "255") + el("presence", "ABSENT") +
                                          el("operationalStatus", "OP_STATUS_UNKNOWN") +
                                          el("inputStatus", "OP_STATUS_UNKNOWN") +
                                          el("diagnosticChecks", diagnostic_checks("redundancy")) +
                                          el("diagnosticChecksEx", "");
inline const std::string supply_info = el("bayNumber", "4") + el("presence", "PRESENT") +
                                       el("modelNumber", "Supply Model 4-2") + el("sparePartNumber", "SP-0042-01") +
                                       el("serialNumber", "ZR0042") + el("capacity", "2450") +
                                       el("actualOutput", "812") + extra("efficiency", "platinum &amp; more");
inline const std::string supply_info2 = el("bayNumber", "6") + el("presence", "SUBSUMED") + empty("modelNumber") +
                                        empty("sparePartNumber") + empty("serialNumber") + el("capacity", "-1") +
                                        el("actualOutput", "0");
// Floats with the module's "%.8g".
inline const std::string subsystem =
    el("subsystemType", "INTERNAL_AC") + el("operationalStatus", "OP_STATUS_OK") + el("redundancy", "REDUNDANT") +
    el("redundancyMode", "AC_REDUNDANT_WITH_POWER_CEILING") + el("capacity", "7350") +
    el("redundantCapacity", "4900") + el("outputPower", "1234") + el("powerConsumed", "1100") +
    el("inputPowerVa", "1313.5") + el("inputPowerCapacityVa", "8125.25") + el("inputPower", "0.1") +
    el("inputPowerCapacity", "-7800") + el("goodPowerSupplies", "6") + el("wantedPowerSupplies", "6") +
    el("neededPowerSupplies", "3") + extra("phase", "1");

// ---- power configuration, caps and reduction

inline const std::string power_config = el("powerCeiling", "7000") +
                                        el("redundancyMode", "POWER_SUPPLY_REDUNDANT") +
                                        el("dynamicPowerSaverEnabled", "true") + extra("saver", "on");
inline const std::string opt_out = el("bay", "true") + el("bay", "false") + el("bay", "true");
inline const std::string cap_config = el("powerCap", "5200") + el("optOutBayArray", opt_out) + extra("cap", "static");
inline const std::string cap_config_info =
    el("enclosureMinWattageMeasured", "900") + el("enclosureMaxWattageMeasured", "4100") +
    el("enclosurePowerCapLowerBound", "2500") + el("enclosurePowerCapUpperBound", "8000") +
    el("enclosureHighLine", "true") + el("enclosureAcPhaseType", "3") + el("enclosureEstimatedVoltage", "230") +
    el("powerCap", "5200") + el("optOutBayArray", opt_out) + extra("measured", "24h");
inline const std::string cap_ext_config =
    el("startupEDPCCap", "6000") + el("startupDeratedCapacity", "5500") + el("startupRatedCapacity", "6500") +
    el("activeEDPCCap", "5800") + el("activeDeratedCapacity", "5400") + el("activeRatedCapacity", "6400") +
    el("activeManagerURL", "https://192.0.2.40/edpc?a=1&amp;b=2") +
    el("activeTimeStamp", "2026-12-28T10:00:00Z") + el("optOutBayArray", el("bay", "false")) + extra("zone", "2");
inline const std::string blade_cap_status =
    el("blade", "3") + el("symbolicBladeNumber", "3A") + el("codes", "0") + el("codes", "-2") + el("codes", "17") +
    extra("note", "capped");
inline const std::string blade_cap_status2 = el("blade", "4"); // no codes, no symbolic number
inline const std::string blade_cap_status_array =
    el("status", blade_cap_status) + el("status", blade_cap_status2) + extra("blades", "2");
inline const std::string reduction = el("powerReductionState", "SPRS_FIRED") +
                                     el("powerReductionArmedState", "SPRAS_ARMED") +
                                     el("powerReductionFiredState", "SPRS_RESTORED") + extra("fired", "once");

// ---- power samples: attributes in declaration order, an element without
// content written with an end tag

inline const std::string power_record1 =
    R"(<vekr:enclosurePowerRecord vekr:timeStamp="2026-12-28T10:05:00Z" vekr:averageWattage="1200" )"
    R"(vekr:minWattage="1100" vekr:peakWattage="65535" vekr:powerCeiling="0" vekr:ambientTemperature="255">)"
    "</vekr:enclosurePowerRecord>";
inline const std::string power_record2 =
    R"(<vekr:enclosurePowerRecord vekr:timeStamp="2026-12-28T11:10:00+01:00" vekr:averageWattage="0" )"
    R"(vekr:minWattage="0" vekr:peakWattage="0" vekr:powerCeiling="7000" vekr:ambientTemperature="21">)"
    "</vekr:enclosurePowerRecord>";
inline const std::string power_records = power_record1 + power_record2 + extra("period", "5min");
inline const std::string power_statistics = el("sampleCount", "288") + el("averageWattage", "1200") +
                                            el("minWattage", "1100") + el("peakWattage", "65535") +
                                            extra("window", "24h");
inline const std::string power_data = el("enclosurePowerStatistics", power_statistics) +
                                      el("enclosurePowerRecords", power_records) + extra("source", "daemon");
inline const std::string collection_info =
    el("enclosurePowerCollectionMode", "TEN_SECS") + el("sampleCount", "360") + extra("since", "boot");

// ---- power summaries

inline const std::string output_summary =
    el("powerCapacity", "7350") + el("allocatedPower", "4000") + el("availablePower", "3350");
inline const std::string input_summary =
    el("presentPower", "1500") + el("maxPower", "2000") + el("powerCap", "1800") + el("powerLimit", "70000");
inline const std::string bay_output_summary = el("devicePower", "3000") + el("interconnectPower", "600") +
                                              el("fanPower", "400") + el("powerAllocated", "40000");
inline const std::string blade_figures = el("bayNumber", "1") + el("symbolicBladeNumber", "1A") +
                                         el("powerAllocated", "40000") + el("presentPower", "210") +
                                         el("maxPower", "32767") + el("powerCap", "-32768") +
                                         el("presentPowerPercentPowerCap", "55");
inline const std::string blade_figures2 = el("bayNumber", "17") + el("powerAllocated", "0") +
                                          el("presentPower", "0") + el("maxPower", "0") + el("powerCap", "0") +
                                          el("presentPowerPercentPowerCap", "0");
inline const std::string blade_summary = el("bladePowerSummary", blade_figures) +
                                         el("bladePowerSummary", blade_figures2) + el("powerAllocated", "700");
inline const std::string interconnect_figures = el("bayNumber", "1") + el("powerAllocated", "75");
inline const std::string interconnect_summary = el("interconnectPowerSummary", interconnect_figures) +
                                                el("interconnectPowerSummary", el("bayNumber", "2") +
                                                                                   el("powerAllocated", "-75")) +
                                                el("powerAllocated", "150");
inline const std::string fan_summary =
    el("fanCount", "10") + el("fanRule", "2") + el("powerAllocated", "400") + el("presentPower", "250");
inline const std::string power_summary =
    el("enclosureOutputSummary", output_summary) + el("enclosureInputSummary", input_summary) +
    el("enclosureBayOutputSummary", bay_output_summary) + el("enclosureBladePowerSummary", blade_summary) +
    el("enclosureInterconnectPowerSummary", interconnect_summary) + el("enclosureFanPowerSummary", fan_summary);
inline const std::string blade_figures_ext = blade_figures + el("minPowerCap", "120") + extra("cap", "dynamic");
inline const std::string blade_figures_ext2 = blade_figures2 + el("minPowerCap", "-1");
inline const std::string blade_summary_ext = el("bladePowerSummary", blade_figures_ext) +
                                             el("bladePowerSummary", blade_figures_ext2) +
                                             el("powerAllocated", "700") + el("minPowerCap", "70000") +
                                             extra("blades", "2");

// ---- fans and thermal sensors

inline std::string fan(int bay_number, const char *serial)
{
    return el("bayNumber", std::to_string(bay_number)) + el("presence", "PRESENT") + el("name", "Fan Model 4-2") +
           el("partNumber", "PN-0405-01") + el("sparePartNumber", "SP-0405-01") + el("serialNumber", serial) +
           el("powerConsumed", "15") + el("fanSpeed", "9000") + el("maxFanSpeed", "18000") +
           el("lowLimitFanSpeed", "3000") + el("operationalStatus", "OP_STATUS_OK") +
           el("diagnosticChecks", diagnostic_checks("deviceDegraded")) + diagnostics_ex + extra("rotor", "2");
}
inline const std::string fan1 = fan(5, "ZR0405");
inline const std::string fan_array = el("fanInfo", fan1) + el("fanInfo", fan(10, "ZR0410"));
inline const std::string fan_zone =
    el("zoneNumber", "1") + el("redundant", "REDUNDANT") + el("operationalStatus", "OP_STATUS_OK") +
    el("targetRpm", "9000") + el("targetPwm", "50") +
    el("deviceBayArray", el("bay", "1") + el("bay", "2") + el("bay", "9")) + el("fanInfoArray", fan_array) +
    extra("zone", "left");
inline const std::string fan_zone2 = el("zoneNumber", "2") + el("redundant", "NOT_REDUNDANT") +
                                     el("operationalStatus", "OP_STATUS_DEGRADED") + el("targetRpm", "0") +
                                     el("targetPwm", "-1") + el("deviceBayArray", "") + el("fanInfoArray", "");
inline const std::string fan_zone_array = el("fanZone", fan_zone) + el("fanZone", fan_zone2);
inline const std::string thermal_subsystem = el("operationalStatus", "OP_STATUS_OK") +
                                             el("redundancy", "NOT_REDUNDANT") + el("goodFans", "9") +
                                             el("wantedFans", "10") + el("neededFans", "8") + extra("fans", "10");
inline const std::string thermal = el("sensorType", "SENSOR_TYPE_BLADE") + el("bayNumber", "3") +
                                   el("sensorStatus", "SENSOR_STATUS_CAUTION") +
                                   el("operationalStatus", "OP_STATUS_DEGRADED") + el("temperatureC", "71") +
                                   el("cautionThreshold", "70") + el("criticalThreshold", "85") +
                                   extra("sensor", "inlet");
inline const std::string blade_sensor = el("sensorNumber", "1") + el("sensorType", "1") + el("entityId", "3") +
                                        el("entityInstance", "1") + el("criticalThreshold", "100") +
                                        el("cautionThreshold", "90") + el("temperatureC", "45") + el("oem", "0") +
                                        el("description", "CPU 1 &lt;die&gt;") + extra("unit", "C");
inline const std::string blade_sensor2 = el("sensorNumber", "255") + el("sensorType", "7") + el("entityId", "0") +
                                         el("entityInstance", "0") + el("criticalThreshold", "0") +
                                         el("cautionThreshold", "0") + el("temperatureC", "0") + el("oem", "255") +
                                         empty("description");
inline const std::string blade_sensors = el("bladeThermalInfo", blade_sensor) + el("bladeThermalInfo", blade_sensor2);

// ---- interconnect trays: "vekr:port" in two records, "vekr:slot"

inline const std::string port_enabled1 = el("portNumber", "1") + el("enabled", "true");
inline const std::string port_enabled2 = el("portNumber", "16") + el("enabled", "false");
inline const std::string ports = el("port", port_enabled1) + el("port", port_enabled2);
inline const std::string tray_status =
    el("bayNumber", "1") + el("operationalStatus", "OP_STATUS_OK") + el("presence", "PRESENT") +
    el("thermal", "SENSOR_STATUS_OK") + el("cpuFault", "false") + el("healthLed", "true") + el("uid", "UID_OFF") +
    el("powered", "POWER_ON") + el("ports", ports) + el("diagnosticChecks", diagnostic_checks("i2cBuses")) +
    diagnostics_ex + extra("stack", "a");
inline const std::string tray_info =
    el("bayNumber", "2") + el("interconnectTrayType", "INTERCONNECT_TRAY_TYPE_10GETH") +
    el("passThroughSupport", "false") + el("portDisableSupport", "true") + el("temperatureSensorSupport", "true") +
    el("width", "1") + el("manufacturer", "Velmor") + el("name", "Switch Model 4-2") +
    el("partNumber", "PN-1002-01") + el("serialNumber", "ZR1002") + el("sparePartNumber", "SP-1002-01") +
    el("rs232PortRoute", "false") + el("ethernetPortRoute", "true") + el("userAssignedName", "edge-a") +
    el("inBandIpAddress", "192.0.2.60") + el("urlToMgmt", "https://192.0.2.60/?x=1&amp;y=2") +
    el("powerOnWatts", "65") + el("powerOffWatts", "3") + extra("firmware", "1.0.4");
inline std::string tray_port(int n)
{
    return el("interconnectTraySlotPortNumber", std::to_string(n)) + el("bladeBayNumber", std::to_string(n + 2)) +
           el("bladeMezzNumber", "1") + el("bladeMezzPortNumber", "2") +
           el("portStatus", "INTERCONNECT_TRAY_PORT_STATUS_OK") + el("portEnabled", "INTERCONNECT_TRAY_PORT_ENABLED") +
           el("portUidStatus", "INTERCONNECT_TRAY_UID_OFF") +
           el("portLinkLedStatus", "INTERCONNECT_TRAY_LINK_LED_ON");
}
inline const std::string tray_slot = el("interconnectTraySlotNumber", "1") +
                                     el("type", "INTERCONNECT_TRAY_TYPE_NIC") +
                                     el("port", tray_port(1) + extra("lane", "1")) + el("port", tray_port(2)) +
                                     extra("slot", "upper");
inline const std::string tray_slot2 =
    el("interconnectTraySlotNumber", "2") + el("type", "INTERCONNECT_TRAY_TYPE_NO_CONNECTION");
// numberOfSlots 4 beside two slots: carried as written.
inline const std::string tray_port_map =
    el("interconnectTrayBayNumber", "1") + el("status", "MISMATCH") +
    el("sizeType", "INTERCONNECT_TRAY_SIZE_TYPE-1X1") +
    el("passThroughModeEnabled", "INTERCONNECT_TRAY_PASSTHROUGH_DISABLED") + el("numberOfSlots", "4") +
    el("slot", tray_slot) + el("slot", tray_slot2) + extra("map", "v1");
inline const std::string tray_port_map2 =
    el("interconnectTrayBayNumber", "2") + el("status", "OK") + el("sizeType", "INTERCONNECT_TRAY_SIZE_TYPE-2x1") +
    el("passThroughModeEnabled", "INTERCONNECT_TRAY_PASSTHROUGH_ENABLED") + el("numberOfSlots", "0");
inline const std::string tray_qnm = el("qnmCapableTechnology", "3") + extra("qnm", "yes");

// ---- operations: each request as the stub writes it for the arguments
// the stub test passes, and a full response

#define POWER_OP(op, request, response, ...)                                                                      \
    ::theme::Operation { #op, request, response, THEME_CODEC(vekr__##op), THEME_CODEC(_vekr__##op##Response),      \
                         __VA_ARGS__ }

inline const std::vector<Operation> &operations()
{
    static const std::vector<Operation> ops = {
        POWER_OP(getPowerSupplyInfo, el("getPowerSupplyInfo", bay(2)),
                 el("getPowerSupplyInfoResponse", el("powerSupplyInfo", supply_info)), {}, {}),
        POWER_OP(getPowerSupplyInfoArray, el("getPowerSupplyInfoArray", bays({1, 2, 6})),
                 el("getPowerSupplyInfoArrayResponse",
                    el("powerSupplyInfoArray", el("powerSupplyInfo", supply_info) + el("powerSupplyInfo", supply_info2))),
                 {}, {}),
        POWER_OP(getPowerSupplyStatus, el("getPowerSupplyStatus", bay(3)),
                 el("getPowerSupplyStatusResponse", el("powerSupplyStatus", supply_status)), {}, {}),
        POWER_OP(getPowerSupplyStatusArray, el("getPowerSupplyStatusArray", bays({})),
                 el("getPowerSupplyStatusArrayResponse",
                    el("powerSupplyStatusArray",
                       el("powerSupplyStatus", supply_status) + el("powerSupplyStatus", supply_status2))),
                 {}, {}),
        POWER_OP(getPowerSubsystemInfo, el("getPowerSubsystemInfo", ""),
                 el("getPowerSubsystemInfoResponse", el("powerSubsystemInfo", subsystem)), {}, {}),

        POWER_OP(setPowerConfigInfo,
                 el("setPowerConfigInfo", el("redundancyMode", "NON_REDUNDANT_WITH_POWER_CEILING") +
                                              el("powerCeiling", "6500") + el("dynamicPowerSaverEnabled", "false")),
                 ok("setPowerConfigInfo"), {}, {"returnCodeOk"}),
        POWER_OP(getPowerConfigInfo, el("getPowerConfigInfo", ""),
                 el("getPowerConfigInfoResponse", el("powerConfigInfo", power_config)), {}, {}),
        POWER_OP(getPowerCapConfig, el("getPowerCapConfig", ""),
                 el("getPowerCapConfigResponse", el("powerCapConfig", cap_config_info)), {}, {}),
        POWER_OP(getPowerCapExtConfig, el("getPowerCapExtConfig", ""),
                 el("getPowerCapExtConfigResponse", el("powerCapExtConfig", cap_ext_config)), {}, {}),
        POWER_OP(getPowerCapBladeStatus, el("getPowerCapBladeStatus", ""),
                 el("getPowerCapBladeStatusResponse", el("info", blade_cap_status_array)), {}, {}),
        POWER_OP(setPowerCapConfig, el("setPowerCapConfig", el("config", cap_config)), ok("setPowerCapConfig"), {},
                 {"returnCodeOk"}),
        POWER_OP(setPowerCapExtConfig, el("setPowerCapExtConfig", el("config", cap_ext_config)),
                 ok("setPowerCapExtConfig"), {}, {"returnCodeOk"}),
        POWER_OP(getPowerReductionStatus, el("getPowerReductionStatus", ""),
                 el("getPowerReductionStatusResponse", el("powerReductionStatus", reduction)), {}, {}),

        POWER_OP(getEnclosurePowerSummary, el("getEnclosurePowerSummary", ""),
                 el("getEnclosurePowerSummaryResponse", el("enclosurePowerSummary", power_summary)), {}, {}),
        POWER_OP(getEnclosureBladePowerSummary, el("getEnclosureBladePowerSummary", ""),
                 el("getEnclosureBladePowerSummaryResponse", el("enclosureBladePowerSummary", blade_summary_ext)), {},
                 {}),

        POWER_OP(getEnclosurePowerData, el("getEnclosurePowerData", ""),
                 el("getEnclosurePowerDataResponse", el("enclosurePowerData", power_data)), {}, {}),
        POWER_OP(getEnclosurePowerRecords, el("getEnclosurePowerRecords", ""),
                 el("getEnclosurePowerRecordsResponse", el("enclosurePowerRecords", power_records)), {}, {}),
        POWER_OP(getEnclosurePowerCollectionInfo, el("getEnclosurePowerCollectionInfo", ""),
                 el("getEnclosurePowerCollectionInfoResponse", el("enclosurePowerCollectionInfo", collection_info)),
                 {}, {}),
        POWER_OP(setEnclosurePowerCollectionInfo,
                 el("setEnclosurePowerCollectionInfo",
                    el("enclosurePowerCollectionMode", "FIVE_MIN") + el("sampleCount", "65535")),
                 ok("setEnclosurePowerCollectionInfo"), {}, {"returnCodeOk"}),

        POWER_OP(getFanInfo, el("getFanInfo", bay(5)), el("getFanInfoResponse", el("fanInfo", fan1)), {}, {}),
        POWER_OP(getFanInfoArray, el("getFanInfoArray", bays({5, 10})),
                 el("getFanInfoArrayResponse", el("fanInfoArray", fan_array)), {}, {}),
        POWER_OP(getFanZoneArray, el("getFanZoneArray", bays({1, 2})),
                 el("getFanZoneArrayResponse", el("fanZoneArray", fan_zone_array)), {}, {}),
        POWER_OP(getThermalInfo, el("getThermalInfo", el("sensorType", "SENSOR_TYPE_INTERCONNECT") + bay(7)),
                 el("getThermalInfoResponse", el("thermalInfo", thermal)), {}, {}),
        POWER_OP(getThermalSubsystemInfo, el("getThermalSubsystemInfo", ""),
                 el("getThermalSubsystemInfoResponse", el("thermalSubsystemInfo", thermal_subsystem)), {}, {}),
        POWER_OP(getBladeThermalInfoArray, el("getBladeThermalInfoArray", bay(3)),
                 el("getBladeThermalInfoArrayResponse", el("bladeThermalInfoArray", blade_sensors)), {}, {}),

        POWER_OP(getInterconnectTrayInfoArray, el("getInterconnectTrayInfoArray", bays({1, 2})),
                 el("getInterconnectTrayInfoArrayResponse",
                    el("interconnectTrayInfoArray", el("interconnectTrayInfo", tray_info) +
                                                        el("interconnectTrayInfo", tray_info))),
                 {}, {}),
        POWER_OP(getInterconnectTrayStatusArray, el("getInterconnectTrayStatusArray", bays({8})),
                 el("getInterconnectTrayStatusArrayResponse",
                    el("interconnectTrayStatusArray", el("interconnectTrayStatus", tray_status))),
                 {}, {}),
        POWER_OP(getInterconnectTrayStatus, el("getInterconnectTrayStatus", bay(1)),
                 el("getInterconnectTrayStatusResponse", el("interconnectTrayStatus", tray_status)), {}, {}),
        POWER_OP(getInterconnectTrayInfo, el("getInterconnectTrayInfo", bay(2)),
                 el("getInterconnectTrayInfoResponse", el("interconnectTrayInfo", tray_info)), {}, {}),
        POWER_OP(resetInterconnectTray, el("resetInterconnectTray", bay(3)), ok("resetInterconnectTray"), {},
                 {"returnCodeOk"}),
        POWER_OP(setInterconnectTrayUid, el("setInterconnectTrayUid", bay(4) + el("uid", "UID_CMD_TOGGLE")),
                 ok("setInterconnectTrayUid"), {}, {"returnCodeOk"}),
        POWER_OP(setInterconnectTrayPower, el("setInterconnectTrayPower", bay(5) + el("on", "true")),
                 ok("setInterconnectTrayPower"), {}, {"returnCodeOk"}),
        POWER_OP(getInterconnectTrayPortMap, el("getInterconnectTrayPortMap", bay(1)),
                 el("getInterconnectTrayPortMapResponse", el("interconnectTrayPortMap", tray_port_map)), {}, {}),
        POWER_OP(getInterconnectTrayVendorInfoBlock,
                 el("getInterconnectTrayVendorInfoBlock", bay(6) + el("blockNumber", "2") + el("numberOfBytes", "16")),
                 el("getInterconnectTrayVendorInfoBlockResponse", el("blockData", "00FF10AB")), {},
                 {"blockData"}),
        POWER_OP(setInterconnectTrayVendorInfoBlock,
                 el("setInterconnectTrayVendorInfoBlock", bay(7) + el("blockNumber", "-1") + el("blockData", "0A0B")),
                 ok("setInterconnectTrayVendorInfoBlock"), {"blockData"}, {"returnCodeOk"}),
        POWER_OP(getInterconnectTrayPortMapArray, el("getInterconnectTrayPortMapArray", bays({1, 2})),
                 el("getInterconnectTrayPortMapArrayResponse",
                    el("interconnectTrayPortMapArray", el("interconnectTrayPortMap", tray_port_map) +
                                                           el("interconnectTrayPortMap", tray_port_map2))),
                 {}, {}),
        POWER_OP(getInterconnectTrayQnmInfoArray, el("getInterconnectTrayQnmInfoArray", ""),
                 el("getInterconnectTrayQnmInfoArrayResponse",
                    el("interconnectTrayQnmInfoArray", el("interconnectTrayQnmInfo", tray_qnm) +
                                                           el("interconnectTrayQnmInfo", el("qnmCapableTechnology", "0")))),
                 {}, {}),
    };
    return ops;
}

// The operations without a client stub: records and families only.
inline const std::vector<Operation> &stubless_operations()
{
    static const std::vector<Operation> ops = {
        POWER_OP(setInterconnectTrayFactory, el("setInterconnectTrayFactory", bay(8)),
                 ok("setInterconnectTrayFactory"), {}, {"returnCodeOk"}),
        POWER_OP(setInterconnectTrayAdminPassword, el("setInterconnectTrayAdminPassword", bay(1)),
                 ok("setInterconnectTrayAdminPassword"), {}, {"returnCodeOk"}),
    };
    return ops;
}

} // namespace power
