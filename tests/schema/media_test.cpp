// The media theme: its records, requests and responses read in lax and
// strict mode and written back exactly, members left out in turn, in
// reverse order and unknown ones; entries under their members' names; the
// attribute-only URL choices; the payload choices; and the stubs against
// the partner service stand-in with their exported families.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testbed/soap_service.hpp"
#include "tests/schema/media_samples.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_schema.h"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using namespace media;
using testbed::SoapMemory;

// Builds a new vector on each call: first the records by themselves, then the messages of the
// operations. The tests that call it share no state through it.
std::vector<Record> records()
{
    // The set that closes a row names the members that may be missing in strict mode. For a list
    // this is the name of its entries, because a list without entries is still valid. That name
    // can differ from the entry record's own: usbMediaConfigScripts holds script elements, not
    // usbMediaConfigScript.
    std::vector<Record> v = {
        {el("virtualMediaStatus", vm_status), THEME_CODEC(_vekr__virtualMediaStatus), {}},
        {el("krelMediaDevice", dvd), THEME_CODEC(_vekr__krelMediaDevice), {}},
        {el("krelMediaDeviceArray", el("krelMediaDevice", usb)), THEME_CODEC(_vekr__krelMediaDeviceArray),
         {"krelMediaDevice"}},
        {el("firmwareImage", el("fileName", "fw.bin") + el("fwVersion", "1.0")), THEME_CODEC(_vekr__firmwareImage),
         {}},
        {el("usbMediaFirmwareImages", images), THEME_CODEC(_vekr__usbMediaFirmwareImages), {"image"}},
        {el("usbMediaConfigScript", el("fileName", "a.cfg")), THEME_CODEC(_vekr__usbMediaConfigScript), {}},
        {el("usbMediaConfigScripts", scripts), THEME_CODEC(_vekr__usbMediaConfigScripts), {"script"}},
    };
    append_operations(v, operations());
    return v;
}

TEST(MediaRecords, EverySampleReadAndWrittenBackExactly)
{
    expect_read_and_written_back(records());
}

TEST(MediaRecords, EachMemberLeftOutInTurn)
{
    expect_members_left_out_in_turn(records());
}

TEST(MediaRecords, MembersInReverseOrderAndUnknownMembers)
{
    expect_members_in_any_order_and_unknown_ones_skipped(records());
}

TEST(MediaRecords, EntriesUnderTheirMembersNames)
{
    // The records' own element names are no entries.
    struct Case {
        Codec codec;
        // The message to read, and the text expected when the result of a lax read is written
        // again.
        std::string xml, back;
    } cases[] = {
        {THEME_CODEC(_vekr__usbMediaConfigScripts),
         el("usbMediaConfigScripts", el("usbMediaConfigScript", el("fileName", "a.cfg")) + scripts),
         el("usbMediaConfigScripts", scripts)},
        {THEME_CODEC(_vekr__usbMediaFirmwareImages),
         el("usbMediaFirmwareImages", el("firmwareImage", el("fileName", "a.bin") + el("fwVersion", "1"))),
         el("usbMediaFirmwareImages", "")},
        {THEME_CODEC(_vekr__krelMediaDeviceArray), el("krelMediaDeviceArray", ""), el("krelMediaDeviceArray", "")},
    };
    for (const Case &c : cases) {
        std::string back;
        EXPECT_EQ(round_trip(c.codec, SOAP_IO_DEFAULT, c.xml, &back), SOAP_OK) << c.xml;
        EXPECT_EQ(back, c.back);
    }
    // One device without its label fails the whole answer in strict mode.
    const std::string unlabelled =
        el("getKrelMediaDeviceArrayResponse",
           el("krelMediaDeviceArray", el("krelMediaDevice", dvd) +
                                          el("krelMediaDevice", with(usb, empty("volumeLabel"), ""))));
    // The label may be empty but not absent. The unchanged usb sample carries an empty one; here
    // the element itself is gone, and the complete DVD entry before it does not save the answer.
    EXPECT_EQ(round_trip(THEME_CODEC(_vekr__getKrelMediaDeviceArrayResponse), SOAP_XML_STRICT, unlabelled),
              SOAP_OCCURS);
}

