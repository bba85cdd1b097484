// The record family rules on the shared records: member order, unknown
// and repeated members, lists, occurrence in lax and strict reading, empty
// elements and null members; and the wire form of the bay, address,
// system-log and diagnostic records.
#include <gtest/gtest.h>

#include <string>

#include "testbed/soap_service_io.hpp"

namespace {

using testbed::SoapMemory;

template <typename T, typename Reader>
T *read(SoapMemory &m, const std::string &xml, Reader reader, const char *tag)
{
    m.begin_read(xml);
    return reader(m, tag, nullptr, "");
}

_vekr__faultInfo *read_fault_info(SoapMemory &m, const std::string &inner)
{
    return read<_vekr__faultInfo>(m, "<vekr:faultInfo>" + inner + "</vekr:faultInfo>", soap_in__vekr__faultInfo,
                                  "vekr:faultInfo");
}

TEST(SchemaRecords, FaultInfoWrittenInDeclarationOrderNullsLeftOut)
{
    SoapMemory m;
    _vekr__faultInfo info;
    soap_default__vekr__faultInfo(m, &info);
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__faultInfo(s, "vekr:faultInfo", -1, &info, ""); }),
              "<vekr:faultInfo><vekr:errorType>ERROR_UNKNOWN</vekr:errorType></vekr:faultInfo>");
    _vekr__extraData extra[] = {{const_cast<char *>("1"), const_cast<char *>("a")},
                                {const_cast<char *>("2"), nullptr}};
    info.errorType = _vekr__errorType__KREL;
    info.internalErrorCode = const_cast<char *>("0x1F");
    info.operationName = const_cast<char *>("getBladeInfo");
    info.errorText = const_cast<char *>("a < b");
    info.__sizeextraData = 2;
    info.extraData = extra;
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__faultInfo(s, "vekr:faultInfo", -1, &info, ""); }),
              "<vekr:faultInfo><vekr:errorType>KREL</vekr:errorType>"
              "<vekr:internalErrorCode>0x1F</vekr:internalErrorCode><vekr:operationName>getBladeInfo</vekr:operationName>"
              "<vekr:errorText>a &lt; b</vekr:errorText>"
              R"(<vekr:extraData vekr:name="a">1</vekr:extraData><vekr:extraData>2</vekr:extraData></vekr:faultInfo>)");
    // A count of 0 or less writes no item.
    info.__sizeextraData = -1;
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__faultInfo(s, "vekr:faultInfo", -1, &info, ""); })
                  .find("extraData"),
              std::string::npos);
}

TEST(SchemaRecords, MembersInAnyOrderEachOnce)
{
    SoapMemory m;
    _vekr__faultInfo *r = read_fault_info(m, R"(<vekr:extraData vekr:name="x">y</vekr:extraData>)"
                                             "<vekr:errorText>t</vekr:errorText>"
                                             "<vekr:operationBayNumber>3</vekr:operationBayNumber>"
                                             "<vekr:operationName>op</vekr:operationName>"
                                             "<vekr:internalErrorCode>0x2</vekr:internalErrorCode>"
                                             "<vekr:errorCode>12</vekr:errorCode>"
                                             "<vekr:errorType>USER_REQUEST</vekr:errorType>");
    ASSERT_NE(r, nullptr) << m.get()->error;
    EXPECT_EQ(static_cast<int>(r->errorType), 1);
    EXPECT_STREQ(r->errorCode, "12");
    EXPECT_STREQ(r->internalErrorCode, "0x2");
    EXPECT_STREQ(r->operationName, "op");
    EXPECT_STREQ(r->operationBayNumber, "3");
    EXPECT_STREQ(r->errorText, "t");
    ASSERT_EQ(r->__sizeextraData, 1);
    EXPECT_STREQ(r->extraData[0].__item, "y");

    // Unknown elements and a second copy of a member: skipped in lax mode,
    // refused in strict mode.
    for (const char *inner : {"<vekr:errorText>t</vekr:errorText><vekr:unknown><vekr:x/></vekr:unknown>",
                              "<vekr:errorText>first</vekr:errorText><vekr:errorText>second</vekr:errorText>"}) {
        r = read_fault_info(m, inner);
        ASSERT_NE(r, nullptr) << inner;
        EXPECT_STRNE(r->errorText, "second");
        SoapMemory strict(SOAP_XML_STRICT);
        EXPECT_EQ(read_fault_info(strict, inner), nullptr) << inner;
        EXPECT_EQ(strict.get()->error, SOAP_TAG_MISMATCH) << inner;
    }
    // The envelope's own elements are never skipped.
    EXPECT_EQ(read_fault_info(m, "<SOAP-ENV:Body/>"), nullptr);
    EXPECT_EQ(m.get()->error, SOAP_TAG_MISMATCH);
}

