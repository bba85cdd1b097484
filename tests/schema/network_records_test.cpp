// The network theme's records, requests and responses: each sample read in
// lax and strict mode and written back exactly; each member left out in
// turn; members in reverse order; unknown members; then the theme's
// departures: one element name for several types, the simple-value answer,
// the count names in the result annotations, the port attributes, the
// spellings, and the defaults.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/schema/network_samples.hpp"

namespace {

using namespace network;
using testbed::SoapMemory;

// Gathers the inputs for the three general tests below. The records come first and the operations'
// messages after them, in a vector built anew on each call.
std::vector<Record> records()
{
    // The set in a row names the members a strict read can do without. List rows name the entry as
    // it travels, which may not be the record's name: trapInfo3Array holds trapInfo,
    // snmpUserInfoArray holds userInfo and vlanPortArray holds port. The samples vlan_port1 and
    // vlan_port2 are whole elements already, since their start tags carry attributes, and so they
    // get no wrapping of their own.
    std::vector<Record> v = {
        {el("trapInfo", trap1), THEME_CODEC(_vekr__trapInfo), {}},
        {el("trapInfoArray", traps), THEME_CODEC(_vekr__trapInfoArray), {"trapInfo"}},
        {el("snmpInfo", snmp_info), THEME_CODEC(_vekr__snmpInfo), {}},
        {el("trapInfo3", trap3_1), THEME_CODEC(_vekr__trapInfo3), {}},
        {el("trapInfo3Array", traps3), THEME_CODEC(_vekr__trapInfo3Array), {"trapInfo"}},
        {el("snmpUserInfo", user1), THEME_CODEC(_vekr__snmpUserInfo), {}},
        {el("snmpUserInfoArray", users), THEME_CODEC(_vekr__snmpUserInfoArray), {"userInfo"}},
        {el("snmpInfo3", snmp_info3), THEME_CODEC(_vekr__snmpInfo3), {}},
        {el("krelNetworkInfo", krel_network), THEME_CODEC(_vekr__krelNetworkInfo), {}},
        {el("enclosureNetworkInfo", enclosure_network), THEME_CODEC(_vekr__enclosureNetworkInfo),
         {"httpsEnabled", "snmpEnabled", "sshEnabled", "telnetEnabled", "ntpEnabled", "ipSecurityEnabled",
          "alertmailEnabled", "ebipaSvbEnabled", "ebipaSwmEnabled", "xmlReplyEnabled"}},
        {el("alertmailInfo", alertmail), THEME_CODEC(_vekr__alertmailInfo), {}},
        {el("ebipav6DevBay", v6_bay1), THEME_CODEC(_vekr__ebipav6DevBay), {"domain", "dns1", "dns2", "dns3"}},
        {el("ebipav6DevBayArray", el("bay", v6_bay1) + el("bay", v6_bay2)), THEME_CODEC(_vekr__ebipav6DevBayArray),
         {"bay"}},
        {el("ebipav6Info", v6_info), THEME_CODEC(_vekr__ebipav6Info), {"deviceBays", "interconnectBays"}},
        {el("ebipav6DevBayEx", v6_bay_ex), THEME_CODEC(_vekr__ebipav6DevBayEx),
         {"domain", "dns1", "dns2", "dns3", "gateway"}},
        {el("ebipav6DevBayArrayEx", el("bay", v6_bay_ex)), THEME_CODEC(_vekr__ebipav6DevBayArrayEx), {"bay"}},
        {el("ebipav6InfoEx", v6_info_ex), THEME_CODEC(_vekr__ebipav6InfoEx), {"deviceBays", "interconnectBays"}},
        {el("ebipav6DevBayResult", v6_result), THEME_CODEC(_vekr__ebipav6DevBayResult), {}},
        {el("ebipav6DevBayResArray", el("bay", v6_result)), THEME_CODEC(_vekr__ebipav6DevBayResArray), {"bay"}},
        {el("ebipav6OperationResult", v6_op_result), THEME_CODEC(_vekr__ebipav6OperationResult),
         {"deviceBays", "interconnectBays"}},
        {el("setEbipav6InfDevBayResultEx", v6_set_result_ex), THEME_CODEC(_vekr__setEbipav6InfDevBayResultEx), {}},
        {el("setEbipav6InfDevBayResArrayEx", el("bay", v6_set_result_ex)),
         THEME_CODEC(_vekr__setEbipav6InfDevBayResArrayEx), {"bay"}},
        {el("setEbipav6InfoResultEx", v6_set_info_result_ex), THEME_CODEC(_vekr__setEbipav6InfoResultEx),
         {"deviceBays", "interconnectBays"}},
        {el("ebipav6DevBayResultEx", v6_result_ex), THEME_CODEC(_vekr__ebipav6DevBayResultEx), {}},
        {el("ebipav6DevBayResArrayEx", el("bay", v6_result_ex)), THEME_CODEC(_vekr__ebipav6DevBayResArrayEx),
         {"bay"}},
        {el("ebipav6OperationResultEx", v6_op_result_ex), THEME_CODEC(_vekr__ebipav6OperationResultEx),
         {"deviceBays", "interconnectBays"}},
        {el("ebipaInfo", ebipa_info), THEME_CODEC(_vekr__ebipaInfo), {}},
        {el("ebipaBay", ebipa_bay1), THEME_CODEC(_vekr__ebipaBay), {}},
        {el("ebipaBayArray", ebipa_bays), THEME_CODEC(_vekr__ebipaBayArray), {"bay"}},
        {el("ebipaInfoEx", ebipa_info_ex), THEME_CODEC(_vekr__ebipaInfoEx), {}},
        {el("ebipaDevBay", ebipa_dev_bay1), THEME_CODEC(_vekr__ebipaDevBay),
         {"gateway", "domain", "dns1", "dns2", "dns3", "ntp1", "ntp2"}},
        {el("ebipaDevBayArray", el("bay", ebipa_dev_bay2)), THEME_CODEC(_vekr__ebipaDevBayArray), {"bay"}},
        {el("ebipaDevInfo", ebipa_dev_info), THEME_CODEC(_vekr__ebipaDevInfo), {"deviceBays", "interconnectBays"}},
        {el("ebipaConfig", ebipa_config), THEME_CODEC(_vekr__ebipaConfig),
         {"domain", "dns1", "dns2", "dns3", "ntp1", "ntp2"}},
        {el("configureEbipaDevBay", dev_bay_result), THEME_CODEC(_vekr__configureEbipaDevBay), {"bayNumber"}},
        {el("vlanCfg", vlan_cfg1), THEME_CODEC(_vekr__vlanCfg), {}},
        {el("vlanCfgArray", el("cfg", vlan_cfg1) + el("cfg", vlan_cfg2)), THEME_CODEC(_vekr__vlanCfgArray), {"cfg"}},
        {vlan_port1, THEME_CODEC(_vekr__vlanPort), {}},
        {el("vlanPortArray", vlan_port1 + vlan_port2), THEME_CODEC(_vekr__vlanPortArray), {"port"}},
        {el("vlanInfo", vlan_info), THEME_CODEC(_vekr__vlanInfo), {"vlanVersion", "vlanChanged"}},
    };
    // Requests and responses follow the same rules.
    append_operations(v, operations());
    return v;
}

TEST(NetworkRecords, EverySampleReadAndWrittenBackExactly)
{
    expect_read_and_written_back(records());
}

TEST(NetworkRecords, EachMemberLeftOutInTurn)
{
    expect_members_left_out_in_turn(records());
}

TEST(NetworkRecords, MembersInReverseOrderAndUnknownMembers)
{
    expect_members_in_any_order_and_unknown_ones_skipped(records());
}

// Writes a record as a response of an encoded SOAP 1.2 message, where the
// runtime emits the result annotation.
template <typename T>
std::string annotated(SoapMemory &m, int (*out)(struct soap *, const char *, int, const T *, const char *),
                      const char *tag, const T *record)
{
    // Both settings are made inside the callback, on the context that does the writing and before
    // the record goes out. Without them the same writers give no annotation, as the last check of
    // the test below shows. The tag comes from the caller, so the expected texts can use short
    // names such as r.
    return m.write([&](soap *s) {
        s->version = 2;
        s->encodingStyle = "";
        out(s, tag, -1, record, "");
    });
}

// The expected text of an annotation. The name inside is written as it stands, so callers pass the
// prefix themselves, as in vekr:returnCodeOk; the names of list counts have none.
std::string annotation(const std::string &name) { return "<SOAP-RPC:result>" + name + "</SOAP-RPC:result>"; }

// Which name is announced depends on how the first member is held: a list gives the name of its
// count, a record inside the response gives its element name, and a member held by pointer gives
// its name only while the pointer is set.
TEST(NetworkRecords, ResultAnnotationsNameTheFirstMember)
{
    SoapMemory m;
    // A list count's name for the address lists and the bay results, also
    // when the lists are empty.
    _vekr__getEbipaAddressListResponse v4{0, nullptr};
    // No entries and a null array, yet the annotation is still there: it does not depend on the
    // count.
    EXPECT_EQ(annotated(m, soap_out__vekr__getEbipaAddressListResponse, "vekr:r", &v4),
              el("r", annotation("-size")));
    // The list is an array of char pointers, so the text sits in a local buffer with a pointer to
    // it in a second array. Both have to live until the write below is done.
    char address[] = "2001:db8::100";
    char *addresses[] = {address};
    _vekr__getEbipav6AddressListResponse v6{1, addresses};
    EXPECT_EQ(annotated(m, soap_out__vekr__getEbipav6AddressListResponse, "vekr:r", &v6),
              el("r", annotation("-size") + ip("2001:db8::100")));
    // This answer holds two lists. The annotation names the count of the first one, and with both
    // lists empty nothing follows it.
    _vekr__configureEbipaDevResponse dev{0, nullptr, 0, nullptr};
    EXPECT_EQ(annotated(m, soap_out__vekr__configureEbipaDevResponse, "vekr:r", &dev),
              el("r", annotation("-sizeSvb")));
    // A record held inside: always.
    _vekr__setEbipav6InfoResponse set;
    // The record is declared without values, so the default call has to come before the write. It
    // leaves the two inner lists empty, and they are written as empty elements.
    soap_default__vekr__setEbipav6InfoResponse(m, &set);
    EXPECT_EQ(annotated(m, soap_out__vekr__setEbipav6InfoResponse, "vekr:r", &set),
              el("r", annotation("vekr:ebipav6OpRes") + el("ebipav6OpRes", el("deviceBays", "") + el("interconnectBays", ""))));
    _vekr__ebipav6InfoResponse get;
    soap_default__vekr__ebipav6InfoResponse(m, &get);
    EXPECT_EQ(annotated(m, soap_out__vekr__ebipav6InfoResponse, "vekr:r", &get),
              el("r", annotation("vekr:ebipav6Info") + el("ebipav6Info", el("deviceBays", "") + el("interconnectBays", ""))));
    // A member held by pointer: only when it is set.
    _vekr__addVlanResponse added;
    // The default points returnCodeOk at an empty text instead of leaving it null, and that is why
    // the annotation and an empty element both appear in the first check.
    soap_default__vekr__addVlanResponse(m, &added);
    EXPECT_EQ(annotated(m, soap_out__vekr__addVlanResponse, "vekr:r", &added),
              el("r", annotation("vekr:returnCodeOk") + empty("returnCodeOk")));
    // With the pointer cleared both the annotation and the element vanish, so no annotation can
    // name a member that is not in the message.
    added.returnCodeOk = nullptr;
    EXPECT_EQ(annotated(m, soap_out__vekr__addVlanResponse, "vekr:r", &added), el("r", ""));
    vekr__isValidNtpServerResponse valid{nullptr};
    EXPECT_EQ(annotated(m, soap_out_vekr__isValidNtpServerResponse, "vekr:r", &valid), el("r", ""));
    // The pointer refers to this local variable, which has to outlive the write.
    xsd__boolean yes = xsd__boolean__true_;
    valid.isValidNtpServer = &yes;
    EXPECT_EQ(annotated(m, soap_out_vekr__isValidNtpServerResponse, "vekr:r", &valid),
              el("r", annotation("vekr:isValidNtpServer") + el("isValidNtpServer", "true")));
    // Requests carry none; literal messages none at all.
    vekr__removeVlan remove{7};
    // The request goes through the same encoded SOAP 1.2 setup as the responses, so the missing
    // annotation comes from the request's writer and not from the settings.
    EXPECT_EQ(annotated(m, soap_out_vekr__removeVlan, "vekr:q", &remove), el("q", el("vlanId", "7")));
    // The record v4 again, now written without the settings made in annotated: the announcement of
    // its count disappears.
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__getEbipaAddressListResponse(s, "vekr:r", -1, &v4, ""); }),
              el("r", ""));
}

