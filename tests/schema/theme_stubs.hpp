// Checks every theme's client stubs go through against the partner service
// stand-in: each request body exactly as sent, each response read back
// exactly in lax and strict mode, answers without their members; and the
// exported families of the theme's types.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testbed/root.hpp"
#include "testbed/soap_service.hpp"
#include "tests/schema/description_checks.hpp"
#include "tests/schema/theme_samples.hpp"
#include "tests/support/soap_client.hpp"
#include "zor_schema.h"

namespace theme {

using testbed::SoapService;
using Client = testsupport::SoapClient;

// Calls one stub with the arguments the sample request holds; the response
// record is allocated in the client's memory.
using Call = std::function<int(struct soap *, const char *endpoint, void **response)>;

template <typename R>
Call call(std::function<int(struct soap *, const char *, R *)> stub)
{
    return [stub](struct soap *s, const char *endpoint, void **response) {
        R *r = static_cast<R *>(soap_malloc(s, sizeof(R)));
        std::memset(r, 0x5a, sizeof(R)); // the stub defaults it
        *response = r;
        return stub(s, endpoint, r);
    };
}

#define THEME_CALL(R, ...) ::theme::call<R>([](struct soap * s, const char *ep, R *r) { return __VA_ARGS__; })

inline char *text(const char *s) { return const_cast<char *>(s); }

using Calls = std::map<std::string, Call>;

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

// An operation whose response is a simple value: the skeleton hands over
// the place of the value instead of a response record.
inline void answer_with_boolean(SoapService &service, const char *op, xsd__boolean value)
{
    service.on(op, [value](struct soap *, void *place) {
        *static_cast<xsd__boolean *>(place) = value;
        return SOAP_OK;
    });
}

inline std::string written_back(const Operation &op, const void *response)
{
    SoapMemory m;
    const std::string tag = root_tag(op.response);
    return m.write([&](soap *s) { op.response_codec.write(s, tag.c_str(), response); });
}

inline std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every stub sends its request exactly and reads its full response in lax
// and strict mode; the service answers with the samples unless the caller
// says otherwise.
inline void expect_every_stub_sends_and_reads(const Calls &calls, const std::vector<Operation> &operations,
                                              const std::function<void(SoapService &)> &answer = {})
{
    ASSERT_EQ(calls.size(), operations.size());
    SoapService service;
    if (answer)
        answer(service);
    else
        answer_with_samples(service, operations);
    service.start();
    size_t sent = 0;
    // A message measured before it is sent (the length flag) is the same.
    for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT, SOAP_IO_LENGTH}) {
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
    std::vector<std::string> envelopes;
    for (size_t i = 0; i < requests.size(); ++i) {
        const Operation &op = operations[i % operations.size()];
        EXPECT_EQ(requests[i].op, op.op);
        EXPECT_EQ(requests[i].body, op.request) << op.op;
        envelopes.push_back(requests[i].raw);
    }
    // What the stubs send is what the service description describes.
    expect_envelopes_valid(envelopes);
}

