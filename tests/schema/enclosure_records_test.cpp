// The enclosure and module theme's records, requests and responses: the
// rules every record follows over the whole table of samples, then the
// theme's irregular names, widths, defaults, lists and times.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/schema/enclosure_samples.hpp"

namespace {

using namespace enclosure;
using testbed::SoapMemory;

// Builds the table that the three tests after it walk, so a record added here is covered by all of
// them. A row pairs a sample element with the codec that reads and writes it. The codec, not the
// element's name, decides the type: "enclosures" stands here twice, for _vekr__encLinkArray and
// for _vekr__encLinkArray2, and "bays" is here a single power-delay bay.
std::vector<Record> records()
{
    // Some lists are put together from item samples out of their numbered order, such as domain2
    // before domain1, so an exact comparison also shows that items keep the order they came in.
    std::vector<Record> v = {
        {el("urlArray", urls), ENCLOSURE_CODEC(_vekr__urlArray), {"url"}},
        {el("timeZoneArray", time_zones), ENCLOSURE_CODEC(_vekr__timeZoneArray), {"timeZone"}},
        {el("enclosure", enc_link1), ENCLOSURE_CODEC(_vekr__encLink),
         {"krelName", "uuid", "rackName", "enclosureName"}},
        {el("enclosures", enc_links), ENCLOSURE_CODEC(_vekr__encLinkArray), {"enclosure"}},
        {el("rackTopology", rack_topology), ENCLOSURE_CODEC(_vekr__rackTopology), {"ruid"}},
        {el("encLinkKrel", enc_link_krel1), ENCLOSURE_CODEC(_vekr__encLinkKrel), {}},
        {el("encLinkKrelArray", enc_link_krels), ENCLOSURE_CODEC(_vekr__encLinkKrelArray), {"encLinkKrel"}},
        {el("encLink2", enc_link2_full), ENCLOSURE_CODEC(_vekr__encLink2), {}},
        {el("enclosures", enc_links2), ENCLOSURE_CODEC(_vekr__encLinkArray2), {"enclosure"}},
        {el("rackTopology2", rack_topology2), ENCLOSURE_CODEC(_vekr__rackTopology2), {"ruid"}},
        {el("enclosureTime", enclosure_time), ENCLOSURE_CODEC(_vekr__enclosureTime), {"universalDateTime"}},
        {el("enclosureStatus", enclosure_status), ENCLOSURE_CODEC(_vekr__enclosureStatus), {"diagnosticChecksEx"}},
        {el("enclosureInfo", enclosure_info), ENCLOSURE_CODEC(_vekr__enclosureInfo),
         {"bladeBays", "fanBays", "powerSupplyBays", "thermalSensors", "interconnectTrayBays", "krelBays"}},
        {el("kvmInfo", kvm_info), ENCLOSURE_CODEC(_vekr__kvmInfo), {"slotNumber"}},
        {el("bays", delay_bay1), ENCLOSURE_CODEC(_vekr__powerdelayBay), {}},
        {el("powerdelayBayArray", delay_bays), ENCLOSURE_CODEC(_vekr__powerdelayBayArray), {"bays"}},
        {el("powerdelaySettings", powerdelay_settings), ENCLOSURE_CODEC(_vekr__powerdelaySettings), {}},
        {el("partition", partition1), ENCLOSURE_CODEC(_vekr__partition), {}},
        {el("partitions", el("partition", partition1) + el("partition", partition2)),
         ENCLOSURE_CODEC(_vekr__partitionArray), {"partition"}},
        {el("domain", domain1), ENCLOSURE_CODEC(_vekr__domain), {}},
        {el("domains", el("domain", domain2) + el("domain", domain1)), ENCLOSURE_CODEC(_vekr__domainArray),
         {"domain"}},
        {el("domainInfo", domain_info), ENCLOSURE_CODEC(_vekr__domainInfo), {}},
        {el("krelStatus", krel_status), ENCLOSURE_CODEC(_vekr__krelStatus), {"diagnosticChecksEx"}},
        {el("krelUpTime", krel_up_time), ENCLOSURE_CODEC(_vekr__krelUpTime), {}},
        {el("krelInfo", krel_info), ENCLOSURE_CODEC(_vekr__krelInfo), {}},
        {el("krelSysInfo", krel_sys_info), ENCLOSURE_CODEC(_vekr__krelSysInfo), {}},
        {el("krelQnmMode", qnm_mode), ENCLOSURE_CODEC(_vekr__krelQnmMode), {}},
        {el("qnmMinFwVersionInfo", qnm_min_fw), ENCLOSURE_CODEC(_vekr__qnmMinFwVersionInfo), {}},
        {el("krelStatusArray", el("krelStatus", krel_status2)), ENCLOSURE_CODEC(_vekr__krelStatusArray),
         {"krelStatus"}},
        {el("krelInfoArray", el("krelInfo", krel_info2) + el("krelInfo", krel_info)),
         ENCLOSURE_CODEC(_vekr__krelInfoArray), {"krelInfo"}},
        {el("lcdButtonEvent", lcd_button_event), ENCLOSURE_CODEC(_vekr__lcdButtonEvent), {}},
        {el("lcdChatMessage", lcd_chat_message), ENCLOSURE_CODEC(_vekr__lcdChatMessage),
         {"questionText", "answerChoiceList", "selectedAnswerText", "customAnswerText"}},
        {el("lcdUserNotes", lcd_user_notes), ENCLOSURE_CODEC(_vekr__lcdUserNotes), {}},
        {el("lcdStatus", lcd_status), ENCLOSURE_CODEC(_vekr__lcdStatus), {"diagnosticChecksEx"}},
        {el("lcdInfo", lcd_info), ENCLOSURE_CODEC(_vekr__lcdInfo), {}},
    };
    // Requests and responses follow the same rules, those without a stub
    // too.
    append_operations(v, operations());
    append_operations(v, record_only_operations());
    return v;
}

TEST(EnclosureRecords, EverySampleReadAndWrittenBackExactly)
{
    expect_read_and_written_back(records());
}

TEST(EnclosureRecords, EachMemberLeftOutInTurn) { expect_members_left_out_in_turn(records()); }

TEST(EnclosureRecords, MembersInReverseOrderAndUnknownMembers)
{
    expect_members_in_any_order_and_unknown_ones_skipped(records());
}

// Writes the codec's defaults under tag.
std::string defaults(const Codec &codec, const std::string &tag)
{
    // Two contexts are at work: m makes the record and has to stay alive until out has written it.
    // The text shows what members hold when nothing sets them, and the tests below use it as the
    // expected result of reading a message without its members.
    SoapMemory m;
    void *record = codec.make_default(m);
    SoapMemory out;
    return out.write([&](soap *s) { codec.write(s, tag.c_str(), record); });
}

TEST(EnclosureRecords, IrregularNames)
{
    // A row holds a message with a member under a name, or with content, that its record does not
    // know. Strict mode refuses it with SOAP_TAG_MISMATCH. Lax mode skips the strange element, so
    // the true member keeps its default, and that default is what the expected lax text shows.
    struct Case {
        const char *what;
        std::string xml;
        Codec codec;
        int strict;      // the strict read's result; a lax read always succeeds
        std::string lax; // what a lax read writes back
    };
    const Codec qnm = ENCLOSURE_CODEC(_vekr__getKrelQnmModeResponse), sys = ENCLOSURE_CODEC(_vekr__krelSysInfo),
                up = ENCLOSURE_CODEC(_vekr__krelUpTime), domain = ENCLOSURE_CODEC(_vekr__domain),
                event = ENCLOSURE_CODEC(_vekr__lcdButtonEvent);
    // Full samples in which the rows below alter one member, so the rest of the record has to come
    // back unchanged.
    const std::string sys_xml = el("krelSysInfo", krel_sys_info), up_xml = el("krelUpTime", krel_up_time);
    // "mem-unit" 1 sent as "memunit" is skipped, and the record is written with "mem-unit" 0. A
    // time left out is written as 1970-01-01T00:00:00Z, and a text left out is not written, which
    // leaves "setSolutionsId" bare. Where the outer name is known and its content is not, the
    // outer element survives: the domain keeps an empty "bays", and the topology keeps the
    // enclosure's number, names and local flag, which both forms share.
    const Case cases[] = {
        {"the mode is \"vekr:qnmMode\" in its response", el("getKrelQnmModeResponse", el("krelQnmMode", qnm_mode)), qnm,
         SOAP_TAG_MISMATCH, defaults(qnm, "vekr:getKrelQnmModeResponse")},
        {"\"vekr:mem-unit\" without its hyphen", with(sys_xml, el("mem-unit", "1"), el("memunit", "1")), sys,
         SOAP_TAG_MISMATCH, with(sys_xml, el("mem-unit", "1"), el("mem-unit", "0"))},
        {"\"vekr:mem-unit\" with an underscore", with(sys_xml, el("mem-unit", "1"), el("mem_unit", "1")), sys,
         SOAP_TAG_MISMATCH, with(sys_xml, el("mem-unit", "1"), el("mem-unit", "0"))},
        {"\"vekr:krel-shelftime\" without its hyphen",
         with(up_xml, el("krel-shelftime", "2026-01-01T00:00:00Z"), el("krelshelftime", "2026-01-01T00:00:00Z")), up,
         SOAP_TAG_MISMATCH, with(up_xml, "2026-01-01T00:00:00Z", "1970-01-01T00:00:00Z")},
        {"\"vekr:shelftime\" has no hyphen", with(up_xml, el("shelftime", "2026-12-28T12:00:00Z"),
                                                   el("shelf-time", "2026-12-28T12:00:00Z")),
         up, SOAP_TAG_MISMATCH, with(up_xml, "2026-12-28T12:00:00Z", "1970-01-01T00:00:00Z")},
        {"\"vekr:solutionsID\" with capitals", el("setSolutionsId", el("solutionsId", "SOL-9")),
         ENCLOSURE_CODEC(vekr__setSolutionsId), SOAP_TAG_MISMATCH, bare("setSolutionsId")},
        {"the button event's members are \"vekr:button\" and \"vekr:buttonState\"",
         el("lcdButtonEvent", el("lcdButton", "LCD_OK") + el("lcdButtonState", "PRESSED")), event, SOAP_TAG_MISMATCH,
         el("lcdButtonEvent", el("button", "0") + el("buttonState", "CLICKED"))},
        {"\"vekr:bays\" of a domain is one bay list, not power-delay items",
         with(el("domain", domain1), member_bays({3, 4, 5, 6}), el("bays", delay_bay1)), domain, SOAP_TAG_MISMATCH,
         with(el("domain", domain1), member_bays({3, 4, 5, 6}), el("bays", ""))},
        {"a topology of the second form read as the first",
         el("getRackTopologyResponse", el("rackTopology", el("enclosures", el("enclosure", enc_link2_bare)))),
         ENCLOSURE_CODEC(_vekr__getRackTopologyResponse), SOAP_TAG_MISMATCH,
         el("getRackTopologyResponse",
            el("rackTopology", el("enclosures", el("enclosure", el("enclosureNumber", "3") + el("rackName", "Rack 7") +
                                                                   el("enclosureName", "Enc-C") +
                                                                   el("local", "false")))))},
        // Records without an extension list take no "vekr:extraData".
        {"the KVM record has no extension list", el("kvmInfo", kvm_info + extra("a", "1")),
         ENCLOSURE_CODEC(_vekr__kvmInfo), SOAP_TAG_MISMATCH, el("kvmInfo", kvm_info)},
        {"a power-delay list has no extension list", el("powerdelayBayArray", delay_bays + extra("a", "1")),
         ENCLOSURE_CODEC(_vekr__powerdelayBayArray), SOAP_TAG_MISMATCH, el("powerdelayBayArray", delay_bays)},
        {"the minimum-version record has no extension list", el("qnmMinFwVersionInfo", qnm_min_fw + extra("a", "1")),
         ENCLOSURE_CODEC(_vekr__qnmMinFwVersionInfo), SOAP_TAG_MISMATCH, el("qnmMinFwVersionInfo", qnm_min_fw)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(round_trip(c.codec, SOAP_XML_STRICT, c.xml), c.strict) << c.what;
        std::string written;
        // ASSERT rather than EXPECT, because the text compared next means something only after a
        // successful read.
        ASSERT_EQ(round_trip(c.codec, SOAP_IO_DEFAULT, c.xml, &written), SOAP_OK) << c.what;
        EXPECT_EQ(written, c.lax) << c.what;
    }

    // "vekr:lcdPin" is the PIN's text in the request, a flag in the status;
    // "vekr:uid" the light's state in the module status, the command in
    // setKrelUid; "vekr:powerdelaySettings" a bare list in the setters.
    struct Typed {
        // In these rows the names are right and the value or the declared type decides, so lax
        // mode is no more lenient and one result serves both modes. "true" is a good PIN text in
        // the request, while "4711x" is no boolean in the status. "vekr:krelRole" may declare its
        // own type, but not "vekr:uidStatus".
        std::string xml;
        Codec codec;
        int result; // in both modes
    } typed[] = {
        {el("setLcdProtectionPin", el("lcdPin", "true")), ENCLOSURE_CODEC(vekr__setLcdProtectionPin), SOAP_OK},
        {with(el("lcdStatus", lcd_status), el("lcdPin", "true"), el("lcdPin", "4711x")),
         ENCLOSURE_CODEC(_vekr__lcdStatus), SOAP_TYPE},
        {with(el("krelStatus", krel_status), "UID_BLINK", "UID_CMD_BLINK"), ENCLOSURE_CODEC(_vekr__krelStatus),
         SOAP_TYPE},
        {el("setKrelUid", bay(1) + el("uid", "UID_ON")), ENCLOSURE_CODEC(vekr__setKrelUid), SOAP_TYPE},
        // The role is read with its own type name.
        {with(el("krelStatus", krel_status), "<vekr:krelRole>", R"(<vekr:krelRole xsi:type="vekr:krelRole">)"),
         ENCLOSURE_CODEC(_vekr__krelStatus), SOAP_OK},
        {with(el("krelStatus", krel_status), "<vekr:krelRole>", R"(<vekr:krelRole xsi:type="vekr:uidStatus">)"),
         ENCLOSURE_CODEC(_vekr__krelStatus), SOAP_TYPE},
    };
    for (const Typed &t : typed)
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT})
            EXPECT_EQ(round_trip(t.codec, mode, t.xml), t.result) << mode << " " << t.xml;
    SoapMemory m;
    // SOAP_OK above does not show how the PIN was held. Reading row 0 again shows that "true"
    // stayed a text and was not turned into a flag.
    auto *pin = read_as(m, typed[0].xml, soap_in_vekr__setLcdProtectionPin);
    ASSERT_NE(pin, nullptr);
    EXPECT_STREQ(pin->lcdPin, "true");
    // A setter's "vekr:powerdelaySettings" holds only "vekr:bays" items.
    const std::string settings_record =
        el("setPowerdelayServerSettings", el("powerdelaySettings", el("isPowerdelayInProgress", "true")));
    // "isPowerdelayInProgress" belongs to the full settings record and is unknown to the bare
    // list, so strict mode refuses it and lax mode skips it.
    EXPECT_EQ(round_trip(ENCLOSURE_CODEC(vekr__setPowerdelayServerSettings), SOAP_XML_STRICT, settings_record),
              SOAP_TAG_MISMATCH);
    EXPECT_EQ(round_trip(ENCLOSURE_CODEC(vekr__setPowerdelayServerSettings), SOAP_IO_DEFAULT, settings_record),
              SOAP_OK);
    auto *lax = read_as(m, el("setPowerdelayServerSettings", el("powerdelaySettings", delay_bays)),
                        soap_in_vekr__setPowerdelayServerSettings);
    ASSERT_NE(lax, nullptr);
    // The count is asserted before the second item is touched. That item's delay of -1 also shows
    // that the delay is signed.
    ASSERT_EQ(lax->powerdelaySettings.__sizebays, 2);
    EXPECT_EQ(lax->powerdelaySettings.bays[1].bayNumber, 16);
    EXPECT_EQ(lax->powerdelaySettings.bays[1].delay, -1);

