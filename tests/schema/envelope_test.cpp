// The SOAP 1.2 envelope around every message: namespace table, the header
// with its security token, the fault records and their accessors, and the
// typed fault detail.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testbed/soap_service_io.hpp"

namespace {

using testbed::SoapMemory;

const char *const kEnv = "http://www.w3.org/2003/05/soap-envelope";
const char *const kSecext = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";

// A whole envelope with the context's header and an empty body.
std::string envelope(SoapMemory &m)
{
    return m.write([](soap *s) {
        soap_envelope_begin_out(s);
        soap_putheader(s);
        soap_body_begin_out(s);
        soap_body_end_out(s);
        soap_envelope_end_out(s);
    });
}

// Reads an envelope's header the way a stub does.
int read_header(SoapMemory &m, const std::string &xml)
{
    m.begin_read(xml);
    if (soap_envelope_begin_in(m))
        return m.get()->error;
    return soap_recv_header(m);
}

std::string wrap_header(const std::string &inner)
{
    return std::string(R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV=")") + kEnv + R"(" xmlns:wsse=")" + kSecext +
           R"(" xmlns:vekr="vekr.xsd"><SOAP-ENV:Header>)" + inner +
           "</SOAP-ENV:Header><SOAP-ENV:Body></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TEST(SchemaEnvelope, NamespaceTableIsSoap12)
{
    const struct Namespace *ns = namespaces;
    const char *prefixes[] = {"SOAP-ENV", "SOAP-ENC", "xsi", "xsd", "wsu", "wsse", "vekr"};
    for (const char *p : prefixes) {
        ASSERT_NE(ns->id, nullptr);
        EXPECT_STREQ(ns->id, p);
        ++ns;
    }
    EXPECT_EQ(ns->id, nullptr);
    EXPECT_STREQ(namespaces[0].ns, kEnv);
    EXPECT_STREQ(namespaces[6].ns, "vekr.xsd");
    EXPECT_EQ(namespaces[6].in, nullptr);

    SoapMemory m;
    m.begin_write();
    soap_envelope_begin_out(m);
    soap_envelope_end_out(m);
    const std::string raw = m.end_write();
    // Every prefix of the table is declared on the envelope.
    for (const char *p : prefixes)
        EXPECT_NE(raw.find(std::string("xmlns:") + p + "="), std::string::npos) << p;
}

TEST(SchemaEnvelope, HeaderWithSessionKeyToken)
{
    SoapMemory m;
    _vekr__VekrSessionKeyToken token{const_cast<char *>("k3y"), nullptr};
    _wsse__Security security{&token};
    SOAP_ENV__Header header{&security};
    m.get()->header = &header;
    const std::string body = "<SOAP-ENV:Body></SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";
    EXPECT_EQ(envelope(m), "<SOAP-ENV:Envelope><SOAP-ENV:Header><wsse:Security><vekr:VekrSessionKeyToken>"
                           "<vekr:krelSessionKey>k3y</vekr:krelSessionKey></vekr:VekrSessionKeyToken>"
                           "</wsse:Security></SOAP-ENV:Header>" + body);

    token.wsu__Id = const_cast<char *>("t-1");
    EXPECT_EQ(envelope(m), "<SOAP-ENV:Envelope><SOAP-ENV:Header><wsse:Security>"
                           R"(<vekr:VekrSessionKeyToken wsu:Id="t-1">)"
                           "<vekr:krelSessionKey>k3y</vekr:krelSessionKey></vekr:VekrSessionKeyToken>"
                           "</wsse:Security></SOAP-ENV:Header>" + body);

    header.wsse__Security = nullptr;
    EXPECT_EQ(envelope(m), "<SOAP-ENV:Envelope><SOAP-ENV:Header></SOAP-ENV:Header>" + body);

    m.get()->header = nullptr;
    EXPECT_EQ(envelope(m), "<SOAP-ENV:Envelope>" + body);
}

TEST(SchemaEnvelope, HeaderReading)
{
    SoapMemory m;
    ASSERT_EQ(read_header(m, wrap_header(R"(<wsse:Security><vekr:VekrSessionKeyToken wsu:Id="a">)"
                                         "<vekr:krelSessionKey>s</vekr:krelSessionKey>"
                                         "</vekr:VekrSessionKeyToken></wsse:Security>")),
              SOAP_OK);
    ASSERT_NE(m.get()->header, nullptr);
    ASSERT_NE(m.get()->header->wsse__Security, nullptr);
    _vekr__VekrSessionKeyToken *t = m.get()->header->wsse__Security->vekr__VekrSessionKeyToken;
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->krelSessionKey, "s");
    EXPECT_EQ(t->wsu__Id, nullptr) << "the attribute belongs to another namespace than wsu";

