// The event theme: events with a payload of every kind written and read
// back, the payload's place among the members, its strict and lax reading;
// the lists and the subscription id; the eleven operations' records and
// stubs against the partner service stand-in, and their exported families.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testbed/soap_service.hpp"
#include "tests/schema/events_samples.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_schema.h"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using namespace theme;
using testbed::SoapMemory;

const Codec event_codec = THEME_CODEC(_vekr__eventInfo);

std::string event(const std::string &members) { return el("eventInfo", members); }

_vekr__eventInfo *read_event(SoapMemory &m, const std::string &xml)
{
    return read_as(m, xml, soap_in__vekr__eventInfo);
}

std::string write_event(const _vekr__eventInfo &e)
{
    SoapMemory m;
    return m.write([&](soap *s) { soap_out__vekr__eventInfo(s, "vekr:eventInfo", -1, &e, ""); });
}

// A record payload: its choice number, element and the record's families.
struct Payload {
    int choice;
    const char *element;
    Codec codec;
};

#define PAYLOAD(n, member, T) Payload{n, #member, THEME_CODEC(T)}

const std::vector<Payload> &record_payloads()
{
    static const std::vector<Payload> all = {
        PAYLOAD(1, syslog, _vekr__syslog),
        PAYLOAD(2, rackTopology, _vekr__rackTopology),
        PAYLOAD(3, enclosureStatus, _vekr__enclosureStatus),
        PAYLOAD(4, enclosureInfo, _vekr__enclosureInfo),
        PAYLOAD(5, krelStatus, _vekr__krelStatus),
        PAYLOAD(6, krelInfo, _vekr__krelInfo),
        PAYLOAD(7, bladeInfo, _vekr__bladeInfo),
        PAYLOAD(8, bladeMpInfo, _vekr__bladeMpInfo),
        PAYLOAD(9, bladeStatus, _vekr__bladeStatus),
        PAYLOAD(10, bladePortMap, _vekr__bladePortMap),
        PAYLOAD(11, fanInfo, _vekr__fanInfo),
        PAYLOAD(12, interconnectTrayStatus, _vekr__interconnectTrayStatus),
        PAYLOAD(13, interconnectTrayInfo, _vekr__interconnectTrayInfo),
        PAYLOAD(14, interconnectTrayPortMap, _vekr__interconnectTrayPortMap),
        PAYLOAD(15, powerSupplyInfo, _vekr__powerSupplyInfo),
        PAYLOAD(16, powerSupplyStatus, _vekr__powerSupplyStatus),
        PAYLOAD(17, powerSubsystemInfo, _vekr__powerSubsystemInfo),
        PAYLOAD(18, powerConfigInfo, _vekr__powerConfigInfo),
        PAYLOAD(19, thermalInfo, _vekr__thermalInfo),
        PAYLOAD(20, userInfoArray, _vekr__userInfoArray),
        PAYLOAD(21, userInfo, _vekr__userInfo),
        PAYLOAD(22, ldapInfo, _vekr__ldapInfo),
        PAYLOAD(23, ldapGroupInfo, _vekr__ldapGroupInfo),
        PAYLOAD(24, snmpInfo, _vekr__snmpInfo),
        PAYLOAD(25, snmpInfo3, _vekr__snmpInfo3),
        PAYLOAD(26, enclosureNetworkInfo, _vekr__enclosureNetworkInfo),
        PAYLOAD(27, krelNetworkInfo, _vekr__krelNetworkInfo),
        PAYLOAD(28, enclosureTime, _vekr__enclosureTime),
        PAYLOAD(29, alertmailInfo, _vekr__alertmailInfo),
        PAYLOAD(30, passwordSettings, _vekr__passwordSettings),
        PAYLOAD(31, ebipaInfo, _vekr__ebipaInfo),
        PAYLOAD(32, lcdChatMessage, _vekr__lcdChatMessage),
        PAYLOAD(33, lcdUserNotes, _vekr__lcdUserNotes),
        PAYLOAD(34, lcdButtonEvent, _vekr__lcdButtonEvent),
        PAYLOAD(35, lcdStatus, _vekr__lcdStatus),
        PAYLOAD(36, lcdInfo, _vekr__lcdInfo),
        PAYLOAD(37, dravoInfo, _vekr__dravoInfo),
        PAYLOAD(38, thermalSubsystemInfo, _vekr__thermalSubsystemInfo),
        PAYLOAD(39, bladeBootInfo, _vekr__bladeBootInfo),
        PAYLOAD(40, krelQnmMode, _vekr__krelQnmMode),
        PAYLOAD(41, powerReductionStatus, _vekr__powerReductionStatus),
        PAYLOAD(42, qnmMinFwVersionInfo, _vekr__qnmMinFwVersionInfo),
        PAYLOAD(43, virtualMediaStatus, _vekr__virtualMediaStatus),
        PAYLOAD(44, krelMediaDevice, _vekr__krelMediaDevice),
        PAYLOAD(45, fanZone, _vekr__fanZone),
        PAYLOAD(46, ebipaInfoEx, _vekr__ebipaInfoEx),
        PAYLOAD(47, caCertsInfo, _vekr__caCertsInfo),
        PAYLOAD(48, ersCertsInfo, _vekr__ersCertsInfo),
        PAYLOAD(49, rackTopology2, _vekr__rackTopology2),
        PAYLOAD(50, userCertificateInfo, _vekr__userCertificateInfo),
        PAYLOAD(51, syslogSettings, _vekr__syslogSettings),
        PAYLOAD(52, powerdelaySettings, _vekr__powerdelaySettings),
        PAYLOAD(53, usbMediaFirmwareImages, _vekr__usbMediaFirmwareImages),
        PAYLOAD(54, configScripts, _vekr__usbMediaConfigScripts),
        PAYLOAD(55, domainInfo, _vekr__domainInfo),
        PAYLOAD(56, powerCapConfig, _vekr__powerCapConfig),
        PAYLOAD(57, vlanInfo, _vekr__vlanInfo),
        PAYLOAD(58, firmwareManagementSettings, _vekr__firmwareManagementSettings),
        PAYLOAD(59, ersConfigInfo, _vekr__ersConfigInfo),
        PAYLOAD(60, bannerConfigInfo, _vekr__bannerConfigInfo),
        PAYLOAD(61, languages, _vekr__languagesInfo),
        PAYLOAD(62, ebipav6InfoEx, _vekr__ebipav6InfoEx),
    };
    return all;
}