// These choices hold nothing but two attributes, so their failures differ from those of other
// records: a missing attribute gives SOAP_REQUIRED, where a missing child element gives
// SOAP_OCCURS.
TEST(MediaRecords, UrlChoicesAreAttributesOnly)
{
    const Codec c = THEME_CODEC(_vekr__virtualMediaProperty);
    // Only the start tag, left open so that the read below can put a child inside; both the input
    // and the expected text add the end tag themselves.
    const std::string both = R"(<vekr:virtualMediaProperty vekr:property="A" vekr:value="u">)";
    std::string back;
    // Children are skipped outside strict mode.
    EXPECT_EQ(round_trip(c, SOAP_IO_DEFAULT, both + el("x", "1") + "</vekr:virtualMediaProperty>", &back), SOAP_OK);
    // The child x is gone and the attributes are unchanged.
    EXPECT_EQ(back, both + "</vekr:virtualMediaProperty>");
    // Both attributes are required in strict mode.
    EXPECT_EQ(round_trip(c, SOAP_XML_STRICT, R"(<vekr:virtualMediaProperty vekr:property="A"/>)"), SOAP_REQUIRED);
    // A null value is left out.
    _vekr__virtualMediaProperty label_only{text("A"), nullptr};
    SoapMemory m;
    // Written directly rather than through a round trip, because the null value has to be set in
    // the record by hand.
    EXPECT_EQ(m.write([&](soap *s) {
        soap_out__vekr__virtualMediaProperty(s, "vekr:virtualMediaProperty", -1, &label_only, "");
    }),
              R"(<vekr:virtualMediaProperty vekr:property="A"></vekr:virtualMediaProperty>)");
    // No choices: an empty list in strict mode too.
    EXPECT_EQ(round_trip(THEME_CODEC(_vekr__getVirtualMediaUrlListResponse), SOAP_XML_STRICT,
                         el("getVirtualMediaUrlListResponse", "")),
              SOAP_OK);
}

// Contrasts two kinds of range. A bay number outside its byte is refused even in lax mode, while a
// device type may be given by name or by number and comes back under its name.
TEST(MediaRecords, BayBytesAndDeviceTypes)
{
    const Codec status = THEME_CODEC(_vekr__virtualMediaStatus);
    // 256 is one above the largest byte, -1 is below the smallest, and x is no number. The lax
    // mode used here forgives missing and unknown members, not malformed values.
    for (const char *bay : {"256", "-1", "x"})
        EXPECT_EQ(round_trip(status, SOAP_IO_DEFAULT,
                             el("virtualMediaStatus", with(vm_status, el("bayNumber", "48"), el("bayNumber", bay)))),
                  SOAP_TYPE)
            << bay;
    const Codec eject = THEME_CODEC(vekr__ejectVirtualMedia);
    // The number 1 and the name VM_DEV_FLOPPY read as the same value, so both inputs have the same
    // expected output, with the name.
    for (const char *type : {"VM_DEV_FLOPPY", "1"}) {
        std::string back;
        EXPECT_EQ(round_trip(eject, SOAP_XML_STRICT,
                             el("ejectVirtualMedia", el("bayNumber", "3") + el("virtualMediaDeviceType", type)), &back),
                  SOAP_OK);
        EXPECT_EQ(back, el("ejectVirtualMedia", el("bayNumber", "3") + el("virtualMediaDeviceType", "VM_DEV_FLOPPY")));
    }
    // One above the last accepted number: strict mode refuses it.
    EXPECT_EQ(round_trip(eject, SOAP_XML_STRICT,
                         el("ejectVirtualMedia", el("bayNumber", "3") + el("virtualMediaDeviceType", "2"))),
              SOAP_TYPE);
}

TEST(MediaRecords, PayloadChoices)
{
    // The leading numbers are the choice numbers of the payload and must match the schema. Choice
    // 54 travels as configScripts although its record is usbMediaConfigScripts, so the element
    // name cannot be derived from the codec.
    expect_choices_read_in_place_and_written_back(
        {{43, el("virtualMediaStatus", vm_status), THEME_CODEC(_vekr__virtualMediaStatus)},
         {44, el("krelMediaDevice", dvd), THEME_CODEC(_vekr__krelMediaDevice)},
         {53, el("usbMediaFirmwareImages", images), THEME_CODEC(_vekr__usbMediaFirmwareImages)},
         {54, el("configScripts", scripts), THEME_CODEC(_vekr__usbMediaConfigScripts)}});
}

