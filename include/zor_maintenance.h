/* libzor module management and maintenance. */
#ifndef ZOR_MAINTENANCE_H
#define ZOR_MAINTENANCE_H

#include <stddef.h>
#include <stdint.h>

#include "zor_export.h"

ZOR_BEGIN_DECLS

/* ---- module identity ---- */

/* Module roles and the presence values of the status record. */
#define EM_ROLE_STANDBY 1
#define EM_ROLE_TRANSITION 2
#define EM_ROLE_ACTIVE 4
#define EM_PRESENCE_ABSENT 2
#define EM_PRESENCE_PRESENT 3
#define EM_NOT_REDUNDANT 2

/* Status of one management module: reply of request 99 on /dev/enc_req and
 * kind 99 of the module snapshot. Multi-byte fields are big-endian, so they
 * are kept as bytes. */
typedef struct ModuleStatusRecord {
    uint8_t reserved0[4];
    uint8_t number;            /* module bay, 1 or 2 */
    uint8_t presence;          /* EM_PRESENCE_* */
    uint8_t role;              /* EM_ROLE_* */
    uint8_t status;            /* coarse status, 1 to 4 */
    uint8_t operationalStatus; /* 2 OK, 3 degraded, 7 non-recoverable error ... */
    uint8_t uid;               /* UID light state */
    uint8_t restartCause;
    uint8_t redundant;         /* EM_NOT_REDUNDANT when no partner is present */
    uint8_t reserved1[4];
    uint8_t state[8];          /* u64 state bits, big-endian */
    uint8_t errors[8];         /* u64 error bits, big-endian */
    char emName[33];
    uint8_t reserved2[7];
} ModuleStatusRecord;

#ifdef __cplusplus
static_assert(sizeof(ModuleStatusRecord) == 72, "module status record is 72 bytes");
static_assert(offsetof(ModuleStatusRecord, state) == 16, "state at 16");
static_assert(offsetof(ModuleStatusRecord, emName) == 32, "emName at 32");
#endif

/* This module's bay (1 or 2), kept once known; 0 while the module snapshot
 * cannot be read. */
ZOR_EXPORT int get_em_id(void);
/* Board type: KRELBOARDTYPE of /etc/gpio_states, read once per process; 0
 * when the key is missing. */
ZOR_EXPORT int get_em_type(void);
/* 1 when this module's status reads and shows a partner module, else 0. */
ZOR_EXPORT int is_redundant(void);
/* 1 when the bay's status reads and its role is not standby, else 0. */
ZOR_EXPORT int is_active_krel(int bay);
/* Request 99 for a module bay: 0, 0xCCC1F for a bay that is not a module
 * bay, 0xCCC36 when the request fails. */
ZOR_EXPORT int get_em_status(int bay, ModuleStatusRecord *rec);

/* ---- end module identity ---- */

/* ---- management modules ---- */

/* Whether the caller may restart the module in a module bay: 1 for a real
 * or effective uid 0; else 0xCCC1F for a bay that is not a module bay, or
 * authorize_user's answer for an Operator with module rights in any role. */
ZOR_EXPORT int authorize_em_reboot(int bay);

/* ---- end management modules ---- */

/* ---- remote support settings ---- */

/* The remote-support settings record (8360 bytes, integers big-endian; the
 * i32 ersEnabled at 776 is non-zero while registered). */
struct ErsSettings;
typedef struct ErsSettings ErsSettings;

/* Clears the record and fills it from the settings without authorization. */
ZOR_EXPORT int get_ers_settings_noauth(ErsSettings *settings);

/* ---- end remote support settings ---- */

ZOR_END_DECLS

#endif
