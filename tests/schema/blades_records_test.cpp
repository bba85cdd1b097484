// The blade theme's records, requests and responses: each sample read in
// lax and strict mode and written back exactly; each member left out in
// turn (required ones fail a strict read, nothing fails a lax one); members
// in reverse order; unknown members; then the theme's irregular names,
// attributes, widths and defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/schema/blades_samples.hpp"

namespace {

using namespace blades;
using testbed::SoapMemory;

std::vector<Record> records()
{
    std::vector<Record> v = {
        {el("bladeCpuInfo", cpu1), BLADES_CODEC(_vekr__bladeCpuInfo), {"cpuType"}},
        {el("bladeCpuInfoArray", cpu_array), BLADES_CODEC(_vekr__bladeCpuInfoArray), {"bladeCpuInfo"}},
        {el("bladeNicInfo", nic1), BLADES_CODEC(_vekr__bladeNicInfo), {}},
        {el("bladeNicInfoArray", nic_array), BLADES_CODEC(_vekr__bladeNicInfoArray), {"bladeNicInfo"}},
        {el("bladeInfo", blade_info), BLADES_CODEC(_vekr__bladeInfo), {"nics", "productId"}},
        {el("bladeInfoArray", el("bladeInfo", blade_info) + el("bladeInfo", blade_info)),
         BLADES_CODEC(_vekr__bladeInfoArray), {"bladeInfo"}},
        {el("bladeStatus", blade_status), BLADES_CODEC(_vekr__bladeStatus), {"diagnosticChecksEx"}},
        {el("bladeStatusArray", el("bladeStatus", blade_status)), BLADES_CODEC(_vekr__bladeStatusArray),
         {"bladeStatus"}},
        {cpu_ex1, BLADES_CODEC(_vekr__bladeCpuInfoEx), {}},
        {el("bladeCpuInfoExArray", cpu_ex_array), BLADES_CODEC(_vekr__bladeCpuInfoExArray), {"bladeCpuInfoEx"}},
        {dimm1, BLADES_CODEC(_vekr__bladeDimmInfo), {}},
        {el("bladeDimmInfoArray", dimm_array), BLADES_CODEC(_vekr__bladeDimmInfoArray), {"bladeDimmInfo"}},
        {el("bladeMpInfo", mp_info), BLADES_CODEC(_vekr__bladeMpInfo), {}},
        {el("bladeMpEv", mp_ev), BLADES_CODEC(_vekr__bladeMpEv), {"evValue"}},
        {el("bladeMpCredentials", mp_credentials), BLADES_CODEC(_vekr__bladeMpCredentials), {}},
        {el("bladeIpl", ipl1), BLADES_CODEC(_vekr__bladeIpl), {}},
        {el("bladeIplArray", ipl_array), BLADES_CODEC(_vekr__bladeIplArray), {"ipl"}},
        {el("bladeBootInfo", boot_info), BLADES_CODEC(_vekr__bladeBootInfo), {}},
        {el("bladeMezzSlotPort", slot_port(1) + extra("x", "y")), BLADES_CODEC(_vekr__bladeMezzSlotPort), {}},
        {el("bladeMezzSlotInfo", slot_info), BLADES_CODEC(_vekr__bladeMezzSlotInfo), {"slot"}},
        {el("bladeMezzDevPort", dev_port2), BLADES_CODEC(_vekr__bladeMezzDevPort), {}},
        {el("bladeMezzDevInfo", dev_info), BLADES_CODEC(_vekr__bladeMezzDevInfo), {"name", "port"}},
        {el("bladeMezzInfo", mezz_info), BLADES_CODEC(_vekr__bladeMezzInfo), {}},
        {el("bladePortMap", port_map), BLADES_CODEC(_vekr__bladePortMap), {"mezz"}},
        {el("bladePortMapArray", port_map_array), BLADES_CODEC(_vekr__bladePortMapArray), {"bladePortMap"}},
        {el("mezzGuid", guid1), BLADES_CODEC(_vekr__mezzGuid), {"type", "physicalFunction", "guid"}},
        {el("mezzPortInfoEx", mezz_port_ex), BLADES_CODEC(_vekr__mezzPortInfoEx), {"guid"}},
        {el("mezzInfoEx", mezz_info_ex), BLADES_CODEC(_vekr__mezzInfoEx), {"port"}},
        {el("bladeMezzInfoEx", blade_mezz_info_ex), BLADES_CODEC(_vekr__bladeMezzInfoEx), {"mezzInfo"}},
        {el("bladeMezzInfoExArray", blade_mezz_info_ex_array), BLADES_CODEC(_vekr__bladeMezzInfoExArray),
         {"bladeMezzInfoEx"}},
        {el("mezzDevInfoEx", mezz_dev_ex), BLADES_CODEC(_vekr__mezzDevInfoEx), {}},
        {el("bladeMezzDevInfoEx", blade_mezz_dev_ex), BLADES_CODEC(_vekr__bladeMezzDevInfoEx), {"mezzDevInfoEx"}},
        {el("bladeMezzDevInfoExArray", blade_mezz_dev_ex_array), BLADES_CODEC(_vekr__bladeMezzDevInfoExArray),
         {"bladeMezzDevInfoEx"}},
        {el("clpStringInfo", clp_info1), BLADES_CODEC(_vekr__clpStringInfo), {}},
        {el("clpStringInfoArray", clp_info_array), BLADES_CODEC(_vekr__clpStringInfoArray), {"clpStringInfo"}},
        {el("portClpStrings", port_clp), BLADES_CODEC(_vekr__portClpStrings), {}},
        {el("portClpStringsArray", port_clp_array), BLADES_CODEC(_vekr__portClpStringsArray), {"portClpStrings"}},
        {el("mezzClpStrings", mezz_clp), BLADES_CODEC(_vekr__mezzClpStrings), {}},
        {el("mezzClpStringsArray", mezz_clp_array), BLADES_CODEC(_vekr__mezzClpStringsArray), {"mezzClpStrings"}},
        {el("bladeClpStrings", blade_clp_strings), BLADES_CODEC(_vekr__bladeClpStrings), {}},
        {el("bladeClpString", clp_string2), BLADES_CODEC(_vekr__bladeClpString), {}},
        {el("bladeClpStringArray", clp_string_array), BLADES_CODEC(_vekr__bladeClpStringArray), {"bladeClpString"}},
        {el("bladeClpPortStringArray", clp_port_strings), BLADES_CODEC(_vekr__bladeClpPortStringArray),
         {"guid", "bladeClpString"}},
        {el("bladeClpMezzStringArray", clp_mezz_strings), BLADES_CODEC(_vekr__bladeClpMezzStringArray),
         {"bladeClpPortStrings"}},
        {el("portClpStatus", port_status(1)), BLADES_CODEC(_vekr__portClpStatus), {}},
        {el("mezzClpStatus", mezz_status(1)), BLADES_CODEC(_vekr__mezzClpStatus), {"portClpStatusArray"}},
        {el("bladeClpStatus", blade_clp_status), BLADES_CODEC(_vekr__bladeClpStatus), {"mezzClpStatusArray"}},
        {el("bladeMezzDevPortWithClpInfo", clp_dev_port1), BLADES_CODEC(_vekr__bladeMezzDevPortWithClpInfo), {}},
        {el("bladeMezzDevInfoWithClpInfo", clp_dev_info), BLADES_CODEC(_vekr__bladeMezzDevInfoWithClpInfo),
         {"name", "port"}},
        {el("bladeMezzInfoWithClpInfo", clp_mezz_info), BLADES_CODEC(_vekr__bladeMezzInfoWithClpInfo), {}},
        {el("bladePortMapWithClpInfo", clp_port_map), BLADES_CODEC(_vekr__bladePortMapWithClpInfo), {"mezz"}},
        {el("bladePortMapWithClpInfoArray", clp_port_map_array), BLADES_CODEC(_vekr__bladePortMapWithClpInfoArray),
         {"bladePortMap"}},
        {el("bladeCNAPort", cna_port2), BLADES_CODEC(_vekr__bladeCNAPort), {}},
        {el("bladeCNAMezz", cna_mezz), BLADES_CODEC(_vekr__bladeCNAMezz), {"bladeCNAPort"}},
        {el("getBladeCNAInfo", cna_info), BLADES_CODEC(_vekr__getBladeCNAInfo), {"bladeCNAMezz"}},
        {el("bladeMezzFruSize", fru_size1), BLADES_CODEC(_vekr__bladeMezzFruSize), {}},
        {el("getBladeMezzFruSize", fru_sizes), BLADES_CODEC(_vekr__getBladeMezzFruSize), {"bladeMezzFruSize"}},
        {el("bladeSignatures", signatures), BLADES_CODEC(_vekr__bladeSignatures), {}},
    };
    // Requests and responses follow the same rules.
    append_operations(v, operations());
    return v;
}

TEST(BladesRecords, EverySampleReadAndWrittenBackExactly)
{
    expect_read_and_written_back(records());
}

TEST(BladesRecords, EachMemberLeftOutInTurn)
{
    expect_members_left_out_in_turn(records());
}

TEST(BladesRecords, MembersInReverseOrderAndUnknownMembers)
{
    expect_members_in_any_order_and_unknown_ones_skipped(records());
}

TEST(BladesRecords, InventoryItemsCarryAttributes)
{
    SoapMemory m;
    auto *cpu = read_as(m, cpu_ex1, soap_in__vekr__bladeCpuInfoEx);
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->slot, 1);
    EXPECT_EQ(cpu->manufacturer, 2);
    EXPECT_EQ(cpu->family, 179);
    EXPECT_EQ(cpu->cores, 8);
    EXPECT_EQ(cpu->speedMHz, 2600);
    ASSERT_EQ(cpu->__sizeextraData, 1);
    auto *dimm = read_as(m, dimm1, soap_in__vekr__bladeDimmInfo);
    ASSERT_NE(dimm, nullptr);
    EXPECT_STREQ(dimm->slot, "Slot 3A");
    EXPECT_EQ(dimm->sizeMb, 16384);
    EXPECT_EQ(dimm->speedMHz, 1333);

