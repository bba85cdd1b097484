// Sample messages of the blade theme in the exact form the writers give
// them, shared by the record and the stub tests: every member set, lists
// of more than one item, nested records, attributes and the theme's
// irregular names. The contents are built from small pieces so that a
// record's sample is the same wherever it is nested.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "tests/schema/theme_samples.hpp"

namespace blades {

using namespace theme;

#define BLADES_CODEC(T) THEME_CODEC(T)


// ---- information and status

inline const std::string cpu1 = el("cpuType", "Processor Model 8-2") + el("cpuSpeed", "2200");
inline const std::string cpu2 = el("cpuSpeed", "2600"); // no cpuType: it may be missing
inline const std::string cpu_array = el("bladeCpuInfo", cpu1) + el("bladeCpuInfo", cpu2) + el("bladeCpuInfo", cpu1);
inline const std::string nic1 = el("port", "NIC 1") + el("macAddress", "02:00:00:77:00:10");
inline const std::string nic2 = el("port", "NIC 2") + el("macAddress", "02:00:00:77:00:12");
inline const std::string nic_array = el("bladeNicInfo", nic1) + el("bladeNicInfo", nic2);

// numberOfCpus 2 beside three processor items: carried as written.
inline const std::string blade_info =
    el("bayNumber", "3") + el("presence", "PRESENT") + el("bladeType", "BLADE_TYPE_SERVER") + el("width", "1") +
    el("height", "2") + el("name", "Torvin Model 4-2") + el("manufacturer", "Velmor") + el("partNumber", "PN-4200-01") +
    el("sparePartNumber", "SP-4200-01") + el("serialNumber", "ZR0001") + el("serverName", "web01") +
    el("uuid", "6b1f0c2e-93d4-4a57-8e21-000000000003") + el("pomselOsName", "ZR-OS &amp; more") +
    el("assetTag", "A-17") + el("romVersion", "1.00 05/05/2026") + el("numberOfCpus", "2") + el("cpus", cpu_array) +
    el("memory", "65536") + el("numberOfNics", "2") + el("nics", nic_array) + el("mmHeight", "181") +
    el("mmWidth", "56") + el("mmDepth", "-518") + el("deviceId", "1234") + el("productId", "5678") +
    extra("biosDate", "2026-05-05");

inline const std::string blade_status =
    el("bayNumber", "3") + el("presence", "PRESENT") + el("operationalStatus", "OP_STATUS_OK") +
    el("thermal", "SENSOR_STATUS_WARM") + el("powered", "POWER_ON") + el("powerState", "PS_AUTOMATIC") +
    el("shutdown", "SHUTDOWN_OK") + el("uid", "UID_BLINK") + el("powerConsumed", "245") +
    el("diagnosticChecks", diagnostic_checks("thermalWarning")) +
    el("diagnosticChecksEx", R"(<vekr:diagnosticData vekr:name="deviceMissing">ERROR</vekr:diagnosticData>)") +
    extra("a", "1") + extra("b", "2");

// ---- inventory: attributes in declaration order; a record without
// content is written with an end tag

inline const std::string cpu_ex1 =
    R"(<vekr:bladeCpuInfoEx vekr:slot="1" vekr:manufacturer="2" vekr:family="179" vekr:cores="8" vekr:speedMHz="2600">)" +
    extra("stepping", "C2") + "</vekr:bladeCpuInfoEx>";
inline const std::string cpu_ex2 =
    R"(<vekr:bladeCpuInfoEx vekr:slot="-2" vekr:manufacturer="0" vekr:family="2147483647" vekr:cores="4" vekr:speedMHz="0"></vekr:bladeCpuInfoEx>)";
inline const std::string cpu_ex_array =
    el("bladeType", "BLADE_TYPE_STORAGE") + el("architecture", "9") + cpu_ex1 + cpu_ex2 + extra("sockets", "2");
inline const std::string dimm1 = R"(<vekr:bladeDimmInfo vekr:slot="Slot 3A" vekr:sizeMb="16384" vekr:speedMHz="1333"></vekr:bladeDimmInfo>)";
inline const std::string dimm2 = R"(<vekr:bladeDimmInfo vekr:slot="" vekr:sizeMb="-1" vekr:speedMHz="0"></vekr:bladeDimmInfo>)";
inline const std::string dimm_array = dimm1 + dimm2;

// ---- management processor

inline const std::string mp_info =
    el("bayNumber", "3") + el("ipAddress", "192.0.2.33") + el("macAddress", "02:00:00:77:00:20") +
    el("dnsName", "MAVOZR0001") + el("modelName", "Mavo 3") + el("fwVersion", "1.88 Jul 13 2026") +
    el("remoteConsoleUrl", "https://192.0.2.33/rc?a=1&amp;b=2") + el("webUrl", "https://192.0.2.33/") +
    el("ircUrl", "https://192.0.2.33/irc") + el("loginUrl", "https://192.0.2.33/login") +
    el("ircFullUrl", "https://192.0.2.33/ircfull") + el("remoteSerialUrl", "https://192.0.2.33/vsp") +
    extra("licence", "advanced");
// evLength 5 beside sixteen characters of base64 (ten bytes): carried as is.
inline const std::string mp_ev = el("evName", "BOOT_ORDER") + el("evLength", "5") + el("evValue", "Qk9PVF9PUkRFUg==");
inline const std::string mp_credentials = el("username", "Kreltmp-admin-5f3a91c0") + el("password", "p4ss&amp;w0rd");

// ---- boot order

inline const std::string ipl1 = el("iplDevice", "PXE_NIC1") + el("bootPriority", "1");
inline const std::string ipl2 = el("iplDevice", "HDD") + el("bootPriority", "2");
inline const std::string ipl_array = el("ipl", ipl1) + el("ipl", ipl2);
// numberOfIpls 4 beside two items: carried as written.
inline const std::string boot_info = el("numberOfIpls", "4") + el("ipls", ipl_array) +
                                     el("lastIplDeviceBooted", "3") + el("oneTimeBootDevice", "ONE_TIME_BOOT_CD") +
                                     el("oneTimeBootAgent", "QUICK_DIAGS") + el("oneTimeBypassF1F2Messages", "true") +
                                     extra("uefi", "no");

// ---- port map: "vekr:status" and "vekr:type" in three records

inline std::string slot_port(int n)
{
    return el("slotNumber", std::to_string(n)) + el("interconnectTrayBayNumber", std::to_string(n + 2)) +
           el("interconnectTrayPortNumber", std::to_string(n + 4));
}
inline const std::string slot_info = el("type", "MEZZ_SLOT_TYPE_TWO") + el("slot", slot_port(1) + extra("lane", "x4")) +
                                     el("slot", slot_port(2)) + el("slot", slot_port(3)) + extra("slot", "2");
inline const std::string dev_port1 = el("portNumber", "1") + el("wwpn", "02:00:00:00:00:5C:1A:10") +
                                     el("fabric", "FABRIC_TYPE_FIB") + el("status", "FABRIC_STATUS_OK");
inline const std::string dev_port2 = el("portNumber", "2") + empty("wwpn") + el("fabric", "FABRIC_TYPE_10GETH") +
                                     el("status", "FABRIC_STATUS_MISMATCH") + extra("speed", "10G");
inline const std::string dev_info = el("name", "Model 6-1 8Gb FC adapter") + el("type", "MEZZ_DEV_TYPE_FIXED") +
                                    el("status", "MEZZ_DEV_STATUS_MISMATCH") + el("port", dev_port1) +
                                    el("port", dev_port2) + extra("vendor", "q");
inline const std::string mezz_info =
    el("mezzNumber", "1") + el("mezzSlots", slot_info) + el("mezzDevices", dev_info) + extra("mezz", "1");
inline const std::string mezz_info2 = el("mezzNumber", "2") + el("mezzSlots", el("type", "MEZZ_SLOT_TYPE_ONE")) +
                                      el("mezzDevices", el("type", "MEZZ_DEV_TYPE_MT") +
                                                            el("status", "MEZZ_DEV_STATUS_UNKNOWN"));
// numberOfMezzes 3 beside two cards: carried as written.
inline const std::string port_map = el("bladeBayNumber", "3") + el("status", "MISMATCH") +
                                    el("bladeSizeType", "BLADE_SIZE_TYPE_1X2") + el("numberOfMezzes", "3") +
                                    el("mezz", mezz_info) + el("mezz", mezz_info2) + extra("map", "v2");
inline const std::string port_map_array = el("bladePortMap", port_map) + el("bladePortMap", port_map);

// ---- extended mezzanine records: the GUID item holds an inner "vekr:guid"

inline const std::string guid1 = el("type", "PORT") + el("physicalFunction", "0") + el("guid", "02000000000A1B2C");
inline const std::string guid2 = el("type", "NODE") + el("physicalFunction", "1") + el("guid", "02000000000A1B2D");
inline const std::string mezz_port_ex = el("portNumber", "1") + el("guid", guid1) + el("guid", guid2);
inline const std::string mezz_info_ex =
    el("mezzNumber", "1") + el("port", mezz_port_ex) + el("port", el("portNumber", "2"));
inline const std::string blade_mezz_info_ex =
    el("bayNumber", "300") + el("mezzInfo", mezz_info_ex) + el("mezzInfo", el("mezzNumber", "2"));
inline const std::string blade_mezz_info_ex_array =
    el("bladeMezzInfoEx", blade_mezz_info_ex) + el("bladeMezzInfoEx", el("bayNumber", "4"));
inline const std::string mezz_dev_ex = el("mezzNumber", "1") + el("manufacturer", "Velmor") +
                                       el("productName", "Model 2-1") + el("partNumber", "PN-2100-01") +
                                       el("sparePartNumber", "SP-2100-01") + el("serialNumber", "ZR0002") +
                                       extra("fw", "4.1");
inline const std::string blade_mezz_dev_ex = el("bayNumber", "3") + el("NormalizedBayNumber", "3") +
                                             el("NormalizedSideNumber", "A") + el("SymbolicBladeNumber", "3A") +
                                             el("mezzDevInfoEx", mezz_dev_ex) + el("mezzDevInfoEx", mezz_dev_ex);
inline const std::string blade_mezz_dev_ex_array =
    el("bladeMezzDevInfoEx", blade_mezz_dev_ex) + el("bladeMezzDevInfoEx", blade_mezz_dev_ex);

// ---- CLP strings, reading family

inline const std::string clp_info1 = el("pid", "1") + el("clp", "NIC.0.mac=02:00") + extra("x", "1");
inline const std::string clp_info2 = el("pid", "-7") + empty("clp");
inline const std::string clp_info_array = el("clpStringInfo", clp_info1) + el("clpStringInfo", clp_info2) + extra("n", "2");
inline const std::string port_clp = el("fip", "1") + el("deviceId", "4660") + el("clpStringInfoArray", clp_info_array) +
                                    extra("p", "1");
inline const std::string port_clp_array = el("portClpStrings", port_clp) +
                                          el("portClpStrings", el("fip", "0") + el("deviceId", "0") +
                                                                   el("clpStringInfoArray", "")) +
                                          extra("ports", "2");
inline const std::string mezz_clp = el("mezzNumber", "1") + el("portClpStringsArray", port_clp_array) + extra("m", "1");
inline const std::string mezz_clp_array = el("mezzClpStrings", mezz_clp) + extra("cards", "1");
inline const std::string blade_clp_strings = el("mezzClpStringsArray", mezz_clp_array) + extra("blade", "3");

// ---- CLP strings, writing family

inline const std::string clp_string1 = el("bladeClpStringNumber", "1") + el("bladeClpStringValue", "BootOrder=PXE,HDD");
inline const std::string clp_string2 = el("bladeClpStringNumber", "2") + el("bladeClpStringValue", "a&lt;b");
inline const std::string clp_string_array = el("bladeClpString", clp_string1) + el("bladeClpString", clp_string2);
inline const std::string clp_port_strings = el("portNumber", "1") + el("guid", "02000000000A1B2C") + empty("guid") +
                                            el("bladeClpString", clp_string1) + el("bladeClpString", clp_string2);
inline const std::string clp_mezz_strings =
    el("bladeClpPortStrings", clp_port_strings) + el("bladeClpPortStrings", el("portNumber", "2"));

// ---- CLP status: the items carry the names that end in Array

inline std::string port_status(int port)
{
    return el("portNumber", std::to_string(port)) + el("error", std::to_string(port - 2)) + el("pid", "3") +
           el("clp", "clp" + std::to_string(port));
}
inline std::string mezz_status(int mezz)
{
    return el("mezzNumber", std::to_string(mezz)) + el("portClpStatusArray", port_status(1)) +
           el("portClpStatusArray", port_status(2)) + el("portClpStatusArray", port_status(3));
}
inline const std::string blade_clp_status =
    el("mezzClpStatusArray", mezz_status(1)) + el("mezzClpStatusArray", mezz_status(2));

// ---- port maps with CLP information: the plain names, two more members per device port

inline const std::string clp_dev_port1 = el("portNumber", "1") + el("wwpn", "02:00:00:00:00:5C:1A:10") +
                                         el("fabric", "FABRIC_TYPE_ETH") + el("status", "FABRIC_STATUS_OK") +
                                         el("portClpCapability", "1") +
                                         el("portClpTargetName", "iqn.2026-01.example:t1") + extra("c", "1");
inline const std::string clp_dev_info = el("name", "Model 2-2") + el("type", "MEZZ_DEV_TYPE_TWO") +
                                        el("status", "MEZZ_DEV_STATUS_OK") + el("port", clp_dev_port1) +
                                        el("port", clp_dev_port1) + extra("d", "1");
inline const std::string clp_mezz_info =
    el("mezzNumber", "2") + el("mezzSlots", slot_info) + el("mezzDevices", clp_dev_info) + extra("e", "1");
inline const std::string clp_port_map = el("bladeBayNumber", "5") + el("status", "OK") +
                                        el("bladeSizeType", "BLADE_SIZE_TYPE_1X1") + el("numberOfMezzes", "1") +
                                        el("mezz", clp_mezz_info) + extra("f", "1");
inline const std::string clp_port_map_array = el("bladePortMap", clp_port_map) + el("bladePortMap", clp_port_map);

// ---- CNA and FRU sizes: the hyphenated names

inline const std::string cna_port1 = el("portNum", "1") + el("b64-info", "AAECAw==");
inline const std::string cna_port2 = el("portNum", "2") + el("b64-info", "BAUGBw==");
inline const std::string cna_mezz =
    el("mezzNum", "1") + el("portCount", "4") + el("fruSize", "256") + el("bladeCNAPort", cna_port1) +
    el("bladeCNAPort", cna_port2);
// mezzCount 2 beside one card: carried as written.
inline const std::string cna_info = el("mezzCount", "2") + el("bladeCNAMezz", cna_mezz);
inline const std::string fru_size1 = el("mezzNum", "1") + el("fruSize", "256");
inline const std::string fru_size2 = el("mezzNum", "2") + el("fruSize", "0");
inline const std::string fru_sizes = el("mezzCount", "2") + el("bladeMezzFruSize", fru_size1) +
                                     el("bladeMezzFruSize", fru_size2);

// ---- signatures

inline const std::string signatures = el("krelStored", "-12") + el("bladeStored", "305419896") +
                                      el("calculated", "2147483647") + el("personalityChecksum", "-2147483648");


// ---- operations: each request as the stub writes it for the arguments
// the stub test passes, and a full response


#define BLADES_OP(op, request, response, ...)                                                                     \
    ::theme::Operation { #op, request, response, BLADES_CODEC(vekr__##op), BLADES_CODEC(_vekr__##op##Response),   \
                          __VA_ARGS__ }

inline const std::vector<Operation> &operations()
{
    static const std::vector<Operation> ops = [] {
        std::vector<Operation> v = {
            BLADES_OP(getBladeInfo, el("getBladeInfo", bay(3)),
                      el("getBladeInfoResponse", el("bladeInfo", blade_info)), {}, {}),
            BLADES_OP(getBladeInfoArray, el("getBladeInfoArray", bays({1, 2, 16})),
                      el("getBladeInfoArrayResponse",
                         el("bladeInfoArray", el("bladeInfo", blade_info) + el("bladeInfo", blade_info))),
                      {}, {}),
            BLADES_OP(getBladeStatus, el("getBladeStatus", bay(4)),
                      el("getBladeStatusResponse", el("bladeStatus", blade_status)), {}, {}),
            BLADES_OP(getBladeStatusArray, el("getBladeStatusArray", bays({})),
                      el("getBladeStatusArrayResponse", el("bladeStatusArray", el("bladeStatus", blade_status))), {},
                      {}),
            BLADES_OP(setBladePower, el("setBladePower", bay(5) + el("power", "COLD_BOOT")), ok("setBladePower"), {},
                      {"returnCodeOk"}),
            BLADES_OP(setBladeUid, el("setBladeUid", bay(6) + el("uid", "UID_CMD_BLINK")), ok("setBladeUid"), {},
                      {"returnCodeOk"}),
            BLADES_OP(bladeCrashNmi, el("bladeCrashNmi", bay(7)), ok("bladeCrashNmi"), {}, {"returnCodeOk"}),
            BLADES_OP(getBladePowerEfficiencyMode, el("getBladePowerEfficiencyMode", bay(8)),
                      el("getBladePowerEfficiencyModeResponse", el("efficiencyMode", "PS_MAXIMUM")), {}, {}),
            BLADES_OP(setBladePowerEfficiencyMode,
                      el("setBladePowerEfficiencyMode", bay(9) + el("efficiencyMode", "PS_LOW")),
                      ok("setBladePowerEfficiencyMode"), {}, {"returnCodeOk"}),
            BLADES_OP(getBladeCpuInfoExArray, el("getBladeCpuInfoExArray", bay(10)),
                      el("getBladeCpuInfoExArrayResponse", el("bladeCpuInfoExArray", cpu_ex_array)), {}, {}),
            BLADES_OP(getBladeDimmInfoArray, el("getBladeDimmInfoArray", bay(11)),
                      el("getBladeDimmInfoArrayResponse", el("bladeDimmInfoArray", dimm_array)), {}, {}),

            BLADES_OP(getBladeMpInfo, el("getBladeMpInfo", bay(12)),
                      el("getBladeMpInfoResponse", el("bladeMpInfo", mp_info)), {}, {}),
            BLADES_OP(getBladeMpEv, el("getBladeMpEv", bay(13) + el("evName", "BOOT_ORDER")),
                      el("getBladeMpEvResponse", el("bladeMpEv", mp_ev)), {}, {}),
            BLADES_OP(setBladeMpEv, el("setBladeMpEv", bay(14) + el("bladeMpEv", mp_ev)), ok("setBladeMpEv"), {},
                      {"returnCodeOk"}),
            BLADES_OP(submitMpXvcl,
                      el("submitMpXvcl", bays({1, 3}) +
                                             el("requestXvcl", "&lt;XVCL VERSION=\"2.0\"&gt;&lt;/XVCL&gt;") +
                                             el("maxResponseSize", "0")),
                      el("submitMpXvclResponse", el("xvclResponse", "&lt;RESPONSE STATUS=\"0x0000\"/&gt;")), {},
                      {"xvclResponse"}),
            BLADES_OP(addBladeMpUser,
                      el("addBladeMpUser", bay(15) + el("username", "opsuser") + el("fullname", "Ops User") +
                                               el("password", "pw&amp;1") + el("adminPriv", "true") +
                                               el("remoteConsPriv", "false") + el("resetServerPriv", "true") +
                                               el("virtMediaPriv", "false") + el("configMavoPriv", "false")),
                      ok("addBladeMpUser"), {}, {"returnCodeOk"}),
            BLADES_OP(getBladeMpCredentials, el("getBladeMpCredentials", bay(16)),
                      el("getBladeMpCredentialsResponse", el("bladeMpCredentials", mp_credentials)), {}, {}),
            BLADES_OP(removeBladeMpCredentials,
                      el("removeBladeMpCredentials", bay(1) + el("mpCredentials", mp_credentials)),
                      ok("removeBladeMpCredentials"), {}, {"returnCodeOk"}),
            BLADES_OP(updateTorvinMp,
                      el("updateTorvinMp", bays({2}) + el("mavoImageUrl", "http://192.0.2.9/mp.bin?v=1&amp;x") +
                                               el("crc32", "0x1F2E3D4C")),
                      el("updateTorvinMpResponse",
                         el("returnCodeOk", "done") + extra("1", "a") + extra("2", "b") + extra("3", "c")),
                      {"crc32"}, {"returnCodeOk"}),

            BLADES_OP(getBladeBootInfo, el("getBladeBootInfo", bay(2)),
                      el("getBladeBootInfoResponse", el("bladeBootInfo", boot_info)), {}, {}),
            BLADES_OP(setBladeIplBootPriority, el("setBladeIplBootPriority", bay(3) + el("bladeIplArray", ipl_array)),
                      ok("setBladeIplBootPriority"), {}, {"returnCodeOk"}),
            BLADES_OP(setBladeOneTimeBoot,
                      el("setBladeOneTimeBoot", bay(4) + el("oneTimeBootDevice", "ONE_TIME_BOOT_HARD_DRIVE") +
                                                    el("oneTimeBootAgent", "PXE") +
                                                    el("oneTimeBypassF1F2Messages", "true")),
                      ok("setBladeOneTimeBoot"), {}, {"returnCodeOk"}),

            BLADES_OP(getBladePortMap, el("getBladePortMap", bay(5)),
                      el("getBladePortMapResponse", el("bladePortMap", port_map)), {}, {}),
            BLADES_OP(getBladePortMapArray, el("getBladePortMapArray", bays({5, 6})),
                      el("getBladePortMapArrayResponse", el("bladePortMapArray", port_map_array)), {}, {}),
            BLADES_OP(getBladeMezzInfoEx, el("getBladeMezzInfoEx", bay(6)),
                      el("getBladeMezzInfoExResponse", el("bladeMezzInfoEx", blade_mezz_info_ex)), {}, {}),
            BLADES_OP(getBladeMezzInfoExArray, el("getBladeMezzInfoExArray", bays({6, 7})),
                      el("getBladeMezzInfoExArrayResponse", el("bladeMezzInfoExArray", blade_mezz_info_ex_array)), {},
                      {}),
            BLADES_OP(getBladeMezzDevInfoEx, el("getBladeMezzDevInfoEx", bay(7)),
                      el("getBladeMezzDevInfoExResponse", el("bladeMezzDevInfoEx", blade_mezz_dev_ex)), {}, {}),
            BLADES_OP(getBladeMezzDevInfoExArray, el("getBladeMezzDevInfoExArray", bays({7, 8})),
                      el("getBladeMezzDevInfoExArrayResponse",
                         el("bladeMezzDevInfoExArray", blade_mezz_dev_ex_array)),
                      {}, {}),

            BLADES_OP(getBladeClpStrings, el("getBladeClpStrings", bay(8) + el("mezz", "2")),
                      el("getBladeClpStringsResponse", el("bladeClpStrings", blade_clp_strings)), {}, {}),
            BLADES_OP(getBladeClpStatus, el("getBladeClpStatus", bay(9)),
                      el("getBladeClpStatusResponse", el("bladeClpStatus", blade_clp_status)), {}, {}),
            BLADES_OP(setBladeMezzClpStrings,
                      el("setBladeMezzClpStrings",
                         bay(10) + el("mezzNumber", "1") + el("bladeMezzClpStrings", clp_mezz_strings)),
                      ok("setBladeMezzClpStrings"), {}, {"returnCodeOk"}),
            BLADES_OP(setSkarnClpStrings, el("setSkarnClpStrings", bay(11) + el("strings", clp_string_array)),
                      ok("setSkarnClpStrings"), {}, {"returnCodeOk"}),
            BLADES_OP(getBladePortMapWithClpInfo, el("getBladePortMapWithClpInfo", bay(12)),
                      el("getBladePortMapWithClpInfoResponse", el("bladePortMap", clp_port_map)), {}, {}),
            BLADES_OP(getBladePortMapWithClpInfoArray, el("getBladePortMapWithClpInfoArray", bays({12, 13})),
                      el("getBladePortMapWithClpInfoArrayResponse", el("bladePortMapArray", clp_port_map_array)), {},
                      {}),

            BLADES_OP(getBladeCNAInfo, el("getBladeCNAInfo", bay(13)),
                      el("getBladeCNAInfoResponse", el("cna-info", cna_info)), {}, {}),
            BLADES_OP(getBladeMezzFruSize, el("getBladeMezzFruSize", bay(14)),
                      el("getBladeMezzFruSizeResponse", el("fruSize-info", fru_sizes)), {}, {}),

            BLADES_OP(getBladeSignatures, el("getBladeSignatures", bay(15)),
                      el("getBladeSignaturesResponse", el("bladeSignatures", signatures)), {}, {}),
            BLADES_OP(setBladeSignature, el("setBladeSignature", bay(16)), ok("setBladeSignature"), {},
                      {"returnCodeOk"}),
            BLADES_OP(setBladeSignatureHold, el("setBladeSignatureHold", bay(1)), ok("setBladeSignatureHold"), {},
                      {"returnCodeOk"}),
            BLADES_OP(clearBladeSignature, el("clearBladeSignature", bay(2)), ok("clearBladeSignature"), {},
                      {"returnCodeOk"}),
            BLADES_OP(getBladeEfiStateInfo, el("getBladeEfiStateInfo", bay(3)),
                      el("getBladeEfiStateInfoResponse", el("blockData", "RUZJIHN0YXRl")), {},
                      {"blockData"}),
            BLADES_OP(setBladeEfiStateInfo, el("setBladeEfiStateInfo", bay(4) + el("blockData", "RUZJ")),
                      ok("setBladeEfiStateInfo"), {"blockData"}, {"returnCodeOk"}),
            BLADES_OP(setBladeEfiStateInfoRxEnd,
                      el("setBladeEfiStateInfoRxEnd", bay(5) + el("uniqueId", "4294967295")),
                      ok("setBladeEfiStateInfoRxEnd"), {}, {"returnCodeOk"}),
        };
        // The two processor logs answer with the shared system-log response.
        v.push_back(Operation{"getBladeMpIml", el("getBladeMpIml", bay(6) + el("maxsize", "4096")),
                              syslog_response(6, "&lt;EVENT_LOG&gt;IML&lt;/EVENT_LOG&gt;"),
                              BLADES_CODEC(vekr__getBladeMpIml), BLADES_CODEC(_vekr__getSyslogResponse), {}, {}});
        v.push_back(Operation{"getBladeMpEventLog", el("getBladeMpEventLog", bay(7) + el("maxsize", "1")),
                              syslog_response(7, "&lt;EVENT_LOG/&gt;"), BLADES_CODEC(vekr__getBladeMpEventLog),
                              BLADES_CODEC(_vekr__getSyslogResponse), {}, {}});
        return v;
    }();
    return ops;
}


} // namespace blades