TEST(EventRecords, EverySampleReadAndWrittenBackExactly)
{
    std::vector<Record> v = {
        {event(events::blade_status_event), event_codec, {"queueSize"}},
        {event(events::flash_event), event_codec, {"queueSize"}},
        {event(events::text_event), event_codec, {"queueSize"}},
        {el("eventInfoWithoutPayload", events::plain_event), THEME_CODEC(_vekr__eventInfoWithoutPayload),
         {"queueSize"}},
        {el("eventInfoArray", events::events_list), THEME_CODEC(_vekr__eventInfoArray), {"eventInfo"}},
        {el("eventInfoWithoutPayloadArray", events::plain_list), THEME_CODEC(_vekr__eventInfoWithoutPayloadArray),
         {"eventInfoWithoutPayload"}},
        {el("eventPid", el("pid", "9")), THEME_CODEC(_vekr__eventPid), {}},
    };
    append_operations(v, events::operations());
    expect_read_and_written_back(v);
    expect_members_left_out_in_turn(v);
    expect_members_in_any_order_and_unknown_ones_skipped(v);
}

TEST(EventRecords, EveryRecordPayloadWrittenInPlaceAndReadBack)
{
    // Each record at its defaults: the event holds it under the choice's
    // element, between queueSize and extraData, as the record's own writer
    // gives it there.
    for (const Payload &p : record_payloads()) {
        SoapMemory m;
        auto *e = static_cast<_vekr__eventInfo *>(soap_malloc(m, sizeof(_vekr__eventInfo)));
        soap_default__vekr__eventInfo(m, e);
        e->event = _vekr__eventType__EVENT_ENC_INFO;
        e->eventTimeStamp = text("2026-05-01T08:00:00Z");
        std::memcpy(&e->data, p.codec.make_default(m), p.codec.size);
        e->__union_data = p.choice;
        _vekr__extraData x = {text("v"), text("k")};
        e->__sizeextraData = 1;
        e->extraData = &x;
        SoapMemory own;
        const std::string record =
            own.write([&](soap *s) { p.codec.write(s, (std::string("vekr:") + p.element).c_str(), &e->data); });
        const std::string xml = event(el("event", "EVENT_ENC_INFO") + el("eventTimeStamp", "2026-05-01T08:00:00Z") +
                                      el("queueSize", "0") + record + extra("k", "v"));
        EXPECT_EQ(write_event(*e), xml) << p.element;
        SoapMemory in;
        _vekr__eventInfo *back = read_event(in, xml);
        ASSERT_NE(back, nullptr) << p.element << " " << in.get()->error;
        EXPECT_EQ(back->__union_data, p.choice) << p.element;
        EXPECT_EQ(write_event(*back), xml) << p.element;
    }
}

