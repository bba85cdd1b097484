// The partner module's SOAP service, stood in by the server skeleton
// generated from the same schema definition. It runs in a forked child (on
// 127.0.0.1 and a free port unless bound elsewhere), answers every operation
// with its default response unless a test gave the operation a handler, a
// fault or made it unknown, and records each request.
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
// Adds an IPv4 address (/32) to the loopback interface of the test's own
// network namespace, so a service can bind a production address there.
void loopback_address(const std::string &ipv4);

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
    // Before start(): the response record of op filled by fill(soap, record).
    template <typename Response, typename Fill>
    void respond(const std::string &op, Fill fill)
    {
        on(op, [fill](struct soap *soap, void *response) {
            fill(soap, *static_cast<Response *>(response));
            return SOAP_OK;
        });
    }
    // Before start(): op answered by the fills in turn, one a request (a
    // queue of events, say); once they are used up, a plain fault, as a
    // module's service answers a wait that saw nothing.
    template <typename Response>
    void respond_in_turn(const std::string &op, std::vector<std::function<void(struct soap *, Response &)>> fills)
    {
        on(op, [fills = std::move(fills), next = size_t{0}](struct soap *soap, void *response) mutable {
            if (next >= fills.size())
                return fault(soap, "SOAP-ENV:Server", "No event");
            fills[next++](soap, *static_cast<Response *>(response));
            return SOAP_OK;
        });
    }
    // Before start(): op fails with the library's fault for code, in the
    // convention of the module's fault document.
    void fail(const std::string &op, int code);
    // Before start(): op is answered as an operation the service does not
    // know (an older module).
    void unknown(const std::string &op);
    // Before start(): operations that carry no identity header are refused
    // with 0xCCC08, except those a module answers without one (the
    // linked-enclosure reads, setRackName, removeKrelSessionsAndProcesses).
    void require_identity();
    // Before start(): serve on this address and port instead.
    void bind(const std::string &host, int port);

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
    // The fault the module's service sends for a library code.
    static int library_fault(struct soap *soap, int code);
    // The text the runtime answers for an operation it does not know.
    static std::string unknown_text(const std::string &op);

private:
    friend struct ServiceAccess;
    void serve(int ready_fd);

    std::map<std::string, Handler> handlers_;
    std::map<std::string, std::string> raw_;
    std::map<std::string, bool> unknown_;
    bool require_identity_ = false;
    std::string host_ = "127.0.0.1";
    std::string record_path_;
    pid_t child_ = -1;
    int port_ = 0;
};

} // namespace testbed
