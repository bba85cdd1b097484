/*
 * Swaps a gSOAP context's send and receive hooks for ones that append to out_ and read on from
 * in_, so generated writers and readers run without a socket. The hooks are static and find their
 * object through the context's user pointer. A begin and end pair brackets each message, and each
 * begin starts its string afresh.
 */
#include "testbed/soap_service_io.hpp"

#include <cstring>
#include <regex>

namespace testbed {

SoapMemory::SoapMemory(soap_mode mode) : soap_(soap_new1(mode))
{
    soap_set_namespaces(soap_, namespaces);
    soap_->user = this;
    soap_->fsend = &SoapMemory::send;
    soap_->frecv = &SoapMemory::recv;
}

SoapMemory::~SoapMemory()
{
    // The order matters: objects and data the context manages go first, the context itself last.
    soap_destroy(soap_);
    soap_end(soap_);
    soap_free(soap_);
}

void SoapMemory::begin_write()
{
    out_.clear();
    soap_begin(soap_);
    soap_begin_send(soap_);
    soap_->encodingStyle = nullptr; // literal, as every stub sends
}

std::string SoapMemory::end_write()
{
    soap_end_send(soap_);
    return out_;
}

void SoapMemory::begin_read(const std::string &text)
{
    // One declaration anywhere in the text is enough to leave it as it is.
    in_ = text.find("xmlns:") == std::string::npos ? declare(text) : text;
    in_pos_ = 0;
    soap_begin(soap_);
    soap_begin_recv(soap_);
}

int SoapMemory::end_read()
{
    return soap_end_recv(soap_);
}

std::string SoapMemory::strip_declarations(const std::string &xml)
{
    static const std::regex decl(R"( xmlns:[A-Za-z-]+="[^"]*"|<\?xml [^>]*\?>\n?)");
    return std::regex_replace(xml, decl, "");
}

std::string SoapMemory::declare(const std::string &xml)
{
    std::string decls;
    for (const struct Namespace *ns = namespaces; ns->id != nullptr; ++ns)
        decls += std::string(" xmlns:") + ns->id + "=\"" + ns->ns + "\"";
    const size_t start = xml.find('<');
    if (start == std::string::npos)
        return xml;
    // The declarations go straight after the first element's name, before its attributes or its
    // end.
    size_t end = xml.find_first_of(" />", start + 1);
    if (end == std::string::npos)
        return xml;
    return xml.substr(0, end) + decls + xml.substr(end);
}

int SoapMemory::send(struct soap *soap, const char *data, size_t n)
{
    static_cast<SoapMemory *>(soap->user)->out_.append(data, n);
    return SOAP_OK;
}

size_t SoapMemory::recv(struct soap *soap, char *buf, size_t n)
{
    auto *self = static_cast<SoapMemory *>(soap->user);
    const size_t left = self->in_.size() - self->in_pos_;
    const size_t take = left < n ? left : n;
    std::memcpy(buf, self->in_.data() + self->in_pos_, take);
    self->in_pos_ += take;
    // At the end of the text this is 0, which the runtime takes as end of input.
    return take;
}

} // namespace testbed
