// The service description the build writes says what the wire carries:
// every enumeration's values as the interface spells them, bytes from 0 to
// 255, the security header on every request, and schemas that libxml2
// compiles.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/schema/description_checks.hpp"

namespace {

std::string slurp(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Enumeration {
    const char *name; // "vekr:presence"
    std::vector<std::pair<const char *, int>> codes;
};

#define ENUMERATION(T, NAME, MAX, ...) Enumeration{NAME, __VA_ARGS__},

const std::vector<Enumeration> &enumerations()
{
    static const std::vector<Enumeration> all = {
#include "tests/schema/enumerations.inc"
    };
    return all;
}

// The text between from and the next to, starting at *at; *at moves past it.
bool next_between(const std::string &text, size_t *at, const std::string &from, const std::string &to,
                  std::string *out)
{
    const size_t start = text.find(from, *at);
    if (start == std::string::npos)
        return false;
    const size_t end = text.find(to, start + from.size());
    if (end == std::string::npos)
        return false;
    *out = text.substr(start + from.size(), end - start - from.size());
    *at = end + to.size();
    return true;
}

// The values of each simple type the schema text declares, by local name.
std::map<std::string, std::set<std::string>> declared_values(const std::string &xsd)
{
    std::map<std::string, std::set<std::string>> out;
    std::string name, body, value;
    for (size_t at = 0; next_between(xsd, &at, "<simpleType name=\"", "\"", &name);) {
        if (!next_between(xsd, &at, ">", "</simpleType>", &body))
            break;
        std::set<std::string> &values = out[name];
        for (size_t v = 0; next_between(body, &v, "<enumeration value=\"", "\"", &value);)
            values.insert(value);
    }
    return out;
}

TEST(Description, EnumerationsAsTheWireSpellsThem)
{
    for (const char *file : {"vekr.xsd", "vekr.wsdl"}) {
        const auto declared = declared_values(slurp(theme::description(file)));
        size_t checked = 0;
        for (const Enumeration &e : enumerations()) {
            const std::string local = std::string(e.name).substr(5);
            auto found = declared.find(local);
            if (found == declared.end())
                continue; // declared by a theme not built yet
            ++checked;
            std::set<std::string> wire;
            for (const auto &code : e.codes)
                wire.insert(code.first);
            EXPECT_EQ(found->second, wire) << file << " " << e.name;
        }
        EXPECT_GE(checked, 40u) << file;
    }
}

TEST(Description, BytesHeaderAndReferences)
{
    const std::string wsdl = slurp(theme::description("vekr.wsdl"));
    for (const char *file : {"vekr.xsd", "wsse.xsd", "vekr.wsdl"}) {
        const std::string text = slurp(theme::description(file));
        // An unsigned byte on the wire, 0 to 255.
        EXPECT_EQ(text.find("type=\"xsd:byte\""), std::string::npos) << file;
        // libxml2 refuses nillable beside ref.
        EXPECT_FALSE(std::regex_search(text, std::regex(R"re(<element ref="[^"]*"[^>]*nillable)re"))) << file;
    }
    const std::string xsd = slurp(theme::description("vekr.xsd"));
    EXPECT_NE(xsd.find(R"(<element name="bayNumber" type="xsd:unsignedByte")"), std::string::npos);
    // Every request of the binding carries the security header.
    const std::string binding = wsdl.substr(wsdl.find("<binding "));
    size_t inputs = 0, headers = 0;
    for (size_t at = 0; (at = binding.find("<input>", at)) != std::string::npos; ++at)
        ++inputs;
    for (size_t at = 0;
         (at = binding.find(R"(<SOAP:header use="literal" message="tns:ServiceHeader" part="Security"/>)", at)) !=
         std::string::npos;
         ++at)
        ++headers;
    EXPECT_GE(inputs, 87u);
    EXPECT_EQ(headers, inputs);
    EXPECT_NE(wsdl.find(R"(<part name="Security" element="wsse:Security"/>)"), std::string::npos);
}

TEST(Description, SchemasCompileAndJudge)
{
    // A request with the session key validates; the generator's spelling of
    // an enumeration value and a byte above 127 are told apart.
    const std::string head =
        R"(<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://www.w3.org/2003/05/soap-envelope" )"
        R"(xmlns:vekr="vekr.xsd" xmlns:wsse="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd">)"
        "<SOAP-ENV:Header><wsse:Security><vekr:VekrSessionKeyToken><vekr:krelSessionKey>ZRKEY-0001</vekr:krelSessionKey>"
        "</vekr:VekrSessionKeyToken></wsse:Security></SOAP-ENV:Header><SOAP-ENV:Body>";
    const std::string tail = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    theme::expect_envelopes_valid(
        {head + "<vekr:setBladePower><vekr:bayNumber>5</vekr:bayNumber><vekr:power>PRESS_AND_HOLD</vekr:power>"
                "</vekr:setBladePower>" + tail,
         head + "<vekr:portEnabled><vekr:portNumber>200</vekr:portNumber><vekr:enabled>true</vekr:enabled>"
                "</vekr:portEnabled>" + tail});
    for (const std::string &body :
         {std::string("<vekr:setBladePower><vekr:bayNumber>5</vekr:bayNumber><vekr:power>PRESS-AND-HOLD</vekr:power>"
                      "</vekr:setBladePower>"),
          std::string("<vekr:portEnabled><vekr:portNumber>256</vekr:portNumber><vekr:enabled>true</vekr:enabled>"
                      "</vekr:portEnabled>")}) {
        char dir[] = "/tmp/zor-invalid-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        const std::string path = std::string(dir) + "/m.xml";
        std::ofstream(path) << head + body + tail;
        std::string output;
        EXPECT_NE(theme::run_program({"/usr/bin/xmllint", "--noout", "--schema",
                                        theme::description("vekr_envelope.xsd"), path},
                                       &output),
                  0)
            << body;
        EXPECT_NE(output.find("fails to validate"), std::string::npos) << output;
        ::unlink(path.c_str());
        ::rmdir(dir);
    }
}

} // namespace