TEST(SchemaRecords, OccurrenceAndEmptyElements)
{
    SoapMemory lax;
    SoapMemory strict(SOAP_XML_STRICT);
    _vekr__faultInfo *r = read_fault_info(lax, "<vekr:errorCode>1</vekr:errorCode>");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->errorText, nullptr);
    EXPECT_EQ(read_fault_info(strict, "<vekr:errorCode>1</vekr:errorCode>"), nullptr);
    EXPECT_EQ(strict.get()->error, SOAP_OCCURS);

    // An empty element is a record of defaults, in strict mode too.
    r = read<_vekr__faultInfo>(strict, "<vekr:faultInfo/>", soap_in__vekr__faultInfo, "vekr:faultInfo");
    ASSERT_NE(r, nullptr) << strict.get()->error;
    EXPECT_EQ(r->errorText, nullptr);
    EXPECT_EQ(r->__sizeextraData, 0);

    // Another element where the record was expected.
    EXPECT_EQ(read<_vekr__faultInfo>(lax, "<vekr:other/>", soap_in__vekr__faultInfo, "vekr:faultInfo"), nullptr);
    EXPECT_EQ(lax.get()->error, SOAP_TAG_MISMATCH);
}

TEST(SchemaRecords, DeclaredTypesOfMembers)
{
    SoapMemory m;
    // Record members take any xsi:type. So do string members: the 2.8
    // runtime's string reader does not look at the declared type.
    auto *sel = read<_vekr__enclosureBaysSelection>(
        m, R"(<vekr:s><vekr:bladeBays xsi:type="vekr:somethingElse"><vekr:blade><vekr:bayNumber>2</vekr:bayNumber>)"
           "<vekr:access>true</vekr:access></vekr:blade></vekr:bladeBays></vekr:s>",
        soap_in__vekr__enclosureBaysSelection, "vekr:s");
    ASSERT_NE(sel, nullptr) << m.get()->error;
    EXPECT_EQ(sel->bladeBays.__sizeblade, 1);
    _vekr__faultInfo *r = read_fault_info(m, R"(<vekr:errorText xsi:type="xsd:int">t</vekr:errorText>)");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->errorText, "t");
}

TEST(SchemaRecords, BayArray)
{
    SoapMemory m;
    _vekr__bayArray a;
    soap_default__vekr__bayArray(m, &a);
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__bayArray(s, "vekr:bayArray", -1, &a, ""); }), "<vekr:bayArray></vekr:bayArray>");
    xsd__byte bays[] = {1, 2, 16, 255};
    a.__sizebay = 4;
    a.bay = bays;
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__bayArray(s, "vekr:bayArray", -1, &a, ""); }),
              "<vekr:bayArray><vekr:bay>1</vekr:bay><vekr:bay>2</vekr:bay><vekr:bay>16</vekr:bay><vekr:bay>255</vekr:bay>"
              "</vekr:bayArray>");

    auto *r = read<_vekr__bayArray>(m, "<vekr:bayArray></vekr:bayArray>", soap_in__vekr__bayArray, "vekr:bayArray");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->__sizebay, 0);
    EXPECT_EQ(r->bay, nullptr);
    EXPECT_EQ(read<_vekr__bayArray>(m, "<vekr:bayArray><vekr:bay>256</vekr:bay></vekr:bayArray>",
                                    soap_in__vekr__bayArray, "vekr:bayArray"),
              nullptr);
    EXPECT_EQ(m.get()->error, SOAP_TYPE);
}

