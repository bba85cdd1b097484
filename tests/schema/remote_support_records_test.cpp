// The remote-support theme's records, requests and responses: each sample
// read in lax and strict mode and written back exactly; each member left
// out in turn; members in reverse order; unknown members; the service-event
// count beside its list; the enumerations' ranges; the configuration and the
// trusted certificates as choices of the event payload; the certificate
// listing's unwrapped answer; the whole-schema dispatch; the defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/schema/remote_support_samples.hpp"

namespace {

using namespace remote_support;
using testbed::SoapMemory;

// Puts four element records ahead of the theme's operations, so the three tests that call it run
// over both. It returns a fresh vector each time, so a test can't disturb another's samples.
std::vector<Record> records()
{
    // Each entry pairs a sample with its codec and names the members a strict read may miss. For
    // the service event these are deviceSerialNumber and indicationIdentifier, which event2 does
    // leave out. A member that becomes required or optional in the schema has to move out of or
    // into this list.
    std::vector<Record> v = {
        {el("ersServiceEvent", event1), THEME_CODEC(_vekr__ersServiceEvent),
         {"deviceSerialNumber", "indicationIdentifier"}},
        {el("ersServiceEvents", service_events), THEME_CODEC(_vekr__ersServiceEvents), {"ersServiceEvent"}},
        {el("ersConfigInfo", config_info), THEME_CODEC(_vekr__ersConfigInfo),
         {"ersLocale", "ersProxyUrl", "ersProxyUsername", "prsHostname", "prsPort", "ersLastInventoryErrorStr",
          "ersLastTestAlertErrorStr"}},
        {el("ersCertsInfo", el("certificates", users::certificates)), THEME_CODEC(_vekr__ersCertsInfo), {}},
    };
    append_operations(v, operations());
    return v;
}

TEST(RemoteSupportRecords, EverySampleReadAndWrittenBackExactly)
{
    expect_read_and_written_back(records());
}

TEST(RemoteSupportRecords, EachMemberLeftOutInTurn)
{
    expect_members_left_out_in_turn(records());
}

TEST(RemoteSupportRecords, MembersInReverseOrderAndUnknownMembers)
{
    expect_members_in_any_order_and_unknown_ones_skipped(records());
}

// The count is a plain member that the reader neither checks against the list nor works out from
// it: the sample says 5 and holds two events, and both numbers come through.
TEST(RemoteSupportRecords, ServiceEventsCountedApartFromTheirList)
{
    SoapMemory m;
    m.begin_read(el("ersServiceEvents", service_events));
    auto *events = soap_in__vekr__ersServiceEvents(m, "vekr:ersServiceEvents", nullptr, "");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->numServiceEvents, 5);
    ASSERT_EQ(events->__sizeersServiceEvent, 2);
    // The largest unsigned 32-bit value: a signed member would not hold it.
    EXPECT_EQ(events->ersServiceEvent[0].sequence, 4294967295u);
    EXPECT_EQ(events->ersServiceEvent[1].deviceType, _vekr__device__DEVICE_INTERPOSER);
    // An empty list still writes its count; a second run of events after
    // another member is no part of the list: an unknown member in strict mode.
    std::string back;
    const Codec c = THEME_CODEC(_vekr__ersServiceEvents);
    // Passes even in strict mode, so the count is the required part and the events themselves may
    // be missing altogether.
    EXPECT_EQ(round_trip(c, SOAP_XML_STRICT, el("ersServiceEvents", el("numServiceEvents", "0")), &back), SOAP_OK);
    EXPECT_EQ(back, el("ersServiceEvents", el("numServiceEvents", "0")));
    // A second reader is needed because the mode is given at construction, and m above reads
    // without strict checking.
    SoapMemory strict(SOAP_XML_STRICT);
    // The count of 1 beside two events is not what fails here, since a differing count is
    // accepted. The count element ends the first run of events, and the event after it matches no
    // member still open.
    strict.begin_read(el("ersServiceEvents", el("ersServiceEvent", event1) + el("numServiceEvents", "1") +
                                                 el("ersServiceEvent", event2)));
    EXPECT_EQ(soap_in__vekr__ersServiceEvents(strict, "vekr:ersServiceEvents", nullptr, ""), nullptr);
    // A null result only says that the read failed; the reason has to be taken from the soap
    // context.
    EXPECT_EQ(strict.get()->error, SOAP_TAG_MISMATCH);
}