    struct Case {
        std::string xml;
        Codec codec;
        int strict; // the strict read's result; a lax read always succeeds
    };
    const Codec cpu_codec = BLADES_CODEC(_vekr__bladeCpuInfoEx), dimm_codec = BLADES_CODEC(_vekr__bladeDimmInfo);
    const Case cases[] = {
        {with(cpu_ex1, R"( vekr:slot="1")", ""), cpu_codec, SOAP_REQUIRED},
        {with(cpu_ex1, R"( vekr:manufacturer="2")", ""), cpu_codec, SOAP_REQUIRED},
        {with(cpu_ex1, R"( vekr:family="179")", ""), cpu_codec, SOAP_REQUIRED},
        {with(cpu_ex1, R"( vekr:cores="8")", ""), cpu_codec, SOAP_REQUIRED},
        {with(cpu_ex1, R"( vekr:speedMHz="2600")", ""), cpu_codec, SOAP_OK},
        {with(dimm1, R"( vekr:slot="Slot 3A")", ""), dimm_codec, SOAP_REQUIRED},
        {with(dimm1, R"( vekr:sizeMb="16384")", ""), dimm_codec, SOAP_REQUIRED},
        {with(dimm1, R"( vekr:speedMHz="1333")", ""), dimm_codec, SOAP_OK},
        // Attributes are read from an empty element too; children of a
        // memory module are no members.
        {R"(<vekr:bladeDimmInfo vekr:slot="A" vekr:sizeMb="1"/>)", dimm_codec, SOAP_OK},
        {R"(<vekr:bladeDimmInfo vekr:slot="A" vekr:sizeMb="1"><vekr:slot>B</vekr:slot></vekr:bladeDimmInfo>)",
         dimm_codec, SOAP_TAG_MISMATCH},
        // An attribute in no namespace is not the qualified one.
        {R"(<vekr:bladeDimmInfo slot="A" vekr:sizeMb="1"/>)", dimm_codec, SOAP_REQUIRED},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(round_trip(c.codec, SOAP_XML_STRICT, c.xml), c.strict) << c.xml;
        EXPECT_EQ(round_trip(c.codec, SOAP_IO_DEFAULT, c.xml), SOAP_OK) << c.xml;
    }
    cpu = read_as(m, cases[3].xml, soap_in__vekr__bladeCpuInfoEx);
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->cores, 0);
    dimm = read_as(m, cases[5].xml, soap_in__vekr__bladeDimmInfo);
    ASSERT_NE(dimm, nullptr);
    EXPECT_EQ(dimm->slot, nullptr);

    // A null slot is left out; integer attributes are always written.
    _vekr__bladeDimmInfo d{nullptr, 0, 0};
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__bladeDimmInfo(s, "vekr:bladeDimmInfo", -1, &d, ""); }),
              R"(<vekr:bladeDimmInfo vekr:sizeMb="0" vekr:speedMHz="0"></vekr:bladeDimmInfo>)");
    _vekr__bladeCpuInfoEx c;
    soap_default__vekr__bladeCpuInfoEx(m, &c);
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__bladeCpuInfoEx(s, "vekr:bladeCpuInfoEx", -1, &c, ""); }),
              R"(<vekr:bladeCpuInfoEx vekr:slot="0" vekr:manufacturer="0" vekr:family="0" vekr:cores="0" )"
              R"(vekr:speedMHz="0"></vekr:bladeCpuInfoEx>)");
}

