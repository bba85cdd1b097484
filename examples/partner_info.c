/* Asks the partner module's SOAP management service which interface it
 * speaks, through the generated client stub of getSoapInterfaceInfo.
 *
 *     partner_info ENDPOINT      (the partner: http://[fe80::...%if]:9910)
 *
 * Exit status: 0 answered, 1 the call failed (its fault is printed), 2 usage. */
/* stdsoap2.h needs POSIX 2008 (locale_t) under -std=c99. */
#define _POSIX_C_SOURCE 200809L

#include <stdio.h>

#include <stdsoap2.h>
#include <vekr/soapH.h>
#include <zor_schema.h>

static const char *text_of(const char *s) { return s != NULL ? s : "(none)"; }

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s ENDPOINT\n", argv[0]);
        return 2;
    }
    struct soap *soap = soap_new();
    if (soap == NULL)
        return 1;
    /* The interface's namespace table, exported by libzor. */
    soap_set_namespaces(soap, namespaces);
    /* The peer client's class for calls without a security header. */
    soap->connect_timeout = soap->send_timeout = soap->recv_timeout = 5;
    soap_init_logs(soap);

    struct _vekr__getSoapInterfaceInfoResponse response;
    int rc = soap_call_vekr__getSoapInterfaceInfo(soap, argv[1], "", &response);
    if (rc == SOAP_OK) {
        const struct _vekr__soapInterfaceInfo *info = &response.soapInterfaceInfo;
        printf("interface %s, version %s, by %s, built %s\n", text_of(info->name),
               text_of(info->version), text_of(info->manufacturer),
               text_of(info->compiledDateTime));
    } else {
        printf("getSoapInterfaceInfo: %d\n", rc);
        soap_print_fault(soap, stdout);
    }
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
    return rc == SOAP_OK ? 0 : 1;
}