TEST(EventRecords, NumberAndTextPayloads)
{
    struct Case {
        std::string payload;
        int choice;
    } cases[] = {
        {el("numValue", "7"), 63},
        {el("string", "s &amp; t"), 64},
        {el("message", "m"), 65},
        {el("noPayload", "none"), 66},
        {empty("noPayload"), 66},
    };
    for (const Case &c : cases) {
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
            const std::string xml = event(el("event", "EVENT_HEARTBEAT") + el("eventTimeStamp", "t") + c.payload);
            SoapMemory m(mode);
            _vekr__eventInfo *e = read_event(m, xml);
            ASSERT_NE(e, nullptr) << c.payload << " " << m.get()->error;
            EXPECT_EQ(e->__union_data, c.choice) << c.payload;
            EXPECT_EQ(write_event(*e), event(el("event", "EVENT_HEARTBEAT") + el("eventTimeStamp", "t") +
                                             el("queueSize", "0") + c.payload));
        }
    }
    SoapMemory m;
    _vekr__eventInfo *e = read_event(m, event(el("numValue", "7")));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->data.numValue, 7);
    e = read_event(m, event(el("noPayload", "none")));
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->data.noPayload, "none");
}

TEST(EventRecords, PayloadPlaceAndCount)
{
    const std::string head = el("event", "EVENT_FLASH_PROGRESS") + el("eventTimeStamp", "t");
    struct Case {
        const char *what;
        std::string xml;
        int lax_choice;
        int strict_error;
    } cases[] = {
        {"payload first", event(el("numValue", "3") + head), 63, SOAP_OK},
        {"two payloads", event(head + el("numValue", "3") + el("message", "m")), 63, SOAP_TAG_MISMATCH},
        {"no payload", event(head), 0, SOAP_OCCURS},
        {"a record's own name", event(head + el("usbMediaConfigScripts", "")), 0, SOAP_TAG_MISMATCH},
        {"the member name", event(head + el("configScripts", "")), 54, SOAP_OK},
        {"without queueSize", event(head + el("string", "s")), 64, SOAP_OK},
        {"self-closed", "<vekr:eventInfo/>", 0, SOAP_OK},
    };
    for (const Case &c : cases) {
        SoapMemory lax;
        _vekr__eventInfo *e = read_event(lax, c.xml);
        ASSERT_NE(e, nullptr) << c.what << " " << lax.get()->error;
        EXPECT_EQ(e->__union_data, c.lax_choice) << c.what;
        if (c.lax_choice == 63) {
            EXPECT_EQ(e->data.numValue, 3) << c.what;
        }
        SoapMemory strict(SOAP_XML_STRICT);
        e = read_event(strict, c.xml);
        EXPECT_EQ(e != nullptr, c.strict_error == SOAP_OK) << c.what;
        if (c.strict_error != SOAP_OK) {
            EXPECT_EQ(strict.get()->error, c.strict_error) << c.what;
        }
    }
}