    // The module logs' answer is only "vekr:getSyslogResponse".
    for (const char *op : {"getKrelSyslogResponse", "getKrelSyslogExtendedResponse"}) {
        // The reader is called directly and told to expect the shared response name. A root
        // element with another name fails in lax mode too: unknown names are skipped among
        // members, not for the element the caller asks for.
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
            // A fresh context for each try, so the error checked below cannot be one left by the
            // try before.
            SoapMemory r(mode);
            r.begin_read(el(op, el("syslog", "")));
            EXPECT_EQ(soap_in__vekr__getSyslogResponse(r, "vekr:getSyslogResponse", nullptr, ""), nullptr) << op;
            EXPECT_EQ(r.get()->error, SOAP_TAG_MISMATCH) << op;
        }
    }
}

// Values at the edge of a width show which integer a member holds: the last one that fits is
// accepted, the next gives SOAP_TYPE. A delay of 32767 passes and 32768 fails, as in a signed
// 16-bit number; "procs" ends at 65535, as in an unsigned one.
TEST(EnclosureRecords, BytesAndOtherWidths)
{
    struct Case {
        std::string xml;
        Codec codec;
        int result; // in both modes
    };
    // Samples that are valid as they stand. The rows below change one value in them, so a refusal
    // can be traced to that value.
    const std::string link = el("enclosure", enc_link1), link2 = el("encLink2", enc_link2_full),
                      krel = el("encLinkKrel", enc_link_krel1), sys = el("krelSysInfo", krel_sys_info);
    const Codec link_codec = ENCLOSURE_CODEC(_vekr__encLink), link2_codec = ENCLOSURE_CODEC(_vekr__encLink2),
                krel_codec = ENCLOSURE_CODEC(_vekr__encLinkKrel), sys_codec = ENCLOSURE_CODEC(_vekr__krelSysInfo),
                custom = ENCLOSURE_CODEC(vekr__askLcdCustomQuestion);
    // The answer length starts at 255, the top of a byte. The rows put 256 in its place, which is
    // refused, and 0, which is accepted.
    const std::string question = el("askLcdCustomQuestion", el("screenName", "s") + el("questionText", "q") +
                                                                el("questionButtonFormat", "f") +
                                                                el("customAnswerMaxLen", "255"));
    // The width belongs to the record, not to the name: "bayNumber" 256 is refused in encLinkKrel,
    // where it is a byte, and accepted in getKrelInfo, where it is an int. The -70000 of the
    // power-delay bay would not fit 16 bits either.
    const Case cases[] = {
        {with(link, el("enclosureNumber", "1"), el("enclosureNumber", "256")), link_codec, SOAP_TYPE},
        {with(link, el("enclosureNumber", "1"), el("enclosureNumber", "-1")), link_codec, SOAP_TYPE},
        {with(link2, el("productId", "17"), el("productId", "256")), link2_codec, SOAP_TYPE},
        {with(link2, el("mfgId", "0"), el("mfgId", "-1")), link2_codec, SOAP_TYPE},
        {with(krel, el("bayNumber", "1"), el("bayNumber", "256")), krel_codec, SOAP_TYPE},
        {with(question, "255", "256"), custom, SOAP_TYPE},
        {with(question, "255", "0"), custom, SOAP_OK},
        {el("getKrelIdResponse", el("krelId", "256")), ENCLOSURE_CODEC(_vekr__getKrelIdResponse), SOAP_TYPE},
        // Bay numbers of the requests are ints.
        {el("getKrelInfo", bay(256)), ENCLOSURE_CODEC(vekr__getKrelInfo), SOAP_OK},
        {el("bays", el("bayNumber", "-70000") + el("delay", "32767")), ENCLOSURE_CODEC(_vekr__powerdelayBay),
         SOAP_OK},
        {el("bays", el("bayNumber", "1") + el("delay", "32768")), ENCLOSURE_CODEC(_vekr__powerdelayBay), SOAP_TYPE},
        {with(sys, el("procs", "65535"), el("procs", "65536")), sys_codec, SOAP_TYPE},
        {with(sys, "4294967295", "4294967296"), sys_codec, SOAP_TYPE},
        {with(sys, el("mem-unit", "1"), el("mem-unit", "-1")), sys_codec, SOAP_TYPE},
    };
    // Both modes have to agree: a value too large for its member is an error in lax mode as well,
    // and is not cut down to the width.
    for (const Case &c : cases)
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT})
            EXPECT_EQ(round_trip(c.codec, mode, c.xml), c.result) << mode << " " << c.xml;

    SoapMemory m;
    auto *info = read_as(m, sys, soap_in__vekr__krelSysInfo);
    ASSERT_NE(info, nullptr);
    // The largest values come back as large positive numbers, so the members are unsigned and no
    // sign is lost on the way.
    EXPECT_EQ(info->loads1, 4294967295u);
    EXPECT_EQ(info->procs, 65535);
    // The sample is read under the name "enclosure", which the first form of the link uses too;
    // calling the reader of _vekr__encLink2 settles the type.
    auto *l2 = read_as(m, el("enclosure", enc_link2_bare), soap_in__vekr__encLink2);
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2->productId, 255);
    // A list without items has the count 0 and a null array, so code has to go by the count before
    // it follows the pointer.
    EXPECT_EQ(l2->encLinkKrelArray.__sizeencLinkKrel, 0);
    EXPECT_EQ(l2->encLinkKrelArray.encLinkKrel, nullptr);
}

