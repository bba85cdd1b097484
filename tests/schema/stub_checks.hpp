// The rules every client stub of a theme follows against the partner
// service stand-in, checked over a theme's table of calls and sample
// operations: each request body exactly as sent and each response read
// back exactly, in lax and strict mode; answers without their members.
// And the helpers the themes' stub tests share.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "testbed/root.hpp"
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

// The library as the module's other programs load it.
class Exports {
public:
    Exports()
    {
        lib_ = ::dlopen(ZOR_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
        if (lib_ == nullptr)
            lib_ = ::dlopen(ZOR_LIBRARY_PATH, RTLD_NOW);
        EXPECT_NE(lib_, nullptr) << ::dlerror();
    }
    ~Exports()
    {
        if (lib_)
            ::dlclose(lib_);
    }
    Exports(const Exports &) = delete;
    Exports &operator=(const Exports &) = delete;
    bool operator()(const std::string &name) const { return symbol(name) != nullptr; }
    void *symbol(const std::string &name) const { return lib_ ? ::dlsym(lib_, name.c_str()) : nullptr; }

private:
    void *lib_;
};

struct Counts {
    int types = 0, pointers = 0;
};

// Every type of a theme's numbers table has its whole family exported,
// pointer types without a default; the generator's soap_new_ stays hidden.
inline Counts families_exported(const Exports &exported, const std::string &numbers_table)
{
    Counts counts;
    std::ifstream numbers(std::string(ZOR_SOURCE_DIR) + "/schema/" + numbers_table);
    EXPECT_TRUE(numbers.good()) << numbers_table;
    std::string line;
    while (std::getline(numbers, line)) {
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string name;
        if (!(fields >> name))
            continue;
        ++counts.types;
        const bool pointer = name.rfind("PointerTo", 0) == 0;
        counts.pointers += pointer;
        for (const char *f : {"serialize", "put", "out", "get", "in"})
            EXPECT_TRUE(exported(std::string("soap_") + f + "_" + name)) << f << " " << name;
        EXPECT_EQ(exported("soap_default_" + name), !pointer) << name;
        EXPECT_FALSE(exported("soap_new_" + name)) << name;
    }
    return counts;
}

// Each operation's stub is exported, the generator's send and receive
// halves are not.
inline void stubs_exported(const Exports &exported, const std::vector<Operation> &operations)
{
    for (const Operation &op : operations) {
        EXPECT_TRUE(exported(std::string("soap_call_vekr__") + op.op)) << op.op;
        EXPECT_FALSE(exported(std::string("soap_send_vekr__") + op.op)) << op.op;
        EXPECT_FALSE(exported(std::string("soap_recv_vekr__") + op.op)) << op.op;
    }
}

// Switches the traffic log on inside the test's root.
inline void enable_traffic_log(testbed::Root &root)
{
    ::mkdir(root.path("/ramdisk/www").c_str(), 0755);
    std::ofstream(root.path("/ramdisk/www/SOAPDBG")) << "";
}

inline std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace stub_checks
