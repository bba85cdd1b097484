// The service description the build writes, tried by an independent SOAP
// stack: zeep loads it and calls every operation that has a client stub,
// and the record-only operations of the themes that put them through,
// against the partner service stand-in, with the sample request's values
// and the session-key header; the responses read back to the values sent,
// zeep's requests read back in strict mode to the sample requests, and
// every envelope of either side validates against the description
// (tests/schema/zeep_exchange.py).
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testbed/soap_service.hpp"
#include "tests/schema/blade_firmware_samples.hpp"
#include "tests/schema/blades_samples.hpp"
#include "tests/schema/core_samples.hpp"
#include "tests/schema/description_checks.hpp"
#include "tests/schema/enclosure_samples.hpp"
#include "tests/schema/events_samples.hpp"
#include "tests/schema/firmware_management_samples.hpp"
#include "tests/schema/firmware_samples.hpp"
#include "tests/schema/language_samples.hpp"
#include "tests/schema/media_samples.hpp"
#include "tests/schema/network_samples.hpp"
#include "tests/schema/power_samples.hpp"
#include "tests/schema/remote_support_samples.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "tests/schema/users_samples.hpp"
#include "tests/support/own_namespaces.hpp"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using theme::Operation;
using testbed::SoapMemory;
using testbed::SoapService;

// The themes whose operations join the exchange, one line each: the
// operations that have a stub (with the record-only ones, whose client zeep
// stands in for), and how the service answers those whose response is a
// simple value.
struct Theme {
    const std::vector<Operation> *operations;
    std::function<void(SoapService &)> simple_values;
};

const std::vector<Theme> &themes()
{
    static const std::vector<Theme> all = {
        {&core::operations(), {}},
        {&blades::operations(), {}},
        {&power::operations(), {}},
        {&enclosure::exchanged(), {}},
        {&firmware::operations(), {}},
        {&remote_support::operations(), {}},
        {&language::operations(), {}},
        {&media::operations(), {}},
        {&firmware_management::operations(), {}},
        {&blade_firmware::operations(), {}},
        {&events::operations(), {}},
        {&network::stubbed(), [](SoapService &s) { theme::answer_with_boolean(s, "isValidNtpServer", xsd__boolean__true_); }},
        {&users::operations(), [](SoapService &s) {
             for (const char *op : {"userExists", "isMaxUsersReached", "isKrelAccess", "ldapGroupExists",
                                    "isMaxLdapGroupsReached"})
                 theme::answer_with_boolean(s, op, xsd__boolean__true_);
             s.on("getCurrentAccessLevel", [](struct soap *, void *value) {
                 *static_cast<_vekr__userAcl *>(value) = _vekr__userAcl__USER;
                 return SOAP_OK;
             });
         }},
    };
    return all;
}

std::vector<Operation> exchanged()
{
    std::vector<Operation> all;
    for (const Theme &t : themes())
        all.insert(all.end(), t.operations->begin(), t.operations->end());
    return all;
}

// Runs the exchange script; its output into *output, its exit status back.
int run_exchange(const std::string &endpoint, const std::string &operations, const std::string &outdir,
                 std::string *output)
{
    return theme::run_program({"/usr/bin/python3", std::string(ZOR_SOURCE_DIR) + "/tests/schema/zeep_exchange.py",
                                 theme::description("vekr.wsdl"), endpoint, operations, outdir},
                                output);
}

// The request element of an envelope as it arrived, read in strict mode
// and written back by the generated writer.
std::string read_back_strictly(const Operation &op, const std::string &raw)
{
    const size_t body = raw.find("\r\n\r\n");
    SoapMemory m(SOAP_XML_STRICT);
    m.begin_read(body == std::string::npos ? raw : raw.substr(body + 4));
    if (soap_envelope_begin_in(m) || soap_recv_header(m) || soap_body_begin_in(m))
        return "envelope refused: " + std::to_string(m.get()->error);
    const std::string tag = theme::root_tag(op.request);
    void *request = op.request_codec.read(m, tag.c_str());
    if (request == nullptr)
        return "request refused: " + std::to_string(m.get()->error);
    SoapMemory out;
    return out.write([&](soap *s) { op.request_codec.write(s, tag.c_str(), request); });
}

TEST(DescriptionExchange, ZeepCallsEveryOperation)
{
    const std::vector<Operation> ops = exchanged();
    SoapService service;
    theme::answer_with_samples(service, ops);
    for (const Theme &t : themes())
        if (t.simple_values)
            t.simple_values(service);
    service.start();

    char dir[] = "/tmp/zor-zeep-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string operations = std::string(dir) + "/operations";
    {
        std::ofstream f(operations);
        // One operation a line: a line break inside a sample travels as its
        // character reference, which the XML reads the same.
        auto one_line = [](std::string xml) {
            for (size_t at; (at = xml.find('\n')) != std::string::npos;)
                xml.replace(at, 1, "&#10;");
            return xml;
        };
        for (const Operation &op : ops)
            f << op.op << '\t' << one_line(op.request) << '\t' << one_line(op.response) << '\n';
    }
    std::string output;
    EXPECT_EQ(run_exchange(service.endpoint(), operations, dir, &output), 0) << output;
    EXPECT_NE(output.find(std::to_string(ops.size()) + " operations, " + std::to_string(2 * ops.size()) +
                          " envelopes, 0 failures"),
              std::string::npos)
        << output;

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(requests[i].op, ops[i].op);
        EXPECT_EQ(requests[i].session_key, "ZRKEY-0001") << ops[i].op;
        EXPECT_EQ(read_back_strictly(ops[i], requests[i].raw), ops[i].request) << ops[i].op;
    }
    for (const Operation &op : ops) {
        for (const char *side : {"request", "response"})
            ::unlink((std::string(dir) + "/" + op.op + "." + side + ".xml").c_str());
    }
    ::unlink(operations.c_str());
    ::rmdir(dir);
}

} // namespace