TEST(EnclosureRecords, SuccessTextsAndScriptLogDefaultToTheEmptyText)
{
    // Both tables are walked, so the answers of operations without a stub are held to the same
    // rule.
    for (const auto *ops : {&operations(), &record_only_operations()}) {
        for (const Operation &op : *ops) {
            const std::string tag = root_tag(op.response);
            // Tells the responses that carry the success text: those that name "returnCodeOk"
            // among their optional members.
            const bool marker = op.optional_response.count("returnCodeOk") > 0;
            for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
                // Read without any member, or written after the default.
                if (!op.optional_response.empty()) {
                    // The response is a start and an end tag with nothing between. Strict mode
                    // accepts it too, and what is written back equals the defaults, so after the
                    // read a missing member cannot be told from one sent with its default value.
                    std::string written;
                    ASSERT_EQ(round_trip(op.response_codec, mode, "<" + tag + "></" + tag + ">", &written), SOAP_OK)
                        << op.op;
                    EXPECT_EQ(written, defaults(op.response_codec, tag)) << op.op;
                }
            }
            // downloadConfigScript is left out because its response has a second default text,
            // "scriptLog", and is compared by itself below. Wrapping the name in std::string makes
            // this a comparison of the text and not of two pointers.
            if (marker && std::string(op.op) != "downloadConfigScript")
                EXPECT_EQ(defaults(op.response_codec, tag), "<" + tag + "><vekr:returnCodeOk/></" + tag + ">")
                    << op.op;
        }
    }
    SoapMemory m;
    EXPECT_EQ(defaults(ENCLOSURE_CODEC(_vekr__downloadConfigScriptResponse), "vekr:downloadConfigScriptResponse"),
              "<vekr:downloadConfigScriptResponse><vekr:returnCodeOk/><vekr:scriptLog/>"
              "</vekr:downloadConfigScriptResponse>");
    // A self-closed element gets the same defaults as an empty pair of tags: both texts point to
    // an empty string, not to null, and the extension list has the count 0.
    auto *script = read_as(m, std::string("<vekr:downloadConfigScriptResponse/>"),
                           soap_in__vekr__downloadConfigScriptResponse);
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->returnCodeOk, nullptr);
    ASSERT_NE(script->scriptLog, nullptr);
    EXPECT_STREQ(script->returnCodeOk, "");
    EXPECT_STREQ(script->scriptLog, "");
    EXPECT_EQ(script->__sizeextraData, 0);

    // The texts that answer a read have no such default: absent is null,
    // and nothing is written for them.
    struct Null {
        std::string xml;
        // Reads the response and hands back its one text. Each row brings its own function because
        // the record types differ while the check on the result is the same.
        std::function<const char *(SoapMemory &, const std::string &)> read;
    } nulls[] = {
        {"<vekr:getRackNameResponse></vekr:getRackNameResponse>",
         [](SoapMemory &s, const std::string &x) { return read_as(s, x, soap_in__vekr__getRackNameResponse)->rackName; }},
        {"<vekr:getSolutionsIdResponse></vekr:getSolutionsIdResponse>",
         [](SoapMemory &s, const std::string &x) {
             return read_as(s, x, soap_in__vekr__getSolutionsIdResponse)->solutionsID;
         }},
        {"<vekr:getDeviceFruResponse></vekr:getDeviceFruResponse>",
         [](SoapMemory &s, const std::string &x) {
             return read_as(s, x, soap_in__vekr__getDeviceFruResponse)->deviceFru;
         }},
        {"<vekr:getVariableResponse></vekr:getVariableResponse>",
         [](SoapMemory &s, const std::string &x) {
             return read_as(s, x, soap_in__vekr__getVariableResponse)->variableValue;
         }},
    };
    for (const Null &n : nulls) {
        // Strict mode is the harder test here: these texts may be missing without an error, and
        // the caller finds null where the success texts would give an empty string.
        SoapMemory strict(SOAP_XML_STRICT);
        EXPECT_EQ(n.read(strict, n.xml), nullptr) << n.xml;
    }
    // The writer takes whatever tag it is given, here "vekr:r", and a null text puts no element
    // inside it.
    EXPECT_EQ(defaults(ENCLOSURE_CODEC(_vekr__getRackNameResponse), "vekr:r"), "<vekr:r></vekr:r>");
    // Required texts read null out of strict mode.
    SoapMemory lax;
    // The lax read succeeds although the text is missing, so code that reads in lax mode has to
    // test these members for null before it uses them.
    auto *cfg = read_as(lax, std::string("<vekr:getConfigScriptResponse> </vekr:getConfigScriptResponse>"),
                        soap_in__vekr__getConfigScriptResponse);
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->configScript, nullptr);
    auto *version = read_as(lax, std::string("<vekr:getQnmKrelMinFwVersionResponse> </vekr:getQnmKrelMinFwVersionResponse>"),
                            soap_in__vekr__getQnmKrelMinFwVersionResponse);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->version, nullptr);
}