    // Unknown header entries are skipped in strict mode too, unless they
    // must be understood.
    SoapMemory strict(SOAP_XML_STRICT);
    EXPECT_EQ(read_header(strict, wrap_header("<wsse:Security><wsse:UsernameToken>u</wsse:UsernameToken>"
                                              "<vekr:VekrSessionKeyToken><vekr:krelSessionKey>s</vekr:krelSessionKey>"
                                              "</vekr:VekrSessionKeyToken></wsse:Security>")),
              SOAP_OK);
    ASSERT_NE(strict.get()->header, nullptr);
    EXPECT_EQ(read_header(strict, wrap_header(R"(<wsse:Other SOAP-ENV:mustUnderstand="true">x</wsse:Other>)")),
              SOAP_MUSTUNDERSTAND);

    // A strict reader wants the key.
    EXPECT_EQ(read_header(strict, wrap_header("<wsse:Security><vekr:VekrSessionKeyToken> "
                                              "</vekr:VekrSessionKeyToken></wsse:Security>")),
              SOAP_OCCURS);
    // An empty token element is a record of defaults, also in strict mode.
    EXPECT_EQ(read_header(strict, wrap_header("<wsse:Security><vekr:VekrSessionKeyToken/></wsse:Security>")), SOAP_OK);

    // No header at all.
    m.begin_read(std::string(R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV=")") + kEnv +
                 R"("><SOAP-ENV:Body></SOAP-ENV:Body></SOAP-ENV:Envelope>)");
    ASSERT_EQ(soap_envelope_begin_in(m), SOAP_OK);
    EXPECT_EQ(soap_getheader(m), 1);
    EXPECT_EQ(m.get()->header, nullptr);
}

TEST(SchemaEnvelope, FaultAccessors)
{
    SoapMemory m;
    m.get()->version = 2;
    const char **sub = soap_faultsubcode(m);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(soap_faultsubcode(m), sub) << "the second call finds the first cell";
    ASSERT_NE(m.get()->fault->SOAP_ENV__Code, nullptr);
    EXPECT_EQ(sub, const_cast<const char **>(&m.get()->fault->SOAP_ENV__Code->SOAP_ENV__Subcode->SOAP_ENV__Value));
    EXPECT_EQ(soap_faultcode(m), const_cast<const char **>(&m.get()->fault->SOAP_ENV__Code->SOAP_ENV__Value));
    EXPECT_EQ(soap_faultstring(m), const_cast<const char **>(&m.get()->fault->SOAP_ENV__Reason->SOAP_ENV__Text));
    const char **detail = soap_faultdetail(m);
    ASSERT_NE(m.get()->fault->SOAP_ENV__Detail, nullptr);
    EXPECT_EQ(detail, const_cast<const char **>(&m.get()->fault->SOAP_ENV__Detail->__any));

    SoapMemory v11;
    v11.get()->version = 1;
    const char **v11_sub = soap_faultsubcode(v11);
    EXPECT_EQ(v11_sub, const_cast<const char **>(&v11.get()->fault->faultcode));
    EXPECT_EQ(soap_faultcode(v11), v11_sub);
    EXPECT_EQ(soap_faultstring(v11), const_cast<const char **>(&v11.get()->fault->faultstring));
    const char **v11_detail = soap_faultdetail(v11);
    ASSERT_NE(v11.get()->fault->detail, nullptr);
    EXPECT_EQ(v11_detail, const_cast<const char **>(&v11.get()->fault->detail->__any));
    EXPECT_EQ(v11.get()->fault->SOAP_ENV__Code, nullptr);
}

TEST(SchemaEnvelope, FaultWithTypedDetailIsWrittenInSoap12Members)
{
    SoapMemory m;
    m.get()->version = 2;
    *soap_faultcode(m) = "SOAP-ENV:Receiver";
    *soap_faultstring(m) = "bay empty";
    _vekr__faultInfo info;
    soap_default__vekr__faultInfo(m, &info);
    info.errorType = _vekr__errorType__USER_REQUEST;
    info.errorCode = const_cast<char *>("19");
    info.errorText = const_cast<char *>("There is no blade in that bay.");
    SOAP_ENV__Detail *detail = m.get()->fault->SOAP_ENV__Detail =
        static_cast<SOAP_ENV__Detail *>(soap_malloc(m, sizeof(SOAP_ENV__Detail)));
    soap_default_SOAP_ENV__Detail(m, detail);
    detail->fault = &info;
    detail->__type = SOAP_TYPE__vekr__faultInfo;
    std::string xml = m.write([](soap *s) { soap_putfault(s); });
    EXPECT_EQ(xml, "<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value></SOAP-ENV:Code>"
                   "<SOAP-ENV:Reason><SOAP-ENV:Text>bay empty</SOAP-ENV:Text></SOAP-ENV:Reason>"
                   "<SOAP-ENV:Detail><vekr:faultInfo><vekr:errorType>USER_REQUEST</vekr:errorType>"
                   "<vekr:errorCode>19</vekr:errorCode><vekr:errorText>There is no blade in that bay.</vekr:errorText>"
                   "</vekr:faultInfo></SOAP-ENV:Detail></SOAP-ENV:Fault>");

    // A number without a case (an operation's own) writes nothing of the
    // typed part.
    detail->__type = 1998;
    detail->__any = const_cast<char *>("<x:raw xmlns:x=\"urn:x\">r</x:raw>");
    m.begin_write();
    soap_putfault(m);
    xml = m.end_write();
    EXPECT_NE(xml.find("<SOAP-ENV:Detail><x:raw xmlns:x=\"urn:x\">r</x:raw></SOAP-ENV:Detail>"), std::string::npos) << xml;
}