// The answer wraps a single boolean held by pointer, so a read can end in three ways: a null
// pointer when the element is absent or nil, the default false when it is empty, or the value it
// carries.
TEST(NetworkRecords, SimpleValueAnswer)
{
    SoapMemory m;
    struct Case {
        std::string xml;
        int strict;        // the strict read's result; a lax read always succeeds
        const char *value; // the boolean read, or null for none
    } cases[] = {
        {el("isValidNtpServerResponse", el("isValidNtpServer", "false")), SOAP_OK, "false"},
        {"<vekr:isValidNtpServerResponse/>", SOAP_OK, nullptr},
        {el("isValidNtpServerResponse", ""), SOAP_OK, nullptr},
        {el("isValidNtpServerResponse", R"(<vekr:isValidNtpServer xsi:nil="true"/>)"), SOAP_OK, nullptr},
        {el("isValidNtpServerResponse", el("isValidNtpServer", "1")), SOAP_OK, "true"},
        // An empty value element: the boolean's default, never what the
        // allocation held.
        {el("isValidNtpServerResponse", "<vekr:isValidNtpServer/>"), SOAP_OK, "false"},
        // Out of the boolean's range: refused in strict mode only.
        {el("isValidNtpServerResponse", el("isValidNtpServer", "2")), SOAP_TYPE, nullptr},
    };
    // Checks both modes first, then looks at the value itself. The lax read has to succeed even
    // for the number 2, which strict mode refuses.
    for (const Case &c : cases) {
        EXPECT_EQ(round_trip(THEME_CODEC(vekr__isValidNtpServerResponse), SOAP_XML_STRICT, c.xml), c.strict) << c.xml;
        EXPECT_EQ(round_trip(THEME_CODEC(vekr__isValidNtpServerResponse), SOAP_IO_DEFAULT, c.xml), SOAP_OK) << c.xml;
        // For input refused in strict mode the table holds no expected value, so the lax result is
        // left unexamined.
        if (c.strict != SOAP_OK)
            continue;
        auto *r = read_as(m, c.xml, soap_in_vekr__isValidNtpServerResponse);
        ASSERT_NE(r, nullptr) << c.xml;
        // A null pointer in the table means that no value was sent. This case has to be settled
        // before the pointer is followed further down.
        if (c.value == nullptr) {
            EXPECT_EQ(r->isValidNtpServer, nullptr) << c.xml;
            continue;
        }
        ASSERT_NE(r->isValidNtpServer, nullptr) << c.xml;
        // The table gives the expected boolean as text; anything but true stands for false. So the
        // input 1 is compared with the true value and the empty element with the false one.
        EXPECT_EQ(*r->isValidNtpServer, std::string(c.value) == "true" ? xsd__boolean__true_ : xsd__boolean__false_)
            << c.xml;
    }
    vekr__isValidNtpServerResponse fresh;
    // Starts from a pointer that is set but points at no boolean, so the check below passes only
    // if the default call overwrites it. It is compared, never followed.
    fresh.isValidNtpServer = reinterpret_cast<xsd__boolean *>(&fresh);
    soap_default_vekr__isValidNtpServerResponse(m, &fresh);
    EXPECT_EQ(fresh.isValidNtpServer, nullptr);
}

