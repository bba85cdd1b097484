/* libzor module management and maintenance. */
#ifndef ZOR_MAINTENANCE_H
#define ZOR_MAINTENANCE_H

#include <stddef.h>
#include <stdio.h>
#include <stdint.h>

#include "zor_core.h"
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

/* Records of the daemon and the module's device files: fixed layouts, and
 * multi-byte fields big-endian, so they are kept as bytes. */

/* Information of one module: reply of request 100 (payload: the bay) and
 * kind 100 of the module snapshot. 336 bytes. */
typedef struct ModuleInfoRecord {
    uint8_t boardVersion[4];
    uint8_t bayNumber;
    uint8_t pairPosition;      /* 2 this module (or one without partner), 3 the partner */
    uint8_t youarehere;        /* 1 when the record describes the module that answers */
    char hwVersion[3];
    char productName[64];
    char productPartNumber[16];
    char productSerialNumber[21];
    char assetTag[33];
    char productManufacturer[32];
    char sparePartNumber[16];
    uint8_t mmHeight[2];
    uint8_t mmWidth[2];
    uint8_t mmDepth[2];
    uint8_t reserved0[2];
    uint8_t fwVersion[4];      /* major * 256 + minor */
    char uuid[37];
    uint8_t reserved1[7];
    char build[16];
    uint8_t boardType[4];
    uint8_t baudRate[4];       /* serial console speed; 9600 when unknown */
    char loaderVersion[64];
} ModuleInfoRecord;

/* Reply of request 116 (payload: the bay): the bay at 4, then the module's
 * system-information block. 64 bytes. */
typedef struct ModuleSysInfoRecord {
    uint8_t reserved0[4];
    uint8_t bayNumber;
    uint8_t reserved1[3];
    uint8_t uptime[4];         /* seconds */
    uint8_t loads[3][4];       /* 1/65536 units */
    uint8_t totalram[4];
    uint8_t freeram[4];
    uint8_t sharedram[4];
    uint8_t bufferram[4];
    uint8_t totalswap[4];
    uint8_t freeswap[4];
    uint8_t procs[2];
    uint8_t reserved2[2];
    uint8_t totalhigh[4];
    uint8_t freehigh[4];
    uint8_t memUnit[4];
} ModuleSysInfoRecord;

/* Module counters of get_em_uptime, copied from /dev/wrex_upstat as the
 * device gives them. 32 bytes. */
typedef struct ModuleUptimeRecord {
    uint8_t mgmtCnt[2];
    uint8_t rebootCnt[2];
    uint8_t startupCnt[2];
    uint8_t reserved[2];
    uint8_t currUptime[4];
    uint8_t currDowntime[4];
    uint8_t shelftime[4];
    uint8_t krelUptime[4];
    uint8_t krelDowntime[4];
    uint8_t krelShelftime[4];
} ModuleUptimeRecord;

/* Reply of request 113 (payload 1). 156 bytes. */
typedef struct KvmInfoRecord {
    uint8_t reserved0[5];
    uint8_t presence;          /* 3 present */
    uint8_t data[150];
} KvmInfoRecord;

/* Remote system-log settings; payload of event 4660. 76 bytes, the two
 * numbers big-endian, so they are kept as bytes. */
typedef struct SyslogSettings {
    char syslogServer[65];
    uint8_t reserved[3];
    uint8_t syslogPort[4];
    uint8_t remoteEnabled[4];  /* 1 or 0 */
} SyslogSettings;

#ifdef __cplusplus
static_assert(sizeof(ModuleInfoRecord) == 336, "module information record is 336 bytes");
static_assert(offsetof(ModuleInfoRecord, assetTag) == 111, "asset tag at 111");
static_assert(offsetof(ModuleInfoRecord, mmHeight) == 192, "height at 192");
static_assert(offsetof(ModuleInfoRecord, fwVersion) == 200, "firmware version at 200");
static_assert(offsetof(ModuleInfoRecord, build) == 248, "build at 248");
static_assert(offsetof(ModuleInfoRecord, baudRate) == 268, "baud rate at 268");
static_assert(sizeof(ModuleSysInfoRecord) == 64, "system information is 64 bytes");
static_assert(offsetof(ModuleSysInfoRecord, procs) == 48, "processes at 48");
static_assert(sizeof(ModuleUptimeRecord) == 32, "uptime record is 32 bytes");
static_assert(sizeof(KvmInfoRecord) == 156, "KVM record is 156 bytes");
static_assert(sizeof(SyslogSettings) == 76, "syslog settings are 76 bytes");
static_assert(offsetof(SyslogSettings, syslogPort) == 68, "port at 68");
#endif

/* Operations on a module bay act here for this module's bay and through
 * the partner's service for the other bay (0xCCC94 when no partner is
 * present; the partner's answer unchanged otherwise). A bad bay gives
 * 0xCCC1F. */

/* Request 100 (0xCCC37 on failure), with the asset tag and serial speed of
 * this module's settings; no authorization. Bay 2 of an enclosure with one
 * module bay gives 0 and a cleared record. */
ZOR_EXPORT int get_em_info(int bay, ModuleInfoRecord *info);
/* Request 116 (0xCCC37); level 2 in every role; bay 2 as get_em_info. */
ZOR_EXPORT int get_em_sysinfo(int bay, ModuleSysInfoRecord *info);
/* The counters of /dev/wrex_upstat: 0, or -1 when it cannot be opened or
 * one read does not give its 56 bytes (the record stays cleared). */
ZOR_EXPORT int get_em_uptime(int bay, ModuleUptimeRecord *uptime);
/* Bay 1 only; request 113 (0xCCC37). */
ZOR_EXPORT int get_kvm_info(int bay, KvmInfoRecord *info);

/* The system log of a module (level 2 with module rights, every role): at
 * most size - 1 bytes, other than printable or white space shown as '*',
 * a first line cut by the log's ring buffer dropped. 0xCCC23 when the log
 * cannot be opened, 0xCCC11 when it cannot be read. */
ZOR_EXPORT int get_em_syslog(int bay, char *buffer, size_t size);
/* Drops a cut first line: a text that does not begin with a time stamp
 * ("Dec 19 08:30:00") loses everything up to its first line feed, when more
 * text follows it. Returns text. */
ZOR_EXPORT char *fix_syslog(char *text);
/* Every log named "krellog*" under /ramdisk, in reverse order of their
 * paths, in one allocated text the caller frees: 0, or -1 (*text NULL). */
ZOR_EXPORT int get_extended_syslog(int bay, char **text);
/* Level 1 with module rights, every role: 1 when allowed, else the code. */
ZOR_EXPORT int authorize_clear_em_syslog(int bay);
/* Clears the log, removes the rotated logs, audits the clear in the name of
 * user (the caller's name when NULL) and raises event 4099 with the bay.
 * 0xCCC23 when the log cannot be opened, 0xCCC0F when it cannot be cleared. */
ZOR_EXPORT int clear_em_syslog(int bay, const char *user);

/* Remote system logging (/etc/wrexconf: syslogServerAddress,
 * syslogServerPort, remoteLogEnabled). Readers without authorization:
 * the address is empty (and 0) when unreadable; the numbers give the read
 * code, or -1 when the key is missing. */
ZOR_EXPORT int get_remote_syslog_address(char *buffer, size_t size);
ZOR_EXPORT int get_remote_syslog_port(uint32_t *port);
ZOR_EXPORT int get_remote_syslog_enabled(uint32_t *enabled);
ZOR_EXPORT int get_syslog_enabled(const char *key, uint32_t *enabled);
/* Level 1 with module rights on the active module; the first failing read. */
ZOR_EXPORT int get_syslog_settings(SyslogSettings *settings);
/* Setters (level 1 with module rights, active module) replace the stored
 * line, raise event 4660 with the settings, make the logger reread them
 * and audit the change. A host name (64 characters) or an IPv4 or IPv6
 * address, else 0xCCD1D. */