// Reads "SOAP-ENV:Fault" from text the way the fault receipt does.
SOAP_ENV__Fault *read_fault(SoapMemory &m, const std::string &detail)
{
    m.begin_read(std::string(R"(<SOAP-ENV:Fault xmlns:SOAP-ENV=")") + kEnv +
                 R"(" xmlns:vekr="vekr.xsd"><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>)"
                 "</SOAP-ENV:Code><SOAP-ENV:Reason><SOAP-ENV:Text>t</SOAP-ENV:Text></SOAP-ENV:Reason>"
                 "<SOAP-ENV:Detail>" + detail + "</SOAP-ENV:Detail></SOAP-ENV:Fault>");
    m.get()->version = 2;
    return soap_getfault(m) ? nullptr : m.get()->fault;
}

TEST(SchemaEnvelope, FaultDetailReading)
{
    SoapMemory m;
    SOAP_ENV__Fault *f = read_fault(m, "<vekr:faultInfo><vekr:extraData vekr:name=\"n\">v</vekr:extraData>"
                                       "<vekr:errorText>e</vekr:errorText><vekr:errorType>KREL</vekr:errorType>"
                                       "</vekr:faultInfo>");
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(*soap_faultcode(m), "SOAP-ENV:Sender");
    ASSERT_NE(f->SOAP_ENV__Detail, nullptr);
    EXPECT_EQ(f->SOAP_ENV__Detail->__type, SOAP_TYPE__vekr__faultInfo);
    EXPECT_EQ(SOAP_TYPE__vekr__faultInfo, 66);
    auto *info = static_cast<_vekr__faultInfo *>(f->SOAP_ENV__Detail->fault);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(static_cast<int>(info->errorType), 2);
    EXPECT_STREQ(info->errorText, "e");
    ASSERT_EQ(info->__sizeextraData, 1);
    EXPECT_STREQ(info->extraData[0].name, "n");
    EXPECT_EQ(f->SOAP_ENV__Detail->__any, nullptr);

    f = read_fault(m, R"(<x:other xmlns:x="urn:x">o</x:other>)");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->SOAP_ENV__Detail->fault, nullptr);
    ASSERT_NE(f->SOAP_ENV__Detail->__any, nullptr);
    EXPECT_NE(std::strstr(f->SOAP_ENV__Detail->__any, "<x:other"), nullptr);

    f = read_fault(m, "<vekr:faultInfo><vekr:errorText>first</vekr:errorText></vekr:faultInfo>"
                      "<vekr:faultInfo><vekr:errorText>second</vekr:errorText></vekr:faultInfo>");
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(static_cast<_vekr__faultInfo *>(f->SOAP_ENV__Detail->fault)->errorText, "first");
    ASSERT_NE(f->SOAP_ENV__Detail->__any, nullptr);
    EXPECT_NE(std::strstr(f->SOAP_ENV__Detail->__any, "second"), nullptr);

    // A strict reader fails the whole fault on a detail without its text.
    SoapMemory strict(SOAP_XML_STRICT);
    EXPECT_EQ(read_fault(strict, "<vekr:faultInfo><vekr:errorCode>1</vekr:errorCode></vekr:faultInfo>"), nullptr);
    EXPECT_EQ(strict.get()->error, SOAP_OCCURS);
}


// A lax reader that gives up on a cut typed detail keeps no type for the
// record it does not have, so the fault still writes back.
TEST(SchemaEnvelope, CutTypedDetailLeavesNoType)
{
    SoapMemory m;
    SOAP_ENV__Fault *f = read_fault(m, "<vekr:faultInfo><vekr:errorText>e</vekr:errorText><SOAP-ENV:/></N></>");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->SOAP_ENV__Detail, nullptr);
    EXPECT_EQ(f->SOAP_ENV__Detail->fault, nullptr);
    EXPECT_EQ(f->SOAP_ENV__Detail->__type, 0);
    SoapMemory out;
    out.get()->version = 2;
    out.get()->fault = f;
    const std::string xml = out.write([](soap *s) { soap_putfault(s); });
    out.get()->fault = nullptr;
    EXPECT_NE(xml.find("<SOAP-ENV:Detail>"), std::string::npos) << xml;
}

} // namespace
