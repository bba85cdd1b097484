/* libzor enclosure hardware. */
#ifndef ZOR_HARDWARE_H
#define ZOR_HARDWARE_H

#include <stddef.h>
#include <stdint.h>

#include "zor_export.h"

ZOR_BEGIN_DECLS

/* ---- security mode and console speed readers ---- */

/* fips_mode / fips_debug of /etc/ssl/openssl.cnf: 1 for yes, 0 for no. */
ZOR_EXPORT int get_fips_mode_no_auth(uint32_t *mode);
ZOR_EXPORT int get_fips_debug_no_auth(uint32_t *debug);
/* A yes/no key of an OpenSSL configuration file (NULL: /etc/ssl/openssl.cnf)
 * on a line other than the first; value 0 when the file or key is absent.
 * 0, or -1 for a null value or key. */
ZOR_EXPORT int em_get_fips_mode_conf(const char *path, uint32_t *value, const char *key);
/* 0 off, 1 FIPS, 2 FIPS debug. */
ZOR_EXPORT int get_encryption_mode_no_auth(uint32_t *mode);
/* "off", "on", "debug", or "UNKNOWN" above 2. */
ZOR_EXPORT const char *get_encryption_mode_str(uint32_t mode);
/* 0 for 9600, 19200, 38400, 57600 or 115200; else -1. */
ZOR_EXPORT int validate_baudrate(int32_t baud);
/* baudRate of /etc/wrexconf: 0 with a valid speed; 9600 and -1 when absent
 * or invalid; -1 for a null pointer. */
ZOR_EXPORT int get_krel_baudrate_info(uint32_t *baud);

/* ---- end security mode and console speed readers ---- */

ZOR_END_DECLS

#endif