ZOR_EXPORT int set_remote_syslog_address(const char *address);
/* 1-65535, else 0xCCD1B. */
ZOR_EXPORT int set_remote_syslog_port(int port);
/* Enabling needs a stored address (0xCCD1C). */
ZOR_EXPORT int set_remote_syslog_enabled(int enabled);
/* "1" or "0" under the key. */
ZOR_EXPORT int set_syslog_enabled(const char *key, int enabled);
/* Pings the remote server over IPv4 and IPv6 and sends a test line when
 * either answers: 0; the IPv4 ping's code when neither does; 0xCCD1A while
 * remote logging is off, 0xCCD1C without an address. */
ZOR_EXPORT int test_syslog(void);

/* Command 101 with the command word (level 2, every role). */
ZOR_EXPORT int set_em_uid(int bay, uint32_t command);

/* Level 0 with module rights, every role: 1 when allowed, else the code. */
ZOR_EXPORT int authorize_em_failover(void);
/* Forced takeover by the partner (command 104): 0, 0xCCC95 without a
 * partner, 0xCCCA4 when the command fails; unless force is set, 0xCCD7E
 * within 360 seconds of the last failover. */
ZOR_EXPORT int em_failover(int force);
/* Records the uptime of a failover in /ramdisk/failover_time: 0 or -1. */
ZOR_EXPORT int em_failover_save(uint32_t uptime);

/* Whether the caller may restart the module in a module bay: 1 for a real
 * or effective uid 0; else 0xCCC1F for a bay that is not a module bay, or
 * authorize_user's answer for an Operator with module rights in any role. */
ZOR_EXPORT int authorize_em_reboot(int bay);
/* Audits and restarts the module in the bay after delay_seconds. */
ZOR_EXPORT int em_reboot(int bay, int delay_seconds);

/* Presence of the two module bays (index 0 for bay 1): this module's
 * presence byte for its bay; for the other, the partner's presence byte (1
 * while its status is 1) when a partner is present, else 2. 0, or the
 * status read's code. */
ZOR_EXPORT int get_module_presence(uint8_t presence[2]);
/* E-fuse reset of the module in the bay, or of both (the partner first)
 * for -1; level 0 with module rights on the active module. */
ZOR_EXPORT int reset_krel_efuse(int bay);

/* 1 while module firmware is being flashed, else 0. */
ZOR_EXPORT int fw_update_in_progress(void);
/* Command 123 with the value (0 or 1, else -1). */
ZOR_EXPORT int set_other_em_update_status(int value);

/* Level 0 with module rights on the active module: 0 when allowed (not 1),
 * else the code of authorize_user. */
ZOR_EXPORT int authorize_set_factory(void);
ZOR_EXPORT int authorize_set_fips_mode(void);

/* Operational status to coarse status (2, 3, 7 to 2, 3, 4, else 1) and
 * back (2, 3, 4 to 2, 3, 7, else 0). */
ZOR_EXPORT int TranslateCimStatus(int op_status);
ZOR_EXPORT int Stat2OpStat(int status);

/* Debugging prints to standard output, one line per field. */
ZOR_EXPORT void print_emRsp_get_em_info(const ModuleInfoRecord *info);
ZOR_EXPORT void print_emRsp_get_em_status(const ModuleStatusRecord *status);

/* ---- end management modules ---- */

/* ---- interconnect-manager mode, module sessions and network restart ---- */

/* Restarts the network in a detached child after a pause (bit 0 of flags:
 * commit the network settings first; bit 1: restart the web server too).
 * 0, or 0xCCC10 when the child cannot be started. */
ZOR_EXPORT int restart_network(int flags);
/* Operator level in any role: commits the VLAN working copy and, on the
 * active module of a pair, saves the partner's configuration too. */
ZOR_EXPORT int save_config(void);

/* The interconnect-manager mode record: reply of request 108, 1825 bytes;
 * the first 97 are the payload of command 107 (set the mode). */
typedef struct QnmModeRecord {
    uint8_t isQnmMode;        /* 0 cleared */
    char qnmUrl[32];          /* the manager's URL */
    char qnmDomainId[32];
    char qnmDomainName[32];
    uint8_t reserved[1600];
    char fqdnUrl[128];        /* the URL with the host name; filled here */
} QnmModeRecord;

#ifdef __cplusplus
static_assert(sizeof(QnmModeRecord) == 1825, "QN mode record is 1825 bytes");
static_assert(offsetof(QnmModeRecord, fqdnUrl) == 1697, "host-name URL at 1697");
#endif

/* Administrator on the active module: command 107 with the mode and the
 * three texts (31 characters each kept), events 523 and 529; the minimum
 * firmware version is emptied. */
ZOR_EXPORT int set_em_qnm_mode(int mode, const char *url, const char *domain_id,
                               const char *domain_name);
ZOR_EXPORT int clear_em_qnm_mode(void);
/* Request 108; the texts as new copies the caller frees. */
ZOR_EXPORT int get_em_qnm_mode(int *mode, char **url, char **domain_id, char **domain_name);
/* Request 108, then the host-name URL when the caller may see it. */
ZOR_EXPORT int get_em_qnm_mode_ex(QnmModeRecord *record);
/* The host-name URL at 1697: -1 for NULL, no URL, or a caller that may not
 * see host names. */
ZOR_EXPORT int get_em_qnm_mode_fqdn_noauth(QnmModeRecord *record);
/* The URL with its IPv4 (family AF_INET) or bracketed IPv6 (AF_INET6)
 * address replaced by the address's host name, cut to out_length - 1: 0,
 * or the failing step's code; 0 with out untouched when the URL holds no
 * address. */
ZOR_EXPORT int resolve_qnmUrl_to_fqdnUrl(const char *url, size_t url_length, int family,
                                         char *out, size_t out_length);
/* Administrator on the active module; entries without control characters.
 * Rewrites /etc/qnmIPv6URL.conf with the 16 URLs; an entry "{STATIC}<URL
 * with [IPv6]>" names the manager's static address, to which a host route
 * is kept (none while the domain id begins with '@'). */
ZOR_EXPORT int set_em_qnm_ipv6_url_list(const char entries[16][100]);
/* The stored URLs into out, *count of them. */
ZOR_EXPORT int get_em_qnm_ipv6_url_list(char out[16][100], int *count);
/* Administrator on the active module; event 529. */
ZOR_EXPORT int set_em_qnm_krel_min_fw_version(const char *version);
/* The stored version into dst (n bytes); dst untouched when none. */
ZOR_EXPORT int get_em_qnm_krel_min_fw_version(char *dst, size_t n);

/* Module sessions (request 404: list, 405: one session, command 406:
 * remove), here or on the partner. */
#define EM_SESSION_KEY_SIZE 17
#define EM_SESSION_MAX 60
typedef struct EmSessionList {
    uint32_t count;
    char keys[EM_SESSION_MAX][EM_SESSION_KEY_SIZE];
} EmSessionList;
typedef struct EmSessionInfoRecord {
    uint8_t bytes[596]; /* the first byte is 0 when no such session exists */
} EmSessionInfoRecord;

#ifdef __cplusplus
static_assert(sizeof(EmSessionList) == 1024, "session list is 1024 bytes");
#endif

/* Administrator with module rights in any role: 1, else the code. */
ZOR_EXPORT int authorize_em_session(void);
/* -1 for a NULL record or an empty key (after the authorization), then the
 * module bay's rule (0xCCC1F, 0xCCC94 without a partner). A session that
 * does not exist gives -1. */