// The type of such an element is decided by the record it stands in. Strict mode notices contents
// of the wrong type by the first unknown member; lax mode drops what it does not know and fills in
// defaults, so the data sent is partly or wholly lost in what comes back.
TEST(NetworkRecords, OneElementNameForSeveralTypes)
{
    struct Case {
        const char *what;
        std::string xml;
        Codec codec;
        int strict;      // the strict read's result; a lax read always succeeds
        std::string lax; // what a lax read writes back
    };
    // A receiver in the SNMPv1 form, with an address and a community. Read as an SNMPv3 receiver,
    // the community is unknown and is dropped, while inform and security, which were not sent,
    // come back as false and SNMP-USER-SEC-NONE.
    const std::string v2_item = ip("192.0.2.50") + el("community", "c");
    // The third case loses the most: no member of the per-bay settings is known to the plain
    // record, so what comes back consists of empty lists and false flags. In the fourth the
    // gateway alone is lost and the bay is otherwise unchanged.
    const Case cases[] = {
        {"an SNMPv1 receiver inside SNMPv3 settings",
         with(el("snmpInfo3", snmp_info3), traps3, el("trapInfo", v2_item)), THEME_CODEC(_vekr__snmpInfo3),
         SOAP_TAG_MISMATCH,
         with(el("snmpInfo3", snmp_info3), traps3,
              el("trapInfo", ip("192.0.2.50") + el("inform", "false") + el("security", "SNMP-USER-SEC-NONE")))},
        {"an SNMPv3 receiver inside SNMPv1 settings", with(el("snmpInfo", snmp_info), traps, el("trapInfo", trap3_1)),
         THEME_CODEC(_vekr__snmpInfo), SOAP_TAG_MISMATCH,
         with(el("snmpInfo", snmp_info), traps, el("trapInfo", ip("192.0.2.60") + extra("x", "1")))},
        {"per-bay IPv4 settings in the plain get answer",
         el("getEbipaInfoResponse", el("ebipaInfo", ebipa_info_ex)), THEME_CODEC(_vekr__getEbipaInfoResponse),
         SOAP_TAG_MISMATCH,
         el("getEbipaInfoResponse",
            el("ebipaInfo", el("svbDns", "") + el("svbNtpServer", "") + el("swmDns", "") + el("swmNtpServer", "") +
                                el("isConfiguredSvb", "false") + el("isConfiguredSwm", "false")))},
        {"a gateway in a plain IPv6 bay", el("ebipav6DevBay", v6_bay1 + el("gateway", "2001:db8::1")),
         THEME_CODEC(_vekr__ebipav6DevBay), SOAP_TAG_MISMATCH, el("ebipav6DevBay", v6_bay1)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(round_trip(c.codec, SOAP_XML_STRICT, c.xml), c.strict) << c.what;
        std::string written;
        // An assertion rather than an expectation, because after a failed read there is no written
        // text worth comparing.
        ASSERT_EQ(round_trip(c.codec, SOAP_IO_DEFAULT, c.xml, &written), SOAP_OK) << c.what;
        EXPECT_EQ(written, c.lax) << c.what;
    }
    // "vekr:ebipav6InfoEx" carries results in the extended set answer: the
    // settings are no results there: "vekr:enabled" is no member of a
    // result, and an address is no boolean.
    const std::string settings_as_results = el("setEbipav6InfoExResponse", el("ebipav6InfoEx", v6_info_ex));
    // Strict mode stops at the unknown member. Lax mode gets past it but then meets an address
    // where a boolean is due, and a malformed value is an error in both modes. The same message
    // therefore gives two different errors.
    EXPECT_EQ(round_trip(THEME_CODEC(_vekr__setEbipav6InfoExResponse), SOAP_XML_STRICT, settings_as_results),
              SOAP_TAG_MISMATCH);
    EXPECT_EQ(round_trip(THEME_CODEC(_vekr__setEbipav6InfoExResponse), SOAP_IO_DEFAULT, settings_as_results),
              SOAP_TYPE);

    // The three IPv4 views and the bay-by-bay request all travel as
    // "vekr:ebipaInfo".
    SoapMemory m;
    // Here no type is asked for: the reader has to find it from the outer element, and the inner
    // ebipaInfo is then read as that message defines it. A separate input is started for each
    // message.
    for (const std::string &xml :
         {el("getEbipaInfoResponse", el("ebipaInfo", ebipa_info)),
          el("getEbipaInfoExResponse", el("ebipaInfo", ebipa_info_ex)),
          el("getEbipaDevInfoResponse", el("ebipaInfo", ebipa_dev_info)),
          el("configureEbipaDev", el("ebipaInfo", ebipa_dev_info))}) {
        m.begin_read(xml);
        int type = 0;
        EXPECT_NE(soap_getelement(m, nullptr, &type), nullptr) << xml;
    }
}

TEST(NetworkRecords, PortAttributes)
{
    SoapMemory m;
    // The values checked below are those of the first port sample. Number, bay and device type
    // come from attributes, the VLAN id from a child element.
    auto *port = read_as(m, vlan_port1, soap_in__vekr__vlanPort);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->portNumber, 1);
    EXPECT_EQ(port->bayNumber, 3);
    EXPECT_STREQ(port->deviceType, "SERVER");
    EXPECT_EQ(port->portVlanId, 10);

    struct Case {
        std::string xml;
        // Unlike the tables above there is one result for both modes, because a malformed or
        // overflowing attribute is refused in lax mode too. For instance 2147483648 is one more
        // than a 32-bit int can hold, while the bay number -2 fits and is accepted.
        int result; // in both modes
        int port_number, bay_number;
        const char *device_type;
        int vlan;
    } cases[] = {
        {el("port", el("portVlanId", "5")), SOAP_OK, 0, 0, nullptr, 5},
        // An empty element with attributes, in strict mode too.
        {R"(<vekr:port vekr:portNumber="4" vekr:bayNumber="-2" vekr:deviceType=""/>)", SOAP_OK, 4, -2, "", 0},
        // Attributes in no namespace are not the port's.
        {R"(<vekr:port portNumber="4"><vekr:portVlanId>1</vekr:portVlanId></vekr:port>)", SOAP_OK, 0, 0, nullptr, 1},
        {R"(<vekr:port vekr:bayNumber="three"><vekr:portVlanId>1</vekr:portVlanId></vekr:port>)", SOAP_TYPE, 0, 0,
         nullptr, 0},
        {R"(<vekr:port vekr:portNumber="2147483648"/>)", SOAP_TYPE, 0, 0, nullptr, 0},
    };
    const Codec codec = THEME_CODEC(_vekr__vlanPort);
    for (const Case &c : cases) {
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT})
            EXPECT_EQ(round_trip(codec, mode, c.xml), c.result) << mode << " " << c.xml;
        // The remaining columns of a refused case are fillers and are not compared.
        if (c.result != SOAP_OK)
            continue;
        auto *p = read_as(m, c.xml, soap_in__vekr__vlanPort);
        ASSERT_NE(p, nullptr) << c.xml;
        EXPECT_EQ(p->portNumber, c.port_number) << c.xml;
        EXPECT_EQ(p->bayNumber, c.bay_number) << c.xml;
        // Keeps null and empty apart: a port without the device type attribute has a null pointer,
        // and one with an empty attribute has an empty text. The string comparison is used where a
        // text is expected.
        if (c.device_type)
            EXPECT_STREQ(p->deviceType, c.device_type) << c.xml;
        else
            EXPECT_EQ(p->deviceType, nullptr) << c.xml;
        EXPECT_EQ(p->portVlanId, c.vlan) << c.xml;
    }
    // A port whose attribute is no number fails the whole configuration.
    const std::string bad = with(el("vlanInfo", vlan_info), R"(vekr:bayNumber="3")", R"(vekr:bayNumber="3x")");
    for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT})
        EXPECT_EQ(round_trip(THEME_CODEC(_vekr__vlanInfo), mode, bad), SOAP_TYPE) << mode;

    // A null device type is left out; the numbers are always written.
    _vekr__vlanPort p{0, 0, 0, nullptr, 0, nullptr};
    // Zero is written out for both numbers and for the VLAN id, so a reader cannot tell a port set
    // to zero from one that was never filled in.
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__vlanPort(s, "vekr:port", -1, &p, ""); }),
              R"(<vekr:port vekr:portNumber="0" vekr:bayNumber="0">)" + el("portVlanId", "0") + "</vekr:port>");
    _vekr__vlanPort d;
    // The record starts without values; the default call alone accounts for the null pointer and
    // the zero checked below.
    soap_default__vekr__vlanPort(m, &d);
    EXPECT_EQ(d.deviceType, nullptr);
    EXPECT_EQ(d.portNumber, 0);
}