// An element with content but no members: only the responses that hold
// nothing but optional members pass a strict read. An empty element is a
// record of defaults in either mode. Without the strict mode both read as
// the response's defaults.
inline void expect_answers_without_members_read_as_defaults(const Calls &calls,
                                                            const std::vector<Operation> &operations)
{
    for (bool empty_element : {false, true}) {
        SoapService service;
        for (const Operation &op : operations) {
            const std::string tag = root_tag(op.response);
            service.raw(op.op, SoapService::http(envelope(empty_element ? "<" + tag + "/>"
                                                                        : "<" + tag + "> </" + tag + ">")));
        }
        service.start();
        for (const Operation &op : operations) {
            bool only_optional = true;
            for (const auto &child : split(op.response).children)
                only_optional = only_optional && (child.first == "extraData" || op.optional_response.count(child.first));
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

// Every family of the theme's types and every stub leaves the library; the
// generator's extras, the stubs of record-only operations and pointer
// families the schema has no use for do not.
inline void expect_families_exported(const std::string &theme, int expected_types,
                                     const std::vector<Operation> &operations,
                                     const std::vector<std::string> &record_only,
                                     const std::vector<std::string> &no_pointer,
                                     const std::set<std::string> &unions = {})
{
    void *lib = ::dlopen(ZOR_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr)
        lib = ::dlopen(ZOR_LIBRARY_PATH, RTLD_NOW);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    auto exported = [lib](const std::string &name) { return ::dlsym(lib, name.c_str()) != nullptr; };

    std::ifstream numbers(std::string(ZOR_SOURCE_DIR) + "/schema/" + theme + ".numbers");
    ASSERT_TRUE(numbers.good());
    std::string line;
    int types = 0;
    while (std::getline(numbers, line)) {
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string name;
        if (!(fields >> name))
            continue;
        ++types;
        if (unions.count(name)) { // a union has its marker, writer and reader only
            for (const char *f : {"serialize", "out", "in"})
                EXPECT_TRUE(exported(std::string("soap_") + f + "_" + name)) << f << " " << name;
            for (const char *f : {"default", "put", "get"})
                EXPECT_FALSE(exported(std::string("soap_") + f + "_" + name)) << f << " " << name;
            continue;
        }
        const bool pointer = name.rfind("PointerTo", 0) == 0;
        for (const char *f : {"serialize", "put", "out", "get", "in"})
            EXPECT_TRUE(exported(std::string("soap_") + f + "_" + name)) << f << " " << name;
        EXPECT_EQ(exported("soap_default_" + name), !pointer) << name;
        EXPECT_FALSE(exported("soap_new_" + name)) << name;
    }
    EXPECT_EQ(types, expected_types);
    for (const Operation &op : operations) {
        EXPECT_TRUE(exported(std::string("soap_call_vekr__") + op.op)) << op.op;
        EXPECT_FALSE(exported(std::string("soap_send_vekr__") + op.op)) << op.op;
        EXPECT_FALSE(exported(std::string("soap_recv_vekr__") + op.op)) << op.op;
    }
    for (const std::string &op : record_only) {
        EXPECT_FALSE(exported("soap_call_vekr__" + op)) << op;
        for (const char *f : {"serialize", "put", "out", "get", "in", "default"})
            EXPECT_TRUE(exported(std::string("soap_") + f + "_vekr__" + op)) << f << " " << op;
    }
    // Pointer families exist only where the schema holds the type by pointer.
    for (const std::string &none : no_pointer)
        EXPECT_FALSE(exported("soap_out_PointerTo" + none)) << none;
    ::dlclose(lib);
}

// The service answers the operation with a typed fault: the stub returns the
// fault reader's result, the response record holds its defaults and the
// detail is the fault record.
inline void expect_fault_in_place_of_the_response(const Calls &calls, const Operation &op)
{
    SoapService service;
    service.on(op.op, [](struct soap *soap, void *) {
        _vekr__faultInfo info;
        soap_default__vekr__faultInfo(soap, &info);
        info.errorType = _vekr__errorType__USER_REQUEST;
        info.operationBayNumber = text("5");
        info.errorText = text("The request was refused.");
        return SoapService::fault(soap, "SOAP-ENV:Sender", "refused", &info);
    });
    service.start();
    Client client;
    void *response = nullptr;
    EXPECT_EQ(calls.at(op.op)(client, service.endpoint().c_str(), &response), SOAP_CLI_FAULT) << op.op;
    SoapMemory m;
    EXPECT_EQ(written_back(op, response), written_back(op, op.response_codec.make_default(m))) << op.op;
    ASSERT_NE(static_cast<struct soap *>(client)->fault, nullptr);
    auto *detail = static_cast<struct soap *>(client)->fault->SOAP_ENV__Detail;
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->__type, SOAP_TYPE__vekr__faultInfo);
    EXPECT_STREQ(static_cast<_vekr__faultInfo *>(detail->fault)->operationBayNumber, "5");
    EXPECT_STREQ(static_cast<_vekr__faultInfo *>(detail->fault)->errorText, "The request was refused.");
}

// An answer whose body holds neither the operation's response element nor a
// fault.
struct Refused {
    const char *op;
    std::string body;
};

// Each answer is refused with the tag mismatch.
inline void expect_answers_refused(const Calls &calls, const std::vector<Refused> &cases)
{
    SoapService service;
    for (const Refused &c : cases)
        service.raw(c.op, SoapService::http(envelope(c.body)));
    service.start();
    for (const Refused &c : cases) {
        Client client;
        void *response = nullptr;
        EXPECT_EQ(calls.at(c.op)(client, service.endpoint().c_str(), &response), SOAP_TAG_MISMATCH) << c.op;
    }
}

// What the traffic log holds after the given stubs were called against the
// service, in a root of its own with the log switched on; `more` makes
// further calls on a logging client.
struct TrafficLog {
    std::string sent, received;
};

inline TrafficLog logged_calls(const Calls &calls, const std::vector<const char *> &ops,
                               const std::function<void(SoapService &)> &answer,
                               const std::function<void(struct soap *, const char *endpoint)> &more = {})
{
    testbed::Root root;
    ::mkdir(root.path("/ramdisk/www").c_str(), 0755);
    std::ofstream(root.path("/ramdisk/www/SOAPDBG")) << "";
    SoapService service;
    answer(service);
    service.start();
    auto logging = [&](const std::function<void(struct soap *)> &call) {
        Client client;
        soap_init_logs(client);
        call(client);
        soap_close_logfiles(client);
    };
    for (const char *op : ops)
        logging([&](struct soap *client) {
            void *response = nullptr;
            EXPECT_EQ(calls.at(op)(client, service.endpoint().c_str(), &response), SOAP_OK) << op;
        });
    if (more)
        logging([&](struct soap *client) { more(client, service.endpoint().c_str()); });
    return {slurp(root.path("/ramdisk/www/SENT.log.0")), slurp(root.path("/ramdisk/www/RECV.log.0"))};
}

} // namespace theme