TEST(EventRecords, ContentThatIsRefused)
{
    const std::string stamp = el("eventTimeStamp", "t");
    struct Case {
        const char *what;
        std::string xml;
        int lax, strict;
    } cases[] = {
        {"a number payload that is no number", event(el("event", "EVENT_HEARTBEAT") + stamp + el("numValue", "x")),
         SOAP_TYPE, SOAP_TYPE},
        {"an event code by number", event(el("event", "4612") + stamp + el("numValue", "1")), SOAP_OK, SOAP_OK},
        {"an event code above the largest", event(el("event", "8217") + stamp + el("numValue", "1")), SOAP_OK,
         SOAP_TYPE},
        {"an event name unknown", event(el("event", "EVENT_NONE") + stamp + el("numValue", "1")), SOAP_TYPE,
         SOAP_TYPE},
    };
    for (const Case &c : cases) {
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
            SoapMemory m(mode);
            _vekr__eventInfo *e = read_event(m, c.xml);
            const int want = mode == SOAP_XML_STRICT ? c.strict : c.lax;
            EXPECT_EQ(e != nullptr, want == SOAP_OK) << c.what << " mode " << mode;
            if (want != SOAP_OK) {
                EXPECT_EQ(m.get()->error, want) << c.what << " mode " << mode;
            }
        }
    }
    SoapMemory m;
    _vekr__eventInfo *e = read_event(m, cases[1].xml);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->event, _vekr__eventType__EVENT_FLASH_COMPLETE);
}

TEST(EventRecords, NoChoiceWritesNoPayload)
{
    SoapMemory m;
    _vekr__eventInfo e;
    soap_default__vekr__eventInfo(m, &e);
    e.eventTimeStamp = text("t");
    for (int choice : {0, -1, 67, 1949}) {
        e.__union_data = choice;
        EXPECT_EQ(write_event(e), event(el("event", "EVENT_HEARTBEAT") + el("eventTimeStamp", "t") +
                                        el("queueSize", "0")))
            << choice;
    }
    // An empty list is valid in strict mode too.
    for (const char *xml : {"<vekr:eventInfoArray></vekr:eventInfoArray>", "<vekr:eventInfoArray/>"}) {
        SoapMemory strict(SOAP_XML_STRICT);
        auto *list = read_as(strict, xml, soap_in__vekr__eventInfoArray);
        ASSERT_NE(list, nullptr) << xml;
        EXPECT_EQ(list->__sizeeventInfo, 0);
    }
}

TEST(EventRecords, MarkingReachesThePayload)
{
    SoapMemory m(SOAP_XML_GRAPH);
    char stamp[] = "t", note[] = "n";
    _vekr__eventInfo e;
    soap_default__vekr__eventInfo(m, &e);
    e.eventTimeStamp = stamp;
    e.__union_data = SOAP_UNION__vekr__data_message;
    e.data.message = note;
    soap_begin(m);
    soap_serialize__vekr__eventInfo(m, &e);
    soap_plist *pp = nullptr;
    EXPECT_NE(soap_pointer_lookup(m, stamp, SOAP_TYPE_xsd__dateTime, &pp), 0);
    EXPECT_NE(soap_pointer_lookup(m, note, SOAP_TYPE_xsd__string, &pp), 0);
}

// ---- stubs