// The sample with its first element of one name given another name.
std::string renamed(const std::string &xml, const std::string &from, const std::string &to)
{
    // The closing bracket is part of the search, so user does not match the start of a longer name
    // such as userInfo. For the same reason a start tag with attributes is not found. The start
    // tag is replaced first and the end tag second, which keeps the text well formed when the
    // element has no namesake before it.
    return with(with(xml, "<vekr:" + from + ">", "<vekr:" + to + ">"), "</vekr:" + from + ">", "</vekr:" + to + ">");
}

// Finds a sample request by its operation's name. The result refers into the list that operations
// gives, so that list has to outlive the use of it. An unknown name throws, which makes a mistyped
// name fail the test at once instead of feeding it an empty message.
const std::string &op_request(const std::string &name)
{
    for (const Operation &op : operations())
        if (op.op == name)
            return op.request;
    throw std::runtime_error("no operation " + name);
}

// Several names of this interface differ from one message to the next, and a well-meant correction
// of one of them would break the exchange. A case sends a plausible wrong spelling: strict mode
// has to refuse it, and lax mode has to behave as if the member had not been sent.
TEST(NetworkRecords, SpellingsAreTheInterfaces)
{
    struct Case {
        const char *what;
        std::string xml;
        Codec codec;
        std::string lax; // what a lax read writes back; a strict read fails with the tag mismatch
    };
    // What replaces the lost member depends on its type. The misspelt protocol comes back as
    // NET_PROTO_SNMP although SSH was sent, and the algorithm falls back from SHA1 to MD5, as
    // enumerations take their default. A lost text is a null pointer and is left out. The engine
    // id stands before the user in its record, so the expected text is the sample from the user
    // element onwards.
    const Case cases[] = {
        {"\"vekr:protcol\", not \"vekr:protocol\"",
         el("setNetworkProtocol", el("protocol", "NET_PROTO_SSH") + el("enable", "true")),
         THEME_CODEC(vekr__setNetworkProtocol),
         el("setNetworkProtocol", el("protcol", "NET_PROTO_SNMP") + el("enable", "true"))},
        {"\"vekr:engineId\" in the engine request", el("setSnmpEngineId", el("engineid", "0x80")),
         THEME_CODEC(vekr__setSnmpEngineId), el("setSnmpEngineId", "")},
        {"\"vekr:engineid\" in the user record",
         renamed(el("snmpUserInfo", user1), "engineid", "engineId"), THEME_CODEC(_vekr__snmpUserInfo),
         el("snmpUserInfo", user1.substr(user1.find("<vekr:user>")))},
        {"\"vekr:username\" in the user requests", el("removeSnmpUser", el("user", "u") + el("engineid", "e")),
         THEME_CODEC(vekr__removeSnmpUser), el("removeSnmpUser", el("engineid", "e"))},
        {"\"vekr:user\" in the user record", renamed(el("snmpUserInfo", user1), "user", "username"),
         THEME_CODEC(_vekr__snmpUserInfo), with(el("snmpUserInfo", user1), el("user", "monitor"), "")},
        {"\"vekr:authAlgorithm\" in the add request",
         renamed(op_request("addSnmpUser"), "authAlgorithm", "authProtocol"), THEME_CODEC(vekr__addSnmpUser),
         with(op_request("addSnmpUser"), "SNMP-USER-AUTH-SHA1", "SNMP-USER-AUTH-MD5")},
        {"names are compared with their case", renamed(el("snmpInfo", snmp_info), "sysName", "sysname"),
         THEME_CODEC(_vekr__snmpInfo), with(el("snmpInfo", snmp_info), el("sysName", "enc-zr01"), "")},
    };
    for (const Case &c : cases) {
        EXPECT_NE(round_trip(c.codec, SOAP_XML_STRICT, c.xml), SOAP_OK) << c.what;
        std::string written;
        ASSERT_EQ(round_trip(c.codec, SOAP_IO_DEFAULT, c.xml, &written), SOAP_OK) << c.what;
        EXPECT_EQ(written, c.lax) << c.what;
    }
}