TEST(BladesRecords, WidthsAndEnumerationsFollowTheEnclosingRecord)
{
    struct Case {
        std::string xml;
        Codec codec;
        int result; // in both modes
    };
    const Codec info = BLADES_CODEC(_vekr__bladeInfo), status = BLADES_CODEC(_vekr__bladeStatus),
                dev_port = BLADES_CODEC(_vekr__bladeMezzDevPort);
    const std::string status_xml = el("bladeStatus", blade_status), port_xml = el("bladeMezzDevPort", dev_port1);
    const Case cases[] = {
        // "vekr:bayNumber" is a byte in the records, an int in the requests.
        {with(el("bladeInfo", blade_info), bay(3), bay(256)), info, SOAP_TYPE},
        {with(el("bladeMpInfo", mp_info), bay(3), bay(-1)), BLADES_CODEC(_vekr__bladeMpInfo), SOAP_TYPE},
        {el("getBladeInfo", bay(256)), BLADES_CODEC(vekr__getBladeInfo), SOAP_OK},
        {el("getBladeMpInfo", bay(-1)), BLADES_CODEC(vekr__getBladeMpInfo), SOAP_OK},
        {el("bladeMezzInfoEx", bay(70000)), BLADES_CODEC(_vekr__bladeMezzInfoEx), SOAP_OK},
        // "vekr:uid": the state in the status record, the command in the request.
        {with(status_xml, "UID_BLINK", "UID_CMD_ON"), status, SOAP_TYPE},
        {el("setBladeUid", bay(1) + el("uid", "UID_ON")), BLADES_CODEC(vekr__setBladeUid), SOAP_TYPE},
        {el("setBladeUid", bay(1) + el("uid", "UID_CMD_ON")), BLADES_CODEC(vekr__setBladeUid), SOAP_OK},
        // "vekr:status" and "vekr:type" by record.
        {with(el("bladePortMap", port_map), el("status", "MISMATCH"), el("status", "FABRIC_STATUS_OK")),
         BLADES_CODEC(_vekr__bladePortMap), SOAP_TYPE},
        {with(port_xml, el("status", "FABRIC_STATUS_OK"), el("status", "MEZZ_DEV_STATUS_OK")), dev_port, SOAP_TYPE},
        {with(el("bladeMezzSlotInfo", slot_info), "MEZZ_SLOT_TYPE_TWO", "MEZZ_DEV_TYPE_TWO"),
         BLADES_CODEC(_vekr__bladeMezzSlotInfo), SOAP_TYPE},
        {with(el("bladeMezzDevInfo", dev_info), "MEZZ_DEV_TYPE_FIXED", "MEZZ_SLOT_TYPE_FIXED"),
         BLADES_CODEC(_vekr__bladeMezzDevInfo), SOAP_TYPE},
        {el("mezzGuid", el("type", "MEZZ_DEV_TYPE_ONE")), BLADES_CODEC(_vekr__mezzGuid), SOAP_OK},
        // Bytes, unsigned and signed integers.
        {with(el("bladeIpl", ipl1), el("bootPriority", "1"), el("bootPriority", "256")),
         BLADES_CODEC(_vekr__bladeIpl), SOAP_TYPE},
        {with(el("bladeMezzDevPortWithClpInfo", clp_dev_port1), el("portClpCapability", "1"),
              el("portClpCapability", "-1")),
         BLADES_CODEC(_vekr__bladeMezzDevPortWithClpInfo), SOAP_TYPE},
        {el("setBladeEfiStateInfoRxEnd", bay(1) + el("uniqueId", "4294967296")),
         BLADES_CODEC(vekr__setBladeEfiStateInfoRxEnd), SOAP_TYPE},
        {with(el("bladeSignatures", signatures), "-2147483648", "-2147483649"), BLADES_CODEC(_vekr__bladeSignatures),
         SOAP_TYPE},
        {with(cpu_ex1, R"(vekr:cores="8")", R"(vekr:cores="eight")"), BLADES_CODEC(_vekr__bladeCpuInfoEx), SOAP_TYPE},
        {with(cpu_ex1, R"(vekr:family="179")", R"(vekr:family="2147483648")"), BLADES_CODEC(_vekr__bladeCpuInfoEx),
         SOAP_TYPE},
        {with(dimm1, R"(vekr:sizeMb="16384")", R"(vekr:sizeMb="16k")"), BLADES_CODEC(_vekr__bladeDimmInfo),
         SOAP_TYPE},
        // A failing item fails the list record.
        {el("bladeDimmInfoArray", dimm1 + R"(<vekr:bladeDimmInfo vekr:slot="x" vekr:sizeMb="x"/>)"),
         BLADES_CODEC(_vekr__bladeDimmInfoArray), SOAP_TYPE},
    };
    for (const Case &c : cases)
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT})
            EXPECT_EQ(round_trip(c.codec, mode, c.xml), c.result) << mode << " " << c.xml;

    SoapMemory m;
    auto *port = read_as(m, port_xml, soap_in__vekr__bladeMezzDevPort);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->status, _vekr__fabricStatus__FABRIC_STATUS_OK);
    EXPECT_EQ(static_cast<int>(port->status), 1);
    auto *rx = read_as(m, el("setBladeEfiStateInfoRxEnd", bay(1) + el("uniqueId", "4294967295")),
                       soap_in_vekr__setBladeEfiStateInfoRxEnd);
    ASSERT_NE(rx, nullptr);
    EXPECT_EQ(rx->uniqueId, 4294967295u);
    auto *sig = read_as(m, el("bladeSignatures", signatures), soap_in__vekr__bladeSignatures);
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(sig->krelStored, -12);
    EXPECT_EQ(sig->personalityChecksum, INT32_MIN);
}