TEST(EnclosureRecords, ListsOfTextsAndTheUrlListPointer)
{
    SoapMemory m;
    // Items are stored in the order of the message: of the three zones, "UTC" is first and
    // "EST5EDT" last.
    auto *zones = read_as(m, el("timeZoneArray", time_zones), soap_in__vekr__timeZoneArray);
    ASSERT_NE(zones, nullptr);
    ASSERT_EQ(zones->__sizetimeZone, 3);
    EXPECT_STREQ(zones->timeZone[0], "UTC");
    EXPECT_STREQ(zones->timeZone[2], "EST5EDT");
    // The second address is an empty element and stays in the list as an empty text; dropping it
    // would move the third one to another index. The third is compared in its plain form, while in
    // XML its ampersand has to travel escaped.
    auto *list = read_as(m, el("getQnmIpv6UrlListResponse", el("urlList", urls)),
                         soap_in__vekr__getQnmIpv6UrlListResponse);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->urlList.__sizeurl, 3);
    EXPECT_STREQ(list->urlList.url[1], "");
    EXPECT_STREQ(list->urlList.url[2], "https://qnm.example/a?b=1&c");
    // No items at all is no error for this list: it reads as the count 0 with a null array.
    auto *keys = read_as(m, std::string("<vekr:getVariableListResponse></vekr:getVariableListResponse>"),
                         soap_in__vekr__getVariableListResponse);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->__sizevariableKey, 0);
    EXPECT_EQ(keys->variableKey, nullptr);
    // A null item writes no element.
    char *items[] = {const_cast<char *>("a"), nullptr, const_cast<char *>("b")};
    // The count covers the null slot: three slots give two elements, "a" and "b". Such a list
    // comes back shorter than it was sent, so positions in it do not survive the wire.
    _vekr__urlArray three{3, items};
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__urlArray(s, "vekr:urlList", -1, &three, ""); }),
              el("urlList", el("url", "a") + el("url", "b")));

    // The request holds the list through a pointer: a null pointer writes
    // nothing and reads back null out of strict mode; an empty list is an
    // empty element that reads back as a list of count 0.
    vekr__setQnmIpv6UrlList request{nullptr};
    // The request's pointer is null here, unlike the case further down where it points to a list
    // without items.
    const std::string without = m.write([&](soap *s) {
        soap_out_vekr__setQnmIpv6UrlList(s, "vekr:setQnmIpv6UrlList", -1, &request, "");
    });
    EXPECT_EQ(without, bare("setQnmIpv6UrlList"));
    // A required member that never came gives SOAP_OCCURS, not the SOAP_TAG_MISMATCH of a member
    // with a wrong name.
    EXPECT_EQ(round_trip(ENCLOSURE_CODEC(vekr__setQnmIpv6UrlList), SOAP_XML_STRICT, "<vekr:setQnmIpv6UrlList> </vekr:setQnmIpv6UrlList>"),
              SOAP_OCCURS);
    // Lax mode lets the same message through and leaves the pointer null, so a caller has to test
    // it before it looks at the count.
    auto *back = read_as(m, std::string("<vekr:setQnmIpv6UrlList> </vekr:setQnmIpv6UrlList>"),
                         soap_in_vekr__setQnmIpv6UrlList);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->urlList, nullptr);
    _vekr__urlArray none{0, nullptr};
    // Now the pointer is set and the list behind it is empty. "No list" and "a list of nothing"
    // are thus two different messages, and the reads below have to keep them apart.
    request.urlList = &none;
    const std::string empty_list = m.write([&](soap *s) {
        soap_out_vekr__setQnmIpv6UrlList(s, "vekr:setQnmIpv6UrlList", -1, &request, "");
    });
    EXPECT_EQ(empty_list, el("setQnmIpv6UrlList", el("urlList", "")));
    for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
        SoapMemory r(mode);
        auto *read = read_as(r, empty_list, soap_in_vekr__setQnmIpv6UrlList);
        ASSERT_NE(read, nullptr) << mode;
        // Asserted before the count is read through it, since null is just what this message must
        // not produce.
        ASSERT_NE(read->urlList, nullptr) << mode;
        EXPECT_EQ(read->urlList->__sizeurl, 0);
    }
    // The pointer family of the list, by itself.
    _vekr__urlArray *p = &three;
    // The pointer writer takes the address of the pointer, one level more than the list writer
    // above, and gives the same elements under the tag passed to it.
    EXPECT_EQ(m.write([&](soap *s) { soap_out_PointerTo_vekr__urlArray(s, "vekr:urlArray", -1, &p, ""); }),
              el("urlArray", el("url", "a") + el("url", "b")));
}