// Sorts the refusals into two kinds. A number too large or too small for its integer type, or an
// element with the wrong xsi:type, fails in both modes. A number outside an enumeration fails in
// strict mode only.
TEST(NetworkRecords, WidthsAndEnumerations)
{
    struct Case {
        std::string xml;
        Codec codec;
        int strict, lax;
    };
    const Codec krel = THEME_CODEC(_vekr__krelNetworkInfo), vlan = THEME_CODEC(_vekr__vlanInfo),
                protocol = THEME_CODEC(vekr__setNetworkProtocol), fips = THEME_CODEC(vekr__setFipsMode);
    // The checks after the loop pick entries 7, 9 and 10 by position, counted from zero: protocol
    // 14, the name FIPS-DEBUG and the mode 3. A case put in before them has to move those indexes
    // along.
    const Case cases[] = {
        // "vekr:bayNumber" is a byte in the module's record, an int in the requests.
        {with(el("krelNetworkInfo", krel_network), bay(2), bay(256)), krel, SOAP_TYPE, SOAP_TYPE},
        {el("getKrelNetworkInfo", bay(256)), THEME_CODEC(vekr__getKrelNetworkInfo), SOAP_OK, SOAP_OK},
        // The three bytes of the VLAN configuration.
        {with(el("vlanInfo", vlan_info), el("vlanChanged", "255"), el("vlanChanged", "256")), vlan, SOAP_TYPE,
         SOAP_TYPE},
        {with(el("vlanInfo", vlan_info), el("vlanEnable", "1"), el("vlanEnable", "-1")), vlan, SOAP_TYPE, SOAP_TYPE},
        // A VLAN id is an int in the requests, an unsignedShort in the records.
        {el("addVlan", el("vlanId", "70000")), THEME_CODEC(vekr__addVlan), SOAP_OK, SOAP_OK},
        {el("vlanCfg", el("vlanId", "70000") + el("vlanName", "x")), THEME_CODEC(_vekr__vlanCfg), SOAP_TYPE,
         SOAP_TYPE},
        {el("port", el("portVlanId", "-1")), THEME_CODEC(_vekr__vlanPort), SOAP_TYPE, SOAP_TYPE},
        // A number that names no protocol lies within 0 to 21; 22 does not.
        {el("setNetworkProtocol", el("protcol", "14") + el("enable", "true")), protocol, SOAP_OK, SOAP_OK},
        {el("setNetworkProtocol", el("protcol", "22") + el("enable", "true")), protocol, SOAP_TYPE, SOAP_OK},
        {el("setFipsMode", el("fipsMode", "FIPS-DEBUG") + el("password", "p")), fips, SOAP_OK, SOAP_OK},
        {el("setFipsMode", el("fipsMode", "3") + el("password", "p")), fips, SOAP_TYPE, SOAP_OK},
        {el("setFipsMode", R"(<vekr:fipsMode xsi:type="vekr:bayType">FIPS-ON</vekr:fipsMode>)" + el("password", "p")),
         fips, SOAP_TYPE, SOAP_TYPE},
        {el("setEbipaDomain", R"(<vekr:ebipaDevice xsi:type="vekr:bayType">KREL_BAY</vekr:ebipaDevice>)" +
                                  el("domain", "d")),
         THEME_CODEC(vekr__setEbipaDomain), SOAP_OK, SOAP_OK},
        {el("setEbipaDomain", R"(<vekr:ebipaDevice xsi:type="vekr:fipsMode">KREL_BAY</vekr:ebipaDevice>)" +
                                  el("domain", "d")),
         THEME_CODEC(vekr__setEbipaDomain), SOAP_TYPE, SOAP_TYPE},
        // A bay number that is a text in one result record only.
        {with(el("setEbipav6InfDevBayResultEx", v6_set_result_ex), "3A", "any text"),
         THEME_CODEC(_vekr__setEbipav6InfDevBayResultEx), SOAP_OK, SOAP_OK},
        {with(el("ebipav6DevBayResultEx", v6_result_ex), bay(4), el("bayNumber", "3A")),
         THEME_CODEC(_vekr__ebipav6DevBayResultEx), SOAP_TYPE, SOAP_TYPE},
    };
    // The error codes are compared, not just success, so a case that fails for another reason does
    // not pass.
    for (const Case &c : cases) {
        EXPECT_EQ(round_trip(c.codec, SOAP_XML_STRICT, c.xml), c.strict) << c.xml;
        EXPECT_EQ(round_trip(c.codec, SOAP_IO_DEFAULT, c.xml), c.lax) << c.xml;
    }
    SoapMemory m;
    // The value 14 has no name but lies within the range, so it is kept as a number. The write
    // below gives the digits back and the message comes out unchanged.
    auto *protocol14 = read_as(m, std::string(cases[7].xml), soap_in_vekr__setNetworkProtocol);
    ASSERT_NE(protocol14, nullptr);
    EXPECT_EQ(static_cast<int>(protocol14->protcol), 14);
    EXPECT_EQ(m.write([&](soap *s) { soap_out_vekr__setNetworkProtocol(s, "vekr:setNetworkProtocol", -1, protocol14, ""); }),
              cases[7].xml);
    auto *debug = read_as(m, std::string(cases[9].xml), soap_in_vekr__setFipsMode);
    ASSERT_NE(debug, nullptr);
    // The constant's name spells the hyphen of FIPS-DEBUG as _x002d_, its character code, because
    // a C identifier cannot contain one.
    EXPECT_EQ(debug->fipsMode, _vekr__fipsMode__FIPS_x002d_DEBUG);
    auto *three = read_as(m, std::string(cases[10].xml), soap_in_vekr__setFipsMode);
    ASSERT_NE(three, nullptr);
    // Lax mode keeps the number it was sent instead of replacing it with a default, so code that
    // uses the field can meet a value without a name.
    EXPECT_EQ(static_cast<int>(three->fipsMode), 3);
    // The bay number of the module's record and of a request carry the same text.
    auto *info = read_as(m, el("krelNetworkInfo", krel_network), soap_in__vekr__krelNetworkInfo);
    ASSERT_NE(info, nullptr);
    // Carries the byte from the record into the int of the request. The widening loses nothing, so
    // bay 2 is written with the same text in both.
    vekr__getKrelNetworkInfo request{info->bayNumber};
    EXPECT_EQ(m.write([&](soap *s) { soap_out_vekr__getKrelNetworkInfo(s, "vekr:getKrelNetworkInfo", -1, &request, ""); }),
              el("getKrelNetworkInfo", bay(2)));
}

