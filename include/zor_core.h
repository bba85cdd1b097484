/* libzor core library: request channel, configuration store, commit to
 * flash, child programs and the other shared mechanisms. */
#ifndef ZOR_CORE_H
#define ZOR_CORE_H

#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/types.h>

#include "zor_export.h"

ZOR_BEGIN_DECLS

/* ---- request channel ---- */

/* ---- end request channel ---- */

/* ---- configuration store ---- */

/* ---- end configuration store ---- */

/* ---- commit to flash ---- */

/* ---- end commit to flash ---- */

/* ---- child programs and processes ---- */

/* ---- end child programs and processes ---- */

ZOR_END_DECLS

#endif