TEST(BladesRecords, CountsTravelBesideTheirLists)
{
    SoapMemory m;
    auto *info = read_as(m, el("bladeInfo", blade_info), soap_in__vekr__bladeInfo);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->numberOfCpus, 2);
    EXPECT_EQ(info->cpus.__sizebladeCpuInfo, 3);
    EXPECT_EQ(info->cpus.bladeCpuInfo[1].cpuType, nullptr);
    EXPECT_EQ(info->cpus.bladeCpuInfo[1].cpuSpeed, 2600);
    EXPECT_EQ(info->nics.__sizebladeNicInfo, 2);
    EXPECT_STREQ(info->pomselOsName, "ZR-OS & more");
    EXPECT_EQ(info->mmDepth, -518);
    EXPECT_EQ(info->productId, 5678);
    auto *boot = read_as(m, el("bladeBootInfo", boot_info), soap_in__vekr__bladeBootInfo);
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->numberOfIpls, 4);
    ASSERT_EQ(boot->ipls.__sizeipl, 2);
    EXPECT_EQ(boot->ipls.ipl[0].iplDevice, _vekr__iplDevice__PXE_NIC1);
    EXPECT_EQ(boot->oneTimeBypassF1F2Messages, xsd__boolean__true_);
    auto *map = read_as(m, el("bladePortMap", port_map), soap_in__vekr__bladePortMap);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->numberOfMezzes, 3);
    ASSERT_EQ(map->__sizemezz, 2);
    EXPECT_EQ(map->mezz[0].mezzSlots.__sizeslot, 3);
    EXPECT_EQ(map->mezz[0].mezzDevices.__sizeport, 2);
    EXPECT_EQ(map->mezz[0].mezzDevices.port[1].wwpn[0], '\0');
    EXPECT_EQ(map->mezz[1].mezzDevices.name, nullptr);
    auto *cna = read_as(m, el("getBladeCNAInfo", cna_info), soap_in__vekr__getBladeCNAInfo);
    ASSERT_NE(cna, nullptr);
    EXPECT_EQ(cna->mezzCount, 2);
    ASSERT_EQ(cna->__sizebladeCNAMezz, 1);
    EXPECT_EQ(cna->bladeCNAMezz[0].portCount, 4);
    EXPECT_EQ(cna->bladeCNAMezz[0].__sizebladeCNAPort, 2);
    EXPECT_STREQ(cna->bladeCNAMezz[0].bladeCNAPort[1].b64_info, "BAUGBw==");
    // Text that is no base64 is carried as it stands too.
    cna = read_as(m, with(el("getBladeCNAInfo", cna_info), "BAUGBw==", "&amp;&lt;not base64"),
                  soap_in__vekr__getBladeCNAInfo);
    ASSERT_NE(cna, nullptr);
    EXPECT_STREQ(cna->bladeCNAMezz[0].bladeCNAPort[1].b64_info, "&<not base64");

    // A count of 0 or less, or a null pointer, writes no item.
    _vekr__bladeStatus one;
    soap_default__vekr__bladeStatus(m, &one);
    _vekr__bladeStatusArray array{0, &one};
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__bladeStatusArray(s, "vekr:bladeStatusArray", -1, &array, ""); }),
              "<vekr:bladeStatusArray></vekr:bladeStatusArray>");
    _vekr__getBladeMezzFruSize sizes{2, -1, nullptr};
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__getBladeMezzFruSize(s, "vekr:f", -1, &sizes, ""); }),
              "<vekr:f><vekr:mezzCount>2</vekr:mezzCount></vekr:f>");
    sizes.__sizebladeMezzFruSize = 3;
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__getBladeMezzFruSize(s, "vekr:f", -1, &sizes, ""); }),
              "<vekr:f><vekr:mezzCount>2</vekr:mezzCount></vekr:f>");
    auto *back = read_as(m, std::string("<vekr:bladeStatusArray></vekr:bladeStatusArray>"),
                         soap_in__vekr__bladeStatusArray);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->__sizebladeStatus, 0);
    EXPECT_EQ(back->bladeStatus, nullptr);
}