TEST(EnclosureRecords, TimesAsTextAndAsCalendarTime)
{
    SoapMemory m;
    // The text form is carried as it stands; the calendar time is
    // converted, its offset taken off.
    auto *t = read_as(m, el("enclosureTime", el("dateTime", "yesterday, 5pm") + el("timeZone", "CET") +
                                                 el("universalDateTime", "2026-12-28T23:59:58+01:00")),
                      soap_in__vekr__enclosureTime);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->dateTime, "yesterday, 5pm");
    // 23:59:58 at +01:00 is 22:59:58 UTC, or 82798 seconds into the day. The date is 20815 days
    // after 1970-01-01, and 20815 * 86400 + 82798 = 1798498798.
    EXPECT_EQ(t->universalDateTime, 1798498798);
    // The time is written in UTC with a "Z", so a message sent with an offset comes back as the
    // same moment in different characters, while the two texts come back unchanged.
    EXPECT_EQ(m.write([&](soap *s) { soap_out__vekr__enclosureTime(s, "vekr:enclosureTime", -1, t, ""); }),
              el("enclosureTime", el("dateTime", "yesterday, 5pm") + el("timeZone", "CET") +
                                      el("universalDateTime", "2026-12-28T22:59:58Z")));
    auto *up = read_as(m, el("krelUpTime", krel_up_time), soap_in__vekr__krelUpTime);
    ASSERT_NE(up, nullptr);
    // These members are plain integers and not calendar times; the start count of -3 shows that it
    // is signed.
    EXPECT_EQ(up->curr_uptime, 97445);
    EXPECT_EQ(up->curr_downtime, 0);
    EXPECT_EQ(up->startup_cnt, -3);
}

} // namespace