ZOR_EXPORT int get_em_session_list(int bay, EmSessionList *list);
ZOR_EXPORT int get_em_session_info(int bay, const char *key, EmSessionInfoRecord *info);
ZOR_EXPORT int remove_em_session(int bay, const char *key);
/* "%3ldd %2ldh %2ldm", "%2ldh %2ldm %2lds", "%2ldm %2lds" or "%2lds" by the
 * largest unit; returns dst. */
ZOR_EXPORT char *printAge(char *dst, size_t n, long seconds);
/* TCP idle time-out of the network services in minutes (Administrator on
 * the active module): -1 while not stored; set 10 to 65535 (else 0xCCDF2),
 * applied at once, event 4695. */
ZOR_EXPORT int get_tcp_conf(uint16_t *minutes);
ZOR_EXPORT int set_tcp_timeout(unsigned int minutes);

/* ---- end interconnect-manager mode, module sessions and network restart ---- */

/* ---- remote support settings ---- */

/* One service event (96 bytes, integers big-endian). flags bit 0: left out
 * of the settings record's list; bit 1: second order key. */
typedef struct ErsServiceEvent {
    uint8_t timeOfEvent[4];
    uint8_t typeOfEvent[4];      /* 1 test, 101 to 106 service events */
    uint8_t flags[4];
    uint8_t bayNumber[4];
    uint8_t deviceType[4];
    uint8_t severityOfEvent[4];
    uint8_t diagnostic[2][4];
    uint8_t sequence[4];
    char indicationIdentifier[37];
    char deviceSerialNumber[21];
    uint8_t unused[2];
} ErsServiceEvent;

#define ERS_MAX_SERVICE_EVENTS 40

/* The remote-support settings record, payload of event 4168 (8360 bytes,
 * integers big-endian, strings NUL-terminated, unused bytes zero). */
typedef struct ErsSettings {
    char baseUrl[256];           /* the direct-connect service */
    char ersProxyUrl[256];
    uint8_t ersProxyPort[2];
    char ersProxyUsername[129];
    char ersProxyPassword[129];
    uint8_t ersInterval[4];      /* days */
    uint8_t ersEnabled[4];
    uint8_t ersOptin[4];
    char ersLocale[6];           /* filled only while a registration is built */
    uint8_t unused1[2];
    uint8_t ersMode[4];          /* 0 disabled, 1 direct, 2 hosting server */
    uint8_t ersCertInstalled[4];
    uint8_t ersLastSuccessReg[4];
    uint8_t ersLastSuccessUnreg[4];
    uint8_t ersLastSuccessInventory[4];
    uint8_t ersLastInventoryTransmission[4];
    uint8_t ersNextScheduledDataCollection[4];
    uint8_t ersNumFailedAttemptsSinceLastSuccessInventory[4];
    uint8_t ersLastSuccessServiceAlert[4];
    char ersLastInventoryErrorStr[512];
    uint8_t ersNumFailedAttemptsSinceLastSuccessServiceAlert[4];
    char ersLastTestAlertErrorStr[512];
    char prsHostname[256];
    uint8_t prsPort[2];
    uint8_t unused2[2];
    uint8_t ersMaintenanceMode[4];
    uint8_t ersMaintenanceInterval[4];     /* seconds */
    uint8_t ersMaintenanceStartTimeStamp[4];
    uint8_t ersMaintenanceEndTimeStamp[4];
    char ersToken[2049];
    char ersGdid[37];
    uint8_t unused3[6];
    uint8_t numServiceEvents[4];           /* 0 to 40 */
    uint8_t unused4[4];
    ErsServiceEvent serviceEvents[ERS_MAX_SERVICE_EVENTS];
    uint8_t ersServiceEventsSeqCounter[4];
    uint8_t ersLockDirect[4];
    uint8_t ersSolutionOverrideStatus[4];
    char ersSolutionOverrideProviderStr[129];
    uint8_t unused5[3];
    uint8_t ersOnlineRegComplete[4];
    char ersOnlineIdoraName[129];
    uint8_t unused6[3];
    uint8_t ersLastTestAlertErrorCode[4];
    uint8_t ersLastInventoryErrorCode[4];
} ErsSettings;

/* The service's answer to a registration document (2648 bytes); its token
 * and GDID fields also carry the stored ones. */
typedef struct ErsReply {
    uint8_t status[4];           /* 0 Success, 1 SenderError, 2 ReceiverError */
    char token[2049];
    char gdid[37];
    uint8_t unused1[2];
    uint8_t errorCode[4];
    char message[512];
    char relatesTo[37];
    uint8_t unused2[3];
} ErsReply;

#ifdef __cplusplus
static_assert(sizeof(ErsServiceEvent) == 96, "service event is 96 bytes");
static_assert(sizeof(ErsSettings) == 8360, "remote-support record is 8360 bytes");
static_assert(offsetof(ErsSettings, ersEnabled) == 776, "ersEnabled at 776");
static_assert(offsetof(ErsSettings, ersMode) == 792, "ersMode at 792");
static_assert(offsetof(ErsSettings, prsPort) == 2112, "prsPort at 2112");
static_assert(offsetof(ErsSettings, ersToken) == 2132, "ersToken at 2132");
static_assert(offsetof(ErsSettings, serviceEvents) == 4232, "events at 4232");
static_assert(offsetof(ErsSettings, ersOnlineIdoraName) == 8220, "idora name at 8220");
static_assert(offsetof(ErsSettings, ersLastInventoryErrorCode) == 8356, "last field at 8356");
static_assert(sizeof(ErsReply) == 2648, "reply is 2648 bytes");
#endif

/* Clears the record and fills it from /etc/ers.conf, /ramdisk/ers_url.txt
 * and both service-event lists, without authorization; the result of loading
 * the lists. */
ZOR_EXPORT int get_ers_settings_noauth(ErsSettings *settings);
/* Administrator on the active module first; on refusal its code and the
 * record cleared. */
ZOR_EXPORT int get_ers_settings(ErsSettings *settings);
/* 1 when the caller may change remote support, else the refusal. */
ZOR_EXPORT int authorize_ers(void);
/* Restores the override keys, and the whole reset while registered in
 * direct mode; commits. */
ZOR_EXPORT void default_ers_settings(void);
/* Restores the factory file; the message is logged when remote support was on. */
ZOR_EXPORT void reset_ers_conf(const char *message);
/* Makes sure ersLockDirect exists; a set lock is cleared. Always 0. */
ZOR_EXPORT int is_ers_locked(void);
/* 1 locks direct-connect mode, 0 unlocks; either resets the proxy. */
ZOR_EXPORT int lock_ers(uint32_t lock);
/* The direct-connect proxy; port 0 keeps the stored port, a NULL user or
 * password clears the stored one. */
ZOR_EXPORT int set_ers_proxy_url(const char *url, uint16_t port, const char *user,
                                 const char *password);
ZOR_EXPORT int config_ers_solution_override(int32_t status, const char *provider);
ZOR_EXPORT int set_ers_online_reg_complete(void);
/* Starts the data-collection program detached ("-m" when manual). */
ZOR_EXPORT int send_ers_datacollection(uint32_t manual);
/* The reset after an unregistration; stamp 1 records the time. */
ZOR_EXPORT int update_data_for_disable_remote_support(ErsSettings *settings, ErsReply *holder,
                                                      const char *user, int32_t stamp);