// Strict mode limits booleans and enumerations to their declared values, while the default mode
// lets other numbers through. Text that doesn't fit the member's number type is refused in either
// mode.
TEST(RemoteSupportRecords, ModesAndKindsByNameAndNumber)
{
    // The middle two cases differ in mode alone: an enabled of 2 is SOAP_TYPE in strict mode and
    // accepted otherwise. In the last case "true" is a valid boolean, so the error comes from
    // minutes, which is unsigned and can't take -1 even in the default mode.
    struct Case {
        std::string xml;
        soap_mode mode;
        int result;
    } cases[] = {
        {el("setErsMaintenance", el("enabled", "1") + el("minutes", "0")), SOAP_XML_STRICT, SOAP_OK},
        {el("setErsMaintenance", el("enabled", "2") + el("minutes", "0")), SOAP_XML_STRICT, SOAP_TYPE},
        {el("setErsMaintenance", el("enabled", "2") + el("minutes", "0")), SOAP_IO_DEFAULT, SOAP_OK},
        {el("setErsMaintenance", el("enabled", "true") + el("minutes", "-1")), SOAP_IO_DEFAULT, SOAP_TYPE},
    };
    for (const Case &k : cases)
        EXPECT_EQ(round_trip(THEME_CODEC(vekr__setErsMaintenance), k.mode, k.xml), k.result) << k.xml;
    // The required members that follow mode. The user, passwd, prsHostname and prsPort members are
    // left out, which a strict read allows.
    const std::string rest = el("optin", "false") + el("locale", "en_US") +
                             el("iHaveReadAndAgreetoEndUserLicenseAgreement", "true");
    const Codec enable = THEME_CODEC(vekr__enableErs);
    // An enumeration is read from its name or its number, so both spellings must end in the same
    // value, 2.
    for (const char *mode : {"ERS_MODE_PRS", "2"}) {
        SoapMemory m(SOAP_XML_STRICT);
        m.begin_read(el("enableErs", el("mode", mode) + rest));
        auto *r = soap_in_vekr__enableErs(m, "vekr:enableErs", nullptr, "");
        ASSERT_NE(r, nullptr) << mode;
        EXPECT_EQ(r->mode, _vekr__ersMode__ERS_MODE_PRS) << mode;
        // An optional text that is missing from the message reads as a null pointer, not as an
        // empty string.
        EXPECT_EQ(r->passwd, nullptr);
    }
    // 3 lies just past ERS_MODE_PRS, the value 2 read above, and strict mode refuses it.
    EXPECT_EQ(round_trip(enable, SOAP_XML_STRICT, el("enableErs", el("mode", "3") + rest)), SOAP_TYPE);
    std::string back;
    EXPECT_EQ(round_trip(enable, SOAP_IO_DEFAULT, el("enableErs", el("mode", "3") + rest), &back), SOAP_OK);
    // The value without a name is kept and written as the number 3. prsPort appears although the
    // input lacked it, because a number has no absent state and is written with its default 0; the
    // missing texts are null and stay out.
    EXPECT_EQ(back, el("enableErs", el("mode", "3") + el("prsPort", "0") + rest));
    // One number and one name that the device type does not accept. The rest of event1 is left as
    // it was, so the error can only come from this member.
    for (const char *kind : {"8", "DEVICE_ANY"}) {
        SoapMemory strict(SOAP_XML_STRICT);
        strict.begin_read(el("ersServiceEvent", with(event1, el("deviceType", "DEVICE_POWER_SUPPLY"),
                                                    el("deviceType", kind))));
        EXPECT_EQ(soap_in__vekr__ersServiceEvent(strict, "vekr:ersServiceEvent", nullptr, ""), nullptr) << kind;
        EXPECT_EQ(strict.get()->error, SOAP_TYPE) << kind;
    }
}