TEST(SchemaRecords, InterruptedListKeepsItsFirstRun)
{
    // Items after another member are elements no member takes: skipped
    // outside strict mode, refused in it.
    const std::string xml =
        "<vekr:s><vekr:extraData vekr:name=\"a\">1</vekr:extraData><vekr:krelAccess>true</vekr:krelAccess>"
        "<vekr:extraData vekr:name=\"b\">2</vekr:extraData><vekr:bladeBays/><vekr:interconnectTrayBays/></vekr:s>";
    SoapMemory m;
    auto *r = read<_vekr__enclosureBaysSelection>(m, xml, soap_in__vekr__enclosureBaysSelection, "vekr:s");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->__sizeextraData, 1);
    EXPECT_STREQ(r->extraData[0].name, "a");
    EXPECT_EQ(static_cast<int>(r->krelAccess), 1);
    SoapMemory strict(SOAP_XML_STRICT);
    EXPECT_EQ(read<_vekr__enclosureBaysSelection>(strict, xml, soap_in__vekr__enclosureBaysSelection, "vekr:s"),
              nullptr);
    EXPECT_EQ(strict.get()->error, SOAP_TAG_MISMATCH);

    // An unknown element ends a run too; a list of one name inside a list
    // record, and a run that never started, are not affected.
    struct Case {
        std::string xml;
        int items; // in lax mode
        int strict;
    } cases[] = {
        {"<vekr:b><vekr:bay>1</vekr:bay><vekr:bay>2</vekr:bay><vekr:x/><vekr:bay>3</vekr:bay></vekr:b>", 2,
         SOAP_TAG_MISMATCH},
        {"<vekr:b><vekr:bay>1</vekr:bay><vekr:bay>2</vekr:bay><vekr:bay>3</vekr:bay></vekr:b>", 3, SOAP_OK},
        {"<vekr:b><vekr:bay>1</vekr:bay></vekr:b>", 1, SOAP_OK},
    };
    for (const Case &c : cases) {
        SoapMemory lax;
        auto *bays = read<_vekr__bayArray>(lax, c.xml, soap_in__vekr__bayArray, "vekr:b");
        ASSERT_NE(bays, nullptr) << c.xml;
        EXPECT_EQ(bays->__sizebay, c.items) << c.xml;
        SoapMemory s(SOAP_XML_STRICT);
        auto *sb = read<_vekr__bayArray>(s, c.xml, soap_in__vekr__bayArray, "vekr:b");
        EXPECT_EQ(sb == nullptr ? s.get()->error : SOAP_OK, c.strict) << c.xml;
    }
}