const Calls &calls()
{
    static const Calls all = {
        {"subscribeForEvents", THEME_CALL(_vekr__eventPid, soap_call_vekr__subscribeForEvents(s, ep, "", r))},
        {"unSubscribeForEvents",
         THEME_CALL(_vekr__unSubscribeForEventsResponse, soap_call_vekr__unSubscribeForEvents(s, ep, "", 5, r))},
        {"generateHeartbeat",
         THEME_CALL(_vekr__generateHeartbeatResponse, soap_call_vekr__generateHeartbeat(s, ep, "", 5, r))},
#define FETCH(op, R) {#op, THEME_CALL(R, soap_call_vekr__##op(s, ep, "", 5, xsd__boolean__true_, xsd__boolean__false_, r))}
#define FETCH_EX(op, R)                                                                                        \
    {                                                                                                          \
        #op, THEME_CALL(R, soap_call_vekr__##op(s, ep, "", 5, xsd__boolean__true_, xsd__boolean__false_,       \
                                                text("4.20"), r))                                              \
    }
        FETCH(getEvent, _vekr__getEventResponse),
        FETCH(getEventWithoutPayload, _vekr__getEventWithoutPayloadResponse),
        FETCH(getAllEvents, _vekr__getAllEventsResponse),
        FETCH(getAllEventsWithoutPayload, _vekr__getAllEventsWithoutPayloadResponse),
        FETCH_EX(getEventEx, _vekr__getEventExResponse),
        FETCH_EX(getEventWithoutPayloadEx, _vekr__getEventWithoutPayloadExResponse),
        FETCH_EX(getAllEventsEx, _vekr__getAllEventsExResponse),
        FETCH_EX(getAllEventsWithoutPayloadEx, _vekr__getAllEventsWithoutPayloadExResponse),
#undef FETCH
#undef FETCH_EX
    };
    return all;
}

TEST(EventStubs, EveryStubSendsItsRequestAndReadsItsResponse)
{
    expect_every_stub_sends_and_reads(calls(), events::operations());
    expect_answers_without_members_read_as_defaults(calls(), events::operations());
    expect_answers_refused(calls(), {{"subscribeForEvents", el("subscribeForEventsResponse", el("pid", "5"))},
                                     {"getEvent", el("getEventExResponse", el("eventInfo", events::flash_event))}});
    expect_fault_in_place_of_the_response(calls(), events::operations()[3]);
}

TEST(EventStubs, FetchedEventCarriesItsPayload)
{
    testbed::SoapService service;
    answer_with_samples(service, events::operations());
    service.start();
    Client client;
    _vekr__getEventExResponse r;
    ASSERT_EQ(soap_call_vekr__getEventEx(client, service.endpoint().c_str(), "", 5, xsd__boolean__true_,
                                         xsd__boolean__true_, text("4.20"), &r),
              SOAP_OK);
    EXPECT_EQ(r.eventInfo.event, _vekr__eventType__EVENT_FLASH_PROGRESS);
    EXPECT_EQ(r.eventInfo.__union_data, SOAP_UNION__vekr__data_numValue);
    EXPECT_EQ(r.eventInfo.data.numValue, 42);

    // An absent firmware version leaves the fourth element out, which a
    // strict reader refuses.
    Client absent;
    ASSERT_EQ(soap_call_vekr__getEventEx(absent, service.endpoint().c_str(), "", 5, xsd__boolean__true_,
                                         xsd__boolean__true_, nullptr, &r),
              SOAP_OK);
    const std::string sent = service.requests().back().body;
    EXPECT_EQ(sent, el("getEventEx", el("pid", "5") + el("waitTilEventHappens", "true") + el("lcdEvents", "true")));
    EXPECT_EQ(round_trip(THEME_CODEC(vekr__getEventEx), SOAP_XML_STRICT, sent), SOAP_OCCURS);
}

TEST(EventStubs, FamiliesExported)
{
    expect_families_exported("events", 39, events::operations(), {},
                             {"_vekr__eventInfoArray", "_vekr__eventInfoWithoutPayloadArray"});
}

} // namespace
