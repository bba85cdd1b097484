/* libzor management-interface schema (vekr): the generated families and
 * client stubs, the namespace table and the SOAP traffic log.
 *
 * The generated declarations (soap_in__vekr__faultInfo,
 * soap_call_vekr__getSoapInterfaceInfo, the SOAP_TYPE_ numbers ...) live in
 * vekr/soapH.h, generated into the build tree's schema folder: it needs the
 * runtime's stdsoap2.h, which does not compile as strict C99, so this header
 * stays thin. From C include <stdsoap2.h> and then "vekr/soapH.h"; from C++
 * include schema/generated.hpp. Compile with `pkg-config --cflags gsoap`
 * (the runtime's struct layout depends on those flags). */
#ifndef ZOR_SCHEMA_H
#define ZOR_SCHEMA_H

#include <stdint.h>

#include "zor_export.h"

ZOR_BEGIN_DECLS

struct soap;

ZOR_END_DECLS

#endif
