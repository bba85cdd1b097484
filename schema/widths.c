/* The widths the interface gives its built-in types, checked on every
 * target at build time: those of the module's 32-bit processor, so a
 * record holds the same values on a 64-bit or little-endian build. */
#include <stdsoap2.h>
#include "vekr/soapH.h"

#define WIDTH(type, bytes) _Static_assert(sizeof(type) == (bytes), "width of " #type)

WIDTH(xsd__int, 4);
WIDTH(xsd__unsignedInt, 4);
WIDTH(xsd__unsignedLong, 4);
WIDTH(xsd__short, 2);
WIDTH(xsd__unsignedShort, 2);
WIDTH(xsd__byte, 1);
WIDTH(xsd__unsignedByte, 1);
WIDTH(xsd__float, 4);
WIDTH(enum xsd__boolean, 4);
WIDTH(enum _vekr__powerState, 4);
/* A list's count. */
WIDTH(((struct xsd__base64Binary_*)0)->__size, 4);
_Static_assert((xsd__byte)-1 == 255, "xsd__byte is unsigned");