TEST(BladesRecords, InterruptedInventoryKeepsItsFirstRun)
{
    // Processor items on both sides of another member: only the first run.
    const std::string xml = el("bladeCpuInfoExArray", el("bladeType", "BLADE_TYPE_STORAGE") + cpu_ex1 +
                                                          el("architecture", "9") + cpu_ex2 + cpu_ex1);
    SoapMemory m;
    auto *cpus = read_as(m, xml, soap_in__vekr__bladeCpuInfoExArray);
    ASSERT_NE(cpus, nullptr);
    ASSERT_EQ(cpus->__sizebladeCpuInfoEx, 1);
    EXPECT_EQ(cpus->bladeCpuInfoEx[0].family, 179);
    EXPECT_EQ(cpus->architecture, 9);
    EXPECT_EQ(round_trip(BLADES_CODEC(_vekr__bladeCpuInfoExArray), SOAP_XML_STRICT, xml), SOAP_TAG_MISMATCH);
}

TEST(BladesRecords, IrregularNames)
{
    struct Case {
        const char *what;
        std::string xml;
        Codec codec;
        int strict; // the strict read's result; a lax read always succeeds
        std::string lax; // what a lax read writes back
    };
    const Codec remove = BLADES_CODEC(vekr__removeBladeMpCredentials), boot = BLADES_CODEC(_vekr__bladeBootInfo),
                mezz_dev = BLADES_CODEC(_vekr__bladeMezzDevInfoEx), cna = BLADES_CODEC(_vekr__getBladeCNAInfoResponse);
    const std::string clp_port = el("bladeMezzDevPort", clp_dev_port1);
    const Case cases[] = {
        {"the request's credentials are \"vekr:mpCredentials\"",
         el("removeBladeMpCredentials", bay(1) + el("bladeMpCredentials", mp_credentials)), remove, SOAP_TAG_MISMATCH,
         el("removeBladeMpCredentials", bay(1) + el("mpCredentials", ""))},
        {"boot-order items are \"vekr:ipl\"", with(el("bladeBootInfo", boot_info), el("ipls", ipl_array),
                                                    el("ipls", el("bladeIpl", ipl1))),
         boot, SOAP_TAG_MISMATCH, with(el("bladeBootInfo", boot_info), el("ipls", ipl_array), el("ipls", ""))},
        {"the boot order inside the settings is \"vekr:ipls\"",
         with(el("bladeBootInfo", boot_info), el("ipls", ipl_array), el("bladeIplArray", ipl_array)), boot,
         SOAP_TAG_MISMATCH, with(el("bladeBootInfo", boot_info), el("ipls", ipl_array), el("ipls", ""))},
        {"\"vekr:SymbolicBladeNumber\" with a capital",
         with(el("bladeMezzDevInfoEx", blade_mezz_dev_ex), el("SymbolicBladeNumber", "3A"),
              el("symbolicBladeNumber", "3A")),
         mezz_dev, SOAP_TAG_MISMATCH,
         with(el("bladeMezzDevInfoEx", blade_mezz_dev_ex), el("SymbolicBladeNumber", "3A"), "")},
        {"\"vekr:cna-info\" with a hyphen",
         el("getBladeCNAInfoResponse", el("cna_info", cna_info)), cna, SOAP_TAG_MISMATCH,
         el("getBladeCNAInfoResponse", el("cna-info", el("mezzCount", "0")))},
        {"a device port with CLP information read as a plain one", clp_port, BLADES_CODEC(_vekr__bladeMezzDevPort),
         SOAP_TAG_MISMATCH,
         el("bladeMezzDevPort", el("portNumber", "1") + el("wwpn", "02:00:00:00:00:5C:1A:10") +
                                    el("fabric", "FABRIC_TYPE_ETH") + el("status", "FABRIC_STATUS_OK") +
                                    extra("c", "1"))},
        {"a plain device port read as one with CLP information", el("p", dev_port1),
         BLADES_CODEC(_vekr__bladeMezzDevPortWithClpInfo), SOAP_OCCURS,
         el("p", dev_port1 + el("portClpCapability", "0"))},
        {"a second \"vekr:mezzDevices\" is skipped",
         el("bladeMezzInfo", el("mezzNumber", "1") + el("mezzSlots", slot_info) + el("mezzDevices", dev_info) +
                                 el("mezzDevices", el("type", "MEZZ_DEV_TYPE_ONE") +
                                                       el("status", "MEZZ_DEV_STATUS_OK"))),
         BLADES_CODEC(_vekr__bladeMezzInfo), SOAP_TAG_MISMATCH,
         el("bladeMezzInfo", el("mezzNumber", "1") + el("mezzSlots", slot_info) + el("mezzDevices", dev_info))},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(round_trip(c.codec, SOAP_XML_STRICT, c.xml), c.strict) << c.what;
        std::string written;
        ASSERT_EQ(round_trip(c.codec, SOAP_IO_DEFAULT, c.xml, &written), SOAP_OK) << c.what;
        EXPECT_EQ(written, c.lax) << c.what;
    }

    // One record under both of its element names.
    SoapMemory m;
    for (const char *tag : {"vekr:mpCredentials", "vekr:bladeMpCredentials"}) {
        const std::string name = std::string(tag).substr(5);
        m.begin_read(el(name, mp_credentials));
        auto *c = soap_in__vekr__bladeMpCredentials(m, tag, nullptr, "");
        ASSERT_NE(c, nullptr) << tag;
        EXPECT_STREQ(c->username, "Kreltmp-admin-5f3a91c0");
        EXPECT_STREQ(c->password, "p4ss&w0rd");
    }
    // The GUID item holds an inner "vekr:guid", read in any order.
    auto *port = read_as(m, el("mezzPortInfoEx", el("portNumber", "1") +
                                                     el("guid", el("guid", "G1") + el("type", "T1")) +
                                                     el("guid", "")),
                         soap_in__vekr__mezzPortInfoEx);
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(port->__sizeguid, 2);
    EXPECT_STREQ(port->guid[0].guid, "G1");
    EXPECT_STREQ(port->guid[0].type, "T1");
    EXPECT_EQ(port->guid[0].physicalFunction, nullptr);
    EXPECT_EQ(port->guid[1].guid, nullptr);
    // An empty base64 text is an empty text, not a null one.
    auto *cna_port = read_as(m, el("bladeCNAPort", el("portNum", "1") + empty("b64-info")),
                             soap_in__vekr__bladeCNAPort);
    ASSERT_NE(cna_port, nullptr);
    ASSERT_NE(cna_port->b64_info, nullptr);
    EXPECT_STREQ(cna_port->b64_info, "");
    auto *efi = read_as(m, el("getBladeEfiStateInfoResponse", empty("blockData")),
                        soap_in__vekr__getBladeEfiStateInfoResponse);
    ASSERT_NE(efi, nullptr);
    ASSERT_NE(efi->blockData, nullptr);
    EXPECT_STREQ(efi->blockData, "");

    // The port maps with CLP information differ from the plain ones only in
    // the response element and the two members of each device port.
    std::string plain = el("getBladePortMapResponse", el("bladePortMap", clp_port_map));
    for (const char *member : {"portClpCapability", "portClpTargetName"}) {
        const std::string open = std::string("<vekr:") + member + ">", close = std::string("</vekr:") + member + ">";
        for (size_t at; (at = plain.find(open)) != std::string::npos;)
            plain.erase(at, plain.find(close, at) + close.size() - at);
    }
    std::string written;
    ASSERT_EQ(round_trip(BLADES_CODEC(_vekr__getBladePortMapResponse), SOAP_XML_STRICT, plain, &written), SOAP_OK);
    EXPECT_EQ(written, plain);
}

