// The generated schema code, seen from C++: the runtime header first (its
// hook declarations skipped, they come with C linkage from the generated
// header), then the generated declarations inside extern "C".
#pragma once

#ifndef WITH_STATIC
#define WITH_STATIC
#endif
#include <stdsoap2.h>

extern "C" {
#include "vekr/soapH.h"
}
