// The rules every client stub of a theme follows against the partner
// service stand-in, checked over a theme's table of calls and sample
// operations: each request body exactly as sent and each response read
// back exactly, in lax and strict mode; answers without their members.
// And the helpers the themes' stub tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "testbed/soap_service.hpp"
#include "tests/schema/blades_samples.hpp"
#include "tests/support/soap_client.hpp"

namespace stub_checks {

using blades::Operation;
using blades::root_tag;
using testbed::SoapMemory;
using testbed::SoapService;
using Client = testsupport::SoapClient;

// Calls one stub with the arguments the sample request holds; the response
// record is allocated in the client's memory.
using Call = std::function<int(struct soap *, const char *endpoint, void **response)>;

template <typename R> Call call(std::function<int(struct soap *, const char *, R *)> stub)
{
    return [stub](struct soap *s, const char *endpoint, void **response) {
        R *r = static_cast<R *>(soap_malloc(s, sizeof(R)));
        std::memset(r, 0x5a, sizeof(R)); // the stub defaults it
        *response = r;
        return stub(s, endpoint, r);
    };
}

#define CALL(R, ...) ::stub_checks::call<R>([](struct soap * s, const char *ep, R *r) { return __VA_ARGS__; })

inline char *text(const char *s) { return const_cast<char *>(s); }

inline std::string envelope(const std::string &body)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://www.w3.org/2003/05/soap-envelope" xmlns:vekr="vekr.xsd">)"
           "<SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The service answers with the operation's sample response, read into the
// response record the skeleton hands over.
inline void answer_with_samples(SoapService &service, const std::vector<Operation> &operations)
{
    for (const Operation &op : operations) {
        service.on(op.op, [&op](struct soap *, void *response) {
            static SoapMemory *parser = new SoapMemory; // lives as long as the service's process
            parser->begin_read(op.response);
            void *r = op.response_codec.read(*parser, root_tag(op.response).c_str());
            if (r == nullptr)
                return SOAP_FAULT;
            std::memcpy(response, r, op.response_codec.size);
            return SOAP_OK;
        });
    }
}

inline std::string written_back(const Operation &op, const void *response)
{
    SoapMemory m;
    const std::string tag = root_tag(op.response);
    return m.write([&](soap *s) { op.response_codec.write(s, tag.c_str(), response); });
}

inline void every_stub_sends_its_request_and_reads_its_response(const std::map<std::string, Call> &calls,
                                                                  const std::vector<Operation> &operations)
{
    ASSERT_EQ(calls.size(), operations.size());
    SoapService service;
    answer_with_samples(service, operations);
    service.start();
    size_t sent = 0;
    for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
        for (const Operation &op : operations) {
            Client client(mode);
            void *response = nullptr;
            ASSERT_EQ(calls.at(op.op)(client, service.endpoint().c_str(), &response), SOAP_OK)
                << op.op << " mode " << mode;
            ++sent;
            EXPECT_EQ(written_back(op, response), op.response) << op.op << " mode " << mode;
        }
    }
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), sent);
    for (size_t i = 0; i < requests.size(); ++i) {
        const Operation &op = operations[i % operations.size()];
        EXPECT_EQ(requests[i].op, op.op);
        EXPECT_EQ(requests[i].body, op.request) << op.op;
    }
}

inline void answers_without_their_members(const std::map<std::string, Call> &calls,
                                         const std::vector<Operation> &operations)
{
    // An element with content but no members: only the responses that
    // hold nothing but optional members pass a strict read. An empty
    // element is a record of defaults in either mode. Without the strict
    // mode both read as the response's defaults.
    for (bool empty_element : {false, true}) {
        SoapService service;
        for (const Operation &op : operations) {
            const std::string tag = root_tag(op.response);
            service.raw(op.op, SoapService::http(envelope(empty_element ? "<" + tag + "/>"
                                                                        : "<" + tag + "> </" + tag + ">")));
        }
        service.start();
        for (const Operation &op : operations) {
            const bool only_optional = !op.optional_response.empty();
            Client strict(SOAP_XML_STRICT);
            void *response = nullptr;
            EXPECT_EQ(calls.at(op.op)(strict, service.endpoint().c_str(), &response),
                      only_optional || empty_element ? SOAP_OK : SOAP_OCCURS)
                << op.op << (empty_element ? " empty" : "");
            Client lax;
            ASSERT_EQ(calls.at(op.op)(lax, service.endpoint().c_str(), &response), SOAP_OK) << op.op;
            SoapMemory m;
            EXPECT_EQ(written_back(op, response), written_back(op, op.response_codec.make_default(m))) << op.op;
        }
    }
}

} // namespace stub_checks