// This test stands outside the unnamed namespace and still finds el, SoapMemory and the samples,
// because the names of an unnamed namespace, and those its using directives bring in, are visible
// in the scope around it.
TEST(EnclosureRecords, WholeSchemaDispatch)
{
    SoapMemory m;
    struct Case {
        // A name that is known as a member need not be known to the dispatch: "bays", "qnmMode"
        // and "enclosure" find no type here although the records above contain them.
        // "getKrelSyslog" is found and "getKrelSyslogResponse" is not, in line with the shared
        // answer name tested above.
        std::string xml;
        int type; // 0: no type of that name
    } cases[] = {
        {el("encLink2", enc_link2_bare), SOAP_TYPE__vekr__encLink2},
        {el("powerdelaySettings", ""), SOAP_TYPE__vekr__powerdelaySettings},
        {el("powerdelayBayArray", delay_bays), SOAP_TYPE__vekr__powerdelayBayArray},
        {el("urlArray", urls), SOAP_TYPE__vekr__urlArray},
        {el("timeZoneArray", ""), SOAP_TYPE__vekr__timeZoneArray},
        {el("krelQnmMode", ""), SOAP_TYPE__vekr__krelQnmMode},
        {el("lcdButtonEvent", ""), SOAP_TYPE__vekr__lcdButtonEvent},
        {el("getKrelSyslog", bay(1)), SOAP_TYPE_vekr__getKrelSyslog},
        {el("setPowerdelaySettingsResponse", ""), SOAP_TYPE__vekr__setPowerdelaySettingsResponse},
        {el("getVariableList", ""), SOAP_TYPE_vekr__getVariableList},
        {el("getVariableListResponse", ""), SOAP_TYPE__vekr__getVariableListResponse},
        {R"(<x xsi:type="vekr:krelUpTime"></x>)", SOAP_TYPE__vekr__krelUpTime},
        // Names that only members and items carry.
        {el("enclosure", enc_link1), 0},
        {el("qnmMode", ""), 0},
        {el("bays", delay_bay1), 0},
        {el("getKrelSyslogResponse", ""), 0},
        {el("setPowerdelayServerSettingsResponse", ""), 0},
    };
    for (const Case &c : cases) {
        m.begin_read(c.xml);
        // Starts at -1, so the 0 expected for an unknown name has to be written by the reader.
        int type = -1;
        void *read = soap_getelement(m, nullptr, &type);
        // The pointer and the number have to agree: an object comes back exactly when a type was
        // found.
        EXPECT_EQ(read != nullptr, c.type != 0) << c.xml << " " << m.get()->error;
        EXPECT_EQ(type, c.type) << c.xml;
        if (c.type == 0)
            EXPECT_EQ(m.get()->error, SOAP_TAG_MISMATCH) << c.xml;
    }

    // A record and a pointer to it, by number.
    m.begin_read(el("encLink2", enc_link2_full));
    int type = 0;
    auto *link = static_cast<_vekr__encLink2 *>(soap_getelement(m, nullptr, &type));
    ASSERT_NE(link, nullptr);
    // Written by its own number, the record ignores the tag "x" and comes out as "encLink2". The
    // object read by m is written by m as well, so it has to outlive the write, which is done
    // twice.
    EXPECT_EQ(m.write([&](soap *s) { soap_putelement(s, link, "x", -1, SOAP_TYPE__vekr__encLink2); }),
              el("encLink2", enc_link2_full));
    // Through the pointer the caller's tag stands, with the type named.
    EXPECT_EQ(m.write([&](soap *s) {
        // The number names a pointer type, so the object passed is the address of link. With link
        // itself, the writer would take the start of the record for a pointer.
        soap_putelement(s, &link, "vekr:enclosure", -1, SOAP_TYPE_PointerTo_vekr__encLink2);
    }),
              R"(<vekr:enclosure xsi:type="vekr:encLink2">)" + enc_link2_full + "</vekr:enclosure>");
}