TEST(SchemaRecords, EnclosureBaysSelection)
{
    SoapMemory m;
    _vekr__enclosureBaysSelection sel;
    soap_default__vekr__enclosureBaysSelection(m, &sel);
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__enclosureBaysSelection(s, "vekr:bays", -1, &sel, ""); }),
              "<vekr:bays><vekr:krelAccess>false</vekr:krelAccess><vekr:bladeBays></vekr:bladeBays>"
              "<vekr:interconnectTrayBays></vekr:interconnectTrayBays></vekr:bays>");
    _vekr__bayAccess blades[] = {{1, xsd__boolean__true_}, {2, xsd__boolean__false_}};
    _vekr__bayAccess trays[] = {{8, xsd__boolean__true_}};
    sel.bladeBays = {2, blades};
    sel.interconnectTrayBays = {1, trays};
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__enclosureBaysSelection(s, "vekr:bays", -1, &sel, ""); }),
              "<vekr:bays><vekr:krelAccess>false</vekr:krelAccess><vekr:bladeBays>"
              "<vekr:blade><vekr:bayNumber>1</vekr:bayNumber><vekr:access>true</vekr:access></vekr:blade>"
              "<vekr:blade><vekr:bayNumber>2</vekr:bayNumber><vekr:access>false</vekr:access></vekr:blade>"
              "</vekr:bladeBays><vekr:interconnectTrayBays><vekr:interconnectTray><vekr:bayNumber>8</vekr:bayNumber>"
              "<vekr:access>true</vekr:access></vekr:interconnectTray></vekr:interconnectTrayBays></vekr:bays>");

    const std::string only_blades = "<vekr:bays><vekr:bladeBays/></vekr:bays>";
    EXPECT_NE(read<_vekr__enclosureBaysSelection>(m, only_blades, soap_in__vekr__enclosureBaysSelection, "vekr:bays"),
              nullptr);
    SoapMemory strict(SOAP_XML_STRICT);
    EXPECT_EQ(read<_vekr__enclosureBaysSelection>(strict, only_blades, soap_in__vekr__enclosureBaysSelection,
                                                  "vekr:bays"),
              nullptr);
    EXPECT_EQ(strict.get()->error, SOAP_OCCURS);
    EXPECT_NE(read<_vekr__enclosureBaysSelection>(strict,
                                                  "<vekr:bays><vekr:bladeBays/><vekr:interconnectTrayBays/></vekr:bays>",
                                                  soap_in__vekr__enclosureBaysSelection, "vekr:bays"),
              nullptr)
        << "krelAccess may be missing";
    EXPECT_EQ(read<_vekr__bayAccess>(strict, "<vekr:blade><vekr:bayNumber>1</vekr:bayNumber></vekr:blade>",
                                     soap_in__vekr__bayAccess, "vekr:blade"),
              nullptr);
    EXPECT_EQ(strict.get()->error, SOAP_OCCURS);
}

TEST(SchemaRecords, IpAddressArrayKeepsEmptyTextsAndDropsNulls)
{
    SoapMemory m;
    char *items[] = {const_cast<char *>("192.168.1.7"), const_cast<char *>(""), nullptr};
    _vekr__ipAddressArray a{3, items};
    std::string xml = m.write([&](soap *s) { soap_out__vekr__ipAddressArray(s, "vekr:dns", -1, &a, ""); });
    EXPECT_EQ(xml, "<vekr:dns><vekr:ipAddress>192.168.1.7</vekr:ipAddress><vekr:ipAddress/></vekr:dns>");
    auto *r = read<_vekr__ipAddressArray>(m, xml, soap_in__vekr__ipAddressArray, "vekr:dns");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->__sizeipAddress, 2);
    EXPECT_STREQ(r->ipAddress[0], "192.168.1.7");
    EXPECT_STREQ(r->ipAddress[1], "");
}

TEST(SchemaRecords, SyslogRecords)
{
    SoapMemory m;
    _vekr__getSyslogResponse resp;
    soap_default__vekr__getSyslogResponse(m, &resp);
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__getSyslogResponse(s, "vekr:getSyslogResponse", -1, &resp, ""); }),
              "<vekr:getSyslogResponse><vekr:syslog><vekr:bayNumber>0</vekr:bayNumber>"
              "<vekr:syslogStrlen>0</vekr:syslogStrlen></vekr:syslog></vekr:getSyslogResponse>");

    SoapMemory strict(SOAP_XML_STRICT);
    EXPECT_NE(read<_vekr__syslog>(strict, "<vekr:syslog> </vekr:syslog>", soap_in__vekr__syslog, "vekr:syslog"), nullptr);
    EXPECT_EQ(read<_vekr__getSyslogResponse>(strict, "<vekr:getSyslogResponse> </vekr:getSyslogResponse>",
                                             soap_in__vekr__getSyslogResponse, "vekr:getSyslogResponse"),
              nullptr);
    EXPECT_EQ(strict.get()->error, SOAP_OCCURS);
    auto *settings = read<_vekr__syslogSettings>(
        strict, "<vekr:syslogSettings><vekr:remoteEnabled>true</vekr:remoteEnabled></vekr:syslogSettings>",
        soap_in__vekr__syslogSettings, "vekr:syslogSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->syslogServer, nullptr);
    EXPECT_EQ(static_cast<int>(settings->remoteEnabled), 1);
    EXPECT_EQ(read<_vekr__syslogSettings>(strict, "<vekr:syslogSettings><vekr:syslogPort>514</vekr:syslogPort>"
                                                  "</vekr:syslogSettings>",
                                          soap_in__vekr__syslogSettings, "vekr:syslogSettings"),
              nullptr);
}