TEST(RemoteSupportRecords, ConfigurationAndCertificatesAsEventPayload)
{
    // The choices below use 59 and 48 as literals. Checking the constants first makes a renumbered
    // union show up here by name and not as a puzzling failed read.
    EXPECT_EQ(SOAP_UNION__vekr__data_ersConfigInfo, 59);
    EXPECT_EQ(SOAP_UNION__vekr__data_ersCertsInfo, 48);
    const std::vector<Choice> choices = {
        {59, el("ersConfigInfo", config_info), THEME_CODEC(_vekr__ersConfigInfo)},
        {48, el("ersCertsInfo", el("certificates", users::certificates)), THEME_CODEC(_vekr__ersCertsInfo)}};
    expect_choices_read_in_place_and_written_back(choices);
    expect_strict_read_of_the_record_inside(choices);
}

// The answer holds certificates directly, while the event payload puts the same list inside
// ersCertsInfo, so the two codecs can't stand in for each other.
TEST(RemoteSupportRecords, CertificateListingAnswersWithTheListItself)
{
    const Codec listing = THEME_CODEC(_vekr__getErsCertificatesInfoResponse);
    const Codec wrapped = THEME_CODEC(_vekr__ersCertsInfo);
    // What remains when the default mode skips a member it doesn't know: an empty list that still
    // writes its count of 0.
    const std::string no_certificates = el("certificates", el("numberOfCertificates", "0"));
    const std::string uncounted = el("certificates", el("certificate", users::cert2));
    // Each case gives the error of a strict read and then the text written back after a
    // default-mode read. In the last case the missing count becomes 0 although one certificate was
    // read, so code using the list must go by its size and not by numberOfCertificates.
    expect_misreads({
        // The event payload's wrapper is no member of the answer.
        {"wrapped answer", el("getErsCertificatesInfoResponse", el("ersCertsInfo", el("certificates", users::certificates))),
         listing, SOAP_TAG_MISMATCH, el("getErsCertificatesInfoResponse", no_certificates)},
        {"answer without its list", el("getErsCertificatesInfoResponse", el("other", "x")), listing, SOAP_TAG_MISMATCH,
         el("getErsCertificatesInfoResponse", no_certificates)},
        {"list without its count", el("ersCertsInfo", uncounted), wrapped, SOAP_OCCURS,
         el("ersCertsInfo", el("certificates", el("numberOfCertificates", "0") + el("certificate", users::cert2)))},
    });
    // A list read as written: the count beside the entries, each entry whole.
    SoapMemory m;
    auto *r = read_as(m, el("getErsCertificatesInfoResponse", el("certificates", users::certificates)),
                      soap_in__vekr__getErsCertificatesInfoResponse);
    ASSERT_NE(r, nullptr);
    // As with the service events, the count (3) and the number of entries read (2) are carried
    // separately.
    EXPECT_EQ(r->certificates.numberOfCertificates, 3);
    ASSERT_EQ(r->certificates.__sizecertificate, 2);
    EXPECT_STREQ(r->certificates.certificate[0].sha1Fingerprint, "AA:BB:CC:DD");
    EXPECT_EQ(r->certificates.certificate[1].extensionCount, -1);
}

TEST(RemoteSupportRecords, CertificateChangesWithoutTheirInput)
{
    // Outside strict mode each request reads with its text absent, and the
    // absent text is not written.
    const struct {
        const char *op;
        Codec codec;
    } cases[] = {{"addErsCertificate", THEME_CODEC(vekr__addErsCertificate)},
                 {"downloadErsCertificate", THEME_CODEC(vekr__downloadErsCertificate)},
                 {"removeErsCertificate", THEME_CODEC(vekr__removeErsCertificate)}};
    // The same empty request is tried in both modes: strict reports the required text as missing,
    // the default mode accepts it.
    for (const auto &c : cases) {
        const std::string bare = el(c.op, "");
        std::string back;
        EXPECT_EQ(round_trip(c.codec, SOAP_XML_STRICT, bare), SOAP_OCCURS) << c.op;
        ASSERT_EQ(round_trip(c.codec, SOAP_IO_DEFAULT, bare, &back), SOAP_OK) << c.op;
        EXPECT_EQ(back, bare) << c.op;
    }
    SoapMemory m;
    auto *r = read_as(m, el("removeErsCertificate", ""), soap_in_vekr__removeErsCertificate);
    ASSERT_NE(r, nullptr);
    // Code handling such a request has to check for null before it uses the fingerprint.
    EXPECT_EQ(r->fingerprint, nullptr);
}

