// The generated schema code, seen from C++: the runtime header first (its
// hook declarations skipped, they come with C linkage from the generated
// header), then the generated declarations inside extern "C".
#pragma once

#ifndef WITH_STATIC
#define WITH_STATIC
#endif
// The context as the generated C code has it (no C++ stream members), and
// no <iostream>, whose stream set-up would run on every load of the library.
#ifndef WITH_COMPAT
#define WITH_COMPAT
#endif
#include <stdsoap2.h>

extern "C" {
#include "vekr/soapH.h"
}
