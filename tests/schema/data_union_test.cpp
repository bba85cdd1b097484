// The event payload union over its core choices: each choice written as
// its own element and read back in place, the choice number cleared when
// no choice reads the element, and lax and strict reading of the records
// inside.
#include <gtest/gtest.h>

#include <string>

#include "testbed/soap_service_io.hpp"

namespace {

using testbed::SoapMemory;

std::string write_data(SoapMemory &m, int choice, const _vekr__data &data, int *result = nullptr)
{
    return m.write([&](soap *s) {
        const int r = soap_out__vekr__data(s, choice, &data);
        if (result)
            *result = r;
    });
}

// Reads one element as the payload; the choice starts at a value no read
// leaves behind, so that a stale number shows.
_vekr__data *read_data(SoapMemory &m, const std::string &xml, _vekr__data &data, int &choice)
{
    choice = -7;
    m.begin_read(xml);
    return soap_in__vekr__data(m, &choice, &data);
}

TEST(SchemaDataUnion, ChoiceNumbers)
{
    EXPECT_EQ(SOAP_UNION__vekr__data_syslog, 1);
    EXPECT_EQ(SOAP_UNION__vekr__data_syslogSettings, 51);
    EXPECT_EQ(SOAP_TYPE__vekr__data, 1949);
}

TEST(SchemaDataUnion, EachChoiceWrittenUnderItsElementAndReadBack)
{
    SoapMemory m;
    _vekr__extraData extra[] = {{const_cast<char *>("v"), const_cast<char *>("k")}};
    _vekr__data out{};
    soap_default__vekr__syslog(m, &out.syslog);
    out.syslog.bayNumber = 200;
    out.syslog.syslogStrlen = 5;
    out.syslog.logContents = const_cast<char *>("a<b\n");
    out.syslog.__sizeextraData = 1;
    out.syslog.extraData = extra;
    const std::string syslog = "<vekr:syslog><vekr:bayNumber>200</vekr:bayNumber><vekr:syslogStrlen>5</vekr:syslogStrlen>"
                               "<vekr:logContents>a&lt;b\n</vekr:logContents>"
                               R"(<vekr:extraData vekr:name="k">v</vekr:extraData></vekr:syslog>)";
    int result = -1;
    EXPECT_EQ(write_data(m, SOAP_UNION__vekr__data_syslog, out, &result), syslog);
    EXPECT_EQ(result, SOAP_OK);

    _vekr__data in;
    int choice;
    ASSERT_EQ(read_data(m, syslog, in, choice), &in) << m.get()->error;
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(in.syslog.bayNumber, 200);
    EXPECT_EQ(in.syslog.syslogStrlen, 5);
    EXPECT_STREQ(in.syslog.logContents, "a<b\n");
    ASSERT_EQ(in.syslog.__sizeextraData, 1);
    EXPECT_STREQ(in.syslog.extraData[0].name, "k");
    EXPECT_STREQ(in.syslog.extraData[0].__item, "v");

    soap_default__vekr__syslogSettings(m, &out.syslogSettings);
    out.syslogSettings.syslogServer = const_cast<char *>("logs.example");
    out.syslogSettings.syslogPort = 514;
    out.syslogSettings.remoteEnabled = xsd__boolean__true_;
    const std::string settings = "<vekr:syslogSettings><vekr:syslogServer>logs.example</vekr:syslogServer>"
                                 "<vekr:syslogPort>514</vekr:syslogPort><vekr:remoteEnabled>true</vekr:remoteEnabled>"
                                 "</vekr:syslogSettings>";
    EXPECT_EQ(write_data(m, SOAP_UNION__vekr__data_syslogSettings, out, &result), settings);
    EXPECT_EQ(result, SOAP_OK);
    ASSERT_EQ(read_data(m, settings, in, choice), &in) << m.get()->error;
    EXPECT_EQ(choice, 51);
    EXPECT_STREQ(in.syslogSettings.syslogServer, "logs.example");
    EXPECT_EQ(in.syslogSettings.syslogPort, 514);
    EXPECT_EQ(in.syslogSettings.remoteEnabled, xsd__boolean__true_);

    // Members in any order, as in every record.
    ASSERT_EQ(read_data(m,
                        "<vekr:syslogSettings><vekr:remoteEnabled>false</vekr:remoteEnabled>"
                        "<vekr:syslogPort>1</vekr:syslogPort></vekr:syslogSettings>",
                        in, choice),
              &in);
    EXPECT_EQ(choice, 51);
    EXPECT_EQ(in.syslogSettings.syslogPort, 1);
    EXPECT_EQ(in.syslogSettings.syslogServer, nullptr);
}

TEST(SchemaDataUnion, NoChoiceWritesNothing)
{
    SoapMemory m;
    _vekr__data data{};
    soap_default__vekr__syslog(m, &data.syslog);
    for (int choice : {0, -1, 67, 1949}) {
        int result = -1;
        EXPECT_EQ(write_data(m, choice, data, &result), "") << choice;
        EXPECT_EQ(result, SOAP_OK) << choice;
    }
}

TEST(SchemaDataUnion, ElementThatIsNoChoice)
{
    // Another record's element, the union's own type name, a choice's name
    // in another case, and an empty message: no choice, tag mismatch, in
    // both modes.
    for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
        for (const char *xml : {"<vekr:getSyslogResponse><vekr:syslog/></vekr:getSyslogResponse>", "<vekr:data/>",
                                "<vekr:Syslog/>", "<vekr:faultInfo><vekr:operationName>x</vekr:operationName></vekr:faultInfo>",
                                ""}) {
            SoapMemory m(mode);
            _vekr__data data;
            int choice;
            EXPECT_EQ(read_data(m, xml, data, choice), nullptr) << xml;
            EXPECT_EQ(choice, 0) << xml;
            EXPECT_EQ(m.get()->error, xml[0] ? SOAP_TAG_MISMATCH : SOAP_NO_TAG) << xml;
        }
    }
}