// Here the reader is not told which type to expect: soap_getelement picks it from the element's
// name and reports its number, which soap_putelement then needs to choose the writer.
TEST(RemoteSupportRecords, CertificatesThroughTheWholeSchemaDispatch)
{
    const struct {
        std::string xml;
        int type;
    } cases[] = {
        {el("ersCertsInfo", el("certificates", users::certificates)), SOAP_TYPE__vekr__ersCertsInfo},
        {el("getErsCertificatesInfoResponse", el("certificates", users::certificates)),
         SOAP_TYPE__vekr__getErsCertificatesInfoResponse},
        {ok("removeErsCertificate"), SOAP_TYPE__vekr__removeErsCertificateResponse},
        {el("getErsCertificatesInfo", ""), SOAP_TYPE_vekr__getErsCertificatesInfo},
    };
    for (const auto &c : cases) {
        SoapMemory m;
        m.begin_read(c.xml);
        // Starts at a value that is none of the expected type numbers, so a number left unset
        // can't pass the comparison.
        int type = -1;
        void *object = soap_getelement(m, nullptr, &type);
        ASSERT_NE(object, nullptr) << c.xml << " " << m.get()->error;
        EXPECT_EQ(type, c.type) << c.xml;
        // The element records are written back by their numbers under
        // their own elements.
        if (type == SOAP_TYPE_vekr__getErsCertificatesInfo)
            continue;
        // A separate context takes the output while m stays alive, because the object read above
        // lives in m's memory.
        SoapMemory out;
        const std::string tag = root_tag(c.xml);
        EXPECT_EQ(out.write([&](soap *s) { soap_putelement(s, object, tag.c_str(), -1, type); }), c.xml);
    }
}

TEST(RemoteSupportRecords, Defaults)
{
    std::vector<Operation> markers;
    for (const Operation &op : operations())
        if (op.optional_response.count("returnCodeOk"))
            markers.push_back(op);
    // Eleven of the thirteen operations answer with the marker. The two listings, getErsConfigInfo
    // and getErsCertificatesInfo, return data instead. Adding an operation with a marker changes
    // this number.
    EXPECT_EQ(markers.size(), 11u);
    expect_success_markers_default_to_empty_text(markers);
    // The configuration's defaults: everything off and empty, the event list
    // written with its count.
    SoapMemory m;
    _vekr__getErsConfigInfoResponse r;
    // The record is a plain local with undefined content until this call, which also fills the
    // nested configuration and its event list.
    soap_default__vekr__getErsConfigInfoResponse(m, &r);
    EXPECT_EQ(r.ersConfigInfo.ersMode, _vekr__ersMode__ERS_MODE_DISABLED);
    EXPECT_EQ(r.ersConfigInfo.ersLastRegTimeStamp, 0);
    EXPECT_EQ(r.ersConfigInfo.ersLocale, nullptr);
    EXPECT_EQ(r.ersConfigInfo.ersServiceEvents.numServiceEvents, 0);
    const std::string written = m.write([&](soap *s) {
        soap_out__vekr__getErsConfigInfoResponse(s, "vekr:getErsConfigInfoResponse", -1, &r, "");
    });
    EXPECT_NE(written.find(el("ersServiceEvents", el("numServiceEvents", "0"))), std::string::npos) << written;
    // Required display texts left null are not written; a strict reader
    // then refuses the record.
    EXPECT_EQ(written.find("ersLastInventoryTimeStampStr"), std::string::npos);
    // The writer doesn't enforce required members, so a record of pure defaults can be written yet
    // fails a strict read. The default mode accepts the same text.
    EXPECT_EQ(round_trip(THEME_CODEC(_vekr__getErsConfigInfoResponse), SOAP_XML_STRICT, written), SOAP_OCCURS);
    EXPECT_EQ(round_trip(THEME_CODEC(_vekr__getErsConfigInfoResponse), SOAP_IO_DEFAULT, written), SOAP_OK);
}

} // namespace