TEST(BladesRecords, Defaults)
{
    SoapMemory m;
    auto written_default = [&](const Codec &codec, const std::string &tag) {
        void *r = codec.make_default(m);
        return m.write([&](soap *s) { codec.write(s, tag.c_str(), r); });
    };
    expect_success_markers_default_to_empty_text(operations());
    struct Case {
        Codec codec;
        std::string tag;
        std::string xml;
    } cases[] = {
        {BLADES_CODEC(_vekr__submitMpXvclResponse), "vekr:submitMpXvclResponse",
         "<vekr:submitMpXvclResponse></vekr:submitMpXvclResponse>"},
        {BLADES_CODEC(_vekr__getBladeEfiStateInfoResponse), "vekr:getBladeEfiStateInfoResponse",
         "<vekr:getBladeEfiStateInfoResponse></vekr:getBladeEfiStateInfoResponse>"},
        {BLADES_CODEC(_vekr__getBladePowerEfficiencyModeResponse), "vekr:r",
         el("r", el("efficiencyMode", "PS_NO_OP"))},
        // Empty lists of required records still write the records' elements.
        {BLADES_CODEC(_vekr__bladeInfo), "vekr:bladeInfo",
         el("bladeInfo", bay(0) + el("presence", "PRESENCE_NO_OP") + el("bladeType", "BLADE_TYPE_NO_OP") +
                             el("width", "0") + el("height", "0") + el("numberOfCpus", "0") + el("cpus", "") +
                             el("memory", "0") + el("numberOfNics", "0") + el("nics", "") + el("mmHeight", "0") +
                             el("mmWidth", "0") + el("mmDepth", "0") + el("deviceId", "0") + el("productId", "0"))},
        {BLADES_CODEC(_vekr__bladeBootInfo), "vekr:bladeBootInfo",
         el("bladeBootInfo", el("numberOfIpls", "0") + el("ipls", "") + el("lastIplDeviceBooted", "0") +
                                 el("oneTimeBootDevice", "ONE_TIME_BOOT_NO_CHANGE") +
                                 el("oneTimeBootAgent", "NORMAL_BOOT_OS") +
                                 el("oneTimeBypassF1F2Messages", "false"))},
        {BLADES_CODEC(_vekr__bladePortMap), "vekr:bladePortMap",
         el("bladePortMap", el("bladeBayNumber", "0") + el("status", "UNKNOWN") +
                                el("bladeSizeType", "BLADE_SIZE_TYPE_MT") + el("numberOfMezzes", "0"))},
        {BLADES_CODEC(_vekr__bladeMezzInfo), "vekr:mezz",
         el("mezz", el("mezzNumber", "0") + el("mezzSlots", el("type", "MEZZ_SLOT_TYPE_MT")) +
                        el("mezzDevices", el("type", "MEZZ_DEV_TYPE_MT") + el("status", "MEZZ_DEV_STATUS_UNKNOWN")))},
        {BLADES_CODEC(_vekr__bladeClpStrings), "vekr:bladeClpStrings",
         el("bladeClpStrings", el("mezzClpStringsArray", ""))},
        // Requests: every integer and boolean written; uid 0 has no name.
        {BLADES_CODEC(vekr__setBladeIplBootPriority), "vekr:setBladeIplBootPriority",
         el("setBladeIplBootPriority", bay(0) + el("bladeIplArray", ""))},
        {BLADES_CODEC(vekr__setBladeUid), "vekr:setBladeUid", el("setBladeUid", bay(0) + el("uid", "0"))},
        {BLADES_CODEC(vekr__setBladePower), "vekr:setBladePower",
         el("setBladePower", bay(0) + el("power", "MOMENTARY_PRESS"))},
        {BLADES_CODEC(vekr__addBladeMpUser), "vekr:addBladeMpUser",
         el("addBladeMpUser", bay(0) + el("adminPriv", "false") + el("remoteConsPriv", "false") +
                                  el("resetServerPriv", "false") + el("virtMediaPriv", "false") +
                                  el("configMavoPriv", "false"))},
        {BLADES_CODEC(vekr__submitMpXvcl), "vekr:submitMpXvcl",
         el("submitMpXvcl", el("bayArray", "") + el("maxResponseSize", "0"))},
        {BLADES_CODEC(vekr__setSkarnClpStrings), "vekr:setSkarnClpStrings",
         el("setSkarnClpStrings", bay(0) + el("strings", ""))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(written_default(c.codec, c.tag), c.xml);

    // Missing members read as defaults outside strict mode.
    auto *mode = read_as(m, std::string("<vekr:getBladePowerEfficiencyModeResponse/>"),
                         soap_in__vekr__getBladePowerEfficiencyModeResponse);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->efficiencyMode, _vekr__powerState__PS_NO_OP);
    auto *power = read_as(m, el("setBladePower", bay(2)), soap_in_vekr__setBladePower);
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->power, _vekr__powerControl__MOMENTARY_PRESS);
    auto *xvcl = read_as(m, std::string("<vekr:submitMpXvclResponse/>"), soap_in__vekr__submitMpXvclResponse);
    ASSERT_NE(xvcl, nullptr);
    EXPECT_EQ(xvcl->xvclResponse, nullptr);
    auto *ev = read_as(m, el("bladeMpEv", el("evLength", "0")), soap_in__vekr__bladeMpEv);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->evName, nullptr);

    // Null strings are left out, empty ones written, and a strict reader
    // takes the empty ones.
    _vekr__bladeMpInfo info;
    soap_default__vekr__bladeMpInfo(m, &info);
    char empty_text[] = "";
    for (char **s : {&info.ipAddress, &info.macAddress, &info.dnsName, &info.modelName, &info.fwVersion,
                     &info.remoteConsoleUrl, &info.webUrl, &info.ircUrl, &info.loginUrl, &info.ircFullUrl,
                     &info.remoteSerialUrl})
        *s = empty_text;
    const std::string all_empty = m.write([&](soap *s) { soap_out__vekr__bladeMpInfo(s, "vekr:i", -1, &info, ""); });
    EXPECT_EQ(all_empty, el("i", bay(0) + empty("ipAddress") + empty("macAddress") + empty("dnsName") +
                                     empty("modelName") + empty("fwVersion") + empty("remoteConsoleUrl") +
                                     empty("webUrl") + empty("ircUrl") + empty("loginUrl") + empty("ircFullUrl") +
                                     empty("remoteSerialUrl")));
    EXPECT_EQ(round_trip(BLADES_CODEC(_vekr__bladeMpInfo), SOAP_XML_STRICT, all_empty), SOAP_OK);
    info.dnsName = nullptr;
    const std::string no_dns = m.write([&](soap *s) { soap_out__vekr__bladeMpInfo(s, "vekr:i", -1, &info, ""); });
    EXPECT_EQ(no_dns.find("dnsName"), std::string::npos);
    EXPECT_EQ(round_trip(BLADES_CODEC(_vekr__bladeMpInfo), SOAP_XML_STRICT, no_dns), SOAP_OCCURS);
    _vekr__bladeMpEv value{const_cast<char *>("N"), 0, nullptr};
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__bladeMpEv(s, "vekr:bladeMpEv", -1, &value, ""); }),
              el("bladeMpEv", el("evName", "N") + el("evLength", "0")));
}

