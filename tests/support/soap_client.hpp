// A client context for stub tests: the interface's namespaces and short
// time-outs, so a test against a silent service fails instead of hanging.
#pragma once

#include "testbed/soap_service.hpp"

namespace testsupport {

class SoapClient {
public:
    explicit SoapClient(soap_mode mode = SOAP_IO_DEFAULT) : soap_(soap_new1(mode))
    {
        soap_set_namespaces(soap_, namespaces);
        soap_->connect_timeout = 5;
        soap_->send_timeout = 5;
        soap_->recv_timeout = 5;
    }
    ~SoapClient()
    {
        soap_destroy(soap_);
        soap_end(soap_);
        soap_free(soap_);
    }
    SoapClient(const SoapClient &) = delete;
    SoapClient &operator=(const SoapClient &) = delete;
    operator struct soap *() const { return soap_; }
    struct soap *operator->() const { return soap_; }

private:
    struct soap *soap_;
};

}  // namespace testsupport
