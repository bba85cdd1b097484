// The enumeration family: every code of every enumeration both ways, the
// lax and strict rules for numbers, and the element reader's edge cases.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testbed/soap_service_io.hpp"

namespace {

using testbed::SoapMemory;

// Values may lie outside an enumeration's named codes, so the families are
// driven through int, as C callers hold them.
struct Family {
    const char *type;
    const char *type_name;
    long max;
    std::vector<std::pair<const char *, int>> codes;
    const char *(*to_text)(soap *, int);
    int (*from_text)(soap *, const char *, int *);
    int (*out)(soap *, const char *, int, const int *, const char *);
    int *(*in)(soap *, const char *, int *, const char *);
    void (*clear)(soap *, int *);
    int (*put)(soap *, const int *, const char *, const char *);
    int *(*get)(soap *, int *, const char *, const char *);
};

template <typename To, typename From> To as(From f) { return reinterpret_cast<To>(f); }

#define ENUMERATION(T, NAME, MAX, ...)                                                                   \
    Family{#T, NAME, MAX, __VA_ARGS__,                                                                   \
           as<const char *(*)(soap *, int)>(&soap_##T##2s),                                              \
           as<int (*)(soap *, const char *, int *)>(&soap_s2##T),                                        \
           as<int (*)(soap *, const char *, int, const int *, const char *)>(&soap_out_##T),             \
           as<int *(*)(soap *, const char *, int *, const char *)>(&soap_in_##T),                        \
           as<void (*)(soap *, int *)>(&soap_default_##T),                                               \
           as<int (*)(soap *, const int *, const char *, const char *)>(&soap_put_##T),                  \
           as<int *(*)(soap *, int *, const char *, const char *)>(&soap_get_##T)},

const std::vector<Family> &families()
{
    static const std::vector<Family> all = {
#include "tests/schema/enumerations.inc"
        // The built-in boolean follows the same family.
        ENUMERATION(xsd__boolean, "xsd:boolean", 1, {{"false", 0}, {"true", 1}})
    };
    return all;
}

const Family &family(const std::string &type)
{
    for (const Family &f : families())
        if (type == f.type)
            return f;
    ADD_FAILURE() << "no enumeration " << type;
    return families().front();
}

TEST(SchemaEnumerations, SixtyFiveEnumerationsAndTheBoolean) { EXPECT_EQ(families().size(), 66u); }

TEST(SchemaEnumerations, EveryCodeBothWaysInBothModes)
{
    SoapMemory lax;
    SoapMemory strict(SOAP_XML_STRICT);
    for (const Family &f : families()) {
        for (const auto &[wire, code] : f.codes) {
            EXPECT_STREQ(f.to_text(lax, code), wire) << f.type;
            for (soap *s : {lax.get(), strict.get()}) {
                int v = -12345;
                EXPECT_EQ(f.from_text(s, wire, &v), SOAP_OK) << f.type << " " << wire;
                EXPECT_EQ(v, code) << f.type << " " << wire;
            }
        }
    }
}

TEST(SchemaEnumerations, NumbersOutsideTheMap)
{
    SoapMemory lax;
    SoapMemory strict(SOAP_XML_STRICT);
    for (const Family &f : families()) {
        const std::string max = std::to_string(f.max);
        const std::string beyond = std::to_string(f.max + 1);
        int v = 7;
        EXPECT_EQ(f.from_text(strict, "0", &v), SOAP_OK) << f.type;
        EXPECT_EQ(v, 0) << f.type;
        EXPECT_EQ(f.from_text(strict, max.c_str(), &v), SOAP_OK) << f.type;
        EXPECT_EQ(v, f.max) << f.type;
        v = 7;
        EXPECT_EQ(f.from_text(strict, beyond.c_str(), &v), SOAP_TYPE) << f.type;
        EXPECT_EQ(f.from_text(strict, "-1", &v), SOAP_TYPE) << f.type;
        EXPECT_EQ(v, 7) << f.type << ": a refused text stores nothing";

        EXPECT_EQ(f.from_text(lax, beyond.c_str(), &v), SOAP_OK) << f.type;
        EXPECT_EQ(v, f.max + 1) << f.type;
        EXPECT_EQ(f.from_text(lax, "-1", &v), SOAP_OK) << f.type;
        EXPECT_EQ(v, -1) << f.type;
        EXPECT_STREQ(f.to_text(lax, -1), "-1") << f.type;

        for (const char *bad : {"3x", "0x3", "x", "4294967296"}) {
            v = 7;
            EXPECT_EQ(f.from_text(lax, bad, &v), SOAP_TYPE) << f.type << " " << bad;
            EXPECT_EQ(v, 7) << f.type;
        }
    }
}

TEST(SchemaEnumerations, WorkedValues)
{
    SoapMemory lax;
    SoapMemory strict(SOAP_XML_STRICT);
    struct Case {
        const char *type;
        const char *text;
        bool strict;
        int error;
        int value;
        const char *written;
    } cases[] = {
        {"_vekr__eventType", "EVENT_EBIPAV6_INFO_CHANGED_EX", false, SOAP_OK, 8216, "EVENT_EBIPAV6_INFO_CHANGED_EX"},
        {"_vekr__eventType", "4211", true, SOAP_OK, 4211, "EVENT_SNMPV3_INFO_CHANGED"},
        {"_vekr__eventType", "10", true, SOAP_OK, 10, "10"},
        {"_vekr__eventType", "8216", true, SOAP_OK, 8216, "EVENT_EBIPAV6_INFO_CHANGED_EX"},
        {"_vekr__presence", "+3", false, SOAP_OK, 3, "PRESENT"},
        {"_vekr__presence", "present", false, SOAP_TYPE, 0, nullptr},
        {"_vekr__presence", "present", true, SOAP_TYPE, 0, nullptr},
        {"_vekr__presence", "UNKNOWN", false, SOAP_TYPE, 0, nullptr},
        {"_vekr__portMapStatus", "UNKNOWN", true, SOAP_OK, 0, "UNKNOWN"},
        {"_vekr__uidControl", "0", true, SOAP_OK, 0, "0"},
        {"_vekr__bladeMezzDevType", "7", true, SOAP_OK, 7, "7"},
        {"_vekr__bladeMezzDevType", "256", true, SOAP_TYPE, 0, nullptr},
        {"_vekr__bladeMezzDevType", "256", false, SOAP_OK, 256, "256"},
        {"_vekr__opStatus", "OP_STATUS_NON-RECOVERABLE_ERROR", false, SOAP_OK, 7, "OP_STATUS_NON-RECOVERABLE_ERROR"},
        {"_vekr__opStatus", "OP_STATUS_NON_RECOVERABLE_ERROR", false, SOAP_TYPE, 0, nullptr},
        {"_vekr__opStatus", "OP_STATUS_VENDER_RESERVED", true, SOAP_OK, 20, "OP_STATUS_VENDER_RESERVED"},
        {"_vekr__opStatus", "OP_STATUS_VENDOR_RESERVED", false, SOAP_TYPE, 0, nullptr},
        {"_vekr__nicSpeed", "100", true, SOAP_OK, 100, "NIC_SPEED_100"},
        {"_vekr__nicSpeed", "0", true, SOAP_OK, 0, "0"},
        {"_vekr__networkProtocol", "14", true, SOAP_OK, 14, "14"},
        {"_vekr__networkProtocol", "22", true, SOAP_TYPE, 0, nullptr},
        {"_vekr__SnmpAccess", "SNMP-ACCESS-RO", false, SOAP_OK, 2, "SNMP-ACCESS-RO"},
        {"_vekr__SnmpAccess", "SNMP_ACCESS_RO", false, SOAP_TYPE, 0, nullptr},
        {"_vekr__fileType", "LANGUAGE-PACK_FILE", true, SOAP_OK, 9, "LANGUAGE-PACK_FILE"},
        {"_vekr__lcdButton", "13", true, SOAP_OK, 13, "LCD_OK"},
        {"_vekr__lcdButton", "14", true, SOAP_OK, 14, "14"},
        {"_vekr__lcdButton", "290", true, SOAP_TYPE, 0, nullptr},
        {"_vekr__lcdButtonState", "1", true, SOAP_OK, 1, "1"},
        {"_vekr__krelRole", "ACTIVE", false, SOAP_OK, 4, "ACTIVE"},
        {"_vekr__krelRole", "3", true, SOAP_OK, 3, "3"},
        {"_vekr__interconnectTraySizeType", "INTERCONNECT_TRAY_SIZE_TYPE-2x1", false, SOAP_OK, 2,
         "INTERCONNECT_TRAY_SIZE_TYPE-2x1"},
        {"_vekr__interconnectTraySizeType", "INTERCONNECT_TRAY_SIZE_TYPE-2X1", false, SOAP_TYPE, 0, nullptr},
        {"xsd__boolean", "2", false, SOAP_OK, 2, "2"},
    };
    for (const Case &c : cases) {
        const Family &f = family(c.type);
        int v = 0;
        EXPECT_EQ(f.from_text(c.strict ? strict.get() : lax.get(), c.text, &v), c.error) << c.type << " " << c.text;
        if (c.error == SOAP_OK) {
            EXPECT_EQ(v, c.value) << c.type << " " << c.text;
            EXPECT_STREQ(f.to_text(lax, v), c.written) << c.type << " " << c.text;
        }
    }
}

// Reads one element of the enumeration with the record readers' type name.
int read_element(SoapMemory &m, const Family &f, const std::string &xml, int *v)
{
    m.begin_read(xml);
    int *r = f.in(m, "vekr:e", v, f.type_name);
    if (r == nullptr)
        return m.get()->error == SOAP_OK ? -1 : m.get()->error;
    return r == v ? SOAP_OK : -2;
}

TEST(SchemaEnumerations, ElementReader)
{
    const Family &presence = family("_vekr__presence");
    SoapMemory lax;
    SoapMemory strict(SOAP_XML_STRICT);
    int v = 0;
    EXPECT_EQ(read_element(lax, presence, "<vekr:e> PRESENT </vekr:e>", &v), SOAP_OK);
    EXPECT_EQ(v, 3);

    // Empty content: 0 in lax mode, refused in strict mode; one empty tag
    // keeps the value in both.
    v = 4;
    EXPECT_EQ(read_element(lax, presence, "<vekr:e></vekr:e>", &v), SOAP_OK);
    EXPECT_EQ(v, 0);
    v = 4;
    EXPECT_EQ(read_element(strict, presence, "<vekr:e></vekr:e>", &v), SOAP_TYPE);
    EXPECT_EQ(v, 4);
    for (SoapMemory *m : {&lax, &strict}) {
        v = 4;
        EXPECT_EQ(read_element(*m, presence, "<vekr:e/>", &v), SOAP_OK);
        EXPECT_EQ(v, 4);
    }

    // The declared type must be the enumeration's, under any prefix bound
    // to the schema's namespace.
    EXPECT_EQ(read_element(lax, presence, R"(<vekr:e xsi:type="vekr:opStatus">PRESENT</vekr:e>)", &v), SOAP_TYPE);
    EXPECT_EQ(read_element(lax, presence,
                           R"(<vekr:e xmlns:vekr="vekr.xsd" xmlns:q="vekr.xsd" )"
                           R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
                           R"(xsi:type="q:presence">ABSENT</vekr:e>)",
                           &v),
              SOAP_OK);
    EXPECT_EQ(v, 2);

    // Another element where the member was expected is left to the caller.
    EXPECT_EQ(read_element(lax, presence, "<vekr:other>PRESENT</vekr:other>", &v), SOAP_TAG_MISMATCH);
}

TEST(SchemaEnumerations, WriterTextAndDefaults)
{
    SoapMemory m;
    for (const Family &f : families()) {
        int v = 99;
        f.clear(m, &v);
        EXPECT_EQ(v, 0) << f.type;
        std::string xml = m.write([&](soap *s) { f.out(s, "vekr:e", -1, &v, ""); });
        EXPECT_EQ(xml, std::string("<vekr:e>") + f.to_text(m, 0) + "</vekr:e>") << f.type;
    }
    for (const char *type : {"_vekr__uidControl", "_vekr__usbMode", "_vekr__sensorType", "_vekr__lcdChatMessageType",
                             "_vekr__enclosurePowerCollectionMode", "_vekr__nicSpeed", "_vekr__lcdButton"}) {
        const Family &f = family(type);
        int v = 0;
        EXPECT_EQ(m.write([&](soap *s) { f.out(s, "vekr:e", -1, &v, ""); }), "<vekr:e>0</vekr:e>") << type;
    }
    // The whole-schema writers declare the type name.
    const Family &presence = family("_vekr__presence");
    int v = 2;
    EXPECT_EQ(m.write([&](soap *s) { presence.out(s, "vekr:e", -1, &v, "vekr:presence"); }),
              R"(<vekr:e xsi:type="vekr:presence">ABSENT</vekr:e>)");
    EXPECT_EQ(m.write([&](soap *s) { presence.put(s, &v, "vekr:e", ""); }), "<vekr:e>ABSENT</vekr:e>");
    m.begin_read("<vekr:e>SUBSUMED</vekr:e>");
    int *r = presence.get(m, nullptr, "vekr:e", "vekr:presence");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(*r, 4);
}

TEST(SchemaEnumerations, SecurityFaultCodesAreQualifiedNames)
{
    const Family &f = family("wsse__FaultcodeEnum");
    SoapMemory m;
    int v = 0;
    const std::string wsse = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
    EXPECT_EQ(read_element(m, f, R"(<vekr:e xmlns:vekr="vekr.xsd" xmlns:sec=")" + wsse + R"(">sec:FailedCheck</vekr:e>)",
                           &v),
              SOAP_OK);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(read_element(m, f,
                           R"(<vekr:e xmlns:vekr="vekr.xsd" xmlns:x=")" + wsse +
                               R"(">x:FailedAuthentication</vekr:e>)",
                           &v),
              SOAP_OK);
    EXPECT_EQ(v, 4);
    EXPECT_EQ(read_element(m, f,
                           R"(<vekr:e xmlns:vekr="vekr.xsd" xmlns:wsse="urn:other">wsse:FailedAuthentication</vekr:e>)",
                           &v),
              SOAP_TYPE);
    v = 5;
    EXPECT_EQ(m.write([&](soap *s) { f.out(s, "vekr:e", -1, &v, ""); }), "<vekr:e>wsse:FailedCheck</vekr:e>");
}

} // namespace