// The sent count and the length of the list are separate values, and the samples make them
// disagree on purpose: three traps announced and two sent, then one announced and two sent, then
// five users announced and two sent. Loops over a list have to use the size member, not the
// announced number.
TEST(NetworkRecords, CountsTravelBesideTheirLists)
{
    SoapMemory m;
    auto *v2 = read_as(m, el("snmpInfo", snmp_info), soap_in__vekr__snmpInfo);
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->numTraps, 3);
    ASSERT_EQ(v2->traps.__sizetrapInfo, 2);
    // After reading, the community holds a plain ampersand. The next receiver's community is empty
    // but not null.
    EXPECT_STREQ(v2->traps.trapInfo[0].community, "tr4p&c0m");
    EXPECT_STREQ(v2->traps.trapInfo[1].community, "");
    auto *v3 = read_as(m, el("snmpInfo3", snmp_info3), soap_in__vekr__snmpInfo3);
    ASSERT_NE(v3, nullptr);
    EXPECT_EQ(v3->numTraps, 1);
    EXPECT_EQ(v3->numUsers, 5);
    ASSERT_EQ(v3->traps.__sizetrapInfo, 2);
    EXPECT_EQ(v3->traps.trapInfo[0].inform, xsd__boolean__true_);
    EXPECT_EQ(v3->traps.trapInfo[0].security, _vekr__SnmpSecurity__SNMP_x002d_USER_x002d_SEC_x002d_AUTHPRIV);
    ASSERT_EQ(v3->users.__sizeuserInfo, 2);
    EXPECT_EQ(v3->users.userInfo[0].access, _vekr__SnmpAccess__SNMP_x002d_ACCESS_x002d_RO);
    // The writer writes what it holds: the counts as they stand.
    _vekr__snmpInfo3 empty_lists;
    // Fills the whole record first; the assignments below then replace the few members this check
    // needs. In the other order the default call would undo them.
    soap_default__vekr__snmpInfo3(m, &empty_lists);
    // Arrays rather than literals, because the members are pointers to writable characters. The
    // record only points at them, so they have to stay in scope for the writes below.
    char engine[] = "0x80", name[] = "enc";
    empty_lists.engineid = engine;
    empty_lists.engineIdString = name;
    // Announces two users while the list stays empty. The expected text shows that the writer does
    // not correct the count, and the strict read after it accepts the mismatch.
    empty_lists.numUsers = 2;
    const std::string written =
        m.write([&](soap *s) { soap_out__vekr__snmpInfo3(s, "vekr:snmpInfo3", -1, &empty_lists, ""); });
    EXPECT_EQ(written, el("snmpInfo3", el("engineid", "0x80") + el("engineIdString", "enc") + el("numTraps", "0") +
                                           el("traps", "") + el("numUsers", "2") + el("users", "")));
    EXPECT_EQ(round_trip(THEME_CODEC(_vekr__snmpInfo3), SOAP_XML_STRICT, written), SOAP_OK);
    // Changes a single member between the two writes, so the missing element and the strict
    // refusal can both be put down to the null text.
    empty_lists.engineIdString = nullptr;
    const std::string without_string =
        m.write([&](soap *s) { soap_out__vekr__snmpInfo3(s, "vekr:snmpInfo3", -1, &empty_lists, ""); });
    EXPECT_EQ(without_string.find("engineIdString"), std::string::npos);
    EXPECT_EQ(round_trip(THEME_CODEC(_vekr__snmpInfo3), SOAP_XML_STRICT, without_string), SOAP_OCCURS);
    // A closed element without contents still gives a record; its list has the size zero, and the
    // result is not null.
    auto *list = read_as(m, std::string("<vekr:getEbipav6AddressListResponse/>"),
                         soap_in__vekr__getEbipav6AddressListResponse);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->__size, 0);
}