TEST(SchemaDataUnion, EmptyChoiceElementsReadAsDefaults)
{
    for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
        SoapMemory m(mode);
        _vekr__data data;
        int choice;
        ASSERT_NE(read_data(m, "<vekr:syslog/>", data, choice), nullptr) << m.get()->error;
        EXPECT_EQ(choice, 1);
        EXPECT_EQ(data.syslog.bayNumber, 0);
        EXPECT_EQ(data.syslog.logContents, nullptr);
        EXPECT_EQ(data.syslog.__sizeextraData, 0);

        ASSERT_NE(read_data(m, "<vekr:syslogSettings/>", data, choice), nullptr) << m.get()->error;
        EXPECT_EQ(choice, 51);
        EXPECT_EQ(data.syslogSettings.remoteEnabled, xsd__boolean__false_);
        EXPECT_EQ(data.syslogSettings.syslogServer, nullptr);
    }
}

TEST(SchemaDataUnion, LaxAndStrictRecordsInside)
{
    struct Case {
        const char *xml;
        int lax_choice;  // choice a lax read gives
        int strict_error; // a strict read's error, SOAP_OK when it reads
    };
    const Case cases[] = {
        // remoteEnabled is required.
        {"<vekr:syslogSettings><vekr:syslogServer>h</vekr:syslogServer></vekr:syslogSettings>", 51, SOAP_OCCURS},
        // Nothing of the system-log record is required.
        {"<vekr:syslog><vekr:logContents>t</vekr:logContents></vekr:syslog>", 1, SOAP_OK},
        // Unknown and repeated members are skipped, refused when strict.
        {"<vekr:syslog><vekr:logContents>t</vekr:logContents><vekr:other>x</vekr:other></vekr:syslog>", 1,
         SOAP_TAG_MISMATCH},
        {"<vekr:syslogSettings><vekr:remoteEnabled>true</vekr:remoteEnabled>"
         "<vekr:remoteEnabled>false</vekr:remoteEnabled></vekr:syslogSettings>",
         51, SOAP_TAG_MISMATCH},
    };
    for (const Case &c : cases) {
        SoapMemory lax;
        _vekr__data data;
        int choice;
        EXPECT_EQ(read_data(lax, c.xml, data, choice), &data) << c.xml << ": " << lax.get()->error;
        EXPECT_EQ(choice, c.lax_choice) << c.xml;

        SoapMemory strict(SOAP_XML_STRICT);
        _vekr__data *r = read_data(strict, c.xml, data, choice);
        if (c.strict_error == SOAP_OK) {
            EXPECT_EQ(r, &data) << c.xml << ": " << strict.get()->error;
            EXPECT_EQ(choice, c.lax_choice) << c.xml;
        } else {
            EXPECT_EQ(r, nullptr) << c.xml;
            EXPECT_EQ(choice, 0) << c.xml;
            EXPECT_EQ(strict.get()->error, c.strict_error) << c.xml;
        }
    }
    SoapMemory lax;
    _vekr__data data;
    int choice;
    ASSERT_NE(read_data(lax, cases[0].xml, data, choice), nullptr);
    EXPECT_STREQ(data.syslogSettings.syslogServer, "h");
    EXPECT_EQ(data.syslogSettings.remoteEnabled, xsd__boolean__false_);
}

TEST(SchemaDataUnion, ContentARecordRejectsEndsTheRead)
{
    for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
        for (const char *xml : {"<vekr:syslogSettings><vekr:syslogPort>x</vekr:syslogPort>"
                                "<vekr:remoteEnabled>true</vekr:remoteEnabled></vekr:syslogSettings>",
                                "<vekr:syslog><vekr:bayNumber>256</vekr:bayNumber></vekr:syslog>"}) {
            SoapMemory m(mode);
            _vekr__data data;
            int choice;
            EXPECT_EQ(read_data(m, xml, data, choice), nullptr) << xml;
            EXPECT_EQ(choice, 0) << xml;
            EXPECT_EQ(m.get()->error, SOAP_TYPE) << xml;
        }
    }
}

TEST(SchemaDataUnion, MarkingReachesTheSelectedRecord)
{
    // In graph mode marking registers every text the record points to.
    SoapMemory m(SOAP_XML_GRAPH);
    char text[] = "log";
    _vekr__data data{};
    soap_default__vekr__syslog(m, &data.syslog);
    data.syslog.logContents = text;
    soap_plist *pp = nullptr;

    for (int choice : {0, 52, -1}) {
        soap_begin(m);
        soap_serialize__vekr__data(m, choice, &data);
        EXPECT_EQ(soap_pointer_lookup(m, text, SOAP_TYPE_xsd__string, &pp), 0) << choice;
    }
    soap_begin(m);
    soap_serialize__vekr__data(m, SOAP_UNION__vekr__data_syslog, &data);
    EXPECT_NE(soap_pointer_lookup(m, text, SOAP_TYPE_xsd__string, &pp), 0);

    soap_default__vekr__syslogSettings(m, &data.syslogSettings);
    data.syslogSettings.syslogServer = text;
    soap_begin(m);
    soap_serialize__vekr__data(m, SOAP_UNION__vekr__data_syslogSettings, &data);
    EXPECT_NE(soap_pointer_lookup(m, text, SOAP_TYPE_xsd__string, &pp), 0);
}

} // namespace
