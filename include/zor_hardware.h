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

/* ---- bay sets ---- */

/* Device bays are numbered 1-16 (whole bay), 17-32 (side A of bay 1-16) and
 * 33-48 (side B); a bay's index is its number - 1, read as slot (index & 15)
 * and side ((index >> 4) & 15: 0 whole, 1 A, 2 B). */
#define BAY_INDEX_END 48 /* end mark of the bay iterators */

/* A set of bay indexes: index i is bit i % 32 of word i / 32, each word in
 * the host's byte order. Word 1 bits 16-31 stand for no bay. */
typedef struct BaySet {
    uint32_t word[2];
} BaySet;

/* Index arguments outside 0-63 change nothing: -1 (bitismember: 0). */
ZOR_EXPORT int bitemptyset(BaySet *set);
ZOR_EXPORT int bitfillset(BaySet *set);
ZOR_EXPORT int bitaddset(BaySet *set, int index);
ZOR_EXPORT int bitdelset(BaySet *set, int index);
ZOR_EXPORT int bittoggleset(BaySet *set, int index);
ZOR_EXPORT int bitismember(const BaySet *set, int index);
ZOR_EXPORT int bitisemptyset(const BaySet *set);
ZOR_EXPORT int bitisfilledset(const BaySet *set);
/* Word-by-word union, intersection, complement, symmetric difference into
 * the first set: 0, or -1 for a NULL set. */
ZOR_EXPORT int bitorset(BaySet *dest, const BaySet *src);
ZOR_EXPORT int bitandset(BaySet *dest, const BaySet *src);
ZOR_EXPORT int bitinvertset(BaySet *set);
ZOR_EXPORT int bitxorset(BaySet *dest, const BaySet *src);
/* Word 0 first, then word 1, as unsigned numbers: -1, 0 or 1. */
ZOR_EXPORT int bitcompareset(const BaySet *a, const BaySet *b);
/* Bays 1-16, 17-32 and 33-48 as 16-bit masks (bit k = the part's bay k + 1);
 * the pellum part is side B << 16 | side A. */
ZOR_EXPORT uint16_t bitgetlegacypartset(const BaySet *set);
ZOR_EXPORT uint16_t bitgetsideApartset(const BaySet *set);
ZOR_EXPORT uint16_t bitgetsideBpartset(const BaySet *set);
ZOR_EXPORT uint32_t bitgetpellumpartset(const BaySet *set);

/* The next index after index over slots bays and sides sides, or
 * BAY_INDEX_END: logical order walks 1..N, 1A..NA, 1B..NB; physical order
 * 1, 1A, 1B, 2, ... */
ZOR_EXPORT int next_bladeidx(int index, int slots, int sides);
ZOR_EXPORT int next_bladeidx_physical_order(int index, int slots, int sides);
/* Bay text ("3", "0x3", "3a", "3B") to a bay number 1-48, or 0 when it is
 * not a bay of this enclosure. */
ZOR_EXPORT int str_to_blade_number_strict(const char *text);
/* The same without validation: any letter after the number names a side. */
ZOR_EXPORT int str_to_blade_number(const char *text);
/* "/ramdisk/blades/blade<label>/<name>", the folder made when missing; one
 * process-wide buffer that the next call overwrites. */
ZOR_EXPORT char *blade_fn(int bay, const char *name);

/* ---- end bay sets ---- */

/* ---- power settings ---- */

#define POWERDELAY_HIDDEN (-2) /* an entry the caller may not see (0xFFFE) */

/* Power-on delays in seconds of the module's uptime, -1 and POWERDELAY_HIDDEN
 * special; also the payload of EVENT_POWERDELAY_SETTINGS_CHANGED. 114 bytes. */
typedef struct PowerDelayRecord {
    uint8_t status;                /* bit value 2: a power-on delay is running */
    uint8_t unused;
    int16_t interconnect_delay[8]; /* trays 1-8 */
    int16_t server_delay[48];      /* device bays 1-48 */
} PowerDelayRecord;

/* Hides in place every entry of a tray or bay the caller may not see; 0 when
 * the caller may see the settings at all, else an error code. */
ZOR_EXPORT int filter_auth_powerdelay_settings(PowerDelayRecord *record);

/* ---- end power settings ---- */

ZOR_END_DECLS

#endif