// The writer does not report a null record: it simply leaves the element out, and the gap is
// noticed when the message is read in strict mode. Callers that build such a request by hand get
// no warning while writing.
TEST(NetworkRecords, RecordsHeldByPointer)
{
    // A null record by pointer is left out; a strict read misses it.
    SoapMemory m;
    vekr__configureEbipa configure{_vekr__bayType__SERVER_BLADE_BAY, nullptr};
    vekr__setEbipav6Info set{nullptr};
    vekr__setEbipav6InfoEx set_ex{nullptr};
    const std::string cases[] = {
        m.write([&](soap *s) { soap_out_vekr__configureEbipa(s, "vekr:configureEbipa", -1, &configure, ""); }),
        m.write([&](soap *s) { soap_out_vekr__setEbipav6Info(s, "vekr:setEbipav6Info", -1, &set, ""); }),
        m.write([&](soap *s) { soap_out_vekr__setEbipav6InfoEx(s, "vekr:setEbipav6InfoEx", -1, &set_ex, ""); }),
    };
    // In this request the device type stands beside the missing record and is still written; the
    // other two hold nothing else and come out empty.
    EXPECT_EQ(cases[0], el("configureEbipa", ebipa_device("SERVER_BLADE_BAY")));
    EXPECT_EQ(cases[1], el("setEbipav6Info", ""));
    EXPECT_EQ(cases[2], el("setEbipav6InfoEx", ""));
    // Runs parallel to the array of messages above: the same index has to mean the same request in
    // both.
    const Codec codecs[] = {THEME_CODEC(vekr__configureEbipa), THEME_CODEC(vekr__setEbipav6Info),
                            THEME_CODEC(vekr__setEbipav6InfoEx)};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(round_trip(codecs[i], SOAP_XML_STRICT, cases[i]), SOAP_OCCURS) << cases[i];
        std::string written;
        EXPECT_EQ(round_trip(codecs[i], SOAP_IO_DEFAULT, cases[i], &written), SOAP_OK) << cases[i];
        // The gap survives a lax round trip: an absent record is read as null, and null is again
        // left out.
        EXPECT_EQ(written, cases[i]);
    }
    // A nil record reads as a null pointer.
    auto *nil = read_as(m, el("setEbipav6Info", R"(<vekr:ebipav6Info xsi:nil="true"/>)"), soap_in_vekr__setEbipav6Info);
    ASSERT_NE(nil, nullptr);
    // An element marked nil ends in the same state as an absent one, so code that reads the
    // request needs just one null check.
    EXPECT_EQ(nil->ebipav6Info, nullptr);
    auto *read = read_as(m, op_request("configureEbipaEx"), soap_in_vekr__configureEbipaEx);
    ASSERT_NE(read, nullptr);
    // The pointer is asserted before it is followed, and the size before the first entry is used;
    // a failed read then ends the test instead of crashing it.
    ASSERT_NE(read->config, nullptr);
    ASSERT_EQ(read->config->bays.__sizebay, 2);
    EXPECT_STREQ(read->config->bays.bay[0].ipAddress, "192.0.2.101");
}

// Looks at defaults from two sides: first the records made by the default functions and written
// out, then messages read in lax mode with members missing.
TEST(NetworkRecords, Defaults)
{
    // The success marker alone; the static IPv6 answer also holds an index.
    std::vector<Operation> markers;
    // Leaves out the one answer whose default text is not a marker alone; it has its own row in
    // the table below, with errIndex written as 0.
    for (const Operation &op : operations())
        if (std::string(op.op) != "setKrelNetworkStaticIpv6")
            markers.push_back(op);
    expect_success_markers_default_to_empty_text(markers);
    SoapMemory m;
    // The tag can be any name, such as vekr:r, because a record's writer uses the tag it is given.
    // The tag and the outer element of the expected text have to agree.
    struct Case {
        Codec codec;
        std::string tag;
        std::string xml;
    } cases[] = {
        {THEME_CODEC(_vekr__pingUrlResponse), "vekr:pingUrlResponse", el("pingUrlResponse", "")},
        {THEME_CODEC(_vekr__setKrelNetworkStaticIpv6Response), "vekr:r",
         el("r", empty("returnCodeOk") + el("errIndex", "0"))},
        {THEME_CODEC(_vekr__enclosureNetworkInfo), "vekr:enclosureNetworkInfo",
         el("enclosureNetworkInfo",
            el("ntpServers", "") + el("ntpPoll", "0") + el("ipAllow", "") + el("httpsEnabled", "false") +
                el("snmpEnabled", "false") + el("sshEnabled", "false") + el("telnetEnabled", "false") +
                el("ntpEnabled", "false") + el("ipSecurityEnabled", "false") + el("alertmailEnabled", "false") +
                el("ebipaSvbEnabled", "false") + el("ebipaSwmEnabled", "false") + el("xmlReplyEnabled", "false"))},
        {THEME_CODEC(_vekr__krelNetworkInfo), "vekr:k",
         el("k", bay(0) + el("dhcpEnabled", "false") + el("dynDnsEnabled", "false") + el("dns", "") +
                     el("linkActive", "false"))},
        {THEME_CODEC(_vekr__vlanInfo), "vekr:vlanInfo",
         el("vlanInfo", el("vlanVersion", "0") + el("vlanEnable", "0") + el("vlanChanged", "0") +
                            el("cfgArray", "") + el("portArray", ""))},
        // speed 0 names no value; duplex 0 does.
        {THEME_CODEC(vekr__configureKrelNicForced), "vekr:c",
         el("c", bay(0) + el("speed", "0") + el("duplex", "NIC_DUPLEX_HALF"))},
        {THEME_CODEC(vekr__setNetworkProtocol), "vekr:p", el("p", el("protcol", "NET_PROTO_SNMP") + el("enable", "false"))},
        {THEME_CODEC(vekr__setFipsMode), "vekr:f", el("f", el("fipsMode", "FIPS-OFF"))},
        {THEME_CODEC(vekr__addSnmpUser), "vekr:a",
         el("a", el("authAlgorithm", "SNMP-USER-AUTH-MD5") + el("privAlgorithm", "SNMP-USER-PRIV-DES") +
                     el("security", "SNMP-USER-SEC-NONE") + el("rw", "false"))},
        {THEME_CODEC(_vekr__configureEbipaDevBay), "vekr:b",
         el("b", el("ipAddress", "false") + el("netmask", "false") + el("missingNetmask", "false") +
                     el("gateway", "false") + el("domain", "false") + el("dns1", "false") + el("dns2", "false") +
                     el("dns3", "false") + el("ntp1", "false") + el("ntp2", "false"))},
        {THEME_CODEC(_vekr__ebipav6InfoResponse), "vekr:ebipav6InfoResponse",
         el("ebipav6InfoResponse", el("ebipav6Info", el("deviceBays", "") + el("interconnectBays", "")))},
        {THEME_CODEC(vekr__getVlanInfo), "vekr:getVlanInfo", el("getVlanInfo", "")},
    };
    // The codec makes the record in the memory of the context and hands it over as an untyped
    // pointer, so one loop serves all the types. In the written text null pointers are missing,
    // while numbers, booleans and enumerations show their zero value and lists show as empty
    // elements.
    for (const Case &c : cases) {
        void *r = c.codec.make_default(m);
        EXPECT_EQ(m.write([&](soap *s) { c.codec.write(s, c.tag.c_str(), r); }), c.xml);
    }
    // Missing members read as defaults outside strict mode; a missing ping
    // result stays null, unlike a success marker.
    auto *ping = read_as(m, std::string("<vekr:pingUrlResponse/>"), soap_in__vekr__pingUrlResponse);
    ASSERT_NE(ping, nullptr);
    // A caller has to test this pointer before using it, since a successful read does not mean
    // that a ping result was sent.
    EXPECT_EQ(ping->pingUrlResult, nullptr);
    auto *fips = read_as(m, el("setFipsMode", el("fipsMode", "FIPS-ON")), soap_in_vekr__setFipsMode);
    ASSERT_NE(fips, nullptr);
    // Only the mode was sent. The missing password is null and not an empty text, so the two can
    // be told apart.
    EXPECT_EQ(fips->password, nullptr);
    auto *user = read_as(m, el("addSnmpUser", el("username", "u")), soap_in_vekr__addSnmpUser);
    ASSERT_NE(user, nullptr);
    // The members missing from this request are filled in without an error: a user sent with just
    // a name gets no write access and the MD5 algorithm.
    EXPECT_EQ(user->rw, xsd__boolean__false_);
    EXPECT_EQ(user->authAlgorithm, _vekr__SnmpAuthProtocol__SNMP_x002d_USER_x002d_AUTH_x002d_MD5);
    auto *krel = read_as(m, el("krelNetworkInfo", bay(1)), soap_in__vekr__krelNetworkInfo);
    ASSERT_NE(krel, nullptr);
    EXPECT_EQ(krel->macAddress, nullptr);
    // A missing list reads as one of size zero, so a loop over it needs no special case, unlike
    // the text above it.
    EXPECT_EQ(krel->dns.__sizeipAddress, 0);
    EXPECT_EQ(krel->__sizeextraData, 0);
    // A request without members skips whatever it is given out of strict
    // mode and refuses it in strict mode.
    const std::string with_child = el("saveConfig", el("now", "1"));
    // The child is well formed but belongs to no member. Both modes are tried on the same text, so
    // the difference lies in the mode alone.
    EXPECT_EQ(round_trip(THEME_CODEC(vekr__saveConfig), SOAP_IO_DEFAULT, with_child), SOAP_OK);
    EXPECT_EQ(round_trip(THEME_CODEC(vekr__saveConfig), SOAP_XML_STRICT, with_child), SOAP_TAG_MISMATCH);
}

