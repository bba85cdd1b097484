// What a client stub does when the response element did not come: an
// element other than the response directly inside the body is read as a
// SOAP fault; any other failure closes the connection with its own error.
#include "schema/generated.hpp"

extern "C" int zor_soap_recv_fault(struct soap *soap)
{
    if (soap->error != SOAP_TAG_MISMATCH || soap->level != 2)
        return soap_closesock(soap);
    soap->error = SOAP_OK;
    if (soap_getfault(soap)) {
        // Not a readable fault: its read error stands, under a Sender code.
        const int error = soap->error;
        *soap_faultcode(soap) = soap->version == 2 ? "SOAP-ENV:Sender" : "SOAP-ENV:Client";
        soap->error = error;
        soap_set_fault(soap);
        soap->error = error;
        return soap_closesock(soap);
    }
    const char *code = *soap_faultcode(soap);
    int result = SOAP_FAULT;
    if (code != nullptr) {
        if (!soap_match_tag(soap, code, "SOAP-ENV:Server") || !soap_match_tag(soap, code, "SOAP-ENV:Receiver"))
            result = SOAP_SVR_FAULT;
        else if (!soap_match_tag(soap, code, "SOAP-ENV:Client") || !soap_match_tag(soap, code, "SOAP-ENV:Sender"))
            result = SOAP_CLI_FAULT;
        else if (!soap_match_tag(soap, code, "SOAP-ENV:MustUnderstand"))
            result = SOAP_MUSTUNDERSTAND;
        else if (!soap_match_tag(soap, code, "SOAP-ENV:VersionMismatch"))
            result = SOAP_VERSIONMISMATCH;
    }
    soap_body_end_in(soap);
    soap_envelope_end_in(soap);
    soap_end_recv(soap);
    soap->error = result;
    return soap_closesock(soap);
}