TEST(SchemaRecords, DiagnosticRecords)
{
    SoapMemory m;
    _vekr__diagnosticChecks checks;
    soap_default__vekr__diagnosticChecks(m, &checks);
    const char *names[] = {"internalDataError", "managementProcessorError", "thermalWarning", "thermalDanger",
                           "ioConfigurationError", "devicePowerRequestError", "insufficientCooling",
                           "deviceLocationError", "deviceFailure", "deviceDegraded", "acFailure", "i2cBuses",
                           "redundancy"};
    std::string expected = "<vekr:diagnosticChecks>";
    std::string without_redundancy = "<vekr:diagnosticChecks>";
    for (const char *n : names) {
        std::string member = std::string("<vekr:") + n + ">NOT_RELEVANT</vekr:" + n + ">";
        expected += member;
        if (std::string(n) != "redundancy")
            without_redundancy += member;
    }
    expected += "</vekr:diagnosticChecks>";
    without_redundancy += "</vekr:diagnosticChecks>";
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__diagnosticChecks(s, "vekr:diagnosticChecks", -1, &checks, ""); }),
              expected);

    auto *lax = read<_vekr__diagnosticChecks>(m, without_redundancy, soap_in__vekr__diagnosticChecks,
                                              "vekr:diagnosticChecks");
    ASSERT_NE(lax, nullptr);
    EXPECT_EQ(static_cast<int>(lax->redundancy), 0);
    SoapMemory strict(SOAP_XML_STRICT);
    EXPECT_EQ(read<_vekr__diagnosticChecks>(strict, without_redundancy, soap_in__vekr__diagnosticChecks,
                                            "vekr:diagnosticChecks"),
              nullptr);
    EXPECT_EQ(strict.get()->error, SOAP_OCCURS);

    _vekr__diagnosticData data{_vekr__diagnosticStatus__ERROR, const_cast<char *>("n")};
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__diagnosticData(s, "vekr:diagnosticData", -1, &data, ""); }),
              R"(<vekr:diagnosticData vekr:name="n">ERROR</vekr:diagnosticData>)");
    auto *ex = read<_vekr__diagnosticChecksEx>(
        m, R"(<vekr:ex><vekr:diagnosticData vekr:name="a">NO_ERROR</vekr:diagnosticData>)"
           R"(<vekr:diagnosticData>1</vekr:diagnosticData></vekr:ex>)",
        soap_in__vekr__diagnosticChecksEx, "vekr:ex");
    ASSERT_NE(ex, nullptr);
    ASSERT_EQ(ex->__sizediagnosticData, 2);
    EXPECT_STREQ(ex->diagnosticData[0].name, "a");
    EXPECT_EQ(static_cast<int>(ex->diagnosticData[0].__item), 2);
    EXPECT_EQ(ex->diagnosticData[1].name, nullptr);
    EXPECT_EQ(static_cast<int>(ex->diagnosticData[1].__item), 1);
    EXPECT_EQ(read<_vekr__diagnosticData>(m, "<vekr:diagnosticData>BAD</vekr:diagnosticData>",
                                          soap_in__vekr__diagnosticData, "vekr:diagnosticData"),
              nullptr);
    EXPECT_EQ(m.get()->error, SOAP_TYPE);
    EXPECT_EQ(read<_vekr__diagnosticData>(strict, R"(<vekr:diagnosticData vekr:name="a">4</vekr:diagnosticData>)",
                                          soap_in__vekr__diagnosticData, "vekr:diagnosticData"),
              nullptr);
    EXPECT_EQ(strict.get()->error, SOAP_TYPE);
}

} // namespace