TEST(BladesRecords, WholeSchemaDispatch)
{
    SoapMemory m;
    struct Case {
        std::string xml;
        int type;
    } cases[] = {
        // A record named like a request is read as the request.
        {el("getBladeMezzFruSize", bay(4)), SOAP_TYPE_vekr__getBladeMezzFruSize},
        {el("getBladeCNAInfo", bay(4)), SOAP_TYPE_vekr__getBladeCNAInfo},
        {el("bladeInfo", ""), SOAP_TYPE__vekr__bladeInfo},
        {el("bladePortMap", ""), SOAP_TYPE__vekr__bladePortMap},
        {el("mezzGuid", ""), SOAP_TYPE__vekr__mezzGuid},
        {el("bladeMpCredentials", ""), SOAP_TYPE__vekr__bladeMpCredentials},
        {el("getBladeMpInfoResponse", ""), SOAP_TYPE__vekr__getBladeMpInfoResponse},
        {el("setBladeOneTimeBoot", ""), SOAP_TYPE_vekr__setBladeOneTimeBoot},
        {dimm1, SOAP_TYPE__vekr__bladeDimmInfo},
        {R"(<x xsi:type="vekr:bladeSignatures"></x>)", SOAP_TYPE__vekr__bladeSignatures},
    };
    for (const Case &c : cases) {
        m.begin_read(c.xml);
        int type = -1;
        EXPECT_NE(soap_getelement(m, nullptr, &type), nullptr) << c.xml << " " << m.get()->error;
        EXPECT_EQ(type, c.type) << c.xml;
    }
    m.begin_read(el("getBladeMezzFruSize", el("mezzCount", "2")));
    int type = 0;
    auto *request = static_cast<vekr__getBladeMezzFruSize *>(soap_getelement(m, nullptr, &type));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(type, SOAP_TYPE_vekr__getBladeMezzFruSize);
    EXPECT_EQ(request->bayNumber, 0);

    // Records are written under their own element names whatever the tag.
    _vekr__bladeSignatures sig{1, 2, 3, 4};
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, &sig, "fault", -1, SOAP_TYPE__vekr__bladeSignatures); }),
              el("bladeSignatures", el("krelStored", "1") + el("bladeStored", "2") + el("calculated", "3") +
                                        el("personalityChecksum", "4")));
    vekr__getBladeInfo request_info{7};
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, &request_info, "q", -1, SOAP_TYPE_vekr__getBladeInfo); }),
              R"(<q xsi:type="vekr:getBladeInfo"><vekr:bayNumber>7</vekr:bayNumber></q>)");
}

} // namespace