TEST(EnclosureRecords, ResultAnnotationsOfEncodedAnswers)
{
    // Only an encoded SOAP 1.2 message carries the annotation: the first
    // member's name, a text's only when it is set, "-size" for the list
    // answer even when it is empty.
    SoapMemory m;
    // A generic lambda, so that writers of different record types can share the set-up and the tag
    // "vekr:r".
    auto annotated = [&m](auto out, const auto *record) {
        return m.write([&](soap *s) {
            // Both settings are made on the context that does the writing, before the record goes
            // out: version 2 stands for SOAP 1.2, and an encodingStyle that is not null marks the
            // message as encoded.
            s->version = 2;
            s->encodingStyle = "";
            out(s, "vekr:r", -1, record, "");
        });
    };
    const std::string result = "<SOAP-RPC:result>";
    _vekr__getVariableListResponse keys{0, nullptr};
    // The list is empty and has no item to name, yet the annotation is there; "-size" refers to
    // the count and not to a member.
    EXPECT_EQ(annotated(soap_out__vekr__getVariableListResponse, &keys),
              "<vekr:r>" + result + "-size</SOAP-RPC:result></vekr:r>");
    _vekr__getRackNameResponse rack{nullptr};
    // With a null text no member is written, and an annotation would name an element that is not
    // in the message.
    EXPECT_EQ(annotated(soap_out__vekr__getRackNameResponse, &rack), "<vekr:r></vekr:r>");
    _vekr__getKrelIdResponse id{2};
    // A number has no null state, so its annotation is written, ahead of the member and with the
    // member's prefixed name.
    EXPECT_EQ(annotated(soap_out__vekr__getKrelIdResponse, &id),
              "<vekr:r>" + result + "vekr:krelId</SOAP-RPC:result>" + el("krelId", "2") + "</vekr:r>");
}