TEST(MediaRecords, Defaults)
{
    std::vector<Operation> markers;
    // Picks the operations whose answer holds a success marker by looking at their optional
    // members, so a new operation of that kind joins without a list of names to maintain.
    for (const Operation &op : operations())
        if (op.optional_response.count("returnCodeOk"))
            markers.push_back(op);
    // Guards the filter: were returnCodeOk renamed in the samples, the vector would be empty and
    // the check below would have nothing to test. A new marker operation has to raise this number.
    EXPECT_EQ(markers.size(), 3u);
    expect_success_markers_default_to_empty_text(markers);
}

// Pairs an operation's name with a call of its stub. The arguments repeat the values of the sample
// request, for instance bay 16 and the CD-ROM type for getVirtualMediaStatus, so a change in the
// samples has to be made here as well.
const Calls &calls()
{
    static const Calls table = {
        {"getVirtualMediaUrlList",
         THEME_CALL(_vekr__getVirtualMediaUrlListResponse,
                    soap_call_vekr__getVirtualMediaUrlList(s, ep, "", _vekr__virtualMediaDeviceType__VM_DEV_FLOPPY, r))},
        {"getVirtualMediaStatus", THEME_CALL(_vekr__getVirtualMediaStatusResponse,
                                             soap_call_vekr__getVirtualMediaStatus(
                                                 s, ep, "", 16, _vekr__virtualMediaDeviceType__VM_DEV_CDROM, r))},
        {"insertVirtualMedia",
         THEME_CALL(_vekr__insertVirtualMediaResponse,
                    soap_call_vekr__insertVirtualMedia(s, ep, "", 3, _vekr__virtualMediaDeviceType__VM_DEV_CDROM,
                                                       text("http://media.example.com/a.iso"), r))},
        {"ejectVirtualMedia", THEME_CALL(_vekr__ejectVirtualMediaResponse,
                                         soap_call_vekr__ejectVirtualMedia(
                                             s, ep, "", 3, _vekr__virtualMediaDeviceType__VM_DEV_FLOPPY, r))},
        {"getKrelMediaDeviceArray", THEME_CALL(_vekr__getKrelMediaDeviceArrayResponse,
                                               soap_call_vekr__getKrelMediaDeviceArray(s, ep, "", 2, r))},
        {"getUsbMediaFirmwareImages", THEME_CALL(_vekr__getUsbMediaFirmwareImagesResponse,
                                                 soap_call_vekr__getUsbMediaFirmwareImages(s, ep, "", r))},
        {"getUsbMediaConfigScripts", THEME_CALL(_vekr__getUsbMediaConfigScriptsResponse,
                                                soap_call_vekr__getUsbMediaConfigScripts(s, ep, "", r))},
        {"generateKrelConfigUsb", THEME_CALL(_vekr__generateKrelConfigUsbResponse,
                                             soap_call_vekr__generateKrelConfigUsb(s, ep, "", text("saved.cfg"), r))},
    };
    return table;
}

TEST(MediaStubs, EveryStubSendsItsRequestAndReadsItsResponse)
{
    expect_every_stub_sends_and_reads(calls(), operations());
}

TEST(MediaStubs, AnswersWithoutTheirMembers)
{
    expect_answers_without_members_read_as_defaults(calls(), operations());
}

TEST(MediaStubs, AnswersUnderAnotherElementAndFaults)
{
    // In the first answer the contents are right but the outer element is the record's name
    // instead of the response's. The second is a well-formed success marker that belongs to
    // another operation. Neither may pass as the expected answer.
    expect_answers_refused(calls(), {{"getUsbMediaConfigScripts", el("usbMediaConfigScripts", scripts)},
                                     {"insertVirtualMedia", ok("ejectVirtualMedia")}});
    // Entry 4, counted from zero, is getKrelMediaDeviceArray. Inserting an operation ahead of it
    // in the samples would silently choose another one.
    expect_fault_in_place_of_the_response(calls(), operations()[4]);
}

TEST(MediaStubs, FamiliesAndStubsAreExported)
{
    expect_families_exported("media", 36, operations(), {},
                             {"_vekr__virtualMediaStatus", "_vekr__krelMediaDeviceArray",
                              "_vekr__usbMediaFirmwareImages", "_vekr__usbMediaConfigScripts"});
}

} // namespace