// Covers the reader and writer that work for the whole schema, where the type is found from the
// element name or from xsi:type and is not known to the caller beforehand.
TEST(NetworkRecords, WholeSchemaDispatch)
{
    SoapMemory m;
    struct Case {
        std::string xml;
        // The type number the reader has to report. In the row with the element x the name says
        // nothing, and the xsi:type attribute alone leads to alertmailInfo.
        int type;
    } cases[] = {
        // A receiver standing by itself is an SNMPv1 one.
        {el("trapInfo", trap1), SOAP_TYPE__vekr__trapInfo},
        {el("trapInfo3", trap3_1), SOAP_TYPE__vekr__trapInfo3},
        // The IPv6 get answer under its record's own element.
        {el("ebipav6InfoResponse", el("ebipav6Info", v6_info)), SOAP_TYPE__vekr__ebipav6InfoResponse},
        {el("ebipav6InfoExResponse", ""), SOAP_TYPE__vekr__ebipav6InfoExResponse},
        {el("ebipaInfo", ebipa_info), SOAP_TYPE__vekr__ebipaInfo},
        {el("ebipav6InfoEx", v6_info_ex), SOAP_TYPE__vekr__ebipav6InfoEx},
        {el("isValidNtpServerResponse", ""), SOAP_TYPE_vekr__isValidNtpServerResponse},
        {el("isValidNtpServer", ip("192.0.2.1")), SOAP_TYPE_vekr__isValidNtpServer},
        {el("vlanInfo", vlan_info), SOAP_TYPE__vekr__vlanInfo},
        {el("setSnmpEngineId", el("engineId", "e")), SOAP_TYPE_vekr__setSnmpEngineId},
        {R"(<x xsi:type="vekr:alertmailInfo"></x>)", SOAP_TYPE__vekr__alertmailInfo},
        {el("snmpInfo3", snmp_info3), SOAP_TYPE__vekr__snmpInfo3},
    };
    for (const Case &c : cases) {
        m.begin_read(c.xml);
        // Starts from a number that none of the rows expects, so a read that fails to set it
        // cannot pass the comparison by chance.
        int type = -1;
        EXPECT_NE(soap_getelement(m, nullptr, &type), nullptr) << c.xml << " " << m.get()->error;
        EXPECT_EQ(type, c.type) << c.xml;
    }
    // The element under which the stub reads the IPv6 answer names no type.
    m.begin_read(el("getEbipav6InfoResponse", ""));
    int type = 0;
    EXPECT_EQ(soap_getelement(m, nullptr, &type), nullptr);
    EXPECT_EQ(m.get()->error, SOAP_TAG_MISMATCH);

    // Records are written under their own element names whatever the tag;
    // the port with its attributes.
    _vekr__vlanPort port{7, 1, 2, nullptr, 0, nullptr};
    // The tag fault is ignored and the type number decides the name. This differs from the
    // record's own writer, which the earlier test called with vekr:port and which used that tag.
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, &port, "fault", -1, SOAP_TYPE__vekr__vlanPort); }),
              R"(<vekr:vlanPort vekr:portNumber="1" vekr:bayNumber="2">)" + el("portVlanId", "7") + "</vekr:vlanPort>");
    _vekr__ebipav6InfoResponse answer;
    soap_default__vekr__ebipav6InfoResponse(m, &answer);
    // The same rule for an answer: the tag x does not appear, and the name written is one that the
    // lookup above can find again.
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, &answer, "x", -1, SOAP_TYPE__vekr__ebipav6InfoResponse); }),
              el("ebipav6InfoResponse", el("ebipav6Info", el("deviceBays", "") + el("interconnectBays", ""))));
}

} // namespace
