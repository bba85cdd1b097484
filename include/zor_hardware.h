/* libzor enclosure hardware. */
#ifndef ZOR_HARDWARE_H
#define ZOR_HARDWARE_H

#include <stddef.h>
#include <stdint.h>

#include "zor_export.h"

ZOR_BEGIN_DECLS

/* ---- security mode and console speed readers ---- */

/* ---- end security mode and console speed readers ---- */

ZOR_END_DECLS

#endif