/* The stored token and GDID into the holder. */
ZOR_EXPORT int get_ers_token_gdid_from_fs(ErsReply *holder);
/* Appends the text as it is; -1 when the file cannot be opened. */
ZOR_EXPORT int ers_add_tag_in_config_file(const char *text);
/* One value of a key=value file, quotes dropped; its length, 0 when absent. */
ZOR_EXPORT int ers_find_tag_in_file(const char *path, const char *key, char *buffer, size_t size);
/* strtoul base 0: -1 on overflow, NULL or no digit, else 0. */
ZOR_EXPORT int ers_str_to_ulong(const char *text, uint32_t *out);
/* Form 2 local "%Y-%m-%dT%T %Z", form 1 UTC "Y/m/d H:M:S GMT", else UTC
 * "Y-m-dTH:M:SZ"; -1 for a NULL buffer or one under 64 bytes. */
ZOR_EXPORT int get_ers_ts_str(long t, char *buffer, size_t size, uint32_t form);
/* One system-log line as "Remote Support", facility user. */
ZOR_EXPORT void remSupportLogger(int priority, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
/* Removes trailing CR and LF; the new length. */
ZOR_EXPORT int chomp(char *text);
ZOR_EXPORT int is_quote(int c);

/* ---- end remote support settings ---- */

/* ---- remote support registration documents and transport ---- */

#define ERS_MODE_DIRECT 1
#define ERS_MODE_PRS 2

/* Registers with the service (mode 1 direct with the account's user id and
 * password, 2 through the hosting server at host:port); the answer in the
 * reply. 0 or a result code. */
ZOR_EXPORT int enable_ers(int32_t mode, const char *user_id, const char *password,
                          const char *host, uint16_t port, uint32_t opt_in, const char *locale,
                          ErsReply *reply);
/* Unregisters and always resets the local state: 0, 0xCCD74 while not
 * registered, 0xCCDBE when the service was not told. */
ZOR_EXPORT int disable_ers(ErsReply *reply);
/* The documents as allocated texts (the caller frees them), or NULL; the
 * message id (37 bytes) they carry. The password is written as given,
 * marked clear text when clear_text is 1. */
ZOR_EXPORT char *get_ers_reg_xml(ErsSettings *settings, const char *user_id, const char *password,
                                 char *message_id, int32_t clear_text);
ZOR_EXPORT char *get_ers_unreg_xml(ErsReply *reply, char *message_id);
/* The SOAP header; message id and GUID out (37 bytes each). -1 for a NULL
 * stream or record. */
ZOR_EXPORT int get_ers_header(FILE *stream, const char *action, const char *service_path,
                              const ErsSettings *settings, char *message_id, char *guid);
/* The identifier sections; -1 when a module or enclosure record cannot be read. */
ZOR_EXPORT int get_ers_sys_nw_identifiers(FILE *stream);
/* Posts the document and reads the answer into the reply: 0 or a result
 * code; the curl exit and, for exit 22, the HTTP code out. */
ZOR_EXPORT int send_ers_http_message(const ErsSettings *settings, const char *document,
                                     const char *service_path, const char *extra_header,
                                     ErsReply *reply, const char *expected_result,
                                     const char *message_id, uint32_t *curl_exit,
                                     uint32_t *http_code);
/* Parses the answer file: 0 or -1. */
ZOR_EXPORT int get_ers_results(ErsReply *reply, const char *path, const char *expected_result);
/* The text between the first <name> and the next </name> (at most size - 1
 * characters): its length; 0 when absent, the buffer then "0". */
ZOR_EXPORT int get_xml_element(const char *text, const char *name, char *buffer, size_t size);
ZOR_EXPORT int get_ers_uuid(const char *text, ErsReply *reply);
ZOR_EXPORT int get_ers_reg_status(const char *text, ErsReply *reply);
ZOR_EXPORT int get_ers_error_code(const char *text, ErsReply *reply);
ZOR_EXPORT int get_ers_error_message(const char *text, ErsReply *reply);
ZOR_EXPORT int get_tokenid_gdid(const char *text, ErsReply *reply);
/* The whole file into a new NUL-terminated buffer (the caller frees it): 0 or -1. */
ZOR_EXPORT int copy_xmldata_to_buf(const char *path, char **out);
/* A service error code as a library code. */
ZOR_EXPORT int get_local_ers_error_code(int32_t service_code);
/* 1 for a code a curl exit maps to. */
ZOR_EXPORT int is_curl_error(int code);
/* The log text of a curl exit, or NULL. */
ZOR_EXPORT const char *get_ers_curl_err_str(uint32_t curl_exit);
/* 1 for exits 5, 6 and 7. */
ZOR_EXPORT int is_ers_special_curl_code(uint32_t curl_exit);
ZOR_EXPORT void ers_log_curl_and_interpret_error(int code, uint32_t curl_exit, uint32_t http_code,
                                                 const ErsReply *reply);
/* "See the Krel system log ..." for the transport codes that log curl's
 * output, else NULL. */
ZOR_EXPORT const char *ers_append_syslog_msg(int code);
/* The text with the five XML specials as entities, non-printable characters dropped. */
ZOR_EXPORT void print_escaped_xml(FILE *stream, const char *text);
/* 0 for an empty text or one whose host (after the prefix, without case)
 * is an address or a domain name; 0xCCCA2 prefix, 0xCCC18 host, -1 NULL. */
ZOR_EXPORT int is_ers_url(const char *text, const char *prefix);
/* The account password for the service: padded in buffer (size bytes),
 * DES-ECB under the service key, Base64 into output: 0 or -1. */
ZOR_EXPORT int ers_des_base64_encrypt(char *buffer, size_t size, char *output, size_t output_size);
/* length bytes (a multiple of 8) of buffer encrypted into output. */
ZOR_EXPORT int ers_ecb_encrypt(const unsigned char *buffer, size_t length, unsigned char *output,
                               size_t output_size);
/* Base64 of length bytes, a line break after every 64 characters. */
ZOR_EXPORT int ers_base64(const unsigned char *buffer, size_t length, char *output,
                          size_t output_size);

/* ---- end remote support registration documents and transport ---- */

/* ---- remote support service events, maintenance mode and schedules ---- */

/* A stored list: a count (0 to 40, big-endian), an unused word, the events. */
typedef struct ErsServiceEventList {
    uint8_t count[4];
    uint8_t unused[4];
    ErsServiceEvent events[ERS_MAX_SERVICE_EVENTS];
} ErsServiceEventList;

/* Where a device's values lie in an event payload. */
typedef struct ErsDeviceInfo {
    uint32_t deviceType;
    uint32_t diagnosticAt;  /* two u32 */
    uint32_t statusAt;
    uint32_t bayAt;
    int32_t hasSerial;      /* read from the device's own record */
} ErsDeviceInfo;

/* A daemon event (48-byte header and payload) as a service event: 1 to
 * report it, else 0. */
ZOR_EXPORT int get_ers_event_rec(const EmEventRecord *event, ErsServiceEvent *out);
ZOR_EXPORT int get_ers_eventid(int code, int status);
ZOR_EXPORT int get_ers_dt_from_eventid(int code, uint32_t *device_type);
ZOR_EXPORT const ErsDeviceInfo *get_ers_event_dev_info(uint32_t device_type);
ZOR_EXPORT int get_ers_event_rec_info(uint32_t device_type, const uint8_t *payload,
                                      ErsServiceEvent *out);
ZOR_EXPORT int get_event_status(uint32_t device_type, const uint8_t *payload);
ZOR_EXPORT const char *get_eventtype_str(uint32_t type);
ZOR_EXPORT const char *get_devtype_str(uint32_t device_type);
/* Load ersServiceEvents / ersOtherServiceEvents: 0, -1 for an unknown type,
 * or the failure of the enclosure record. */
ZOR_EXPORT int get_ers_service_events_filter(ErsServiceEventList *list);
ZOR_EXPORT int get_ers_service_events_nonfilter(ErsServiceEventList *list);
/* how bit 0 (else bit 1): that flag bit orders first, then descending
 * sequence; events of sequence 0 last. The leading events of non-zero sequence. */
ZOR_EXPORT int sort_ers_service_events(int count, ErsServiceEvent *events, uint32_t how);
ZOR_EXPORT int get_ers_indication_identifier(const char *uuid, uint32_t sequence, char *out);
ZOR_EXPORT int save_ers_service_events(ErsServiceEventList *a, ErsServiceEventList *b,
                                       const long *last_alert, const char *error_text,
                                       uint32_t failures, int32_t event_code,
                                       uint32_t sequence_counter, int32_t error_code);
ZOR_EXPORT int clear_ers_service_events(void);
ZOR_EXPORT int test_ers(void);
/* Minutes from 5 to 20160 (two weeks); 0 only to turn it off. */
ZOR_EXPORT int set_ers_maintenance_mode(uint32_t on, uint32_t minutes, uint32_t expired);
ZOR_EXPORT int get_ers_maintenance_mode(void);
ZOR_EXPORT int get_ers_maintenance_timeout(void);
ZOR_EXPORT int check_ers_maintenance(void);
ZOR_EXPORT uint32_t ers_calculate_interval(uint32_t minutes, uint32_t hours, uint32_t days,
                                           uint32_t weeks);
ZOR_EXPORT int update_cron_ers(int fd);
ZOR_EXPORT int update_cron_ers_maintenance(int fd);
ZOR_EXPORT int ers_verify_datacoll_sched_trigger(ErsSettings *settings);
ZOR_EXPORT int ers_update_datacoll_sched(ErsSettings *settings, long t);
ZOR_EXPORT int calculate_ers_schedule(ErsSettings *settings, long t);
/* By whole minutes against now: 1 same, 2 earlier, 3 later. */
ZOR_EXPORT int ers_verify_sched_time(long t);
ZOR_EXPORT int write_to_file(int fd, const void *buffer, size_t length);
ZOR_EXPORT int filter_xml_reply_tags(const char *path);

/* ---- end remote support service events, maintenance mode and schedules ---- */

/* ---- usage reporting ---- */

/* The usage-reporting settings, payload of event 4680 (404 bytes; integers
 * in the host's order as stored; a stored -1 reads as 255 in a u8 field). */
typedef struct VytSettings {
    int32_t vytEnabled;          /* 0 off, 1 HTTP(S), 2 SMTP, 3 both */
    uint8_t vytInterval;         /* 1 hourly, 2 daily, 3 weekly, 4 monthly */
    uint8_t vytMinute;
    uint8_t vytHour;
    uint8_t vytWeekDay;
    uint8_t vytMonthDay;
    char vytUrl[129];
    char vytProxyUrl[129];
    uint8_t unused1;
    int32_t vytLastAttempt;
    uint8_t vytLastStatus;       /* bits 0 and 1 mark failures */
    char vytSmtpServer[65];
    char vytEmailAddress[65];
    uint8_t unused2;
} VytSettings;

#ifdef __cplusplus
static_assert(sizeof(VytSettings) == 404, "usage-reporting record is 404 bytes");
static_assert(offsetof(VytSettings, vytLastAttempt) == 268, "last attempt at 268");
static_assert(offsetof(VytSettings, vytEmailAddress) == 338, "mailbox at 338");
#endif

ZOR_EXPORT int get_vyt_settings_noauth(VytSettings *settings);
/* An Operator with module rights on the active module first. */
ZOR_EXPORT int get_vyt_settings(VytSettings *settings);
ZOR_EXPORT int authorize_vyt(void);
/* An http:// or https:// URL (128 characters) or empty. */
ZOR_EXPORT int set_vyt_url(const char *url);
ZOR_EXPORT int set_vyt_proxy_url(const char *url);
/* A mail server name or address (64 characters) or empty. */
ZOR_EXPORT int set_vyt_smtp_server(const char *server);
/* An e-mail address (64 characters) or empty. */
ZOR_EXPORT int set_vyt_email_address(const char *address);
/* 0 to 3; the ways of sending chosen must be configured. */
ZOR_EXPORT int set_vyt_enabled(int32_t mode);
/* Interval 1 to 4 and the schedule fields (-1 when unused); -1 out of range. */
ZOR_EXPORT int set_vyt_interval(int interval, int minute, int hour, int week_day, int month_day);
ZOR_EXPORT int set_vyt_interval_hourly(int minute);
ZOR_EXPORT int set_vyt_interval_daily(int hour);
ZOR_EXPORT int set_vyt_interval_weekly(int week_day, int hour);
ZOR_EXPORT int set_vyt_interval_monthly(int month_day, int hour);
/* The outcome of the last report (0 to 99), stamped now. */
ZOR_EXPORT int set_vyt_last_status(int32_t status);
/* Starts one report now; -1 while reporting is off. */
ZOR_EXPORT int test_vyt(void);
/* The crontab line while reporting is on. */
ZOR_EXPORT int update_cron_vyt(int fd);
ZOR_EXPORT int commit_vyt_changes(void);

/* ---- end usage reporting ---- */

/* ---- script variables ---- */

#define VARIABLE_KEY_SIZE 33

/* 1 when the caller may use the variables (Administrator with module
 * rights on the active module), else authorize_user's refusal code. */
ZOR_EXPORT int authorize_use_variables(void);
/* 1-32 letters, digits, '_' or '-': 0, 0xCCDF0 too long, 0xCCDF1 otherwise. */
ZOR_EXPORT int validate_key(const char *key);
/* Printable characters and white space, no line beginning with '[' (it
 * would read as a section header): 0, else 0xCCDF2. */
ZOR_EXPORT int validate_value(const char *value);
/* A new copy of the value (the caller frees it): 0; the key's code; -1 when
 * absent; the read error of /etc/vars. */
ZOR_EXPORT int get_variable(const char *key, char **value);
/* Stores the value as the key's last section of /etc/vars, written once as
 * a whole so the old text survives a failure; an empty value removes the
 * variable. Committed to flash, event 4691. 0, the checks' codes, 0xCCDEF
 * when the file would exceed 4096 bytes, 0xCCC59 without the file, 0xCCC5A
 * when it cannot be written, -1 when an empty value finds no variable. */
ZOR_EXPORT int set_variable(const char *key, const char *value);
/* 0, -1 when absent, 0xCCC59 when the file cannot be read, 0xCCC5A when it
 * cannot be written. */
ZOR_EXPORT int remove_variable(const char *key);
/* count key texts of VARIABLE_KEY_SIZE bytes, or NULL when there are none;
 * *error receives 0 or the code (-1 without count). */
ZOR_EXPORT char **get_variable_list(int *count, int *error);
ZOR_EXPORT void free_variable_list(char **list, int count);
/* The content of the URL (30 seconds) stored as the key's value. */
ZOR_EXPORT int download_variable(const char *key, const char *url);

/* ---- end script variables ---- */

/* ---- sub-component upgrade ---- */

#define UPGRADE_MAX_RECORDS 40

typedef struct UpShowRecord {
    char device[16];
    char name[64];
    char location[4];
    char version[8];
    char newVersion[8];
} UpShowRecord;

typedef struct UpShowList {
    uint32_t count;
    UpShowRecord records[UPGRADE_MAX_RECORDS];
} UpShowList;

typedef struct UpGoRecord {
    char device[16];
    char name[64];
    char location[4];
    char newVersion[8];
    char status[64];
} UpGoRecord;

typedef struct UpGoList {
    uint32_t count;
    UpGoRecord records[UPGRADE_MAX_RECORDS];
} UpGoList;

#ifdef __cplusplus
static_assert(sizeof(UpShowList) == 4004, "show records are 4004 bytes");
static_assert(sizeof(UpGoList) == 6244, "go records are 6244 bytes");
#endif

/* Directs the upgrade's texts into the buffer (cleared; kept terminated,
 * what does not fit dropped) until called again; NULL: standard output. */
ZOR_EXPORT void setUpgradeOut(char *buffer, size_t size);
/* At most 255 characters, into that buffer or onto standard output. */
ZOR_EXPORT void UpPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
/* Administrator with module rights on the active module: command 3; 0 for a
 * positive status, 0xCCCED otherwise, -1 when the request fails. */
ZOR_EXPORT int upgradeCmdReserve(uint32_t deviceType);
/* mode 1 show, 2 go (0xCCCFF otherwise); prints the table; 0xCCCF1 when no
 * device was printed. */
ZOR_EXPORT int upgradeSubComponents(int mode, uint32_t deviceType, int location, uint32_t kind,
                                    int printHeader, const char *imageUrl,
                                    const char *imageArg);
ZOR_EXPORT int ParseUpShow(const char *text, UpShowList *records);
ZOR_EXPORT int ParseUpGo(const char *text, UpGoList *records);

/* ---- end sub-component upgrade ---- */

/* ---- language packs ---- */

#define LANGUAGE_CODE_SIZE 16

typedef struct LanguagePackInfo {
    char packName[64];
    char version[24];        /* "%d.%02d" */
    char buildTime[32];      /* "%b %d %Y" */
    char languageName[32];
    char localizedName[128];
    char code[LANGUAGE_CODE_SIZE];
} LanguagePackInfo;

/* The built-in English entry first, then one per installed pack; the
 * payload of events 4689 and 4690. */
typedef struct LanguageList {
    uint32_t count;
    LanguagePackInfo entries[];
} LanguageList;

#ifdef __cplusplus
static_assert(sizeof(LanguagePackInfo) == 296, "language entry is 296 bytes");
#endif

/* Operator with module rights on the active module (root passes). */
ZOR_EXPORT int add_language_pack(const char *url);
ZOR_EXPORT int install_language_pack(const char *path);
ZOR_EXPORT int remove_language_pack(const char *code, int event);
/* The storage steps alone; authorized as above. */
ZOR_EXPORT int clear_language_pack(const char *code);
ZOR_EXPORT int install_language_to_storage(const char *path);
/* Downloads into a new private staging file whose logical path lands in
 * path (n bytes): 0, 0xCCC5C, or -1 when no file can be made. */
ZOR_EXPORT int download_language_pack_image(const char *url, char *path, size_t n);
/* A new list the caller frees; -1 for an unreadable folder, 2 without out. */
ZOR_EXPORT int getLanguages(const char *folder, LanguageList **list);
ZOR_EXPORT int getNumLanguagePacks(const char *folder);
ZOR_EXPORT int readLanguagePacksInfo(const char *folder, LanguageList *list);
ZOR_EXPORT int queryLanguagePack(const char *file, LanguagePackInfo *entry);
ZOR_EXPORT int getLanguageName(const char *code, char *dst, size_t n);
ZOR_EXPORT int getLanguageCode(const char *name, char *dst, size_t n);
ZOR_EXPORT int throw_lang_events(int event);
ZOR_EXPORT int delete_tempFile(const char *path);

/* ---- end language packs ---- */
/* ---- file download and upload ---- */

/* Fetches the URL (http, https, ftp, tftp; file:// of a file staged under
 * /ramdisk, which is copied; usb:// of a file on the USB key) into the
 * destination, killing the tool after timeout seconds (0 or less: no
 * limit). 0; 0xCCC5C for a URL that cannot be fetched; 0xCCC4A when the
 * transfer failed or its answer was empty, too large or a tool's error text
 * (nothing is left behind then); -1 when a staged copy failed. */
ZOR_EXPORT int download(const char *url, const char *destination, int timeout);
/* At most max_bytes of the URL (or of a staged local file) into the
 * destination: 0; -1 for an empty URL; 0xCCC5C (URL) or 0xCCC4A (local
 * file) when nothing could be read or the data is an error page. */
ZOR_EXPORT int download_partial(const char *url, const char *destination, int timeout,
                                int max_bytes);
/* A read stream of the URL's data (close it with safe_pclose), or NULL. */
ZOR_EXPORT FILE *download_stream(const char *url, int timeout);
/* 0x1200000: the largest module firmware image. */
ZOR_EXPORT int max_file_size(void);
/* Level 0 with module rights on the active module: installs the key file. */
ZOR_EXPORT int download_sshkey(const char *url);
/* Cuts a copy of a "tftp://host/file" URL in place: 0, or -1. */
ZOR_EXPORT int extract_tftp_parameters(char *url, char **host, char **file);
/* Sends the file: 0, or 0xCCCA3. */
ZOR_EXPORT int upload_ftp(const char *url, const char *local_file);
ZOR_EXPORT int upload_tftp(const char *url, const char *local_file);
/* 0, 0xCCE1E or (usb://) 0xCCD2A. */
ZOR_EXPORT int url_is_valid_for_upload(const char *url);

/* ---- end file download and upload ---- */

/* ---- USB key and DVD media ---- */

/* Firmware images on the USB key: usb:// URL and version. */
typedef struct UsbFwImage {
    char *url;
    uint32_t version;
} UsbFwImage;
typedef struct UsbFwImageList {
    int32_t count;
    UsbFwImage **images;
} UsbFwImageList;
/* ISO images, binary images or configuration scripts: usb:// URLs. */
typedef struct UsbImageList {
    int32_t count;
    char **urls;
} UsbImageList;
struct ModuleNetworkInfoRecord;

/* 0 with the key's drive number (1 for the first USB device) when a USB key
 * with media is on the module; 0xCCC8B on a module that is not active;
 * 0xCCD26 without a key. */
ZOR_EXPORT int check_usb_media_presence(int bay, int *drive);
/* 1 for a usb:// URL free of "..", " ~", '$', '`' and ';', else 0. */
ZOR_EXPORT int check_usb_url(const char *url);
/* The key file's path (after "file://" with the scheme flag): 0; -1 for
 * missing arguments; 0xCCCA2 for an invalid USB URL. */
ZOR_EXPORT int usb_to_file_url(char *dst, const char *url, size_t n, int scheme);
/* Level 1 with module rights on the active module: 0, or the code. */
ZOR_EXPORT int authorize_usb_media_commands(void);
/* The lists (empty without a key or a match): 0; -1 without list; the
 * codes of the Part when a list cannot be built. */
ZOR_EXPORT int get_usb_media_data_firmware_images(UsbFwImageList *list);
ZOR_EXPORT int get_usb_media_data_generic_images(UsbImageList *list, int kind);
ZOR_EXPORT int get_usb_media_data_iso_images(UsbImageList *list);
ZOR_EXPORT int get_usb_media_data_bin_images(UsbImageList *list);
ZOR_EXPORT int get_usb_media_data_config_scripts(UsbImageList *list);
ZOR_EXPORT void free_fw_images(UsbFwImageList *list);
ZOR_EXPORT void free_generic_images(UsbImageList *list);
ZOR_EXPORT void free_iso_images(UsbImageList *list);
ZOR_EXPORT void free_bin_images(UsbImageList *list);
ZOR_EXPORT void free_config_scripts(UsbImageList *list);
/* Version (major * 256 + minor) of a module firmware image: 0 or -1. */
ZOR_EXPORT int get_fw_image_version(const char *path, uint32_t *version);
/* "%x.%02x" of bits 8-15 and 0-7: 0, or -1 without dst. */
ZOR_EXPORT int getStringVersion(uint32_t version, char *dst, size_t n);
/* Writes a ".cfg" file to the key (0xCCD2A for another name, 0xCCD2C when
 * it cannot be written) and raises event 4663. */
ZOR_EXPORT int upload_config_usb(const char *url, const char *local_file);
ZOR_EXPORT int upload_config_to_first_key(const char *name, const char *local_file);
/* The module-internal address of the record (dst), or NULL with dst cleared. */
ZOR_EXPORT const char *get_em_valid_ip_addr_internal(const struct ModuleNetworkInfoRecord *record,
                                                    int ipv6_only, char *dst, size_t n);
/* The http URL a blade fetches the medium by from this module: 0, 0xCCC20
 * without an internal address, or the network record's code. */
ZOR_EXPORT int compute_virtual_media_url(int bay, char *dst, const char *url, size_t n);
/* Root only: mounts a disc of the module's optical drive read-only under
 * /ramdisk/www/media/vlq/, or unmounts it. 0 or -1. */
ZOR_EXPORT int vlq_mount_dvd(void);
ZOR_EXPORT int vlq_unmount_dvd(void);

/* ---- end USB key and DVD media ---- */

/* ---- module firmware flash and sync ---- */

/* Flashes this module with /sbin/em_flash, or both modules (the partner
 * first) when this one is the active module of a pair. Level 1, active
 * role, module rights; effective uid 0 passes. force in FIPS mode gives
 * 0xCCDA2; an empty URL, one with white space or one beginning with "-",
 * and a file:// image outside /ramdisk (or behind a link) give 0xCCC5D.
 * On the active module the tool's failures give 0xCCD25, 0xCCD24, 0xCCDA2,
 * 0xCCDF3 or 0xCCC5D; on the standby 1 to 4 or 0xCCC5D. */
ZOR_EXPORT int update_firmware(const char *url, int force);
/* The pair's flash, run on the active module: the image reaches the
 * partner, the partner flashes and reboots, and only then this module
 * flashes. A failure on the partner's side never flashes this module. */
ZOR_EXPORT int update_firmware_redundant(const char *url, int force);
/* Follows the partner's flash through its events and waits for it to come
 * back after its reboot: 0, or -1. status is the bay's status record. */
ZOR_EXPORT int wait_standby_boot(int bay, ModuleStatusRecord *status,
                                 EmEventRegistration *subscription);
/* Follows the partner's build of its internal image: 0, or -1. */
ZOR_EXPORT int wait_sync_prepare(EmEventRegistration *subscription);
/* Copies the newer firmware of the pair to the other module: 0, -1,
 * 0xCCC95 without partner, 0xCCCDE for different boards, 0xCCCE2 when a
 * module runs 2.09 or older, 0xCCCE1 for equal versions. */
ZOR_EXPORT int sync_krel_firmware(void);
/* Builds the internal image on the bay's module and sends it to the other
 * module; the build tool's status or the transfer's result. */
ZOR_EXPORT int request_firmware_image(int bay);
/* Writes the received internal image on the bay's module: the tool's exit
 * status. */
ZOR_EXPORT int write_firmware_internal(int bay);
/* Flashes this module from the firmware ISO of enclosure firmware
 * management. */
ZOR_EXPORT int update_firmware_efm(int force);
/* One system-log line under the identity "ROVari" (at most 255 bytes). */
ZOR_EXPORT void logger(int priority, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

/* ---- end module firmware flash and sync ---- */

/* ---- factory defaults ---- */

/* Mode 0, refused with 0xCCDB3 on the active module in FIPS mode. */
ZOR_EXPORT int restore_factory_defaults(void);
/* Mode 1: the restore that ends a FIPS-mode change. */
ZOR_EXPORT int restore_factory_defaults_for_fips(void);
/* Restores this module's factory settings (mode 0 asked by a user, 1 for a
 * FIPS change, 2 by the system, named "System"), from the active module the
 * partner's first; Administrator with module rights, or root. The standby
 * ends in the restart's result; otherwise the commit's status. 0xCCD3E in
 * QN mode; 0xCCC10 when the configuration files could not be reset;
 * 0xCCC8C in transition and 0xCCD7E before a role, with nothing reset. */
ZOR_EXPORT int restore_factory_defaults_intl(int mode);
/* Warns the logged-in users, disables logins and ends the sessions: the
 * status of the last message sent. */
ZOR_EXPORT int kill_sessions_and_keep_logins(void);

/* ---- end factory defaults ---- */

/* ---- enclosure firmware management ---- */

/* The settings of /etc/firmwaremgmt.conf, payload of events 4672 and 4678
 * (332 bytes; integers and both bay-set words big-endian). */
typedef struct FirmwareMgmtSettings {
    uint8_t fwManagementEnabled[4];
    char isoUrl[129];
    uint8_t unused0[3];
    uint8_t updatePolicy[4];          /* 136: 0 manual, 1 auto discover, 2 auto update */
    uint8_t fwManualMode;             /* 140 */
    uint8_t unused1[3];
    uint8_t manualPolicyFrontBays[8]; /* 144: bay set, word 0 then word 1 */
    uint8_t manualPolicyIoBays;       /* 152 */
    uint8_t manualPolicyMisc;         /* 153: module bays */
    uint8_t unused2[2];
    uint8_t updateDate[4];            /* 156: seconds since 1970, 0 for none */
    uint8_t dvdStatus;                /* 160: 2 mounted, 3 failed, 4 unmounted */
    uint8_t unused3[3];
    uint8_t serverBaysInProgress[8];  /* 164: bay set */
    uint8_t unused4[4];
    uint8_t powerPolicy[4];           /* 176: 0 OFF, 1 POWEROFF, 2 FORCE */
    uint8_t forceDowngrade[4];
    uint8_t maxBladeBoot[4];
    uint8_t efm_debug[4];
    uint8_t efmLocked[4];             /* 192 */
    uint8_t requesterPid[4];          /* 196: only in the mount announcement */
    char dvdVersion[32];              /* 200 */
    char dvdName[64];                 /* 232 */
    char krelVersion[32];             /* 296 */
    uint8_t dvdLastMountedAt[4];      /* 328: module uptime in seconds */
} FirmwareMgmtSettings;

#ifdef __cplusplus
static_assert(sizeof(FirmwareMgmtSettings) == 332, "firmware-management record is 332 bytes");
static_assert(offsetof(FirmwareMgmtSettings, updatePolicy) == 136, "update policy at 136");
static_assert(offsetof(FirmwareMgmtSettings, serverBaysInProgress) == 164, "in progress at 164");
static_assert(offsetof(FirmwareMgmtSettings, powerPolicy) == 176, "power policy at 176");
static_assert(offsetof(FirmwareMgmtSettings, dvdVersion) == 200, "image version at 200");
static_assert(offsetof(FirmwareMgmtSettings, dvdLastMountedAt) == 328, "last mount at 328");
#endif

/* Bays of a manual policy or selection (12 bytes, host order): the device
 * bays as a bay set, interconnect bays and module bays as masks. */
typedef struct FirmwareMgmtBays {
    uint32_t frontBays[2];
    uint8_t ioBays;
    uint8_t misc;
    uint8_t reserved[2];
} FirmwareMgmtBays;

/* Why a bay was left out of a manual selection. */
#define FW_MGMT_INPROGRESS_ERR 1
#define FW_MGMT_NOTPRESENT_ERR 2
#define FW_MGMT_UNSUPPORTED_ERR 3
#define FW_MGMT_POWERNOTOFF_ERR 4

typedef struct FirmwareMgmtManualResult {
    uint32_t count;
    struct {
        uint32_t bay;
        uint32_t reason; /* FW_MGMT_*_ERR */
    } bays[48];
} FirmwareMgmtManualResult;

/* One row of the storage-controller table: a four-hex-digit PCI subsystem
 * id, blanks, and the model name from the tenth character on. */
#define FW_MGMT_PCI_ROW_SIZE 265
typedef struct FirmwareMgmtPciProduct {
    char text[FW_MGMT_PCI_ROW_SIZE];
} FirmwareMgmtPciProduct;

/* Settings. Protected operations are for an Administrator with module
 * rights on the active module unless noted. */
/* Clears the record and reads the file: 0, or -1 when it cannot be read. */
ZOR_EXPORT int firmware_mgmt_get_settings_noauth(FirmwareMgmtSettings *settings);
/* Level 2 first. */
ZOR_EXPORT int firmware_mgmt_get_settings(FirmwareMgmtSettings *settings);
/* Commits the file to flash and raises event 4672 with the record. */
ZOR_EXPORT int commit_firmware_mgmt_changes(void);
ZOR_EXPORT int firmware_mgmt_set_enabled(int32_t on);
ZOR_EXPORT int firmware_mgmt_set_enabled_no_auth(int32_t on);
ZOR_EXPORT int firmware_mgmt_lock_efm(int32_t lock);
ZOR_EXPORT int firmware_mgmt_set_policy(int32_t policy);
ZOR_EXPORT int firmware_mgmt_set_poweroff_policy(int32_t policy);
ZOR_EXPORT int firmware_mgmt_set_mode(int32_t mode);
ZOR_EXPORT int firmware_mgmt_set_efm_debug(int32_t level);
ZOR_EXPORT int firmware_mgmt_set_max_blade_boot(uint32_t count);
ZOR_EXPORT int firmware_mgmt_set_force_downgrade(uint32_t on);
ZOR_EXPORT int firmware_mgmt_set_policy_manual(const FirmwareMgmtBays *bays);
ZOR_EXPORT int firmware_mgmt_set_policy_manual_blade(const FirmwareMgmtBays *bays);
ZOR_EXPORT int firmware_mgmt_set_policy_manual_interconnect(const FirmwareMgmtBays *bays);
ZOR_EXPORT int firmware_mgmt_set_policy_manual_krel(uint32_t mask);
/* Level 2: marks the bay in progress or not under /ramdisk/conf_fw_mgmt.lock. */
ZOR_EXPORT int firmware_mgmt_set_blade_in_progress(int bay, int32_t on);
/* No authorization: the mark and command 308 with the status byte. */
ZOR_EXPORT int firmware_mgmt_set_blade_status(int bay, uint8_t status);
/* 0xCCD93 while the bay is being updated, else 0 or get_blade_status's code. */
ZOR_EXPORT int firmware_mgmt_is_blade_in_maintenance(int bay);
/* "YYYY-MM-DD" and "HH:MM" to seconds ("%ld" into out); *disabled 1 for two
 * empty texts, 2 for a date of "0000...", else 0. */
ZOR_EXPORT int firmware_mgmt_check_date(const char *date, const char *time, char *out,
                                        size_t size, uint32_t *disabled);
ZOR_EXPORT int firmware_mgmt_set_date(const char *date, const char *time);
/* usb://, http:// or https:// image URL, mounted once to check it; "NONE"
 * (any case) or "" clears it. */
ZOR_EXPORT int firmware_mgmt_set_iso_url(const char *url);
ZOR_EXPORT int is_skyvane_or_megrath_present_active(void);
ZOR_EXPORT int is_skyvane_or_megrath_present_standby(void);
ZOR_EXPORT int hardware_supports_fw_mgmt(void);
/* 0 when a bay of the set holds a blade, else 1. */
struct BaySet;
ZOR_EXPORT int bays_are_empty(const struct BaySet *set);

/* Image. Root mounts; other callers raise the request event (4681 mount,
 * 4688 unmount) with their pid and, with wait, take the answer of event
 * 4678 that carries it. */
ZOR_EXPORT int firmware_mgmt_mount_iso(int32_t pid, int32_t wait);
ZOR_EXPORT int firmware_mgmt_umount_iso(int32_t pid, int32_t wait);
ZOR_EXPORT int firmware_mgmt_mount_umount_iso(int32_t pid, int32_t action, int32_t wait);
/* The URL with its host name replaced by its address: 0, 0xCCD94 for an
 * empty URL or a name that does not resolve, -1 for bad arguments. */
ZOR_EXPORT int get_new_url(const char *url, char *out, size_t size);
/* The URL with host (and :port when port > 0) replaced by the address
 * ("[%s]" for family 10): 0, or -1. */
ZOR_EXPORT int replace_url_name(const char *url, const char *host, const char *address, int port,
                                char *out, size_t size, int family);
ZOR_EXPORT int is_valid_fw_disc(const char *url);
ZOR_EXPORT int firmware_mgmt_is_fwdvd(void);
ZOR_EXPORT int firmware_mgmt_is_fdt(void);
/* Version (32), name (64), unused (0), module firmware version at 96 (32). */
ZOR_EXPORT int firmware_mgmt_get_dvd_info(char out[128]);
/* The image's module firmware file (an absolute path) and its version. */
ZOR_EXPORT int firmware_mgmt_get_krel_flash_info(uint32_t *version, char *name, size_t size);
ZOR_EXPORT int firmware_mgmt_discover_blade_manual(const FirmwareMgmtBays *bays,
                                                   FirmwareMgmtManualResult *result);
ZOR_EXPORT int firmware_mgmt_update_blade_manual(const FirmwareMgmtBays *bays,
                                                 FirmwareMgmtManualResult *result);
/* 1 for a present server blade of a supported class, waiting while its type
 * is not known yet; else 0. */
ZOR_EXPORT int is_supported_blade(int bay);
/* Sleeps from the smaller of a and b up to, not including, the larger (a
 * when equal); the seconds slept. */
ZOR_EXPORT uint32_t random_delay(int bay, const char *message, uint32_t a, uint32_t b);
ZOR_EXPORT int loadavg_memory(int bay, float limit1, float limit2, uint32_t free_kib);
ZOR_EXPORT uint32_t delay_loadavg_memory(int bay, const char *message, uint32_t budget);
ZOR_EXPORT int firmware_mgmt_get_pci_product_id(char *text);
ZOR_EXPORT const FirmwareMgmtPciProduct *firmware_mgmt_get_pci_product_id_list(uint32_t *count);

/* Logs under /ramdisk/fw_mgmt: the module log (bay 0 or less) and per bay
 * "blade<bay name>/log", "txt", "fwreport.xml", "updex_execution_log.log". */
ZOR_EXPORT int fwmgmtlog(int bay, const char *format, ...) __attribute__((format(printf, 2, 3)));
ZOR_EXPORT int firmware_mgmt_clear_log(void);
ZOR_EXPORT int clear_bay_firmware_log(int bay);
ZOR_EXPORT int clear_all_bay_firmware_mgmt_logs(void);
ZOR_EXPORT int firmware_mgmt_remove_blade_log(int bay);
/* Only the four file names of a bay folder. */
ZOR_EXPORT int firmware_mgmt_remove_blade_file(int bay, const char *name);
ZOR_EXPORT int create_blade_dir(int bay);
/* "%a %Y-%m-%d %H:%M:%S" of the bay log's time (32 bytes): 0, or -1. */
ZOR_EXPORT int firmware_mgmt_get_blade_last_update(int bay, char *out);
/* Saves the logs to the flash partition / puts the factory logs there,
 * under the lock file; the shell's status in *status when given. */
ZOR_EXPORT int firmware_mgmt_log_flash(const char *lock, int32_t *status);
ZOR_EXPORT int firmware_mgmt_log_factory_reset(const char *lock, int32_t *status);
/* Puts the firmware-management logs back to their factory state. */
ZOR_EXPORT int factory_reset_firmware_mgmt_logs_noauth(void);
ZOR_EXPORT int factory_reset_firmware_mgmt_logs(void);

/* ---- end enclosure firmware management ---- */

ZOR_END_DECLS

#endif
