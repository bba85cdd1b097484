// In-memory SOAP contexts for exact-XML tests of the generated families:
// whatever a writer sends lands in a string, a reader reads from one.
#pragma once

#include <string>

#include "schema/generated.hpp"

namespace testbed {

class SoapMemory {
public:
    explicit SoapMemory(soap_mode mode = SOAP_IO_DEFAULT);
    ~SoapMemory();
    SoapMemory(const SoapMemory &) = delete;
    SoapMemory &operator=(const SoapMemory &) = delete;

    struct soap *get() const { return soap_; }
    operator struct soap *() const { return soap_; }

    // Starts a message; sent() is what the context wrote since.
    void begin_write();
    std::string end_write();
    const std::string &sent() const { return out_; }

    // The next reads take their input from text; text without namespace
    // declarations gets those of the namespace table on its first element.
    void begin_read(const std::string &text);
    int end_read();

    // One element through its writer, as the message body would hold it
    // (the namespace declarations the runtime puts on a first element are
    // left out).
    template <typename Fn> std::string write(Fn &&fn)
    {
        begin_write();
        fn(soap_);
        return strip_declarations(end_write());
    }

    static std::string strip_declarations(const std::string &xml);
    static std::string declare(const std::string &xml);

private:
    static int send(struct soap *soap, const char *data, size_t n);
    static size_t recv(struct soap *soap, char *buf, size_t n);

    struct soap *soap_;
    std::string out_;
    std::string in_;
    size_t in_pos_ = 0;
};

} // namespace testbed
