/* libzor users, sessions and access control. */
#ifndef ZOR_ACCESS_H
#define ZOR_ACCESS_H

#include <pwd.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include "zor_export.h"

ZOR_BEGIN_DECLS

/* ---- account lookups ---- */

/* ---- end account lookups ---- */

/* ---- audit logger ---- */

/* ---- end audit logger ---- */

ZOR_END_DECLS

#endif
