/* One SOAP call made again and again against the benchmark's responder, in
 * two builds: through libzor's stub, and through a bare gSOAP client
 * generated for the same message alone. Arguments: the endpoint and the
 * number of calls; prints the nanoseconds all the calls took, or fails. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <stdsoap2.h>
#ifdef WITH_LIBZOR
#include "vekr/soapH.h"
#else
#include "soapH.h"
/* The namespace table comes from the library's sources (schema/namespaces.c),
 * so the two send the same envelope. */
#endif

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  const char *endpoint = argv[1];
  long calls = strtol(argv[2], NULL, 10);
  struct soap *soap = soap_new1(SOAP_IO_DEFAULT);
  if (soap == NULL) return 1;
  soap_set_namespaces(soap, namespaces);
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  int ok = 1;
  for (long i = 0; ok && i < calls; ++i) {
    struct _vekr__getSyslogResponse answer;
    ok = soap_call_vekr__getKrelSyslog(soap, endpoint, "", 2, 10, &answer) == SOAP_OK &&
         answer.syslog.logContents != NULL && strcmp(answer.syslog.logContents, "ZR0001 up") == 0;
    soap_end(soap);
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  soap_free(soap);
  if (!ok) return 1;
  printf("%lld\n", (long long)(end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec));
  return 0;
}
