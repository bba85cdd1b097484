// The partner module's SOAP service, stood in by the server skeleton
// generated from the same schema definition. It runs on 127.0.0.1 in a
// forked child, answers every operation with its default response unless a
// test gave the operation a handler, and records each request.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "schema/generated.hpp"

namespace testbed {

// Brings the loopback interface of the test's network namespace up (it
// starts down); does nothing when it is up already. Outside namespaces of
// the test's own it ends the program instead.
void loopback_up();

struct SoapRequest {
    std::string op;          // operation name without the prefix
    std::string raw;         // every byte received, HTTP header included
    std::string header;      // the SOAP-ENV:Header element as received, or empty
    std::string body;        // the content of SOAP-ENV:Body as received
    std::string session_key; // krelSessionKey of the security header, if any
};

class SoapService {
public:
    // Fills the response record (allocate texts with soap_strdup on the
    // given context) and returns SOAP_OK, or sets up a fault and returns
    // its code (see fault()).
    using Handler = std::function<int(struct soap *soap, void *response)>;

    SoapService();
    ~SoapService();
    SoapService(const SoapService &) = delete;
    SoapService &operator=(const SoapService &) = delete;

    // Before start(): how an operation is answered.
    void on(const std::string &op, Handler handler);
    // Before start(): an operation answered with these bytes as they stand
    // (see http()), for malformed answers.
    void raw(const std::string &op, const std::string &bytes);

    // Forks the service; endpoint() is then its URL.
    void start();
    void stop();
    std::string endpoint() const;

    // The requests served so far, oldest first.
    std::vector<SoapRequest> requests() const;

    // An HTTP response carrying body.
    static std::string http(const std::string &body, int status = 200);
    // Sets up a fault with the given code and text and, when info is given,
    // a typed detail; returns the code to return from a handler.
    static int fault(struct soap *soap, const char *code, const char *text, const _vekr__faultInfo *info = nullptr);

private:
    friend struct ServiceAccess;
    void serve(int ready_fd);

    std::map<std::string, Handler> handlers_;
    std::map<std::string, std::string> raw_;
    std::string record_path_;
    pid_t child_ = -1;
    int port_ = 0;
};

} // namespace testbed
